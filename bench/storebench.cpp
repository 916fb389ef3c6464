// The store's searches at every catalogue size: the prefix search of the
// search box, the case-blind lookup of the entry list, the same on a store
// without the name index, and the first design's full scan as the yardstick.

#include "benchstores.h"
#include "namelist.h"
#include "queries.h"
#include "referencesearch.h"
#include "store/entrystore.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

using namespace morvantic;
using namespace morvantic::bench;

namespace {

struct SizeUnderTest
{
    BenchStore files;
    std::unique_ptr<EntryStore> store;
    std::unique_ptr<EntryStore> withoutIndex;
    QuerySet queries;
};

using Clock = std::chrono::steady_clock;
using Search = std::function<std::optional<RowId>(const QString&)>;

double median(std::vector<double>& values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

[[noreturn]] void wrongAnswer(const std::string& what, const QString& text)
{
    std::fprintf(stderr, "Wrong answer from %s for \"%s\"\n", what.c_str(), qPrintable(text));
    std::exit(1);
}

// A fast search that answers wrongly would make every number meaningless.
// The slow ones are checked on a few texts only.
void check(const std::string& what, const Search& search, const Queries& q, std::size_t howMany)
{
    for (std::size_t i = 0; i < std::min(howMany, q.texts.size()); ++i) {
        if (search(q.texts[i]) != q.answers[i])
            wrongAnswer(what, q.texts[i]);
    }
}

// The reported time is the mean over the texts, taken in turn. Since a few
// texts can cost far more than the rest, the counters add the median text and
// the slowest one (each text's own median over its runs).
void registerSearch(const std::string& name, Search search, const Queries* q)
{
    auto* b = benchmark::RegisterBenchmark(name.c_str(), [search, q](benchmark::State& state) {
        std::vector<std::vector<double>> runs(q->texts.size());
        std::size_t i = 0;
        for (auto _ : state) {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(search(q->texts[i]));
            runs[i].push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            if (++i == q->texts.size())
                i = 0;
        }
        std::vector<double> perText;
        for (std::vector<double>& r : runs) {
            if (!r.empty())
                perText.push_back(median(r));
        }
        state.counters["text_median_us"] = median(perText);
        state.counters["text_max_us"] = *std::max_element(perText.begin(), perText.end());
        if (q->matches > 0)
            state.counters["matches"] = double(q->matches);
    });
    b->Unit(benchmark::kMicrosecond)->UseRealTime();
}

void registerSize(SizeUnderTest& size)
{
    const std::string n = std::to_string(size.files.entries);
    const EntryStore* store = size.store.get();
    const EntryStore* plain = size.withoutIndex.get();
    const QString path = size.files.path;

    const Search indexed = [store](const QString& t) { return store->firstWithPrefix(t); };
    const Search unindexed = [plain](const QString& t) { return plain->firstWithPrefix(t); };
    const Search reference = [path](const QString& t) { return referencePrefixSearch(path, t); };
    const Search lookup = [store](const QString& t) { return store->firstNamedIgnoringCase(t); };
    const Search plainLookup = [plain](const QString& t) {
        return plain->firstNamedIgnoringCase(t);
    };

    const QuerySet& q = size.queries;
    const std::pair<const char*, const Queries*> prefixKinds[] = {
        {"one_char", &q.oneChar},
        {"three_chars", &q.threeChars},
        {"whole_name", &q.wholeName},
        {"no_match", &q.noMatch},
        {"one_char_sparse", &q.oneCharSparse},
        {"three_chars_widest", &q.threeCharsWidest},
    };
    for (const auto& [kind, queries] : prefixKinds) {
        if (queries->texts.empty())
            continue;
        check("the prefix search", indexed, *queries, queries->texts.size());
        check("the prefix search without the index", unindexed, *queries, 2);
        check("the reference scan", reference, *queries, 2);
        registerSearch(std::string("prefix/") + kind + "/" + n, indexed, queries);
        registerSearch(std::string("prefix_noindex/") + kind + "/" + n, unindexed, queries);
        registerSearch(std::string("reference_scan/") + kind + "/" + n, reference, queries);
    }

    const std::pair<const char*, const Queries*> lookupKinds[] = {
        {"latin", &q.latinLookup},
        {"cyrillic", &q.cyrillicLookup},
    };
    for (const auto& [kind, queries] : lookupKinds) {
        if (queries->texts.empty())
            continue;
        check("the case-blind lookup", lookup, *queries, queries->texts.size());
        check("the case-blind lookup without the index", plainLookup, *queries, 2);
        registerSearch(std::string("lookup/") + kind + "/" + n, lookup, queries);
        registerSearch(std::string("lookup_noindex/") + kind + "/" + n, plainLookup, queries);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;

    std::vector<std::unique_ptr<SizeUnderTest>> sizes;
    for (const BenchStore& files : benchStores(true)) {
        auto size = std::make_unique<SizeUnderTest>();
        size->files = files;
        size->store = std::make_unique<EntryStore>(files.path);
        size->withoutIndex = std::make_unique<EntryStore>(files.withoutIndexPath);
        // The copy without the SQL indexes is searched by the store alone, as
        // a store is until the index in memory is ready.
        size->withoutIndex->setSearchIndexEnabled(false);
        size->queries = pickQueries(NameList(*size->store));
        if (!size->store->waitForSearchIndex(120000)) {
            std::fprintf(stderr, "No search index for %s\n", qPrintable(files.path));
            return 1;
        }
        registerSize(*size);
        sizes.push_back(std::move(size));
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
