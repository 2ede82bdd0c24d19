/*
 * Fills a database with a synthetic data set of any requested size, in one transaction. It writes
 * the shared reference rows, a daily series of dollar quotes and a supplier table scaled to the
 * request, then each advance with the rows its randomly weighted kind calls for. Generator
 * prepares every insert once and rebinds it for each row. Its running id counters are drawn from
 * by several methods, so titles, records, invoices and receivables never collide across kinds.
 * Each row passes through insert, which counts it, and run returns those counts.
 */
#include "embedded/generator.h"

#include "embedded/demodata.h"
#include "embedded/random.h"
#include "embedded/statement.h"
#include "embedded/transaction.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace keldo::embedded {

namespace {

// What an advance is made to show, with the demo's proportions (out of 21 advances).
enum class Kind
{
    // Refunded through a receivable that is linked to the advance record and settled in one to
    // three pieces.
    Reimbursed,
    Instalments,
    OtherTitles,
    Occurrence,
    SingleInvoice,
    Plain,
    // Gets cost commitment 11 instead of 10, and a travel row on its first record.
    Travel,
    // Its title carries approval status R instead of A.
    Rejected,
    // The only kind placed in company 3.
    ForbiddenCompany,
    // The only kind written without a cost row.
    NoCost
};
struct KindWeight
{
    Kind kind;
    int weight;
};
// The weights sum to 21, and kTotalWeight must match that sum. pickKind rolls below the total, so
// a larger total would send the extra rolls to Plain, and a smaller one would never reach the last
// kinds.
constexpr KindWeight kKinds[] = {{Kind::Reimbursed, 3},       {Kind::Instalments, 4},
                                 {Kind::OtherTitles, 2},      {Kind::Occurrence, 2},
                                 {Kind::SingleInvoice, 3},    {Kind::Plain, 3},
                                 {Kind::Travel, 1},           {Kind::Rejected, 1},
                                 {Kind::ForbiddenCompany, 1}, {Kind::NoCost, 1}};
constexpr int kTotalWeight = 21;

// "YYYY-MM-DD 00:00:00" of the day `offset` days after 1 January 2024 (civil calendar).
std::string dateText(long long offset)
{
    // Shifts the count so that day 0 is 1 March of year 0, which puts each leap day at the end of
    // a counted year. Traced for offset 0: z is 739191, era 5, doe 8706, yoe 23, doy 306 and mp
    // 10, giving day 1, month 1 and year 2024.
    long long z = offset + 19723 + 719468; // days from 1970-01-01 to 2024-01-01 is 19723
    // Floors the division for negative counts, so each era is one 400-year cycle of 146097 days.
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    long long day = doy - (153 * mp + 2) / 5 + 1;
    // Months are counted from March, so January and February (mp 10 and 11) belong to the
    // following year, as the next line adds.
    long long month = mp < 10 ? mp + 3 : mp - 9;
    long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char buffer[80]; // room for any long long, though years stay four digits
    std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lld 00:00:00", year, month, day);
    return buffer;
}

// The occurrence complement form: "dd/mm/yyyy", or with dots when `dots`.
std::string complementText(long long offset, bool dots)
{
    std::string iso = dateText(offset);
    char sep = dots ? '.' : '/';
    // Rearranges the ISO text by position: offset 0 gives 01/01/2024, or 01.01.2024 with dots.
    return iso.substr(8, 2) + sep + iso.substr(5, 2) + sep + iso.substr(0, 4);
}

// Splits `cents` into `parts` positive pieces (each at least one cent when possible).
std::vector<long long> splitCents(Random& random, long long cents, int parts)
{
    std::vector<long long> pieces;
    long long left = cents;
    // Each piece leaves one cent for every part still to come and is capped at half the remainder
    // plus one. The loop stops early once the remainder is no larger than the parts left, and the
    // last piece takes what remains, so the pieces always sum to cents. For 10 cents in 3 parts, a
    // draw of 8 is capped to 6, the next piece is at most 3 of the 4 left, and the last piece is
    // 1.
    for (int i = parts; i > 1 && left > i; --i) {
        long long piece = random.between(1, left - (i - 1));
        piece = std::max(1LL, std::min(piece, left / 2 + 1));
        pieces.push_back(piece);
        left -= piece;
    }
    pieces.push_back(left);
    return pieces;
}

double money(long long cents)
{
    return static_cast<double>(cents) / 100.0;
}

// An advance under construction. title and record are ids, paidDay is the payment day as an offset
// from 1 January 2024, and full decides whether invoices, reimbursements or payments cover the
// whole amount.
struct Advance
{
    long long title = 0, record = 0, company = 1, supplier = 0, paidDay = 0;
    long long cents = 0;
    bool full = false;
};

class Generator
{
public:
    Generator(sqlite3* db, std::uint64_t seed);
    GeneratedCounts run(long long advances);

private:
    void quotes();
    void suppliers(long long count);
    void advance(long long number);
    Kind pickKind();
    void insertAdvanceTitle(const Advance& a, Kind kind, long long nota);
    void reimbursed(const Advance& a);
    void instalments(const Advance& a);
    void otherTitles(const Advance& a);
    void payWithTitle(const Advance& a, long long cents, long long day);
    void occurrence(const Advance& a);
    long long singleInvoice(const Advance& a);
    long long invoice(long long cents, long long day);
    void insert(Statement& statement);

    sqlite3* m_db;
    Random m_random;
    GeneratedCounts m_counts;
    // Advance titles and the titles they pay both draw from the title counter, which starts at
    // 100001, so the two interleave in one sequence. The other counters start at 1.
    long long m_nextTitle = 100001, m_nextRecord = 1, m_nextReceivable = 1, m_nextInvoice = 1,
              m_nextTransaction = 1, m_nextNumber = 1;
    Statement m_supplier, m_quote, m_title, m_record, m_cost, m_travel, m_receivable, m_settlement,
        m_link, m_invoice, m_instalment, m_transaction, m_payment, m_history;
};

Generator::Generator(sqlite3* db, std::uint64_t seed)
    : m_db(db), m_random(seed),
      m_supplier(db, R"(INSERT INTO "KELDO_MAT.FORNECEDOR" (CODIGO_FORNECEDOR, RAZAO_SOCIAL,
                        NOME_FANTASIA, CGC, CGC_MATRIZ) VALUES (?1, ?2, ?3, ?4, ?5))"),
      m_quote(db, R"(INSERT INTO "KELDO_FIN.COTACAO_INDICE" (CODIGO_INDICE, DATA, VALOR)
                     VALUES (?1, ?2, ?3))"),
      m_title(db, R"(INSERT INTO "KELDO_FIN.TITULO_PAGAR" (SEQUENCIAL_TITULO_PAGAR,
                     CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, ORIGEM, SITUACAO_APROVACAO,
                     DATA_EMISSAO, DATA_BAIXA, VALOR, CODIGO_INDICE, VALOR_FECHAMENTO_CAMBIO,
                     SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_BAIXA)
                     VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13))"),
      m_record(db, R"(INSERT INTO "KELDO_FIN.ADIANTAMENTO_FORNECEDOR" (ID_ADIANTAMENTO_FORNECEDOR,
                      SEQUENCIAL_TITULO_PAGAR, VALOR_ADIANTAMENTO, ANO_ORDEM_COMPRA,
                      NUMERO_ORDEM_COMPRA) VALUES (?1, ?2, ?3, ?4, ?5))"),
      m_cost(db, R"(INSERT INTO "KELDO_FIN.CUSTO_TITULO_PAGAR" (SEQUENCIAL_TITULO_PAGAR,
                    CODIGO_EMPENHO) VALUES (?1, ?2))"),
      m_travel(db, R"(INSERT INTO "KELDO_VEN.ADIANTAMENTO_VIAGEM" (ID_ADIANTAMENTO_FORNECEDOR)
                      VALUES (?1))"),
      m_receivable(db, R"(INSERT INTO "KELDO_FIN.TITULO_RECEBER" (SEQUENCIAL_TITULO_RECEBER,
                          NUMERO_TITULO, DATA_EMISSAO, VALOR, CODIGO_INDICE,
                          VALOR_FECHAMENTO_CAMBIO) VALUES (?1, ?2, ?3, ?4, 1, 0))"),
      m_settlement(db, R"(INSERT INTO "KELDO_FIN.BAIXA_TITULO_RECEBER"
                          (SEQUENCIAL_TITULO_RECEBER, DATA_BAIXA, VALOR) VALUES (?1, ?2, ?3))"),
      m_link(db, R"(INSERT INTO "KELDO_FIN.ADIANTAMENTO_RESARCIMENTO"
                    (ID_ADIANTAMENTO_FORNECEDOR, SEQUENCIAL_TITULO_RECEBER) VALUES (?1, ?2))"),
      m_invoice(db, R"(INSERT INTO "KELDO_MAT.NOTA_ENTRADA" (SEQUENCIAL_NOTA_ENTRADA,
                       NOTA_ENTRADA, DATA_ENTRADA, DATA_EMISSAO, VALOR_TOTAL)
                       VALUES (?1, ?2, ?3, ?4, ?5))"),
      m_instalment(db, R"(INSERT INTO "KELDO_MAT.VENCIMENTOS_NOTA" (SEQUENCIAL_TITULO_PAGAR,
                          SEQUENCIAL_NOTA_ENTRADA, VALOR_PAGO) VALUES (?1, ?2, ?3))"),
      m_transaction(db, R"(INSERT INTO "KELDO_FIN.TRANSACAO_TITULO_PAGAR"
                           (ID_TRANSACAO_TITULO_PAGAR, DATA) VALUES (?1, ?2))"),
      m_payment(db, R"(INSERT INTO "KELDO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO"
                       (SEQUENCIAL_TITULO_ADIANTAMENTO, SEQUENCIAL_TITULO_PAGAR,
                        ID_TRANSACAO_TITULO_PAGAR, VALOR_PAGO) VALUES (?1, ?2, ?3, ?4))"),
      m_history(db, R"(INSERT INTO "KELDO_FIN.HISTORICO_OCORRENCIA" (SEQUENCIAL_TITULO_PAGAR,
                       ID_OCORRENCIA_PAGAR, OBSERVACAO, COMPLEMENTO) VALUES (?1, ?2, ?3, ?4))")
{
}

// Every row the generator writes passes here, which keeps the row count equal to the number of
// rows inserted.
void Generator::insert(Statement& statement)
{
    statement.run();
    ++m_counts.rows;
}

GeneratedCounts Generator::run(long long advances)
{
    // Everything is written inside this one transaction, reference data included, and it is
    // committed only after the last advance.
    Transaction transaction(m_db, "generated_data");
    m_counts.rows += loadReferenceData(m_db);
    quotes();
    // Roughly one supplier per 25 advances, kept between 20 and 4000: 1000 advances give 40
    // suppliers and 100 give 20. It must be set before the loop, because each advance draws its
    // supplier code from this count.
    m_counts.suppliers = std::clamp(advances / 25, 20LL, 4000LL);
    suppliers(m_counts.suppliers);
    for (long long i = 0; i < advances; ++i)
        advance(i);
    m_counts.advances = advances;
    transaction.commit();
    return m_counts;
}

void Generator::quotes()
{
    // Business days only, so that the latest quote on or before a date is often a day back. The
    // rate moves in whole hundredths, kept as such: a rate summed in floating point would be
    // stored as 4.8500000000000005, which no NUMBER column holds.
    long long dollar = 490;
    // Spans 60 days before 2024 up to day 429, which covers every advance payment day (-20 to
    // 365).
    for (long long day = -60; day < 430; ++day) {
        if ((day + 1) % 7 == 5 || (day + 1) % 7 == 6) // 1 January 2024 was a Monday
            continue;
        // The rate moves by up to six hundredths a day and never falls below 4.00.
        dollar = std::max(400LL, dollar + m_random.between(-6, 6));
        // Index 2 is the one that advance titles use for dollars.
        m_quote.bind(1, 2LL).bind(2, dateText(day)).bind(3, money(dollar));
        insert(m_quote);
    }
}

void Generator::suppliers(long long count)
{
    for (long long i = 0; i < count; ++i) {
        long long code = 1000 + i;
        char cgc[32], matriz[32];
        // Every tenth supplier shares the previous one's CGC; the next shares its head office.
        long long base = (i % 10 == 1) ? i - 1 : i;
        // Supplier 10 gets 10.010.000/0001-10, and supplier 11 takes the same value because its
        // base is 10.
        std::snprintf(cgc, sizeof cgc, "%02lld.%03lld.%03lld/0001-%02lld", base % 97, base % 1000,
                      base / 1000, base % 89);
        // Supplier 12 names supplier 10's CGC as its head office.
        long long head = (i % 10 == 2) ? i - 2 : i;
        std::snprintf(matriz, sizeof matriz, "%02lld.%03lld.%03lld/0001-%02lld", head % 97,
                      head % 1000, head / 1000, head % 89);
        std::string name = "FORNECEDOR " + std::to_string(code) + " LTDA";
        m_supplier.bind(1, code).bind(2, name).bind(3, "F" + std::to_string(code));
        // Overrides the rules above: indexes 49, 99 and so on get neither value.
        if (i % 50 == 49) // neither CGC nor head office
            m_supplier.bindNull(4).bindNull(5);
        else
            m_supplier.bind(4, std::string_view(cgc)).bind(5, std::string_view(matriz));
        insert(m_supplier);
    }
}

Kind Generator::pickKind()
{
    // Walks the table, subtracting each weight until the roll falls inside one. A roll of 8 passes
    // Reimbursed (3) and Instalments (4) and lands on OtherTitles with 1 left.
    long long roll = m_random.below(kTotalWeight);
    for (const KindWeight& k : kKinds) {
        if (roll < k.weight)
            return k.kind;
        roll -= k.weight;
    }
    // Reached only if the roll is not below the sum of the weights.
    return Kind::Plain;
}

void Generator::advance(long long number)
{
    Kind kind = pickKind();
    Advance a;
    a.title = m_nextTitle++;
    // Company 3 is kept for ForbiddenCompany. The other kinds go to company 1 seven times in ten,
    // otherwise to company 2.
    a.company = kind == Kind::ForbiddenCompany ? 3 : (m_random.chance(7, 10) ? 1 : 2);
    a.supplier = 1000 + m_random.below(m_counts.suppliers);
    // The payment day runs from 20 days before 2024 up to offset 365, which is 31 December because
    // 2024 is a leap year. Every later date of the advance is counted from it.
    a.paidDay = m_random.between(-20, 365);
    // Between 100.00 and 50,000.00, held in cents.
    a.cents = m_random.between(100'00, 50'000'00);
    a.full = m_random.chance(2, 5);
    // The invoice is written first because the title refers to its id; 0 means the title gets no
    // invoice reference.
    long long nota = kind == Kind::SingleInvoice ? singleInvoice(a) : 0;
    insertAdvanceTitle(a, kind, nota);

    // One advance in twenty has two records of different values, as a split purchase.
    bool split = m_random.chance(1, 20) && a.cents > 2;
    // The first record takes from half to about three quarters of the amount, and the second takes
    // the rest. For 1000 cents the first record is 500 up to about 750.
    long long first = split ? a.cents / 2 + m_random.below(a.cents / 4 + 1) : a.cents;
    bool withOrder = m_random.chance(1, 5);
    a.record = m_nextRecord++;
    m_record.bind(1, a.record).bind(2, a.title).bind(3, money(first));
    if (withOrder)
        m_record.bind(4, 2024LL).bind(5, m_random.chance(1, 2) ? 15LL : 16LL);
    insert(m_record);
    if (split) {
        // The extra record gets its own id, while a.record keeps the first one, so travel and
        // reimbursement rows point at the first record.
        m_record.bind(1, m_nextRecord++).bind(2, a.title).bind(3, money(a.cents - first));
        insert(m_record);
    }
    if (kind != Kind::NoCost) {
        // Travel advances carry commitment 11, and every other kind 10.
        m_cost.bind(1, a.title).bind(2, kind == Kind::Travel ? 11LL : 10LL);
        insert(m_cost);
    }
    switch (kind) {
    case Kind::Travel:
        m_travel.bind(1, a.record);
        insert(m_travel);
        break;
    case Kind::Reimbursed:
        reimbursed(a);
        break;
    case Kind::Instalments:
        instalments(a);
        break;
    case Kind::OtherTitles:
        otherTitles(a);
        break;
    case Kind::Occurrence:
        occurrence(a);
        break;
    default:
        break;
    }
    (void)number;
}

void Generator::insertAdvanceTitle(const Advance& a, Kind kind, long long nota)
{
    m_title.bind(1, a.title).bind(2, a.company).bind(3, a.supplier).bind(4, m_nextNumber++);
    // Origin A marks the advance title itself; payWithTitle writes N for the titles an advance
    // pays.
    m_title.bind(5, "A").bind(6, kind == Kind::Rejected ? "R" : "A");
    // Issued up to five days before the payment day, which is also written as the settlement date.
    m_title.bind(7, dateText(a.paidDay - m_random.between(0, 5))).bind(8, dateText(a.paidDay));
    m_title.bind(9, money(a.cents));
    // One advance in seven is in dollars: a closing rate, a rate of 0, or no rate at all.
    if (m_random.chance(1, 7)) {
        m_title.bind(10, 2LL);
        switch (m_random.below(3)) {
        case 0:
            m_title.bind(11, static_cast<double>(m_random.between(480, 560)) / 100.0);
            break;
        case 1:
            m_title.bind(11, 0.0);
            break;
        default:
            m_title.bindNull(11);
            break;
        }
    } else {
        // Otherwise index 1 with a rate of 0.
        m_title.bind(10, 1LL).bind(11, 0.0);
    }
    if (nota)
        m_title.bind(12, nota);
    // Settlement type 2 for about one title in 21, otherwise 1.
    m_title.bind(13, m_random.chance(1, 21) ? 2LL : 1LL);
    insert(m_title);
}

long long Generator::invoice(long long cents, long long day)
{
    // Invoice numbers are 500000 plus the id. The entry date is the given day, and the issue date
    // is up to four days earlier.
    long long id = m_nextInvoice++;
    m_invoice.bind(1, id).bind(2, 500000 + id).bind(3, dateText(day));
    m_invoice.bind(4, dateText(day - m_random.between(0, 4))).bind(5, money(cents));
    insert(m_invoice);
    return id;
}

long long Generator::singleInvoice(const Advance& a)
{
    // Above the advance (capped by the report), equal, or short of it.
    long long cents = a.full ? a.cents + m_random.between(0, a.cents / 5)
                             : std::max(1LL, a.cents - m_random.between(1, a.cents / 2 + 1));
    // A full advance gets an invoice up to a fifth above it: 10000 cents give 10000 to 12000. A
    // partial one falls short by one cent up to half plus one, never below one cent. The invoice
    // is dated 1 to 150 days after payment.
    return invoice(cents, a.paidDay + m_random.between(1, 150));
}

void Generator::reimbursed(const Advance& a)
{
    // A partial reimbursement is between a half and a fifth of the advance, and at least one cent.
    long long cents = a.full ? a.cents : std::max(1LL, a.cents / m_random.between(2, 5));
    long long receivable = m_nextReceivable++;
    long long issued = a.paidDay + m_random.between(1, 90);
    // Receivable numbers are 700000 plus the id.
    m_receivable.bind(1, receivable).bind(2, 700000 + receivable).bind(3, dateText(issued));
    m_receivable.bind(4, money(cents));
    insert(m_receivable);
    // Linked to the first record of the advance.
    m_link.bind(1, a.record).bind(2, receivable);
    insert(m_link);
    int parts = static_cast<int>(m_random.between(1, 3));
    long long day = issued;
    for (long long piece : splitCents(m_random, cents, parts)) {
        // Each settlement comes 5 to 60 days after the previous one, counting from the issue day.
        day += m_random.between(5, 60);
        m_settlement.bind(1, receivable).bind(2, dateText(day)).bind(3, money(piece));
        insert(m_settlement);
    }
    // As in the demo, one reimbursed advance in three also paid another title.
    if (m_random.chance(1, 3) && a.cents - cents > 1)
        payWithTitle(a, (a.cents - cents) / 2, a.paidDay + m_random.between(1, 90));
}

void Generator::instalments(const Advance& a)
{
    // A partial advance is covered for the amount less a third, rounded down: 10000 cents give
    // 6667. Each piece gets an invoice of its own, linked to the advance title.
    long long cents = a.full ? a.cents : std::max(1LL, a.cents - a.cents / 3);
    int parts = static_cast<int>(m_random.between(1, 3));
    long long day = a.paidDay;
    for (long long piece : splitCents(m_random, cents, parts)) {
        day += m_random.between(5, 60);
        m_instalment.bind(1, a.title).bind(2, invoice(piece, day)).bind(3, money(piece));
        insert(m_instalment);
    }
}

void Generator::otherTitles(const Advance& a)
{
    // A partial advance pays other titles for half its amount, in one to three pieces spaced 5 to
    // 60 days apart.
    long long cents = a.full ? a.cents : std::max(1LL, a.cents / 2);
    int parts = static_cast<int>(m_random.between(1, 3));
    long long day = a.paidDay;
    for (long long piece : splitCents(m_random, cents, parts)) {
        day += m_random.between(5, 60);
        payWithTitle(a, piece, day);
    }
}

void Generator::payWithTitle(const Advance& a, long long cents, long long day)
{
    // The paid title takes the next number from the same sequence as advance titles. It has the
    // same company and supplier, is in national currency, and is issued seven days before it is
    // paid.
    long long paid = m_nextTitle++;
    m_title.bind(1, paid).bind(2, a.company).bind(3, a.supplier).bind(4, m_nextNumber++);
    m_title.bind(5, "N").bind(6, "A").bind(7, dateText(day - 7)).bind(8, dateText(day));
    m_title.bind(9, money(cents)).bind(10, 1LL).bind(11, 0.0).bind(13, 1LL);
    insert(m_title);
    // Each payment gets its own transaction row dated on the payment day, and the payment row ties
    // the advance title to the paid title through that transaction.
    long long transaction = m_nextTransaction++;
    m_transaction.bind(1, transaction).bind(2, dateText(day));
    insert(m_transaction);
    m_payment.bind(1, a.title).bind(2, paid).bind(3, transaction).bind(4, money(cents));
    insert(m_payment);
}

void Generator::occurrence(const Advance& a)
{
    // Occurrence 50 is dated 5 to 150 days after payment. That date is written in the complement,
    // with dots one time in three.
    long long day = a.paidDay + m_random.between(5, 150);
    m_history.bind(1, a.title).bind(2, 50LL).bind(3, "COMPENSACAO REGISTRADA EM OCORRENCIA");
    m_history.bind(4, complementText(day, m_random.chance(1, 3)));
    insert(m_history);
}

} // namespace

GeneratedCounts generate(sqlite3* db, long long advances, std::uint64_t seed)
{
    // Zero advances is allowed; it still writes the reference rows, the quotes and the minimum of
    // 20 suppliers.
    if (advances < 0)
        throw std::invalid_argument("the number of advances cannot be negative");
    return Generator(db, seed).run(advances);
}

} // namespace keldo::embedded
