// Two programs over one store: one saving in its entry editor while the other
// searches and looks up in its main window; and a store held by another
// program, briefly (the save waits) or for longer than a save waits, a quarter
// of a second (the save is refused and said so, the stored entry and the
// typing both kept).
//
// The other program is this test binary started again: "--editor" saves
// through a real entry editor, "--lock" holds the store's write lock.

#include "editor/add_form.h"
#include "mainwindow/entrylistmodel.h"
#include "mainwindow/morvantic_pro.h"
#include "store/entrystore.h"
#include "testsupport.h"
#include "widgets/labelbutton.h"
#include "widgets/richtextbox.h"

#include <chrono>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <thread>
#include <unistd.h>

using namespace morvantic;

namespace {

QString nameOf(int i)
{
    return QStringLiteral("w%1").arg(i);
}

QString refOf(int i)
{
    return QStringLiteral("Saved by the other program, number %1.\nSecond line «%1».").arg(i);
}

void say(const QByteArray& line)
{
    const QByteArray whole = line + '\n';
    if (::write(STDOUT_FILENO, whole.constData(), std::size_t(whole.size())) != whole.size())
        ::_exit(3);
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The editor program: adds `count` entries as a user does, typing a name and
// a description into the blank entry and pressing Next, and tells each save
// that went through ("S i") or was refused ("P i why").
int runEditor(const QString& storePath, int count)
{
    WindowContext context;
    context.storePath = storePath;
    context.endProgram = [] {};
    Add_form editor(context);
    editor.Show();
    auto* name = editor.findChild<QLineEdit*>(QStringLiteral("TxtName"));
    auto* ref = editor.findChild<RichTextBox*>(QStringLiteral("RichTextBox1"));
    auto* next = editor.findChild<LabelButton*>(QStringLiteral("Label2"));
    if (!name || !ref || !next)
        return 2;
    say("R");
    for (int i = 0; i < count; ++i) {
        name->setText(nameOf(i));
        ref->setText(refOf(i));
        click(next);
        if (editor.lastProblem().isEmpty())
            say("S " + QByteArray::number(i));
        else
            say("P " + QByteArray::number(i) + ' ' + editor.lastProblem().toUtf8());
    }
    return 0;
}

// Holds the store's write lock, so that no other program can read or write:
// until standard input closes, or, with a `holdMs` of 0 or more, for that long
// once the first byte comes in, which the test sends just before it saves.
int runLock(const QString& storePath, int holdMs)
{
    SQLite::Database db(storePath.toStdString(), SQLite::OPEN_READWRITE);
    db.exec("BEGIN EXCLUSIVE");
    say("L");
    char c;
    if (holdMs >= 0) {
        if (::read(STDIN_FILENO, &c, 1) < 0)
            return 3;
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    } else {
        while (::read(STDIN_FILENO, &c, 1) > 0) {
        }
    }
    db.exec("ROLLBACK");
    say("U");
    return 0;
}

// Reads a child's output line by line as it comes.
class Lines
{
public:
    explicit Lines(QProcess& process) : m_process(process) {}

    // The next line, or nothing when none came within `timeoutMs` or the child
    // ended without one.
    std::optional<QByteArray> next(int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            const qsizetype end = m_buffer.indexOf('\n');
            if (end >= 0) {
                const QByteArray line = m_buffer.left(end);
                m_buffer.remove(0, end + 1);
                return line;
            }
            const qint64 left = timeoutMs - timer.elapsed();
            if (left < 0)
                return std::nullopt;
            if (!m_process.waitForReadyRead(int(std::min<qint64>(left, 100))) &&
                m_process.state() == QProcess::NotRunning && m_process.bytesAvailable() == 0)
                return std::nullopt;
            m_buffer += m_process.readAllStandardOutput();
        }
    }

private:
    QProcess& m_process;
    QByteArray m_buffer;
};

void startSelf(QProcess& process, const QStringList& arguments)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    QVERIFY2(process.waitForStarted(10000), qPrintable(process.errorString()));
}

} // namespace

class TestTwoPrograms : public QObject
{
    Q_OBJECT

private slots:
    void savesShowInTheOtherProgramAtOnce()
    {
        constexpr int kSaves = 120;
        test::Fixture f;
        f.createStore();
        QProcess editor;
        startSelf(editor, {QStringLiteral("--editor"), f.storePath(), QString::number(kSaves)});
        Lines lines(editor);
        QCOMPARE(lines.next(30000).value_or("no answer"), QByteArray("R"));

        // Each save that the editor reports, this program finds by typing its
        // name (at once, or, where a keystroke met the store in the middle of
        // a save, as soon as that save is done: the window does not wait it
        // out), and by the case-blind lookup; and a window opened now lists
        // every name saved so far, in the order saved.
        auto window = std::make_unique<Morvantic_pro>(f.context());
        window->Show();
        auto* text1 = window->findChild<QLineEdit*>(QStringLiteral("Text1"));
        auto* pane = window->findChild<RichTextBox*>(QStringLiteral("rtftext"));
        QVERIFY(text1 && pane);
        QRandomGenerator random(QRandomGenerator::global()->generate());
        EntryStore lookups(f.storePath());
        int saved = 0;
        int searches = 0;
        int relaunches = 0;
        while (const auto line = lines.next(30000)) {
            QVERIFY2(line->startsWith("S "), line->constData());
            QCOMPARE(line->mid(2).toInt(), saved);
            ++saved;
            // The newest save, and one of the earlier ones.
            for (const int i : {saved - 1, int(random.bounded(saved))}) {
                text1->clear();
                QTest::keyClicks(text1, nameOf(i));
                QTRY_COMPARE_WITH_TIMEOUT(pane->text(), refOf(i), 30000);
                const auto rowid = lookups.firstNamedIgnoringCase(nameOf(i).toUpper());
                QVERIFY(rowid);
                QCOMPARE(lookups.entry(*rowid)->ref.value_or(QString()), refOf(i));
                ++searches;
            }
            if (saved % 20 == 0) {
                window = std::make_unique<Morvantic_pro>(f.context());
                window->Show();
                text1 = window->findChild<QLineEdit*>(QStringLiteral("Text1"));
                pane = window->findChild<RichTextBox*>(QStringLiteral("rtftext"));
                const auto* list = window->findChild<QListView*>(QStringLiteral("List1"));
                const auto* model = qobject_cast<const EntryListModel*>(list->model());
                QTRY_VERIFY_WITH_TIMEOUT(model->rowCount() >= saved, 30000);
                for (int i = 0; i < saved; ++i)
                    QCOMPARE(model->name(i), nameOf(i));
                ++relaunches;
            }
        }
        editor.waitForFinished(30000);
        QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(editor.exitCode(), 0);
        QCOMPARE(saved, kSaves);

        // Every save is there, in order, followed by the blank entry that the
        // last Next appended.
        const std::vector<Entry> rows = f.rows();
        QCOMPARE(int(rows.size()), kSaves + 1);
        for (int i = 0; i < kSaves; ++i) {
            QCOMPARE(rows[std::size_t(i)].name.value_or(QString()), nameOf(i));
            QCOMPARE(rows[std::size_t(i)].ref.value_or(QString()), refOf(i));
        }
        QCOMPARE(rows.back().name.value_or(QString()), QStringLiteral(" "));
        qInfo("%d saves by the other program, %d searches and lookups, %d relaunches", saved,
              searches, relaunches);
    }

    // The other program changes the entry that this editor shows; stepping
    // on without touching it must not write the old text back over that save.
    void steppingPastAnEntryKeepsAnotherProgramsSave()
    {
        test::Fixture f;
        f.createStore({{"one", "first"}, {"two", "second"}});
        Add_form editor(f.context());
        editor.Show();
        EntryStore other(f.storePath());
        other.update(*other.first(), QStringLiteral("one"), QStringLiteral("changed elsewhere"));
        click(editor.findChild<LabelButton*>(QStringLiteral("Label2")));
        QVERIFY2(editor.lastProblem().isEmpty(), qPrintable(editor.lastProblem()));
        QCOMPARE(f.rows()[0].ref.value_or(QString()), QStringLiteral("changed elsewhere"));
    }

    // A store that another program holds: a save waits for it, and when it is
    // held for longer than a save waits, the editor says so, the stored entry
    // stays as it was and the typing stays in the boxes, to be saved once the
    // store is free again.
    void aHeldStoreIsWaitedForOrReported_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("saved");
        QTest::newRow("held briefly") << 100 << true;
        QTest::newRow("held past the wait") << -1 << false;
    }
    void aHeldStoreIsWaitedForOrReported()
    {
        QFETCH(int, holdMs);
        QFETCH(bool, saved);
        test::Fixture f;
        f.createStore({{"one", "first"}, {"two", "second"}});
        Add_form editor(f.context());
        editor.Show();
        auto* name = editor.findChild<QLineEdit*>(QStringLiteral("TxtName"));
        auto* ref = editor.findChild<RichTextBox*>(QStringLiteral("RichTextBox1"));
        auto* next = editor.findChild<LabelButton*>(QStringLiteral("Label2"));
        QCOMPARE(name->text(), QStringLiteral("one"));
        ref->setText(QStringLiteral("first, changed"));

        QProcess lock;
        startSelf(lock, {QStringLiteral("--lock"), f.storePath(), QString::number(holdMs)});
        Lines lines(lock);
        QCOMPARE(lines.next(30000).value_or("no answer"), QByteArray("L"));
        if (holdMs >= 0) {
            lock.write("go\n");
            QVERIFY(lock.waitForBytesWritten(10000));
        }
        QElapsedTimer held;
        held.start();
        click(next);
        const qint64 waited = held.elapsed();

        if (saved) {
            QVERIFY2(editor.lastProblem().isEmpty(), qPrintable(editor.lastProblem()));
            QVERIFY2(waited >= holdMs - 100, "the save did not wait for the store");
            QCOMPARE(name->text(), QStringLiteral("two"));
            QVERIFY(lock.waitForFinished(30000));
        } else {
            QVERIFY(editor.lastProblem().contains(QLatin1String("in use by another program")));
            // It waited, but no more than a moment: the window never froze.
            QVERIFY(waited >= EntryStore::kEditorWaitMs - 50);
            QVERIFY2(waited < 2000, qPrintable(QString::number(waited)));
            QCOMPARE(name->text(), QStringLiteral("one"));
            QCOMPARE(ref->text(), QStringLiteral("first, changed"));
            lock.closeWriteChannel();
            QCOMPARE(lines.next(30000).value_or("no answer"), QByteArray("U"));
            QVERIFY(lock.waitForFinished(30000));
            QCOMPARE(f.rows()[0].ref.value_or(QString()), QStringLiteral("first"));
            // Free again: the same click saves the kept typing.
            click(next);
            QVERIFY2(editor.lastProblem().isEmpty(), qPrintable(editor.lastProblem()));
        }
        const std::vector<Entry> rows = f.rows();
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rows[0].ref.value_or(QString()), QStringLiteral("first, changed"));
        QCOMPARE(rows[1].ref.value_or(QString()), QStringLiteral("second"));
    }
};

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--lock") == 0)
        return runLock(QString::fromLocal8Bit(argv[2]), atoi(argv[3]));
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--editor") == 0)
        return runEditor(QString::fromLocal8Bit(argv[2]), atoi(argv[3]));
    TestTwoPrograms test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_twoprograms.moc"
