/*
 * Loads the rows a new database starts with: a reference set that every data set shares, then a
 * demo set of advances, titles, invoices, settlements and occurrences. The demo set is laid out so
 * that each case the report distinguishes has a row that shows it. loadDemoData runs both scripts
 * in one transaction, reference first, because the demo rows point at companies, currency indexes,
 * accounts, orders and settlement types that the reference script inserts. loadReferenceData also
 * stores a logo on company 1. demoLogoBitmap draws that logo in memory as an uncompressed 24-bit
 * BMP file: putLittleEndian writes its header fields and putPixel sets each pixel. The tables must
 * exist beforehand.
 */
#include "embedded/demodata.h"

#include "embedded/schema.h"
#include "embedded/statement.h"
#include "embedded/transaction.h"

#include <sqlite3.h>

#include <cstdlib>

namespace keldo::embedded {

namespace {

// Rows every data set shares: companies, currencies, accounts, orders, settlement types,
// parameters and error messages.
constexpr const char* kReferenceRows = R"sql(
-- Companies: 1 and 2 are allowed to the session, 3 is not. Company 1 has a logo.
INSERT INTO "KELDO_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES
    (1, 'KELDO ALIMENTOS S.A.'),
    (2, 'Comércio União Ltda'),
    (3, 'KELDO PARTICIPAÇÕES S.A.');
INSERT INTO "KELDO.EMPRESAS_PERMITIDAS" (CODIGO_EMPRESA) VALUES (1), (2);

-- Index 1 is the national currency (real); index 2 the US dollar.
INSERT INTO "KELDO.CONFIG_KELDO" (MOEDA_NACIONAL) VALUES (1);
INSERT INTO "KELDO_FIN.COTACAO_INDICE" (CODIGO_INDICE, DATA, VALOR) VALUES
    (1, '2024-01-01 00:00:00', 1);

-- Accounting commitment accounts: 12 is inactive, 13 is not enabled for finance.
INSERT INTO "KELDO_GER.EMPENHO"
    (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, CODIGO_GRUPO_EMPENHO) VALUES
    (10, 'ADIANTAMENTO A FORNECEDORES', 1, 1, 1),
    (11, 'ADIANTAMENTO DE VIAGEM', 1, 1, 1),
    (12, 'FRETES SOBRE COMPRAS (DESATIVADO)', 0, 1, 2),
    (13, 'MATERIAL DE CONSUMO', 1, 0, 2);

-- Sales order 5002 has no contract reference.
INSERT INTO "KELDO_VEN.ORDEM_VENDA"
    (ID_ORDEM_VENDA, CODIGO_EMPRESA, NUMERO_REFERENCIA_FRIGORIFICO, DESCRICAO) VALUES
    (5001, 1, 'CT-2024/001', 'EXPORTACAO DE CORTES BOVINOS'),
    (5002, 2, NULL, 'VENDA MERCADO INTERNO');
-- Purchase order 2024/15 serves sales order 5001; number 15 also exists in 2023.
INSERT INTO "KELDO_MAT.ORDEM_COMPRA"
    (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, ID_ORDEM_VENDA)
    VALUES
    (2024, 15, 1, 100, 5001),
    (2024, 16, 1, 300, NULL),
    (2023, 15, 2, 200, NULL);

-- Settlement type 2 (TIPO 'N', PAGAR 1) hides its advances while pending ones are asked for.
INSERT INTO "KELDO_FIN.TIPO_BAIXA" (CODIGO_TIPO_BAIXA, TIPO, PAGAR) VALUES
    (1, 'D', 0), (2, 'N', 1), (3, 'N', 0);
-- Occurrence 50 records an advance compensation in both companies.
INSERT INTO "KELDO_FIN.PARAMETROS" (CODIGO_EMPRESA, OCORRENCIA_ADIANTAMENTO) VALUES
    (1, 50), (2, 50);

-- The errors the embedded database gives as Oracle does, then any other Oracle error.
INSERT INTO "KELDO.MENSAGEM_ERRO" (ORDEM, PADRAO, MENSAGEM) VALUES
    (1, 'ORA-00001', 'Registro já cadastrado.'),
    (2, 'ORA-02292', 'Registro possui dependentes e não pode ser excluído.'),
    (3, 'ORA-01400', 'Campo obrigatório não informado.'),
    (4, 'ORA-01407', 'Campo obrigatório não pode ficar em branco.'),
    (5, 'ORA-02291', 'Registro relacionado não encontrado. Verifique o código informado.'),
    (6, 'ORA-02290', 'Valor não permitido para o campo.'),
    (7, 'ORA-12899', 'Valor maior que o tamanho permitido para o campo.'),
    (8, 'ORA-01476', 'Divisão por zero no cálculo.'),
    (10, 'ORA-00054', 'Registro em uso por outro usuário. Aguarde e tente novamente.'),
    (11, 'ORA-30006', 'Registro em uso por outro usuário: o tempo de espera se esgotou. '
                      || 'Tente novamente.'),
    (12, 'ORA-08177', 'Os dados foram alterados por outro usuário durante a operação. '
                      || 'Tente novamente.'),
    (13, 'ORA-01013', 'Operação cancelada pelo usuário.'),
    (14, 'ORA-03127', 'Aguarde o fim da operação em andamento.'),
    (15, 'ORA-00942', 'Tabela ou visão inexistente. Entre em contato com o suporte.'),
    (16, 'ORA-00904', 'Campo ou função inexistente. Entre em contato com o suporte.'),
    (99, 'ORA-', 'Erro no banco de dados. Entre em contato com o suporte.');

)sql";

// Advances are payable titles 1001..1021 (title numbers 24001..24021); advance record N
// belongs to title 1000 + N (record 22 is the second record of title 1011).
// Read the report with period 01/01/2024 - 30/06/2024 and base date 30/06/2024.
constexpr const char* kDemoRows = R"sql(
-- Quotes of the US dollar (index 2).
INSERT INTO "KELDO_FIN.COTACAO_INDICE" (CODIGO_INDICE, DATA, VALOR) VALUES
    (2, '2023-12-01 00:00:00', 4.90),
    (2, '2024-01-02 00:00:00', 4.85),
    (2, '2024-02-01 00:00:00', 4.95),
    (2, '2024-03-01 00:00:00', 4.97),
    (2, '2024-04-01 00:00:00', 5.05),
    (2, '2024-05-02 00:00:00', 5.10),
    (2, '2024-06-03 00:00:00', 5.25),
    (2, '2024-07-01 00:00:00', 5.55);

-- Suppliers. 200 and 201 share a CGC; 300 and 301 share a CGC_MATRIZ; 400 has neither.
INSERT INTO "KELDO_MAT.FORNECEDOR"
    (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, CGC, CGC_MATRIZ) VALUES
    (100, 'AGROPECUARIA BOA VISTA LTDA', 'BOA VISTA', '11.111.111/0001-11', '11.111.111/0001-11'),
    (200, 'FRIGORIFICO SERRA AZUL LTDA', 'SERRA AZUL', '22.222.222/0001-22', '22.222.222/0001-22'),
    (201, 'SERRA AZUL TRANSPORTES', 'SERRA AZUL LOG', '22.222.222/0001-22', NULL),
    (300, 'COOPERATIVA VALE VERDE - MATRIZ', 'VALE VERDE', '33.333.333/0001-33', '33.333.333/0001-33'),
    (301, 'COOPERATIVA VALE VERDE - FILIAL GOIAS', 'VALE VERDE GO', '33.333.333/0002-14', '33.333.333/0001-33'),
    (400, 'JOSE DA SILVA (PRODUTOR RURAL)', 'SITIO SAO JOSE', NULL, NULL),
    (401, 'EMBALAGENS PONTUAL LTDA', 'PONTUAL', '44.444.444/0001-44', NULL),
    (402, 'MADEIREIRA CENTRO-OESTE LTDA', 'CENTRO-OESTE', '55.555.555/0001-55', NULL);

-- What the online accounting would report: recorded by GRAVA_INCONSISTENCIA, cleared by
-- ZERA_INCONSISTENCIA. The second description is longer than the grid's 250 characters.
INSERT INTO "KELDO_FIS.INCONSISTENCIA_CONTABIL_PENDENTE"
    (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES
    (1, '2024-06-28 00:00:00', 8010, 'NOTA ENTRADA', 'NF 121600',
     'Conta contábil não informada para o evento 12 (entrada de mercadoria).'),
    (1, '2024-06-28 00:00:00', 1017, 'TITULO PAGAR', 'TIT 24017',
     'Lançamento desbalanceado: débito 500,00 e crédito 499,99. O lote contábil não foi gerado porque a soma dos débitos difere da soma dos créditos; revise o rateio do título e o centro de custo informado antes de contabilizar novamente o movimento do dia.');

-- Advances (ORIGEM 'A'), approved unless said, settlement type 1, national unless said.
INSERT INTO "KELDO_FIN.TITULO_PAGAR"
    (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, ORIGEM,
     SITUACAO_APROVACAO, DATA_EMISSAO, DATA_BAIXA, VALOR, CODIGO_INDICE,
     VALOR_FECHAMENTO_CAMBIO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_BAIXA) VALUES
    -- reimbursed through receivable 7001 (2,500.00 settled by the base date)
    (1001, 1, 100, 24001, 'A', 'A', '2024-01-12 00:00:00', '2024-01-15 00:00:00', 10000.00, 1, 0, NULL, 1),
    -- invoice instalments: 3,200.00 before the base date, 1,800.00 after it
    (1002, 1, 100, 24002, 'A', 'A', '2024-02-01 00:00:00', '2024-02-05 00:00:00', 5000.00, 1, 0, NULL, 1),
    -- other payable titles paid with the advance (the third one after the base date)
    (1003, 1, 200, 24003, 'A', 'A', '2024-02-16 00:00:00', '2024-02-20 00:00:00', 8000.00, 1, 0, NULL, 1),
    -- compensated by an occurrence whose complement is written with dots
    (1004, 1, 300, 24004, 'A', 'A', '2024-03-08 00:00:00', '2024-03-12 00:00:00', 3000.00, 1, 0, NULL, 1),
    -- tied to one invoice of 2,450.00, capped at the advance: compensated
    (1005, 1, 301, 24005, 'A', 'A', '2024-03-18 00:00:00', '2024-03-20 00:00:00', 2000.00, 1, 0, 8003, 1),
    -- no document at all: its own line only; supplier without CGC nor CGC_MATRIZ
    (1006, 1, 400, 24006, 'A', 'A', '2024-03-28 00:00:00', '2024-04-02 00:00:00', 1250.00, 1, 0, NULL, 1),
    -- company 2: reimbursed (receivable 7002) and compensated by title 30103
    (1007, 2, 100, 24007, 'A', 'A', '2024-04-08 00:00:00', '2024-04-10 00:00:00', 6000.00, 1, 0, NULL, 1),
    -- dollars at the closing rate 5.00; one invoice instalment of 600.00 dollars
    (1008, 1, 201, 24008, 'A', 'A', '2024-04-20 00:00:00', '2024-04-22 00:00:00', 1000.00, 2, 5.00, NULL, 1),
    -- dollars, closing rate 0: the index of the issue date (4.97); receivable in dollars too
    (1009, 1, 300, 24009, 'A', 'A', '2024-03-15 00:00:00', '2024-03-18 00:00:00', 2000.00, 2, 0, NULL, 1),
    -- dollars, no closing rate at all
    (1010, 1, 301, 24010, 'A', 'A', '2024-05-03 00:00:00', '2024-05-06 00:00:00', 700.00, 2, NULL, NULL, 1),
    -- two advance records (2,500.00 on purchase order 2024/15 and 1,500.00)
    (1011, 1, 200, 24011, 'A', 'A', '2024-05-10 00:00:00', '2024-05-13 00:00:00', 4000.00, 1, 0, NULL, 1),
    -- travel advance: never listed
    (1012, 1, 100, 24012, 'A', 'A', '2024-05-17 00:00:00', '2024-05-20 00:00:00', 800.00, 1, 0, NULL, 1),
    -- rejected: never listed
    (1013, 1, 401, 24013, 'A', 'R', '2024-05-22 00:00:00', '2024-05-24 00:00:00', 1100.00, 1, 0, NULL, 1),
    -- company 3, not allowed: never listed
    (1014, 3, 100, 24014, 'A', 'A', '2024-02-10 00:00:00', '2024-02-12 00:00:00', 9000.00, 1, 0, NULL, 1),
    -- settlement type 2 and fully compensated: listed only when pending ones are not asked for
    (1015, 2, 401, 24015, 'A', 'A', '2024-05-23 00:00:00', '2024-05-27 00:00:00', 1500.00, 1, 0, 8006, 2),
    -- compensated exactly by three invoices with cents (1,200.10 + 1,000.10 + 1,000.20)
    (1016, 2, 402, 24016, 'A', 'A', '2024-06-03 00:00:00', '2024-06-05 00:00:00', 3200.40, 1, 0, NULL, 1),
    -- one invoice of 499.99 against 500.00: pending by one cent
    (1017, 2, 402, 24017, 'A', 'A', '2024-06-10 00:00:00', '2024-06-12 00:00:00', 500.00, 1, 0, 8010, 1),
    -- paid in December 2023: outside the period
    (1018, 1, 100, 24018, 'A', 'A', '2023-12-18 00:00:00', '2023-12-20 00:00:00', 1800.00, 1, 0, NULL, 1),
    -- no cost allocation line: never listed
    (1019, 1, 401, 24019, 'A', 'A', '2024-06-14 00:00:00', '2024-06-17 00:00:00', 900.00, 1, 0, NULL, 1),
    -- cost line on account 99, which does not exist: in the advance list, not in the documents
    (1020, 1, 402, 24020, 'A', 'A', '2024-06-20 00:00:00', '2024-06-24 00:00:00', 650.00, 1, 0, NULL, 1),
    -- company 2: occurrence dated 10/07/2024, after the base date
    (1021, 2, 300, 24021, 'A', 'A', '2024-06-21 00:00:00', '2024-06-25 00:00:00', 2200.00, 1, 0, NULL, 1);

-- Ordinary payable titles paid with advances 1003, 1007 and 1011.
INSERT INTO "KELDO_FIN.TITULO_PAGAR"
    (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, ORIGEM,
     SITUACAO_APROVACAO, DATA_EMISSAO, DATA_BAIXA, VALOR, CODIGO_INDICE,
     VALOR_FECHAMENTO_CAMBIO, CODIGO_TIPO_BAIXA) VALUES
    (1101, 1, 200, 30101, 'N', 'A', '2024-02-26 00:00:00', '2024-03-05 00:00:00', 2500.00, 1, 0, 1),
    (1102, 1, 200, 30102, 'N', 'A', '2024-04-10 00:00:00', '2024-04-18 00:00:00', 1200.00, 1, 0, 1),
    (1103, 2, 100, 30103, 'N', 'A', '2024-05-08 00:00:00', '2024-05-15 00:00:00', 2000.00, 1, 0, 1),
    (1104, 1, 200, 30104, 'N', 'A', '2024-05-27 00:00:00', '2024-06-03 00:00:00', 1000.00, 1, 0, 1),
    (1105, 1, 200, 30105, 'N', 'A', '2024-07-01 00:00:00', '2024-07-08 00:00:00', 800.00, 1, 0, 1);

INSERT INTO "KELDO_FIN.ADIANTAMENTO_FORNECEDOR"
    (ID_ADIANTAMENTO_FORNECEDOR, SEQUENCIAL_TITULO_PAGAR, VALOR_ADIANTAMENTO, ANO_ORDEM_COMPRA,
     NUMERO_ORDEM_COMPRA) VALUES
    (1, 1001, 10000.00, 2024, 15), (2, 1002, 5000.00, NULL, NULL), (3, 1003, 8000.00, NULL, NULL),
    (4, 1004, 3000.00, 2024, 16), (5, 1005, 2000.00, NULL, NULL), (6, 1006, 1250.00, NULL, NULL),
    (7, 1007, 6000.00, NULL, NULL), (8, 1008, 1000.00, NULL, NULL), (9, 1009, 2000.00, NULL, NULL),
    (10, 1010, 700.00, NULL, NULL), (11, 1011, 2500.00, 2024, 15), (22, 1011, 1500.00, NULL, NULL),
    (12, 1012, 800.00, NULL, NULL), (13, 1013, 1100.00, NULL, NULL), (14, 1014, 9000.00, NULL, NULL),
    (15, 1015, 1500.00, NULL, NULL), (16, 1016, 3200.40, NULL, NULL), (17, 1017, 500.00, NULL, NULL),
    (18, 1018, 1800.00, NULL, NULL), (19, 1019, 900.00, NULL, NULL), (20, 1020, 650.00, NULL, NULL),
    (21, 1021, 2200.00, NULL, NULL);
INSERT INTO "KELDO_VEN.ADIANTAMENTO_VIAGEM" (ID_ADIANTAMENTO_FORNECEDOR) VALUES (12);

INSERT INTO "KELDO_FIN.CUSTO_TITULO_PAGAR" (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO) VALUES
    (1001, 10), (1002, 10), (1003, 10), (1004, 10), (1004, 12), (1005, 10), (1006, 10),
    (1007, 10), (1008, 10), (1009, 10), (1010, 10), (1011, 10), (1012, 11), (1013, 10),
    (1014, 10), (1015, 10), (1016, 10), (1017, 10), (1018, 10), (1020, 99), (1021, 10);

-- Receivable titles through which suppliers pay advances back, and their settlements.
INSERT INTO "KELDO_FIN.TITULO_RECEBER"
    (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, DATA_EMISSAO, VALOR, CODIGO_INDICE,
     VALOR_FECHAMENTO_CAMBIO) VALUES
    (7001, 71001, '2024-02-10 00:00:00', 4000.00, 1, 0),
    (7002, 71002, '2024-05-02 00:00:00', 1000.00, 1, 0),
    (7003, 71003, '2024-05-06 00:00:00', 500.00, 2, 0);
INSERT INTO "KELDO_FIN.BAIXA_TITULO_RECEBER" (SEQUENCIAL_TITULO_RECEBER, DATA_BAIXA, VALOR) VALUES
    (7001, '2024-03-10 00:00:00', 1500.00),
    (7001, '2024-05-10 00:00:00', 1000.00),
    (7001, '2024-08-12 00:00:00', 1500.00),
    (7002, '2024-05-20 00:00:00', 1000.00),
    (7003, '2024-06-10 00:00:00', 300.00);
INSERT INTO "KELDO_FIN.ADIANTAMENTO_RESARCIMENTO"
    (ID_ADIANTAMENTO_FORNECEDOR, SEQUENCIAL_TITULO_RECEBER) VALUES (1, 7001), (7, 7002), (9, 7003);

-- Incoming invoices.
INSERT INTO "KELDO_MAT.NOTA_ENTRADA"
    (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, DATA_ENTRADA, DATA_EMISSAO, VALOR_TOTAL) VALUES
    (8001, 120345, '2024-03-01 00:00:00', '2024-02-28 00:00:00', 3200.00),
    (8002, 120877, '2024-07-15 00:00:00', '2024-07-12 00:00:00', 1800.00),
    (8003, 121002, '2024-04-04 00:00:00', '2024-04-02 00:00:00', 2450.00),
    (8004, 121150, '2024-05-10 00:00:00', '2024-05-08 00:00:00', 600.00),
    (8005, 121300, '2024-05-20 00:00:00', '2024-05-17 00:00:00', 200.00),
    (8006, 121420, '2024-06-01 00:00:00', '2024-05-29 00:00:00', 1500.00),
    (8007, 121501, '2024-06-10 00:00:00', '2024-06-07 00:00:00', 1200.10),
    (8008, 121502, '2024-06-14 00:00:00', '2024-06-12 00:00:00', 1000.10),
    (8009, 121503, '2024-06-20 00:00:00', '2024-06-18 00:00:00', 1000.20),
    (8010, 121600, '2024-06-19 00:00:00', '2024-06-17 00:00:00', 499.99);
INSERT INTO "KELDO_MAT.VENCIMENTOS_NOTA"
    (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, VALOR_PAGO) VALUES
    (1002, 8001, 3200.00), (1002, 8002, 1800.00), (1008, 8004, 600.00), (1010, 8005, 200.00),
    (1016, 8007, 1200.10), (1016, 8008, 1000.10), (1016, 8009, 1000.20);

-- Payable titles paid with an advance, and the transactions that did it.
INSERT INTO "KELDO_FIN.TRANSACAO_TITULO_PAGAR" (ID_TRANSACAO_TITULO_PAGAR, DATA) VALUES
    (9001, '2024-03-05 00:00:00'), (9002, '2024-04-18 00:00:00'), (9003, '2024-05-15 00:00:00'),
    (9004, '2024-06-03 00:00:00'), (9005, '2024-07-08 00:00:00');
INSERT INTO "KELDO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO"
    (SEQUENCIAL_TITULO_ADIANTAMENTO, SEQUENCIAL_TITULO_PAGAR, ID_TRANSACAO_TITULO_PAGAR,
     VALOR_PAGO) VALUES
    (1003, 1101, 9001, 2500.00), (1003, 1102, 9002, 1200.00), (1003, 1105, 9005, 800.00),
    (1007, 1103, 9003, 2000.00), (1011, 1104, 9004, 1000.00);

-- Occurrences: 50 is the advance compensation; 51 is an unrelated occurrence.
INSERT INTO "KELDO_FIN.HISTORICO_OCORRENCIA"
    (SEQUENCIAL_TITULO_PAGAR, ID_OCORRENCIA_PAGAR, OBSERVACAO, COMPLEMENTO) VALUES
    (1004, 50, 'COMPENSACAO CONFORME ACORDO COMERCIAL 12/2024 - DEVOLUCAO DE MERCADORIA', '15.04.2024'),
    (1004, 51, 'PRORROGACAO DE VENCIMENTO', '20/04/2024'),
    (1021, 50, 'COMPENSACAO COM BONIFICACAO DE PEDIDO', '10/07/2024');
)sql";

// Writes one pixel into the 24-bit bitmap held in bmp, after a 54-byte header (the 14-byte file
// header plus the 40-byte information header). The format stores each pixel as blue, green, red,
// so the three bytes go in that order. Row y is counted in storage order, which in this bottom-up
// bitmap starts at the bottom of the picture. Nothing checks x or y: both must lie inside the
// image the buffer holds.
void putPixel(std::vector<unsigned char>& bmp, int width, int x, int y, unsigned char r,
              unsigned char g, unsigned char b)
{
    // Each stored row is padded to a multiple of 4 bytes. Width 96 gives 288 bytes, already a
    // multiple; width 5 would give 15, and (15 + 3) & ~3 rounds it to 16.
    const int rowBytes = (width * 3 + 3) & ~3;
    // For the 96-wide logo, pixel (2, 1) starts at 54 + 288 + 6 = 348.
    size_t at = 54 + static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * 3;
    bmp[at] = b;
    bmp[at + 1] = g;
    bmp[at + 2] = r;
}

// Stores the low size bytes of value at position at, least significant byte first, as BMP header
// fields are kept. For example, 54 with size 4 writes 0x36, 0, 0, 0. Bits above size * 8 are
// dropped, and the target bytes must already exist in the vector.
void putLittleEndian(std::vector<unsigned char>& bytes, size_t at, unsigned value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace

// Returns a complete BMP file image, ready to store as a blob: a file header, an information
// header and the pixel rows.
std::vector<unsigned char> demoLogoBitmap()
{
    // 96 x 48, 24 bits, bottom-up rows: a navy plate with a white "K".
    const int width = 96, height = 48;
    // Same padding rule as putPixel. The two must agree, or pixels land in the wrong row.
    const int rowBytes = (width * 3 + 3) & ~3;
    // 54 + 288 * 48 = 13,878 bytes, zero-filled. Header fields not written below (reserved bytes,
    // compression, resolution, palette counts) stay 0, and a compression of 0 means uncompressed.
    std::vector<unsigned char> bmp(54 + static_cast<size_t>(rowBytes) * height, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    // Offset 2: total file size, 13,878 for this logo.
    putLittleEndian(bmp, 2, static_cast<unsigned>(bmp.size()), 4);
    // Offset 10: where the pixel data begins, right after the two headers.
    putLittleEndian(bmp, 10, 54, 4);
    // Offset 14: size of the information header that starts there.
    putLittleEndian(bmp, 14, 40, 4);
    // Width and then height; a positive height marks rows stored bottom-up.
    putLittleEndian(bmp, 18, width, 4);
    putLittleEndian(bmp, 22, height, 4);
    // One colour plane, as the format requires.
    putLittleEndian(bmp, 26, 1, 2);
    // Bits per pixel.
    putLittleEndian(bmp, 28, 24, 2);
    // Size of the pixel data: 288 * 48 = 13,824 bytes.
    putLittleEndian(bmp, 34, static_cast<unsigned>(rowBytes * height), 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Signed distance of the row from row 24: -24 at the first stored row, 23 at the last.
            int fromMiddle = y - height / 2;
            // The letter's stem: columns 30 to 37 over rows 8 to 39, an 8 by 32 block.
            bool stem = x >= 30 && x < 38 && y >= 8 && y < 40;
            // The arms share the stem's rows and run from column 38 to 63. A pixel is white when
            // its distance right of column 38 is within 4 of its distance from the middle row,
            // which draws a sideways V with its tip at the stem. Row 24 lights columns 38 to 42;
            // row 8 (distance 16) lights 50 to 58; row 39 (distance 15) lights 49 to 57, so the
            // arms mirror each other about the middle.
            bool arm = y >= 8 && y < 40 && x >= 38 && x < 64 &&
                       std::abs((x - 38) - std::abs(fromMiddle)) < 5;
            // Every pixel is written, so no part of the picture relies on the zero fill; at width
            // 96 the rows also have no padding bytes.
            if (stem || arm)
                putPixel(bmp, width, x, y, 255, 255, 255);
            else
                putPixel(bmp, width, x, y, 0, 32, 96);
        }
    }
    return bmp;
}

// Runs the reference script and returns the number of row changes it made, read from the
// connection's running change count before and after the script. Then it stores the logo on
// company 1.
long long loadReferenceData(sqlite3* db)
{
    // This counter covers everything done on the connection since it opened, so only the
    // difference means anything.
    long long before = sqlite3_total_changes64(db);
    execute(db, kReferenceRows);
    // Taken before the logo update, so the returned count belongs to the script alone.
    long long rows = sqlite3_total_changes64(db) - before;
    std::vector<unsigned char> logo = demoLogoBitmap();
    // Company 1 must already exist from the script: the UPDATE matches it by code and, without
    // that row, changes nothing. The logo vector lives until the function returns, past run(), so
    // the bound bytes stay in place while the statement runs.
    Statement(db, R"(UPDATE "KELDO_FIS.EMPRESA" SET LOGOTIPO = ?1 WHERE CODIGO_EMPRESA = 1)")
        .bind(1, logo.data(), static_cast<int>(logo.size()))
        .run();
    return rows;
}

// Loads reference and demo rows together. The demo amounts are chosen to line up. Title 1002's two
// invoice instalments, 3,200.00 + 1,800.00, equal its 5,000.00 advance. Title 1011's records 11
// and 22, 2,500.00 + 1,500.00, make its 4,000.00. Title 1003's 8,000.00 advance pays 2,500.00 +
// 1,200.00 + 800.00 = 4,500.00 of other titles, 3,700.00 of it before the base date. Receivable
// 7001's three settlements, 1,500.00 + 1,000.00 + 1,500.00, settle its 4,000.00.
void loadDemoData(sqlite3* db)
{
    // Named transaction: the rows of both scripts are committed together, and only when the commit
    // below is reached.
    Transaction transaction(db, "demo_data");
    // Reference rows come first because the demo rows refer to the companies, currency index 1,
    // the commitment accounts, the purchase orders and the settlement types. The row count it
    // returns is not needed here.
    loadReferenceData(db);
    // Title 1016's invoices, 1,200.10 + 1,000.10 + 1,000.20, total exactly its 3,200.40 advance
    // under decimal addition such as DecimalSum's; plain double addition need not land on that
    // same double. Title 1017's 499.99 against 500.00 has to stay one cent apart under the same
    // arithmetic.
    execute(db, kDemoRows);
    // Reached only when both scripts returned; any failure before this line leaves the scripts'
    // rows uncommitted.
    transaction.commit();
}

} // namespace keldo::embedded
