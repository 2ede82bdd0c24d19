/*
 * Prints the pages of a run on a QPrinter, one sheet each, sized exactly to the layout's page with
 * no margins. startJob sets the layout and builds the page painter over the shared resources.
 * receivePage opens the QPainter on the first kept page and starts a new sheet for each later one,
 * and endJob or abortJob closes it. The page range chosen in the system dialog filters pages by
 * number.
 */
#include "reportviewer/printerdevice.h"

#include "reporting/pagepainter.h"
#include "reporting/reporterror.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace keldo::reportviewer {

PrinterDevice::PrinterDevice(QPrinter& printer) : m_printer(printer) {}

PrinterDevice::~PrinterDevice()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

bool PrinterDevice::printerInstalled()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void PrinterDevice::requireInstalledPrinter()
{
    if (!printerInstalled())
        throw reporting::ReportError(QStringLiteral("Nenhuma impressora instalada."));
}

bool PrinterDevice::execSystemDialog(QPrinter& printer, int pageCount)
{
    QPrintDialog dialog(&printer);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // With an unknown page count, the dialog still accepts any range up to 9999.
    dialog.setMinMax(1, pageCount > 0 ? pageCount : 9999);
    return dialog.exec() == QDialog::Accepted;
}

void PrinterDevice::startJob(const reporting::PageSetup& setup,
                             std::shared_ptr<reporting::Resources> resources)
{
    m_resources = std::move(resources);
    m_printed = 0;
    m_printer.setFullPage(true);
    m_printer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(setup.pageWidth(), setup.pageHeight()), QPageSize::Millimeter),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    m_pagePainter = std::make_unique<reporting::PagePainter>(*m_resources);
}

void PrinterDevice::receivePage(reporting::Page&& page)
{
    const int from = m_printer.fromPage(), to = m_printer.toPage();
    // A fromPage of 0 means the whole document; with an upper bound of 0, every page from fromPage
    // on is printed.
    if (from > 0 && (page.number() < from || (to > 0 && page.number() > to)))
        return;
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(&m_printer)) {
            m_painter.reset();
            throw reporting::ReportError(QStringLiteral("Não foi possível iniciar a impressão."));
        }
    } else {
        // newPage is called only between pages, so no blank sheet comes before the first one.
        m_printer.newPage();
    }
    m_pagePainter->paint(*m_painter, page, m_printer.resolution());
    ++m_printed;
}

void PrinterDevice::endJob()
{
    if (m_painter)
        m_painter->end();
    m_painter.reset();
}

void PrinterDevice::abortJob()
{
    if (m_painter) {
        // abort is called before end, so the run is cancelled rather than finished.
        m_printer.abort();
        m_painter->end();
    }
    m_painter.reset();
}

} // namespace keldo::reportviewer
