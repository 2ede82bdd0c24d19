#include "page.h"

namespace keldo::reporting {

int Resources::fontIndex(const FontSpec& font)
{
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == font)
            return int(i);
    m_fonts.push_back(font);
    return int(m_fonts.size() - 1);
}

int Resources::pictureIndex(const QImage& picture)
{
    for (size_t i = 0; i < m_pictures.size(); ++i)
        if (m_pictures[i].cacheKey() == picture.cacheKey())
            return int(i);
    m_pictures.push_back(picture);
    return int(m_pictures.size() - 1);
}

Page::Page(int number, double widthMm, double heightMm)
    : m_number(number), m_width(toUnits(widthMm)), m_height(toUnits(heightMm))
{
}

QStringView Page::text(const PageItem& item) const
{
    return QStringView(m_text).mid(item.textStart, item.textLength);
}

void Page::addText(PageItem item, const QString& text)
{
    item.textStart = quint32(m_text.size());
    item.textLength = quint32(text.size());
    m_text += text;
    m_items.push_back(item);
}

Page::TakenItems Page::takeItemsFrom(size_t index)
{
    TakenItems taken;
    if (index >= m_items.size())
        return taken;
    // The texts of the items taken are the tail of the page's text from the first of them on.
    qsizetype cut = m_text.size();
    for (size_t i = index; i < m_items.size(); ++i)
        if (m_items[i].kind == PageItem::Kind::Text)
            cut = std::min<qsizetype>(cut, m_items[i].textStart);
    taken.text = QStringView(m_text).mid(cut).toString();
    taken.items.assign(m_items.begin() + long(index), m_items.end());
    for (PageItem& item : taken.items)
        if (item.kind == PageItem::Kind::Text)
            item.textStart -= quint32(cut);
    m_items.resize(index);
    m_text.truncate(cut);
    return taken;
}

void Page::addItems(const TakenItems& taken, qint32 shiftY)
{
    const quint32 base = quint32(m_text.size());
    m_text += taken.text;
    for (PageItem item : taken.items) {
        item.y += shiftY;
        if (item.kind == PageItem::Kind::Text)
            item.textStart += base;
        m_items.push_back(item);
    }
}

void Page::reset(int number, double widthMm, double heightMm)
{
    m_number = number;
    m_width = toUnits(widthMm);
    m_height = toUnits(heightMm);
    m_items.clear();
    m_text.resize(0);
    m_outline.clear();
}

void Page::squeeze()
{
    m_items.shrink_to_fit();
    m_text.squeeze();
    m_outline.shrink_to_fit();
}

} // namespace keldo::reporting
