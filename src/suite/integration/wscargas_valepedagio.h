/*
 * Declares two serializable records derived from soap::TRemotable. Each reports its unit name,
 * class name and property list to the soap layer through virtual overrides. Every member has a
 * getter, a setter defined in the source file and an IsXStored query over its specified flag.
 * PracaValePedagio and ValePedagio change only className, so they share their base's data and
 * property list under another name. The plaza array stores base-class pointers, so it can hold
 * either plaza class.
 */
#pragma once
// Toll-voucher data contracts of the cargo-management service (unit WSCargas): the toll plaza and
// the voucher with its plazas. Optional members are written only once assigned (each setter sets
// the member's flag, also for 0, false or empty values). A voucher owns its plazas and its
// decimal amount and frees each of them once; assigning a new array or amount frees the old one.

#include "soap/remotable.h"

#include <memory>
#include <vector>

namespace keldo::integration::WSCargas {

// Unit name returned by unitName in both records.
inline const QString kUnit = QStringLiteral("WSCargas");

// Integration partners of the cargo service; the literal names are the service's.
enum class TipoIntegracao
{
    // First enumerator, and the default of FTipoIntegradora in ValePedagio2.
    NaoInformada,
    NaoPossuiIntegracao,
};
// Defined in the source file; returns an empty string for values other than the two enumerators.
QString TipoIntegracaoLiteral(TipoIntegracao value);

// Toll plaza record; properties() describes the six members below.
class PracaValePedagio2 : public soap::TRemotable
{
public:
    PracaValePedagio2();
    ~PracaValePedagio2() override;

    QString unitName() const override { return kUnit; }
    QString className() const override { return QStringLiteral("PracaValePedagio2"); }
    std::vector<soap::PropertyDesc> properties() const override;

    qint32 CodigoPraca() const { return FCodigoPraca; }
    void SetCodigoPraca(qint32 value);
    bool IsCodigoPracaStored() const { return FCodigoPraca_Specified; }
    qint32 ConcessionariaCodigo() const { return FConcessionariaCodigo; }
    void SetConcessionariaCodigo(qint32 value);
    bool IsConcessionariaCodigoStored() const { return FConcessionariaCodigo_Specified; }
    QString ConcessionariaNome() const { return FConcessionariaNome; }
    void SetConcessionariaNome(const QString& value);
    bool IsConcessionariaNomeStored() const { return FConcessionariaNome_Specified; }
    QString NomePraca() const { return FNomePraca; }
    void SetNomePraca(const QString& value);
    bool IsNomePracaStored() const { return FNomePraca_Specified; }
    QString NomeRodovia() const { return FNomeRodovia; }
    void SetNomeRodovia(const QString& value);
    bool IsNomeRodoviaStored() const { return FNomeRodovia_Specified; }
    // Non-owning view that is null until SetValor receives a non-null amount; it becomes invalid
    // once the amount is replaced or the plaza is destroyed.
    const soap::TXSDecimal* Valor() const { return FValor.get(); }
    void SetValor(std::unique_ptr<soap::TXSDecimal> value);
    bool IsValorStored() const { return FValor_Specified; }

private:
    // Numbers default to 0 and every flag to false, so an untouched plaza reports nothing as
    // stored.
    qint32 FCodigoPraca = 0;
    bool FCodigoPraca_Specified = false;
    qint32 FConcessionariaCodigo = 0;
    bool FConcessionariaCodigo_Specified = false;
    QString FConcessionariaNome;
    bool FConcessionariaNome_Specified = false;
    QString FNomePraca;
    bool FNomePraca_Specified = false;
    QString FNomeRodovia;
    bool FNomeRodovia_Specified = false;
    // Sole owner of the plaza's decimal amount.
    std::unique_ptr<soap::TXSDecimal> FValor;
    bool FValor_Specified = false;
};

// Same data and properties as PracaValePedagio2, reported under the class name PracaValePedagio.
class PracaValePedagio : public PracaValePedagio2
{
public:
    QString className() const override { return QStringLiteral("PracaValePedagio"); }
};

using ArrayOfPracaValePedagio = std::vector<std::unique_ptr<PracaValePedagio2>>;

// Toll voucher; it owns its plaza array and total amount, which the destructor releases in a fixed
// order.
class ValePedagio2 : public soap::TRemotable
{
public:
    ValePedagio2();
    ~ValePedagio2() override;

    QString unitName() const override { return kUnit; }
    QString className() const override { return QStringLiteral("ValePedagio2"); }
    std::vector<soap::PropertyDesc> properties() const override;

    bool CompraComEixosSuspensos() const { return FCompraComEixosSuspensos; }
    void SetCompraComEixosSuspensos(bool value);
    bool IsCompraComEixosSuspensosStored() const { return FCompraComEixosSuspensos_Specified; }
    QString NumeroValePedagio() const { return FNumeroValePedagio; }
    void SetNumeroValePedagio(const QString& value);
    bool IsNumeroValePedagioStored() const { return FNumeroValePedagio_Specified; }
    QString Observacao() const { return FObservacao; }
    void SetObservacao(const QString& value);
    bool IsObservacaoStored() const { return FObservacao_Specified; }
    // The reference and the plaza pointers in it stay valid until the array is replaced or the
    // voucher is destroyed.
    const ArrayOfPracaValePedagio& PracasValePedagio() const { return FPracasValePedagio; }
    void SetPracasValePedagio(ArrayOfPracaValePedagio value);
    bool IsPracasValePedagioStored() const { return FPracasValePedagio_Specified; }
    qint32 ProtocoloCarga() const { return FProtocoloCarga; }
    void SetProtocoloCarga(qint32 value);
    bool IsProtocoloCargaStored() const { return FProtocoloCarga_Specified; }
    qint32 QuantidadeEixos() const { return FQuantidadeEixos; }
    void SetQuantidadeEixos(qint32 value);
    bool IsQuantidadeEixosStored() const { return FQuantidadeEixos_Specified; }
    TipoIntegracao TipoIntegradora() const { return FTipoIntegradora; }
    void SetTipoIntegradora(TipoIntegracao value);
    bool IsTipoIntegradoraStored() const { return FTipoIntegradora_Specified; }
    // Null until an amount is set; ownership stays with the voucher.
    const soap::TXSDecimal* ValorTotalValePedagio() const { return FValorTotalValePedagio.get(); }
    void SetValorTotalValePedagio(std::unique_ptr<soap::TXSDecimal> value);
    bool IsValorTotalValePedagioStored() const { return FValorTotalValePedagio_Specified; }

private:
    bool FCompraComEixosSuspensos = false;
    bool FCompraComEixosSuspensos_Specified = false;
    QString FNumeroValePedagio;
    bool FNumeroValePedagio_Specified = false;
    QString FObservacao;
    bool FObservacao_Specified = false;
    // Each element is owned through unique_ptr, so the array cannot be copied, only moved in
    // through SetPracasValePedagio.
    ArrayOfPracaValePedagio FPracasValePedagio;
    bool FPracasValePedagio_Specified = false;
    qint32 FProtocoloCarga = 0;
    bool FProtocoloCarga_Specified = false;
    qint32 FQuantidadeEixos = 0;
    bool FQuantidadeEixos_Specified = false;
    // Defaults to NaoInformada and counts as stored only once its flag below is set.
    TipoIntegracao FTipoIntegradora = TipoIntegracao::NaoInformada;
    bool FTipoIntegradora_Specified = false;
    std::unique_ptr<soap::TXSDecimal> FValorTotalValePedagio;
    bool FValorTotalValePedagio_Specified = false;
};

// Same data as ValePedagio2 under the class name ValePedagio.
class ValePedagio : public ValePedagio2
{
public:
    QString className() const override { return QStringLiteral("ValePedagio"); }
};

} // namespace keldo::integration::WSCargas
