#pragma once

#include "store/entrystore.h"

#include <optional>
#include <QString>

namespace morvantic::bench {

// The search box's search as first designed, kept here as the yardstick: open
// the store, read a snapshot of the whole table in store order from its first
// row, stop at the first name whose first L characters are the text (reading
// that row's description), and release the store again.
std::optional<RowId> referencePrefixSearch(const QString& storePath, const QString& text);

} // namespace morvantic::bench
