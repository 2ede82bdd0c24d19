#pragma once
// The "PDFFile" device: writes each page into a PDF file as it arrives (QPdfWriter, fonts
// embedded as subsets) and keeps nothing of it, so memory stays flat whatever the page count.
// A file that cannot be written is a ReportError; a failed run removes the partial file.

#include "device.h"

#include <QString>
#include <memory>

class QPainter;
class QPdfWriter;

namespace keldo::reporting {

class PagePainter;

class PdfDevice : public Device
{
public:
    explicit PdfDevice(QString fileName, int resolution = 600);
    ~PdfDevice() override;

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
