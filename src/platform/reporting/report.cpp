/*
 * Report owns its bands and groups. Devices are only listed, not owned, and each is told when the
 * report is destroyed. print chooses the output from the device type: the attached devices, a
 * printer hook set process-wide, or a PDF written through writeReportFile. generate checks the
 * printable area and runs BeforePrint. It then begins every pipeline the layout reads and runs the
 * Engine. If the run fails, it aborts the devices. Guards close the pipelines and call AfterPrint
 * however the run ends.
 */
#include "reporting/report.h"

#include "reporting/band.h"
#include "reporting/device.h"
#include "reporting/engine.h"
#include "reporting/group.h"
#include "reporting/pipeline.h"
#include "reporting/reporterror.h"
#include "reporting/reportfiles.h"

#include <algorithm>

namespace keldo::reporting {

Report::Report(QString name) : m_name(std::move(name)) {}

Report::~Report()
{
    // Loops over a copy, so the loop is unaffected if a device detaches itself from within
    // reportDestroyed.
    const std::vector<Device*> devices = m_devices;
    for (Device* d : devices)
        d->reportDestroyed();
}

Band* Report::createBand(BandKind kind, double height)
{
    if (kind == BandKind::GroupHeader || kind == BandKind::GroupFooter)
        throw ReportError(QStringLiteral("Group bands belong to their group"));
    // Each kind has at most one band: asking again resizes the existing band and returns it
    // instead of adding a duplicate.
    if (Band* existing = band(kind)) {
        existing->setHeight(height);
        return existing;
    }
    m_bands.push_back(std::make_unique<Band>(kind, height));
    return m_bands.back().get();
}

Band* Report::band(BandKind kind) const
{
    for (const auto& b : m_bands)
        if (b->kind() == kind)
            return b.get();
    return nullptr;
}

Group* Report::addGroup(Pipeline* pipeline, const QString& breakName)
{
    m_groups.push_back(std::make_unique<Group>(pipeline, breakName));
    return m_groups.back().get();
}

Component* Report::findComponent(const QString& name) const
{
    for (const auto& b : m_bands)
        if (Component* c = b->find(name))
            return c;
    // Report bands are searched before groups, and a group's header before its footer, so a
    // repeated name resolves to the first match in that order.
    for (const auto& g : m_groups) {
        if (Component* c = g->header()->find(name))
            return c;
        if (Component* c = g->footer()->find(name))
            return c;
    }
    return nullptr;
}

void Report::attachDevice(Device* device)
{
    // Attaching the same device twice is a no-op; detachDevice removes it wherever it is.
    if (std::find(m_devices.begin(), m_devices.end(), device) == m_devices.end())
        m_devices.push_back(device);
}

void Report::detachDevice(Device* device)
{
    m_devices.erase(std::remove(m_devices.begin(), m_devices.end(), device), m_devices.end());
}

void Report::printToDevices()
{
    if (m_devices.empty())
        throw ReportError(QStringLiteral("Nenhum dispositivo de saída ligado ao relatório."));
    generate(m_devices);
}

void Report::print()
{
    // Matched case-insensitively; only "Screen" uses the attached devices, and the other types
    // ignore them.
    if (m_deviceType.compare(QLatin1String("Screen"), Qt::CaseInsensitive) == 0)
        printToDevices();
    else if (m_deviceType.compare(QLatin1String("Printer"), Qt::CaseInsensitive) == 0)
        printToPrinter();
    else if (m_deviceType.compare(QLatin1String("PDFFile"), Qt::CaseInsensitive) == 0)
        printToPdf();
    else
        throw ReportError(
            QStringLiteral("Tipo de dispositivo desconhecido: '%1'").arg(m_deviceType));
}

namespace {
// Null until setPrinterOutput is called; while null, printToPrinter throws instead of printing.
Report::PrinterOutput g_printerOutput = nullptr;
} // namespace

void Report::printToPdf()
{
    writeReportFile(*this, m_textFileName, {.kind = PageFileKind::Pdf});
}

void Report::setPrinterOutput(PrinterOutput output)
{
    g_printerOutput = output;
}

void Report::printToPrinter()
{
    if (!g_printerOutput)
        throw ReportError(QStringLiteral(
            "A impressão não está disponível neste programa (sem suporte a impressoras)."));
    g_printerOutput(*this);
}

void Report::generate(Device& device)
{
    generate(std::vector<Device*>{&device});
}

void Report::generate(const std::vector<Device*>& devices)
{
    // Destroyed last: after the data sets are closed, whatever way the run ends.
    struct AfterPrintGuard
    {
        // A reference to the member, so a callback set after the guard is built (by BeforePrint,
        // say) is still the one called. The guard runs even when the printable-area check throws
        // before BeforePrint.
        const std::function<void()>& afterPrint;
        ~AfterPrintGuard()
        {
            if (!afterPrint)
                return;
            try {
                afterPrint();
            } catch (...) {
                // The run's own outcome is the one to report.
            }
        }
    } afterPrint{AfterPrint};
    // Written as negated comparisons so that a NaN width or height fails the check just as zero or
    // a negative value does.
    if (!(m_pageSetup.printableWidth() > 0.0) || !(m_pageSetup.printableHeight() > 0.0))
        throw ReportError(QStringLiteral("A página do relatório não tem área de impressão."));
    if (BeforePrint)
        BeforePrint();
    // Every data set the layout reads is opened if closed; those set to close are closed at
    // the end whatever happens.
    std::vector<Pipeline*> pipelines;
    // Duplicates are skipped, so a pipeline shared by several components is begun and ended once.
    auto addPipeline = [&pipelines](Pipeline* p) {
        if (p && std::find(pipelines.begin(), pipelines.end(), p) == pipelines.end())
            pipelines.push_back(p);
    };
    addPipeline(m_pipeline);
    auto addBand = [&](const Band* b) {
        for (const auto& c : b->components())
            addPipeline(c->dataPipelineUsed());
    };
    for (const auto& b : m_bands)
        addBand(b.get());
    for (const auto& g : m_groups) {
        addPipeline(g->pipeline());
        addBand(g->header());
        addBand(g->footer());
    }
    struct CloseGuard
    {
        // Built before any begin call, so if one begin throws, end still runs for every collected
        // pipeline; end closes only open cursors that are set to close.
        std::vector<Pipeline*>& list;
        ~CloseGuard()
        {
            for (Pipeline* p : list)
                p->end();
        }
    } guard{pipelines};
    for (Pipeline* p : pipelines)
        p->begin();
    try {
        Engine(*this, devices).run();
    } catch (...) {
        // Every device is aborted before the exception is rethrown; during unwinding, CloseGuard
        // then closes the pipelines and AfterPrintGuard calls AfterPrint.
        for (Device* d : devices)
            d->abortJob();
        throw;
    }
}

} // namespace keldo::reporting
