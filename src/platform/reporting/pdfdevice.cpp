#include "pdfdevice.h"

#include "pagepainter.h"
#include "reporterror.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace keldo::reporting {

PdfDevice::PdfDevice(QString fileName, int resolution)
    : m_fileName(std::move(fileName)), m_resolution(resolution)
{
}

PdfDevice::~PdfDevice()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

void PdfDevice::startJob(const PageSetup& setup, std::shared_ptr<Resources> resources)
{
    if (m_fileName.trimmed().isEmpty())
        throw ReportError(QStringLiteral("Nome do arquivo PDF não informado."));
    m_resources = std::move(resources);
    m_pages = 0;
    m_file = std::make_unique<QSaveFile>(m_fileName);
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_file.reset();
        throw ReportError(
            QStringLiteral("Não foi possível gravar o arquivo PDF '%1'.").arg(m_fileName));
    }
    m_writer = std::make_unique<QPdfWriter>(m_file.get());
    m_writer->setResolution(m_resolution);
    m_writer->setTitle(setup.documentName);
    m_writer->setCreator(QStringLiteral("Keldo"));
    m_writer->setPageLayout(
        QPageLayout(QPageSize(QSizeF(setup.pageWidth(), setup.pageHeight()), QPageSize::Millimeter),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_writer.get())) {
        m_painter.reset();
        m_writer.reset();
        m_file.reset();
        throw ReportError(
            QStringLiteral("Não foi possível gravar o arquivo PDF '%1'.").arg(m_fileName));
    }
    m_pagePainter = std::make_unique<PagePainter>(*m_resources);
}

void PdfDevice::receivePage(Page&& page)
{
    if (m_pages > 0)
        m_writer->newPage();
    m_pagePainter->paint(*m_painter, page, m_resolution);
    ++m_pages;
}

void PdfDevice::finishWriter()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_pagePainter.reset();
    m_writer.reset();
}

void PdfDevice::endJob()
{
    finishWriter();
    // The PDF writer does not report a failed write; the file does, and then the target stays.
    // The last buffered bytes go out here; a failure then is not seen by commit() itself.
    const bool written =
        m_file && m_file->flush() && m_file->error() == QFileDevice::NoError && m_file->commit();
    m_file.reset();
    if (!written)
        throw ReportError(
            QStringLiteral("Não foi possível gravar o arquivo PDF '%1'.").arg(m_fileName));
}

void PdfDevice::abortJob()
{
    finishWriter();
    // Dropping the unfinished file removes the temporary one; the target is untouched.
    m_file.reset();
}

} // namespace keldo::reporting
