#pragma once
// The file a report is saved to unless the user says otherwise: its title (the document's, else
// its document name) with `suffix`, in the user's documents folder.

#include <QString>

namespace keldo::reporting {
struct PageSetup;
}

namespace keldo::reportviewer {

QString defaultFileName(const reporting::PageSetup& setup, const QString& suffix);

} // namespace keldo::reportviewer
