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

std::vector<std::pair<PageItem, QString>> Page::takeItemsFrom(size_t index)
{
    std::vector<std::pair<PageItem, QString>> taken;
    qsizetype cut = m_text.size();
    for (size_t i = index; i < m_items.size(); ++i) {
        const PageItem& item = m_items[i];
        if (item.kind == PageItem::Kind::Text) {
            taken.emplace_back(item, text(item).toString());
            cut = std::min<qsizetype>(cut, item.textStart);
        } else {
            taken.emplace_back(item, QString());
        }
    }
    m_items.resize(std::min(index, m_items.size()));
    m_text.truncate(cut);
    return taken;
}

void Page::squeeze()
{
    m_items.shrink_to_fit();
    m_text.squeeze();
    m_outline.shrink_to_fit();
}

} // namespace keldo::reporting
