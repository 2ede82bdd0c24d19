#pragma once
// Opens a saved file for the user in the desktop's program for its type (xdg-open) or, without
// one, in LibreOffice. The program is started detached: the module never waits for it and it
// stays open after the module is gone. Raises nothing; says whether a program was started.

#include <QString>

namespace keldo::exporting {

bool AbrirNoPrograma(const QString& fileName);

} // namespace keldo::exporting
