#pragma once

#include <QString>

namespace morvantic {

// Creates an empty store at `path`, or does nothing if a regular file (or a
// link to one) is already there, beyond clearing away what earlier creations
// left when they were killed. Anything else there (a folder, a pipe, a broken
// link) counts as no store, and one cannot be created in its place: that
// throws, and what is there is left as it is.
//
// The store is built under a temporary name in the same directory and linked
// into place only when complete, so a creation that is killed or runs out of
// disk leaves either no store or a whole one, never a half-made file that later
// starts would take as the store. A file that is present is never touched.
// Throws StoreError with the file system's or the engine's error number.
void createStore(const QString& path);

} // namespace morvantic
