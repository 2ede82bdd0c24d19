#pragma once
// Page thumbnails for the viewer's side panel: one row per page, the picture drawn when the
// view first asks for it and kept in a small cache, so thousands of pages cost no memory.

#include <QAbstractListModel>
#include <QCache>
#include <QImage>

namespace keldo::reporting {
class PageList;
}

namespace keldo::reportviewer {

class ThumbnailModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ThumbnailModel(const reporting::PageList& pages, QObject* parent = nullptr);

    static constexpr double kDpi = 12.0;

    void reset();
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const reporting::PageList& m_pages;
    mutable QCache<int, QImage> m_cache;
};

} // namespace keldo::reportviewer
