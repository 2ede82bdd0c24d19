#include "reporting/textmetrics.h"

#include "reporting/page.h"

#include <QHash>
#include <QImage>
#include <array>
#include <mutex>

namespace keldo::reporting {

namespace {

constexpr double kMmPerDot = 25.4 / TextMetrics::kResolution;

const QPaintDevice* measuringDevice()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(TextMetrics::kResolution / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

void installSubstitutions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The layouts were designed with Windows fonts; Liberation Sans has Arial's metrics.
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                                  QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    });
}

} // namespace

struct TextMetrics::Entry
{
    explicit Entry(const FontSpec& layoutFont)
        : metrics(TextMetrics::toQFont(layoutFont, layoutFont.size), measuringDevice()),
          ascent(metrics.ascent() * kMmPerDot),
          lineHeight((metrics.ascent() + metrics.descent()) * kMmPerDot)
    {
        advances.fill(-1.0f);
    }
    QFontMetricsF metrics;
    // Asked for every line laid out; the font engine's answer goes through a lookup each time.
    double ascent;
    double lineHeight;
    // Advances of the characters below U+0300 (no combining marks, nothing the shaper joins
    // with kerning off), in pixels, filled as they are met: texts made only of them are
    // measured by adding these up, which is what the shaper's own sum comes to. Other texts
    // are measured whole, once each; that cache is dropped when large.
    static constexpr char16_t kDirect = 0x300;
    std::array<float, kDirect> advances;
    QHash<QString, double> widths;

    Entry(const Entry&) = delete;
};

QFont TextMetrics::toQFont(const FontSpec& layoutFont, double pointSize)
{
    installSubstitutions();
    QFont font(layoutFont.family);
    font.setPointSizeF(pointSize > 0 ? pointSize : 1.0);
    font.setBold(layoutFont.bold);
    font.setItalic(layoutFont.italic);
    font.setUnderline(layoutFont.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

TextMetrics::TextMetrics(const Resources& resources) : m_resources(resources) {}

TextMetrics::~TextMetrics() = default;

TextMetrics::Entry& TextMetrics::entry(int font) const
{
    if (size_t(font) >= m_entries.size())
        m_entries.resize(size_t(font) + 1);
    auto& slot = m_entries[size_t(font)];
    if (!slot)
        slot = std::make_unique<Entry>(m_resources.font(font));
    return *slot;
}

double TextMetrics::width(int font, QStringView text) const
{
    Entry& e = entry(font);
    double sum = 0.0;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Control characters (tabs) are laid out by the shaper's own rules.
        if (c >= Entry::kDirect || c < 0x20)
            break;
        float& advance = e.advances[c];
        if (advance < 0)
            advance = float(e.metrics.horizontalAdvance(QChar(c)));
        sum += advance;
    }
    if (i == text.size())
        return sum * kMmPerDot;
    const QString key = text.toString();
    const auto it = e.widths.constFind(key);
    if (it != e.widths.constEnd())
        return *it;
    if (e.widths.size() > 8192)
        e.widths.clear();
    const double w = e.metrics.horizontalAdvance(key) * kMmPerDot;
    e.widths.insert(key, w);
    return w;
}

double TextMetrics::ascent(int font) const
{
    return entry(font).ascent;
}

double TextMetrics::lineHeight(int font) const
{
    return entry(font).lineHeight;
}

QStringList TextMetrics::wrap(int font, const QString& text, double widthMm) const
{
    QStringList lines;
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalised.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString line;
        for (const QString& word : words) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (line.isEmpty() || width(font, candidate) <= widthMm + 1e-6) {
                line = candidate;
            } else {
                lines << line;
                line = word;
            }
        }
        lines << line;
    }
    return lines;
}

QString TextMetrics::clip(int font, const QString& text, double widthMm) const
{
    if (width(font, text) <= widthMm + 1e-6)
        return text;
    const QString ellipsis(QChar(0x2026));
    const auto cut = [&](qsizetype length) {
        // A surrogate pair is one character: never cut between its halves.
        if (length > 0 && length < text.size() && text[length].isLowSurrogate())
            --length;
        return QStringView(text).left(length).trimmed().toString() + ellipsis;
    };
    // The longest beginning that fits (widths grow with the length).
    qsizetype fits = 0, tooLong = text.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (width(font, cut(middle)) <= widthMm + 1e-6)
            fits = middle;
        else
            tooLong = middle;
    }
    return cut(fits);
}

} // namespace keldo::reporting
