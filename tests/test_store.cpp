/*
 * Unit tests of EntryStore and the other ways into a store, each run on a fresh fixture store.
 * They cover the name and description limits on append and update, which the table itself also
 * enforces against the sqlite3 tool; store order as rowid order; and prefix search and case-blind
 * lookup on a fixed catalogue, under three states of the store's indexes. Bad files must be
 * refused the same way by the window's connection, the export scan, the import and the check, and
 * left unchanged. Further tests check one decoding rule for stored text, byte folding that agrees
 * with foldCase, plain tables holding NULLs, deleted rows, two connections on one file, and a held
 * write lock.
 */
#include "store/bulkimport.h"
#include "store/casefold.h"
#include "store/entryscan.h"
#include "store/entrystore.h"
#include "store/storecheck.h"
#include "store/storecreation.h"
#include "store/storeerror.h"
#include "store/utf8fold.h"
#include "testsupport.h"

#include <functional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace morvantic;
using test::fileBytes;
using test::writeBytes;

// Registering the kind lets it be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(StoreError::Kind)

namespace {

// A catalogue that exercises the comparisons: case pairs in Latin and Cyrillic,
// shared prefixes, characters special to SQL or to LIKE/GLOB patterns.
const std::vector<std::pair<QString, QString>> kCatalogue = {
    {"AB", "ab-upper"},         // 1
    {"A", "a-upper"},           // 2
    {"about", "about-entry"},   // 3
    {"Word", "word-title"},     // 4
    {"WORD", "word-upper"},     // 5
    {"O'Reilly", "apostrophe"}, // 6
    {"100%", "percent"},        // 7
    {"a_b", "underscore"},      // 8
    {"Привет мир", "cyrillic"}, // 9
    {"ЁЛКА", "yo-upper"},       // 10
    {"ёлка", "yo-lower"},       // 11
    {"x*?[y]\\", "glob-chars"}, // 12
    {"Kelvin", "kelvin"},       // 13
    {"ab", "ab-lower"},         // 14
    {" ", " "},                 // 15
    {"😀 smile", "emoji"},       // 16
};

// The searches must answer alike whichever of our indexes a store lacks (an
// older file, or one made with the sqlite3 tool).
struct IndexState
{
    // The tag begins each data row's name.
    const char* tag;
    // SQL given to the sqlite3 tool; an empty string keeps every index.
    const char* dropSql;
};
// Three states: all indexes, no name index, and neither the name index nor the three prefix
// indexes.
constexpr IndexState kIndexStates[] = {
    {"all indexes", ""},
    {"no name index", "DROP INDEX Morvantic_Name;"},
    {"no index", "DROP INDEX Morvantic_Name; DROP INDEX Morvantic_Prefix1;"
                 "DROP INDEX Morvantic_Prefix2; DROP INDEX Morvantic_Prefix3;"},
};

// Starts a row named "<tag>: <name>" with the drop SQL in the first column, so every _data that
// uses it must declare dropSql as its first column.
QTestData& inIndexState(const IndexState& state, const char* name)
{
    return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(state.tag, name)))
           << QString::fromLatin1(state.dropSql);
}

// A store holding `entries`, without the indexes that `dropSql` drops.
void createStoreWithout(test::Fixture& f, const std::vector<std::pair<QString, QString>>& entries,
                        const QString& dropSql)
{
    f.createStore(entries);
    // The tool runs only when there is something to drop.
    if (!dropSql.isEmpty()) {
        int status = 0;
        test::sqlite3Tool(f.storePath(), dropSql, &status);
        // A failed drop would leave the indexes in place and quietly test the wrong state, so the
        // exit status must be 0.
        QCOMPARE(status, 0);
    }
}

std::optional<QString> refOf(const EntryStore& store, std::optional<RowId> rowid)
{
    // No match becomes nullopt, and tests map that to an empty ref.
    if (!rowid)
        return std::nullopt;
    // Dereferences entry(), so the row must still exist.
    return store.entry(*rowid)->ref;
}

} // namespace

class TestStore : public QObject
{
    Q_OBJECT

private slots:
    void limits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ref");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<StoreError::Kind>("kind");
        // Other stands for no refusal; the kind is compared only when a call throws.
        const auto ok = StoreError::Kind::Other;
        // 30 characters is the limit; 31 is refused as NameTooLong.
        QTest::newRow("30 characters") << QString(30, 'n') << "r" << true << ok;
        QTest::newRow("31 characters")
            << QString(31, 'n') << "r" << false << StoreError::Kind::NameTooLong;
        // The limit counts characters, not bytes: 30 Cyrillic letters are 60 UTF-8 bytes and are
        // accepted.
        QTest::newRow("30 Cyrillic characters (60 bytes)")
            << QString(30, QChar(0x0416)) << "r" << true << ok;
        QTest::newRow("empty name") << ""
                                    << "r" << false << StoreError::Kind::EmptyName;
        QTest::newRow("empty description") << "n"
                                           << "" << false << StoreError::Kind::EmptyRef;
        // A single space counts as not empty in both fields.
        QTest::newRow("one space each") << " "
                                        << " " << true << ok;
    }
    void limits()
    {
        QFETCH(QString, name);
        QFETCH(QString, ref);
        QFETCH(bool, accepted);
        QFETCH(StoreError::Kind, kind);
        test::Fixture f;
        f.createStore({{"keep", "kept"}});
        EntryStore store(f.storePath());
        // The existing row is the target for the update below.
        const RowId kept = *store.first();

        try {
            const RowId rowid = store.append(name, ref);
            QVERIFY(accepted);
            // Reading the row back shows that the name is stored unchanged.
            QCOMPARE(*store.entry(rowid)->name, name);
        } catch (const StoreError& e) {
            QVERIFY2(!accepted, qPrintable(e.description()));
            QCOMPARE(e.kind(), kind);
            // isRefusal must mark a refused limit, not some other failure.
            QVERIFY(e.isRefusal());
        }
        // An update meets the same limits, and a refused one changes nothing.
        try {
            // An accepted row here overwrites kept, which is fine because the test ends after this
            // step.
            store.update(kept, name, ref);
            QVERIFY(accepted);
        } catch (const StoreError& e) {
            QVERIFY(!accepted);
            QCOMPARE(e.kind(), kind);
            // After a refusal the row still holds its first values.
            QCOMPARE(*store.entry(kept)->name, QStringLiteral("keep"));
            QCOMPARE(*store.entry(kept)->ref, QStringLiteral("kept"));
        }
    }

    void limitsHoldForTheSqliteTool()
    {
        test::Fixture f;
        f.createStore();
        int status = 0;
        // The refusal names the constraint name_at_most_30_characters, which shows the limit sits
        // in the table, not only in EntryStore.
        const QString out = test::sqlite3Tool(
            f.storePath(),
            QStringLiteral("INSERT INTO Morvantic VALUES ('%1', 'r');").arg(QString(31, 'n')),
            &status);
        QVERIFY(status != 0);
        QVERIFY2(out.contains("name_at_most_30_characters"), qPrintable(out));
        test::sqlite3Tool(f.storePath(), "INSERT INTO Morvantic VALUES ('', 'r');", &status);
        QVERIFY(status != 0);
        // No value at all is still allowed: both fields are optional.
        test::sqlite3Tool(f.storePath(), "INSERT INTO Morvantic VALUES (NULL, NULL);", &status);
        QCOMPARE(status, 0);
        // Only the NULL row was stored; the 31-character and empty names were both refused.
        QCOMPARE(f.rows().size(), std::size_t(1));
    }

    void storeOrderIsInsertionOrder()
    {
        test::Fixture f;
        f.createStore({{"C", "c"}, {"A", "a"}, {"B", "b"}});
        EntryStore store(f.storePath());
        // The rows start as C, A, B; B is deleted, and D takes a rowid above every earlier one, so
        // the order is C, A, D.
        store.remove(*store.last());
        store.append("D", "d"); // takes the last place even after a delete
        QStringList names;
        store.scanNames(
            [&](RowId, const char* utf8, int size) { names << QString::fromUtf8(utf8, size); });
        QCOMPARE(names, QStringList({"C", "A", "D"}));
        // first is C, so next of it is A; last is D, so previous of it is A.
        QCOMPARE(*store.entry(*store.next(*store.first()))->name, QStringLiteral("A"));
        QCOMPARE(*store.entry(*store.previous(*store.last()))->name, QStringLiteral("A"));
        // Moving past either end gives an empty result.
        QVERIFY(!store.next(*store.last()));
        QVERIFY(!store.previous(*store.first()));
    }

    void prefixSearch_data()
    {
        QTest::addColumn<QString>("dropSql");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("ref"); // empty: no match
        for (const IndexState& state : kIndexStates) {
            // The lambda returns a pointer to the row so that each entry can be streamed as
            // *row(...) << prefix << ref.
            const auto row = [&](const char* name) { return &inIndexState(state, name); };
            *row("A finds AB, first in store order") << "A"
                                                     << "ab-upper";
            *row("whole name") << "about"
                               << "about-entry";
            *row("case differs") << "ABOUT"
                                 << "";
            *row("trailing blank") << "about "
                                   << "";
            *row("longer than every name") << QString(40, 'a') << "";
            *row("lower case") << "a"
                               << "about-entry";
            *row("apostrophe") << "O'R"
                               << "apostrophe";
            *row("percent") << "100%"
                            << "percent";
            *row("percent is no wildcard") << "1%"
                                           << "";
            *row("underscore is no wildcard") << "a_"
                                              << "underscore";
            *row("wildcards of GLOB") << "x*?["
                                      << "glob-chars";
            *row("Cyrillic") << "Привет"
                             << "cyrillic";
            *row("Cyrillic case differs") << "привет"
                                          << "";
            *row("two Cyrillic characters") << "Пр"
                                            << "cyrillic";
            *row("a character outside the BMP") << "😀"
                                                << "emoji";
            *row("three characters, one outside the BMP") << "😀 s"
                                                          << "emoji";
            *row("four characters, one outside the BMP") << "😀 sm"
                                                         << "emoji";
            *row("blank entry") << " "
                                << " ";
            *row("no such prefix") << "zzz"
                                   << "";
        }
    }
    // The prefix search is case-sensitive and literal: "ABOUT" finds nothing, "1%" is no prefix of
    // "100%", and "a_" finds the row "a_b" (8), not "AB" (1), which it would if _ matched any
    // character. Among several matches the first in store order wins: "a" gives "about" (3) ahead
    // of "a_b" (8) and "ab" (14).
    void prefixSearch()
    {
        QFETCH(QString, dropSql);
        QFETCH(QString, prefix);
        QFETCH(QString, ref);
        test::Fixture f;
        createStoreWithout(f, kCatalogue, dropSql);
        EntryStore store(f.storePath());
        const auto found = refOf(store, store.firstWithPrefix(prefix));
        // An empty expected ref means no match.
        QCOMPARE(found.value_or(QString()), ref);
    }

    void prefixSearchBeyondTheFirstRows_data()
    {
        QTest::addColumn<QString>("dropSql");
        // Each index state gives one row.
        for (const IndexState& state : kIndexStates)
            inIndexState(state, "zeta");
    }
    void prefixSearchBeyondTheFirstRows()
    {
        // Past the rows read from the top, the indexes answer; they must still
        // give the first match in store order, not the first by name.
        QFETCH(QString, dropSql);
        test::Fixture f;
        std::vector<std::pair<QString, QString>> entries;
        // 200 filler rows push the zeta rows past the rows read from the top.
        for (int i = 0; i < 200; ++i)
            entries.emplace_back(QStringLiteral("filler %1").arg(i), "f");
        // The zeta names are stored in the order 2, 1, 10, while by name "zeta 1" sorts first, so
        // "z", "zet" and "zeta" must all return "zeta 2".
        entries.emplace_back("zeta 2", "first zeta");
        entries.emplace_back("zeta 1", "second zeta");
        entries.emplace_back("zeta 10", "third zeta");
        createStoreWithout(f, entries, dropSql);
        EntryStore store(f.storePath());
        QCOMPARE(*refOf(store, store.firstWithPrefix("z")), QStringLiteral("first zeta"));
        QCOMPARE(*refOf(store, store.firstWithPrefix("zet")), QStringLiteral("first zeta"));
        QCOMPARE(*refOf(store, store.firstWithPrefix("zeta")), QStringLiteral("first zeta"));
        // "zeta 1" is a prefix of both "zeta 1" and "zeta 10"; "zeta 1" is stored earlier, so its
        // ref is "second zeta".
        QCOMPARE(*refOf(store, store.firstWithPrefix("zeta 1")), QStringLiteral("second zeta"));
    }

    void lookupIgnoringCase_data()
    {
        QTest::addColumn<QString>("dropSql");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ref");
        for (const IndexState& state : kIndexStates) {
            // Each lookup compares whole names after folding, taking the first in store order:
            // "word" gives Word (4) before WORD (5), "ab" gives AB (1) before ab (14), and "ёлка"
            // gives ЁЛКА (10) before ёлка (11).
            const auto row = [&](const char* name) { return &inIndexState(state, name); };
            *row("exact") << "about"
                          << "about-entry";
            *row("Latin upper case") << "ABOUT"
                                     << "about-entry";
            *row("first in store order of a case pair") << "word"
                                                        << "word-title";
            *row("second of the pair finds the first") << "WORD"
                                                       << "word-title";
            *row("short pair") << "ab"
                               << "ab-upper";
            *row("Cyrillic upper case") << "ПРИВЕТ МИР"
                                        << "cyrillic";
            *row("Cyrillic yo") << "ёлка"
                                << "yo-upper";
            *row("Kelvin sign folds to k") << QString(QChar(0x212A)) + "elvin"
                                           << "kelvin";
            *row("apostrophe") << "o'reilly"
                               << "apostrophe";
            *row("percent is no wildcard") << "1%"
                                           << "";
            *row("prefix only") << "abou"
                                << "";
            *row("blank") << " "
                          << " ";
            *row("no match") << "nothing"
                             << "";
        }
    }
    // A prefix such as "abou" does not match, and a percent sign is taken literally, under every
    // index state.
    void lookupIgnoringCase()
    {
        QFETCH(QString, dropSql);
        QFETCH(QString, name);
        QFETCH(QString, ref);
        test::Fixture f;
        createStoreWithout(f, kCatalogue, dropSql);
        EntryStore store(f.storePath());
        QCOMPARE(refOf(store, store.firstNamedIgnoringCase(name)).value_or(QString()), ref);
    }

    void lookupAmongManySpellings()
    {
        // One name stored in every spelling of its letters' case, more than
        // the lookup follows one by one, all lower case first: the first in
        // store order is not the first by name.
        test::Fixture f;
        // "ABCDEFGH" is stored first; it is one letter longer, so it must never answer for the
        // seven-letter name.
        std::vector<std::pair<QString, QString>> entries{{"ABCDEFGH", "longer"}};
        // Bit i of bits upper-cases letter i, which gives all 128 spellings of "abcdefg". bits 0,
        // the all-lower spelling, is stored first and carries ref "0".
        for (int bits = 0; bits < 128; ++bits) {
            QString spelling = "abcdefg";
            for (int i = 0; i < 7; ++i) {
                if (bits & (1 << i))
                    spelling[i] = spelling[i].toUpper();
            }
            entries.emplace_back(spelling, QString::number(bits));
        }
        f.createStore(entries);
        EntryStore store(f.storePath());
        // In byte order "ABCDEFG" (ref "127") sorts first, so an answer ordered by name would give
        // "127"; the first in store order is "0".
        QCOMPARE(*refOf(store, store.firstNamedIgnoringCase("aBcDeFg")), QStringLiteral("0"));
        QCOMPARE(*refOf(store, store.firstNamedIgnoringCase("abcdefgh")), QStringLiteral("longer"));
        // One differing letter means no match among any of the spellings.
        QVERIFY(!store.firstNamedIgnoringCase("abcdefgx"));
    }

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("content"); // "<dir>": a directory; "<none>": no file
        QTest::addColumn<QString>("sql");        // run by the sqlite3 tool instead, if set
        QTest::addColumn<StoreError::Kind>("kind");
        // A text file is refused as NotAStore.
        QTest::newRow("not a database")
            << QByteArray("just some text\n") << QString() << StoreError::Kind::NotAStore;
        // A missing file is refused as CannotOpen, and opening must not create it.
        QTest::newRow("missing") << QByteArray("<none>") << QString()
                                 << StoreError::Kind::CannotOpen;
        QTest::newRow("a directory")
            << QByteArray("<dir>") << QString() << StoreError::Kind::CannotOpen;
        // A valid database without the entry table is NotAStore.
        QTest::newRow("no entry table")
            << QByteArray() << "CREATE TABLE other (x);" << StoreError::Kind::NotAStore;
        // The table exists but its fields are not Name and Ref.
        QTest::newRow("other fields")
            << QByteArray() << "CREATE TABLE Morvantic (a, b);" << StoreError::Kind::NotAStore;
    }
    void badFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, sql);
        QFETCH(StoreError::Kind, kind);
        test::Fixture f;
        if (!sql.isEmpty()) {
            // The sqlite3 tool creates the database file and runs the given SQL in it.
            test::sqlite3Tool(f.storePath(), sql);
        } else if (content == "<dir>") {
            QVERIFY(QDir().mkdir(f.storePath()));
        } else if (content != "<none>") {
            QFile file(f.storePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Every failed open must leave the path exactly as it was.
        const QByteArray before = fileBytes(f.storePath());
        try {
            EntryStore store(f.storePath());
            QFAIL("opened");
        } catch (const StoreError& e) {
            QCOMPARE(e.kind(), kind);
            QVERIFY(!e.description().isEmpty());
        }
        QCOMPARE(fileBytes(f.storePath()), before);
        if (content == "<none>")
            QVERIFY(!QFile::exists(f.storePath()));
    }

    // Every way into the store (the window's connection, the export's scan,
    // the import, the check) refuses the same files at once, with the same
    // reason, and leaves them as they were. A named pipe would make a plain
    // open wait for a writer for ever.
    void everyWayInRefusesTheSameFiles_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<StoreError::Kind>("kind");
        QTest::addColumn<QString>("reason");
        using Kind = StoreError::Kind;
        // Description in place of Ref must be named as the missing field.
        QTest::newRow("a field missing") << "CREATE TABLE Morvantic (Name TEXT, Description TEXT);"
                                         << Kind::NotAStore << "has no field Ref";
        QTest::newRow("no entry table")
            << "CREATE TABLE Other (Name, Ref);" << Kind::NotAStore << "no table Morvantic";
        // A FIFO would block a plain open, so it must be refused before it is read.
        QTest::newRow("a named pipe") << "<fifo>" << Kind::CannotOpen << "a named pipe";
        QTest::newRow("a folder") << "<dir>" << Kind::CannotOpen << "a folder";
        // The reason comes from the operating system's text for a missing file.
        QTest::newRow("a link to nothing") << "<dangling>" << Kind::CannotOpen << "No such file";
    }
    void everyWayInRefusesTheSameFiles()
    {
        QFETCH(QString, setup);
        QFETCH(StoreError::Kind, kind);
        QFETCH(QString, reason);
        test::Fixture f;
        const QByteArray path = QFile::encodeName(f.storePath());
        if (setup == "<fifo>")
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        else if (setup == "<dir>")
            QVERIFY(QDir().mkdir(f.storePath()));
        else if (setup == "<dangling>")
            QCOMPARE(::symlink("nowhere.dat", path.constData()), 0);
        else
            test::sqlite3Tool(f.storePath(), setup);
        // Reading a named pipe would wait for a writer: only files are read.
        const auto content = [&] {
            return QFileInfo(f.storePath()).isFile() ? fileBytes(f.storePath()) : QByteArray();
        };
        const QByteArray before = content();

        // Each way is built and destroyed inside its lambda; if the constructor returns, the file
        // was accepted.
        const std::vector<std::pair<const char*, std::function<void()>>> ways = {
            {"window", [&] { EntryStore store(f.storePath()); }},
            {"scan", [&] { EntryScan scan(f.storePath()); }},
            {"import", [&] { BulkImport import(f.storePath()); }},
            {"check", [&] { checkStore(f.storePath(), [](const QString&) {}); }},
        };
        // Every way must throw, except the check on a file with the wrong schema, which reports it
        // and returns.
        for (const auto& [way, open] : ways) {
            try {
                open();
                // The check reports a schema it cannot read instead.
                QVERIFY2(QLatin1String(way) == "check" && kind == StoreError::Kind::NotAStore, way);
            } catch (const StoreError& e) {
                QCOMPARE(e.kind(), kind);
                // The description must carry both the reason and the path, so the user can see
                // which file was refused.
                QVERIFY2(e.description().contains(reason) &&
                             e.description().contains(f.storePath()),
                         qPrintable(e.description()));
            }
        }
        // After all four ways, the content is unchanged.
        QCOMPARE(content(), before);
        QFileInfo info(f.storePath());
        // A dangling link stays a link, so no way created its target.
        QCOMPARE(info.isSymLink(), setup == "<dangling>");
    }

    // One rule for text read from the store: the window and the export read
    // every name alike, a leading byte order mark included.
    void oneReadingRule()
    {
        test::Fixture f;
        f.createStore({{QStringLiteral("\uFEFFmarked"), "bom"}, {"plain", "p"}});
        // The bytes 41 FF 42 are stored as TEXT, and FF is not valid UTF-8.
        test::sqlite3Tool(f.storePath(),
                          "INSERT INTO Morvantic VALUES (CAST(X'41FF42' AS TEXT), 'bad');");
        EntryStore store(f.storePath());
        std::vector<std::optional<QString>> window;
        // The window's reading goes through first and next, one entry at a time.
        for (auto rowid = store.first(); rowid; rowid = store.next(*rowid))
            window.push_back(store.entry(*rowid)->name);
        std::vector<std::optional<QString>> scanned;
        EntryScan(f.storePath()).forEach([&](const Entry& e) { scanned.push_back(e.name); });
        // Both readings must agree, keeping the leading mark and turning the invalid byte into
        // U+FFFD.
        QCOMPARE(window, scanned);
        QCOMPARE(*window[0], QStringLiteral("\uFEFFmarked"));
        QCOMPARE(*window[2], QStringLiteral("A\uFFFDB"));
    }

    // The catalogue-wide word search folds stored bytes; it must fold exactly
    // as the lookup's foldCase() does, in every alphabet, and leave bytes that
    // are no UTF-8 as they are.
    void foldingBytesFoldsAsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Latin") << "Hello, WORLD 123";
        QTest::newRow("Cyrillic") << "ЁЛКА Ёлка ёлка ПРИВЕТ";
        QTest::newRow("Greek, final sigma") << "ΟΔΥΣΣΕΥΣ ὈΔΥΣΣΕΎΣ";
        QTest::newRow("Kelvin sign, long s, sharp s") << "\u212A \u017F \u00DF \u1E9E";
        // The folded form can be longer than the input, so the buffer must grow.
        QTest::newRow("two bytes folding to three") << "\u023A\u023E";
        QTest::newRow("beyond 16 bits") << "\U00010400\U00010428 🥚";
        QTest::newRow("byte order mark, line breaks") << "\uFEFFA\r\nB\rC\n";
    }
    void foldingBytesFoldsAsText()
    {
        QFETCH(QString, text);
        // The buffer is reused across calls, so each result is copied into a QByteArray before the
        // next fold may overwrite it.
        std::string buffer;
        const auto fold = [&](const QByteArray& bytes) {
            const std::string_view folded = foldCaseUtf8(bytes, buffer);
            return QByteArray(folded.data(), qsizetype(folded.size()));
        };
        const QByteArray expected = foldCase(text).toUtf8();
        QCOMPARE(fold(text.toUtf8()), expected);
        // A lone FF, a C3 lead byte followed by no continuation byte, and a cut-off E2 82 tail
        // must pass through unchanged, while A around them still folds to a.
        const QByteArray broken = "A\xff\xc3" + text.toUtf8() + "\xe2\x82";
        QCOMPARE(fold(broken), "a\xff\xc3" + expected + "\xe2\x82");
    }

    void storeWrittenByTheSqliteTool()
    {
        // A plain table without our limits or index, with rows that hold no
        // value: read as they are, NULL names reported as such.
        test::Fixture f;
        // The table has no limits and no indexes, so NULL names and refs can be stored.
        test::sqlite3Tool(f.storePath(), "CREATE TABLE Morvantic (Name TEXT, Ref TEXT);"
                                         "INSERT INTO Morvantic VALUES ('Alpha', 'first');"
                                         "INSERT INTO Morvantic VALUES (NULL, 'no name');"
                                         "INSERT INTO Morvantic VALUES ('beta', NULL);");
        EntryStore store(f.storePath());
        std::vector<bool> nulls;
        // scanNames passes a null pointer for a NULL name, which is not the same as an empty one.
        store.scanNames([&](RowId, const char* utf8, int) { nulls.push_back(utf8 == nullptr); });
        QCOMPARE(nulls, std::vector<bool>({false, true, false}));
        QCOMPARE(*refOf(store, store.firstWithPrefix("Al")), QStringLiteral("first"));
        // The lookup finds the row 'beta', whose ref is NULL.
        QVERIFY(!store.entry(*store.firstNamedIgnoringCase("BETA"))->ref);
        // The second row is the one whose name is NULL.
        QVERIFY(!store.entry(*store.next(*store.first()))->name);
    }

    void vanishedEntries()
    {
        test::Fixture f;
        f.createStore({{"a", "1"}});
        EntryStore store(f.storePath());
        const RowId rowid = *store.first();
        // remove reports true for a present row and false once it is gone.
        QVERIFY(store.remove(rowid));
        QVERIFY(!store.remove(rowid));
        QVERIFY(!store.entry(rowid));
        try {
            // Updating a deleted row must throw EntryGone rather than do nothing.
            store.update(rowid, "a", "2");
            QFAIL("updated a deleted entry");
        } catch (const StoreError& e) {
            QCOMPARE(e.kind(), StoreError::Kind::EntryGone);
        }
        QVERIFY(f.rows().empty());
    }

    void sharedConnectionsSeeEachOthersWrites()
    {
        test::Fixture f;
        f.createStore({{"one", "1"}});
        // Two separate connections to one file.
        EntryStore reader(f.storePath());
        EntryStore writer(f.storePath());
        // Reads leave no statement open, so the other connection can write
        // straight away, and the reader sees it on its next call.
        QVERIFY(reader.firstWithPrefix("o"));
        QVERIFY(reader.firstNamedIgnoringCase("ONE"));
        reader.scanNames([](RowId, const char*, int) {});
        const RowId two = writer.append("two", "2");
        writer.update(*writer.first(), "one", "changed");
        // The reader sees the new row and the changed ref on its next calls, without reopening.
        QCOMPARE(*reader.firstWithPrefix("tw"), two);
        QCOMPARE(*reader.entry(*reader.first())->ref, QStringLiteral("changed"));
    }

    void aBusyStoreIsReportedAndLosesNothing()
    {
        test::Fixture f;
        f.createStore({{"one", "1"}});
        // The second argument sets how long this connection waits; the exclusive lock below is
        // held all through the update, so that wait runs out.
        EntryStore store(f.storePath(), 200);
        // Another program holds the write lock for longer than we wait.
        SQLite::Database other(f.storePath().toStdString(), SQLite::OPEN_READWRITE);
        // BEGIN EXCLUSIVE takes the write lock at once.
        other.exec("BEGIN EXCLUSIVE");
        try {
            store.update(*store.first(), "one", "lost?");
            QFAIL("wrote through an exclusive lock");
        } catch (const StoreError& e) {
            QCOMPARE(e.kind(), StoreError::Kind::Busy);
        }
        // Once the lock is released the file must still hold the old ref, so the refused update
        // wrote nothing.
        other.exec("ROLLBACK");
        QCOMPARE(*f.rows()[0].ref, QStringLiteral("1"));
    }
};

// No widgets are used, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
