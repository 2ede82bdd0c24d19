#pragma once
// The device-independent page: what the engine laid out, in hundredths of a millimetre from
// the sheet's top-left corner. Items are small fixed records; their texts share one string
// per page, so thousands of pages stay compact. Fonts and pictures live in a resource table
// shared by every page of one run.

#include "reporting/fontspec.h"

#include <QImage>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

namespace keldo::reporting {

enum class Alignment : quint8
{
    Left,
    Right,
    Center
};

struct PageItem
{
    enum class Kind : quint8
    {
        Text,
        Line,
        Box,
        Picture,
        CheckBox
    };

    Kind kind = Kind::Text;
    Alignment align = Alignment::Left;
    quint16 resource = 0;              // Text: font index; Picture: picture index
    qint32 x = 0, y = 0, w = 0, h = 0; // frame; a line runs from (x, y) to (x + w, y + h)
    qint32 extra = 0;  // Text: left edge of the measured text; Line, Box: pen weight in
                       // hundredths of a point; CheckBox: 1 when ticked
    QRgb color = 0;    // Text, Line: ink; Box: fill (alpha 0 = none)
    QRgb penColor = 0; // Box: border (alpha 0 = none)
    quint32 textStart = 0;
    quint32 textLength = 0;
};

struct OutlineNode
{
    int level = 0; // 0 for the page node, 1 + group index for a group
    QString title;
    qint32 y = 0; // where the node starts on its page
};

// Fonts and pictures of one run, referred to by index from the items.
class Resources
{
public:
    int fontIndex(const FontSpec& font);
    int pictureIndex(const QImage& picture);
    const FontSpec& font(int index) const { return m_fonts[size_t(index)]; }
    const QImage& picture(int index) const { return m_pictures[size_t(index)]; }
    int fontCount() const { return int(m_fonts.size()); }

private:
    std::vector<FontSpec> m_fonts;
    std::vector<QImage> m_pictures;
};

class Page
{
public:
    Page() = default;
    Page(int number, double widthMm, double heightMm);

    int number() const { return m_number; }
    double widthMm() const { return m_width / 100.0; }
    double heightMm() const { return m_height / 100.0; }

    const std::vector<PageItem>& items() const { return m_items; }
    std::vector<PageItem>& items() { return m_items; }
    QStringView text(const PageItem& item) const;
    // Stores the text and returns the item with its text reference filled in.
    void addText(PageItem item, const QString& text);
    void add(const PageItem& item) { m_items.push_back(item); }
    // Items removed from a page with their texts (a block moved to the next page): the texts
    // are one string, each text item's reference relative to it.
    struct TakenItems
    {
        std::vector<PageItem> items;
        QString text;
    };
    // Removes the items from index on, with their texts.
    TakenItems takeItemsFrom(size_t index);
    // Adds items taken from a page, moved down by shiftY.
    void addItems(const TakenItems& taken, qint32 shiftY);

    const std::vector<OutlineNode>& outline() const { return m_outline; }
    std::vector<OutlineNode>& outline() { return m_outline; }

    // Frees the spare capacity built up while the page was laid out.
    void squeeze();
    // Empties the page for another one, keeping the storage it has (the engine lays every page
    // out in the same one when its devices do not keep them).
    void reset(int number, double widthMm, double heightMm);

    // The page in a compact form (its items, texts and outline compressed), and back: a long
    // page list keeps its pages so.
    std::vector<char> packed() const;
    static Page unpacked(const std::vector<char>& packed);

private:
    int m_number = 0;
    qint32 m_width = 0, m_height = 0;
    std::vector<PageItem> m_items;
    QString m_text;
    std::vector<OutlineNode> m_outline;
};

// Millimetres to the item units and back.
inline qint32 toUnits(double mm)
{
    return qint32(mm * 100.0 + (mm >= 0 ? 0.5 : -0.5));
}
inline double toMm(qint32 units)
{
    return units / 100.0;
}

} // namespace keldo::reporting
