/*
 * Writes a run's pages to a PDF through PdfOutput, building each page's content stream in item
 * units under a matrix that scales them to points with y running downwards. startJob gives the
 * pages tree and the shared resources dictionary their object numbers, so every page can refer to
 * them. endJob writes both once all pages, fonts and pictures are known, followed by the outline,
 * catalog and document info. Fonts are embedded once per face and pictures once per index, on
 * first use. Output goes to a temporary file beside the target, committed at the end of endJob.
 */
#include "reporting/pdfdevice.h"

#include "reporting/pdffont.h"
#include "reporting/pdfoutline.h"
#include "files/besidetarget.h"
#include "reporting/reporterror.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <QImage>
#include <QRawFont>

namespace keldo::reporting {

using namespace reporting;

namespace {

// 2540 units make one inch, which is 72 points, so one unit is about 0.02835 pt.
constexpr double kPtPerUnit = 72.0 / 2540.0; // item units (1/100 mm) to points
constexpr double kUnitsPerPt = 2540.0 / 72.0;

// Writes the colour as three fractions from 0 to 1, then the operator: rg for fill, RG for stroke.
// Alpha is dropped.
void appendColor(std::string& out, QRgb rgb, const char* op)
{
    PdfOutput::appendNumber(out, qRed(rgb) / 255.0);
    out.push_back(' ');
    PdfOutput::appendNumber(out, qGreen(rgb) / 255.0);
    out.push_back(' ');
    PdfOutput::appendNumber(out, qBlue(rgb) / 255.0);
    out.push_back(' ');
    out.append(op);
    out.push_back('\n');
}

// A count of hundredths as a decimal number, trailing zeros cut, at p (room for 24 characters);
// returns the end.
char* putHundredths(char* p, qint64 hundredths)
{
    // Example: 1250 writes 12.5, 300 writes 3 and -1205 writes -12.05. The sign is written first
    // so the division and remainder work on a non-negative count.
    if (hundredths < 0) {
        *p++ = '-';
        hundredths = -hundredths;
    }
    p = std::to_chars(p, p + 20, hundredths / 100).ptr;
    const int fraction = int(hundredths % 100);
    if (fraction != 0) {
        *p++ = '.';
        *p++ = char('0' + fraction / 10);
        if (fraction % 10 != 0)
            *p++ = char('0' + fraction % 10);
    }
    return p;
}

// Operands (two decimals at most) separated by blanks, then the operator.
void appendOp(std::string& out, std::initializer_list<double> operands, const char* op)
{
    for (double v : operands) {
        PdfOutput::appendNumber(out, v, 2);
        out.push_back(' ');
    }
    out.append(op);
    out.push_back('\n');
}

// A date in the PDF's form, D:YYYYMMDDHHmmSS with the offset from UTC: `when` is a local
// date-time (days since 30/12/1899); 0 is now.
std::string pdfDate(double when)
{
    QDateTime local = QDateTime::currentDateTime();
    if (when != 0) {
        // The wall-clock day and time, as the footer prints them.
        const qint64 msecs = std::llround(when * 86400000.0);
        // Floor division, so times before the epoch still get a remainder from 0 up to one day:
        // msecs -1 gives day -1 and 86399999 ms into it. Example: 1.5 is 31/12/1899 at 12:00.
        const qint64 days = msecs >= 0 ? msecs / 86400000 : (msecs - 86399999) / 86400000;
        local = QDateTime(QDate(1899, 12, 30).addDays(days),
                          QTime(0, 0).addMSecs(int(msecs - days * 86400000)), Qt::LocalTime);
    }
    // Minutes east of UTC: -180, for three hours behind, is written as -03'00'.
    const int offset = local.offsetFromUtc() / 60;
    QString text = local.toString(QStringLiteral("'D:'yyyyMMddHHmmss"));
    // Z marks a local time that is UTC.
    if (offset == 0) {
        text += QLatin1Char('Z');
    } else {
        text += QLatin1Char(offset < 0 ? '-' : '+');
        text += QStringLiteral("%1'%2'")
                    .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                    .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    }
    return text.toStdString();
}

} // namespace

// What the content stream has set so far, so that unchanged settings are not repeated.
struct PdfDevice::State
{
    // Whether a BT text object is open; path operators need it closed first.
    bool inText = false;
    FontSelection font;
    bool fillSet = false, strokeSet = false;
    QRgb fill = 0, stroke = 0;
    // -1 so that the first stroke always writes its width.
    double lineWidth = -1;
    bool lineSet = false;        // whether the text object has placed a line yet
    qint64 lineX = 0, lineY = 0; // start of the current text line, in hundredths of a unit
    // Texts on one baseline in the one-byte font are strings of one array, the gaps between
    // them its numbers: fewer bytes than a move and a show operator each.
    bool inArray = false;
    double arrayEnd = 0; // where the array's last text ends, in item units

    void endArray(std::string& out)
    {
        if (inArray)
            out.append("]TJ\n");
        inArray = false;
    }
    void endText(std::string& out)
    {
        endArray(out);
        if (inText)
            out.append("ET\n");
        inText = false;
    }
    // The next text starts at (x, y), in hundredths of a unit: the first of a text object by its
    // matrix, turned upright, the others by a move from the one before (whole numbers, most of
    // them: texts on one line, lines of one font).
    void moveText(std::string& out, qint64 x, qint64 y)
    {
        char text[80];
        char* p = text;
        if (!lineSet) {
            // The CTM flips y, so this text matrix flips it back to keep glyphs upright; x and y
            // are written as item units with up to two decimals.
            p = std::copy_n("1 0 0 -1 ", 9, p);
            p = putHundredths(p, x);
            *p++ = ' ';
            p = putHundredths(p, y);
            p = std::copy_n(" Tm\n", 4, p);
        } else {
            // Td moves in text space, whose y runs opposite to item y under the flipped matrix,
            // hence lineY - y. Example: a text 500 units lower (y larger by 50000 hundredths)
            // writes 0 -500 Td.
            p = putHundredths(p, x - lineX);
            *p++ = ' ';
            p = putHundredths(p, lineY - y);
            p = std::copy_n(" Td\n", 4, p);
        }
        out.append(text, size_t(p - text));
        lineSet = true;
        lineX = x;
        lineY = y;
    }
    void setFill(std::string& out, QRgb rgb)
    {
        // A colour is only written when it changes; the flag makes the first call write even when
        // the colour equals the initial 0.
        if (!fillSet || fill != rgb)
            appendColor(out, rgb, "rg");
        fillSet = true;
        fill = rgb;
    }
    void setStroke(std::string& out, QRgb rgb, double width)
    {
        if (!strokeSet || stroke != rgb)
            appendColor(out, rgb, "RG");
        strokeSet = true;
        stroke = rgb;
        // Width is compared apart from colour, so a change in either one writes only that
        // operator.
        if (width != lineWidth)
            appendOp(out, {width}, "w");
        lineWidth = width;
    }
};

PdfDevice::PdfDevice(QString fileName, Compression compression)
    : m_fileName(std::move(fileName)), m_compression(compression)
{
}

PdfDevice::~PdfDevice() = default;

void PdfDevice::startJob(const PageSetup& setup, std::shared_ptr<Resources> resources)
{
    // Fails before any file or state of this job is touched.
    if (m_fileName.trimmed().isEmpty())
        throw ReportError(QStringLiteral("Nome do arquivo PDF não informado."));
    // Clears any per-job state left from an earlier job.
    reset();
    m_pages = 0;
    m_setup = setup;
    m_resources = std::move(resources);
    m_metrics = std::make_unique<TextMetrics>(*m_resources);
    try {
        // The PDF is written to a temporary file beside the target; failing to create it becomes a
        // ReportError naming the target.
        m_temporary =
            std::make_unique<files::TemporaryBeside>(QFile::encodeName(m_fileName).toStdString());
    } catch (const files::WriteError&) {
        throw ReportError(
            QStringLiteral("Não foi possível gravar o arquivo PDF '%1'.").arg(m_fileName));
    }
    m_out = std::make_unique<PdfOutput>(QFile::decodeName(m_temporary->path().c_str()), m_fileName,
                                        m_compression);
    // Reserved now so each page dictionary can refer to the pages tree and the shared resources
    // dictionary, which endJob writes last.
    m_pagesObject = m_out->reserve();
    m_resourcesObject = m_out->reserve();
    m_outline = std::make_unique<PdfOutline>(*m_out);
    // One content buffer is reused for every page and keeps its capacity.
    m_content.reserve(64 * 1024);
}

void PdfDevice::reset()
{
    m_outline.reset();
    m_out.reset();
    m_temporary.reset();
    m_faces.clear();
    m_faceByName.clear();
    m_fontUses.clear();
    m_imageObjects.clear();
    m_pageObjects.clear();
}

const PdfDevice::FontUse& PdfDevice::fontUse(int resource)
{
    // An entry whose face is still below 0 is filled in once, then returned as is on every later
    // call.
    if (size_t(resource) >= m_fontUses.size())
        m_fontUses.resize(size_t(resource) + 1);
    FontUse& use = m_fontUses[size_t(resource)];
    if (use.face >= 0)
        return use;
    const FontSpec& fontSpec = m_resources->font(resource);
    const QRawFont raw = QRawFont::fromFont(TextMetrics::toQFont(fontSpec, fontSpec.size));
    // Sizes and colours share one embedded face.
    const QString key = raw.familyName() + QLatin1Char('|') + raw.styleName() + QLatin1Char('|') +
                        QString::number(raw.weight()) + QLatin1Char('|') +
                        QString::number(int(raw.style()));
    auto it = m_faceByName.constFind(key);
    if (it == m_faceByName.constEnd()) {
        // The face's index is its position in m_faces, which writeText uses to find it.
        m_faces.push_back(std::make_unique<PdfFont>(raw, int(m_faces.size())));
        it = m_faceByName.insert(key, int(m_faces.size()) - 1);
    }
    use.face = *it;
    // A size of 0 or less counts as 1 pt. The size is kept in item units because the content is
    // drawn in them: 10 pt becomes 10 × 2540/72 ≈ 352.78.
    use.size = (fontSpec.size > 0 ? fontSpec.size : 1.0) * kUnitsPerPt;
    use.underline = fontSpec.underline;
    // The ascent comes in millimetres; multiplying by 100 gives item units to add to the item's
    // top.
    use.ascent = m_metrics->ascent(resource) * 100.0;
    return use;
}

int PdfDevice::imageObject(int picture)
{
    if (size_t(picture) >= m_imageObjects.size())
        m_imageObjects.resize(size_t(picture) + 1, 0);
    int& number = m_imageObjects[size_t(picture)];
    if (number != 0)
        return number;
    const QImage& source = m_resources->picture(picture);
    const bool alpha = source.hasAlphaChannel();
    // Converted to 8-bit RGB, or to RGBA when there is alpha, so each scan line can be copied or
    // split byte by byte.
    const QImage image =
        source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    std::string rgb, mask;
    rgb.reserve(size_t(image.width()) * size_t(image.height()) * 3);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        if (!alpha) {
            rgb.append(reinterpret_cast<const char*>(line), size_t(image.width()) * 3);
            continue;
        }
        // With alpha, colour and opacity go to separate streams: three bytes per pixel to the
        // image and the fourth to a grey soft mask.
        for (int x = 0; x < image.width(); ++x) {
            rgb.append(reinterpret_cast<const char*>(line + 4 * x), 3);
            mask.push_back(char(line[4 * x + 3]));
        }
    }
    const std::string size = "/Type /XObject /Subtype /Image /Width " +
                             std::to_string(image.width()) + " /Height " +
                             std::to_string(image.height()) + " /BitsPerComponent 8";
    number = m_out->reserve();
    std::string dictionary = size + " /ColorSpace /DeviceRGB";
    if (alpha) {
        // The mask is written first and referred to by /SMask in the image dictionary.
        const int smask = m_out->reserve();
        m_out->writeStream(smask, size + " /ColorSpace /DeviceGray", mask);
        dictionary += " /SMask " + std::to_string(smask) + " 0 R";
    }
    m_out->writeStream(number, dictionary, rgb);
    return number;
}

void PdfDevice::receivePage(Page&& page)
{
    // Both numbers are reserved first, because the page dictionary refers to the content stream
    // and the pages tree refers to the page.
    const int content = m_out->reserve(), pageObject = m_out->reserve();
    const double widthPt = page.widthMm() / 25.4 * 72.0, heightPt = page.heightMm() / 25.4 * 72.0;
    // Item units with y downwards, as the page list has them; text turns itself upright.
    m_content.clear();
    // Scales item units to points (72/2540) and flips y, moving the origin to the sheet's top:
    // item (0, 0) lands at (0, heightPt).
    m_content.append("0.0283464567 0 0 -0.0283464567 0 ");
    PdfOutput::appendNumber(m_content, heightPt);
    m_content.append(" cm\n");
    // A fresh State per page, so nothing set in one content stream is assumed in the next.
    State state;
    for (const PageItem& it : page.items())
        writeItem(page, it, state);
    // Closes any open text array and BT so the stream is complete.
    state.endText(m_content);
    m_out->writeStream(content, {}, m_content);

    std::string& out = m_out->beginObject(pageObject);
    out.append("<< /Type /Page /Parent ");
    PdfOutput::appendInt(out, m_pagesObject);
    out.append(" 0 R /MediaBox [0 0 ");
    PdfOutput::appendNumber(out, widthPt);
    out.push_back(' ');
    PdfOutput::appendNumber(out, heightPt);
    out.append("] /Resources ");
    PdfOutput::appendInt(out, m_resourcesObject);
    out.append(" 0 R /Contents ");
    PdfOutput::appendInt(out, content);
    out.append(" 0 R >>");
    m_out->endObject();

    m_pageObjects.push_back(pageObject);
    for (const OutlineNode& node : page.outline())
        m_outline->add(node.level, node.title, pageObject, heightPt - node.y * kPtPerUnit);
    ++m_pages;
}

void PdfDevice::writeItem(const Page& page, const PageItem& it, State& s)
{
    std::string& c = m_content;
    switch (it.kind) {
    case PageItem::Kind::Text:
        writeText(page, it, s);
        break;
    case PageItem::Kind::Line:
        // Path operators cannot be used inside a text object, so every non-text item closes it
        // first.
        s.endText(c);
        // extra is in hundredths of a point and is converted to item units: 50 (0.5 pt) gives
        // about 17.64.
        s.setStroke(c, it.color, it.extra / 100.0 * kUnitsPerPt);
        appendOp(c, {double(it.x), double(it.y)}, "m");
        appendOp(c, {double(it.x + it.w), double(it.y + it.h)}, "l S");
        break;
    case PageItem::Kind::Box:
        s.endText(c);
        if (qAlpha(it.color) != 0) {
            s.setFill(c, it.color);
            appendOp(c, {double(it.x), double(it.y), double(it.w), double(it.h)}, "re f");
        }
        if (qAlpha(it.penColor) != 0) {
            s.setStroke(c, it.penColor, it.extra / 100.0 * kUnitsPerPt);
            appendOp(c, {double(it.x), double(it.y), double(it.w), double(it.h)}, "re S");
        }
        break;
    case PageItem::Kind::Picture: {
        // A null picture is skipped without closing the text or writing an image.
        if (m_resources->picture(it.resource).isNull())
            break;
        s.endText(c);
        imageObject(it.resource); // written on first use, before the page that shows it
        c.append("q ");
        // Maps the image's unit square onto the frame; -h and y + h keep the image upright under
        // the flipped page matrix.
        appendOp(c, {double(it.w), 0, 0, double(-it.h), double(it.x), double(it.y + it.h)}, "cm");
        c.append("/I");
        // The name is /I plus the picture index, matching the XObject entry writeResources makes.
        PdfOutput::appendInt(c, it.resource);
        c.append(" Do Q\n");
        break;
    }
    case PageItem::Kind::CheckBox:
        s.endText(c);
        writeCheckBox(it, s);
        break;
    }
}

void PdfDevice::writeText(const Page& page, const PageItem& it, State& s)
{
    const QStringView text = page.text(it);
    // An empty text writes nothing and leaves an open array open.
    if (text.isEmpty())
        return;
    std::string& c = m_content;
    const FontUse& use = fontUse(it.resource);
    PdfFont& face = *m_faces[size_t(use.face)];
    const double baseline = it.y + use.ascent;
    const qint64 y = std::llround(baseline * 100.0);
    // Underlined text never takes the array path; it goes through appendText and the underline
    // below.
    const bool oneByte = !use.underline && face.oneByte(text);
    // Joining the open array needs the same baseline, face selection, size and fill as the array;
    // any other text closes it.
    if (oneByte && s.inArray && y == s.lineY && s.font.font == 2 * use.face &&
        s.font.size == use.size && s.fill == it.color) {
        // The gap from the text before, in thousandths of the font size, leftwards positive.
        PdfOutput::appendNumber(c, (s.arrayEnd - it.extra) * 1000.0 / use.size, 1);
        s.arrayEnd = it.extra + face.appendOneByteString(c, text) * use.size;
        return;
    }
    s.endArray(c);
    // A new text object starts with no line placed, so moveText positions the first text with Tm.
    if (!s.inText) {
        c.append("BT\n");
        s.inText = true;
        s.lineSet = false;
    }
    s.setFill(c, it.color);
    // extra is the measured left edge; both coordinates go to moveText in hundredths of a unit.
    s.moveText(c, qint64(it.extra) * 100, y);
    if (oneByte) {
        face.select(c, false, use.size, s.font);
        c.push_back('[');
        s.arrayEnd = it.extra + face.appendOneByteString(c, text) * use.size;
        s.inArray = true;
        return;
    }
    // The returned width times the size is the text's length in item units, which the underline
    // needs.
    const double width = face.appendText(c, text, use.size, s.font) * use.size;
    if (use.underline) {
        // The underline is a path, so the text object is closed first.
        s.endText(c);
        const double y = baseline + face.underlinePosition() * use.size;
        s.setStroke(c, it.color, face.underlineThickness() * use.size);
        appendOp(c, {double(it.extra), y}, "m");
        appendOp(c, {it.extra + width, y}, "l S");
    }
}

void PdfDevice::writeCheckBox(const PageItem& it, State& s)
{
    std::string& c = m_content;
    s.setStroke(c, qRgb(0, 0, 0), 25.0); // 0.25 mm
    appendOp(c, {double(it.x), double(it.y), double(it.w), double(it.h)}, "re S");
    if (!it.extra)
        return;
    // The tick's points are fractions of the frame, the same ones PagePainter uses.
    auto at = [&](double fx, double fy) { return std::pair(it.x + it.w * fx, it.y + it.h * fy); };
    const auto [x1, y1] = at(0.2, 0.55);
    const auto [x2, y2] = at(0.42, 0.78);
    const auto [x3, y3] = at(0.82, 0.22);
    // Round caps, round joins and a 0.4 mm width for the tick; q and Q stop these from lasting
    // past the tick, so the width State has recorded stays right.
    c.append("q 1 J 1 j 40 w\n");
    appendOp(c, {x1, y1}, "m");
    appendOp(c, {x2, y2}, "l");
    appendOp(c, {x3, y3}, "l S Q");
}

void PdfDevice::writeResources()
{
    std::string fonts;
    // Each face writes its own objects and appends its entry to the font dictionary.
    for (const auto& face : m_faces)
        face->write(*m_out, fonts);
    std::string& out = m_out->beginObject(m_resourcesObject);
    out.append("<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font <<");
    out.append(fonts);
    out.append(" >> /XObject <<");
    // Only pictures that were shown have an object, and their names match the /I plus index used
    // in the content.
    for (size_t i = 0; i < m_imageObjects.size(); ++i)
        if (m_imageObjects[i] != 0)
            out += " /I" + std::to_string(i) + ' ' + std::to_string(m_imageObjects[i]) + " 0 R";
    out.append(" >> >>");
    m_out->endObject();
}

void PdfDevice::writeInfo(int info)
{
    const DocumentInfo& about = m_setup.info;
    std::string& out = m_out->beginObject(info);
    out += "<< /Title ";
    // An empty title falls back to the page setup's document name.
    PdfOutput::appendTextString(out, about.title.isEmpty() ? m_setup.documentName : about.title);
    if (!about.author.isEmpty()) {
        out += " /Author ";
        PdfOutput::appendTextString(out, about.author);
    }
    if (!about.subject.isEmpty()) {
        out += " /Subject ";
        PdfOutput::appendTextString(out, about.subject);
    }
    out += " /Producer (Keldo) /Creator (Keldo) /CreationDate (";
    // A created value of 0 stamps the time of writing.
    out += pdfDate(about.created);
    out += ") >>";
    m_out->endObject();
}

void PdfDevice::endJob()
{
    // Without a started job there is nothing to write.
    if (!m_out)
        return;
    // Written after every page, when all the fonts and pictures used are known.
    writeResources();

    std::string& pages = m_out->beginObject(m_pagesObject);
    pages += "<< /Type /Pages /Count " + std::to_string(m_pages) + " /Kids [";
    for (int number : m_pageObjects) {
        PdfOutput::appendInt(pages, number);
        pages.append(" 0 R ");
    }
    pages += "] >>";
    m_out->endObject();

    // A result of 0 leaves both the outline and its page mode out of the catalog.
    const int outlines = m_outline->finish();
    const int catalog = m_out->reserve(), info = m_out->reserve();
    std::string& root = m_out->beginObject(catalog);
    root += "<< /Type /Catalog /Pages " + std::to_string(m_pagesObject) + " 0 R";
    if (outlines)
        root += " /Outlines " + std::to_string(outlines) + " 0 R /PageMode /UseOutlines";
    root += " >>";
    m_out->endObject();
    writeInfo(info);
    // The output is finished with the catalog and info objects before the temporary file is
    // committed.
    m_out->finish(catalog, info);
    try {
        m_temporary->commit();
    } catch (const files::WriteError&) {
        // State is dropped before the error propagates, so the device can start another job.
        reset();
        throw ReportError(
            QStringLiteral("Não foi possível gravar o arquivo PDF '%1'.").arg(m_fileName));
    }
    reset();
}

void PdfDevice::abortJob()
{
    // The temporary file goes; the target was never touched.
    reset();
}

} // namespace keldo::reporting
