/*
 * Implements the toll-voucher records declared in the header. Each setter stores its value and
 * marks that member as specified. properties() gives the soap layer one PropertyDesc per member,
 * in a fixed order, with its flags, its specified mark and a view of its value. Enum values are
 * turned into their literal names for writing, and the voucher's destructor releases its owned
 * plazas and amount in a set order.
 */
#include "integration/wscargas_valepedagio.h"

namespace keldo::integration::WSCargas {

using soap::IS_NLBL;
using soap::IS_OPTN;
using soap::PropertyDesc;

// Maps each enumerator to the name written out; a value outside the two enumerators, for example
// one made by a cast, falls through to an empty string.
QString TipoIntegracaoLiteral(TipoIntegracao value)
{
    switch (value) {
    case TipoIntegracao::NaoInformada:
        return QStringLiteral("NaoInformada");
    case TipoIntegracao::NaoPossuiIntegracao:
        return QStringLiteral("NaoPossuiIntegracao");
    }
    return {};
}

PracaValePedagio2::PracaValePedagio2() = default;
PracaValePedagio2::~PracaValePedagio2() = default;

// Each setter marks the member as specified whatever the value, so SetCodigoPraca(0) still makes
// CodigoPraca count as stored with 0.
void PracaValePedagio2::SetCodigoPraca(qint32 value)
{
    FCodigoPraca = value;
    FCodigoPraca_Specified = true;
}

void PracaValePedagio2::SetConcessionariaCodigo(qint32 value)
{
    FConcessionariaCodigo = value;
    FConcessionariaCodigo_Specified = true;
}

void PracaValePedagio2::SetConcessionariaNome(const QString& value)
{
    FConcessionariaNome = value;
    FConcessionariaNome_Specified = true;
}

void PracaValePedagio2::SetNomePraca(const QString& value)
{
    FNomePraca = value;
    FNomePraca_Specified = true;
}

void PracaValePedagio2::SetNomeRodovia(const QString& value)
{
    FNomeRodovia = value;
    FNomeRodovia_Specified = true;
}

// Takes ownership and releases any previous amount; a null pointer is accepted and still marks
// Valor as specified.
void PracaValePedagio2::SetValor(std::unique_ptr<soap::TXSDecimal> value)
{
    FValor = std::move(value);
    FValor_Specified = true;
}

// Entries are listed alphabetically by property name, matching the getters; the string members add
// IS_NLBL to IS_OPTN, while the numeric and decimal ones carry IS_OPTN alone.
std::vector<PropertyDesc> PracaValePedagio2::properties() const
{
    // Valor is passed as a non-owning const pointer, which is null while no amount is set; the
    // descriptions point into this object and are only valid while it lives.
    return {
        {QStringLiteral("CodigoPraca"), IS_OPTN, FCodigoPraca_Specified, FCodigoPraca},
        {QStringLiteral("ConcessionariaCodigo"), IS_OPTN, FConcessionariaCodigo_Specified,
         FConcessionariaCodigo},
        {QStringLiteral("ConcessionariaNome"), IS_OPTN | IS_NLBL, FConcessionariaNome_Specified,
         FConcessionariaNome},
        {QStringLiteral("NomePraca"), IS_OPTN | IS_NLBL, FNomePraca_Specified, FNomePraca},
        {QStringLiteral("NomeRodovia"), IS_OPTN | IS_NLBL, FNomeRodovia_Specified, FNomeRodovia},
        {QStringLiteral("Valor"), IS_OPTN, FValor_Specified,
         static_cast<const soap::TXSDecimal*>(FValor.get())},
    };
}

ValePedagio2::ValePedagio2() = default;

ValePedagio2::~ValePedagio2()
{
    // Plazas first, then the amount, as the generated contracts free them.
    FPracasValePedagio.clear();
    // Without these explicit steps, members would be destroyed in reverse declaration order, which
    // frees the amount before the plazas.
    FValorTotalValePedagio.reset();
}

void ValePedagio2::SetCompraComEixosSuspensos(bool value)
{
    FCompraComEixosSuspensos = value;
    FCompraComEixosSuspensos_Specified = true;
}

void ValePedagio2::SetNumeroValePedagio(const QString& value)
{
    FNumeroValePedagio = value;
    FNumeroValePedagio_Specified = true;
}

void ValePedagio2::SetObservacao(const QString& value)
{
    FObservacao = value;
    FObservacao_Specified = true;
}

// Takes the array by value and moves it in, so the previous plazas are destroyed on assignment; an
// empty array still marks the member as specified.
void ValePedagio2::SetPracasValePedagio(ArrayOfPracaValePedagio value)
{
    FPracasValePedagio = std::move(value);
    FPracasValePedagio_Specified = true;
}

void ValePedagio2::SetProtocoloCarga(qint32 value)
{
    FProtocoloCarga = value;
    FProtocoloCarga_Specified = true;
}

void ValePedagio2::SetQuantidadeEixos(qint32 value)
{
    FQuantidadeEixos = value;
    FQuantidadeEixos_Specified = true;
}

void ValePedagio2::SetTipoIntegradora(TipoIntegracao value)
{
    FTipoIntegradora = value;
    FTipoIntegradora_Specified = true;
}

void ValePedagio2::SetValorTotalValePedagio(std::unique_ptr<soap::TXSDecimal> value)
{
    FValorTotalValePedagio = std::move(value);
    FValorTotalValePedagio_Specified = true;
}

// PracasValePedagio goes through soap::objectList with the item name PracaValePedagio.
// TipoIntegradora goes as an EnumLiteral of type TipoIntegracao, with its text from
// TipoIntegracaoLiteral. An unset enum still yields the literal of its default NaoInformada, but
// its specified flag stays false.
std::vector<PropertyDesc> ValePedagio2::properties() const
{
    return {
        {QStringLiteral("CompraComEixosSuspensos"), IS_OPTN, FCompraComEixosSuspensos_Specified,
         FCompraComEixosSuspensos},
        {QStringLiteral("NumeroValePedagio"), IS_OPTN | IS_NLBL, FNumeroValePedagio_Specified,
         FNumeroValePedagio},
        {QStringLiteral("Observacao"), IS_OPTN | IS_NLBL, FObservacao_Specified, FObservacao},
        {QStringLiteral("PracasValePedagio"), IS_OPTN | IS_NLBL, FPracasValePedagio_Specified,
         soap::objectList(FPracasValePedagio), QStringLiteral("PracaValePedagio")},
        {QStringLiteral("ProtocoloCarga"), IS_OPTN, FProtocoloCarga_Specified, FProtocoloCarga},
        {QStringLiteral("QuantidadeEixos"), IS_OPTN, FQuantidadeEixos_Specified, FQuantidadeEixos},
        {QStringLiteral("TipoIntegradora"), IS_OPTN, FTipoIntegradora_Specified,
         soap::EnumLiteral{QStringLiteral("TipoIntegracao"),
                           TipoIntegracaoLiteral(FTipoIntegradora)}},
        {QStringLiteral("ValorTotalValePedagio"), IS_OPTN, FValorTotalValePedagio_Specified,
         static_cast<const soap::TXSDecimal*>(FValorTotalValePedagio.get())},
    };
}

} // namespace keldo::integration::WSCargas
