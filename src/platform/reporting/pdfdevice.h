#pragma once
// The "PDFFile" device: writes the pages straight into a PDF file as they arrive, without a
// painter: one deflated content stream per page, fonts embedded at the end as TrueType subsets
// with a ToUnicode map (text can be searched and copied), pictures as image objects written on
// first use, the report's outline as bookmarks, and the document information. A page is
// written and forgotten as soon as it arrives: what stays is an offset per object and a number
// per page. The file is written under a temporary name beside the target (files::TemporaryBeside)
// and renamed when complete; a file that cannot be written is a reporting::ReportError, and a
// failed or abandoned run leaves the target as it was.

#include "reporting/device.h"
#include "reporting/pdfoutput.h"
#include "reporting/textmetrics.h"

#include <QHash>
#include <QString>
#include <memory>
#include <string>
#include <vector>

namespace keldo::files {
class TemporaryBeside;
}

namespace keldo::reporting {

class PdfFont;
class PdfOutline;

class PdfDevice : public Device
{
public:
    using Compression = PdfOutput::Compression;

    explicit PdfDevice(QString fileName, Compression compression = Compression::Libdeflate);
    ~PdfDevice() override;

    void startJob(const PageSetup& setup, std::shared_ptr<Resources> resources) override;
    void receivePage(Page&& page) override;
    void endJob() override;
    void abortJob() override;

    int pageCount() const { return m_pages; }

private:
    struct FontUse
    {
        int face = -1;
        double size = 0; // in item units
        bool underline = false;
        double ascent = 0; // in item units
    };
    struct State;

    const FontUse& fontUse(int resource);
    int imageObject(int picture);
    void writeItem(const Page& page, const PageItem& it, State& s);
    void writeText(const Page& page, const PageItem& it, State& s);
    void writeCheckBox(const PageItem& it, State& s);
    void writeInfo(int info);
    void writeResources();
    void reset();

    QString m_fileName;
    Compression m_compression;
    PageSetup m_setup;
    std::shared_ptr<Resources> m_resources;
    std::unique_ptr<TextMetrics> m_metrics;
    std::unique_ptr<files::TemporaryBeside> m_temporary;
    std::unique_ptr<PdfOutput> m_out;
    std::vector<std::unique_ptr<PdfFont>> m_faces;
    QHash<QString, int> m_faceByName;
    std::vector<FontUse> m_fontUses;
    std::vector<int> m_imageObjects; // by picture; 0 = not written yet
    std::vector<int> m_pageObjects;
    std::unique_ptr<PdfOutline> m_outline;
    std::string m_content;
    int m_pagesObject = 0;
    int m_resourcesObject = 0;
    int m_pages = 0;
};

} // namespace keldo::reporting
