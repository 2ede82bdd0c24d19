/*
 * findText walks each page's items in order and keeps every text item whose page text equals the
 * string exactly, tagged with its 1-based page; pagesOf turns those hits into page numbers joined
 * by commas, such as "1,3".
 */
#pragma once
// Finding texts in a page list, for assertions that say where something printed.

#include "reporting/pagelist.h"

#include <QString>
#include <vector>

namespace fixture {

struct Found
{
    int page = 0; // 1-based
    keldo::reporting::PageItem item;
};

inline std::vector<Found> findText(const keldo::reporting::PageList& pages, const QString& text)
{
    std::vector<Found> out;
    for (int i = 0; i < pages.pageCount(); ++i)
        for (const auto& it : pages.page(i).items())
            if (it.kind == keldo::reporting::PageItem::Kind::Text && pages.page(i).text(it) == text)
                out.push_back({i + 1, it});
    return out;
}

inline QString pagesOf(const keldo::reporting::PageList& pages, const QString& text)
{
    QStringList list;
    // A text printed twice on one page lists that page twice, as "2,2"; no match gives an empty
    // string.
    for (const Found& f : findText(pages, text))
        list << QString::number(f.page);
    return list.join(QLatin1Char(','));
}

} // namespace fixture
