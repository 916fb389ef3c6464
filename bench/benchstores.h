#pragma once

#include <QString>
#include <vector>

namespace morvantic::bench {

// A generated store of one size, and a copy of it without the name index.
struct BenchStore
{
    long long entries = 0;
    QString path;
    QString withoutIndexPath;
};

// The stores that tools/run-bench.sh made: entries-<N>.dat in the folder named
// by MORVANTIC_BENCH_DIR, smallest first. The copy without the index is made
// on first use and kept beside it. Exits with a message when there are none.
std::vector<BenchStore> benchStores(bool withoutIndex);

} // namespace morvantic::bench
