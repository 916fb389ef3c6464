// Kills a program that is saving entries and counting its launch, at random
// moments, and checks after every kill that nothing it reported as saved is
// lost and nothing half-saved is there.
//
// The saving program is this test binary started again with "--saver": it
// makes sure the store exists and then works through a list of operations
// with the store and launch counter code of the program, telling the test on
// its standard output each one that returned. The test decides the
// operations, so it knows what the store must hold: everything reported, and
// the one operation that may have been committed when the kill came before
// its report.

#include "mainwindow/launchcounter.h"
#include "startup/startup.h"
#include "store/entrystore.h"
#include "store/storeerror.h"
#include "testsupport.h"

#include <chrono>
#include <map>
#include <optional>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace morvantic;

namespace {

// What a program saves, in the order it saves it. Entries are told apart by
// their names, which are unique here.
struct Op
{
    enum Kind : char { Append = 'A', Update = 'U', Delete = 'D', Count = 'C' };
    Kind kind = Count;
    QString target; // the name of the entry that an update or a delete is for
    int id = 0;     // the new name and description follow from id and length
    int length = 0;
};

QString nameOf(int id)
{
    return QStringLiteral("e%1").arg(id);
}

// A description whose every character follows from its id and length, so one
// that is cut short or mixed with another is seen. The long ones run over
// many pages of the file; characters of one to four bytes in UTF-8.
QString refOf(int id, int length)
{
    static constexpr char32_t kAlphabet[] = {U'a', U'Ж', U'€', U'😀', U' ', U'\n', U'z'};
    QString text;
    text.reserve(length * 2);
    quint32 x = quint32(id) * 2654435761u + quint32(length);
    for (int i = 0; i < length; ++i) {
        x = x * 1103515245u + 12345u;
        text += QString::fromUcs4(&kAlphabet[(x >> 16) % std::size(kAlphabet)], 1);
    }
    return text;
}

QByteArray encode(const Op& op)
{
    QByteArray line(1, char(op.kind));
    if (op.kind == Op::Update || op.kind == Op::Delete)
        line += ' ' + op.target.toUtf8();
    if (op.kind == Op::Append || op.kind == Op::Update)
        line += ' ' + QByteArray::number(op.id) + ' ' + QByteArray::number(op.length);
    return line + '\n';
}

Op decode(const QByteArray& line)
{
    const QList<QByteArray> parts = line.split(' ');
    Op op;
    op.kind = Op::Kind(line.at(0));
    int next = 1;
    if (op.kind == Op::Update || op.kind == Op::Delete)
        op.target = QString::fromUtf8(parts.at(next++));
    if (op.kind == Op::Append || op.kind == Op::Update) {
        op.id = parts.at(next++).toInt();
        op.length = parts.at(next++).toInt();
    }
    return op;
}

// --- The saving program ----------------------------------------------------

// Written straight to the pipe, unbuffered: a line is out before the next
// step begins, so a kill never takes a report of a save that returned.
void say(const QByteArray& line)
{
    const QByteArray whole = line + '\n';
    qsizetype done = 0;
    while (done < whole.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, whole.constData() + done, whole.size() - done);
        if (n <= 0)
            ::_exit(3);
        done += n;
    }
}

int runSaver(const QString& storePath, const QString& counterPath, const QString& opsPath)
{
    say("S");
    // As the program starts: the store is made when it is missing.
    if (const auto error = ensureStore(storePath)) {
        say("E " + error->description().toUtf8());
        return 2;
    }
    say("R");

    QFile opsFile(opsPath);
    if (!opsFile.open(QIODevice::ReadOnly))
        return 2;
    try {
        EntryStore store(storePath);
        // The editor works by rowid; the test names entries, so keep the map.
        std::map<QString, RowId> rowids;
        store.scanNames([&](RowId rowid, const char* utf8, int size) {
            if (utf8)
                rowids.emplace(QString::fromUtf8(utf8, size), rowid);
        });
        int index = 0;
        while (!opsFile.atEnd()) {
            const Op op = decode(opsFile.readLine().trimmed());
            switch (op.kind) {
            case Op::Append:
                rowids[nameOf(op.id)] = store.append(nameOf(op.id), refOf(op.id, op.length));
                break;
            case Op::Update: {
                const RowId rowid = rowids.at(op.target);
                store.update(rowid, nameOf(op.id), refOf(op.id, op.length));
                rowids.erase(op.target);
                rowids[nameOf(op.id)] = rowid;
                break;
            }
            case Op::Delete:
                if (!store.remove(rowids.at(op.target)))
                    return 4;
                rowids.erase(op.target);
                break;
            case Op::Count:
                countLaunch(counterPath);
                break;
            }
            say(QByteArray::number(index++));
        }
    } catch (const StoreError& error) {
        say("E " + error.description().toUtf8());
        return 2;
    }
    say("F");
    return 0;
}

// --- The test's side -------------------------------------------------------

using Rows = std::vector<std::pair<QString, QString>>;

struct Model
{
    bool storeExists = false;
    Rows rows;
    qint64 count = 0; // what the counter file holds; 0 when there is none
};

void apply(Model& model, const Op& op)
{
    const auto at = [&](const QString& name) {
        return std::find_if(model.rows.begin(), model.rows.end(),
                            [&](const auto& row) { return row.first == name; });
    };
    switch (op.kind) {
    case Op::Append:
        model.rows.emplace_back(nameOf(op.id), refOf(op.id, op.length));
        break;
    case Op::Update:
        *at(op.target) = {nameOf(op.id), refOf(op.id, op.length)};
        break;
    case Op::Delete:
        model.rows.erase(at(op.target));
        break;
    case Op::Count:
        ++model.count;
        break;
    }
}

// Lengths that fit a page, fill several, and need overflow pages.
int randomLength(QRandomGenerator& random)
{
    switch (random.bounded(3)) {
    case 0:
        return 1 + random.bounded(200);
    case 1:
        return 1000 + random.bounded(4000);
    default:
        return 20000 + random.bounded(40000);
    }
}

std::vector<Op> randomOps(const Model& start, int count, int& nextId, QRandomGenerator& random)
{
    Model model = start;
    std::vector<Op> ops{{Op::Count, {}, 0, 0}}; // the launch is counted first
    while (int(ops.size()) < count) {
        const int roll = random.bounded(100);
        const bool crowded = model.rows.size() > 30;
        Op op;
        if (roll < 10) {
            op.kind = Op::Count;
        } else if (model.rows.empty() || roll < (crowded ? 20 : 55)) {
            op = {Op::Append, {}, nextId++, randomLength(random)};
        } else {
            const QString target = model.rows[random.bounded(int(model.rows.size()))].first;
            if (roll < (crowded ? 55 : 85))
                op = {Op::Update, target, nextId++, randomLength(random)};
            else
                op = {Op::Delete, target, 0, 0};
        }
        apply(model, op);
        ops.push_back(op);
    }
    return ops;
}

// The rows as the program's own store code reads them back.
std::optional<Rows> storedRows(const QString& path, QString& problem)
{
    try {
        EntryStore store(path);
        Rows rows;
        for (auto rowid = store.first(); rowid; rowid = store.next(*rowid)) {
            const Entry entry = *store.entry(*rowid);
            if (!entry.name || !entry.ref) {
                problem = QStringLiteral("a row without a value");
                return std::nullopt;
            }
            rows.emplace_back(*entry.name, *entry.ref);
        }
        return rows;
    } catch (const StoreError& e) {
        problem = e.description();
        return std::nullopt;
    }
}

QString integrityOf(const QString& path)
{
    try {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        return QString::fromStdString(db.execAndGet("PRAGMA integrity_check").getString());
    } catch (const SQLite::Exception& e) {
        return QString::fromUtf8(e.what());
    }
}

bool hasProgramSchema(const QString& path)
{
    try {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        return db.execAndGet("SELECT count(*) FROM sqlite_master WHERE name IN "
                             "('Morvantic', 'Morvantic_Name')")
                   .getInt() == 2;
    } catch (const SQLite::Exception&) {
        return false;
    }
}

QString describe(const Rows& rows)
{
    QStringList names;
    for (const auto& row : rows)
        names << QStringLiteral("%1(%2)").arg(row.first).arg(row.second.size());
    return names.join(QLatin1Char(' '));
}

struct Round
{
    bool started = false;        // the store existed when the saver reported it
    int reported = 0;            // operations reported as done
    bool finished = false;       // the saver ended on its own before the kill
    bool hotJournal = false;     // the kill came in the middle of a commit
    bool unreportedSave = false; // the operation in flight was committed
};

struct Totals
{
    int kills = 0;
    int duringCreation = 0;
    int hotJournals = 0;
    int unreportedSaves = 0;
    int reportedOps = 0;
    int finishedUnkilled = 0;
};

} // namespace

class TestCrash : public QObject
{
    Q_OBJECT

private:
    // Starts the saver on `ops`, kills it `killAfterUs` microseconds after it
    // reported `killFrom` ("S": before the store is made; "R": after), and
    // checks the files against `model`, which it then brings up to date.
    // A negative delay lets the saver finish.
    void runRound(const test::Fixture& f, Model& model, const std::vector<Op>& ops,
                  const char* killFrom, qint64 killAfterUs, Round& round, qint64* runUs = nullptr)
    {
        const QString opsPath = f.dir() + QLatin1String("/ops");
        {
            QFile file(opsPath);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            for (const Op& op : ops)
                file.write(encode(op));
        }

        QProcess saver;
        saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        saver.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--saver"), f.storePath(), f.counterPath(), opsPath});
        QVERIFY2(saver.waitForStarted(10000), qPrintable(saver.errorString()));

        // Wait for the mark the kill is timed from.
        QByteArray out;
        const QByteArray mark = QByteArray(killFrom) + '\n';
        QElapsedTimer waited;
        waited.start();
        while (!out.startsWith(mark) && !out.contains('\n' + mark)) {
            QVERIFY2(waited.elapsed() < 30000, "the saver did not start");
            saver.waitForReadyRead(100);
            out += saver.readAllStandardOutput();
            QVERIFY2(saver.state() == QProcess::Running || out.contains(mark), out.constData());
        }
        QElapsedTimer ran;
        ran.start();
        if (killAfterUs >= 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs));
            saver.kill();
        }
        QVERIFY(saver.waitForFinished(60000));
        if (runUs)
            *runUs = ran.nsecsElapsed() / 1000;
        out += saver.readAllStandardOutput();

        const QList<QByteArray> lines = out.split('\n');
        std::optional<int> lastIndex;
        for (const QByteArray& line : lines) {
            QVERIFY2(!line.startsWith('E'), line.constData());
            if (line == "R")
                round.started = true;
            else if (line == "F")
                round.finished = true;
            else if (!line.isEmpty() && line != "S")
                lastIndex = line.toInt();
        }
        round.reported = lastIndex ? *lastIndex + 1 : 0;
        QVERIFY2(round.finished || saver.exitStatus() == QProcess::CrashExit, out.constData());

        // What must be there: every reported operation; and the one in
        // flight, all or nothing.
        for (int i = 0; i < round.reported; ++i)
            apply(model, ops[std::size_t(i)]);
        const std::optional<Op> inFlight = round.reported < int(ops.size())
                                               ? std::optional<Op>(ops[std::size_t(round.reported)])
                                               : std::nullopt;

        const QString journal = f.storePath() + QLatin1String("-journal");
        round.hotJournal = QFileInfo(journal).size() > 0;

        if (!QFile::exists(f.storePath())) {
            QVERIFY2(!round.started, "the store reported as made is gone");
            QVERIFY(!model.storeExists);
        } else {
            // Made before the kill, or earlier: whole, and holding exactly
            // what the model says. The program's own reading comes first, as
            // at the next start: it rolls back an interrupted commit.
            QString problem;
            const std::optional<Rows> rows = storedRows(f.storePath(), problem);
            QVERIFY2(hasProgramSchema(f.storePath()), "a half-made store was left");
            QVERIFY2(rows, qPrintable(problem));
            model.storeExists = true;
            const QString integrity = integrityOf(f.storePath());
            QVERIFY2(integrity == QLatin1String("ok"), qPrintable(integrity));
            if (*rows != model.rows) {
                Model committed = model;
                if (inFlight && inFlight->kind != Op::Count)
                    apply(committed, *inFlight);
                QVERIFY2(inFlight && inFlight->kind != Op::Count && *rows == committed.rows,
                         qPrintable(QStringLiteral("stored: %1\nexpected: %2")
                                        .arg(describe(*rows), describe(model.rows))));
                model.rows = committed.rows;
                round.unreportedSave = true;
            }
        }

        // The counter: absent until the first count, then one whole line.
        const QString counter = f.counterPath();
        if (!QFile::exists(counter)) {
            QCOMPARE(model.count, 0);
        } else {
            QFile file(counter);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            static const QRegularExpression whole(QStringLiteral("^\"(\\d+)\"\r\n$"));
            const auto match = whole.match(QString::fromLatin1(bytes));
            QVERIFY2(match.hasMatch(), bytes.constData());
            const qint64 count = match.captured(1).toLongLong();
            const bool countInFlight = inFlight && inFlight->kind == Op::Count;
            QVERIFY2(
                count == model.count || (countInFlight && count == model.count + 1),
                qPrintable(QStringLiteral("counter %1, expected %2").arg(count).arg(model.count)));
            model.count = count;
        }
    }

private slots:
    void killedSavesLoseNothing()
    {
        constexpr int kKills = 240;
        // Every so many rounds start without a store, so that kills also fall
        // into its creation.
        constexpr int kCreationEvery = 8;
        constexpr int kOpsPerRound = 6;

        test::Fixture f;
        QRandomGenerator random(QRandomGenerator::global()->generate());
        Model model;
        int nextId = 1;
        Totals totals;

        // A first run to its end tells how long the saver takes, so that the
        // kills spread over the whole of its work.
        qint64 creationUs = 0;
        qint64 workUs = 0;
        {
            Round round;
            runRound(f, model, randomOps(model, 1, nextId, random), "S", -1, round, &creationUs);
            if (QTest::currentTestFailed())
                return;
            Round work;
            runRound(f, model, randomOps(model, kOpsPerRound, nextId, random), "R", -1, work,
                     &workUs);
            if (QTest::currentTestFailed())
                return;
            totals.reportedOps += round.reported + work.reported;
        }

        QElapsedTimer elapsed;
        elapsed.start();
        for (int i = 0; totals.kills < kKills; ++i) {
            QVERIFY2(elapsed.elapsed() < 240000, "the kills take far too long");
            const bool creation = i % kCreationEvery == 0;
            if (creation) {
                QVERIFY(!QFile::exists(f.storePath() + QLatin1String("-journal")) ||
                        QFile::remove(f.storePath() + QLatin1String("-journal")));
                QVERIFY(QFile::remove(f.storePath()));
                model.storeExists = false;
                model.rows.clear();
            }
            const std::vector<Op> ops = randomOps(model, kOpsPerRound, nextId, random);
            const qint64 window = creation ? creationUs : workUs;
            const qint64 delay = qint64(random.bounded(double(window)));
            Round round;
            runRound(f, model, ops, creation ? "S" : "R", delay, round);
            if (QTest::currentTestFailed()) {
                qWarning("failed in round %d after %lld us", i, delay);
                return;
            }
            totals.reportedOps += round.reported;
            if (round.finished) {
                ++totals.finishedUnkilled;
                continue;
            }
            ++totals.kills;
            totals.duringCreation += creation && !round.started;
            totals.hotJournals += round.hotJournal;
            totals.unreportedSaves += round.unreportedSave;
        }
        qInfo("%d kills survived in %lld ms: %d during the store's creation, %d in the "
              "middle of a commit (a journal left to roll back), %d after a commit and before its "
              "report; %d operations reported and all found; %d runs ended before the kill",
              totals.kills, elapsed.elapsed(), totals.duringCreation, totals.hotJournals,
              totals.unreportedSaves, totals.reportedOps, totals.finishedUnkilled);
        QVERIFY(totals.duringCreation > 0);
        QVERIFY(totals.hotJournals > 0);
    }
};

int main(int argc, char** argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--saver") == 0)
        return runSaver(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                        QString::fromLocal8Bit(argv[4]));
    QCoreApplication app(argc, argv);
    TestCrash test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_crash.moc"
