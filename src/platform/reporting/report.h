#pragma once
// A banded report: page set-up, bands, groups, the pipeline it traverses, the before-print
// event, and output. The report owns its bands and groups; pipelines and devices are the
// caller's. Output goes to the device its type names ("Screen": the attached viewers,
// "Printer", "PDFFile" with the text file name) or to any Device through generate().
// Failures of data sets, layout (unknown field) and devices raise exceptions (ReportError for
// the engine's own); the pipelines are closed as set and the device is told the run failed.

#include "reporting/pagesetup.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPrinter;

namespace keldo::reporting {

class Band;
enum class BandKind;
class Component;
class Device;
class Group;
class Pipeline;

class Report
{
public:
    explicit Report(QString name = QStringLiteral("Report"));
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    const QString& name() const { return m_name; }
    PageSetup& pageSetup() { return m_pageSetup; }
    const PageSetup& pageSetup() const { return m_pageSetup; }

    void setDataPipeline(Pipeline* pipeline) { m_pipeline = pipeline; }
    Pipeline* dataPipeline() const { return m_pipeline; }

    // Title, page header, detail, page footer and summary; asking again for a kind returns the
    // band already made with the new height.
    Band* createBand(BandKind kind, double height);
    Band* band(BandKind kind) const;
    Group* addGroup(Pipeline* pipeline, const QString& breakName);
    const std::vector<std::unique_ptr<Group>>& groups() const { return m_groups; }
    // Searches every band for a component of that name.
    Component* findComponent(const QString& name) const;

    // Runs each time the report starts printing, before any data set is opened.
    std::function<void()> BeforePrint;
    // Runs when a run of the report ends, after the data sets set to close are closed, whether
    // the run succeeded or failed; an exception from it is dropped.
    std::function<void()> AfterPrint;
    // Runs once the data sets are open (on their first rows), before the devices start: fills
    // the document's information the devices receive with the page setup (a PDF's title,
    // author and subject). Its creation date is the print date-time unless set here.
    std::function<void(DocumentInfo& info)> DescribeDocument;

    void setOutlineEnabled(bool on) { m_outline = on; }
    bool outlineEnabled() const { return m_outline; }
    void setThumbnailsEnabled(bool on) { m_thumbnails = on; }
    bool thumbnailsEnabled() const { return m_thumbnails; }
    // A fixed print date-time for repeatable output; unset: the clock at each run.
    void setPrintDateTime(std::optional<double> when) { m_printDateTime = when; }
    std::optional<double> printDateTime() const { return m_printDateTime; }

    // Output device by name: "Screen", "Printer", "PDFFile".
    void setDeviceType(const QString& type) { m_deviceType = type; }
    const QString& deviceType() const { return m_deviceType; }
    void setTextFileName(const QString& fileName) { m_textFileName = fileName; }
    const QString& textFileName() const { return m_textFileName; }
    void setShowPrintDialog(bool show) { m_showPrintDialog = show; }
    bool showPrintDialog() const { return m_showPrintDialog; }
    // Replaces the system print dialog (tests, scripted runs); returns false to cancel.
    using PrintDialogFunction = std::function<bool(QPrinter& printer)>;
    void setPrintDialogFunction(PrintDialogFunction f) { m_printDialog = std::move(f); }
    const PrintDialogFunction& printDialogFunction() const { return m_printDialog; }

    // Devices that printToDevices renders into (the viewer attaches its own).
    void attachDevice(Device* device);
    void detachDevice(Device* device);
    void printToDevices();
    void print();

    // Output to a printer needs the platform's printer support, which lives with the windows;
    // that layer installs its printing here once, when a program with windows starts
    // (reportviewer/printing.h). Until then the device "Printer" is refused with a ReportError.
    // The device "PDFFile" needs nothing installed: it writes through reportfiles.h.
    using PrinterOutput = void (*)(Report& report);
    static void setPrinterOutput(PrinterOutput output);
    void generate(Device& device);
    void generate(const std::vector<Device*>& devices);

    // Platform names the module's code uses.
    void Print() { print(); }
    void PrintToDevices() { printToDevices(); }

private:
    void printToPrinter();
    void printToPdf();

    QString m_name;
    PageSetup m_pageSetup;
    Pipeline* m_pipeline = nullptr;
    std::vector<std::unique_ptr<Band>> m_bands;
    std::vector<std::unique_ptr<Group>> m_groups;
    std::vector<Device*> m_devices;
    bool m_outline = false;
    bool m_thumbnails = false;
    std::optional<double> m_printDateTime;
    QString m_deviceType = QStringLiteral("Screen");
    QString m_textFileName;
    bool m_showPrintDialog = true;
    PrintDialogFunction m_printDialog;
};

} // namespace keldo::reporting
