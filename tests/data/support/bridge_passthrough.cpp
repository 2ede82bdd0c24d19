// Stand-in for the dialect bridge while it is not in the tree: statements pass unchanged except
// that each '?' outside quotes becomes '?N', and a trailing ';' is dropped.
#include "platform/bridge/bridge.h"

#include <sqlite3.h>

namespace keldo::bridge {

TranslationError::TranslationError(const std::string& message, std::size_t position)
    : std::runtime_error(message), m_position(position)
{
}

Translation translateUncached(std::string_view sql)
{
    std::string out;
    int n = 0;
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            out += "?" + std::to_string(++n);
            continue;
        }
        out += c;
    }
    while (!out.empty() && (isspace((unsigned char)out.back()) || out.back() == ';'))
        out.pop_back();
    std::size_t start = out.find_first_not_of(" \t\r\n");
    std::string head = out.substr(start == std::string::npos ? 0 : start, 6);
    for (char& c : head)
        c = char(toupper((unsigned char)c));
    Translation t;
    t.kind = head == "SELECT" ? StatementKind::Query : StatementKind::Dml;
    t.statements.push_back(out);
    return t;
}

std::shared_ptr<const Translation> translate(std::string_view sql)
{
    return std::make_shared<const Translation>(translateUncached(sql));
}

void registerOracleFunctions(sqlite3*, const ConnectionInfo*) {}

} // namespace keldo::bridge
