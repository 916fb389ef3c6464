#pragma once

#include <QByteArray>
#include <QString>

namespace morvantic {

// Counts this launch in the launch counter file at `path` and returns the new
// count text (the caller shows it followed by "."). Never fails: a file that
// cannot be read counts as empty, one that cannot be written keeps its old
// value, and a count that is not a number stays as it is.
QString countLaunch(const QString& path);

} // namespace morvantic
