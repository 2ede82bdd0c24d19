#pragma once
// Finding a text in report pages, as a reader looks for it: accents and case ignored ("analitico"
// finds "Analítico"), within one text run of a page. A match knows its page, its run and its
// place on the page in item units (1/100 mm, measured as the engine measured the run), so a view
// can mark it.

#include "reporting/page.h"
#include "reporting/textmetrics.h"

#include <QRect>
#include <QString>
#include <QStringView>

#include <vector>

namespace keldo::reportviewer {

struct TextMatch
{
    int page = -1; // 0-based
    int item = -1; // index of the text run in the page's items
    int start = 0; // in the run's text
    int length = 0;
    QRect box; // on the page, item units
};

// The text as it is compared: accents dropped, case folded. `origins`, when given, receives for
// every character of the result the index of the character of `text` it comes from.
QString foldForSearch(QStringView text, std::vector<int>* origins = nullptr);

// The matches of `folded` (a text already folded) on `page`, in the order of its runs.
std::vector<TextMatch> findOnPage(const reporting::Page& page, int pageIndex,
                                  const reporting::TextMetrics& metrics, const QString& folded);

} // namespace keldo::reportviewer
