// The searches on catalogues made to be hard for them, judged on the slowest
// text, not the typical one.
//
//   morvantic-bench-worst KIND=STORE [KIND=STORE ...]
//     For each catalogue: the prefix search and the case-blind lookup, each
//     text timed on its own (the median of its runs), answered from memory
//     and, for the hard texts, from the store alone (as before the index);
//     then one keystroke after another in the main window, until the pane
//     shows the entry. Prints one JSON line per catalogue.
//   morvantic-bench-worst --memory STORE
//     Opens the main window in this fresh process, waits for its index, and
//     prints the opening time and the peak resident memory as JSON.
//   morvantic-bench-worst --table RESULTS.jsonl MEMORY.jsonl
//     Prints the table of both, each slowest text against its target.

#include "editor/add_form.h"
#include "mainwindow/morvantic_pro.h"
#include "namelist.h"
#include "store/casefold.h"
#include "store/entrystore.h"
#include "store/searchindex.h"
#include "widgets/richtextbox.h"
#include "windowdriver.h"
#include "worstcatalogue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QThread>
#include <string>

using namespace morvantic;
using namespace morvantic::bench;

namespace {

using Clock = std::chrono::steady_clock;

// Runs per text for the indexed searches; the store-only timings further down use a single run per
// text.
constexpr int kRuns = 9;
// With 1,000,000 names the step is 5,000, which samples 200 names; with fewer than 200 the step is
// 1 and every name is used.
constexpr int kSampledNames = 200;

// Aborts the whole run with exit status 1, so no JSON line is printed for a catalogue whose
// answers or windows went wrong.
[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "morvantic-bench-worst: %s\n", qPrintable(what));
    std::exit(1);
}

// Takes a copy so the caller's order is kept; an even count gives the mean of the two middle
// values, e.g. {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Wall time of one call on the steady clock, in fractional microseconds.
template <typename F> double microseconds(F&& f)
{
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// medianUs is the median of the per-text medians, slowestUs the largest per-text median, and
// slowestText the text that had it.
struct Timing
{
    double medianUs = 0;
    double slowestUs = 0;
    QString slowestText;
};

// Each text's own median over its runs; then the median and the slowest of
// those.
template <typename Search>
Timing timeTexts(const QStringList& texts, const std::vector<std::optional<RowId>>& answers,
                 Search&& search, int runs, const char* what)
{
    std::vector<double> perText;
    Timing t;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        std::vector<double> times;
        for (int r = 0; r < runs; ++r) {
            std::optional<RowId> got;
            // Only the search call is inside the timed lambda; the answer check below is not
            // timed.
            times.push_back(microseconds([&] { got = search(texts[i]); }));
            // Every run is checked against the answer worked out beforehand without the index, so
            // a fast wrong answer ends the program instead of being timed.
            if (got != answers[std::size_t(i)])
                fail(QStringLiteral("wrong answer from %1 for \"%2\"").arg(what, texts[i]));
        }
        const double m = median(times);
        perText.push_back(m);
        // A strict comparison keeps the earlier text on a tie; if every median is 0, slowestText
        // stays empty.
        if (m > t.slowestUs) {
            t.slowestUs = m;
            t.slowestText = texts[i];
        }
    }
    t.medianUs = median(perText);
    return t;
}

// The hard texts of the kind, and names at evenly spaced places in store order:
// whole, cut short, lengthened past every name; for the lookup, in other case
// spellings.
void pickTexts(const NameList& names, generate::WorstKind kind, QStringList& prefixes,
               QStringList& lookups)
{
    prefixes = generate::hardPrefixes(kind);
    lookups = generate::hardLookups(kind);
    // The step is at least 1, so catalogues with fewer names than kSampledNames sample every name.
    const std::size_t step = std::max<std::size_t>(1, names.size() / kSampledNames);
    for (std::size_t i = 0; i < names.size(); i += step) {
        const QString name = names.name(i);
        // left() on a name shorter than the cut gives the whole name; the added "~" makes a text
        // one character longer than the name itself.
        prefixes << name << name.left(1) << name.left(3) << name.left(6)
                 << name + QStringLiteral("~");
        lookups << name.toUpper() << name.toLower();
    }
    // The stepping need not land on the last name in store order, so it is added on its own.
    if (names.size() > 0) {
        const QString last = names.name(names.size() - 1);
        prefixes << last << last.left(2);
        lookups << last.toUpper();
    }
}

// The answers by plain comparison, every name in store order.
std::vector<std::optional<RowId>> prefixAnswers(const NameList& names, const QStringList& texts)
{
    std::vector<std::optional<RowId>> answers;
    for (const QString& t : texts)
        answers.push_back(names.firstWithPrefix(t.toUtf8().toStdString()));
    return answers;
}

std::vector<std::optional<RowId>> lookupAnswers(const NameList& names, const QStringList& texts)
{
    // Texts are keyed by their folded form, so "ABC" and "abc" share one entry and one answer.
    QHash<QString, std::optional<RowId>> first;
    for (const QString& t : texts)
        first.insert(foldCase(t), std::nullopt);
    // A scan of every name in store order; once a key has a row it is not replaced, so the first
    // match in store order is the answer.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto found = first.find(foldCase(names.name(i)));
        if (found != first.end() && !*found)
            *found = names.rowid(i);
    }
    std::vector<std::optional<RowId>> answers;
    for (const QString& t : texts)
        answers.push_back(first.value(foldCase(t)));
    return answers;
}

template <typename T> T* child(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        fail(QStringLiteral("no %1 in the window").arg(QLatin1String(name)));
    return found;
}

// Opens the main window on a store and lets events run until the window's own
// index is built.
std::unique_ptr<Morvantic_pro> openWithIndex(const QString& path, const QTemporaryDir& scratch,
                                             double* openMs, double* indexMs)
{
    // The count is read before the window exists, so only an index built from now on ends the wait
    // below.
    const std::uint64_t built = SearchIndex::builtCount();
    QElapsedTimer clock;
    clock.start();
    auto window = std::make_unique<Morvantic_pro>(
        WindowContext{path, scratch.filePath(QStringLiteral("Morvantic.dll")), [] {}});
    PaintWatch listPainted(child<QListView>(window.get(), "List1")->viewport());
    window->Show();
    listPainted.waitForPaint();
    // The open time covers construction, Show and the first paint of the list.
    if (openMs)
        *openMs = double(clock.nsecsElapsed()) / 1e6;
    // Polls every 5 ms; the two-minute limit runs on the same clock, so it includes the time spent
    // opening.
    while (SearchIndex::builtCount() == built) {
        if (clock.elapsed() > 120000)
            fail(QStringLiteral("the window's index was not ready in two minutes"));
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    // Measured from the same start as openMs, so this includes the opening time too.
    if (indexMs)
        *indexMs = double(clock.nsecsElapsed()) / 1e6;
    return window;
}

// Every text typed letter by letter into an emptied box, five times over;
// each keystroke timed until the box has painted, then the pane checked. A
// keystroke's time is its median over the rounds.
Timing timeKeystrokes(const QString& path, const QStringList& texts, EntryStore& store)
{
    constexpr int kRounds = 5;
    QTemporaryDir scratch;
    auto window = openWithIndex(path, scratch, nullptr, nullptr);
    auto* box = child<QLineEdit>(window.get(), "Text1");
    auto* pane = child<RichTextBox>(window.get(), "rtftext");
    PaintWatch boxPainted(box);
    std::vector<double> all;
    Timing t;
    for (const QString& text : texts) {
        // Slot n collects one sample per round for the keystroke that brings the box to n
        // characters; slot 0 stays unused.
        std::vector<std::vector<double>> times(std::size_t(text.size()) + 1);
        for (int round = 0; round < kRounds; ++round) {
            // Clearing the box and its repaint happen before the clock starts, so they are not
            // part of any keystroke.
            box->clear();
            QCoreApplication::processEvents();
            for (qsizetype length = 1; length <= text.size(); ++length) {
                // Half a surrogate pair is no keystroke.
                if (text.at(length - 1).isHighSurrogate())
                    continue;
                QElapsedTimer clock;
                clock.start();
                // The low surrogate finishes a pair: both halves are inserted as one edit, and the
                // time is filed under the pair's full length.
                if (text.at(length - 1).isLowSurrogate())
                    box->insert(text.mid(length - 2, 2));
                else
                    typeCharacter(box, text.at(length - 1));
                boxPainted.waitForPaint();
                times[std::size_t(length)].push_back(double(clock.nsecsElapsed()) / 1e3);
                const QString typed = text.left(length);
                // The pane is checked only when the store has a match; when no name starts with
                // the typed text, whatever the pane shows is accepted.
                if (const auto rowid = store.firstWithPrefix(typed)) {
                    if (pane->text() != store.entry(*rowid)->ref.value_or(QString()))
                        fail(QStringLiteral("the pane does not show the match for \"%1\"")
                                 .arg(typed));
                }
            }
        }
        for (qsizetype length = 1; length <= text.size(); ++length) {
            // Lengths that end on a high surrogate were skipped, so their slots are empty.
            if (times[std::size_t(length)].empty())
                continue;
            const double us = median(times[std::size_t(length)]);
            all.push_back(us);
            if (us > t.slowestUs) {
                t.slowestUs = us;
                // Records the prefix typed so far, e.g. if the second key of "abc" is slowest the
                // text is "ab".
                t.slowestText = text.left(length);
            }
        }
    }
    // One median over every keystroke of every text, not per text.
    t.medianUs = median(all);
    return t;
}

QString json(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + c;
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

void printTiming(const char* key, const Timing& t)
{
    // Each field starts with a comma, so the calls append to the object opened in benchCatalogue;
    // the key names are the ones printTable reads back.
    std::printf(", \"%s_median_us\": %.2f, \"%s_slowest_us\": %.2f, \"%s_slowest_text\": \"%s\"",
                key, t.medianUs, key, t.slowestUs, key, qPrintable(json(t.slowestText)));
}

void benchCatalogue(generate::WorstKind kind, const QString& path)
{
    EntryStore store(path);
    // The clock starts before the names are read, so buildMs covers the full read plus the wait
    // for the index.
    const auto scanStart = Clock::now();
    const NameList names(store); // reads every name, which starts the index
    if (!store.waitForSearchIndex(120000))
        fail(QStringLiteral("no index for %1").arg(path));
    const double buildMs =
        std::chrono::duration<double, std::milli>(Clock::now() - scanStart).count();

    QStringList prefixes;
    QStringList lookups;
    pickTexts(names, kind, prefixes, lookups);
    const auto prefixAnswer = prefixAnswers(names, prefixes);
    const auto lookupAnswer = lookupAnswers(names, lookups);

    // Both lambdas hold the store by reference, so turning the index off below changes what they
    // search with.
    const auto prefix = [&](const QString& t) { return store.firstWithPrefix(t); };
    const auto lookup = [&](const QString& t) { return store.firstNamedIgnoringCase(t); };
    const Timing prefixAfter =
        timeTexts(prefixes, prefixAnswer, prefix, kRuns, "the prefix search");
    const Timing lookupAfter = timeTexts(lookups, lookupAnswer, lookup, kRuns, "the lookup");

    // As before the index: the store alone, on the hard texts, once each.
    store.setSearchIndexEnabled(false);
    const QStringList hardPrefixes = generate::hardPrefixes(kind);
    const QStringList hardLookups = generate::hardLookups(kind);
    // A single run per text, unlike the indexed timings.
    const Timing prefixBefore = timeTexts(hardPrefixes, prefixAnswers(names, hardPrefixes), prefix,
                                          1, "the store's search");
    const Timing lookupBefore =
        timeTexts(hardLookups, lookupAnswers(names, hardLookups), lookup, 1, "the store's lookup");
    // Turned back on before the keystrokes, whose pane check also asks this store.
    store.setSearchIndexEnabled(true);

    // The keystrokes: the hard texts and a few names from the catalogue.
    QStringList typed = hardPrefixes;
    // Adds up to eight names, spaced an eighth of the catalogue apart, after the hard texts.
    for (std::size_t i = 0; i < names.size() && typed.size() < hardPrefixes.size() + 8;
         i += std::max<std::size_t>(1, names.size() / 8))
        typed << names.name(i);
    // Opens a second, separate window on the same path while this store stays open.
    const Timing keystroke = timeKeystrokes(path, typed, store);

    std::printf("{\"catalogue\": \"%s\", \"entries\": %zu, \"index_ready_ms\": %.0f, "
                "\"prefix_texts\": %lld, \"lookup_texts\": %lld",
                qPrintable(generate::worstKindName(kind)), names.size(), buildMs,
                static_cast<long long>(prefixes.size()), static_cast<long long>(lookups.size()));
    printTiming("prefix", prefixAfter);
    printTiming("lookup", lookupAfter);
    printTiming("prefix_before", prefixBefore);
    printTiming("lookup_before", lookupBefore);
    printTiming("keystroke", keystroke);
    std::printf("}\n");
    std::fflush(stdout);
}

// Meant to run in a fresh process, so the peak reported after the index is built reflects this
// window alone.
int memoryOnce(const QString& path)
{
    QTemporaryDir scratch;
    double openMs = 0;
    double indexMs = 0;
    auto window = openWithIndex(path, scratch, &openMs, &indexMs);
    const auto rows = child<QListView>(window.get(), "List1")->model()->rowCount();
    std::printf("{\"store\": \"%s\", \"rows\": %d, \"open_ms\": %.1f, \"index_ready_ms\": %.0f, "
                "\"peak_rss_kib\": %ld}\n",
                qPrintable(json(path)), rows, openMs, indexMs, peakResidentKiB());
    return 0;
}

// Reads JSON Lines and skips blank lines; a line that does not parse gives an empty object, whose
// fields then read as 0 or empty.
QList<QJsonObject> readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    QList<QJsonObject> lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    }
    return lines;
}

// Values from 1000 µs are shown in milliseconds, e.g. 1534 gives "1.5 ms" and 250000 gives "250
// ms"; below that, 42.37 gives "42.4 µs" and 512 gives "512 µs".
QString duration(double us)
{
    if (us >= 1000)
        return QString::number(us / 1000, 'f', us >= 100000 ? 0 : 1) + QStringLiteral(" ms");
    return QString::number(us, 'f', us >= 100 ? 0 : 1) + QStringLiteral(" µs");
}

QString shownText(QString text)
{
    // Texts longer than 24 characters are cut to 22 plus an ellipsis; pipes are escaped so they do
    // not split a Markdown table cell.
    if (text.size() > 24)
        text = text.left(22) + QStringLiteral("…");
    text.replace(QLatin1Char('|'), QStringLiteral("\\|"));
    return QLatin1Char('`') + text + QLatin1Char('`');
}

int printTable(const QString& resultsPath, const QString& memoryPath)
{
    struct Measure
    {
        const char* key;
        const char* what;
        double targetUs;
    };
    // Targets in microseconds: 100 µs for the prefix search, 1 ms for the lookup, 5 ms from
    // keystroke to pane.
    const Measure measures[] = {{"prefix", "prefix search", 100},
                                {"lookup", "case-blind lookup", 1000},
                                {"keystroke", "keystroke to pane", 5000}};
    bool allPass = true;
    std::printf("| catalogue, 1,000,000 entries | what | slowest text | before: slowest | "
                "median | slowest | target | result |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const QJsonObject& r : readLines(resultsPath)) {
        for (const Measure& m : measures) {
            const QString key = QString::fromLatin1(m.key);
            const double slowest = r[key + QStringLiteral("_slowest_us")].toDouble();
            // A row passes or fails on its slowest text alone; the median is shown but not judged.
            const bool pass = slowest <= m.targetUs;
            allPass = allPass && pass;
            // Only prefix and lookup have store-only timings, so the keystroke row leaves this
            // column empty.
            const QString before =
                r.contains(key + QStringLiteral("_before_slowest_us"))
                    ? duration(r[key + QStringLiteral("_before_slowest_us")].toDouble())
                    : QString();
            std::printf("| %s | %s | %s | %s | %s | %s | ≤ %s | %s |\n",
                        qPrintable(r[QStringLiteral("catalogue")].toString()), m.what,
                        qPrintable(shownText(r[key + QStringLiteral("_slowest_text")].toString())),
                        qPrintable(before),
                        qPrintable(duration(r[key + QStringLiteral("_median_us")].toDouble())),
                        qPrintable(duration(slowest)), qPrintable(duration(m.targetUs)),
                        pass ? "pass" : "FAIL");
        }
    }
    std::printf(
        "\n| catalogue | entries | window open | index ready after | peak resident memory | "
        "target | result |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const QJsonObject& m : readLines(memoryPath)) {
        const int rows = m[QStringLiteral("rows")].toInt();
        const double mb = m[QStringLiteral("peak_rss_kib")].toDouble() / 1024;
        // The memory target is 250 MB above 1,500,000 rows and 120 MB otherwise, with the peak
        // converted from KiB to MB.
        const double target = rows > 1500000 ? 250 : 120;
        const double openMs = m[QStringLiteral("open_ms")].toDouble();
        // A row passes only if both the memory and the open time (at most 1000 ms) are within
        // target.
        const bool pass = mb <= target && openMs <= 1000;
        allPass = allPass && pass;
        std::printf("| %s | %d | %.0f ms | %.0f ms | %.1f MB | ≤ %.0f MB, open ≤ 1 s | %s |\n",
                    qPrintable(QFileInfo(m[QStringLiteral("store")].toString()).fileName()), rows,
                    openMs, m[QStringLiteral("index_ready_ms")].toDouble(), mb, target,
                    pass ? "pass" : "FAIL");
    }
    // The exit status is 1 if any row of either table failed, 0 otherwise.
    return allPass ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    // Runs offscreen by default; a platform set in the environment is left as it is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The two flagged forms are checked first; anything else is taken as one or more KIND=STORE
    // arguments.
    if (argc == 4 && std::string(argv[1]) == "--table")
        return printTable(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 3 && std::string(argv[1]) == "--memory")
        return memoryOnce(QString::fromLocal8Bit(argv[2]));
    if (argc < 2) {
        std::fprintf(stderr, "usage: morvantic-bench-worst KIND=STORE ... | --memory STORE\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // The text before the first "=" names the kind, and the section after it is the store
        // path; an unknown kind ends the run before that catalogue is measured.
        const auto kind = generate::worstKindNamed(arg.section(QLatin1Char('='), 0, 0));
        if (!kind)
            fail(QStringLiteral("unknown catalogue kind in %1").arg(arg));
        benchCatalogue(*kind, arg.section(QLatin1Char('='), 1));
    }
    return 0;
}
