/*
 * Small database helper routines. Each one builds its own query on the shared connection through
 * newQuery, binds any parameters, opens it and reads at most one row. The query is held by a
 * unique_ptr, so it is released even when Open or a field read throws. Only LogotipoEmpresa
 * catches errors.
 */
#include "data/u_keldo.h"

#include "db/tfield.h"
#include "db/tparam.h"
#include "db/tquery.h"
#include "format/formatting.h"

namespace keldo::data {

using keldo::db::TQuery;
using keldo::db::Variant;

namespace {

// Joins the lines with CR LF into one statement on kConnectionName. The caller owns the query it
// returns.
std::unique_ptr<TQuery> newQuery(const QStringList& lines)
{
    auto q = std::make_unique<TQuery>();
    q->SetDatabaseName(kConnectionName);
    q->SQL().SetText(lines.join(QStringLiteral("\r\n")));
    return q;
}

// The key as the module writes it as text: numbers in their plain decimal form with the
// module's formatting settings, a null as the empty text.
QString keyText(const Variant& key)
{
    // The type decides the conversion: Double and DateTime go through the module's formatting
    // routines, and every other type goes through toString.
    switch (key.type()) {
    case Variant::Type::Null:
        return QString();
    case Variant::Type::Double:
        return keldo::format::FloatToStr(key.toDouble());
    case Variant::Type::DateTime:
        return keldo::format::DateTimeToStr(key.toDateTime());
    default:
        return key.toString();
    }
}

} // namespace

QString NomeEmpresa(double codigoEmpresa)
{
    // Codes of zero or below return "<Todas>" at once, so no query is built for them.
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    auto q = newQuery({QStringLiteral(
        "select RAZAO_SOCIAL NOME from KELDO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")});
    q->ParamByName(QStringLiteral("empresa")).AsFloat(codigoEmpresa);
    q->Open();
    // No row gives the empty text, and it stays empty after UpperCase.
    const QString nome =
        q->IsEmpty() ? QString() : q->FieldByName(QStringLiteral("NOME")).AsString();
    return keldo::format::UpperCase(nome);
}

std::unique_ptr<QImage> LogotipoEmpresa()
{
    try {
        auto q = newQuery({QStringLiteral("SELECT LOGOTIPO FROM KELDO_FIS.EMPRESA"),
                           QStringLiteral(" WHERE CODIGO_EMPRESA = KELDO.PKG_KELDO.GET_EMPRESA")});
        q->Open();
        if (q->IsEmpty() || q->FieldByName(QStringLiteral("LOGOTIPO")).IsNull())
            return nullptr;
        auto picture = std::make_unique<QImage>();
        // The bytes are decoded only as BMP, so data in any other format yields null rather than a
        // picture.
        if (!picture->loadFromData(q->FieldByName(QStringLiteral("LOGOTIPO")).AsBytes(), "BMP"))
            return nullptr;
        return picture;
    } catch (const std::exception&) {
        return nullptr; // a missing logo never stops a report
    }
}

QString UsuarioBanco()
{
    auto q = newQuery({QStringLiteral("select user \"USER\" from dual")});
    q->Open();
    return q->FieldByName(QStringLiteral("USER")).AsString();
}

Variant BuscaCampo(const QString& tabela, const QString& campo, const QString& campoChave,
                   const QString& condicaoExtra, const Variant& valorChave)
{
    QStringList lines{QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ") + tabela +
                      QStringLiteral(" WHERE ") + campoChave + QStringLiteral(" = :1")};
    if (!condicaoExtra.isEmpty())
        lines << QStringLiteral("AND (") + condicaoExtra + QLatin1Char(')');
    auto q = newQuery(lines);
    // The key is always bound as text, whatever its Variant type, through keyText.
    q->ParamByName(QStringLiteral("1")).AsString(keyText(valorChave));
    q->Open();
    if (q->IsEmpty())
        return Variant();
    // Only the first column of the first row is read, and any further rows are ignored.
    return q->Fields(0).Value();
}

Variant EmpresaAtual()
{
    auto q = newQuery({QStringLiteral("select KELDO.PKG_KELDO.Get_Empresa EMPRESA from dual")});
    q->Open();
    // The field is read as an integer and returned wrapped in a Variant.
    return Variant(q->FieldByName(QStringLiteral("EMPRESA")).AsInteger());
}

keldo::format::TDateTime DataServidor()
{
    auto q = newQuery({QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")});
    q->Open();
    return q->FieldByName(QStringLiteral("Data")).AsDateTime();
}

} // namespace keldo::data
