// morvantic-generate --count N [--seed S] [--kind K] --out PATH
//
// Fills a new store with N invented entries, the same for the same seed, for
// measuring the program at catalogue sizes that nobody types in by hand.

#include "store/storeerror.h"
#include "storegeneration.h"

#include <cstdio>
#include <optional>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

using namespace morvantic;

namespace {

// Each message goes to standard error on its own line, with the tool's name in front.
void printError(const QString& text)
{
    std::fprintf(stderr, "morvantic-generate: %s\n", qPrintable(text));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Fills a new catalogue with invented entries, the same for the same seed."));
    parser.addHelpOption();
    // --count has no default, so when it is absent the value is empty, and the parse below fails.
    const QCommandLineOption count(
        QStringLiteral("count"), QStringLiteral("How many entries to write."), QStringLiteral("N"));
    // When --seed is absent, the seed is 1.
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("The seed of the invention (default 1)."),
                                  QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption out(QStringLiteral("out"),
                                 QStringLiteral("The new catalogue file; it must not exist."),
                                 QStringLiteral("PATH"));
    // --kind has no default. When it is absent, the ordinary EntryGenerator catalogue is written
    // rather than any WorstKind, not even random, which writes the ordinary names with short
    // descriptions.
    const QCommandLineOption kind(
        QStringLiteral("kind"),
        QStringLiteral("A catalogue made to be hard for a search: alphabetical, reverse, shared, "
                       "outside-bmp or case-spellings; random gives the ordinary names with short "
                       "descriptions (default: the ordinary catalogue)."),
        QStringLiteral("K"));
    parser.addOptions({count, seed, out, kind});
    // process handles --help and unknown options itself and exits before the checks below.
    parser.process(app);

    bool countOk = false;
    bool seedOk = false;
    // toLongLong fails on empty or non-numeric text, so countOk also catches a missing value;
    // negative counts are refused separately.
    const qint64 n = parser.value(count).toLongLong(&countOk);
    const quint64 s = parser.value(seed).toULongLong(&seedOk);
    // Usage errors return 2, while store failures return 1.
    if (!parser.isSet(count) || !countOk || n < 0) {
        printError(QStringLiteral("--count takes a whole number of entries, 0 or more."));
        return 2;
    }
    if (!seedOk) {
        printError(QStringLiteral("--seed takes a whole number, 0 or more."));
        return 2;
    }
    std::optional<generate::WorstKind> worst;
    if (parser.isSet(kind)) {
        // worstKindNamed gives nullopt for any text that is not one of the names in allWorstKinds.
        worst = generate::worstKindNamed(parser.value(kind));
        if (!worst) {
            printError(QStringLiteral("--kind takes random, alphabetical, reverse, shared, "
                                      "outside-bmp or case-spellings."));
            return 2;
        }
    }
    // An empty or absent --out is refused here; a path that already exists is refused later, by
    // fillStore.
    if (parser.value(out).isEmpty()) {
        printError(QStringLiteral("--out names the catalogue file to make."));
        return 2;
    }

    // A line about every second, so that a short run stays quiet.
    QElapsedTimer clock;
    clock.start();
    // No line is printed before one second has passed, and each line sets the next report a second
    // after itself.
    qint64 nextReportMs = 1000;
    // fillStore calls this after every 4096th entry and once at the end, so lines come at least a
    // second apart, and how often depends on how long 4096 entries take.
    const auto progress = [&](std::int64_t written) {
        if (clock.elapsed() < nextReportMs)
            return;
        nextReportMs = clock.elapsed() + 1000;
        std::fprintf(stderr, "morvantic-generate: %lld of %lld entries (%.0f s)\n",
                     static_cast<long long>(written), static_cast<long long>(n),
                     double(clock.elapsed()) / 1000.0);
    };

    // Only StoreError is caught and turned into exit code 1; any other exception leaves main.
    try {
        if (worst)
            generate::generateWorstStore(parser.value(out), *worst, n, s, progress);
        else
            generate::generateStore(parser.value(out), n, s, progress);
    } catch (const StoreError& e) {
        printError(e.description());
        return 1;
    }
    return 0;
}
