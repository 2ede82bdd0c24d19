#pragma once
// The "Printer" device: draws the pages on a QPrinter as they arrive, only those in the
// printer's page range (all when none is set). With no printer installed, printing stops with
// a ReportError that says so. The system print dialog offers the page range.

#include "reporting/device.h"

#include <memory>

class QPainter;
class QPrinter;

namespace keldo::reporting {
class PagePainter;
}

namespace keldo::reportviewer {

class PrinterDevice : public reporting::Device
{
public:
    explicit PrinterDevice(QPrinter& printer);
    ~PrinterDevice() override;

    void startJob(const reporting::PageSetup& setup,
                  std::shared_ptr<reporting::Resources> resources) override;
    void receivePage(reporting::Page&& page) override;
    void endJob() override;
    void abortJob() override;

    int printedPages() const { return m_printed; }

    static bool printerInstalled();
    // Throws ReportError "Nenhuma impressora instalada." when there is none.
    static void requireInstalledPrinter();
    // The system print dialog with the page range; false when the user cancels.
    static bool execSystemDialog(QPrinter& printer, int pageCount);

private:
    QPrinter& m_printer;
    std::shared_ptr<reporting::Resources> m_resources;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<reporting::PagePainter> m_pagePainter;
    int m_printed = 0;
};

} // namespace keldo::reportviewer
