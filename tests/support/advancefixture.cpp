/*
 * Builds a throwaway SQLite database for advance tests and offers one helper per table to insert
 * rows into it. The constructor must succeed first: it opens a file in a temporary folder, creates
 * the embedded schema and loads fixed reference rows such as companies and suppliers. Each helper
 * then formats its values into an INSERT, most of them positional, and runs it through exec.
 * Missing numbers become NULL, dates gain a midnight time, and doubles are written with 17
 * significant digits so they read back unchanged. paidWithAdvance draws transaction numbers from a
 * counter kept on the object.
 */
#include "advancefixture.h"

#include "embedded/schema.h"

#include <sqlite3.h>

#include <stdexcept>

namespace {

QString num(std::optional<double> v)
{
    // Seventeen significant digits round-trip any double: 0.1 is written as 0.10000000000000001
    // and reads back as the same value.
    return v ? QString::number(*v, 'g', 17) : QStringLiteral("NULL");
}

QString num(std::optional<int> v)
{
    // An empty optional becomes the bare SQL word NULL, not a quoted string, so the column stays
    // null.
    return v ? QString::number(*v) : QStringLiteral("NULL");
}

QString date(const QString& d)
{
    // Dates are expected in the same form as the reference rows, so date("2024-03-01") gives
    // '2024-03-01 00:00:00' with its quotes.
    return "'" + d + " 00:00:00'";
}

// Every fixture starts with these rows. EMPENHO code 10 is the one title() attaches to costs. The
// suppliers share a matrix (10 and 11), stand alone (12), have none (13), or are their own matrix
// (20).
const char* kReference = R"sql(
INSERT INTO "KELDO.CONFIG_KELDO" VALUES (1);
INSERT INTO "KELDO.EMPRESAS_PERMITIDAS" VALUES (1), (2);
INSERT INTO "KELDO_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL)
    VALUES (1, 'ALFA ALIMENTOS LTDA'), (2, 'BETA AGRO SA'), (3, 'GAMA OCULTA');
INSERT INTO "KELDO_GER.EMPENHO" VALUES (10, 'ADIANTAMENTOS', 1, 1, 1);
INSERT INTO "KELDO_FIN.TIPO_BAIXA" VALUES (7, 'N', 1), (8, 'N', 0);
INSERT INTO "KELDO_FIN.PARAMETROS" VALUES (1, 50), (2, 50);
INSERT INTO "KELDO_FIN.COTACAO_INDICE"
    VALUES (2, '2024-01-01 00:00:00', 5.0), (2, '2024-03-01 00:00:00', 5.5);
INSERT INTO "KELDO_MAT.FORNECEDOR" (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, CGC_MATRIZ) VALUES
    (10, 'ZETA COMERCIO', 'A1', 'M1'), (11, 'YPSILON FILIAL', 'A2', 'M1'),
    (12, 'XIS LTDA', 'A3', 'M2'), (13, 'SEM CNPJ', NULL, NULL), (20, 'ALFA INSUMOS', 'B1', 'B1');
)sql";

} // namespace

AdvanceFixture::AdvanceFixture()
{
    // Failing to get a folder or to open the database throws, so no test runs against a missing
    // file.
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    m_path = m_dir.filePath("advances.db");
    if (sqlite3_open_v2(m_path.toUtf8().constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot create the fixture database");
    // A throw-away file: no need to wait for the disk after every row.
    keldo::embedded::execute(m_db, "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY;");
    // The schema must exist before the reference rows, which insert into its tables.
    keldo::embedded::createSchema(m_db);
    keldo::embedded::execute(m_db, kReference);
}

AdvanceFixture::~AdvanceFixture()
{
    sqlite3_close(m_db);
}

void AdvanceFixture::exec(const QString& sql)
{
    keldo::embedded::execute(m_db, sql.toUtf8().constData());
}

void AdvanceFixture::title(const Title& t)
{
    // After %1 to %4, one arg call fills origin and both dates (%5 to %7), then value and index,
    // and the last call fills %10 to %12 with rate, note and settlement type, NULL when absent.
    // The fourth value is seq + 90000, so seq 5 gives 90005, and the sixth column is always 'L'.
    exec(QString("INSERT INTO \"KELDO_FIN.TITULO_PAGAR\" VALUES (%1, %2, %3, %4, '%5', 'L', %6, "
                 "%7, %8, %9, %10, %11, %12)")
             .arg(t.seq)
             .arg(t.company)
             .arg(t.supplier)
             .arg(t.seq + 90000)
             .arg(t.origem, date(t.emissao), date(t.baixa))
             .arg(t.valor, 0, 'g', 17)
             .arg(t.indice)
             .arg(num(t.rate), num(t.nota), num(t.tipoBaixa)));
    // Only titles with origin A get a cost row with code 10 and, when asked, a record whose id is
    // seq * 10. So title 3 gets record 30 carrying its full value.
    if (t.origem != "A")
        return;
    exec(QString("INSERT INTO \"KELDO_FIN.CUSTO_TITULO_PAGAR\" VALUES (%1, 10)").arg(t.seq));
    if (t.record)
        record(t.seq * 10, t.seq, t.valor);
}

void AdvanceFixture::record(int id, int title, double valor, std::optional<int> ano,
                            std::optional<int> numero)
{
    // Year and number are optional and are written as NULL when absent.
    exec(QString("INSERT INTO \"KELDO_FIN.ADIANTAMENTO_FORNECEDOR\" VALUES (%1, %2, %3, %4, %5)")
             .arg(id)
             .arg(title)
             .arg(valor, 0, 'g', 17)
             .arg(num(ano), num(numero)));
}

void AdvanceFixture::invoice(int seq, int numero, double total, const QString& entrada,
                             const QString& emissao)
{
    exec(QString("INSERT INTO \"KELDO_MAT.NOTA_ENTRADA\" VALUES (%1, %2, %3, %4, %5)")
             .arg(seq)
             .arg(numero)
             .arg(date(entrada), date(emissao))
             .arg(total, 0, 'g', 17));
}

void AdvanceFixture::instalment(int title, int invoice, double pago)
{
    exec(QString("INSERT INTO \"KELDO_MAT.VENCIMENTOS_NOTA\" VALUES (%1, %2, %3)")
             .arg(title)
             .arg(invoice)
             .arg(pago, 0, 'g', 17));
}

void AdvanceFixture::receivable(int seq, int record, int numero, double valor,
                                const QString& emissao, int indice, double rate)
{
    // Each receivable is written together with its link row to the given record, so every
    // receivable added here is tied to an advance record.
    exec(QString("INSERT INTO \"KELDO_FIN.TITULO_RECEBER\" VALUES (%1, %2, %3, %4, %5, %6)")
             .arg(seq)
             .arg(numero)
             .arg(date(emissao))
             .arg(valor, 0, 'g', 17)
             .arg(indice)
             .arg(rate, 0, 'g', 17));
    exec(QString("INSERT INTO \"KELDO_FIN.ADIANTAMENTO_RESARCIMENTO\" VALUES (%1, %2)")
             .arg(record)
             .arg(seq));
}

void AdvanceFixture::receivableSettlement(int receivable, const QString& data, double valor)
{
    exec(QString("INSERT INTO \"KELDO_FIN.BAIXA_TITULO_RECEBER\" VALUES (%1, %2, %3)")
             .arg(receivable)
             .arg(date(data))
             .arg(valor, 0, 'g', 17));
}

void AdvanceFixture::paidWithAdvance(int advance, int paidTitle, int numero, double valor,
                                     double pago, const QString& transactionDate)
{
    // Each call takes the next number from the counter, so repeated payments never share a
    // transaction.
    const int transaction = m_nextTransaction++;
    // The paid title is inserted by column name for company 1 with origin N, leaving the other
    // columns at their defaults. The transaction row then gets the same date as its settlement.
    exec(QString("INSERT INTO \"KELDO_FIN.TITULO_PAGAR\" (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
                 "NUMERO_TITULO, ORIGEM, VALOR, DATA_BAIXA) VALUES (%1, 1, %2, 'N', %3, %4)")
             .arg(paidTitle)
             .arg(numero)
             .arg(valor, 0, 'g', 17)
             .arg(date(transactionDate)));
    exec(QString("INSERT INTO \"KELDO_FIN.TRANSACAO_TITULO_PAGAR\" VALUES (%1, %2)")
             .arg(transaction)
             .arg(date(transactionDate)));
    exec(QString("INSERT INTO \"KELDO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO\" VALUES (%1, %2, %3, %4)")
             .arg(advance)
             .arg(paidTitle)
             .arg(transaction)
             .arg(pago, 0, 'g', 17));
}

void AdvanceFixture::occurrence(int title, const QString& observacao, const QString& complemento)
{
    // Both texts are placed between quotes as given, and the second column is fixed at 50.
    exec(QString("INSERT INTO \"KELDO_FIN.HISTORICO_OCORRENCIA\" VALUES (%1, 50, '%2', '%3')")
             .arg(title)
             .arg(observacao, complemento));
}
