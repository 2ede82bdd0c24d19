#pragma once
// The "PDFFile" device: writes each page into a PDF file as it arrives (QPdfWriter, fonts
// embedded as subsets) and keeps nothing of it, so memory stays flat whatever the page count.
// The pages go to a temporary file beside the target, which replaces the target only when the
// whole run was written: a file that cannot be written (no folder, full disk) is a ReportError,
// and a failed run leaves no partial file and an existing file as it was.

#include "device.h"

#include <QString>
#include <memory>

class QPainter;
class QPdfWriter;
class QSaveFile;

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
    void finishWriter();

    QString m_fileName;
    int m_resolution;
    std::shared_ptr<Resources> m_resources;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<PagePainter> m_pagePainter;
    int m_pages = 0;
};

} // namespace keldo::reporting
