/*
 * Supplies page thumbnails to a QListView. rowCount mirrors the page list. data renders a page
 * through PngDevice at kDpi only when its DecorationRole is first asked for, and keeps the image
 * in a QCache keyed by row.
 */
#include "reportviewer/thumbnailmodel.h"

#include "reporting/pagelist.h"
#include "reporting/pngdevice.h"

#include <QPixmap>

namespace keldo::reportviewer {

ThumbnailModel::ThumbnailModel(const reporting::PageList& pages, QObject* parent)
    : QAbstractListModel(parent), m_pages(pages), m_cache(200)
{
}

void ThumbnailModel::reset()
{
    // The cache is emptied between begin and end so the views ask again for every row once a run
    // has replaced the pages.
    beginResetModel();
    m_cache.clear();
    endResetModel();
}

int ThumbnailModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_pages.pageCount();
}

QVariant ThumbnailModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_pages.pageCount())
        return {};
    if (role == Qt::DisplayRole)
        return QString::number(index.row() + 1);
    if (role == Qt::DecorationRole) {
        if (!m_cache.contains(index.row()))
            m_cache.insert(index.row(), new QImage(reporting::PngDevice::render(
                                            m_pages.page(index.row()), m_pages.resources(), kDpi)));
        // The image was either found or just inserted, and a cost of 1 never exceeds the cache's
        // limit.
        return QPixmap::fromImage(*m_cache.object(index.row()));
    }
    return {};
}

} // namespace keldo::reportviewer
