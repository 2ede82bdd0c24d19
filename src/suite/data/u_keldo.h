#pragma once
// Database utility routines of the module: each asks the shared connection (kConnectionName) one
// thing through its own query object (destroyed also when the statement fails), reads at most one
// row and keeps no state. Database errors reach the caller as keldo::db::EDatabaseError, except in
// LogotipoEmpresa, which never fails. The string routine SubstituiTexto lives beside these in
// substituitexto.h.

#include "data/connectionname.h"
#include "db/variant.h"
#include "format/tdatetime.h"

#include <QImage>
#include <QString>

#include <memory>

namespace keldo::data {

// "<Todas>" for a code of 0 or less without asking the database; otherwise the company's
// RAZAO_SOCIAL with the ASCII letters in capitals (empty when there is no such company).
QString NomeEmpresa(double codigoEmpresa);
// The current company's logo (a Windows bitmap in KELDO_FIS.EMPRESA.LOGOTIPO); null when there
// is none or on any error. The caller owns the picture.
std::unique_ptr<QImage> LogotipoEmpresa();
// The user name of the database session.
QString UsuarioBanco();
// The first column of the first row of `tabela` whose `campoChave` equals the key value (bound
// as text; a null key binds the empty text, which the database reads as NULL); null when none.
// The names and the extra condition are pasted verbatim: callers pass only fixed names and
// conditions built from numbers, never text a user typed.
keldo::db::Variant BuscaCampo(const QString& tabela, const QString& campo,
                              const QString& campoChave, const QString& condicaoExtra,
                              const keldo::db::Variant& valorChave);
// The session's current company as an integer; 0 when the session has none.
keldo::db::Variant EmpresaAtual();
// The database server's clock, to the second.
keldo::format::TDateTime DataServidor();

} // namespace keldo::data
