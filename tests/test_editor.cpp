/*
 * Drives the Add_form editor window with real mouse clicks on its labels and real key presses in
 * its boxes, then checks what the window shows and what a fresh read of the fixture's store holds.
 * Each test builds its own test::Fixture, fills or spoils the store, wraps the form in the local
 * Editor helper and calls show before acting, because the form loads when it is first shown. The
 * helpers stored and shown print store rows and boxes in the same bracketed "[name][ref]" form, so
 * expectations compare as plain strings. The data-driven tests pair a _data table with one body
 * that fetches each column.
 */
#include "editor/add_form.h"
#include "store/entrystore.h"
#include "testsupport.h"
#include "widgets/labelbutton.h"
#include "widgets/picturebutton.h"
#include "widgets/richtextbox.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

using namespace morvantic;

using Entries = std::vector<std::pair<QString, QString>>;

namespace {

// The store's rows in store order, with brackets so that blanks show.
QStringList stored(const test::Fixture& f)
{
    QStringList rows;
    // Rows come back in store order; a NULL name or ref prints as <null>, so it is told apart from
    // an empty string, which prints as [].
    for (const Entry& e : f.rows()) {
        rows << QStringLiteral("[%1][%2]")
                    .arg(e.name.value_or(QStringLiteral("<null>")),
                         e.ref.value_or(QStringLiteral("<null>")));
    }
    return rows;
}

// A missing or unreadable file hashes to an empty array, so a before/after comparison still holds
// when the store path does not exist.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// How many descriptors of this process are open on the file.
int openHandles(const QString& path)
{
    // Every entry under /proc/self/fd is a link to what that descriptor has open, so the store
    // path is made canonical to compare equal to those link targets; this only works where /proc
    // exists.
    const QString target = QFileInfo(path).canonicalFilePath();
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd :
         fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (fd.symLinkTarget() == target)
            ++count;
    }
    return count;
}

// The editor window on a fixture's store, shown and active, and driven the way
// a user drives it: real clicks on the labels and typing into the boxes.
class Editor
{
public:
    // Only builds the form from the fixture's context; nothing is read from the store until show.
    explicit Editor(test::Fixture& f) : form(f.context()) {}

    // Returns false if the window does not become active within QTest's default wait; focus checks
    // and key clicks below need an active window, so every test wraps this in QVERIFY.
    bool show()
    {
        form.Show();
        return QTest::qWaitForWindowActive(&form);
    }

    // Controls are found by object name, the same names the tests pass to click.
    QLineEdit* name() const { return form.findChild<QLineEdit*>(QStringLiteral("TxtName")); }
    RichTextBox* ref() const
    {
        return form.findChild<RichTextBox*>(QStringLiteral("RichTextBox1"));
    }
    // Uses the same bracket form as stored, so a window and a store row compare directly; an empty
    // box prints as [].
    QString shown() const { return QStringLiteral("[%1][%2]").arg(name()->text(), ref()->text()); }
    QWidget* focus() const { return QApplication::focusWidget(); }

    // A real press and release on the named widget, so a label reacts as it would to a user rather
    // than through a direct call.
    void click(const QString& control)
    {
        QTest::mouseClick(form.findChild<QWidget*>(control), Qt::LeftButton);
    }

    // Replaces the whole content of the box: it takes focus, Ctrl+A selects everything, Delete
    // clears it, then each character arrives as a key press; an empty text leaves the box empty
    // and the focus on it.
    void type(QWidget* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    // Public so that tests can call Show, close and lastProblem on the form itself.
    Add_form form;
};

} // namespace

class TestEditor : public QObject
{
    Q_OBJECT

private slots:
    // An empty table gets one blank entry appended on first show: the name and the description are
    // each a single space, printed [ ][ ].
    void loadOnEmptyTableAppendsOneBlank()
    {
        test::Fixture f;
        f.createStore();
        Editor e(f);
        QVERIFY(e.show());
        QCOMPARE(e.shown(), QStringLiteral("[ ][ ]"));
        QCOMPARE(stored(f), QStringList{"[ ][ ]"});
        QCOMPARE(e.focus(), e.name());

        // A second request shows the same window: no second load, no second blank.
        e.form.Show();
        QCOMPARE(stored(f), QStringList{"[ ][ ]"});
    }

    // Hashing the whole file before and after shows that a filled store is neither appended to nor
    // rewritten just by being shown.
    void loadOnFilledTableShowsFirstAndWritesNothing()
    {
        test::Fixture f;
        f.createStore({{"First", "one"}, {"Second", "two"}});
        const QByteArray before = fileHash(f.storePath());
        Editor e(f);
        QVERIFY(e.show());
        QCOMPARE(e.shown(), QStringLiteral("[First][one]"));
        QCOMPARE(fileHash(f.storePath()), before);
    }

    // Each row starts from entries, types typedName and typedRef into the first entry's boxes,
    // clicks button (Label1 is Previous, Label2 is Next), then checks the store rows, the boxes,
    // lastProblem and the name of the focused widget.
    void step_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("typedRef");
        QTest::addColumn<QStringList>("rowsAfter");
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<QString>("problem"); // empty: the step went through
        QTest::addColumn<QString>("focusAfter");

        const Entries one{{"A", "a"}};
        const Entries two{{"A", "a"}, {"B", "b"}};
        const QString previous = QStringLiteral("Label1");
        const QString next = QStringLiteral("Label2");
        // These are exactly at and one past the 30-character limit that the tooLong message
        // states.
        const QString n30(30, QLatin1Char('n'));
        const QString n31(31, QLatin1Char('n'));
        const QString tooLong = QStringLiteral("A name can hold at most 30 characters.");
        const QString noName = QStringLiteral("A name cannot be empty.");
        const QString noRef = QStringLiteral("A description cannot be empty.");

        // Previous on the first entry has nowhere to go, so it saves and the same entry stays
        // shown.
        QTest::newRow("Previous on the first saves and stays")
            << two << previous << "A2"
            << "a2" << QStringList{"[A2][a2]", "[B][b]"} << "[A2][a2]"
            << ""
            << "TxtName";
        QTest::newRow("Next in the middle saves and shows the next")
            << two << next << "A2"
            << "a2" << QStringList{"[A2][a2]", "[B][b]"} << "[B][b]"
            << ""
            << "TxtName";
        // Next on the last entry saves it, then appends a new blank [ ][ ] and shows that blank.
        QTest::newRow("Next on the last saves and appends a blank")
            << one << next << "A2"
            << "a2" << QStringList{"[A2][a2]", "[ ][ ]"} << "[ ][ ]"
            << ""
            << "TxtName";
        // Only a name of exactly one space is the blank marker that Next leaves alone; a name of
        // two spaces is ordinary and is saved.
        QTest::newRow("two spaces are not the blank marker")
            << one << next << "  "
            << "x" << QStringList{"[  ][x]", "[ ][ ]"} << "[ ][ ]"
            << ""
            << "TxtName";
        QTest::newRow("blanks and case are stored as typed")
            << one << next << "  MiXed  "
            << " two  words " << QStringList{"[  MiXed  ][ two  words ]", "[ ][ ]"} << "[ ][ ]"
            << ""
            << "TxtName";
        QTest::newRow("a name of 30 characters is saved whole")
            << one << previous << n30 << "a" << QStringList{"[" + n30 + "][a]"}
            << "[" + n30 + "][a]"
            << ""
            << "TxtName";
        QTest::newRow("a duplicate name is saved as it is")
            << two << next << "B"
            << "a" << QStringList{"[B][a]", "[B][b]"} << "[B][b]"
            << ""
            << "TxtName";
        // An empty name is refused, not treated as blank: the store is unchanged and the typing
        // stays in the boxes for correction.
        QTest::newRow("an empty name is not the marker: Next refused")
            << one << next << ""
            << "a2" << QStringList{"[A][a]"} << "[][a2]" << noName << "TxtName";
        QTest::newRow("31 characters refused by Previous")
            << two << previous << n31 << "a2" << QStringList{"[A][a]", "[B][b]"}
            << "[" + n31 + "][a2]" << tooLong << "TxtName";
        QTest::newRow("31 characters refused by Next")
            << two << next << n31 << "a2" << QStringList{"[A][a]", "[B][b]"} << "[" + n31 + "][a2]"
            << tooLong << "TxtName";
        // A refused description moves the focus to the description box, while a refused name
        // leaves it on the name box.
        QTest::newRow("empty description refused by Previous")
            << one << previous << "A2"
            << "" << QStringList{"[A][a]"} << "[A2][]" << noRef << "RichTextBox1";
        QTest::newRow("empty description refused by Next")
            << two << next << "A2"
            << "" << QStringList{"[A][a]", "[B][b]"} << "[A2][]" << noRef << "RichTextBox1";
    }

    void step()
    {
        QFETCH(Entries, entries);
        QFETCH(QString, button);
        QFETCH(QString, typedName);
        QFETCH(QString, typedRef);
        QFETCH(QStringList, rowsAfter);
        QFETCH(QString, shownAfter);
        QFETCH(QString, problem);
        QFETCH(QString, focusAfter);

        test::Fixture f;
        f.createStore(entries);
        Editor e(f);
        QVERIFY(e.show());
        // The name is typed first and the description second, so the focus sits on the description
        // box before the click; a focusAfter of TxtName therefore proves the form moved the focus
        // itself.
        e.type(e.name(), typedName);
        e.type(e.ref(), typedRef);
        e.click(button);

        // The store is read again through the fixture, so this checks what was written and not
        // what the form keeps in memory.
        QCOMPARE(stored(f), rowsAfter);
        QCOMPARE(e.shown(), shownAfter);
        QCOMPARE(e.form.lastProblem(), problem);
        QCOMPARE(e.focus()->objectName(), focusAfter);
        if (!problem.isEmpty()) {
            // Said where the user is looking, without a dialog to dismiss.
            QVERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), problem);
            QCOMPARE(QApplication::activeModalWidget(), nullptr);
        }
    }

    // While the name is still the one-space blank, Next neither saves nor appends, however often
    // it is clicked, and the typed description stays in the box.
    void nextLeavesAnUntouchedBlankAlone()
    {
        test::Fixture f;
        f.createStore();
        Editor e(f);
        QVERIFY(e.show());
        e.type(e.ref(), QStringLiteral("typed under a blank name"));
        for (int i = 0; i < 3; ++i)
            e.click(QStringLiteral("Label2"));
        QCOMPARE(stored(f), QStringList{"[ ][ ]"});
        QCOMPARE(e.shown(), QStringLiteral("[ ][typed under a blank name]"));
        QCOMPARE(e.focus(), e.name());
        QVERIFY(e.form.lastProblem().isEmpty());

        // Previous saves what Next left alone.
        e.click(QStringLiteral("Label1"));
        QCOMPARE(stored(f), QStringList{"[ ][typed under a blank name]"});
    }

    // Shows the bytes as another client reads them. quote() puts text in single quotes and doubles
    // any quote inside, so it's comes out as 'it''s', and the leading and trailing spaces survive.
    // Trace: two Next clicks save two rows and append a blank; the third Next leaves the blank
    // alone; Previous saves it as ' ' and ' ' and steps back to the second row.
    void addingEntriesAsSeenByTheSqliteTool()
    {
        test::Fixture f;
        f.createStore();
        Editor e(f);
        QVERIFY(e.show());
        e.type(e.name(), QStringLiteral(" Solitaire "));
        e.type(e.ref(), QStringLiteral("Hold Shift "));
        e.click(QStringLiteral("Label2"));
        e.type(e.name(), QStringLiteral("solitaire"));
        e.type(e.ref(), QStringLiteral("it's lower case"));
        e.click(QStringLiteral("Label2"));
        e.click(QStringLiteral("Label2")); // on the untouched blank: nothing
        e.click(QStringLiteral("Label1")); // saves the blank as it is, steps back
        QCOMPARE(e.shown(), QStringLiteral("[solitaire][it's lower case]"));

        // ORDER BY rowid lists the rows in the order they were inserted.
        const QString out = test::sqlite3Tool(
            f.storePath(), QStringLiteral(R"(SELECT quote("Name"), quote("Ref") FROM "Morvantic")"
                                          " ORDER BY rowid;"));
        QCOMPARE(out, QStringLiteral("' Solitaire '|'Hold Shift '\n"
                                     "'solitaire'|'it''s lower case'\n"
                                     "' '|' '\n"));
    }

    // shownIndex is the number of Next clicks that reach the entry to delete. Afterwards the entry
    // that followed is shown, or the one now last if the last was deleted; deleting the only entry
    // leaves a fresh blank.
    void deleteEntry_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<int>("shownIndex");
        QTest::addColumn<QStringList>("rowsAfter");
        QTest::addColumn<QString>("shownAfter");

        const Entries three{{"A", "a"}, {"B", "b"}, {"C", "c"}};
        QTest::newRow("first") << three << 0 << QStringList{"[B][b]", "[C][c]"} << "[B][b]";
        QTest::newRow("middle") << three << 1 << QStringList{"[A][a]", "[C][c]"} << "[C][c]";
        QTest::newRow("last shows the one now last")
            << three << 2 << QStringList{"[A][a]", "[B][b]"} << "[B][b]";
        QTest::newRow("only leaves a fresh blank")
            << Entries{{"A", "a"}} << 0 << QStringList{"[ ][ ]"} << "[ ][ ]";
    }

    void deleteEntry()
    {
        QFETCH(Entries, entries);
        QFETCH(int, shownIndex);
        QFETCH(QStringList, rowsAfter);
        QFETCH(QString, shownAfter);

        test::Fixture f;
        f.createStore(entries);
        Editor e(f);
        QVERIFY(e.show());
        for (int i = 0; i < shownIndex; ++i)
            e.click(QStringLiteral("Label2"));
        // Typing in the deleted entry goes with it; the focus stays put.
        e.type(e.name(), QStringLiteral("typed"));
        // The focus is put on the description box before Label3 (Delete) is clicked, so the check
        // below shows that deleting leaves the focus where it was.
        e.ref()->setFocus();
        e.click(QStringLiteral("Label3"));

        QCOMPARE(stored(f), rowsAfter);
        QCOMPARE(e.shown(), shownAfter);
        QCOMPARE(e.focus(), e.ref());
        QVERIFY(e.form.lastProblem().isEmpty());
    }

    void descriptionLeftAsShownIsWrittenBackAsStored()
    {
        // Stepping past an entry must not rewrite line ends or spaces that the
        // box shows in forms of its own.
        const QString ref = QStringLiteral("one\r\ntwo\rthree\u00a0four\n");
        test::Fixture f;
        f.createStore({{"A", ref}});
        Editor e(f);
        QVERIFY(e.show());
        e.click(QStringLiteral("Label1"));
        // The stored text must come back unchanged even though the box may show CR LF, a lone CR
        // and the no-break space in forms of its own.
        QCOMPARE(*f.rows().at(0).ref, ref);

        // Once the user really edits the text, the box's content is written back; only its tail is
        // checked, since the line ends may have changed.
        e.ref()->moveCursor(QTextCursor::End);
        QTest::keyClicks(e.ref(), QStringLiteral("five"));
        e.click(QStringLiteral("Label1"));
        QVERIFY(f.rows().at(0).ref->endsWith(QLatin1String("five")));
    }

    // Picture1 ends the program; the fixture counts each end request, and the typed name is
    // dropped without being saved.
    void closePictureEndsProgramAndSavesNothing()
    {
        test::Fixture f;
        f.createStore({{"A", "a"}});
        Editor e(f);
        QVERIFY(e.show());
        e.type(e.name(), QStringLiteral("unsaved"));
        e.click(QStringLiteral("Picture1"));
        QCOMPARE(f.endCount(), 1);
        QCOMPARE(stored(f), QStringList{"[A][a]"});
    }

    // A second EntryStore on the same file changes the last row and adds a row, and the block
    // closes it before any click; Next must then show both changes, so the editor cannot step
    // through a copy taken at load.
    void seesChangesSavedElsewhere()
    {
        test::Fixture f;
        f.createStore({{"A", "a"}, {"B", "b"}});
        Editor e(f);
        QVERIFY(e.show());
        {
            EntryStore other(f.storePath());
            other.update(*other.last(), QStringLiteral("B"), QStringLiteral("changed elsewhere"));
            other.append(QStringLiteral("C"), QStringLiteral("added elsewhere"));
        }
        e.click(QStringLiteral("Label2"));
        QCOMPARE(e.shown(), QStringLiteral("[B][changed elsewhere]"));
        e.click(QStringLiteral("Label2"));
        QCOMPARE(e.shown(), QStringLiteral("[C][added elsewhere]"));
    }

    // The first row is removed through another connection while the editor is showing it.
    void shownEntryDeletedElsewhere()
    {
        test::Fixture f;
        f.createStore({{"A", "a"}, {"B", "b"}});
        Editor e(f);
        QVERIFY(e.show());
        {
            EntryStore other(f.storePath());
            other.remove(*other.first());
        }

        // Told, with the typing kept; nothing is written anywhere.
        e.type(e.name(), QStringLiteral("A2"));
        e.click(QStringLiteral("Label2"));
        // The typed name stays, and so does the description as it was shown.
        QCOMPARE(e.form.lastProblem(), QStringLiteral("This entry is no longer in the catalogue."));
        QCOMPARE(e.shown(), QStringLiteral("[A2][a]"));
        QCOMPARE(stored(f), QStringList{"[B][b]"});

        // Delete lets the user move on.
        e.click(QStringLiteral("Label3"));
        // Delete on an entry that is already gone does not fail; it moves on to the row that
        // remains.
        QCOMPARE(e.shown(), QStringLiteral("[B][b]"));
        QCOMPARE(stored(f), QStringList{"[B][b]"});
    }

    // An existing empty file is the third case: SQLite treats an empty file as an empty database,
    // so it opens but holds no entry table.
    void unusableStore_data()
    {
        QTest::addColumn<QByteArray>("content"); // what the store path holds
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("not a database") << QByteArray("plain text\n") << true;
        QTest::newRow("a database without the entry table") << QByteArray() << true;
    }

    void unusableStore()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);

        test::Fixture f;
        // For the missing case no file is created here, so the checks at the end can show that the
        // editor creates none either.
        if (exists) {
            QFile file(f.storePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const QByteArray before = fileHash(f.storePath());
        Editor e(f);
        QVERIFY(e.show());
        // An unusable store shows empty boxes, [][], not the blank [ ][ ], because no blank row
        // can be appended.
        QCOMPARE(e.shown(), QStringLiteral("[][]"));

        e.type(e.name(), QStringLiteral("typed"));
        // Previous, Next and Delete must each report a problem and leave the typing shown.
        for (const char* label : {"Label1", "Label2", "Label3"}) {
            e.click(QString::fromLatin1(label));
            QVERIFY2(!e.form.lastProblem().isEmpty(), label);
            QCOMPARE(e.shown(), QStringLiteral("[typed][]"));
        }
        e.click(QStringLiteral("Picture1"));
        QCOMPARE(f.endCount(), 1);

        // The existence of the path, its bytes and the number of files in the fixture directory
        // must all be unchanged, so no file is created beside the store either.
        QCOMPARE(QFileInfo::exists(f.storePath()), exists);
        QCOMPARE(fileHash(f.storePath()), before);
        QCOMPARE(QDir(f.dir()).entryList(QDir::Files).size(), exists ? 1 : 0);
    }

    // The form holds exactly one descriptor on the store while it is loaded and none once closed;
    // closing drops unsaved typing.
    void closeReleasesTheConnectionAndShowLoadsAgain()
    {
        test::Fixture f;
        f.createStore({{"A", "a"}, {"B", "b"}});
        Editor e(f);
        QVERIFY(e.show());
        e.click(QStringLiteral("Label2"));
        QCOMPARE(e.shown(), QStringLiteral("[B][b]"));
        QCOMPARE(openHandles(f.storePath()), 1);

        e.form.Show(); // while loaded: the same entry
        QCOMPARE(e.shown(), QStringLiteral("[B][b]"));

        e.type(e.name(), QStringLiteral("unsaved"));
        // close returns true only if the window accepted the close.
        QVERIFY(e.form.close());
        QCOMPARE(openHandles(f.storePath()), 0);
        QCOMPARE(stored(f), QStringList({"[A][a]", "[B][b]"}));

        QVERIFY(e.show()); // loads afresh, on the first entry
        QCOMPARE(e.shown(), QStringLiteral("[A][a]"));
        QCOMPARE(openHandles(f.storePath()), 1);
    }
};

// Creates the QApplication and runs each private slot in turn, feeding every _data table to the
// test of the same name.
QTEST_MAIN(TestEditor)
#include "test_editor.moc"
