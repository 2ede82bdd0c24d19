#pragma once
// Wire names of the contract units' complex types and enumerations, and the operation names of
// the two largest interfaces, each in registration order.
// Built on first use, so they are safe to read from library load code.

#include <QStringList>

namespace keldo::integration::names {

const QStringList& kWSCargasComplexTypes();          // 215
const QStringList& kWSNFeComplexTypes();             // 85
const QStringList& kWSCTeComplexTypes();             // 114
const QStringList& kWSMDFeComplexTypes();            // 46
const QStringList& kWSIntegracaoRavexComplexTypes(); // 30
const QStringList& kApisulLogComplexTypes();         // 44
const QStringList& kWS_PamCardComplexTypes();        // 2
const QStringList& kWS_CEPComplexTypes();            // 1
const QStringList& kWS_MDEComplexTypes();            // 1
const QStringList& kWSCargasEnumerations();          // 91
const QStringList& kWSNFeEnumerations();             // 50
const QStringList& kWSCTeEnumerations();             // 62
const QStringList& kWSMDFeEnumerations();            // 32
const QStringList& kICargasOperations();             // 101
const QStringList& kICTeOperations();                // 42

} // namespace keldo::integration::names
