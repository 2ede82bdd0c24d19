#pragma once
// The pages of one run kept in memory (the screen device, tests, the command line), with their
// shared resources and the outline: a node per page and, under it, a node per group that
// starts there. dump() writes the readable form the layout tests compare with.
//
// A long list keeps its pages packed (Page::packed, a few kB a page) past the first ones, so
// that a run of tens of thousands of pages fits in the memory of a few hundred; page() unpacks
// the page asked for into a small set of pages kept at hand. The reference page() returns stays
// valid while fewer than kAtHand other pages are asked for.

#include "reporting/page.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace keldo::reporting {

class PageList
{
public:
    PageList();

    void clear();
    void setResources(std::shared_ptr<Resources> resources) { m_resources = std::move(resources); }
    const Resources& resources() const { return *m_resources; }
    std::shared_ptr<Resources> sharedResources() const { return m_resources; }

    void append(Page page);
    int pageCount() const { return int(m_pages.size()); }
    // 0-based; out of range is the caller's fault (checked with Q_ASSERT).
    const Page& page(int index) const;

    // One line per item, coordinates in millimetres; with outline nodes when asked.
    QString dump(bool withOutline = false) const;
    static QString dumpPage(const Page& page, const Resources& resources, bool withOutline);

    // Pages kept unpacked before the list packs the ones that follow, and pages unpacked kept
    // at hand.
    static constexpr int kUnpacked = 64;
    static constexpr int kAtHand = 4;

private:
    struct Entry
    {
        Page page;                // while unpacked
        std::vector<char> packed; // once packed
    };
    struct AtHand
    {
        int index = -1;
        Page page;
        quint64 lastUse = 0;
    };

    std::shared_ptr<Resources> m_resources;
    std::vector<Entry> m_pages;
    mutable std::array<AtHand, kAtHand> m_atHand;
    mutable quint64 m_uses = 0;
};

} // namespace keldo::reporting
