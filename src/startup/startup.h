#pragma once

#include "store/storeerror.h"
#include "widgets/windowcontext.h"

#include <optional>
#include <QString>

class QApplication;

namespace morvantic {

// Makes sure the store exists at `storePath`, creating it empty when no file is
// there. A file that is present is left exactly as it is.
std::optional<StoreError> ensureStore(const QString& storePath);

// Reports a failure before the main window: the error's number and description
// in a dialog when there is a screen to show it on, and on standard error.
void reportStartupFailure(const StoreError& error);

// Where the launch counter lives: the `windir` directory when that variable is
// set, otherwise the user's data directory.
QString launchCounterPath();

// The start-up procedure: ensures the store beside the executable, then shows
// the main window and runs the program until a handler ends it. Returns the
// process's exit status.
int runProgram(QApplication& app);

} // namespace morvantic
