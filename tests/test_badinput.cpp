// Bad files and strange values, met by the real windows: each gets a clear
// outcome, nothing crashes, and nothing that was stored is lost.
//
// Root may write any file, so the cases about files that cannot be written
// run this binary again as the unprivileged user nobody. The case of a store
// held by another program runs it again with "--lock" to hold it.

#include "editor/add_form.h"
#include "mainwindow/entrylistmodel.h"
#include "mainwindow/launchcounter.h"
#include "mainwindow/morvantic_pro.h"
#include "startup/startup.h"
#include "store/entrystore.h"
#include "store/storecreation.h"
#include "testsupport.h"
#include "widgets/labelbutton.h"
#include "widgets/richtextbox.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace morvantic;
using test::fileBytes;
using test::writeBytes;

namespace {

// Runs the current test function's current row again as nobody, when running
// as root, and passes on its verdict; returns whether it did.
bool rerunAsNobody()
{
    if (::geteuid() != 0)
        return false;
    // A copy that nobody may run, wherever the build tree is.
    QTemporaryDir home;
    QFile::setPermissions(home.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                           QFileDevice::WriteOther | QFileDevice::ExeOther);
    const QString program = home.path() + QLatin1String("/test_badinput");
    QFile::copy(QCoreApplication::applicationFilePath(), program);

    QString selector = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        selector += QLatin1Char(':') + QString::fromUtf8(QTest::currentDataTag());
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("setpriv"),
                  {"--reuid=65534", "--regid=65534", "--clear-groups", program, selector});
    process.waitForFinished(120000);
    const QByteArray output = process.readAll();
    QTest::qVerify(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
                       output.contains("PASS   : TestBadInput::" + selector.toUtf8().split(':')[0]),
                   "rerun as nobody", output.constData(), __FILE__, __LINE__);
    return true;
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void clickRow(QListView* list, int row)
{
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// Holds the store's write lock until standard input closes.
int runLock(const QString& storePath)
{
    SQLite::Database db(storePath.toStdString(), SQLite::OPEN_READWRITE);
    db.exec("BEGIN EXCLUSIVE");
    if (::write(STDOUT_FILENO, "L\n", 2) != 2)
        return 3;
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
    return 0;
}

// The main window and what a test looks at in it.
struct MainWindow
{
    explicit MainWindow(const WindowContext& context) : window(context)
    {
        window.Show();
        text1 = window.findChild<QLineEdit*>(QStringLiteral("Text1"));
        list1 = window.findChild<QListView*>(QStringLiteral("List1"));
        pane = window.findChild<RichTextBox*>(QStringLiteral("rtftext"));
        label2 = window.findChild<QLabel*>(QStringLiteral("Label2"));
        label3 = window.findChild<LabelButton*>(QStringLiteral("Label3"));
    }

    QStringList names() const
    {
        QStringList names;
        const auto* model = qobject_cast<const EntryListModel*>(list1->model());
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->name(row);
        return names;
    }

    // Opens the entry editor as the user does, with the editor label.
    Add_form* openEditor()
    {
        click(label3);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* editor = qobject_cast<Add_form*>(widget); editor && editor->isVisible())
                return editor;
        }
        return nullptr;
    }

    Morvantic_pro window;
    QLineEdit* text1 = nullptr;
    QListView* list1 = nullptr;
    RichTextBox* pane = nullptr;
    QLabel* label2 = nullptr;
    LabelButton* label3 = nullptr;
};

struct Editor
{
    explicit Editor(Add_form* window) : form(window)
    {
        name = window->findChild<QLineEdit*>(QStringLiteral("TxtName"));
        ref = window->findChild<RichTextBox*>(QStringLiteral("RichTextBox1"));
        next = window->findChild<LabelButton*>(QStringLiteral("Label2"));
    }
    Add_form* form;
    QLineEdit* name = nullptr;
    RichTextBox* ref = nullptr;
    LabelButton* next = nullptr;
};

const std::vector<std::pair<QString, QString>> kEntries = {{"alpha", "first"}, {"beta", "second"}};

enum class StoreSetup {
    NotADatabase,
    ZeroBytes,
    Truncated,
    ReadOnlyFile,
    ReadOnlyDirectory,
    Locked,
    Directory,
    NoEntryTable,
    OtherFields,
    OneFieldMissing,
    NamedPipe,
    RowsWithoutValues,
};

enum class BusyCase {
    WhileOpening,
    WhileTyping,
    WhileClicking,
    ThenEmptied,
};

enum class StoreChange {
    ReplacedBySame,
    ReplacedByOther,
    Deleted,
    Directory,
};

// What stands at the launch counter's path.
enum class CounterSetup {
    File, // `before` is the file's bytes; null: no file
    SparseFile,
    ReadOnlyFile,
    ReadOnlyFolder,
    Directory,
    LinkToFile,
    DanglingLink,
    LinkToFolder,
    LinkToDevNull,
    Fifo,
    Device,
    HardLink,
};

} // namespace

Q_DECLARE_METATYPE(StoreSetup)
Q_DECLARE_METATYPE(CounterSetup)
Q_DECLARE_METATYPE(BusyCase)
Q_DECLARE_METATYPE(StoreChange)

class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    // A bad store: the main window opens all the same and lists what it can
    // read, a search finds what it can, the editor opens and tells why a save
    // does not go through, and the file stays exactly as it was.
    void badStores_data()
    {
        QTest::addColumn<StoreSetup>("setup");
        QTest::addColumn<QStringList>("listed"); // the names the window lists
        QTest::addColumn<bool>("found");         // typing "a" shows alpha's description
        QTest::addColumn<QString>("betaShows");  // what a click on beta shows
        QTest::addColumn<QString>("refusal");    // why the editor's save fails; empty: it saves
        QTest::addColumn<bool>("unprivileged");  // run as nobody

        const QString notAStore = QStringLiteral("not a catalogue");
        const QStringList both = {"alpha", "beta"};
        QTest::newRow("not a database") << StoreSetup::NotADatabase << QStringList() << false
                                        << QString() << notAStore << false;
        QTest::newRow("zero bytes")
            << StoreSetup::ZeroBytes << QStringList() << false << QString() << notAStore << false;
        QTest::newRow("truncated")
            << StoreSetup::Truncated << QStringList() << false << QString() << notAStore << false;
        QTest::newRow("read-only file") << StoreSetup::ReadOnlyFile << both << true << "second"
                                        << QStringLiteral("cannot be written") << true;
        QTest::newRow("read-only directory")
            << StoreSetup::ReadOnlyDirectory << both << true << "second"
            << QStringLiteral("cannot be written") << true;
        QTest::newRow("locked by another program")
            << StoreSetup::Locked << QStringList() << false << QString()
            << QStringLiteral("in use by another program") << false;
        QTest::newRow("a directory") << StoreSetup::Directory << QStringList() << false << QString()
                                     << QStringLiteral("cannot be opened") << false;
        QTest::newRow("no entry table") << StoreSetup::NoEntryTable << QStringList() << false
                                        << QString() << notAStore << false;
        QTest::newRow("other fields")
            << StoreSetup::OtherFields << QStringList() << false << QString() << notAStore << false;
        // Read with the field missing, SQLite would take a quoted name of it
        // for a string and invent the values.
        QTest::newRow("one field missing")
            << StoreSetup::OneFieldMissing << QStringList() << false << QString()
            << QStringLiteral("has no field Ref") << false;
        // Opening a named pipe would wait for a writer for ever.
        QTest::newRow("a named pipe") << StoreSetup::NamedPipe << QStringList() << false
                                      << QString() << QStringLiteral("a named pipe") << false;
        // The first row has no name: the list leaves it out, and the editor
        // shows it with an empty name, which the store refuses to save.
        QTest::newRow("rows without values")
            << StoreSetup::RowsWithoutValues << both << true << "first"
            << QStringLiteral("A name cannot be empty.") << false;
    }
    void badStores()
    {
        QFETCH(StoreSetup, setup);
        QFETCH(QStringList, listed);
        QFETCH(bool, found);
        QFETCH(QString, betaShows);
        QFETCH(QString, refusal);
        QFETCH(bool, unprivileged);
        if (unprivileged && rerunAsNobody())
            return;

        test::Fixture f;
        const QString store = f.storePath();
        // The folder is made writable again whatever way the test ends, so
        // that it can be removed.
        const auto writable = qScopeGuard([&] {
            QFile::setPermissions(f.dir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner);
        });
        QProcess lock;
        switch (setup) {
        case StoreSetup::NotADatabase:
            writeBytes(store, QByteArray("Easter eggs\r\nalpha,first\r\n").repeated(200));
            break;
        case StoreSetup::ZeroBytes:
            writeBytes(store, {});
            break;
        case StoreSetup::Truncated: {
            // Many entries, the file cut after its first page.
            f.createStore(kEntries);
            EntryStore writer(store);
            for (int i = 0; i < 200; ++i)
                writer.append(QStringLiteral("filler%1").arg(i), QString(3000, QLatin1Char('f')));
            QFile file(store);
            QVERIFY(file.resize(4096));
            break;
        }
        case StoreSetup::ReadOnlyFile:
            f.createStore(kEntries);
            QVERIFY(QFile::setPermissions(store, QFileDevice::ReadOwner));
            break;
        case StoreSetup::ReadOnlyDirectory:
            f.createStore(kEntries);
            QVERIFY(QFile::setPermissions(f.dir(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            break;
        case StoreSetup::Locked: {
            f.createStore(kEntries);
            lock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            lock.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--lock"), store});
            QVERIFY(lock.waitForReadyRead(30000));
            QCOMPARE(lock.readLine(), QByteArray("L\n"));
            break;
        }
        case StoreSetup::Directory:
            QVERIFY(QDir().mkdir(store));
            break;
        case StoreSetup::NoEntryTable:
            test::sqlite3Tool(store, "CREATE TABLE Entries (Name TEXT, Ref TEXT);"
                                     "INSERT INTO Entries VALUES ('alpha', 'first');");
            break;
        case StoreSetup::OtherFields:
            test::sqlite3Tool(store, "CREATE TABLE Morvantic (Title TEXT, Body BLOB);"
                                     "INSERT INTO Morvantic VALUES ('alpha', 'first');");
            break;
        case StoreSetup::OneFieldMissing:
            test::sqlite3Tool(store, "CREATE TABLE Morvantic (Name TEXT, Description TEXT);"
                                     "INSERT INTO Morvantic VALUES ('alpha', 'first');");
            break;
        case StoreSetup::NamedPipe:
            QCOMPARE(::mkfifo(QFile::encodeName(store).constData(), 0600), 0);
            break;
        case StoreSetup::RowsWithoutValues:
            f.createStore();
            test::sqlite3Tool(store, "INSERT INTO Morvantic VALUES (NULL, 'no name');"
                                     "INSERT INTO Morvantic VALUES ('alpha', 'first');"
                                     "INSERT INTO Morvantic VALUES ('beta', NULL);"
                                     "INSERT INTO Morvantic VALUES (NULL, NULL);");
            break;
        }
        if (QTest::currentTestFailed())
            return;
        const QByteArray before = QFileInfo(store).isFile() ? fileBytes(store) : QByteArray();

        {
            MainWindow main(f.context());
            QCOMPARE(main.label2->text(), QStringLiteral("1."));
            QCOMPARE(main.names(), listed);
            const QString welcome = main.pane->text();
            QTest::keyClick(main.text1, 'a');
            QCOMPARE(main.pane->text(), found ? QStringLiteral("first") : welcome);
            if (!listed.isEmpty()) {
                // beta; where its description holds no value, the pane keeps
                // what it showed.
                clickRow(main.list1, 1);
                QCOMPARE(main.pane->text(), betaShows);
            }

            Add_form* form = main.openEditor();
            QVERIFY(form);
            Editor editor(form);
            editor.ref->setText(QStringLiteral("changed"));
            click(editor.next);
            if (refusal.isEmpty()) {
                QVERIFY2(form->lastProblem().isEmpty(), qPrintable(form->lastProblem()));
            } else {
                QVERIFY2(form->lastProblem().contains(refusal), qPrintable(form->lastProblem()));
                // The typing stays to be mended or saved later.
                QCOMPARE(editor.ref->text(), QStringLiteral("changed"));
            }
        }

        if (setup == StoreSetup::Locked) {
            lock.closeWriteChannel();
            QVERIFY(lock.waitForFinished(30000));
        }
        if (setup == StoreSetup::Directory) {
            QVERIFY(QFileInfo(store).isDir());
            QVERIFY(QDir(store).isEmpty());
        } else if (setup == StoreSetup::NamedPipe) {
            QVERIFY(!QFileInfo(store).isFile() && QFileInfo::exists(store));
        } else {
            QCOMPARE(fileBytes(store), before);
        }
        // Nothing was made beside the store either; the counter beside it is
        // counted, except in the folder that cannot be written.
        QStringList files = {"Morvantic.dat", "Morvantic.dll"};
        if (setup == StoreSetup::ReadOnlyDirectory)
            files.removeLast();
        QCOMPARE(
            QDir(f.dir()).entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot),
            files);
    }

    // A store that another program holds (an import, the sqlite3 tool inside
    // a transaction): the window answers at once all the same, and what met
    // the busy store is done as soon as it is free, so the list fills and the
    // pane shows what the box asks for.
    void busyStore_data()
    {
        QTest::addColumn<BusyCase>("busy");
        QTest::newRow("held while the window opens") << BusyCase::WhileOpening;
        QTest::newRow("held while typing") << BusyCase::WhileTyping;
        QTest::newRow("held while clicking a row") << BusyCase::WhileClicking;
        QTest::newRow("held while typing, then the box emptied") << BusyCase::ThenEmptied;
    }
    void busyStore()
    {
        QFETCH(BusyCase, busy);
        test::Fixture f;
        f.createStore(kEntries);
        QProcess lock;
        const auto holdLock = [&] {
            lock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            lock.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--lock"), f.storePath()});
            QVERIFY(lock.waitForReadyRead(30000));
            QCOMPARE(lock.readLine(), QByteArray("L\n"));
        };
        const auto release = [&] {
            lock.closeWriteChannel();
            QVERIFY(lock.waitForFinished(30000));
        };
        // Far below the five seconds a frozen window waited; no blink is
        // timed here, only that nothing waits out a long timeout.
        QElapsedTimer answered;
        const auto quickly = [&] {
            QVERIFY2(answered.elapsed() < 1500, qPrintable(QString::number(answered.elapsed())));
        };

        if (busy == BusyCase::WhileOpening)
            holdLock();
        answered.start();
        MainWindow main(f.context());
        quickly();
        const QString welcome = main.pane->text();
        if (busy == BusyCase::WhileOpening) {
            QCOMPARE(main.names(), QStringList());
            QTest::keyClick(main.text1, 'b');
            QCOMPARE(main.pane->text(), welcome);
            release();
            QTRY_COMPARE(main.names(), QStringList({"alpha", "beta"}));
            // The search that met the busy store shows its entry too.
            QTRY_COMPARE(main.pane->text(), QStringLiteral("second"));
            QCOMPARE(main.list1->currentIndex().row(), 1);
            return;
        }
        QCOMPARE(main.names(), QStringList({"alpha", "beta"}));
        holdLock();
        answered.start();
        if (busy == BusyCase::WhileClicking) {
            clickRow(main.list1, 1);
        } else {
            QTest::keyClick(main.text1, 'b');
            QTest::keyClick(main.text1, 'e');
        }
        quickly();
        QCOMPARE(main.pane->text(), welcome);
        if (busy == BusyCase::ThenEmptied) {
            main.text1->clear();
            release();
            // Nothing is asked for any more: the pane keeps what it shows.
            QTest::qWait(600);
            QCOMPARE(main.pane->text(), welcome);
            return;
        }
        release();
        QTRY_COMPARE(main.pane->text(), QStringLiteral("second"));
        QCOMPARE(main.list1->currentIndex().row(), 1);
    }

    // The store's path names another file, or none, while the windows are
    // open (a sync tool renames a new copy over it, the user deletes it):
    // the next event notices. The search answers from the file now there, or
    // finds nothing; the editor says what happened and keeps the typing.
    void storeChangesUnderTheWindows_data()
    {
        QTest::addColumn<StoreChange>("change");
        QTest::addColumn<QString>("typedShows");    // the pane after typing "a"; "" the welcome
        QTest::addColumn<QString>("problem");       // the editor's first save; "" it saves
        QTest::addColumn<QString>("secondProblem"); // the same click once more
        QTest::newRow("replaced by a copy") << StoreChange::ReplacedBySame << "first"
                                            << ""
                                            << "";
        QTest::newRow("replaced by another catalogue")
            << StoreChange::ReplacedByOther << "first, from elsewhere"
            << "replaced or changed by another program"
            << "";
        QTest::newRow("deleted") << StoreChange::Deleted << ""
                                 << "moved or deleted"
                                 << "moved or deleted";
        QTest::newRow("a directory in its place") << StoreChange::Directory << ""
                                                  << "not a file"
                                                  << "not a file";
    }
    void storeChangesUnderTheWindows()
    {
        QFETCH(StoreChange, change);
        QFETCH(QString, typedShows);
        QFETCH(QString, problem);
        QFETCH(QString, secondProblem);
        test::Fixture f;
        f.createStore(kEntries);
        const QString store = f.storePath();

        MainWindow main(f.context());
        Add_form* form = main.openEditor();
        QVERIFY(form);
        Editor editor(form);
        QCOMPARE(editor.name->text(), QStringLiteral("alpha"));
        QTest::keyClick(main.text1, 'b');
        QCOMPARE(main.pane->text(), QStringLiteral("second"));
        main.text1->clear();

        const QString copy = f.dir() + QLatin1String("/copy.dat");
        switch (change) {
        case StoreChange::ReplacedBySame:
            QVERIFY(QFile::copy(store, copy));
            QVERIFY(::rename(QFile::encodeName(copy).constData(),
                             QFile::encodeName(store).constData()) == 0);
            break;
        case StoreChange::ReplacedByOther: {
            {
                createStore(copy);
                EntryStore other(copy);
                other.append(QStringLiteral("alpha"), QStringLiteral("first, from elsewhere"));
                other.append(QStringLiteral("gamma"), QStringLiteral("third"));
            }
            QVERIFY(::rename(QFile::encodeName(copy).constData(),
                             QFile::encodeName(store).constData()) == 0);
            break;
        }
        case StoreChange::Deleted:
            QVERIFY(QFile::remove(store));
            break;
        case StoreChange::Directory:
            QVERIFY(QFile::remove(store));
            QVERIFY(QDir().mkdir(store));
            break;
        }

        QTest::keyClick(main.text1, 'a');
        // No match: the pane keeps what it showed.
        QCOMPARE(main.pane->text(), typedShows.isEmpty() ? QStringLiteral("second") : typedShows);

        editor.ref->setText(QStringLiteral("typed"));
        click(editor.next);
        QVERIFY2(problem.isEmpty() ? form->lastProblem().isEmpty()
                                   : form->lastProblem().contains(problem),
                 qPrintable(form->lastProblem()));
        if (!problem.isEmpty()) {
            QCOMPARE(editor.name->text(), QStringLiteral("alpha"));
            QCOMPARE(editor.ref->text(), QStringLiteral("typed"));
            click(editor.next);
            QVERIFY2(secondProblem.isEmpty() ? form->lastProblem().isEmpty()
                                             : form->lastProblem().contains(secondProblem),
                     qPrintable(form->lastProblem()));
        }
        switch (change) {
        case StoreChange::ReplacedBySame:
            // The copy holds the shown entry as it was shown: saved into it.
            QCOMPARE(f.rows().front().ref.value_or(QString()), QStringLiteral("typed"));
            break;
        case StoreChange::ReplacedByOther: {
            // Its alpha is not the one shown: kept, and the typing added anew.
            const std::vector<Entry> rows = f.rows();
            QCOMPARE(rows.size(), std::size_t(4));
            QCOMPARE(rows[0].ref.value_or(QString()), QStringLiteral("first, from elsewhere"));
            QCOMPARE(rows[2].name.value_or(QString()), QStringLiteral("alpha"));
            QCOMPARE(rows[2].ref.value_or(QString()), QStringLiteral("typed"));
            QCOMPARE(editor.name->text(), QStringLiteral(" "));
            break;
        }
        case StoreChange::Deleted:
        case StoreChange::Directory: {
            // Nothing was made at the path, and once a store is back the
            // typing is saved into it, and the search finds it.
            if (change == StoreChange::Directory) {
                QVERIFY(QDir(store).isEmpty());
                QVERIFY(QDir().rmdir(store));
            } else {
                QVERIFY(!QFileInfo::exists(store));
            }
            f.createStore(kEntries);
            click(editor.next);
            QVERIFY2(form->lastProblem().isEmpty(), qPrintable(form->lastProblem()));
            QCOMPARE(f.rows().front().ref.value_or(QString()), QStringLiteral("typed"));
            main.text1->clear();
            QTest::keyClick(main.text1, 'a');
            QCOMPARE(main.pane->text(), QStringLiteral("typed"));
            break;
        }
        }
    }

    // A save on a full disk: the editor says the disk is full, the typing
    // stays, and the stored entry is as it was. Needs a small file system of
    // its own, which only root may mount.
    void aFullDiskIsSaidSo()
    {
        test::Fixture f;
        const QString disk = f.dir() + QLatin1String("/disk");
        QVERIFY(QDir().mkdir(disk));
        if (::geteuid() != 0 ||
            QProcess::execute(QStringLiteral("mount"),
                              {"-t", "tmpfs", "-o", "size=512k", "tmpfs", disk}) != 0)
            QSKIP("No small file system can be mounted here");
        const auto unmount = qScopeGuard([&] {
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), disk});
        });
        WindowContext context = f.context();
        context.storePath = disk + QLatin1String("/Morvantic.dat");
        createStore(context.storePath);
        EntryStore(context.storePath).append(QStringLiteral("alpha"), QStringLiteral("first"));
        {
            // Whatever room is left, taken.
            QFile filler(disk + QLatin1String("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }

        MainWindow main(context);
        Add_form* form = main.openEditor();
        QVERIFY(form);
        Editor editor(form);
        const QString typed =
            QStringLiteral("A description longer than the room left. ").repeated(2000);
        editor.ref->setText(typed);
        click(editor.next);
        QVERIFY2(form->lastProblem().contains(QLatin1String("disk is full")),
                 qPrintable(form->lastProblem()));
        QVERIFY(editor.ref->text() == typed);
        QFile::remove(disk + QLatin1String("/filler"));
        QCOMPARE(EntryStore(context.storePath).entry(1)->ref.value_or(QString()),
                 QStringLiteral("first"));
        // With room again, the same click saves it.
        click(editor.next);
        QVERIFY2(form->lastProblem().isEmpty(), qPrintable(form->lastProblem()));
        QVERIFY(EntryStore(context.storePath).entry(1)->ref.value_or(QString()) == typed);
    }

    // After the editor deletes the last entry and adds another, the engine
    // gives the new entry the deleted one's rowid; the list, filled before,
    // still holds the deleted name in that row. Typing the new name shows it
    // but does not select the deleted name's row.
    void aReusedRowidSelectsNoOtherName()
    {
        test::Fixture f;
        f.createStore(kEntries);
        MainWindow main(f.context());
        clickRow(main.list1, 0);
        Add_form* form = main.openEditor();
        QVERIFY(form);
        Editor editor(form);
        auto* del = form->findChild<LabelButton*>(QStringLiteral("Label3"));
        click(editor.next); // to beta
        QCOMPARE(editor.name->text(), QStringLiteral("beta"));
        const RowId betaRowid = f.rows()[1].rowid;
        click(del);
        click(editor.next); // a blank entry after alpha
        editor.name->setText(QStringLiteral("gamma"));
        editor.ref->setText(QStringLiteral("third"));
        click(editor.next);
        QVERIFY2(form->lastProblem().isEmpty(), qPrintable(form->lastProblem()));
        QCOMPARE(f.rows()[1].rowid, betaRowid);

        main.text1->setText(QStringLiteral("gamma"));
        QCOMPARE(main.pane->text(), QStringLiteral("third"));
        QCOMPARE(main.list1->currentIndex().row(), 0);
        QCOMPARE(main.names(), QStringList({"alpha", "beta"}));
    }

    // Something other than a file where the store belongs: it counts as no
    // store, none can be created in its place, and the program says so (the
    // error's number and description) and ends without a window. What is
    // there stays as it was.
    void storePathIsNotAFile_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("a directory") << "dir";
        QTest::newRow("a pipe") << "fifo";
        QTest::newRow("a link to nothing") << "dangling";
        QTest::newRow("a link to a directory") << "linkdir";
    }
    void storePathIsNotAFile()
    {
        QFETCH(QString, what);
        test::Fixture f;
        const QString program = f.dir() + QLatin1String("/morvantic");
        QVERIFY(QFile::copy(QStringLiteral(MORVANTIC_BINARY_DIR "/src/morvantic"), program));
        const QString store = f.storePath();
        const QString elsewhere = f.dir() + QLatin1String("/elsewhere");
        if (what == QLatin1String("dir"))
            QVERIFY(QDir().mkdir(store));
        else if (what == QLatin1String("fifo"))
            QVERIFY(::mkfifo(QFile::encodeName(store).constData(), 0644) == 0);
        else if (what == QLatin1String("dangling"))
            QVERIFY(QFile::link(elsewhere, store));
        else
            QVERIFY(QDir().mkdir(elsewhere) && QFile::link(elsewhere, store));
        struct stat before = {};
        QVERIFY(::lstat(QFile::encodeName(store).constData(), &before) == 0);

        const auto error = ensureStore(store);
        QVERIFY(error);
        QVERIFY(error->code() != 0);
        QVERIFY2(error->description().contains(QLatin1String("not a file")),
                 qPrintable(error->description()));

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), f.dir());
        env.insert(QStringLiteral("windir"), f.dir());
        process.setProcessEnvironment(env);
        process.start(program, {});
        QVERIFY(process.waitForFinished(30000));
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(process.exitCode() != 0, qPrintable(err));
        QVERIFY2(err.contains(QRegularExpression(QStringLiteral("Error -?\\d+: .*not a file"))),
                 qPrintable(err));

        struct stat after = {};
        QVERIFY(::lstat(QFile::encodeName(store).constData(), &after) == 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        QVERIFY(!QFileInfo::exists(elsewhere) || QDir(elsewhere).isEmpty());
        // No window opened: the launch was not counted.
        QVERIFY(!QFileInfo::exists(f.counterPath()));
    }

    // Names and descriptions that mean something to SQL, to patterns, to text
    // layout or to the toolkit: pasted into the editor and saved, they come
    // back exactly, through the search box and through a click in the list of
    // the next launch. An entry put first whose name a pattern or a normalising
    // comparison would take for the new one shows that neither is made.
    void strangeTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QString>("decoy");   // an entry before it, "" for none
        QTest::addColumn<QString>("refusal"); // empty: it is saved

        const auto row = [](const char* tag, const QString& name, const QString& ref,
                            const QString& decoy = QString(), const QString& refusal = QString()) {
            QTest::newRow(tag) << name << ref << decoy << refusal;
        };
        row("quotes", "O'Reilly \"Q\" '", "He said \"it's\" ''here''; --");
        row("percent and underscore", "100%_done", "50% of_all", "100xxdone");
        row("glob characters", "a*b?c[d]", "[x]*?", "axxbycd");
        row("backslashes", "C:\\Windows\\\\", "\\n is not a line end \\", "C:Windows");
        row("emoji", QString::fromUtf8("Egg 🥚🐣"),
            QString::fromUtf8("🐰 hops 👨‍👩‍👧 away"));
        row("combining marks", QString::fromUtf8("Cafe\u0301 Zoe\u0308"),
            QString::fromUtf8("n\u0303 a\u0308\u0301"), QString::fromUtf8("Caf\u00e9 Zo\u00eb"));
        row("right to left", QString::fromUtf8("שלום עולם"),
            QString::fromUtf8("مرحبا \u200f(mixed) עברית 123"));
        row("NUL characters", QString::fromUtf8("nul\0name", 8),
            QString::fromUtf8("before\0after", 12));
        row("30 emoji", QString::fromUtf8("😀").repeated(30), "thirty");
        row("31 emoji", QString::fromUtf8("😀").repeated(31), "thirty-one", {},
            "at most 30 characters");
        row("10 MB description", "big",
            QStringLiteral("A line of a very long description.\n").repeated(10 << 20 >> 5));
        row("pasted 100,000-character name", QString(100000, QLatin1Char('n')), "long", {},
            "at most 30 characters");
    }
    void strangeTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, ref);
        QFETCH(QString, decoy);
        QFETCH(QString, refusal);
        test::Fixture f;
        std::vector<std::pair<QString, QString>> entries;
        if (!decoy.isEmpty())
            entries.emplace_back(decoy, QStringLiteral("decoy"));
        f.createStore(entries);

        {
            MainWindow main(f.context());
            Add_form* form = main.openEditor();
            QVERIFY(form);
            Editor editor(form);
            if (!decoy.isEmpty())
                click(editor.next); // past the decoy, to a new blank entry
            QCOMPARE(editor.name->text(), QStringLiteral(" "));

            // Pasted, as a user brings such text in.
            editor.name->selectAll();
            QGuiApplication::clipboard()->setText(name);
            editor.name->paste();
            editor.ref->selectAll();
            QGuiApplication::clipboard()->setText(ref);
            editor.ref->paste();
            QGuiApplication::clipboard()->clear();
            const QString typedName = editor.name->text();
            click(editor.next);

            if (!refusal.isEmpty()) {
                QVERIFY2(form->lastProblem().contains(refusal), qPrintable(form->lastProblem()));
                QCOMPARE(editor.name->text(), typedName);
                const std::vector<Entry> rows = f.rows();
                QCOMPARE(rows.back().name.value_or(QString()), QStringLiteral(" "));
                QCOMPARE(rows.back().ref.value_or(QString()), QStringLiteral(" "));
                return;
            }
            QVERIFY2(form->lastProblem().isEmpty(), qPrintable(form->lastProblem()));
        }
        const std::vector<Entry> rows = f.rows();
        const std::size_t at = decoy.isEmpty() ? 0 : 1;
        QCOMPARE(rows.size(), at + 2); // and the blank entry that Next appended
        QCOMPARE(rows[at].name.value_or(QString()), name);
        QVERIFY(rows[at].ref.value_or(QString()) == ref);

        MainWindow main(f.context());
        QCOMPARE(main.names().value(int(at)), name);
        main.text1->setText(name);
        QVERIFY(main.pane->text() == ref);
        QCOMPARE(main.list1->currentIndex().row(), int(at));
        if (!decoy.isEmpty()) {
            clickRow(main.list1, 0);
            QCOMPARE(main.pane->text(), QStringLiteral("decoy"));
            clickRow(main.list1, 1);
            QVERIFY(main.pane->text() == ref);
        }
    }

    // The launch counter file as the main window meets it when it opens: the
    // count it shows, and what the file holds afterwards. What is not a
    // regular file of the counter's own (a link, a pipe, a device, a folder)
    // is never written, nor is a file whose first field runs past what is read.
    void counterFiles_data()
    {
        QTest::addColumn<CounterSetup>("setup");
        QTest::addColumn<QByteArray>(
            "before"); // the file's bytes (the link's target's); null: none
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("after");  // null: as before
        QTest::addColumn<bool>("unprivileged"); // run as nobody

        const auto row = [](const char* tag, CounterSetup setup, const QByteArray& before,
                            const QString& shown, const QByteArray& after,
                            bool unprivileged = false) {
            QTest::newRow(tag) << setup << before << shown << after << unprivileged;
        };
        using S = CounterSetup;
        row("missing", S::File, QByteArray(), "1.", "\"1\"\r\n");
        row("empty", S::File, "", "1.", "\"1\"\r\n");
        row("quoted", S::File, "\"41\"\r\n", "42.", "\"42\"\r\n");
        row("unquoted", S::File, "41\r\n", "42.", "\"42\"\r\n");
        row("not a number", S::File, "\"abc\"\r\n", "abc.", "\"abc\"\r\n");
        row("binary bytes", S::File, QByteArray("\x01\xfe\x00\x7f\x80", 5),
            QString::fromLatin1("\x01\xfe\x00\x7f\x80.", 6),
            QByteArray("\"\x01\xfe\x00\x7f\x80\"\r\n", 9));
        // Read up to the limit for the label, and not written back cut short.
        row("100 MB first line", S::File, QByteArray(100 << 20, '7'),
            QString(int(kCounterReadLimit), QLatin1Char('7')) + ".", QByteArray());
        row("1 GB of NUL bytes", S::SparseFile, QByteArray(),
            QString(int(kCounterReadLimit), QChar(0)) + ".", QByteArray());
        row("a first field just at the limit", S::File,
            '"' + QByteArray(int(kCounterReadLimit) - 2, '5') + "\"\r\n",
            QString(int(kCounterReadLimit) - 2, QLatin1Char('5')) + ".",
            '"' + QByteArray(int(kCounterReadLimit) - 2, '5') + "\"\r\n");
        row("no line end", S::File, "\"41\"", "42.", "\"42\"\r\n");
        row("CR alone", S::File, "41\r", "42.", "\"42\"\r\n");
        row("negative", S::File, "\"-3\"\r\n", "-2.", "\"-2\"\r\n");
        row("1e308", S::File, "\"1e308\"\r\n", "1E+308.", "\"1E+308\"\r\n");
        row("read-only", S::ReadOnlyFile, "\"41\"\r\n", "42.", QByteArray(), true);
        // The folder refuses a replacement; the file itself is written over.
        row("writable file in a read-only folder", S::ReadOnlyFolder, "\"41\"\r\n", "42.",
            "\"42\"\r\n", true);
        row("longer count in a read-only folder", S::ReadOnlyFolder, "\"99999\",junk after it\r\n",
            "100000.", "\"100000\"\r\n", true);
        row("a directory", S::Directory, QByteArray(), "1.", QByteArray());
        // A link is never written through, whatever it points to; the count
        // shows as for a file that cannot be written.
        row("a link to a file", S::LinkToFile, "\"41\"\r\nsomeone else's second line\n", "42.",
            QByteArray());
        row("a link to a file, as nobody", S::LinkToFile, "\"41\"\r\n", "42.", QByteArray(), true);
        row("a link to nothing", S::DanglingLink, QByteArray(), "1.", QByteArray());
        row("a link to a folder", S::LinkToFolder, QByteArray(), "1.", QByteArray());
        row("a link to /dev/null", S::LinkToDevNull, QByteArray(), "1.", QByteArray());
        row("a pipe", S::Fifo, QByteArray(), "1.", QByteArray());
        row("a device", S::Device, QByteArray(), "1.", QByteArray());
        // A second name of another file: the count is written under the
        // counter's name only, the other name keeps what it held.
        row("a hard link to another file", S::HardLink, "\"41\"\r\n", "42.", "\"42\"\r\n");
    }
    void counterFiles()
    {
        QFETCH(CounterSetup, setup);
        QFETCH(QByteArray, before);
        QFETCH(QString, shown);
        QFETCH(QByteArray, after);
        QFETCH(bool, unprivileged);
        if (unprivileged && rerunAsNobody())
            return;
        test::Fixture f;
        f.createStore(kEntries);
        QTemporaryDir elsewhere;
        const QString counter = f.counterPath();
        const QByteArray counterName = QFile::encodeName(counter);
        const QString target = elsewhere.path() + QLatin1String("/target");
        const auto writable = qScopeGuard([&] {
            QFile::setPermissions(f.dir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner);
        });
        QStringList files = {"Morvantic.dat", "Morvantic.dll"};
        switch (setup) {
        case CounterSetup::File:
        case CounterSetup::ReadOnlyFile:
        case CounterSetup::ReadOnlyFolder:
            if (!before.isNull())
                writeBytes(counter, before);
            if (setup == CounterSetup::ReadOnlyFile)
                QVERIFY(QFile::setPermissions(counter, QFileDevice::ReadOwner));
            if (setup == CounterSetup::ReadOnlyFolder)
                QVERIFY(
                    QFile::setPermissions(f.dir(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            break;
        case CounterSetup::SparseFile: {
            QFile file(counter);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(qint64(1) << 30));
            break;
        }
        case CounterSetup::Directory:
            QVERIFY(QDir().mkdir(counter));
            break;
        case CounterSetup::LinkToFile:
            writeBytes(target, before);
            QVERIFY(QFile::link(target, counter));
            break;
        case CounterSetup::DanglingLink:
            QVERIFY(QFile::link(target, counter));
            break;
        case CounterSetup::LinkToFolder:
            QVERIFY(QDir().mkdir(target));
            QVERIFY(QFile::link(target, counter));
            break;
        case CounterSetup::LinkToDevNull:
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), counter));
            break;
        case CounterSetup::Fifo:
            QVERIFY(::mkfifo(counterName.constData(), 0644) == 0);
            break;
        case CounterSetup::Device:
            // A second node of the null device, where this system lets us make one.
            if (::mknod(counterName.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("Device nodes cannot be made here");
            break;
        case CounterSetup::HardLink:
            writeBytes(target, before);
            if (!QFile::exists(target) ||
                ::link(QFile::encodeName(target).constData(), counterName.constData()) != 0)
                QSKIP("No hard links across these folders");
            break;
        }
        if (QTest::currentTestFailed())
            return;
        struct stat seen = {};
        ::lstat(counterName.constData(), &seen);

        QElapsedTimer opened;
        opened.start();
        MainWindow main(f.context());
        QVERIFY2(opened.elapsed() < 10000, "the window was slow to open");
        QCOMPARE(main.label2->text(), shown);
        // The count does not keep the list from filling.
        QCOMPARE(main.names(), QStringList({"alpha", "beta"}));

        struct stat now = {};
        ::lstat(counterName.constData(), &now);
        switch (setup) {
        case CounterSetup::File:
        case CounterSetup::ReadOnlyFile:
        case CounterSetup::ReadOnlyFolder:
        case CounterSetup::HardLink:
            QVERIFY(fileBytes(counter) == (after.isNull() ? before : after));
            break;
        case CounterSetup::SparseFile:
            QCOMPARE(QFileInfo(counter).size(), qint64(1) << 30);
            QCOMPARE(now.st_mtim.tv_sec, seen.st_mtim.tv_sec);
            QCOMPARE(now.st_mtim.tv_nsec, seen.st_mtim.tv_nsec);
            break;
        default:
            // Left exactly as it was: the same kind of thing, the same node.
            QCOMPARE(now.st_mode, seen.st_mode);
            QCOMPARE(now.st_ino, seen.st_ino);
            break;
        }
        if (setup == CounterSetup::LinkToFile || setup == CounterSetup::HardLink)
            QVERIFY(fileBytes(target) == before);
        if (setup == CounterSetup::DanglingLink)
            QVERIFY(!QFileInfo::exists(target));
        if (setup == CounterSetup::LinkToFolder)
            QVERIFY(QDir(target).isEmpty());
        // The replaced file leaves nothing else behind.
        QCOMPARE(QDir(f.dir()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                         QDir::NoDotAndDotDot),
                 files);
        QCOMPARE(
            QDir(elsewhere.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
                .size(),
            setup == CounterSetup::LinkToFile || setup == CounterSetup::HardLink ||
                    setup == CounterSetup::LinkToFolder
                ? 1
                : 0);
    }

    // Where the counter goes without a usable windir: the window opens and
    // counts 1 all the same; no folder is made and, where nothing may be
    // written, nothing is.
    void windir_data()
    {
        QTest::addColumn<QString>("windir");  // "<unset>", or the value; %1 is a folder
        QTest::addColumn<QString>("written"); // where the count lands, %1 as above; "" nowhere
        QTest::newRow("unset") << "<unset>"
                               << "%1/data/Morvantic.dll";
        QTest::newRow("empty, taken as unset") << ""
                                               << "%1/data/Morvantic.dll";
        QTest::newRow("missing folder") << "%1/missing"
                                        << "";
        QTest::newRow("a folder") << "%1"
                                  << "%1/Morvantic.dll";
    }
    void windir()
    {
        QFETCH(QString, windir);
        QFETCH(QString, written);
        if (rerunAsNobody())
            return;
        test::Fixture f;
        f.createStore(kEntries);
        const QByteArray oldWindir = qgetenv("windir");
        const bool hadWindir = qEnvironmentVariableIsSet("windir");
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(f.dir() + QLatin1String("/data")));
        if (windir == QLatin1String("<unset>"))
            qunsetenv("windir");
        else
            qputenv("windir", QFile::encodeName(windir.arg(f.dir())));

        WindowContext context = f.context();
        context.counterPath = launchCounterPath();
        {
            MainWindow main(context);
            QCOMPARE(main.label2->text(), QStringLiteral("1."));
            QCOMPARE(main.names(), QStringList({"alpha", "beta"}));
        }
        if (written.isEmpty()) {
            QVERIFY(!QFile::exists(context.counterPath));
        } else {
            QCOMPARE(context.counterPath, written.arg(f.dir()));
            QCOMPARE(fileBytes(context.counterPath), QByteArray("\"1\"\r\n"));
        }
        QVERIFY(!QFile::exists(f.dir() + QLatin1String("/missing")));

        if (hadWindir)
            qputenv("windir", oldWindir);
        else
            qunsetenv("windir");
        qputenv("XDG_DATA_HOME", oldData);
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--lock") == 0)
        return runLock(QString::fromLocal8Bit(argv[2]));
    QApplication app(argc, argv);
    TestBadInput test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_badinput.moc"
