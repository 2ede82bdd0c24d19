/*
 * Rebuilds a HarfBuzz face from the tables of a QRawFont, then writes text into page content
 * streams in runs of two kinds. One kind is one-byte Windows Latin codes for the characters the
 * face has in that encoding. The other is two-byte glyph ids for everything else. While text goes
 * by, it records which codes and glyphs were shown: m_codeGlyph by code, m_unicodeOf by glyph. At
 * the end, write turns those records into font dictionaries, descriptors, ToUnicode streams and
 * one shared subset font file. write must therefore come after every appendText and
 * appendOneByteString call, since the subset holds only what was recorded by then.
 */
#include "reporting/pdffont.h"

#include "reporting/pdfoutput.h"
#include "reporting/reporterror.h"

#include <algorithm>
#include <cstring>
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

namespace keldo::reporting {

namespace {

// The tables a TrueType face needs to be rebuilt and subset; layout tables are left out
// because the text is placed glyph by glyph from the advances.
constexpr const char* kTables[] = {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cmap",
                                   "name", "OS/2", "post", "cvt ", "fpgm", "prep", "gasp"};

// Reads a big-endian signed 16-bit value, so bytes 0xFF 0x9C give -100; a table too short for the
// offset, including an empty one, gives the fallback instead.
int int16At(const QByteArray& table, int offset, int fallback = 0)
{
    if (table.size() < offset + 2)
        return fallback;
    return qint16((quint8(table[offset]) << 8) | quint8(table[offset + 1]));
}

// Writes the low 16 bits as four uppercase hex digits, e.g. 0xE9 becomes "00E9"; higher bits are
// dropped.
void appendHex4(std::string& out, quint32 value)
{
    static const char hex[] = "0123456789ABCDEF";
    out.push_back(hex[(value >> 12) & 15]);
    out.push_back(hex[(value >> 8) & 15]);
    out.push_back(hex[(value >> 4) & 15]);
    out.push_back(hex[value & 15]);
}

// A character beyond the basic plane becomes a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
// whose top bits 0x3D and low ten bits 0x200 give "D83DDE00".
void appendUtf16Hex(std::string& out, char32_t cp)
{
    if (cp < 0x10000) {
        appendHex4(out, cp);
    } else {
        appendHex4(out, 0xD800 + ((cp - 0x10000) >> 10));
        appendHex4(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
}

// The characters of the Windows Latin encoding beyond Latin-1, by character, with their codes.
constexpr std::pair<char16_t, quint8> kWinLatinExtra[] = {
    {0x0152, 0x8C}, {0x0153, 0x9C}, {0x0160, 0x8A}, {0x0161, 0x9A}, {0x0178, 0x9F}, {0x017D, 0x8E},
    {0x017E, 0x9E}, {0x0192, 0x83}, {0x02C6, 0x88}, {0x02DC, 0x98}, {0x2013, 0x96}, {0x2014, 0x97},
    {0x2018, 0x91}, {0x2019, 0x92}, {0x201A, 0x82}, {0x201C, 0x93}, {0x201D, 0x94}, {0x201E, 0x84},
    {0x2020, 0x86}, {0x2021, 0x87}, {0x2022, 0x95}, {0x2026, 0x85}, {0x2030, 0x89}, {0x2039, 0x8B},
    {0x203A, 0x9B}, {0x20AC, 0x80}, {0x2122, 0x99}};

// Binary search, so kWinLatinExtra must stay sorted by character; a character missing from it
// gives 0, which every caller reads as "no one-byte code".
quint8 extraCode(char16_t c)
{
    const auto* end = std::end(kWinLatinExtra);
    const auto* it = std::lower_bound(std::begin(kWinLatinExtra), end, c,
                                      [](const auto& e, char16_t v) { return e.first < v; });
    return it != end && it->first == c ? it->second : 0;
}

// The reverse of the encoding, for ToUnicode maps and the subset's cmap: codes outside 0x80–0x9F
// stand for the character of the same number, the rest are searched linearly, and a code in that
// range with no entry gives 0.
char16_t characterOfCode(int code)
{
    if (code < 0x80 || code >= 0xA0)
        return char16_t(code);
    for (const auto& [c, k] : kWinLatinExtra)
        if (k == code)
            return c;
    return 0;
}

// Whether a character below U+0100 is its own code in the one-byte encoding: the printable ASCII
// and Latin-1 characters, without the no-break space and the soft hyphen (the encoding's names
// for those codes are the plain space and hyphen).
bool latinEncoded(char16_t c)
{
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA1 && c <= 0xFF && c != 0xAD);
}

// A font's entry in the page resources.
void appendFontName(std::string& out, bool wide, int face)
{
    // Face 3 gives "/F3" for the one-byte font and "/U3" for the two-byte one; appendSelection and
    // write both use this, so content streams and resource dictionaries name fonts alike.
    out.append(wide ? "/U" : "/F");
    PdfOutput::appendInt(out, face);
}

} // namespace

// The outline check comes before any HarfBuzz object is created, so the throw leaves nothing to
// release; m_bmp starts with -1 for every basic-plane character, meaning not looked up yet.
PdfFont::PdfFont(const QRawFont& font, int face) : m_raw(font), m_index(face), m_bmp(0x10000, -1)
{
    if (m_raw.fontTable("glyf").isEmpty())
        throw ReportError(QStringLiteral("A fonte '%1' não tem contornos TrueType e não pode ser "
                                         "incluída no arquivo PDF.")
                              .arg(m_raw.familyName()));
    // Missing tables are skipped. Duplicate mode copies each table, so the QByteArray can go out
    // of scope while the builder keeps the data.
    hb_face_t* builder = hb_face_builder_create();
    for (const char* tag : kTables) {
        const QByteArray table = m_raw.fontTable(tag);
        if (table.isEmpty())
            continue;
        hb_blob_t* blob = hb_blob_create(table.constData(), unsigned(table.size()),
                                         HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
        hb_face_builder_add_table(builder, hb_tag_from_string(tag, 4), blob);
        hb_blob_destroy(blob);
    }
    // Referencing the builder's blob serialises the collected tables into one font file; the face
    // made from it holds its own reference, so both the builder and the local blob reference can
    // be released.
    hb_blob_t* data = hb_face_reference_blob(builder);
    hb_face_destroy(builder);
    m_face = hb_face_create(data, 0);
    hb_blob_destroy(data);
    m_font = hb_font_create(m_face);
    m_upem = hb_face_get_upem(m_face);
    // Advances are read once for every glyph in font units; m_unicodeOf is sized to the glyph
    // count, and glyphFor treats any id outside it as missing.
    const unsigned glyphs = hb_face_get_glyph_count(m_face);
    m_unicodeOf.assign(glyphs, 0);
    m_advance.resize(glyphs);
    for (unsigned g = 0; g < glyphs; ++g)
        m_advance[g] = quint16(hb_font_get_glyph_h_advance(m_font, g));
    const QByteArray post = m_raw.fontTable("post");
    // The post table's underline position (offset 8) is negated so that a positive value lies
    // below the baseline: -75 units at 1000 per em gives 0.075 em. Short tables fall back to -100
    // and 50 units.
    m_underlinePosition = -int16At(post, 8, -100) / double(m_upem);
    m_underlineThickness = int16At(post, 10, 50) / double(m_upem);
    // Below U+0100, a character's one-byte code is the character itself, but it is only filled in
    // when the face actually has a glyph for it.
    for (char16_t c = 0; c < 0x100; ++c)
        if (latinEncoded(c) && glyphFor(c) != 0) {
            m_latinCode[c] = quint8(c);
            m_latinGlyph[c] = quint16(glyphFor(c));
        }
}

PdfFont::~PdfFont()
{
    hb_font_destroy(m_font);
    hb_face_destroy(m_face);
}

// Basic-plane results are cached, including 0 for a missing glyph, so each character reaches
// HarfBuzz at most once; characters beyond U+FFFF are looked up every time.
quint32 PdfFont::glyphFor(char32_t codePoint)
{
    if (codePoint < 0x10000 && m_bmp[codePoint] >= 0)
        return quint32(m_bmp[codePoint]);
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(m_font, codePoint, &glyph) || glyph >= m_unicodeOf.size())
        glyph = 0;
    if (codePoint < 0x10000)
        m_bmp[codePoint] = qint32(glyph);
    return glyph;
}

// The range test skips the search for most characters, e.g. anything above the table's last entry.
// The glyphFor call also leaves the glyph in m_bmp, which putOneByte then reads directly.
quint8 PdfFont::codeOf(char16_t c)
{
    if (c < 0x100)
        return m_latinCode[c];
    if (c < kWinLatinExtra[0].first || c > std::end(kWinLatinExtra)[-1].first)
        return 0;
    const quint8 code = extraCode(c);
    return code != 0 && glyphFor(c) != 0 ? code : 0;
}

void PdfFont::appendSelection(std::string& out, bool wide, double size,
                              FontSelection& current) const
{
    // For face 2, the two-byte font is number 5; when a run asks for it at the size already
    // selected, nothing is written, otherwise e.g. "/U2 9.5 Tf".
    const int font = 2 * m_index + (wide ? 1 : 0);
    if (font == current.font && size == current.size)
        return;
    appendFontName(out, wide, m_index);
    out.push_back(' ');
    PdfOutput::appendNumber(out, size, 2);
    out.append(" Tf\n");
    current.font = font;
    current.size = size;
}

// Alternates runs until the text is used up. For a face with those glyphs, "Olá 漢字" gives "Olá "
// as one /F run and then a /U run for the last two characters. Each run reselects its font only
// when needed.
double PdfFont::appendText(std::string& out, QStringView text, double size, FontSelection& current)
{
    static constexpr char kEnd[] = ")Tj\n";
    const char16_t* units = text.utf16();
    const qsizetype n = text.size();
    quint64 advance = 0;
    qsizetype i = 0;
    while (i < n) {
        // A run's kind is decided by its first unit; a unit with no one-byte code starts a
        // two-byte run.
        const bool wide = codeOf(units[i]) == 0;
        select(out, wide, size, current);
        m_wideUsed = m_wideUsed || wide;
        // Written in place: at most two bytes a character in one byte (escaped), four a UTF-16
        // unit in two (both bytes escaped), the parentheses and the operator.
        const size_t start = out.size();
        // Reserves the worst case for the rest of the text, then shrinks. A surrogate pair uses
        // two units for four bytes, so it stays within the reserve.
        out.resize(start + 1 + size_t(n - i) * (wide ? 4 : 2) + sizeof kEnd - 1);
        char* p = out.data() + start;
        *p++ = '(';
        if (!wide) {
            p = putOneByte(p, units, i, n, advance);
        } else {
            // The two-byte run stops at the first unit that has a one-byte code, and the outer
            // loop then opens a one-byte run there. A surrogate without its partner is looked up
            // as it stands.
            for (; i < n; ++i) {
                char32_t cp = units[i];
                if (codeOf(units[i]) != 0)
                    break;
                if (QChar::isHighSurrogate(cp) && i + 1 < n && QChar::isLowSurrogate(units[i + 1]))
                    cp = QChar::surrogateToUcs4(char16_t(cp), units[++i]);
                const qint32 known = cp < 0x10000 ? m_bmp[cp] : -1;
                const quint32 glyph = known >= 0 ? quint32(known) : glyphFor(cp);
                // The first character shown with a glyph is the one its ToUnicode entry gives.
                // Glyph 0 is never recorded, so it gets no width or map entry.
                if (glyph != 0 && m_unicodeOf[glyph] == 0)
                    m_unicodeOf[glyph] = cp;
                advance += m_advance[glyph];
                // The glyph id is written high byte first. Parentheses and backslashes are
                // escaped, and a carriage-return byte is written as \r, since a bare one would be
                // read back as a line end.
                for (const char byte : {char(glyph >> 8), char(glyph & 0xFF)}) {
                    if (byte == '(' || byte == ')' || byte == '\\') {
                        *p++ = '\\';
                        *p++ = byte;
                    } else if (byte == '\r') {
                        *p++ = '\\';
                        *p++ = 'r';
                    } else {
                        *p++ = byte;
                    }
                }
            }
        }
        // Closes the show operator and cuts the string back to the bytes actually written.
        std::memcpy(p, kEnd, sizeof kEnd - 1);
        p += sizeof kEnd - 1;
        out.resize(size_t(p - out.data()));
    }
    // Advances add up in font units and are divided once at the end: 1200 units at 2048 per em
    // gives about 0.586 em.
    return double(advance) / m_upem;
}

// Below U+0100 the glyph comes from m_latinGlyph; above, from m_bmp, which codeOf has just filled.
// Codes are all at least 0x20, so only parentheses and backslash need escaping.
char* PdfFont::putOneByte(char* p, const char16_t* units, qsizetype& i, qsizetype n,
                          quint64& advance)
{
    for (; i < n; ++i) {
        const quint8 code = codeOf(units[i]);
        if (code == 0)
            break;
        const quint32 glyph = units[i] < 0x100 ? m_latinGlyph[code] : quint32(m_bmp[units[i]]);
        // Recording the glyph per code is what later puts the code into the widths, the one-byte
        // ToUnicode map and the subset.
        m_codeGlyph[code] = glyph;
        advance += m_advance[glyph];
        if (code == '(' || code == ')' || code == '\\')
            *p++ = '\\';
        *p++ = char(code);
    }
    return p;
}

// Surrogates never have a one-byte code, so any character beyond U+FFFF makes this false; the
// check also fills the glyph cache.
bool PdfFont::oneByte(QStringView text)
{
    const char16_t* units = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i)
        if (codeOf(units[i]) == 0)
            return false;
    return true;
}

// Writes no font selection or operator; the caller provides both. The string ends at the first
// unit without a one-byte code, so callers are expected to check oneByte first.
double PdfFont::appendOneByteString(std::string& out, QStringView text)
{
    const size_t start = out.size();
    out.resize(start + 2 + size_t(text.size()) * 2);
    char* p = out.data() + start;
    *p++ = '(';
    qsizetype i = 0;
    quint64 advance = 0;
    p = putOneByte(p, text.utf16(), i, text.size(), advance);
    *p++ = ')';
    out.resize(size_t(p - out.data()));
    return double(advance) / m_upem;
}

bool PdfFont::usedSimple() const
{
    return std::any_of(m_codeGlyph.begin(), m_codeGlyph.end(), [](quint32 g) { return g != 0; });
}

bool PdfFont::usedWide() const
{
    return m_wideUsed;
}

// Hashes the recorded glyph ids and the used one-byte codes, the latter offset by 0x10000 so a
// code cannot hash like a glyph id, and spells the hash as six letters in base 26. The same text
// thus always gives the same tag.
std::string PdfFont::subsetName() const
{
    // The tag is drawn from the glyphs kept, as subset tags are meant to be.
    quint32 hash = 2166136261u;
    for (size_t g = 0; g < m_unicodeOf.size(); ++g)
        if (m_unicodeOf[g] != 0)
            hash = (hash ^ quint32(g)) * 16777619u;
    for (int code = 0; code < 256; ++code)
        if (m_codeGlyph[size_t(code)] != 0)
            hash = (hash ^ quint32(0x10000 + code)) * 16777619u;
    std::string name;
    for (int i = 0; i < 6; ++i, hash /= 26)
        name.push_back(char('A' + hash % 26));
    name.push_back('+');
    char buffer[128];
    unsigned length = sizeof buffer;
    // Takes the face's PostScript name, or the family name without spaces. Control, non-ASCII and
    // delimiter characters are then replaced by '-' so the result can stand as a PDF name.
    if (hb_ot_name_get_utf8(m_face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &length,
                            buffer) > 0) {
        name.append(buffer);
    } else {
        name.append(m_raw.familyName().remove(QLatin1Char(' ')).toStdString());
    }
    for (char& c : name)
        if (c <= ' ' || c > '~' || std::string_view("()<>[]{}/%#").find(c) != std::string::npos)
            c = '-';
    return name;
}

// Glyph 0 is always kept. The two-byte glyphs are added by id, and the one-byte ones both by id
// and through their characters, so the subset's cmap still maps those characters.
std::string PdfFont::fontFile() const
{
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input)
        throw ReportError(QStringLiteral("Memória insuficiente para gravar o arquivo PDF."));
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    hb_set_add(glyphs, 0);
    for (size_t g = 0; g < m_unicodeOf.size(); ++g)
        if (m_unicodeOf[g] != 0)
            hb_set_add(glyphs, hb_codepoint_t(g));
    // The one-byte font finds its glyphs through the characters its codes stand for.
    hb_set_t* unicodes = hb_subset_input_unicode_set(input);
    for (int code = 0; code < 256; ++code) {
        if (m_codeGlyph[size_t(code)] != 0) {
            hb_set_add(glyphs, m_codeGlyph[size_t(code)]);
            hb_set_add(unicodes, characterOfCode(code));
        }
    }
    // Glyph ids stay as they are: the pages already written use them as character codes.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    // The input is released before the result is checked, so a failed subset also throws without
    // leaking it.
    hb_face_t* subset = hb_subset_or_fail(m_face, input);
    hb_subset_input_destroy(input);
    if (!subset)
        throw ReportError(QStringLiteral("Não foi possível incluir a fonte '%1' no arquivo PDF.")
                              .arg(m_raw.familyName()));
    // The subset face is serialised and copied into the returned string before its blob and face
    // are released.
    hb_blob_t* blob = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    std::string bytes(data, length);
    hb_blob_destroy(blob);
    hb_face_destroy(subset);
    return bytes;
}

namespace {

// A ToUnicode map from codes of one or two bytes to characters.
std::string unicodeMap(const std::vector<std::pair<quint32, char32_t>>& pairs, bool twoBytes)
{
    // Builds the map text: a one- or two-byte code space, then bfchar blocks of at most 100
    // entries, the most one such block may hold. An empty list gives a map with no blocks.
    std::string map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n";
    map.append(twoBytes ? "<0000> <FFFF>" : "<00> <FF>");
    map.append("\nendcodespacerange\n");
    for (size_t i = 0; i < pairs.size(); i += 100) {
        const size_t n = std::min<size_t>(100, pairs.size() - i);
        PdfOutput::appendInt(map, qint64(n));
        map.append(" beginbfchar\n");
        for (size_t j = i; j < i + n; ++j) {
            map.push_back('<');
            if (twoBytes) {
                appendHex4(map, pairs[j].first);
            } else {
                // A one-byte code is written as four digits and only the last two are kept, so
                // 0xE9 becomes "E9".
                std::string code;
                appendHex4(code, pairs[j].first);
                map.append(code, 2, 2);
            }
            map.append("> <");
            appendUtf16Hex(map, pairs[j].second);
            map.append(">\n");
        }
        map.append("endbfchar\n");
    }
    map.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    return map;
}

} // namespace

// Two-byte map from every recorded glyph id, in ascending order, to the character first shown with
// it.
std::string PdfFont::toUnicode() const
{
    std::vector<std::pair<quint32, char32_t>> pairs;
    for (size_t g = 0; g < m_unicodeOf.size(); ++g)
        if (m_unicodeOf[g] != 0)
            pairs.emplace_back(quint32(g), m_unicodeOf[g]);
    return unicodeMap(pairs, true);
}

// One-byte map from each used code to the character of the encoding, which need not be the one in
// the text, e.g. a no-break space shows as code 0xA0.
std::string PdfFont::simpleToUnicode() const
{
    std::vector<std::pair<quint32, char32_t>> pairs;
    for (int code = 0; code < 256; ++code)
        if (m_codeGlyph[size_t(code)] != 0)
            pairs.emplace_back(quint32(code), characterOfCode(code));
    return unicodeMap(pairs, false);
}

// Groups consecutive recorded glyphs into "first [w w ...]" runs, widths scaled to 1000 per em.
// Glyphs 3, 4 and 7 give "[3 [w3 w4 ] 7 [w7 ] ]". An advance of 1229 at 2048 per em is about
// 600.1; unrecorded glyphs fall to /DW 1000.
std::string PdfFont::widths() const
{
    std::string w = "[";
    size_t g = 0;
    while (g < m_unicodeOf.size()) {
        if (m_unicodeOf[g] == 0) {
            ++g;
            continue;
        }
        PdfOutput::appendInt(w, qint64(g));
        w.append(" [");
        for (; g < m_unicodeOf.size() && m_unicodeOf[g] != 0; ++g) {
            PdfOutput::appendNumber(w, m_advance[g] * 1000.0 / m_upem, 2);
            w.push_back(' ');
        }
        w.append("] ");
    }
    w.push_back(']');
    return w;
}

// Only called when usedSimple is true (write checks it), so both scans stop at a used code. Unused
// codes between first and last get width 0, and the last width closes the array.
std::string PdfFont::simpleWidths(int& first, int& last) const
{
    first = 0;
    while (m_codeGlyph[size_t(first)] == 0)
        ++first;
    last = 255;
    while (m_codeGlyph[size_t(last)] == 0)
        --last;
    std::string w = "[";
    for (int code = first; code <= last; ++code) {
        const quint32 glyph = m_codeGlyph[size_t(code)];
        PdfOutput::appendNumber(w, glyph != 0 ? m_advance[glyph] * 1000.0 / m_upem : 0.0, 2);
        w.push_back(code < last ? ' ' : ']');
    }
    return w;
}

// Metrics are converted to 1000 units per em with truncating integer division: 1638 units at 2048
// per em gives 799. Cap height comes from OS/2 version 2 or later, otherwise the ascent is used.
int PdfFont::writeDescriptor(PdfOutput& out, const std::string& name, int file) const
{
    const int number = out.reserve();
    auto em = [&](int units) { return qint64(units) * 1000 / qint64(m_upem); };
    const QByteArray head = m_raw.fontTable("head"), hhea = m_raw.fontTable("hhea"),
                     os2 = m_raw.fontTable("OS/2"), post = m_raw.fontTable("post");
    const int ascent = int16At(hhea, 4, int(m_upem));
    const int capHeight = int16At(os2, 0) >= 2 ? int16At(os2, 88, ascent) : ascent;
    // The italic angle is a 16.16 fixed value: whole part from offset 4, fraction from offset 6. A
    // non-zero angle adds the italic flag 64 to the non-symbolic flag 32.
    const double italicAngle = (int16At(post, 4) * 65536 + quint16(int16At(post, 6))) / 65536.0;
    std::string& d = out.beginObject(number);
    d += "<< /Type /FontDescriptor /FontName /" + name + " /Flags " +
         std::to_string(italicAngle != 0 ? 32 + 64 : 32) + " /FontBBox [" +
         std::to_string(em(int16At(head, 36))) + ' ' + std::to_string(em(int16At(head, 38))) + ' ' +
         std::to_string(em(int16At(head, 40))) + ' ' + std::to_string(em(int16At(head, 42))) +
         "] /ItalicAngle ";
    PdfOutput::appendNumber(d, italicAngle, 2);
    d += " /Ascent " + std::to_string(em(ascent)) + " /Descent " +
         std::to_string(em(int16At(hhea, 6))) + " /CapHeight " + std::to_string(em(capHeight)) +
         " /StemV 80 /FontFile2 " + std::to_string(file) + " 0 R >>";
    out.endObject();
    return number;
}

// Fonts never used write nothing. The font file's number is reserved first so that each descriptor
// can point to it, but the file is written last. When both fonts are used, each gets its own
// descriptor over the one shared file.
void PdfFont::write(PdfOutput& out, std::string& resources) const
{
    const bool simple = usedSimple(), wide = usedWide();
    if (!simple && !wide)
        return;
    const std::string name = subsetName();
    const int file = out.reserve();
    auto entry = [&](bool twoBytes, int number) {
        resources.push_back(' ');
        appendFontName(resources, twoBytes, m_index);
        resources.push_back(' ');
        PdfOutput::appendInt(resources, number);
        resources.append(" 0 R");
    };
    if (simple) {
        const int font = out.reserve(), cmap = out.reserve();
        const int descriptor = writeDescriptor(out, name, file);
        int first = 0, last = 0;
        const std::string widths = simpleWidths(first, last);
        std::string& f = out.beginObject(font);
        f += "<< /Type /Font /Subtype /TrueType /BaseFont /" + name + " /FirstChar " +
             std::to_string(first) + " /LastChar " + std::to_string(last) + " /Widths " + widths +
             " /Encoding /WinAnsiEncoding /FontDescriptor " + std::to_string(descriptor) +
             " 0 R /ToUnicode " + std::to_string(cmap) + " 0 R >>";
        out.endObject();
        // Empty extra dictionary entries; PdfOutput writes the stream's own length.
        out.writeStream(cmap, {}, simpleToUnicode());
        entry(false, font);
    }
    if (wide) {
        const int type0 = out.reserve(), cidFont = out.reserve(), cmap = out.reserve();
        const int descriptor = writeDescriptor(out, name, file);
        std::string& t = out.beginObject(type0);
        t += "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
             " /Encoding /Identity-H /DescendantFonts [" + std::to_string(cidFont) +
             " 0 R] /ToUnicode " + std::to_string(cmap) + " 0 R >>";
        out.endObject();
        std::string& cid = out.beginObject(cidFont);
        cid += "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
               " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
               " /FontDescriptor " +
               std::to_string(descriptor) + " 0 R /CIDToGIDMap /Identity /DW 1000 /W " + widths() +
               " >>";
        out.endObject();
        out.writeStream(cmap, {}, toUnicode());
        entry(true, type0);
    }
    const std::string bytes = fontFile();
    // Length1 gives the font program's unencoded size, which can differ from the stream's stored
    // length once PdfOutput compresses it.
    out.writeStream(file, "/Length1 " + std::to_string(bytes.size()), bytes);
}

} // namespace keldo::reporting
