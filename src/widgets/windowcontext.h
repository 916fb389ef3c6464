#pragma once

#include <functional>
#include <QString>

namespace morvantic {

// What the windows need from outside, handed in by the start-up procedure (or
// by a test, which points it at a temporary folder and records the end of the
// program instead of ending its own process).
struct WindowContext
{
    QString storePath;   // the entry store file
    QString counterPath; // the launch counter file
    // Ends the program at once: every window closes, nothing is saved, and no
    // further event runs. Handlers return right after calling it.
    std::function<void()> endProgram;
};

} // namespace morvantic
