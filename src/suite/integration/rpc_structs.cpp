/*
 * Gives the postal-code and invoice records their wire descriptions. Each member becomes an entry
 * through plain(), so every member is always written, in the order listed here.
 */
#include "integration/rpc_structs.h"

namespace keldo::integration {

namespace {

// Flags are 0 and the member is always reported as specified, so empty strings and zero numbers
// are still written.
soap::PropertyDesc plain(const char* name, const soap::PropertyValue& value)
{
    return {QString::fromLatin1(name), 0, true, value};
}

} // namespace

std::vector<soap::PropertyDesc> WS_CEP::CepStruct::properties() const
{
    // The list order is the order the members are handed to the serializer, so it does not follow
    // the declaration order.
    return {plain("cod_munic", cod_munic),   plain("cep", cep),
            plain("endereco", endereco),     plain("uf", uf),
            plain("nome_munic", nome_munic), plain("bairro", bairro)};
}

std::vector<soap::PropertyDesc> WS_MDE::NFeStruct::properties() const
{
    return {plain("chave", chave),
            plain("situacao", situacao),
            plain("serie", serie),
            plain("dtautorizacao", dtautorizacao),
            plain("dtemissao", dtemissao),
            plain("dtcancelamento", dtcancelamento),
            plain("docdestinatario", docdestinatario),
            plain("nomedestinatario", nomedestinatario),
            plain("cnpj", cnpj),
            plain("nnf", nnf),
            plain("codnf", codnf),
            plain("xmldestinatario", xmldestinatario),
            plain("eventos", eventos),
            plain("email", email)};
}

} // namespace keldo::integration
