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
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <sys/stat.h>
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

} // namespace

Q_DECLARE_METATYPE(StoreSetup)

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
    // count it shows, and what the file holds afterwards.
    void counterFiles_data()
    {
        QTest::addColumn<QByteArray>("before"); // null: no file; "<dir>": a directory
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("after"); // null: as before
        QTest::addColumn<bool>("readOnly");    // run as nobody

        QTest::newRow("missing") << QByteArray() << "1." << QByteArray("\"1\"\r\n") << false;
        QTest::newRow("empty") << QByteArray("") << "1." << QByteArray("\"1\"\r\n") << false;
        QTest::newRow("quoted") << QByteArray("\"41\"\r\n") << "42." << QByteArray("\"42\"\r\n")
                                << false;
        QTest::newRow("unquoted") << QByteArray("41\r\n") << "42." << QByteArray("\"42\"\r\n")
                                  << false;
        QTest::newRow("not a number")
            << QByteArray("\"abc\"\r\n") << "abc." << QByteArray("\"abc\"\r\n") << false;
        QTest::newRow("binary bytes") << QByteArray("\x01\xfe\x00\x7f\x80", 5)
                                      << QString::fromLatin1("\x01\xfe\x00\x7f\x80.", 6)
                                      << QByteArray("\"\x01\xfe\x00\x7f\x80\"\r\n", 9) << false;
        QTest::newRow("100 MB first line")
            << QByteArray(100 << 20, '7') << QString(int(kCounterReadLimit), QLatin1Char('7')) + "."
            << '"' + QByteArray(int(kCounterReadLimit), '7') + "\"\r\n"
            << false;
        QTest::newRow("no line end")
            << QByteArray("\"41\"") << "42." << QByteArray("\"42\"\r\n") << false;
        QTest::newRow("CR alone") << QByteArray("41\r") << "42." << QByteArray("\"42\"\r\n")
                                  << false;
        QTest::newRow("negative") << QByteArray("\"-3\"\r\n") << "-2." << QByteArray("\"-2\"\r\n")
                                  << false;
        QTest::newRow("1e308") << QByteArray("\"1e308\"\r\n") << "1E+308."
                               << QByteArray("\"1E+308\"\r\n") << false;
        QTest::newRow("read-only") << QByteArray("\"41\"\r\n") << "42." << QByteArray() << true;
        QTest::newRow("a directory") << QByteArray("<dir>") << "1." << QByteArray() << false;
    }
    void counterFiles()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, shown);
        QFETCH(QByteArray, after);
        QFETCH(bool, readOnly);
        if (readOnly && rerunAsNobody())
            return;
        test::Fixture f;
        f.createStore(kEntries);
        const QString counter = f.counterPath();
        if (before == "<dir>")
            QVERIFY(QDir().mkdir(counter));
        else if (!before.isNull())
            writeBytes(counter, before);
        if (readOnly)
            QVERIFY(QFile::setPermissions(counter, QFileDevice::ReadOwner));

        QElapsedTimer opened;
        opened.start();
        MainWindow main(f.context());
        QVERIFY2(opened.elapsed() < 10000, "the window was slow to open");
        QCOMPARE(main.label2->text(), shown);
        // The count does not keep the list from filling.
        QCOMPARE(main.names(), QStringList({"alpha", "beta"}));
        if (before == "<dir>") {
            QVERIFY(QFileInfo(counter).isDir());
        } else {
            QVERIFY(fileBytes(counter) == (after.isNull() ? before : after));
        }
        // The replaced file leaves nothing else behind.
        QCOMPARE(QDir(f.dir()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList({"Morvantic.dat", "Morvantic.dll"}));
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
