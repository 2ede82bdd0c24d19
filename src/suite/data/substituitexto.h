#pragma once
// Replaces every occurrence of a text, left to right, without overlaps; text brought in by a
// replacement is never searched again. An empty search text leaves the text unchanged.

#include <QString>

namespace keldo::data {

QString SubstituiTexto(const QString& texto, const QString& busca, const QString& troca);

} // namespace keldo::data
