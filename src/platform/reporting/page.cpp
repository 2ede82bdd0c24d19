/*
 * Holds one laid-out page: items in a vector, all their texts in one string addressed by start and
 * length, plus the outline nodes. Fonts and pictures are kept in the shared Resources and referred
 * to by index. takeItemsFrom and addItems move a tail of items with their texts between pages,
 * rebasing text offsets and shifting y. packed() writes the page fields, the raw item bytes, the
 * text and the outline, prefixes the result with its uncompressed size and deflates it at level 1;
 * unpacked() reads them back in the same order.
 */
#include "reporting/page.h"

#include "reporting/reporterror.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <type_traits>

namespace keldo::reporting {

int Resources::fontIndex(const FontSpec& font)
{
    // A linear search on full equality keeps each distinct font at one stable index.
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
    // The text goes on the end of the page buffer; the item records where it starts and how long
    // it is.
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
    // addText always appends, so no kept item has text past the cut.
    m_items.resize(index);
    m_text.truncate(cut);
    return taken;
}

void Page::addItems(const TakenItems& taken, qint32 shiftY)
{
    // The taken texts are appended, and their offsets move by the length the text had before.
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
    // resize(0) keeps the string's allocation for the next page.
    m_text.resize(0);
    m_outline.clear();
}

void Page::squeeze()
{
    m_items.shrink_to_fit();
    m_text.squeeze();
    m_outline.shrink_to_fit();
}

namespace {

// packed() and unpacked() copy items as raw bytes, which needs a trivially copyable PageItem.
static_assert(std::is_trivially_copyable_v<PageItem>);

template <typename T> void put(std::vector<char>& out, const T& value)
{
    const auto* bytes = reinterpret_cast<const char*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

void putText(std::vector<char>& out, QStringView text)
{
    // A text is written as a 32-bit length followed by its UTF-16 code units in native byte order.
    put(out, quint32(text.size()));
    const auto* bytes = reinterpret_cast<const char*>(text.utf16());
    out.insert(out.end(), bytes, bytes + text.size() * qsizetype(sizeof(char16_t)));
}

// Reads what put() wrote; a packed page is only ever one this process made.
class Reader
{
public:
    explicit Reader(const std::vector<char>& bytes) : m_bytes(bytes) {}
    template <typename T> T get()
    {
        T value;
        take(&value, sizeof value);
        return value;
    }
    QString text()
    {
        QString out(qsizetype(get<quint32>()), Qt::Uninitialized);
        take(out.data(), std::size_t(out.size()) * sizeof(char16_t));
        return out;
    }
    void take(void* to, std::size_t size)
    {
        // A read past the end of the buffer throws ReportError instead of copying.
        if (m_at + size > m_bytes.size())
            throw ReportError(QStringLiteral("A packed page is damaged"));
        std::memcpy(to, m_bytes.data() + m_at, size);
        m_at += size;
    }

private:
    const std::vector<char>& m_bytes;
    std::size_t m_at = 0;
};

struct CompressorDeleter
{
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorDeleter
{
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

} // namespace

std::vector<char> Page::packed() const
{
    std::vector<char> raw;
    // The reserve estimates the header, item bytes and two bytes per text character.
    raw.reserve(64 + m_items.size() * sizeof(PageItem) + std::size_t(m_text.size()) * 2);
    put(raw, m_number);
    put(raw, m_width);
    put(raw, m_height);
    put(raw, quint32(m_items.size()));
    const auto* items = reinterpret_cast<const char*>(m_items.data());
    raw.insert(raw.end(), items, items + m_items.size() * sizeof(PageItem));
    putText(raw, m_text);
    put(raw, quint32(m_outline.size()));
    for (const OutlineNode& node : m_outline) {
        put(raw, node.level);
        put(raw, node.y);
        putText(raw, node.title);
    }
    // The fastest level: a page is packed as it is made, while the user waits.
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(1));
    // The native quint32 prefix is the uncompressed size, which unpacked() needs to size its
    // buffer; the bound is the compressor's worst case.
    std::vector<char> out(sizeof(quint32) +
                          libdeflate_deflate_compress_bound(compressor.get(), raw.size()));
    const quint32 rawSize = quint32(raw.size());
    std::memcpy(out.data(), &rawSize, sizeof rawSize);
    const std::size_t size =
        libdeflate_deflate_compress(compressor.get(), raw.data(), raw.size(),
                                    out.data() + sizeof rawSize, out.size() - sizeof rawSize);
    // libdeflate returns 0 when the output does not fit in the buffer given.
    if (size == 0)
        throw ReportError(QStringLiteral("A page could not be packed"));
    out.resize(sizeof rawSize + size);
    out.shrink_to_fit();
    return out;
}

Page Page::unpacked(const std::vector<char>& packed)
{
    quint32 rawSize = 0;
    if (packed.size() < sizeof rawSize)
        throw ReportError(QStringLiteral("A packed page is damaged"));
    std::memcpy(&rawSize, packed.data(), sizeof rawSize);
    // One decompressor per thread, reused across calls and freed by the deleter.
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
        libdeflate_alloc_decompressor());
    // With no actual-size pointer, libdeflate reports failure unless the data fills this buffer
    // exactly.
    std::vector<char> raw(rawSize);
    if (libdeflate_deflate_decompress(decompressor.get(), packed.data() + sizeof rawSize,
                                      packed.size() - sizeof rawSize, raw.data(), raw.size(),
                                      nullptr) != LIBDEFLATE_SUCCESS)
        throw ReportError(QStringLiteral("A packed page is damaged"));
    Reader in(raw);
    Page page;
    page.m_number = in.get<int>();
    page.m_width = in.get<qint32>();
    page.m_height = in.get<qint32>();
    // The item count comes from the data; take() throws before copying if the bytes fall short.
    page.m_items.resize(in.get<quint32>());
    in.take(page.m_items.data(), page.m_items.size() * sizeof(PageItem));
    page.m_text = in.text();
    page.m_outline.resize(in.get<quint32>());
    for (OutlineNode& node : page.m_outline) {
        node.level = in.get<int>();
        node.y = in.get<qint32>();
        node.title = in.text();
    }
    return page;
}

} // namespace keldo::reporting
