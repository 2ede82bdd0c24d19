/*
 * Setters store a value and mark it specified. properties() gives Id no flags and always reports
 * it specified, while Mensagem and Identificador are reported only after their setters ran.
 */
#include "integration/ravex_retorno.h"

namespace keldo::integration::WSIntegracaoRavex {

void Retorno2::SetMensagem(const QString& value)
{
    FMensagem = value;
    FMensagem_Specified = true;
}

void Retorno2::SetIdentificador(const QString& value)
{
    FIdentificador = value;
    FIdentificador_Specified = true;
}

std::vector<soap::PropertyDesc> Retorno2::properties() const
{
    return {
        {QStringLiteral("Id"), 0, true, FId},
        {QStringLiteral("Mensagem"), soap::IS_OPTN, FMensagem_Specified, FMensagem},
        {QStringLiteral("Identificador"), soap::IS_OPTN, FIdentificador_Specified, FIdentificador},
    };
}

} // namespace keldo::integration::WSIntegracaoRavex
