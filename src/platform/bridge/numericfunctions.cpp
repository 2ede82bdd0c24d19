// Exact-decimal arithmetic (+ - * /), SUM and AVG, and the numeric functions of Oracle.
#include "bridge/functions.h"
#include "bridge/sqlvalues.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace keldo::bridge {

namespace {

using values::NumRead;

// Error text for a division whose decimal divisor is zero.
constexpr const char* kDivisorZero = "ORA-01476: divisor is equal to zero";

enum class Op
{
    Add,
    Sub,
    Mul,
    Div
};

// Returns false when the Decimal operation overflows, which sends the caller to the floating-point
// path.
bool applyOp(Op op, const Decimal& a, const Decimal& b, Decimal& out)
{
    switch (op) {
    case Op::Add:
        return Decimal::add(a, b, out);
    case Op::Sub:
        return Decimal::sub(a, b, out);
    case Op::Mul:
        return Decimal::mul(a, b, out);
    case Op::Div:
        return Decimal::div(a, b, out);
    }
    return false;
}

double applyDouble(Op op, double a, double b)
{
    switch (op) {
    case Op::Add:
        return a + b;
    case Op::Sub:
        return a - b;
    case Op::Mul:
        return a * b;
    case Op::Div:
        return a / b;
    }
    return 0;
}

// Shortest round-trip text of an operand for the overflow message, or "?" if to_chars fails.
std::string shortest(double v)
{
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

const char* opText(Op op)
{
    switch (op) {
    case Op::Add:
        return " + ";
    case Op::Sub:
        return " - ";
    case Op::Mul:
        return " * ";
    case Op::Div:
        return " / ";
    }
    return " ? ";
}

// Numbers beyond exact decimals are computed in floating point; a result out of range is the
// overflow error naming the operation, never an infinity.
void resultDouble(sqlite3_context* ctx, Op op, double a, double b)
{
    const double r = applyDouble(op, a, b);
    if (std::isfinite(r))
        return sqlite3_result_double(ctx, r);
    const std::string message = values::numericOverflow(shortest(a) + opText(op) + shortest(b));
    sqlite3_result_error(ctx, message.c_str(), -1);
}

// Counts only values stored as numbers. Numeric text is not included.
bool isNumeric(int type)
{
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// Integers stay integers where SQLite's own arithmetic is exact.
bool integerFastPath(Op op, sqlite3_context* ctx, sqlite3_int64 a, sqlite3_int64 b)
{
    // Division never takes this path because integer division truncates, and 7 / 2 must give 3.5.
    // An overflowing add, subtract or multiply returns false so the decimal path handles it.
    sqlite3_int64 r = 0;
    bool overflow = false;
    switch (op) {
    case Op::Add:
        overflow = __builtin_add_overflow(a, b, &r);
        break;
    case Op::Sub:
        overflow = __builtin_sub_overflow(a, b, &r);
        break;
    case Op::Mul:
        overflow = __builtin_mul_overflow(a, b, &r);
        break;
    case Op::Div:
        return false;
    }
    if (overflow)
        return false;
    sqlite3_result_int64(ctx, r);
    return true;
}

template <Op op> void arithmetic(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Order of cases: NULL propagation, exact int64 results, then decimal reading. When an operand
    // cannot be read as a Decimal, stored numbers are computed in floating point, add and subtract
    // are tried as date arithmetic, and anything else is an invalid number.
    const int ta = sqlite3_value_type(argv[0]);
    const int tb = sqlite3_value_type(argv[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER &&
        integerFastPath(op, ctx, sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1])))
        return;
    Decimal a, b;
    const NumRead ra = values::readDecimal(argv[0], a);
    const NumRead rb = values::readDecimal(argv[1], b);
    if (ra == NumRead::Null || rb == NumRead::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    if (ra == NumRead::Invalid || rb == NumRead::Invalid) {
        if (isNumeric(ta) && isNumeric(tb))
            return resultDouble(ctx, op, sqlite3_value_double(argv[0]),
                                sqlite3_value_double(argv[1]));
        if ((op == Op::Add || op == Op::Sub) &&
            dateArithmetic(ctx, argv[0], argv[1], op == Op::Sub))
            return;
        sqlite3_result_error(ctx, values::kInvalidNumber, -1);
        return;
    }
    // Checked before applyOp, because Decimal::div would otherwise fail and the floating-point
    // fallback would produce an infinity instead of ORA-01476.
    if (op == Op::Div && b.isZero()) {
        sqlite3_result_error(ctx, kDivisorZero, -1);
        return;
    }
    Decimal r;
    if (applyOp(op, a, b, r)) {
        // The last argument is true only when neither operand was stored as a float.
        values::resultDecimal(ctx, r, ta != SQLITE_FLOAT && tb != SQLITE_FLOAT);
        return;
    }
    resultDouble(ctx, op, a.toDouble(), b.toDouble());
}

// ---- SUM / AVG: exact decimal accumulation, also as window functions ----
struct SumState
{
    // A zero-filled slot from sqlite3_aggregate_context reads as a zero Decimal, a zero count and
    // both flags false, which matches the defaults.
    Decimal sum;
    double fallback = 0; // used once the decimal sum overflows
    // Counts rows added minus rows removed by a window's inverse step, so an empty frame can be
    // detected.
    long long count = 0;
    bool overflowed = false;
    // Set once any float value has been added. It is not cleared when that value is removed again.
    bool sawFloat = false;
};

// SQLite's aggregate memory is only 8-byte aligned: the state is copied in and out.
bool loadState(sqlite3_context* ctx, int bytes, SumState& state, void*& slot)
{
    // With bytes 0, as in the value functions, no memory is allocated. A group that never stepped
    // gets null, which the callers turn into NULL.
    slot = sqlite3_aggregate_context(ctx, bytes);
    if (!slot)
        return false;
    std::memcpy(&state, slot, sizeof state);
    return true;
}

void sumAdd(sqlite3_context* ctx, sqlite3_value* v, bool inverse)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL)
        return;
    Decimal d;
    const NumRead r = values::readDecimal(v, d);
    if (r == NumRead::Null)
        return;
    if (r == NumRead::Invalid)
        return sqlite3_result_error(ctx, values::kInvalidNumber, -1);
    SumState s;
    void* slot = nullptr;
    if (!loadState(ctx, sizeof(SumState), s, slot))
        return sqlite3_result_error_nomem(ctx);
    // A window inverse subtracts the value it once added.
    s.sawFloat = s.sawFloat || type == SQLITE_FLOAT;
    s.count += inverse ? -1 : 1;
    if (inverse)
        d = d.negated();
    // After the first overflow the sum stays in double. Decimal::add writes its output only on
    // success, so the fallback starts from the sum before this value.
    if (s.overflowed || !Decimal::add(s.sum, d, s.sum)) {
        if (!s.overflowed) {
            s.overflowed = true;
            s.fallback = s.sum.toDouble();
        }
        s.fallback += d.toDouble();
    }
    // The updated copy is written back, because the state is only ever accessed through memcpy.
    std::memcpy(slot, &s, sizeof s);
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sumAdd(ctx, argv[0], false);
}
void sumInverse(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sumAdd(ctx, argv[0], true);
}

void sumValue(sqlite3_context* ctx)
{
    SumState s;
    void* slot = nullptr;
    // NULL for an empty group or for a window frame emptied by inverse steps.
    if (!loadState(ctx, 0, s, slot) || s.count <= 0)
        return sqlite3_result_null(ctx);
    if (s.overflowed)
        return sqlite3_result_double(ctx, s.fallback);
    values::resultDecimal(ctx, s.sum, !s.sawFloat);
}

void avgValue(sqlite3_context* ctx)
{
    SumState s;
    void* slot = nullptr;
    if (!loadState(ctx, 0, s, slot) || s.count <= 0)
        return sqlite3_result_null(ctx);
    Decimal q;
    // The exact sum divided by the row count, returned as a double even when the average is whole.
    if (!s.overflowed && Decimal::div(s.sum, Decimal::fromInt(s.count), q))
        return sqlite3_result_double(ctx, q.toDouble());
    // Used after the sum overflowed or when the decimal division fails.
    sqlite3_result_double(ctx, (s.overflowed ? s.fallback : s.sum.toDouble()) /
                                   static_cast<double>(s.count));
}

// ---- ROUND, TRUNC (numbers), MOD, TO_NUMBER ----
void roundOrTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool truncate)
{
    Decimal d;
    const NumRead r = values::readDecimal(argv[0], d);
    long long digits = 0;
    const NumRead rd = argc > 1 ? values::readInteger(argv[1], digits) : NumRead::Ok;
    if (r == NumRead::Null || rd == NumRead::Null)
        return sqlite3_result_null(ctx);
    if (r == NumRead::Invalid || rd == NumRead::Invalid)
        return sqlite3_result_error(ctx, values::kInvalidNumber, -1);
    // digits is clamped to -40..40 so the cast to int is safe. roundTo turns a drop of over 38
    // decimals into zero. Examples: ROUND(123.456, 1) gives 123.5, and ROUND(1234, -2) gives 1200.
    digits = std::max(-40LL, std::min(40LL, digits));
    Decimal out;
    // roundTo fails only when scaling back up for negative digits overflows. That case is redone
    // in floating point.
    if (!d.roundTo(static_cast<int>(digits), truncate, out)) {
        const double p = std::pow(10.0, static_cast<double>(digits));
        const double v = d.toDouble() * p;
        return sqlite3_result_double(ctx, (truncate ? std::trunc(v) : std::round(v)) / p);
    }
    // The result is marked integer only when the first argument was stored as an integer.
    values::resultDecimal(ctx, out, sqlite3_value_type(argv[0]) == SQLITE_INTEGER);
}

void roundFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    roundOrTrunc(ctx, argc, argv, false);
}

void modFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Decimal a, b, r;
    const NumRead ra = values::readDecimal(argv[0], a);
    const NumRead rb = values::readDecimal(argv[1], b);
    if (ra == NumRead::Null || rb == NumRead::Null)
        return sqlite3_result_null(ctx);
    if (ra == NumRead::Invalid || rb == NumRead::Invalid)
        return sqlite3_result_error(ctx, values::kInvalidNumber, -1);
    // When aligning the scales overflows, the remainder comes from fmod on the two doubles.
    if (!Decimal::mod(a, b, r))
        return sqlite3_result_double(ctx, std::fmod(a.toDouble(), b.toDouble()));
    values::resultDecimal(ctx, r,
                          sqlite3_value_type(argv[0]) != SQLITE_FLOAT &&
                              sqlite3_value_type(argv[1]) != SQLITE_FLOAT);
}

void toNumber(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int type = sqlite3_value_type(argv[0]);
    // Stored numbers and NULL pass through unchanged. Only other types, such as text, are parsed.
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT || type == SQLITE_NULL)
        return sqlite3_result_value(ctx, argv[0]);
    Decimal d;
    const NumRead r = values::readDecimal(argv[0], d);
    if (r == NumRead::Null)
        return sqlite3_result_null(ctx);
    if (r == NumRead::Invalid)
        return sqlite3_result_error(ctx, values::kInvalidNumber, -1);
    values::resultDecimal(ctx, d, true);
}

} // namespace

// TRUNC of a number (called by the date-aware ORA_TRUNC).
void truncNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    roundOrTrunc(ctx, argc, argv, true);
}

int registerNumericFunctions(sqlite3* db)
{
    // Every function is declared deterministic and innocuous.
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    struct Scalar
    {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    // ORA_ROUND is registered twice, for one and two arguments, with the same function.
    const Scalar scalars[] = {
        {"ORA_ADD", 2, arithmetic<Op::Add>}, {"ORA_SUB", 2, arithmetic<Op::Sub>},
        {"ORA_MUL", 2, arithmetic<Op::Mul>}, {"ORA_DIV", 2, arithmetic<Op::Div>},
        {"ORA_ROUND", 1, roundFunction},     {"ORA_ROUND", 2, roundFunction},
        {"ORA_MOD", 2, modFunction},         {"ORA_TO_NUMBER", 1, toNumber},
    };
    for (const auto& s : scalars) {
        const int rc = sqlite3_create_function_v2(db, s.name, s.args, pure, nullptr, s.fn, nullptr,
                                                  nullptr, nullptr);
        // Stops at the first failure and returns its code, so the remaining functions are not
        // registered.
        if (rc != SQLITE_OK)
            return rc;
    }
    // SUM and AVG share the step, the inverse and the state, and differ only in their value
    // function, which serves as both the window value and the final value.
    int rc = sqlite3_create_window_function(db, "ORA_SUM", 1, pure, nullptr, sumStep, sumValue,
                                            sumValue, sumInverse, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_window_function(db, "ORA_AVG", 1, pure, nullptr, sumStep, avgValue,
                                            avgValue, sumInverse, nullptr);
    return rc;
}

} // namespace keldo::bridge
