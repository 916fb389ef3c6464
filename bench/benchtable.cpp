// morvantic-bench-table STORE.json WINDOWS.json OPEN-ONCE.jsonl
//
// Reads what the benchmarks wrote (Google Benchmark's JSON with the medians of
// the repetitions, and the lines of the fresh-process window openings) and
// prints one table: each measure at every catalogue size, its target at the
// largest size, and whether the target holds there.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace {

// Pass or fail and the slowest-text column are judged at this size only. A row with a target but
// no value at this size counts as not measured.
constexpr long long kTargetSize = 1000000;

struct Measure
{
    double median = 0;  // microseconds, or KiB, or a plain number
    double slowest = 0; // the slowest query text, microseconds; 0 when none
};

// "prefix/one_char/1000" -> measure.
using Results = std::map<QString, Measure>;

// Converts ns, ms and s to microseconds and returns any other unit, such as "us", unchanged.
double toMicroseconds(double value, const QString& unit)
{
    if (unit == QLatin1String("ns"))
        return value / 1000;
    if (unit == QLatin1String("ms"))
        return value * 1000;
    if (unit == QLatin1String("s"))
        return value * 1e6;
    return value;
}

// Any unreadable input file ends the program with status 1 before a table is printed.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return file.readAll();
}

void readBenchmarks(const QString& path, Results& results)
{
    const QJsonArray runs = QJsonDocument::fromJson(readAll(path))["benchmarks"].toArray();
    for (const auto& value : runs) {
        const QJsonObject run = value.toObject();
        // Only the median aggregate of each benchmark is kept, and runs that report an error are
        // skipped.
        if (run["aggregate_name"].toString() != QLatin1String("median") ||
            run.contains(QLatin1String("error_occurred")))
            continue;
        QString name = run["run_name"].toString();
        // Stripping "/real_time" leaves names like "prefix/one_char/1000", the form that the at()
        // helper in main rebuilds from a key and a size.
        name.remove(QLatin1String("/real_time"));
        // A later file holding the same name overwrites the earlier figures, because both fields
        // are assigned, not merged.
        Measure& m = results[name];
        // A search benchmark takes its texts in turn; its figure is the time
        // of the median text, which a few slow texts or a busy machine do not
        // sway the way they sway the mean.
        m.median = run.contains(QLatin1String("text_median_us"))
                       ? run["text_median_us"].toDouble()
                       : toMicroseconds(run["real_time"].toDouble(), run["time_unit"].toString());
        // A missing text_max_us reads as 0, which the table treats as having no slowest text.
        m.slowest = run["text_max_us"].toDouble();
    }
}

// Takes its argument by value so that sorting leaves the caller's vector alone. For example,
// {3,1,2} gives 2, and {4,1,3,2} gives (2+3)/2 = 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The fresh-process openings: the median time and the highest peak.
void readOpenings(const QString& path, Results& results)
{
    // Keyed by row count: every opening time of that size, in microseconds, and the highest peak
    // seen.
    std::map<long long, std::pair<std::vector<double>, double>> bySize;
    for (const QByteArray& line : readAll(path).split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        // Blank lines, such as the one after the last newline, parse to an empty object and are
        // skipped.
        if (o.isEmpty())
            continue;
        auto& [times, peak] = bySize[o["rows"].toInteger()];
        // Multiplying open_ms by 1000 gives microseconds, so the fresh-process row formats like
        // every other timed row.
        times.push_back(o["open_ms"].toDouble() * 1000);
        peak = std::max(peak, o["peak_rss_kib"].toDouble());
    }
    // Produces the keys open_fresh/N and peak_rss/N. The peak goes in the median field because the
    // table reads nothing else.
    for (const auto& [n, measured] : bySize) {
        results[QStringLiteral("open_fresh/%1").arg(n)].median = median(measured.first);
        results[QStringLiteral("peak_rss/%1").arg(n)].median = measured.second;
    }
}

// For 1234567 the seven digits take a comma at index 4 ("1234,567") and then at index 1
// ("1,234,567"). Numbers of three digits or fewer are left unchanged.
QString withThousands(long long n)
{
    QString digits = QString::number(n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

// The precision follows the magnitude: 5.123 becomes "5.12 µs", 250 becomes "250.0 µs", 2500
// becomes "2.50 ms", 25000 becomes "25.0 ms" and 2e6 becomes "2.00 s".
QString duration(double us)
{
    if (us < 10)
        return QStringLiteral("%1 µs").arg(us, 0, 'f', 2);
    if (us < 1000)
        return QStringLiteral("%1 µs").arg(us, 0, 'f', 1);
    if (us < 1e6)
        return QStringLiteral("%1 ms").arg(us / 1000, 0, 'f', us < 1e4 ? 2 : 1);
    return QStringLiteral("%1 s").arg(us / 1e6, 0, 'f', 2);
}

// Converts KiB to decimal megabytes: 102400 KiB × 1024 / 1e6 gives "104.9 MB".
QString megabytes(double kib)
{
    return QStringLiteral("%1 MB").arg(kib * 1024 / 1e6, 0, 'f', 1);
}

// The ratio is rounded to a whole number and grouped in thousands, so 1234.6 becomes "1,235×".
QString times(double ratio)
{
    return QStringLiteral("%1×").arg(withThousands(std::llround(ratio)));
}

// One line of the table: how to get its value at each size, how to print it, and an optional
// target with its test.
struct Row
{
    QString what;
    // The value at one size, or nothing when it was not measured.
    std::function<std::optional<double>(long long n)> value;
    std::function<QString(double)> format;
    QString target;
    std::function<bool(double)> holds; // empty: no target
    bool showSlowest = false;
    // The result name without its size. It is used to find the slowest text at kTargetSize.
    QString key; // for the slowest text
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s STORE.json WINDOWS.json OPEN-ONCE.jsonl\n", argv[0]);
        return 2;
    }
    Results results;
    readBenchmarks(QString::fromLocal8Bit(argv[1]), results);
    readBenchmarks(QString::fromLocal8Bit(argv[2]), results);
    readOpenings(QString::fromLocal8Bit(argv[3]), results);

    // Each size that appears as the last segment of any result name becomes a column, even if only
    // one measure has it.
    std::vector<long long> sizes;
    for (const auto& [name, m] : results) {
        const long long n = name.section(QLatin1Char('/'), -1).toLongLong();
        if (std::find(sizes.begin(), sizes.end(), n) == sizes.end())
            sizes.push_back(n);
    }
    std::sort(sizes.begin(), sizes.end());

    // at(key) returns a function of the size. It holds results by reference, which stays valid
    // because the map outlives every row built here.
    const auto at = [&](const QString& key) {
        return [&results, key](long long n) -> std::optional<double> {
            const auto found = results.find(key + QLatin1Char('/') + QString::number(n));
            if (found == results.end())
                return std::nullopt;
            return found->second.median;
        };
    };
    // The row's figure is the baseline time divided by ours, for example 50000 µs / 12.5 µs =
    // 4000×. It is empty when either time is missing or ours is not positive, which avoids
    // dividing by zero.
    const auto ratio = [&](const QString& kind) {
        return [at, kind](long long n) -> std::optional<double> {
            const auto baseline = at(QStringLiteral("reference_scan/") + kind)(n);
            const auto ours = at(QStringLiteral("prefix/") + kind)(n);
            if (!baseline || !ours || *ours <= 0)
                return std::nullopt;
            return *baseline / *ours;
        };
    };
    // The comparison is strict, so exactly 200 µs fails a "< 200 µs" target.
    const auto under = [](double limit) { return [limit](double v) { return v < limit; }; };
    const auto timed = [&](const QString& what, const QString& key, const QString& target = {},
                           std::function<bool(double)> holds = {}, bool slowest = false) {
        return Row{what, at(key), duration, target, holds, slowest, key};
    };

    const auto other = [](const QString& what,
                          std::function<std::optional<double>(long long)> value,
                          std::function<QString(double)> format, const QString& target = {},
                          std::function<bool(double)> holds = {}) {
        return Row{what, value, format, target, holds, false, QString()};
    };

    // Rows print in this order. Each key must equal a benchmark name without its size, or one of
    // the open_fresh and peak_rss keys made by readOpenings.
    const std::vector<Row> rows = {
        timed("prefix search, 1 character", "prefix/one_char", "< 200 µs", under(200), true),
        timed("prefix search, 3 characters", "prefix/three_chars", "< 20 µs", under(20), true),
        timed("prefix search, whole name", "prefix/whole_name", "< 20 µs", under(20), true),
        timed("prefix search, no match", "prefix/no_match", "< 20 µs", under(20), true),
        timed("prefix search, 1 character, widest range not in the first rows",
              "prefix/one_char_sparse", {}, {}, false),
        timed("prefix search, 3 characters, widest range not in the first rows",
              "prefix/three_chars_widest", {}, {}, false),
        timed("baseline full scan, 1 character", "reference_scan/one_char"),
        timed("baseline full scan, 3 characters", "reference_scan/three_chars"),
        timed("baseline full scan, whole name", "reference_scan/whole_name"),
        timed("baseline full scan, no match", "reference_scan/no_match"),
        other("faster than the baseline, 1 character", ratio("one_char"), times),
        other("faster than the baseline, 3 characters", ratio("three_chars"), times),
        other("faster than the baseline, whole name", ratio("whole_name"), times),
        other("faster than the baseline, no match", ratio("no_match"), times, "≥ 1,000×",
              [](double v) { return v >= 1000; }),
        timed("name lookup ignoring case, Latin", "lookup/latin", "< 1 ms", under(1000), true),
        timed("name lookup ignoring case, Cyrillic", "lookup/cyrillic", "< 1 ms", under(1000),
              true),
        timed("store without the index: prefix search, 1 character", "prefix_noindex/one_char"),
        timed("store without the index: prefix search, 3 characters", "prefix_noindex/three_chars"),
        timed("store without the index: prefix search, whole name", "prefix_noindex/whole_name"),
        timed("store without the index: prefix search, no match", "prefix_noindex/no_match"),
        timed("store without the index: lookup, Latin", "lookup_noindex/latin"),
        timed("store without the index: lookup, Cyrillic", "lookup_noindex/cyrillic"),
        timed("main window open: load, list fill, first paint", "window_open", "< 1 s", under(1e6)),
        timed("main window open, in a fresh process", "open_fresh", "< 1 s", under(1e6)),
        other("peak resident memory, main window open", at("peak_rss"), megabytes, "< 120 MB",
              [](double kib) { return kib * 1024 < 120e6; }),
        timed("keystroke to pane, end to end", "keystroke", "< 5 ms", under(5000)),
        timed("editor: Next with a save", "editor_next", "< 5 ms", under(5000)),
        timed("editor: Previous with a save", "editor_previous", "< 5 ms", under(5000)),
    };

    QStringList header{QStringLiteral("what")};
    for (const long long n : sizes)
        header << QStringLiteral("N = %1").arg(withThousands(n));
    // After the "what" column and one column per size come three fixed columns, so every row has
    // as many cells as the header.
    header << QStringLiteral("slowest text at %1").arg(withThousands(kTargetSize))
           << QStringLiteral("target at %1").arg(withThousands(kTargetSize))
           << QStringLiteral("result");

    std::vector<QStringList> table{header};
    int failed = 0;
    int missing = 0;
    for (const Row& row : rows) {
        QStringList cells{row.what};
        bool any = false;
        for (const long long n : sizes) {
            const auto v = row.value(n);
            // "–" marks a size at which this measure has no value.
            cells << (v ? row.format(*v) : QStringLiteral("–"));
            any = any || v;
        }
        // A row with no value at any size is left out entirely, so it counts neither as failed nor
        // as not measured.
        if (!any)
            continue;
        const auto slowest = results.find(row.key + QStringLiteral("/%1").arg(kTargetSize));
        // The slowest text is shown only for rows that ask for it and only when its time is
        // positive.
        cells << (row.showSlowest && slowest != results.end() && slowest->second.slowest > 0
                      ? duration(slowest->second.slowest)
                      : QString());
        cells << row.target;
        // A row without a target has an empty result cell and does not affect the exit status.
        if (!row.holds) {
            cells << QString();
        } else if (const auto v = row.value(kTargetSize)) {
            const bool ok = row.holds(*v);
            failed += ok ? 0 : 1;
            cells << (ok ? QStringLiteral("pass") : QStringLiteral("FAIL"));
        } else {
            ++missing;
            cells << QStringLiteral("not measured");
        }
        table.push_back(cells);
    }

    std::vector<qsizetype> widths(header.size(), 0);
    for (const QStringList& cells : table) {
        for (qsizetype i = 0; i < cells.size(); ++i)
            widths[std::size_t(i)] = std::max(widths[std::size_t(i)], cells[i].size());
    }
    const auto print = [&](const QStringList& cells) {
        QString line = QStringLiteral("|");
        for (qsizetype i = 0; i < cells.size(); ++i) {
            // Names are left-aligned and figures right-aligned, so the numbers line up by their
            // last digit.
            const QString cell = i == 0 ? cells[i].leftJustified(widths[std::size_t(i)])
                                        : cells[i].rightJustified(widths[std::size_t(i)]);
            line += QLatin1Char(' ') + cell + QStringLiteral(" |");
        }
        std::printf("%s\n", line.toUtf8().constData());
    };
    std::printf("\n");
    print(table.front());
    QStringList rule;
    for (const qsizetype w : widths)
        rule << QString(w, QLatin1Char('-'));
    print(rule);
    for (std::size_t i = 1; i < table.size(); ++i)
        print(table[i]);
    std::printf("\nMedians of 5 repetitions. A search takes 64 texts from the store in turn "
                "(one for\nthe widest ranges) and its figure is the median text; each text's "
                "time is the\nmedian of its runs.\n");
    if (failed > 0 || missing > 0)
        std::printf("%d target(s) missed, %d not measured.\n", failed, missing);
    else
        std::printf("Every target holds.\n");
    // Exits with 1 when any target is missed or not measured at kTargetSize, and with 0 otherwise;
    // a wrong argument count returns 2.
    return failed > 0 || missing > 0 ? 1 : 0;
}
