/*
 * Draws a job's pages into a PDF file through QPdfWriter and QPainter. startJob opens the writer
 * and the painter at the page size given in millimetres. receivePage then paints each page through
 * a PagePainter built over the job's resources. endJob ends the painter and drops all three
 * objects. abortJob ends the job the same way and then deletes the file, but only when startJob
 * got as far as creating the writer.
 */
#include "qtpdfdevice.h"

#include "reporting/pagepainter.h"
#include "reporting/reporterror.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace keldo::bench {

using namespace reporting;

QtPdfDevice::QtPdfDevice(QString fileName, int resolution)
    : m_fileName(std::move(fileName)), m_resolution(resolution)
{
}

QtPdfDevice::~QtPdfDevice()
{
    // A painter still active here belongs to a job that was neither ended nor aborted; it is ended
    // so the writer can finish the file.
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

void QtPdfDevice::startJob(const PageSetup& setup, std::shared_ptr<Resources> resources)
{
    if (m_fileName.trimmed().isEmpty())
        throw ReportError(QStringLiteral("Nome do arquivo PDF não informado."));
    m_resources = std::move(resources);
    m_pages = 0;
    m_writer = std::make_unique<QPdfWriter>(m_fileName);
    m_writer->setResolution(m_resolution);
    m_writer->setTitle(setup.documentName);
    m_writer->setCreator(QStringLiteral("Keldo"));
    m_writer->setPageLayout(
        QPageLayout(QPageSize(QSizeF(setup.pageWidth(), setup.pageHeight()), QPageSize::Millimeter),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    m_painter = std::make_unique<QPainter>();
    // If begin fails, painter and writer are dropped before the throw, so abortJob sees no writer
    // and removes no file it did not start.
    if (!m_painter->begin(m_writer.get())) {
        m_painter.reset();
        m_writer.reset();
        throw ReportError(
            QStringLiteral("Não foi possível gravar o arquivo PDF '%1'.").arg(m_fileName));
    }
    m_pagePainter = std::make_unique<PagePainter>(*m_resources);
}

void QtPdfDevice::receivePage(Page&& page)
{
    // The writer already stands on its first page, so a new page is requested only from the second
    // page on.
    if (m_pages > 0)
        m_writer->newPage();
    m_pagePainter->paint(*m_painter, page, m_resolution);
    ++m_pages;
}

void QtPdfDevice::endJob()
{
    if (m_painter)
        m_painter->end();
    m_painter.reset();
    m_pagePainter.reset();
    m_writer.reset();
}

void QtPdfDevice::abortJob()
{
    // Only a file this run began is removed; one it could not open is left alone.
    const bool started = m_writer != nullptr;
    endJob();
    if (started)
        QFile::remove(m_fileName);
}

} // namespace keldo::bench
