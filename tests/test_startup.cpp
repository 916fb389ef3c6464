/*
 * Tests ensureStore and createStore: a first start makes a complete, empty store with a STRICT
 * schema and nothing beside it, and a file that is already there is left byte for byte and with
 * its modification time. When the store cannot be made, ensureStore returns an error that has a
 * code and a description; an empty result means success. The real binary is started from a folder
 * it cannot write to, and it must exit non-zero with an "Error <code>: <text>" line. Creations
 * killed at random moments in a forked child must leave either no file or one that
 * isCompleteEmptyStore accepts.
 */
#include "startup/startup.h"
#include "store/entrystore.h"
#include "store/storecreation.h"
#include "testsupport.h"

#include <csignal>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <sys/wait.h>
#include <unistd.h>

using namespace morvantic;
using test::fileBytes;
using test::writeBytes;

namespace {

// A complete store: it opens, holds no rows, and carries the program's schema.
bool isCompleteEmptyStore(const QString& path)
{
    // Any StoreError on opening counts as incomplete, so a damaged file fails the check rather
    // than throwing out of the test.
    try {
        EntryStore store(path);
        // The file must have no rows and its schema must mention the name index; a table without
        // that index fails.
        return !store.first() &&
               test::sqlite3Tool(path, ".schema").contains(QLatin1String("Morvantic_Name"));
    } catch (const StoreError&) {
        return false;
    }
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void firstStartCreatesAnEmptyStore()
    {
        test::Fixture f;
        // ensureStore returns an empty value on success, hence the negation.
        QVERIFY(!ensureStore(f.storePath()));
        QVERIFY(isCompleteEmptyStore(f.storePath()));
        const QString schema = test::sqlite3Tool(f.storePath(), ".schema");
        QVERIFY(schema.contains(QLatin1String("STRICT")));
        // Nothing is left behind beside it.
        QCOMPARE(QDir(f.dir()).entryList(QDir::Files), QStringList({"Morvantic.dat"}));
    }

    void aPresentFileStaysAsItIs_data()
    {
        QTest::addColumn<bool>("aStore");
        QTest::newRow("a store with entries") << true;
        QTest::newRow("a file that is not a store") << false;
    }
    void aPresentFileStaysAsItIs()
    {
        QFETCH(bool, aStore);
        test::Fixture f;
        if (aStore) {
            f.createStore({{"one", "1"}, {"two", "2"}});
        } else {
            QFile file(f.storePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a catalogue");
        }
        // Bytes and modification time are both recorded, so ensureStore may not even rewrite a
        // present file with identical content, whether or not it is a store.
        const QByteArray before = fileBytes(f.storePath());
        const QDateTime modified = QFileInfo(f.storePath()).lastModified();
        QVERIFY(!ensureStore(f.storePath()));
        QCOMPARE(fileBytes(f.storePath()), before);
        QCOMPARE(QFileInfo(f.storePath()).lastModified(), modified);
    }

    void anUnwritableDirectoryIsReported()
    {
        // A file cannot be created under /proc/self, which gives a real failure from the operating
        // system.
        const auto error = ensureStore(QStringLiteral("/proc/self/Morvantic.dat"));
        QVERIFY(error);
        QVERIFY(error->code() != 0);
        QVERIFY(!error->description().isEmpty());
        // A failed creation leaves no file behind.
        QVERIFY(!QFile::exists(QStringLiteral("/proc/self/Morvantic.dat")));
    }

    void theProgramEndsWithoutAWindowWhenItCannotCreateTheStore()
    {
        // The real program, copied into a folder it may not write to. Root may
        // write anywhere, so as root it runs as nobody.
        test::Fixture f;
        // The test looks for the store inside bin, so bin is made read-and-enter only below.
        const QString program = f.dir() + QLatin1String("/bin/morvantic");
        QVERIFY(QDir().mkpath(f.dir() + QLatin1String("/bin")));
        QVERIFY(QFile::copy(QStringLiteral(MORVANTIC_BINARY_DIR "/src/morvantic"), program));
        // The fixture folder keeps read and enter rights for others, so that a process without
        // privileges can still reach bin.
        QFile::setPermissions(f.dir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
        QFile::setPermissions(f.dir() + QLatin1String("/bin"),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                  QFileDevice::ReadOther | QFileDevice::ExeOther);

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the binary start without a display; HOME points at the
        // fixture, away from the user's own files.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), f.dir());
        process.setProcessEnvironment(env);
        // As root the binary is started through setpriv with new user and group ids and no
        // supplementary groups, because root could write into bin anyway.
        if (::geteuid() == 0)
            process.start(QStringLiteral("setpriv"),
                          {"--reuid=65534", "--regid=65534", "--clear-groups", program});
        else
            process.start(program, {});
        QVERIFY(process.waitForFinished(30000));
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(process.exitCode() != 0, qPrintable(err));
        // The pattern accepts an optional minus before the code and needs some text after the
        // colon.
        QVERIFY2(err.contains(QRegularExpression(QStringLiteral("Error -?\\d+: .+"))),
                 qPrintable(err));
        QVERIFY(!QFile::exists(f.dir() + QLatin1String("/bin/Morvantic.dat")));
        // Owner write is given back to bin so that the fixture can delete its folder.
        QFile::setPermissions(f.dir() + QLatin1String("/bin"), QFileDevice::ReadOwner |
                                                                   QFileDevice::WriteOwner |
                                                                   QFileDevice::ExeOwner);
    }

    void anInterruptedCreationLeavesNoHalfMadeStore()
    {
        // Kill creations at random moments: each leaves either no store or a
        // whole one, and the next start completes the job.
        int completedBeforeTheKill = 0;
        for (int i = 0; i < 40; ++i) {
            test::Fixture f;
            // Each child process runs one creation. The catch-all keeps an exception from
            // unwinding into the test harness in the child, and _exit leaves without running the
            // parent's copied teardown.
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                try {
                    createStore(f.storePath());
                } catch (...) {
                }
                ::_exit(0);
            }
            ::usleep(useconds_t(QRandomGenerator::global()->bounded(4000)));
            ::kill(child, SIGKILL);
            // waitpid reaps the killed child, so nothing is still writing when the file is
            // inspected.
            int status = 0;
            ::waitpid(child, &status, 0);
            // If the kill came late enough for a file to exist, that file must already be a
            // complete store.
            if (QFile::exists(f.storePath())) {
                QVERIFY2(isCompleteEmptyStore(f.storePath()), "a half-made store was left");
                ++completedBeforeTheKill;
            }
            // Whatever state the kill left, a following ensureStore must succeed and end with a
            // complete store.
            QVERIFY(!ensureStore(f.storePath()));
            QVERIFY(isCompleteEmptyStore(f.storePath()));
            // Whatever the killed creation left beside it is gone again.
            QCOMPARE(QDir(f.dir()).entryList(QDir::Files), QStringList({"Morvantic.dat"}));
        }
        // The count is only reported; the test passes whether the kills landed early or late.
        qInfo("%d of 40 creations finished before the kill", completedBeforeTheKill);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
