#pragma once
// One font face embedded in a PDF as a TrueType subset (CIDFontType2, Identity-H): the face is
// rebuilt from the tables of the font Qt resolved for the layout, so the file shows exactly the
// glyphs the text was measured with. Glyph codes are the face's own glyph ids (the subset keeps
// them), so pages can be written before the subset is known; the glyphs used and the characters
// they stand for are noted as text goes by, and become the subset and its ToUnicode map at the
// end. A face without TrueType outlines is a ReportError.

#include <QRawFont>
#include <QStringView>
#include <string>
#include <vector>

struct hb_face_t;
struct hb_font_t;

namespace keldo::pdf {

class PdfOutput;

class PdfFont
{
public:
    explicit PdfFont(const QRawFont& font);
    ~PdfFont();
    PdfFont(const PdfFont&) = delete;
    PdfFont& operator=(const PdfFont&) = delete;

    // Appends the text as a string of glyph codes; returns its advance in ems.
    double appendText(std::string& out, QStringView text);
    // Underline position below the baseline and thickness, in ems.
    double underlinePosition() const { return m_underlinePosition; }
    double underlineThickness() const { return m_underlineThickness; }
    // The font objects; `number` is the Type0 font the pages refer to.
    void write(PdfOutput& out, int number) const;

private:
    quint32 glyphFor(char32_t codePoint);
    std::string subsetName() const;
    std::string fontFile() const;
    std::string toUnicode() const;
    std::string widths() const;

    QRawFont m_raw;
    hb_face_t* m_face = nullptr;
    hb_font_t* m_font = nullptr;
    unsigned m_upem = 1000;
    std::vector<qint32> m_bmp;         // glyph per character of the basic plane, -1 = not looked up
    std::vector<char32_t> m_unicodeOf; // character per glyph used; 0 = not used
    std::vector<quint16> m_advance;    // advance per glyph, font units
    double m_underlinePosition = 0.1;
    double m_underlineThickness = 0.05;
};

} // namespace keldo::pdf
