/*
 * Keeps key and owned-object pairs in a vector, in insertion order, without deduplication. Lookups
 * check bounds and scan linearly.
 */
#include "integration/mappinglist.h"

#include <stdexcept>

namespace keldo::integration {

void TMappingList::AddObject(const QString& key, std::unique_ptr<TDeDadosParaJSON> object)
{
    m_items.push_back({key, std::move(object)});
}

const TMappingList::Item& TMappingList::at(int index) const
{
    // Negative indexes and indexes at or past Count() throw with the index in the message.
    if (index < 0 || index >= Count())
        throw std::out_of_range(
            QStringLiteral("List index out of bounds (%1)").arg(index).toStdString());
    return m_items[static_cast<std::size_t>(index)];
}

const QString& TMappingList::Strings(int index) const
{
    return at(index).key;
}

const TDeDadosParaJSON* TMappingList::Objects(int index) const
{
    return at(index).object.get();
}

int TMappingList::IndexOf(const QString& key) const
{
    // A linear scan that returns the first match, so later duplicates of a key are never found.
    for (int i = 0; i < Count(); ++i) {
        if (m_items[static_cast<std::size_t>(i)].key == key)
            return i;
    }
    return -1;
}

} // namespace keldo::integration
