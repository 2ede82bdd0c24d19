/*
 * Builds, as Oracle text, the statements that count each branch's movement rows on the demo data,
 * so a test can run them through the dialect bridge. The shared pieces are pasted together:
 * `kFrom` lists the tables, `kAdvance` adds the WHERE clause with the advance conditions,
 * `kNoTravelTitle` drops travel titles, and each builder then adds its own tables before the WHERE
 * clause and its own joins after it. Builders that take `extra` append it last, so it must begin
 * with " AND". The constants are C++17 inline variables, so every file that includes the header
 * shares one definition.
 */
#pragma once
// Oracle statements that count the movement rows of each branch of the advance report with the
// branch's own conditions, for the demo's filters: every company and supplier, period
// 01/01/2024 - 30/06/2024, base date 30/06/2024, no account, no order, network filter off.
// `extra` adds conditions ("AND ...") to a branch.

#include <QByteArray>

#include <string>

namespace branchqueries {

// Every statement starts from these tables in Oracle comma-join form. Builders add more tables
// with a leading comma, so the text must end at the last table, with no WHERE clause.
inline const std::string kFrom = R"( FROM KELDO_MAT.FORNECEDOR FR, KELDO_FIS.EMPRESA E,
    KELDO_FIN.TITULO_PAGAR TP, KELDO_FIN.ADIANTAMENTO_FORNECEDOR AF, KELDO_MAT.ORDEM_COMPRA OC)";

// The conditions every branch puts on its advance title, with the demo's filters: an approved
// advance of an allowed company paid in the period, with a cost line (on any account, or none
// known), its advance records and their purchase orders. No supplier network.
inline const std::string kAdvance = R"( WHERE TP.ORIGEM = 'A' AND TP.SITUACAO_APROVACAO <> 'R'
    AND TP.CODIGO_FORNECEDOR = FR.CODIGO_FORNECEDOR AND TP.CODIGO_EMPRESA = E.CODIGO_EMPRESA
    AND TP.CODIGO_EMPRESA = DECODE(0, 0, TP.CODIGO_EMPRESA, 0)
    AND TP.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KELDO.EMPRESAS_PERMITIDAS)
    AND TP.DATA_BAIXA BETWEEN TO_DATE('01/01/2024', 'DD/MM/YYYY')
                          AND TO_DATE('30/06/2024', 'DD/MM/YYYY')
    AND TP.CODIGO_FORNECEDOR = DECODE(0, 0, TP.CODIGO_FORNECEDOR, 0)
    AND EXISTS (SELECT 1 FROM KELDO_FIN.CUSTO_TITULO_PAGAR C, KELDO_GER.EMPENHO EM
                WHERE TP.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR
                  AND EM.CODIGO_EMPENHO(+) = C.CODIGO_EMPENHO
                  AND NVL(EM.CODIGO_EMPENHO, 0) = DECODE(0, 0, NVL(EM.CODIGO_EMPENHO, 0), 0))
    AND TP.SEQUENCIAL_TITULO_PAGAR = AF.SEQUENCIAL_TITULO_PAGAR
    AND OC.ANO_ORDEM_COMPRA(+) = AF.ANO_ORDEM_COMPRA
    AND OC.NUMERO_ORDEM_COMPRA(+) = AF.NUMERO_ORDEM_COMPRA)";

// Drops the whole title when any one of its advance records has a travel advance, not only the
// record that has it.
inline const std::string kNoTravelTitle = R"( AND NOT EXISTS (SELECT 1
    FROM KELDO_VEN.ADIANTAMENTO_VIAGEM SAV, KELDO_FIN.ADIANTAMENTO_FORNECEDOR SAF
    WHERE SAV.ID_ADIANTAMENTO_FORNECEDOR = SAF.ID_ADIANTAMENTO_FORNECEDOR
      AND SAF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR))";

// This begins at EXISTS, with no AND, so `otherTitleRows` can put NOT before it and `ownLineRows`
// can use it as a CASE WHEN test.
inline const std::string kReimbursementLink = R"(EXISTS (SELECT 1
    FROM KELDO_FIN.ADIANTAMENTO_FORNECEDOR AF2, KELDO_FIN.ADIANTAMENTO_RESARCIMENTO AR2
    WHERE AR2.ID_ADIANTAMENTO_FORNECEDOR = AF2.ID_ADIANTAMENTO_FORNECEDOR
      AND AF2.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR))";

// The base date as an Oracle expression, pasted into function calls and into the `extra`
// conditions of callers.
inline const std::string kBaseDate = "TO_DATE('30/06/2024', 'DD/MM/YYYY')";

// One row per reimbursement of an advance record, joined to its receivable title. Travel is tested
// on the joined record AF, so `kNoTravelTitle` is not appended here.
inline QByteArray reimbursedRows()
{
    return QByteArray::fromStdString(
        "SELECT COUNT(*)" + kFrom +
        ", KELDO_FIN.ADIANTAMENTO_RESARCIMENTO AR, KELDO_FIN.TITULO_RECEBER TR" + kAdvance +
        R"( AND AF.ID_ADIANTAMENTO_FORNECEDOR = AR.ID_ADIANTAMENTO_FORNECEDOR
               AND AR.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER
               AND NOT EXISTS (SELECT 1 FROM KELDO_VEN.ADIANTAMENTO_VIAGEM AV
                               WHERE AV.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR))");
}

// One row per instalment of the title, joined to its invoice: a title with three instalments
// counts three times.
inline QByteArray instalmentRows(const std::string& extra = {})
{
    return QByteArray::fromStdString(
        "SELECT COUNT(*)" + kFrom + ", KELDO_MAT.VENCIMENTOS_NOTA VN, KELDO_MAT.NOTA_ENTRADA NE" +
        kAdvance + kNoTravelTitle + R"( AND TP.SEQUENCIAL_TITULO_PAGAR = VN.SEQUENCIAL_TITULO_PAGAR
               AND VN.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA)" +
        extra);
}

// One row per payment record where the advance paid another title TPA through a transaction TRTP.
// Titles with a reimbursement link are left out.
inline QByteArray otherTitleRows(const std::string& extra = {})
{
    return QByteArray::fromStdString(
        "SELECT COUNT(*)" + kFrom +
        R"(, KELDO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PTA,
                KELDO_FIN.TRANSACAO_TITULO_PAGAR TRTP, KELDO_FIN.TITULO_PAGAR TPA)" +
        kAdvance + kNoTravelTitle +
        R"( AND TP.SEQUENCIAL_TITULO_PAGAR = PTA.SEQUENCIAL_TITULO_ADIANTAMENTO
               AND PTA.SEQUENCIAL_TITULO_PAGAR = TPA.SEQUENCIAL_TITULO_PAGAR
               AND PTA.ID_TRANSACAO_TITULO_PAGAR = TRTP.ID_TRANSACAO_TITULO_PAGAR
               AND NOT )" +
        kReimbursementLink + extra);
}

// One row per history occurrence of the title whose kind is the advance occurrence set in the
// company's PARAMETROS row. A company with no such row gives no rows.
inline QByteArray occurrenceRows(const std::string& extra = {})
{
    return QByteArray::fromStdString(
        "SELECT COUNT(*)" + kFrom + ", KELDO_FIN.HISTORICO_OCORRENCIA HO, KELDO_FIN.PARAMETROS PR" +
        kAdvance + kNoTravelTitle + R"( AND PR.CODIGO_EMPRESA = TP.CODIGO_EMPRESA
               AND HO.ID_OCORRENCIA_PAGAR = PR.OCORRENCIA_ADIANTAMENTO
               AND HO.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR)" +
        extra);
}

// Titles tied directly to one invoice, with no instalment rows. A title with instalments therefore
// never counts here as well as in `instalmentRows`.
inline QByteArray singleInvoiceRows()
{
    return QByteArray::fromStdString("SELECT COUNT(*)" + kFrom + ", KELDO_MAT.NOTA_ENTRADA NE" +
                                     kAdvance + kNoTravelTitle +
                                     R"( AND NE.SEQUENCIAL_NOTA_ENTRADA = TP.SEQUENCIAL_NOTA_ENTRADA
               AND TP.SEQUENCIAL_NOTA_ENTRADA IS NOT NULL
               AND NOT EXISTS (SELECT 1 FROM KELDO_MAT.VENCIMENTOS_NOTA VN
                               WHERE VN.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR))");
}

// The advance's own line: not exactly used up, and either no compensation by the function or
// a reimbursement link.
inline QByteArray ownLineRows(const std::string& extra = {})
{
    // T has one row per joined eligible row. COMPENSADO is the function's compensation at the base
    // date; VALOR_COMPENSADO_FOR adds the instalments paid to it; VALOR_ADIANTAMENTO_FOR sums the
    // record values. DECODE uses the title's VALOR when the records sum to 0. For example, records
    // of 1000.00 with 999.99 used up give 1000.00 <> 999.99, so the row stays.
    return QByteArray::fromStdString(
        "SELECT COUNT(*) FROM (SELECT TP.SEQUENCIAL_TITULO_PAGAR CHAVE, TP.VALOR,"
        " (SELECT SUM(NVL(KELDO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento("
        "ADF.SEQUENCIAL_TITULO_PAGAR, " +
        kBaseDate + R"(), 0))
              FROM KELDO_FIN.ADIANTAMENTO_FORNECEDOR ADF
              WHERE ADF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR) COMPENSADO,
           (SELECT (NVL(SUM(VN.VALOR_PAGO), 0) + SUM(NVL(
                KELDO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(
                    ADF.SEQUENCIAL_TITULO_PAGAR, )" +
        kBaseDate + R"(), 0)))
              FROM KELDO_FIN.ADIANTAMENTO_FORNECEDOR ADF, KELDO_MAT.VENCIMENTOS_NOTA VN
              WHERE ADF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR
                AND ADF.SEQUENCIAL_TITULO_PAGAR = VN.SEQUENCIAL_TITULO_PAGAR(+))
                VALOR_COMPENSADO_FOR,
           (SELECT NVL(SUM(ADF.VALOR_ADIANTAMENTO), 0)
              FROM KELDO_FIN.ADIANTAMENTO_FORNECEDOR ADF
              WHERE ADF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR)
                VALOR_ADIANTAMENTO_FOR,
           CASE WHEN )" +
        kReimbursementLink + R"( THEN 1 ELSE 0 END LIGADO)" + kFrom + kAdvance + kNoTravelTitle +
        R"() T
        WHERE DECODE(NVL(T.VALOR_ADIANTAMENTO_FOR, 0), 0, T.VALOR,
                     NVL(T.VALOR_ADIANTAMENTO_FOR, 0)) <> NVL(T.VALOR_COMPENSADO_FOR, 0)
          AND ((T.COMPENSADO > 0 AND T.LIGADO = 1) OR T.COMPENSADO = 0))" +
        extra);
}

// Counts the joined rows that pass the shared conditions without any branch join. `extra` narrows
// them to a single rule.
inline QByteArray eligible(const std::string& extra)
{
    return QByteArray::fromStdString("SELECT COUNT(*)" + kFrom + kAdvance + kNoTravelTitle + extra);
}

} // namespace branchqueries
