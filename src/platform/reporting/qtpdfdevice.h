#pragma once
// The page list drawn into a PDF through QPdfWriter, page by page. Kept as the yardstick the
// benchmarks hold PdfDevice (the "PDFFile" device) against; the report itself no longer uses it.
// A file that cannot be written is a ReportError; a failed run removes the partial file.

#include "device.h"

#include <QString>
#include <memory>

class QPainter;
class QPdfWriter;

namespace keldo::reporting {

class PagePainter;

class QtPdfDevice : public Device
{
public:
    explicit QtPdfDevice(QString fileName, int resolution = 600);
    ~QtPdfDevice() override;

    void startJob(const PageSetup& setup, std::shared_ptr<Resources> resources) override;
    void receivePage(Page&& page) override;
    void endJob() override;
    void abortJob() override;

    int pageCount() const { return m_pages; }

private:
    QString m_fileName;
    int m_resolution;
    std::shared_ptr<Resources> m_resources;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<PagePainter> m_pagePainter;
    int m_pages = 0;
};

} // namespace keldo::reporting
