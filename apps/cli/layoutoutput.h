#pragma once
// Writes a report layout without a window: a PDF file, or one PNG file per page numbered from
// the target's name (out.png gives out-001.png, out-002.png, ...). Every file is first written
// under a temporary name beside its target and renamed only when the whole run succeeded, so a
// failed run (database error, unwritable folder, full disk) leaves no partial file behind and
// the targets as they were. The pages of a run replace those of an earlier run to the same name
// as one set (files::FileSetBeside): all of them, the earlier run's pages beyond the new count
// included, or none. Errors throw std::runtime_error with a message meant for the user;
// database errors pass through unchanged.

#include "aliasesfwd.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace keldo::cli {

// Called with each page number as the page is done.
using PageProgress = std::function<void(int page)>;

// The numbered name of page `page` for the PNG target `target`.
QString pngPageName(const QString& target, int page);
// The pages of `target` there are now (anything under a page's name), in page order.
QStringList existingPngPages(const QString& target);

void writePdf(reporting::TppReport& report, const QString& target, const PageProgress& progress);
// Returns the files written, in page order.
QStringList writePngs(reporting::TppReport& report, const QString& target,
                      const PageProgress& progress);

} // namespace keldo::cli
