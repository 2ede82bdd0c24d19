/*
 * Registers the suite's SQL functions on one SQLite connection. Each registration carries a
 * FunctionData that points at its entry in kFunctions and at one ConnectionState shared by all
 * functions of that connection. SQLite calls every function through call, which finds the body and
 * turns exceptions into the statement's error. The date lookups read the financial tables and sum
 * amounts with DecimalSum; through answer, they reuse an answer already held in the calling
 * statement's CallMemo. The company set by SET_EMPRESA lives in the shared state; copySessionState
 * carries it to another connection by calling GET_EMPRESA and SET_EMPRESA.
 */
#include "embedded/suitefunctions.h"

#include "embedded/cachedstatement.h"
#include "embedded/callmemo.h"
#include "embedded/decimalsum.h"
#include "embedded/statement.h"

#include <sqlite3.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace keldo::embedded {

namespace {

// State of one connection, shared by its functions; the last function destroyed frees it.
struct ConnectionState
{
    // The count is one per registered function, plus one that registerSuiteFunctions holds while
    // it registers. The state is deleted when the count reaches zero, so it outlives any single
    // function that SQLite destroys.
    std::atomic<int> references{0};
    std::optional<double> company; // NULL until SET_EMPRESA
};

void releaseState(void* pointer)
{
    auto* state = static_cast<ConnectionState*>(pointer);
    if (--state->references == 0)
        delete state;
}

// Raised inside a function body; becomes the SQL error of the calling statement.
struct FunctionError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

using Body = void (*)(sqlite3_context*, int, sqlite3_value**);

// One row of kFunctions. arguments is the exact argument count under which SQLite registers the
// name: 0, 1 or 2 here.
struct FunctionSpec
{
    const char* name;
    int arguments;
    Body body;
};

// What each registration carries: the body to run, its name for messages, the shared state.
struct FunctionData
{
    // def points into the static kFunctions table and is never freed; releaseFunction deletes only
    // the FunctionData and drops one reference to state.
    const FunctionSpec* def;
    ConnectionState* state;
};

void releaseFunction(void* pointer)
{
    auto* data = static_cast<FunctionData*>(pointer);
    releaseState(data->state);
    delete data;
}

// These three read the FunctionData that registration attached to the function, so they are only
// meaningful inside a call.
const char* functionName(sqlite3_context* ctx)
{
    return static_cast<FunctionData*>(sqlite3_user_data(ctx))->def->name;
}

Body functionBody(sqlite3_context* ctx)
{
    return static_cast<FunctionData*>(sqlite3_user_data(ctx))->def->body;
}

ConnectionState* state(sqlite3_context* ctx)
{
    return static_cast<FunctionData*>(sqlite3_user_data(ctx))->state;
}

// The caller must make sure that from + count fits in text; dateArgument checks the size before
// each use. The cast to unsigned char keeps std::isdigit defined for bytes above 127.
bool isDigits(std::string_view text, size_t from, size_t count)
{
    for (size_t i = from; i < from + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// A date argument in storage form ("YYYY-MM-DD HH:MM:SS"), held without a heap copy: the
// report's functions take one on every call.
class StorageDate
{
public:
    // The views must hold at least 10 and 8 characters. No terminator is stored, so text() is
    // exactly 19 characters.
    explicit StorageDate(std::string_view date, std::string_view time)
    {
        std::memcpy(m_chars, date.data(), 10);
        m_chars[10] = ' ';
        std::memcpy(m_chars + 11, time.data(), 8);
    }
    std::string_view text() const { return {m_chars, sizeof m_chars}; }
    // The digits as one number (YYYYMMDDHHMMSS): equal dates give equal numbers.
    long long packed() const
    {
        // Every character that is not a digit is skipped. For example, "2024-03-05 14:30:00" packs
        // to 20240305143000, whose 14 digits fit in a long long.
        long long value = 0;
        for (char c : m_chars)
            if (c >= '0' && c <= '9')
                value = value * 10 + (c - '0');
        return value;
    }

private:
    char m_chars[19];
};

// The storage form of a date argument, or nothing for NULL.
std::optional<StorageDate> dateArgument(sqlite3_context* ctx, sqlite3_value* value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return std::nullopt;
    const char* raw = reinterpret_cast<const char*>(sqlite3_value_text(value));
    // A null pointer is treated as empty text, which then fails the date check.
    const std::string_view text = raw ? std::string_view(raw) : std::string_view();
    bool dateOk = text.size() >= 10 && isDigits(text, 0, 4) && text[4] == '-' &&
                  isDigits(text, 5, 2) && text[7] == '-' && isDigits(text, 8, 2);
    // A bare "2024-03-05" becomes "2024-03-05 00:00:00".
    if (dateOk && text.size() == 10)
        return StorageDate(text, "00:00:00");
    // The separator may be a space or 'T', and a fraction may follow the seconds.
    // "2024-03-05T14:30:00.250" is stored as "2024-03-05 14:30:00", because the constructor always
    // writes a space.
    bool timeOk = dateOk && text.size() >= 19 && (text[10] == ' ' || text[10] == 'T') &&
                  isDigits(text, 11, 2) && text[13] == ':' && isDigits(text, 14, 2) &&
                  text[16] == ':' && isDigits(text, 17, 2) &&
                  (text.size() == 19 || text[19] == '.');
    if (!timeOk || sqlite3_value_type(value) != SQLITE_TEXT)
        throw FunctionError(std::string(functionName(ctx)) + ": '" + std::string(text) +
                            "' is not a date");
    // Fractions of a second do not move a date across a stored one.
    return StorageDate(text, text.substr(11, 8));
}

bool isNull(sqlite3_value* value)
{
    return sqlite3_value_type(value) == SQLITE_NULL;
}

sqlite3* connection(sqlite3_context* ctx)
{
    return sqlite3_context_db_handle(ctx);
}

// The open amount is VALOR minus each settlement whose DATA_BAIXA is on or before the date; text
// comparison works because the storage form sorts chronologically. NULL settlements are skipped.
// For example, 100.00 with settlements of 30.10 and 20.05 gives 49.85. The result is empty when
// the receivable is absent or its VALOR is NULL.
std::optional<double> valorAberto(sqlite3_context* ctx, sqlite3_value* receivable,
                                  const StorageDate& date)
{
    CachedStatement title(ctx, R"(SELECT VALOR FROM "KELDO_FIN.TITULO_RECEBER"
                           WHERE SEQUENCIAL_TITULO_RECEBER = ?1)");
    if (!title->bind(1, receivable).step() || title->isNull(0))
        return std::nullopt;
    DecimalSum open;
    open.add(title->real(0));
    CachedStatement settlements(ctx, R"(SELECT VALOR FROM "KELDO_FIN.BAIXA_TITULO_RECEBER"
                                 WHERE SEQUENCIAL_TITULO_RECEBER = ?1 AND DATA_BAIXA <= ?2)");
    settlements->bind(1, receivable).bind(2, date.text());
    while (settlements->step())
        if (!settlements->isNull(0))
            open.subtract(settlements->real(0));
    return open.value();
}

// A lookup's answer from the calling statement's memo, or looked up and remembered there. A
// NULL date is remembered apart from every date.
using Lookup = MemoValue (*)(sqlite3_context*, sqlite3_value*, const std::optional<StorageDate>&);

void answer(sqlite3_context* ctx, Lookup lookup, sqlite3_value* first,
            const std::optional<StorageDate>& date)
{
    CallMemo* memo = CallMemo::of(ctx);
    // When CallMemo::of gives no memo, the lookup runs on every call and nothing is remembered.
    if (!memo)
        return lookup(ctx, first, date).setResult(ctx);
    CallMemo::Key key =
        CallMemo::key(reinterpret_cast<const void*>(lookup), first, date ? date->packed() : -1);
    if (const MemoValue* known = memo->find(key))
        return known->setResult(ctx);
    MemoValue value = lookup(ctx, first, date);
    // The result is set before the value is moved into the memo.
    value.setResult(ctx);
    memo->store(std::move(key), std::move(value));
}

MemoValue amount(std::optional<double> value)
{
    return value ? MemoValue::ofReal(*value) : MemoValue::null();
}

// The date is dereferenced, so this lookup must only be reached with a date; byKeyAndDate checks
// that. The quote's column value is passed on with its own SQLite type.
MemoValue lookUpIndexValue(sqlite3_context* ctx, sqlite3_value* index,
                           const std::optional<StorageDate>& date)
{
    CachedStatement quote(ctx, R"(SELECT VALOR FROM "KELDO_FIN.COTACAO_INDICE"
                                        WHERE CODIGO_INDICE = ?1 AND DATA <= ?2
                                        ORDER BY DATA DESC LIMIT 1)");
    if (quote->bind(1, index).bind(2, date->text()).step())
        return MemoValue::of(sqlite3_column_value(quote->handle(), 0));
    return MemoValue::null();
}

MemoValue lookUpOpenAmount(sqlite3_context* ctx, sqlite3_value* receivable,
                           const std::optional<StorageDate>& date)
{
    return amount(valorAberto(ctx, receivable, *date));
}

// For each receivable linked to the advance, this adds VALOR minus its open amount at the date,
// which is the part already settled. For example, links of 100 (40 open) and 50 (50 open) give 60
// + 0 = 60.
MemoValue lookUpReimbursement(sqlite3_context* ctx, sqlite3_value* advance,
                              const std::optional<StorageDate>& date)
{
    CachedStatement links(ctx, R"(SELECT TR.SEQUENCIAL_TITULO_RECEBER, TR.VALOR
                           FROM "KELDO_FIN.ADIANTAMENTO_RESARCIMENTO" AR
                           JOIN "KELDO_FIN.TITULO_RECEBER" TR
                             ON TR.SEQUENCIAL_TITULO_RECEBER = AR.SEQUENCIAL_TITULO_RECEBER
                           WHERE AR.ID_ADIANTAMENTO_FORNECEDOR = ?1)");
    links->bind(1, advance);
    DecimalSum reimbursed;
    bool anyLink = false, anyAmount = false;
    while (links->step()) {
        anyLink = true;
        if (links->isNull(1) || !date)
            continue; // an amount that cannot be known adds nothing, as SUM skips NULLs
        std::optional<double> open =
            valorAberto(ctx, sqlite3_column_value(links->handle(), 0), *date);
        if (!open)
            continue;
        reimbursed.add(links->real(1));
        reimbursed.subtract(*open);
        anyAmount = true;
    }
    // Links exist, but none had a known amount (a NULL value, a NULL date or an unknown open
    // amount), so the answer is NULL. Without any link, the empty sum is returned instead.
    if (anyLink && !anyAmount)
        return MemoValue::null();
    return MemoValue::ofReal(reimbursed.value());
}

void valorRessarcimento(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The date is checked before the advance, so a malformed date is an error even for a NULL
    // advance. Unlike byKeyAndDate, a NULL date still reaches the lookup.
    std::optional<StorageDate> date = dateArgument(ctx, argv[1]);
    if (isNull(argv[0]))
        return sqlite3_result_double(ctx, 0);
    answer(ctx, lookUpReimbursement, argv[0], date);
}

// Sums VALOR_PAGO over the payments made with the advance title whose transaction DATA is on or
// before the date. The result is NULL when no such payment has a non-NULL amount.
MemoValue lookUpCompensation(sqlite3_context* ctx, sqlite3_value* advanceTitle,
                             const std::optional<StorageDate>& date)
{
    CachedStatement payments(ctx, R"(SELECT PTA.VALOR_PAGO
        FROM "KELDO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO" PTA
        JOIN "KELDO_FIN.TRANSACAO_TITULO_PAGAR" TRTP
          ON TRTP.ID_TRANSACAO_TITULO_PAGAR = PTA.ID_TRANSACAO_TITULO_PAGAR
        WHERE PTA.SEQUENCIAL_TITULO_ADIANTAMENTO = ?1 AND TRTP.DATA <= ?2)");
    payments->bind(1, advanceTitle).bind(2, date->text());
    DecimalSum paid;
    bool any = false;
    while (payments->step()) {
        if (payments->isNull(0))
            continue;
        paid.add(payments->real(0));
        any = true;
    }
    return any ? MemoValue::ofReal(paid.value()) : MemoValue::null();
}

// The lookups by a key and a date: NULL for a NULL key or date, else the lookup's answer.
template <Lookup lookup> void byKeyAndDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The date is checked first, so a malformed date is an error even when the key is NULL.
    std::optional<StorageDate> date = dateArgument(ctx, argv[1]);
    if (isNull(argv[0]) || !date)
        return sqlite3_result_null(ctx);
    answer(ctx, lookup, argv[0], date);
}

void getEmpresa(sqlite3_context* ctx, int, sqlite3_value**)
{
    // The 9e15 bound keeps the value inside the range where doubles hold whole numbers exactly.
    // For example, 2.0 comes back as the integer 2 and 2.5 as the real 2.5.
    std::optional<double> company = state(ctx)->company;
    if (!company)
        return sqlite3_result_null(ctx);
    // Company codes are whole numbers, whatever type the caller bound them with.
    if (std::trunc(*company) == *company && std::fabs(*company) < 9e15)
        return sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(*company));
    sqlite3_result_double(ctx, *company);
}

void setEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_value* value = argv[0];
    // A company code written as text ("2") is taken as the number it spells, as Oracle would.
    int type = sqlite3_value_numeric_type(value);
    if (type == SQLITE_TEXT || type == SQLITE_BLOB)
        throw FunctionError("KELDO.PKG_KELDO.SET_EMPRESA: the company must be a number");
    state(ctx)->company =
        type == SQLITE_NULL ? std::nullopt : std::optional<double>(sqlite3_value_double(value));
    sqlite3_result_null(ctx);
}

// Stands in for KELDO.SET_NLS_PARAMETERS: the call is accepted, does nothing, and returns NULL.
void nothing(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_null(ctx);
}

// A NULL company gives 0 without a query; otherwise the result is 1 when any permitted-company row
// matches the code.
void permissaoEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_int(ctx, 0);
    CachedStatement allowed(ctx, R"(SELECT 1 FROM "KELDO.EMPRESAS_PERMITIDAS"
                                          WHERE CODIGO_EMPRESA = ?1)");
    sqlite3_result_int(ctx, allowed->bind(1, argv[0]).step() ? 1 : 0);
}

// The patterns are tried in ORDEM order, with ties broken by rowid, and each is tested as a
// substring of the text. The first pattern found decides the result: an empty MENSAGEM gives NULL,
// otherwise that message is returned. When no pattern occurs, the text itself is returned. For
// example, the text "ORA-00001: unique constraint" matches a row whose PADRAO is "ORA-00001".
void mensagemErro(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const unsigned char* raw = sqlite3_value_text(argv[0]);
    // NULL or empty text gives NULL, so an empty message behaves as NULL, as in Oracle.
    if (!raw || !*raw)
        return sqlite3_result_null(ctx);
    std::string text = reinterpret_cast<const char*>(raw);
    CachedStatement messages(ctx, R"(SELECT PADRAO, MENSAGEM FROM "KELDO.MENSAGEM_ERRO"
                                           WHERE PADRAO IS NOT NULL AND PADRAO <> ''
                                           ORDER BY ORDEM, rowid)");
    while (messages->step()) {
        if (text.find(messages->text(0)) == std::string::npos)
            continue;
        std::string message = messages->text(1);
        if (message.empty())
            return sqlite3_result_null(ctx);
        return sqlite3_result_text(ctx, message.c_str(), -1, SQLITE_TRANSIENT);
    }
    sqlite3_result_text(ctx, text.c_str(), -1, SQLITE_TRANSIENT);
}

constexpr const char* kInconsistencyColumns =
    "CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO";

void gravaInconsistencia(sqlite3_context* ctx, int, sqlite3_value**)
{
    // Copies every pending row into the recorded table, using the same column list on both sides.
    // The pending rows stay where they are until ZERA_INCONSISTENCIA deletes them.
    std::string sql = R"(INSERT INTO "KELDO_FIS.INCONSISTENCIA_CONTABILIZACAO" ()";
    sql.append(kInconsistencyColumns).append(") SELECT ").append(kInconsistencyColumns);
    sql.append(R"( FROM "KELDO_FIS.INCONSISTENCIA_CONTABIL_PENDENTE")");
    // This is a plain Statement, so it is prepared again on every call.
    Statement(connection(ctx), sql).run();
    sqlite3_result_null(ctx);
}

void zeraInconsistencia(sqlite3_context* ctx, int, sqlite3_value**)
{
    Statement(connection(ctx), R"(DELETE FROM "KELDO_FIS.INCONSISTENCIA_CONTABIL_PENDENTE")").run();
    sqlite3_result_null(ctx);
}

// Names exactly as the dialect bridge prints the calls (upper case, dots inside the name).
constexpr FunctionSpec kFunctions[] = {
    {"KELDO_FIN.VALOR_INDICE", 2, byKeyAndDate<lookUpIndexValue>},
    {"KELDO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO", 2, byKeyAndDate<lookUpOpenAmount>},
    {"KELDO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO", 2, valorRessarcimento},
    {"KELDO_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO", 2,
     byKeyAndDate<lookUpCompensation>},
    {"KELDO.PKG_KELDO.GET_EMPRESA", 0, getEmpresa},
    {"KELDO.PKG_KELDO.SET_EMPRESA", 1, setEmpresa},
    {"KELDO.SET_NLS_PARAMETERS", 0, nothing},
    {"KELDO.PERMISSAO_EMPRESA", 1, permissaoEmpresa},
    {"KELDO.PKG_ERRO.MENSAGEM_ERRO", 1, mensagemErro},
    {"KELDO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", 0, gravaInconsistencia},
    {"KELDO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", 0, zeraInconsistencia},
};

// No exception may unwind through SQLite: every failure becomes the statement's error.
void call(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    try {
        // A std::bad_alloc becomes SQLite's out-of-memory error; any other std::exception supplies
        // the error text.
        functionBody(ctx)(ctx, argc, argv);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& error) {
        sqlite3_result_error(ctx, error.what(), -1);
    }
}

} // namespace

void registerSuiteFunctions(sqlite3* db)
{
    // With the eleven entries of kFunctions, the count rises to 12 during the loop and falls to 11
    // when the guard releases its reference. That reference is dropped even when a registration
    // throws.
    auto* shared = new ConnectionState;
    ++shared->references; // held until every function is registered
    struct Guard
    {
        ConnectionState* state;
        ~Guard() { releaseState(state); }
    } guard{shared};
    // Registering again replaces each function; SQLite destroys the old FunctionData, which
    // releases the old state. The new state starts with no company.
    for (const FunctionSpec& def : kFunctions) {
        ++shared->references;
        auto* data = new FunctionData{&def, shared};
        int rc = sqlite3_create_function_v2(db, def.name, def.arguments, SQLITE_UTF8, data, call,
                                            nullptr, nullptr, releaseFunction);
        if (rc != SQLITE_OK)
            // On failure SQLite has already called releaseState for this registration.
            throw std::runtime_error(std::string("cannot register ") + def.name + ": " +
                                     sqlite3_errmsg(db));
    }
}

// Both connections need these functions registered, because the company is read and written only
// through GET_EMPRESA and SET_EMPRESA. The value keeps its SQLite type, and a NULL clears the
// companion's company.
void copySessionState(sqlite3* original, sqlite3* companion)
{
    Statement company(original, R"(SELECT "KELDO.PKG_KELDO.GET_EMPRESA"())");
    // When the query yields no row, the companion is left untouched.
    if (!company.step())
        return;
    Statement set(companion, R"(SELECT "KELDO.PKG_KELDO.SET_EMPRESA"(?1))");
    set.bind(1, sqlite3_column_value(company.handle(), 0));
    set.step();
}

} // namespace keldo::embedded
