#pragma once

#include <QString>
#include <QStringList>

#include <ctime>

namespace brv {

// Removes what a save cut short by a kill leaves in the configuration
// folder: the temporary files ".NAME.XXXXXX" of an atomic save (six letters
// or digits after the last dot). Only regular files directly in folder, and
// only those last changed before notAfter (when this program took the
// folder), so that no save running now loses its file. Returns the names
// removed.
QStringList removeStaleTempFiles(const QString& folder, std::time_t notAfter);

// Whether a file name has the form of an atomic save's temporary file.
bool isSaveTempName(const QString& name);

} // namespace brv
