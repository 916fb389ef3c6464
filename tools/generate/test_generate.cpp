/*
 * Tests that equal seeds give equal entries, and that names and descriptions have the intended
 * lengths, alphabets and repetition. They also check that a generated store reads back in
 * generator order and that an existing file is left untouched. Tests that write files do so in
 * their own QTemporaryDir.
 */
#include "entrygenerator.h"
#include "store/bulkimport.h"
#include "store/entryscan.h"
#include "store/storeerror.h"
#include "storegeneration.h"

#include <map>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace morvantic;
using namespace morvantic::generate;

class TestGenerate : public QObject
{
    Q_OBJECT

private slots:
    void sameSeedSameEntries();
    void entriesHaveTheCatalogueShape();
    void storeHoldsTheGeneratedEntries();
    void existingFileIsRefusedAndKept();
};

void TestGenerate::sameSeedSameEntries()
{
    EntryGenerator a(7);
    EntryGenerator b(7);
    // The seed-8 generator must differ from seed 7 in more than 1900 of 2000 names; common
    // families and short names let a few coincide.
    EntryGenerator other(8);
    int differing = 0;
    for (int i = 0; i < 2000; ++i) {
        const GeneratedEntry x = a.next();
        const GeneratedEntry y = b.next();
        QCOMPARE(x.name, y.name);
        QCOMPARE(x.ref, y.ref);
        if (other.next().name != x.name)
            ++differing;
    }
    QVERIFY(differing > 1900);
}

void TestGenerate::entriesHaveTheCatalogueShape()
{
    constexpr int kCount = 20000;
    EntryGenerator generator(1);
    QSet<QString> names;
    QSet<QString> folded;
    std::map<QString, int> firstWords;
    int cyrillic = 0;
    int duplicates = 0;
    int caseVariants = 0;
    int oneCharacter = 0;
    for (int i = 0; i < kCount; ++i) {
        const GeneratedEntry e = generator.next();
        // The bounds come from EntryGenerator: names of 1 to 30 characters, descriptions of 50 to
        // 2000, and refusalOf must find nothing to refuse in any pair.
        QVERIFY2(e.name.size() >= 1 && e.name.size() <= 30, qPrintable(e.name));
        QVERIFY2(e.ref.size() >= 50 && e.ref.size() <= 2000, qPrintable(e.name));
        QVERIFY(!refusalOf(e.name, e.ref));
        if (e.name.at(0).script() == QChar::Script_Cyrillic)
            ++cyrillic;
        if (e.name.size() == 1)
            ++oneCharacter;
        // A name seen exactly before counts as a duplicate; otherwise, a name whose case folding
        // was seen counts as a case variant, so no name is counted as both.
        if (names.contains(e.name))
            ++duplicates;
        else if (folded.contains(e.name.toCaseFolded()))
            ++caseVariants;
        names.insert(e.name);
        folded.insert(e.name.toCaseFolded());
        ++firstWords[e.name.section(QLatin1Char(' '), 0, 0)];
    }
    // The Cyrillic share must lie between one sixth and one half of the 20000 names.
    QVERIFY2(cyrillic > kCount / 6 && cyrillic < kCount / 2, qPrintable(QString::number(cyrillic)));
    // Each threshold is 200, or 1% of entries, while next picks an earlier name about 3% of the
    // time and a case variant about 4%.
    QVERIFY(duplicates > kCount / 100);
    QVERIFY(caseVariants > kCount / 100);
    QVERIFY(oneCharacter > 0);
    // Shared prefixes: the most common first word starts several percent of
    // the names.
    int widest = 0;
    for (const auto& [word, n] : firstWords)
        widest = std::max(widest, n);
    // kCount / 50 is 400, so the widest first word must start more than 2% of names.
    QVERIFY2(widest > kCount / 50, qPrintable(QString::number(widest)));
}

void TestGenerate::storeHoldsTheGeneratedEntries()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.dat"));
    std::vector<std::int64_t> reports;
    // The callback keeps every report, so the last one can be checked to equal the count.
    generateStore(path, 20000, 3, [&](std::int64_t n) { reports.push_back(n); });

    // A fresh generator with the same seed replays the expected entries, which must come back in
    // rising rowid order.
    EntryGenerator expected(3);
    int rows = 0;
    RowId previous = 0;
    EntryScan(path).forEach([&](const Entry& e) {
        const GeneratedEntry g = expected.next();
        QCOMPARE(e.name, std::optional<QString>(g.name));
        QCOMPARE(e.ref, std::optional<QString>(g.ref));
        QVERIFY(e.rowid > previous);
        previous = e.rowid;
        ++rows;
    });
    QCOMPARE(rows, 20000);
    QVERIFY(!reports.empty());
    QCOMPARE(reports.back(), 20000);
    // Only big.dat is left in the folder, with no partial or journal file beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("big.dat")});
}

void TestGenerate::existingFileIsRefusedAndKept()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taken.dat"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not ours");
    }
    // generateStore must throw before writing anything: the file keeps its bytes, and no partial
    // file appears beside it.
    QVERIFY_THROWS_EXCEPTION(StoreError, generateStore(path, 10, 1));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("not ours"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("taken.dat")});
}

QTEST_GUILESS_MAIN(TestGenerate)
#include "test_generate.moc"
