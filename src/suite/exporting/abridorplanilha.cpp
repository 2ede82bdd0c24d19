/*
 * Tries each known opener in turn and starts the first one found on the search path. It is started
 * detached, with the file as its only argument and all three standard streams tied to the null
 * device.
 */
#include "exporting/abridorplanilha.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace keldo::exporting {

bool AbrirNoPrograma(const QString& fileName)
{
    // The order is the preference: the desktop's handler first, then LibreOffice under either of
    // its executable names.
    static const QStringList programs = {QStringLiteral("xdg-open"), QStringLiteral("libreoffice"),
                                         QStringLiteral("soffice")};
    for (const QString& name : programs) {
        const QString program = QStandardPaths::findExecutable(name);
        if (program.isEmpty())
            continue;
        QProcess process;
        process.setProgram(program);
        process.setArguments({fileName});
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        // A program that is found but will not start lets the loop try the next one, so false
        // means none started.
        if (process.startDetached())
            return true;
    }
    return false;
}

} // namespace keldo::exporting
