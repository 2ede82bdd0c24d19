#pragma once
// An unsorted string list whose items pair a key with an owned mapping object: insertion order is
// kept and duplicate keys (including empty ones) are allowed. Freeing the list frees its objects.
// Index access out of range throws std::out_of_range.

#include "integration/tdedadosparajson.h"

#include <QString>

#include <memory>
#include <vector>

namespace keldo::integration {

class TMappingList
{
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    void AddObject(const QString& key, std::unique_ptr<TDeDadosParaJSON> object);
    const QString& Strings(int index) const;
    const TDeDadosParaJSON* Objects(int index) const;
    // First index of the key, -1 if absent.
    int IndexOf(const QString& key) const;

private:
    struct Item
    {
        QString key;
        std::unique_ptr<TDeDadosParaJSON> object;
    };
    const Item& at(int index) const;

    std::vector<Item> m_items;
};

} // namespace keldo::integration
