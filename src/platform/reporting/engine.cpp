/*
 * Lays out one report run in a single pass. run() prepares the components, starts every device's
 * job, walks the main pipeline's cursor row by row, then prints the summary and appendix and ends
 * the jobs. traverse() compares each row's break fields with the values saved by openGroup to
 * decide which groups close and reopen. printBand places each band at m_y and, when it does not
 * fit, pages through makeRoom, moveKeptGroup or splitBand. startPage and finishPage bracket every
 * page: the first prints the title and page header and sets the body limits, the second adds the
 * page footer and hands the page to the devices. While m_readPrevious is set, fields of the
 * traversed pipeline are read from the snapshot of the last printed row.
 */
#include "reporting/engine.h"

#include "reporting/band.h"
#include "reporting/device.h"
#include "reporting/group.h"
#include "reporting/pipeline.h"
#include "reporting/report.h"
#include "reporting/reporterror.h"
#include "reporting/rowcursor.h"
#include "reporting/textcomponents.h"

#include "format/tdatetime.h"

#include <algorithm>

namespace keldo::reporting {

namespace {

// Tolerance in millimetres for the fit tests, the line-room count and the group-start test, so
// values that are equal up to floating error count as equal.
constexpr double kEpsilon = 1e-6;

// Only the report's own data pipeline is moved through by the engine; any other pipeline is always
// read as it stands, never from the snapshot.
bool isTraversed(const Report& report, const Pipeline& pipeline)
{
    return report.dataPipeline() == &pipeline;
}

} // namespace

// m_metrics is built over *m_resources, so m_resources must stay declared before m_metrics, as
// engine.h has it.
Engine::Engine(Report& report, std::vector<Device*> devices)
    : m_report(report), m_devices(std::move(devices)), m_resources(std::make_shared<Resources>()),
      m_metrics(*m_resources)
{
}

Engine::~Engine() = default;

const PageSetup& Engine::pageSetup() const
{
    return m_report.pageSetup();
}

// A field is taken from the snapshot only while the previous record is being read, for the
// traversed pipeline, and for a field prepare() listed; otherwise the current row is read.
CellValue Engine::fieldValue(const Pipeline& pipeline, int index) const
{
    if (m_readPrevious && isTraversed(m_report, pipeline)) {
        const auto it = m_snapshot.find(index);
        if (it != m_snapshot.end())
            return it->second.first;
    }
    return pipeline.value(index);
}

// Same lookup as fieldValue, returning the stored display text instead of the value.
QString Engine::fieldText(const Pipeline& pipeline, int index) const
{
    if (m_readPrevious && isTraversed(m_report, pipeline)) {
        const auto it = m_snapshot.find(index);
        if (it != m_snapshot.end())
            return it->second.second;
    }
    return pipeline.displayText(index);
}

// Writes into the caller's string so its storage can be reused; a snapshot hit copies the stored
// text.
void Engine::fieldTextTo(const Pipeline& pipeline, int index, QString& out) const
{
    if (m_readPrevious && isTraversed(m_report, pipeline)) {
        const auto it = m_snapshot.find(index);
        if (it != m_snapshot.end()) {
            out = it->second.second;
            return;
        }
    }
    pipeline.displayTextTo(index, out);
}

// Same lookup as fieldValue, giving only the kind.
CellValue::Kind Engine::fieldKind(const Pipeline& pipeline, int index) const
{
    if (m_readPrevious && isTraversed(m_report, pipeline)) {
        const auto it = m_snapshot.find(index);
        if (it != m_snapshot.end())
            return it->second.first.kind;
    }
    return pipeline.kind(index);
}

void Engine::prepare()
{
    // Footers and the summary print after the cursor has moved on: they read the fields of
    // the traversed pipeline from a copy of the previous record.
    auto visitBand = [this](Band* band, bool readsPrevious) {
        if (!band)
            return;
        // Every component of the band is prepared, and every DBCalc in any band is collected so
        // traverse() can accumulate them after each detail.
        for (const auto& c : band->components()) {
            c->prepare();
            if (auto* calc = dynamic_cast<DBCalc*>(c.get()))
                m_calcs.push_back(calc);
            // Only fields of the traversed pipeline with a valid index need a copy; a field listed
            // twice just rewrites the same snapshot entry.
            if (readsPrevious && c->dataPipelineUsed() &&
                isTraversed(m_report, *c->dataPipelineUsed()) && c->dataFieldIndex() >= 0)
                m_snapshotFields.push_back(c->dataFieldIndex());
        }
    };
    // Title, page header, detail, page footer and appendix read the current row.
    for (BandKind kind : {BandKind::Title, BandKind::PageHeader, BandKind::Detail,
                          BandKind::PageFooter, BandKind::Appendix})
        visitBand(m_report.band(kind), false);
    visitBand(m_report.band(BandKind::Summary), true);
    // Groups keep report order; index 0 is the outermost break, which breakLevel and the closing
    // loops rely on.
    for (const auto& g : m_report.groups()) {
        if (!g->pipeline())
            throw ReportError(QStringLiteral("Group on '%1' has no pipeline").arg(g->breakName()));
        m_groups.push_back(g.get());
        // The break field's index is resolved once here and reused for every row.
        m_breakIndex.push_back(g->pipeline()->requireField(g->breakName()));
        // A header reprinted above its footer on a new page also shows the previous record.
        visitBand(g->header(), true);
        visitBand(g->footer(), true);
    }
    // One state per group, with a null break value until openGroup fills it.
    m_state.assign(m_groups.size(), GroupState());
    // Every calc starts from its reset value before the first row.
    for (DBCalc* calc : m_calcs)
        calc->reset();
}

void Engine::run()
{
    // The print date-time is fixed once, so every page shows the same moment; the report's own
    // value wins when set.
    m_printDateTime = m_report.printDateTime().value_or(keldo::format::Now());
    prepare();
    PageSetup setup = m_report.pageSetup();
    // The callback gets the info of the local copy of the page setup, which is what the devices
    // receive.
    if (m_report.DescribeDocument)
        m_report.DescribeDocument(setup.info);
    // A created value of zero counts as unset and takes the print date-time.
    if (setup.info.created == 0)
        setup.info.created = m_printDateTime;
    for (Device* d : m_devices)
        d->startJob(setup, m_resources);
    // Without a data pipeline no rows are walked; title, header, summary and appendix still print.
    Pipeline* main = m_report.dataPipeline();
    if (main)
        main->cursor()->first();
    startPage();
    if (main)
        traverse();
    // The summary prints after the last row, so like a footer it reads the snapshot.
    m_readPrevious = true;
    if (Band* summary = m_report.band(BandKind::Summary))
        printBand(summary);
    // A visible appendix starts a page of its own, where startPage skips the page header because
    // m_inAppendix is set.
    if (Band* appendix = m_report.band(BandKind::Appendix); appendix && appendix->visible()) {
        finishPage(false);
        m_inAppendix = true;
        startPage();
        printBand(appendix);
    }
    // Only the final page is finished with last set, which decides whether the page header and
    // footer appear on it.
    finishPage(true);
    for (Device* d : m_devices)
        d->endJob();
}

void Engine::traverse()
{
    RowCursor* cursor = m_report.dataPipeline()->cursor();
    bool first = true;
    while (!cursor->eof()) {
        // The first row opens every group. Later rows close and reopen from the outermost group
        // whose break value changed. Example: with groups by country then city, a row with the
        // same country and a new city gives level 1, so only the city footer prints and only the
        // city group reopens.
        const int level = first ? 0 : breakLevel();
        if (!first) {
            // Footers close innermost first with m_readPrevious set, so they show the row they
            // end.
            m_readPrevious = true;
            for (int g = int(m_groups.size()) - 1; g >= level; --g)
                closeGroup(g);
            m_readPrevious = false;
        }
        for (int g = level; g < int(m_groups.size()); ++g)
            openGroup(g);
        if (Band* detail = m_report.band(BandKind::Detail))
            printBand(detail);
        // Calcs accumulate each row after its detail band has been printed.
        for (DBCalc* calc : m_calcs)
            calc->accumulate();
        // The snapshot is taken before next(), so footers printed at the next break still see this
        // row.
        takeSnapshot();
        cursor->next();
        first = false;
    }
    // An empty cursor opened no group, so nothing closes; otherwise all groups close after the
    // last row, reading the snapshot.
    if (!first) {
        m_readPrevious = true;
        for (int g = int(m_groups.size()) - 1; g >= 0; --g)
            closeGroup(g);
    }
}

// Returns the outermost group whose break field differs from the value saved when it opened, or
// the group count when none changed. CellValue == also compares kind, so an Integer 5 and a Float
// 5 count as a break.
int Engine::breakLevel() const
{
    for (size_t g = 0; g < m_groups.size(); ++g)
        if (!(m_groups[g]->pipeline()->value(m_breakIndex[g]) == m_state[g].breakValue))
            return int(g);
    return int(m_groups.size());
}

void Engine::takeSnapshot()
{
    const Pipeline& main = *m_report.dataPipeline();
    for (int index : m_snapshotFields) {
        // operator[] creates the entry on the first row; later rows overwrite it in place.
        auto& [value, text] = m_snapshot[index];
        value = main.value(index);
        main.displayTextTo(index, text); // over the last row's text, in its storage
    }
}

void Engine::openGroup(int index)
{
    Group* group = m_groups[size_t(index)];
    GroupState& state = m_state[size_t(index)];
    // The value saved here is what breakLevel compares later rows against.
    state.breakValue = group->pipeline()->value(m_breakIndex[size_t(index)]);
    state.moved = false;
    // Calcs that reset on this group start again for each of its instances.
    for (DBCalc* calc : m_calcs)
        if (calc->resetGroup() == group)
            calc->reset();
    // While the header prints, only the outer groups count as open, so a page break inside it
    // reprints only their headers.
    m_openGroups = index;
    const Placement at = printBand(group->header());
    // The header's start becomes the group's start, from which moveKeptGroup takes everything
    // printed so far.
    state.startItem = at.item;
    state.startY = at.y;
    state.startPage = m_pageNumber;
    state.startOutline = m_page.outline().size();
    // The outline level is the group index plus one, below the level-0 page node that startPage
    // adds.
    if (group->outline())
        m_page.outline().push_back({index + 1,
                                    group->pipeline()->displayText(m_breakIndex[size_t(index)]),
                                    toUnits(at.y)});
    m_openGroups = index + 1;
}

void Engine::closeGroup(int index)
{
    // The group counts as open while its footer prints, so a page break there reprints its header
    // above the footer.
    m_openGroups = index + 1;
    printBand(m_groups[size_t(index)]->footer());
    m_openGroups = index;
}

// Runs each visible component's OnPrint hook, evaluates the components that are not placed late,
// and returns the design height, raised to the tallest component requirement when the band grows.
double Engine::measureBand(Band* band)
{
    double height = band->height();
    for (const auto& c : band->components()) {
        if (!c->visible())
            continue;
        if (c->OnPrint)
            c->OnPrint();
        if (!c->placedLate())
            c->evaluate(*this);
        if (band->dynamicHeight())
            height = std::max(height, c->requiredHeight());
    }
    return height;
}

Engine::Placement Engine::printBand(Band* band, bool checkFit)
{
    // A missing or hidden band takes no room; the returned placement marks the current position.
    if (!band || !band->visible())
        return {m_page.items().size(), m_y};
    // Components are evaluated once here, before any page break, so content placed after a break
    // is what was measured.
    const double height = measureBand(band);
    // Title, page header, page footer and reprinted headers pass checkFit false: they never start
    // a page break and do not mark the page as having body.
    if (checkFit && !fits(height)) {
        // A band taller than a whole page starts where it is and continues on the next pages.
        if (height > m_bodyBottom - m_bodyTop && splitBand(band)) {
            m_pageHasBody = true;
            return {m_page.items().size(), m_y};
        }
        makeRoom(height);
        // Taller than a whole page: its memos continue on the following pages.
        if (!fits(height) && splitBand(band)) {
            m_pageHasBody = true;
            return {m_page.items().size(), m_y};
        }
    }
    if (checkFit)
        m_pageHasBody = true;
    // Where the band began, which openGroup records for keep-together.
    const Placement at{m_page.items().size(), m_y};
    const double originX = m_report.pageSetup().marginLeft;
    for (const auto& c : band->components())
        if (c->visible())
            c->place(*this, originX, m_y);
    m_y += height;
    return at;
}

bool Engine::splitBand(Band* band)
{
    // Only visible stretching memos continue on later pages; every other visible component prints
    // once, on the first part.
    std::vector<Memo*> memos;
    for (const auto& c : band->components())
        if (auto* memo = dynamic_cast<Memo*>(c.get()); memo && c->visible() && memo->stretch())
            memos.push_back(memo);
    if (memos.empty())
        return false;
    const double originX = m_report.pageSetup().marginLeft;
    for (const auto& c : band->components())
        if (c->visible() && std::find(memos.begin(), memos.end(), c.get()) == memos.end())
            c->place(*this, originX, m_y);
    // next[i] is the first line of memo i not yet placed.
    std::vector<int> next(memos.size(), 0);
    bool firstPart = true;
    for (;;) {
        // On continuation pages the memos start at the body top with their own top offset dropped.
        double used = firstPart ? band->height() : 0.0;
        bool done = true;
        for (size_t i = 0; i < memos.size(); ++i) {
            Memo* memo = memos[i];
            const double top = firstPart ? memo->top() : 0.0;
            // The number of lines that fit below the memo's top. Example: 40 mm left, top 5 mm and
            // 4.5 mm lines give int(35/4.5) = 7. At least one line is placed per page, so the loop
            // always advances.
            const int room = int((m_bodyBottom - m_y - top + kEpsilon) / memo->lineHeight());
            const int count = std::min(std::max(room, 1), memo->lineCount() - next[i]);
            memo->placeLines(*this, originX, m_y + top, next[i], count);
            next[i] += count;
            // used tracks the tallest part, and on the first page it is at least the band's design
            // height.
            used = std::max(used, top + count * memo->lineHeight());
            done = done && next[i] >= memo->lineCount();
        }
        if (done) {
            m_y += used;
            return true;
        }
        // Each further part goes to a new page, below the reprinted headers of the open groups.
        finishPage(false);
        startPage();
        reprintGroupHeaders(m_openGroups);
        firstPart = false;
    }
}

bool Engine::fits(double height) const
{
    // A band ending exactly at the body bottom still fits.
    return m_y + height <= m_bodyBottom + kEpsilon;
}

void Engine::makeRoom(double height)
{
    // A band taller than an empty page prints there anyway rather than paging forever.
    if (!m_pageHasBody)
        return;
    // Moving a kept-together group may leave enough room on the new page; if nothing moved, or it
    // still does not fit, a plain page break follows.
    if (moveKeptGroup(height) && fits(height))
        return;
    finishPage(false);
    startPage();
    reprintGroupHeaders(m_openGroups);
}

bool Engine::moveKeptGroup(double height)
{
    // The outermost open group kept together that began on this page below other content
    // moves, once, to the next page with everything it printed so far.
    int moving = -1;
    // Groups are scanned outermost first. A start below the body top means other content precedes
    // the group; otherwise moving it would gain nothing.
    for (int g = 0; g < m_openGroups; ++g) {
        const GroupState& s = m_state[size_t(g)];
        if (m_groups[size_t(g)]->keepTogether() && !s.moved && s.startPage == m_pageNumber &&
            s.startY > m_bodyTop + kEpsilon) {
            moving = g;
            break;
        }
    }
    if (moving < 0)
        return false;
    GroupState& from = m_state[size_t(moving)];
    // Items and outline nodes from the group's start on are cut from this page before it is
    // finished, then carried over.
    auto items = m_page.takeItemsFrom(from.startItem);
    std::vector<OutlineNode> nodes(m_page.outline().begin() + long(from.startOutline),
                                   m_page.outline().end());
    m_page.outline().resize(from.startOutline);
    const double oldStart = from.startY;
    const double used = m_y - oldStart;
    const size_t oldItem = from.startItem;
    const size_t oldOutline = from.startOutline;

    finishPage(false);
    startPage();
    // Only headers of groups outside the moving one reprint; the carried items already hold its
    // own header and those of its inner groups.
    reprintGroupHeaders(moving);
    // The vertical offset in page units from the old start to the new position. Example: a start
    // at 120 mm with the new body at 30 mm gives toUnits(-90).
    const qint32 shift = toUnits(m_y - oldStart);
    const size_t newItem = m_page.items().size();
    const size_t newOutline = m_page.outline().size();
    m_page.addItems(items, shift);
    for (OutlineNode node : nodes) {
        node.y += shift;
        m_page.outline().push_back(node);
    }
    // The moving group and every open inner group get their starts rebased and are marked moved,
    // so none of them moves twice.
    for (int g = moving; g < m_openGroups; ++g) {
        GroupState& s = m_state[size_t(g)];
        s.startItem = newItem + (s.startItem - oldItem);
        s.startOutline = newOutline + (s.startOutline - oldOutline);
        s.startY += toMm(shift);
        s.startPage = m_pageNumber;
        s.moved = true;
    }
    // m_y continues below the carried content, which keeps its height.
    m_y += used;
    (void)height;
    return true;
}

void Engine::reprintGroupHeaders(int count)
{
    // Reprints, without fit checks, the headers of the first count groups that ask for it.
    for (int g = 0; g < count; ++g) {
        Group* group = m_groups[size_t(g)];
        if (group->reprintOnSubsequentPage())
            printBand(group->header(), false);
    }
}

void Engine::startPage()
{
    const PageSetup& setup = m_report.pageSetup();
    ++m_pageNumber;
    m_page.reset(m_pageNumber, setup.pageWidth(), setup.pageHeight());
    m_y = setup.marginTop;
    m_pageHasBody = false;
    // The footer's design height is kept free on every page, even one where finishPage does not
    // print the footer.
    m_bodyBottom = setup.pageHeight() - setup.marginBottom;
    if (Band* footer = m_report.band(BandKind::PageFooter))
        m_bodyBottom -= footer->height();
    // Each page opens with a level-0 outline node at its top margin.
    m_page.outline().push_back(
        {0, QStringLiteral("Página %1").arg(m_pageNumber), toUnits(setup.marginTop)});
    if (m_pageNumber == 1)
        printBand(m_report.band(BandKind::Title), false);
    Band* header = m_report.band(BandKind::PageHeader);
    // The page header is skipped on appendix pages and, unless asked for, on the first page.
    m_headerPrinted = header && header->visible() && !m_inAppendix &&
                      (m_pageNumber > 1 || header->printOnFirstPage());
    if (m_headerPrinted) {
        // The header's item range is kept so finishPage can remove it from the last page.
        m_headerBegin = m_page.items().size();
        printBand(header, false);
        m_headerEnd = m_page.items().size();
    }
    // The body starts below the title and page header; moveKeptGroup compares group starts against
    // this line.
    m_bodyTop = m_y;
}

void Engine::finishPage(bool last)
{
    const PageSetup& setup = m_report.pageSetup();
    Band* header = m_report.band(BandKind::PageHeader);
    // m_headerPrinted implies the header exists. The items are erased before the footer is added,
    // so the saved range still points at them.
    if (last && m_headerPrinted && !header->printOnLastPage()) {
        auto& items = m_page.items();
        items.erase(items.begin() + long(m_headerBegin), items.begin() + long(m_headerEnd));
    }
    Band* footer = m_report.band(BandKind::PageFooter);
    if (footer && (!last || footer->printOnLastPage()) &&
        (m_pageNumber > 1 || footer->printOnFirstPage())) {
        // The footer sits at the page bottom, not right below the last band.
        m_y = setup.pageHeight() - setup.marginBottom - footer->height();
        printBand(footer, false);
    }
    // Each device but the last gets its own copy of the page.
    for (size_t i = 0; i + 1 < m_devices.size(); ++i) {
        Page copy = m_page;
        m_devices[i]->receivePage(std::move(copy));
    }
    // A device that does not keep the page leaves its storage to the next one.
    if (!m_devices.empty())
        m_devices.back()->receivePage(std::move(m_page));
}

} // namespace keldo::reporting
