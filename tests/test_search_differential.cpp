// The prefix search and the case-blind lookup against the plainest reading of
// their rule: every row in store order, the first that matches. Many small
// random catalogues, each searched from memory and from the store alone, and
// again after another connection has changed it.

#include "store/casefold.h"
#include "store/connection.h"
#include "store/entrystore.h"
#include "store/nametable.h"
#include "store/storecreation.h"

#include <algorithm>
#include <optional>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <vector>

using namespace morvantic;

namespace {

// Letters whose case forms are many or unusual: Kelvin sign, long s, dotted
// and dotless i, sharp s, final sigma, Cyrillic, Greek, Cherokee; Deseret and
// Adlam outside the BMP; an emoji and a character without case.
const QStringList kPieces = {
    "a",
    "A",
    "b",
    "B",
    "k",
    "K",
    "\u212A",
    "s",
    "S",
    "\u017F",
    "i",
    "I",
    "\u0130",
    "\u0131",
    "\u00DF",
    "\u1E9E",
    "\u03C3",
    "\u03A3",
    "\u03C2",
    "\u0451",
    "\u0401",
    "\u0436",
    "\u0416",
    "\u13A0",
    "\uAB70",
    " ",
    "'",
    "%",
    "_",
    QString::fromUcs4(U"\U00010400"),
    QString::fromUcs4(U"\U00010428"),
    QString::fromUcs4(U"\U0001E900"),
    QString::fromUcs4(U"\U0001E922"),
    QString::fromUcs4(U"\U0001F600"),
    QString::fromUcs4(U"\U0001F601"),
    "\u4E2D",
    "1",
    QString(QChar(0)),
    "\uFEFF",
};

// Starts that many names share, so that prefix ranges are long.
const QStringList kHotStarts = {"Micros",
                                "micros",
                                "MICROS",
                                "\u041C\u0438\u043A\u0440\u043E",
                                QString::fromUcs4(U"\U0001F600") + "go",
                                "Mi"};

struct Row
{
    RowId rowid;
    std::optional<QByteArray> name;
};

class Catalogue
{
public:
    Catalogue(QRandomGenerator& random, const QString& path, bool plainTable)
        : m_random(random), m_path(path), m_plain(plainTable)
    {
        if (plainTable) {
            // As another program may make it: no limits, no indexes, so empty
            // names are possible.
            SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("CREATE TABLE Morvantic (Name TEXT, Ref TEXT)");
        } else {
            createStore(path);
        }
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA synchronous = OFF");
        SQLite::Transaction transaction(db);
        const int rows = int(m_random.bounded(1, 120));
        for (int i = 0; i < rows; ++i)
            insert(db);
        transaction.commit();
    }

    // Another program's changes: a few rows added, renamed and deleted.
    void change()
    {
        SQLite::Database db(m_path.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA synchronous = OFF");
        const int n = int(m_random.bounded(1, 6));
        for (int i = 0; i < n; ++i) {
            const auto all = rows();
            const quint32 what = m_random.bounded(3);
            if (what == 0 || all.empty()) {
                insert(db);
            } else if (what == 1) {
                SQLite::Statement q(db, "DELETE FROM Morvantic WHERE rowid = ?1");
                q.bind(1, all[m_random.bounded(quint32(all.size()))].rowid);
                q.exec();
            } else {
                SQLite::Statement q(db, "UPDATE Morvantic SET Name = ?2 WHERE rowid = ?1");
                q.bind(1, all[m_random.bounded(quint32(all.size()))].rowid);
                const QByteArray name = randomName().toUtf8();
                q.bind(2, name.toStdString());
                q.exec();
            }
        }
    }

    std::vector<Row> rows() const
    {
        SQLite::Database db(m_path.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "SELECT rowid, Name FROM Morvantic ORDER BY rowid");
        std::vector<Row> all;
        while (q.executeStep()) {
            const SQLite::Column name = q.getColumn(1);
            all.push_back({q.getColumn(0).getInt64(),
                           name.isNull()
                               ? std::nullopt
                               : std::optional<QByteArray>(QByteArray(
                                     static_cast<const char*>(name.getBlob()), name.getBytes()))});
        }
        return all;
    }

    // Texts to look for: names cut at every kind of place, in other case
    // spellings, and texts that nothing holds.
    QStringList texts()
    {
        QStringList texts{QString(), "Micros", "Microt", "micro",
                          "\u041C\u0438\u043A\u0440\u043E\u0441"};
        for (const Row& row : rows()) {
            if (!row.name)
                continue;
            const QString name = QString::fromUtf8(*row.name);
            texts << name << name.left(m_random.bounded(int(name.size()) + 1)) << respelled(name)
                  << name + kPieces[m_random.bounded(int(kPieces.size()))];
        }
        for (int i = 0; i < 10; ++i)
            texts << randomName();
        return texts;
    }

private:
    QString randomName()
    {
        QString name;
        if (m_random.bounded(3) == 0)
            name = kHotStarts[m_random.bounded(int(kHotStarts.size()))];
        const int pieces = m_random.bounded(m_plain ? 0 : 1, 8);
        for (int i = 0; i < pieces; ++i)
            name += kPieces[m_random.bounded(int(kPieces.size()))];
        return name;
    }

    // The same name with the case of some of its letters changed, in any of
    // the forms that fold alike.
    QString respelled(const QString& name)
    {
        QString out;
        for (const char32_t c : name.toUcs4()) {
            const auto& variants = caseVariants(c);
            const char32_t v = variants[m_random.bounded(quint32(variants.size()))];
            out += QString::fromUcs4(&v, 1);
        }
        return out;
    }

    void insert(SQLite::Database& db)
    {
        SQLite::Statement q(db, "INSERT INTO Morvantic (Name, Ref) VALUES (?1, 'r')");
        const quint32 kind = m_random.bounded(20);
        if (kind == 0) {
            q.bind(1); // no value
        } else if (kind == 1 && !m_earlier.isEmpty()) {
            // One name in several spellings.
            const QByteArray name =
                respelled(m_earlier[m_random.bounded(int(m_earlier.size()))]).toUtf8();
            q.bind(1, name.toStdString());
        } else {
            const QString text = randomName();
            m_earlier << text;
            const QByteArray name = text.toUtf8();
            q.bind(1, name.toStdString());
        }
        try {
            q.exec();
        } catch (const SQLite::Exception&) {
            // Refused by the store's limits (too long, empty): not added.
        }
    }

    QRandomGenerator& m_random;
    QString m_path;
    bool m_plain;
    QStringList m_earlier;
};

std::optional<RowId> scanForPrefix(const std::vector<Row>& rows, const QString& text)
{
    const QByteArray prefix = text.toUtf8();
    for (const Row& row : rows) {
        if (row.name && row.name->startsWith(prefix))
            return row.rowid;
    }
    return std::nullopt;
}

std::optional<RowId> scanIgnoringCase(const std::vector<Row>& rows, const QString& text)
{
    const QString folded = foldCase(text);
    for (const Row& row : rows) {
        if (row.name && foldCase(textFromStore(*row.name)) == folded)
            return row.rowid;
    }
    return std::nullopt;
}

QString shown(const QString& text)
{
    QString out;
    for (const char32_t c : text.toUcs4())
        out += c < 0x80 && c >= 0x20 ? QString(QChar(c))
                                     : QStringLiteral("\\u{%1}").arg(uint(c), 0, 16);
    return out;
}

} // namespace

class TestSearchDifferential : public QObject
{
    Q_OBJECT

private:
    // Every text, both searches, compared with the scans.
    void compareAll(const EntryStore& store, Catalogue& catalogue, const char* how)
    {
        const std::vector<Row> rows = catalogue.rows();
        for (const QString& text : catalogue.texts()) {
            const auto prefix = store.firstWithPrefix(text);
            if (prefix != scanForPrefix(rows, text))
                QFAIL(qPrintable(
                    QStringLiteral("%1: prefix search for \"%2\"").arg(how, shown(text))));
            if (text.isEmpty())
                continue;
            const auto lookup = store.firstNamedIgnoringCase(text);
            if (lookup != scanIgnoringCase(rows, text))
                QFAIL(qPrintable(QStringLiteral("%1: lookup of \"%2\"").arg(how, shown(text))));
        }
    }

private slots:
    // Case forms are whole characters in every plane, so that the store's own
    // lookup follows them outside the BMP too.
    void caseFormsInEveryPlane()
    {
        const struct
        {
            char32_t c;
            std::vector<char32_t> forms;
        } cases[] = {
            {U'k', {U'k', U'K', U'\u212A'}},
            {U'\u212A', {U'k', U'K', U'\u212A'}},
            {U'\u03C3', {U'\u03C3', U'\u03A3', U'\u03C2'}},
            {U'\U00010400', {U'\U00010428', U'\U00010400'}},
            {U'\U0001E922', {U'\U0001E922', U'\U0001E900'}},
            {U'\U0001F600', {U'\U0001F600'}},
            {char32_t(0xD800), {char32_t(0xD800)}},
        };
        for (const auto& [c, forms] : cases) {
            std::vector<char32_t> got = caseVariants(c);
            std::vector<char32_t> want = forms;
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
            QCOMPARE(got, want);
        }
    }

    void sameAnswersAsScanning()
    {
        QRandomGenerator random(20261213);
        for (int round = 0; round < 150; ++round) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("Morvantic.dat"));
            Catalogue catalogue(random, path, round % 3 == 0);
            EntryStore store(path);

            store.setSearchIndexEnabled(false);
            compareAll(store, catalogue, "from the store");

            // Built from the names that the entry list reads, or read anew.
            store.setSearchIndexEnabled(true);
            if (round % 2 == 0) {
                std::shared_ptr<const NameTable> names;
                store.readNames(names);
            } else {
                store.scanNames([](RowId, const char*, int) {});
            }
            QVERIFY(store.waitForSearchIndex(10000));
            compareAll(store, catalogue, "from memory");

            // The very next search after another program's change is right,
            // and so is the index built anew for it.
            catalogue.change();
            compareAll(store, catalogue, "after a change");
            QVERIFY(store.waitForSearchIndex(10000));
            compareAll(store, catalogue, "rebuilt after a change");

            // The same for changes made through this connection.
            const RowId added = store.append(QStringLiteral("Micros own"), QStringLiteral("r"));
            QCOMPARE(store.firstWithPrefix(QStringLiteral("Micros own")), std::optional(added));
            QVERIFY(store.waitForSearchIndex(10000));
            store.remove(added);
            QVERIFY(!store.firstWithPrefix(QStringLiteral("Micros own")));
            QVERIFY(store.waitForSearchIndex(10000));
            compareAll(store, catalogue, "after own writes");
        }
    }
};

QTEST_GUILESS_MAIN(TestSearchDifferential)
#include "test_search_differential.moc"
