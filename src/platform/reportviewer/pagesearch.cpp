/*
 * Folds text so that comparisons ignore accents and case, and finds a folded needle in the text
 * runs of one page. Each hit is turned back into a span of the run's own characters and a box in
 * 1/100 mm.
 */
#include "reportviewer/pagesearch.h"

namespace keldo::reportviewer {

using reporting::PageItem;

QString foldForSearch(QStringView text, std::vector<int>* origins)
{
    QString out;
    out.reserve(text.size());
    if (origins)
        origins->clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QString decomposed = QString(text[i]).normalized(QString::NormalizationForm_D);
        for (QChar c : decomposed) {
            if (c.category() == QChar::Mark_NonSpacing)
                continue;
            // One source character may give several output characters, and each records the source
            // index, so a hit maps back even when lengths differ: "Á" decomposes to A plus a mark,
            // the mark is dropped, and "a" keeps origin 0.
            for (QChar folded : QString(c).toCaseFolded()) {
                out += folded;
                if (origins)
                    origins->push_back(int(i));
            }
        }
    }
    return out;
}

std::vector<TextMatch> findOnPage(const reporting::Page& page, int pageIndex,
                                  const reporting::TextMetrics& metrics, const QString& folded)
{
    std::vector<TextMatch> matches;
    if (folded.isEmpty())
        return matches;
    std::vector<int> origins;
    const auto& items = page.items();
    for (size_t n = 0; n < items.size(); ++n) {
        const PageItem& it = items[n];
        if (it.kind != PageItem::Kind::Text)
            continue;
        const QStringView text = page.text(it);
        const QString haystack = foldForSearch(text, &origins);
        // The next search starts after the end of the hit, so matches never overlap.
        for (qsizetype at = haystack.indexOf(folded); at >= 0;
             at = haystack.indexOf(folded, at + folded.size())) {
            const int first = origins[size_t(at)];
            const int last = origins[size_t(at + folded.size() - 1)];
            TextMatch m;
            m.page = pageIndex;
            m.item = int(n);
            m.start = first;
            m.length = last - first + 1;
            // Widths come in millimetres and are scaled to item units (2.5 mm gives 250); the text
            // before the hit is measured to place its left edge, counted from it.extra.
            const double left = it.extra + metrics.width(it.resource, text.left(first)) * 100.0;
            const double width = metrics.width(it.resource, text.mid(first, m.length)) * 100.0;
            const double height = metrics.lineHeight(it.resource) * 100.0;
            m.box = QRect(qRound(left), it.y, qMax(1, qRound(width)), qMax(1, qRound(height)));
            matches.push_back(m);
        }
    }
    return matches;
}

} // namespace keldo::reportviewer
