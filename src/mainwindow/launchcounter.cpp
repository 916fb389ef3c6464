#include "mainwindow/launchcounter.h"

namespace morvantic {

// Placeholder until the counter file is read and written.
QString countLaunch(const QString&)
{
    return QStringLiteral("1");
}

} // namespace morvantic
