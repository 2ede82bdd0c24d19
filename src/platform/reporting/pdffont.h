#pragma once
// One font face embedded in a PDF as a TrueType subset, shown through two fonts that share the
// subset: a simple TrueType font in the one-byte Windows Latin encoding for the characters it
// has (most of a report's text, one byte a character in the content streams), and a CID font
// (CIDFontType2, Identity-H, two bytes a glyph) for everything else. The face is rebuilt from
// the tables of the font Qt resolved for the layout, so the file shows exactly the glyphs the
// text was measured with. The subset keeps the face's glyph ids, which are the CID font's codes,
// and maps the one-byte font's characters in its Unicode cmap, so pages can be written before
// the subset is known; the glyphs used and the characters they stand for are noted as text goes
// by, and become the subset, its widths and the ToUnicode maps at the end. A face without
// TrueType outlines is a ReportError.

#include <QRawFont>
#include <QStringView>
#include <array>
#include <string>
#include <vector>

struct hb_face_t;
struct hb_font_t;

namespace keldo::reporting {

class PdfOutput;

// The font and size a content stream has selected: `font` is 2 * face for the one-byte font,
// 2 * face + 1 for the two-byte one, -1 before any.
struct FontSelection
{
    int font = -1;
    double size = 0;
};

class PdfFont
{
public:
    PdfFont(const QRawFont& font, int face);
    ~PdfFont();
    PdfFont(const PdfFont&) = delete;
    PdfFont& operator=(const PdfFont&) = delete;

    // Appends the text as show operators in runs of either encoding, each selecting its font at
    // `size` (text space units) when `current` differs; returns the text's advance in ems.
    double appendText(std::string& out, QStringView text, double size, FontSelection& current);
    // Whether every character of the text is in the one-byte font.
    bool oneByte(QStringView text);
    // A text in the one-byte font as a bare string, for a show-with-positions array; returns its
    // advance in ems.
    double appendOneByteString(std::string& out, QStringView text);
    // Selects the one-byte or the two-byte font at `size` when `current` differs.
    void select(std::string& out, bool wide, double size, FontSelection& current) const
    {
        if (current.font != 2 * m_index + (wide ? 1 : 0) || current.size != size)
            appendSelection(out, wide, size, current);
    }
    // Underline position below the baseline and thickness, in ems.
    double underlinePosition() const { return m_underlinePosition; }
    double underlineThickness() const { return m_underlineThickness; }
    // Writes the fonts used and appends their entries ("/F0 12 0 R") to a resource dictionary.
    void write(PdfOutput& out, std::string& resources) const;

private:
    quint32 glyphFor(char32_t codePoint);
    bool usedSimple() const;
    bool usedWide() const;
    void appendSelection(std::string& out, bool wide, double size, FontSelection& current) const;
    std::string subsetName() const;
    std::string fontFile() const;
    std::string toUnicode() const;
    std::string simpleToUnicode() const;
    std::string widths() const;
    std::string simpleWidths(int& first, int& last) const;
    int writeDescriptor(PdfOutput& out, const std::string& name, int file) const;

    quint8 codeOf(char16_t c);
    // Writes the characters from i on while they are in the one-byte font, escaped, adding up
    // their advances; i ends at the first that is not.
    char* putOneByte(char* p, const char16_t* units, qsizetype& i, qsizetype n, quint64& advance);

    QRawFont m_raw;
    int m_index = 0; // the face's number among the document's, in its fonts' resource names
    hb_face_t* m_face = nullptr;
    hb_font_t* m_font = nullptr;
    unsigned m_upem = 1000;
    std::vector<qint32> m_bmp;         // glyph per character of the basic plane, -1 = not looked up
    std::vector<char32_t> m_unicodeOf; // character per glyph shown in two bytes; 0 = none
    std::vector<quint16> m_advance;    // advance per glyph, font units
    // One-byte codes of the characters below U+0100 (0 = none), and the glyph shown per code,
    // 0 while unused.
    std::array<quint8, 256> m_latinCode{};
    std::array<quint16, 256> m_latinGlyph{}; // by code, for the codes below U+0100
    std::array<quint32, 256> m_codeGlyph{};
    bool m_wideUsed = false;
    double m_underlinePosition = 0.1;
    double m_underlineThickness = 0.05;
};

} // namespace keldo::reporting
