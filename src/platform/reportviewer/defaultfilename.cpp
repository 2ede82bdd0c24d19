#include "reportviewer/defaultfilename.h"

#include "reporting/pagesetup.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace keldo::reportviewer {

QString defaultFileName(const reporting::PageSetup& setup, const QString& suffix)
{
    QString title = setup.info.title.isEmpty() ? setup.documentName : setup.info.title;
    // Characters a file name cannot hold, or should not on the user's other systems.
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    title = title.replace(unsafe, QStringLiteral("-")).trimmed();
    if (title.isEmpty())
        title = QStringLiteral("Relatório");
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(title + QLatin1Char('.') + suffix);
}

} // namespace keldo::reportviewer
