#pragma once

#include "worstcatalogue.h"

#include <cstdint>
#include <functional>
#include <QString>

namespace morvantic::generate {

// Called now and then with the number of entries written so far.
using ProgressReport = std::function<void(std::int64_t written)>;

// Makes a new store at `path` holding `count` entries from an EntryGenerator
// with `seed`, written through the program's own store code in one transaction.
//
// The store is filled under a temporary name beside `path` and renamed into
// place only when complete, so that a run that is interrupted never leaves a
// partial store at `path` for a later run to take as done. Refuses a `path`
// that already exists. Throws StoreError.
void generateStore(const QString& path, std::int64_t count, std::uint64_t seed,
                   const ProgressReport& progress = {});

// The same for a catalogue made to be hard for a search (worstcatalogue.h).
void generateWorstStore(const QString& path, WorstKind kind, std::int64_t count, std::uint64_t seed,
                        const ProgressReport& progress = {});

} // namespace morvantic::generate
