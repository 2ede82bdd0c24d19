#pragma once
// One run of a report: traverses the data pipeline, breaks groups, places bands on pages and
// hands each finished page to the devices. Single pass; the page being laid out is the only
// one held, so memory does not grow with the page count. Internal to the reporting library:
// callers use Report::generate.

#include "reporting/cellvalue.h"
#include "reporting/page.h"
#include "reporting/printcontext.h"

#include <map>
#include <memory>
#include <vector>

namespace keldo::reporting {

class Band;
class DBCalc;
class Device;
class Group;
class Report;

class Engine : public PrintContext
{
public:
    Engine(Report& report, std::vector<Device*> devices);
    ~Engine() override;

    void run();

    int pageNumber() const override { return m_pageNumber; }
    double printDateTime() const override { return m_printDateTime; }
    CellValue fieldValue(const Pipeline& pipeline, int index) const override;
    QString fieldText(const Pipeline& pipeline, int index) const override;
    void fieldTextTo(const Pipeline& pipeline, int index, QString& out) const override;
    CellValue::Kind fieldKind(const Pipeline& pipeline, int index) const override;
    Page& page() override { return m_page; }
    Resources& resources() override { return *m_resources; }
    const TextMetrics& metrics() const override { return m_metrics; }
    const PageSetup& pageSetup() const override;

private:
    struct GroupState
    {
        CellValue breakValue;
        size_t startItem = 0;
        size_t startOutline = 0;
        double startY = 0.0;
        int startPage = 0;
        bool moved = false;
    };
    struct Placement
    {
        size_t item = 0;
        double y = 0.0;
    };

    void prepare();
    void traverse();
    int breakLevel() const;
    void openGroup(int index);
    void closeGroup(int index);
    void takeSnapshot();

    Placement printBand(Band* band, bool checkFit = true);
    double measureBand(Band* band);
    bool splitBand(Band* band);
    void makeRoom(double height);
    bool moveKeptGroup(double height);
    void startPage();
    void finishPage(bool last);
    void reprintGroupHeaders(int count);
    bool fits(double height) const;

    Report& m_report;
    std::vector<Device*> m_devices;
    std::shared_ptr<Resources> m_resources;
    TextMetrics m_metrics;
    double m_printDateTime = 0.0;

    Page m_page;
    int m_pageNumber = 0;
    double m_y = 0.0;
    double m_bodyTop = 0.0;
    double m_bodyBottom = 0.0;
    size_t m_headerBegin = 0, m_headerEnd = 0;
    bool m_headerPrinted = false;
    bool m_pageHasBody = false;
    bool m_inAppendix = false;

    std::vector<Group*> m_groups;
    std::vector<int> m_breakIndex;
    std::vector<GroupState> m_state;
    int m_openGroups = 0;
    std::vector<DBCalc*> m_calcs;

    bool m_readPrevious = false;
    std::vector<int> m_snapshotFields;
    std::map<int, std::pair<CellValue, QString>> m_snapshot;
};

} // namespace keldo::reporting
