#pragma once

#include "store/storeerror.h"

#include <SQLiteCpp/Exception.h>

namespace morvantic {

// The engine's failure as a StoreError of the matching kind, for the store's
// whole-catalogue operations (bulk import, full scan, check). `path` names the
// file in the description, so that a message stands on its own.
StoreError engineFailure(const SQLite::Exception& e, const QString& path);

} // namespace morvantic
