#include "bridge/bridge.h"
#include "bridge/resulttypes.h"

#include <sqlite3.h>

#include <cctype>

namespace keldo::bridge {

namespace {

using Kind = TypeTerm::Kind;

// None stands for an empty declared type, and generic maps it back to an empty name.
enum class TypeKind
{
    None,
    Number,
    Text,
    Date,
    Blob
};

// The same reading of a declared type as the data-access layer's.
TypeKind kindOf(const std::string& declared)
{
    // Upper-casing a copy first makes the matching case-insensitive, so varchar2(10) is found by
    // CHAR.
    std::string d = declared;
    for (char& c : d)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const auto has = [&d](const char* w) { return d.find(w) != std::string::npos; };
    if (d.empty())
        return TypeKind::None;
    // The tests run in this order, so a type holding two of the words goes by the first: TIMESTAMP
    // is a Date and LONG RAW a Blob, not Text. A type matching none, such as INTEGER or
    // NUMBER(12,2), counts as a Number.
    if (has("DATE") || has("TIME"))
        return TypeKind::Date;
    if (has("BLOB") || has("RAW"))
        return TypeKind::Blob;
    if (has("CLOB") || has("LONG") || has("MEMO") || has("CHAR") || has("TEXT"))
        return TypeKind::Text;
    return TypeKind::Number;
}

// Reduces a kind to the type name used when branches disagree or when a function result carries
// only a kind; None gives an empty string.
std::string generic(TypeKind kind)
{
    switch (kind) {
    case TypeKind::Number:
        return "NUMBER";
    case TypeKind::Text:
        return "TEXT";
    case TypeKind::Date:
        return "DATE";
    case TypeKind::Blob:
        return "BLOB";
    default:
        return {};
    }
}

// The settled type of one term. declared is the type text as SQLite reports it, or a generic name.
// null marks a NULL literal or NULL-bound parameter, which gets no vote among branches. sources
// lists the (table, column) pairs the value may have been read from.
struct Settled
{
    std::string declared;
    bool null = false;
    std::vector<std::pair<std::string, std::string>> sources;
};

class Resolver
{
public:
    Resolver(sqlite3* db, const std::vector<ParamType>& params) : m_db(db), m_params(params) {}

    Settled settle(const TypeTerm& t)
    {
        switch (t.kind) {
        case Kind::Null:
            return {{}, true, {}};
        case Kind::Number:
            return {"NUMBER"};
        case Kind::Text:
            return {"TEXT"};
        case Kind::Date:
            return {"DATE"};
        case Kind::Param:
            return param(t.param);
        case Kind::Column:
            // The term lists the candidate tables innermost first, and the first table that SQLite
            // says has the column wins. A column declared with no type yields empty declared text.
            for (const std::string& table : t.tables) {
                const char* declared = nullptr;
                if (sqlite3_table_column_metadata(m_db, nullptr, table.c_str(), t.column.c_str(),
                                                  &declared, nullptr, nullptr, nullptr,
                                                  nullptr) == SQLITE_OK)
                    return {declared ? declared : "", false, {{table, t.column}}};
            }
            // No table had the column; args holds the view column's term when the describer found
            // one there, otherwise the type stays empty.
            return t.args.empty() ? Settled{} : settle(t.args.front());
        case Kind::SameAs:
        case Kind::FirstOf:
            return firstOf(t);
        case Kind::Plus:
        case Kind::Minus:
        // Arithmetic yields only the generic DATE or NUMBER name; sources are kept only when the
        // result is a date taken from one operand.
        case Kind::DateOrNumber: {
            Settled a = settle(t.args[0]);
            const bool date = kindOf(a.declared) == TypeKind::Date;
            if (t.kind == Kind::DateOrNumber)
                return date ? Settled{"DATE", false, a.sources} : Settled{"NUMBER"};
            Settled b = settle(t.args[1]);
            const bool dateB = kindOf(b.declared) == TypeKind::Date;
            // DATE + NUMBER and NUMBER + DATE are dates, with sources from the date side (the left
            // one when both are dates). DATE - NUMBER is a date, while DATE - DATE or any other
            // mix is a number.
            if (t.kind == Kind::Plus && (date || dateB))
                return {"DATE", false, date ? a.sources : b.sources};
            if (t.kind == Kind::Minus && date && !dateB)
                return {"DATE", false, a.sources};
            return {"NUMBER"};
        }
        // Unknown, and a Star met inside another term, settle to an empty type.
        default:
            return {};
        }
    }

    // The columns of a table as SQLite declares them, in order (none for an unknown table).
    std::vector<std::pair<std::string, std::string>> columnsOf(const std::string& table)
    {
        std::vector<std::pair<std::string, std::string>> columns;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT name, type FROM pragma_table_info(?1)", -1, &stmt,
                               nullptr) != SQLITE_OK)
            return columns;
        sqlite3_bind_text(stmt, 1, table.c_str(), int(table.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            columns.emplace_back(name ? name : "", type ? type : "");
        }
        sqlite3_finalize(stmt);
        return columns;
    }

private:
    // Parameter markers are numbered from 1 in the order of params; a number out of range gives an
    // empty type.
    Settled param(int n) const
    {
        if (n < 1 || std::size_t(n) > m_params.size())
            return {};
        switch (m_params[std::size_t(n) - 1]) {
        case ParamType::Null:
            return {{}, true, {}};
        case ParamType::Number:
            return {"NUMBER"};
        case ParamType::Text:
            return {"TEXT"};
        case ParamType::Date:
            return {"DATE"};
        case ParamType::Blob:
            return {"BLOB"};
        }
        return {};
    }

    // SameAs keeps a declared type that every branch agrees on; otherwise, and for a function's
    // result, the kind of the first argument that has a type. NULL branches have no say.
    Settled firstOf(const TypeTerm& t)
    {
        Settled result;
        result.null = true;
        bool agreed = true;
        // The sources of every branch are gathered, NULL ones included, so tableHolding may try
        // any of them.
        for (const TypeTerm& arg : t.args) {
            Settled s = settle(arg);
            result.sources.insert(result.sources.end(), s.sources.begin(), s.sources.end());
            if (s.null)
                continue;
            // The first non-NULL branch sets the type. A later branch only fills it in when that
            // type was empty, and any later, different non-empty type ends the agreement.
            if (result.null) {
                result.null = false;
                result.declared = s.declared;
            } else if (result.declared.empty()) {
                result.declared = s.declared;
            } else if (!s.declared.empty() && s.declared != result.declared) {
                agreed = false;
            }
        }
        // For example, SameAs over VARCHAR2(10) and VARCHAR2(10) keeps VARCHAR2(10), but with
        // VARCHAR2(20) it becomes TEXT. FirstOf over NUMBER(12,2) becomes NUMBER. If every branch
        // is NULL, null stays set and the type stays empty.
        if (t.kind == Kind::FirstOf || !agreed)
            result.declared = generic(kindOf(result.declared));
        return result;
    }

    sqlite3* m_db;
    // This is held by reference, so the Resolver must not outlive the caller's parameter list.
    const std::vector<ParamType>& m_params;
};

} // namespace

// A translation with no result shape yields no columns. Each Star is expanded in table order with
// raw declared types rather than generic ones. If any star's table has no columns, the whole list
// is dropped and empty is returned instead of a partial count.
std::vector<ResultColumnType> resultColumnTypes(const Translation& translation, sqlite3* db,
                                                const std::vector<ParamType>& params)
{
    std::vector<ResultColumnType> columns;
    if (!translation.result)
        return columns;
    Resolver resolver(db, params);
    for (const TypeTerm& t : translation.result->columns) {
        if (t.kind == Kind::Star) {
            const auto all = resolver.columnsOf(t.tables.front());
            if (all.empty())
                return {};
            for (const auto& [name, declared] : all)
                columns.push_back({declared, {{t.tables.front(), name}}});
            continue;
        }
        Settled s = resolver.settle(t);
        // The null flag is dropped here, so a column that is NULL in every branch ends with an
        // empty declared type.
        columns.push_back({std::move(s.declared), std::move(s.sources)});
    }
    return columns;
}

// Tries the candidate source columns in order and returns the first that holds value, as
// table.column. It returns an empty string when none matches or no query prepares. Names are
// double-quoted with embedded quotes doubled, so a"b becomes "a""b", and the value is always bound
// as text.
std::string tableHolding(sqlite3* db,
                         const std::vector<std::pair<std::string, std::string>>& sources,
                         const std::string& value)
{
    const auto quoted = [](const std::string& name) {
        std::string q = "\"";
        for (char c : name)
            q += c == '"' ? std::string("\"\"") : std::string(1, c);
        return q + '"';
    };
    for (const auto& [table, column] : sources) {
        const std::string sql =
            "SELECT 1 FROM " + quoted(table) + " WHERE " + quoted(column) + " = ?1 LIMIT 1";
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
            continue;
        sqlite3_bind_text(stmt, 1, value.c_str(), int(value.size()), SQLITE_TRANSIENT);
        const bool found = sqlite3_step(stmt) == SQLITE_ROW;
        sqlite3_finalize(stmt);
        if (found)
            return table + "." + column;
    }
    return {};
}

} // namespace keldo::bridge
