#pragma once
// The pages of one run kept in memory (the screen device, tests, the command line), with their
// shared resources and the outline: a node per page and, under it, a node per group that
// starts there. dump() writes the readable form the layout tests compare with.

#include "page.h"

#include <QString>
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

private:
    std::shared_ptr<Resources> m_resources;
    std::vector<Page> m_pages;
};

} // namespace keldo::reporting
