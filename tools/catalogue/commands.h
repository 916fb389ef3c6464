#pragma once

#include <QStringList>

namespace morvantic::catalogue {

// Each runs one command on the arguments after its name and returns the exit
// status.
int runExport(const QStringList& arguments);
int runImport(const QStringList& arguments);
int runCheck(const QStringList& arguments);
int runShow(const QStringList& arguments);
int runList(const QStringList& arguments);
int runFind(const QStringList& arguments);

} // namespace morvantic::catalogue
