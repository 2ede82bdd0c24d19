/*
 * Builds, in one pass over a column, a map from each distinct non-null value to a group number,
 * then lays all rows out grouped by value with a counting sort. A lookup maps the key to its group
 * and returns that group's slice of m_rows.
 */
#include "db/internal/keyindex.h"

#include "db/internal/resultset.h"

#include <bit>

namespace keldo::db {

std::uint64_t KeyIndex::numberKey(double value)
{
    // Integer and real cells both arrive as doubles, so an integer cell 3 and a key of 3.0 share
    // one bit pattern.
    return std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value); // -0 and 0 are one key
}

KeyIndex::KeyIndex(const Column& column)
{
    const std::size_t rows = column.size();
    // Null cells keep UINT32_MAX and end up in no group.
    std::vector<std::uint32_t> groupOfRow(rows, UINT32_MAX);
    std::vector<std::uint32_t> counts;
    for (std::size_t row = 0; row < rows; ++row) {
        if (column.isNull(row))
            continue;
        // try_emplace keeps an existing group number, so g equals next only for a value seen for
        // the first time.
        const auto next = std::uint32_t(counts.size());
        std::uint32_t g;
        if (column.storesBytes())
            g = m_byteGroups.try_emplace(column.bytes(row), next).first->second;
        else {
            const double v =
                column.type() == ftInteger ? double(column.integer(row)) : column.number(row);
            g = m_numberGroups.try_emplace(numberKey(v), next).first->second;
        }
        if (g == next)
            counts.push_back(0);
        ++counts[g];
        groupOfRow[row] = g;
    }
    // Counting sort of the rows by group keeps each group in row order.
    m_groupStart.resize(counts.size() + 1, 0);
    // Example: values A, B, A, null give groups 0, 1, 0, none, counts {2, 1}, m_groupStart {0, 2,
    // 3} and m_rows {0, 2, 1}.
    for (std::size_t g = 0; g < counts.size(); ++g)
        m_groupStart[g + 1] = m_groupStart[g] + counts[g];
    m_rows.resize(m_groupStart.back());
    // fill[g] is the next free slot of group g, starting at the group's start.
    std::vector<std::uint32_t> fill(m_groupStart.begin(), m_groupStart.end() - 1);
    for (std::size_t row = 0; row < rows; ++row)
        if (groupOfRow[row] != UINT32_MAX)
            m_rows[fill[groupOfRow[row]]++] = std::uint32_t(row);
}

std::span<const std::uint32_t> KeyIndex::group(std::uint32_t index) const
{
    return std::span<const std::uint32_t>(m_rows).subspan(
        m_groupStart[index], m_groupStart[index + 1] - m_groupStart[index]);
}

std::span<const std::uint32_t> KeyIndex::findNumber(double key) const
{
    const auto it = m_numberGroups.find(numberKey(key));
    return it == m_numberGroups.end() ? std::span<const std::uint32_t>() : group(it->second);
}

std::span<const std::uint32_t> KeyIndex::findBytes(std::string_view key) const
{
    const auto it = m_byteGroups.find(key);
    return it == m_byteGroups.end() ? std::span<const std::uint32_t>() : group(it->second);
}

} // namespace keldo::db
