#pragma once

#include <functional>
#include <QString>

namespace morvantic {

struct StoreCheckResult
{
    qint64 entries = 0;  // rows read from the entry table
    qint64 problems = 0; // problems reported
};

// Checks a store without changing it: the engine's integrity check of the
// whole file, the entry table with its two fields, and every row against the
// store's limits (a name of at most 30 characters, no zero-length text), for
// fields that hold no value, which the program never writes, and for values
// that the program cannot show as they are: text that is not UTF-8, and
// values that are not text at all. Each problem is handed to `report` as a
// sentence, in file order. Throws StoreError when the file cannot be opened or
// read as a database at all.
StoreCheckResult checkStore(const QString& path, const std::function<void(const QString&)>& report);

} // namespace morvantic
