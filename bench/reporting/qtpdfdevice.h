#pragma once
// The page list drawn into a PDF through QPdfWriter, page by page: the yardstick the PDF
// writer (reporting::PdfDevice) is held against, in the benchmark and in the writer's test; the
// report itself does not use it. A file that cannot be written is a ReportError; a failed run
// removes the partial file.

#include "reporting/device.h"

#include <QString>
#include <memory>

class QPainter;
class QPdfWriter;

namespace keldo::reporting {
class PagePainter;
}

namespace keldo::bench {

using reporting::Device;
using reporting::Page;
using reporting::PageSetup;
using reporting::Resources;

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
    std::unique_ptr<reporting::PagePainter> m_pagePainter;
    int m_pages = 0;
};

} // namespace keldo::bench
