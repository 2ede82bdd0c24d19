#pragma once
// Structures of the two application-server services: the postal-code record (unit WS_CEP) and the
// stored-invoice record (unit WS_MDE). Plain members, always written.

#include "soap/remotable.h"

namespace keldo::integration {

namespace WS_CEP {

inline const QString kUnit = QStringLiteral("WS_CEP");

class CepStruct : public soap::TRemotable
{
public:
    QString unitName() const override { return kUnit; }
    QString className() const override { return QStringLiteral("CepStruct"); }
    std::vector<soap::PropertyDesc> properties() const override;

    QString cod_munic, cep, endereco, uf, nome_munic, bairro;
};

} // namespace WS_CEP

namespace WS_MDE {

inline const QString kUnit = QStringLiteral("WS_MDE");

class NFeStruct : public soap::TRemotable
{
public:
    QString unitName() const override { return kUnit; }
    QString className() const override { return QStringLiteral("NFeStruct"); }
    std::vector<soap::PropertyDesc> properties() const override;

    QString chave, situacao, serie, dtautorizacao, dtemissao, dtcancelamento, docdestinatario,
        nomedestinatario, cnpj;
    qint32 nnf = 0;
    qint32 codnf = 0;
    QString xmldestinatario;
    qint32 eventos = 0;
    QString email;
};

} // namespace WS_MDE

} // namespace keldo::integration
