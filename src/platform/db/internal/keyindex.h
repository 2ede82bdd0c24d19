#pragma once
// Hash index of one column of a ResultSet: the rows holding each value, in row order. Built once
// per open (on the first filter that compares the column for equality) and dropped when the
// column is edited, so an equality filter on a key costs a lookup instead of a scan.

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace keldo::db {

class Column;

class KeyIndex
{
public:
    explicit KeyIndex(const Column& column);

    // Rows whose cell equals the key, ascending. The key must already have the column's type.
    std::span<const std::uint32_t> findNumber(double key) const;
    std::span<const std::uint32_t> findBytes(std::string_view key) const;

private:
    std::span<const std::uint32_t> group(std::uint32_t index) const;
    static std::uint64_t numberKey(double value);

    std::unordered_map<std::uint64_t, std::uint32_t> m_numberGroups;
    std::unordered_map<std::string_view, std::uint32_t> m_byteGroups; // views into the column
    std::vector<std::uint32_t> m_groupStart; // groups' ranges in m_rows, plus one end mark
    std::vector<std::uint32_t> m_rows;
};

} // namespace keldo::db
