/*
 * Turns pages into the readable text the layout tests compare, and stores the pages of one run.
 * The first kUnpacked pages appended stay whole; later ones are kept only as packed bytes. page()
 * unpacks those into one of the kAtHand slots, reusing the slot asked for least recently. Every
 * coordinate in a dump goes through mm(), so a dump shows millimetres with two decimals.
 */
#include "reporting/pagelist.h"

#include <QTextStream>

namespace keldo::reporting {

namespace {

QString mm(qint32 units)
{
    // Item units are hundredths of a millimetre: 1234 prints as 12.34, and -5 prints as -0.05.
    return QString::number(toMm(units), 'f', 2);
}

QString fontText(const FontSpec& f)
{
    QString s = QStringLiteral("%1 %2").arg(f.family).arg(f.size);
    if (f.bold)
        s += QStringLiteral(" B");
    if (f.italic)
        s += QStringLiteral(" I");
    if (f.underline)
        s += QStringLiteral(" U");
    // Black ink is left out, so only coloured fonts add their #rrggbb name.
    if (f.color != QColor(Qt::black))
        s += QLatin1Char(' ') + f.color.name();
    return s;
}

QString colourText(QRgb c)
{
    // Alpha 0 is how items mark no fill or no border, and it prints as none.
    return qAlpha(c) == 0 ? QStringLiteral("none") : QColor(c).name();
}

QChar alignChar(Alignment a)
{
    return a == Alignment::Left    ? QLatin1Char('L')
           : a == Alignment::Right ? QLatin1Char('R')
                                   : QLatin1Char('C');
}

QString itemLine(const Page& page, const PageItem& it, const Resources& res)
{
    const QString frame = QStringLiteral("%1 %2 %3 %4").arg(mm(it.x), mm(it.y), mm(it.w), mm(it.h));
    switch (it.kind) {
    case PageItem::Kind::Text:
        // The line carries the frame, the alignment letter, the measured left edge taken from
        // extra, the font and the text itself.
        return QStringLiteral("text %1 %2 at %3 [%4] \"%5\"")
            .arg(frame, alignChar(it.align), mm(it.extra), fontText(res.font(it.resource)),
                 page.text(it).toString());
    case PageItem::Kind::Line:
        // A line shows its two ends, (x, y) and (x + w, y + h), rather than its frame.
        return QStringLiteral("line %1 %2 %3 %4 weight %5")
            .arg(mm(it.x), mm(it.y), mm(it.x + it.w), mm(it.y + it.h), mm(it.extra));
    case PageItem::Kind::Box:
        return QStringLiteral("box %1 fill %2 pen %3")
            .arg(frame, colourText(it.color), colourText(it.penColor));
    case PageItem::Kind::Picture: {
        const QImage& img = res.picture(it.resource);
        return QStringLiteral("picture %1 %2x%3").arg(frame).arg(img.width()).arg(img.height());
    }
    case PageItem::Kind::CheckBox:
        return QStringLiteral("checkbox %1 %2")
            .arg(frame, it.extra ? QStringLiteral("ticked") : QStringLiteral("clear"));
    }
    return {};
}

} // namespace

PageList::PageList() : m_resources(std::make_shared<Resources>()) {}

void PageList::clear()
{
    m_pages.clear();
    // Cached pages belong to the old indices and must not be returned for a new list.
    m_atHand = {};
    // A new table rather than an emptied one: whoever still holds the old shared pointer keeps its
    // fonts and pictures.
    m_resources = std::make_shared<Resources>();
}

void PageList::append(Page page)
{
    Entry entry;
    // The first kUnpacked pages (64) stay whole with their spare capacity freed; from page 65 on,
    // only the packed form is stored.
    if (m_pages.size() < std::size_t(kUnpacked)) {
        page.squeeze();
        entry.page = std::move(page);
    } else {
        entry.packed = page.packed();
    }
    m_pages.push_back(std::move(entry));
}

const Page& PageList::page(int index) const
{
    Q_ASSERT(index >= 0 && index < pageCount());
    const Entry& entry = m_pages[size_t(index)];
    if (entry.packed.empty())
        return entry.page;
    // The least recently asked for makes room.
    AtHand* slot = &m_atHand.front();
    for (AtHand& at : m_atHand) {
        if (at.index == index) {
            at.lastUse = ++m_uses;
            return at.page;
        }
        if (at.lastUse < slot->lastUse)
            slot = &at;
    }
    // Cleared first so that, if unpacking throws, the slot matches no index instead of the one it
    // held.
    slot->index = -1;
    slot->page = Page::unpacked(entry.packed);
    slot->index = index;
    // Each hit or fill takes a new, higher counter value, so the smallest lastUse marks the page
    // asked for least recently.
    slot->lastUse = ++m_uses;
    return slot->page;
}

QString PageList::dumpPage(const Page& page, const Resources& resources, bool withOutline)
{
    QString out;
    QTextStream s(&out);
    s << "page " << page.number() << ' ' << QString::number(page.widthMm(), 'f', 2) << 'x'
      << QString::number(page.heightMm(), 'f', 2) << '\n';
    if (withOutline)
        for (const OutlineNode& node : page.outline())
            s << "  outline " << node.level << ' ' << mm(node.y) << " \"" << node.title << "\"\n";
    for (const PageItem& it : page.items())
        s << "  " << itemLine(page, it, resources) << '\n';
    return out;
}

QString PageList::dump(bool withOutline) const
{
    QString out;
    for (int i = 0; i < pageCount(); ++i)
        out += dumpPage(page(i), *m_resources, withOutline);
    return out;
}

} // namespace keldo::reporting
