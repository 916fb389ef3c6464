// Finding and showing entries: the list as loaded, clicks and keys in it, the
// search box's prefix search, and a store that changes or fails under the
// window.

#include "test_mainwindow.h"

#include <QFile>

using namespace morvantic;
using namespace morvantic::test;

namespace {

const Entries kBrowsers = {{"Notepad", "n1"}, {"Netscape", "n2"}, {"Nero", "n3"},
                           {"Word", "w"},     {"AB", "ab"},       {"A", "a"},
                           {"Foo", "first"},  {"FOO", "second"}};

QString welcome(const MainWindowTest& t)
{
    return t.pane()->text();
}

} // namespace

class MainWindowEntries : public QObject
{
    Q_OBJECT

private slots:
    void listHoldsStoreOrder();
    void click_data();
    void click();
    void doubleClickCopiesName();
    void listKeys_data();
    void listKeys();
    void typing_data();
    void typing();
    void caretGoesToTheEnd();
    void enterCompletes_data();
    void enterCompletes();
    void matchPastRow32767_data();
    void matchPastRow32767();
    void storeChangedAfterLoad();
    void storeMissingAtLoad();
};

void MainWindowEntries::listHoldsStoreOrder()
{
    MainWindowTest t;
    t.fixture.createStore({{"C", "c"}, {"A", "a"}, {" ", " "}});
    // The program never writes a name without a value, but another writer may.
    sqlite3Tool(t.fixture.storePath(),
                "INSERT INTO Morvantic (Name, Ref) VALUES (NULL, 'nameless');"
                "INSERT INTO Morvantic (Name, Ref) VALUES ('B', 'b');");
    t.openOnly();

    QCOMPARE(t.listed(), QStringList({"C", "A", " ", "B"}));
    QCOMPARE(t.list1()->selectedRow(), -1);
    QCOMPARE(t.text1()->text(), QString());
}

void MainWindowEntries::click_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << Entries{{"C", "c"}, {"A", "a"}, {"B", "b"}} << 1 << "a";
    // The lookup ignores case, so the first of the two in store order answers.
    QTest::newRow("case, second") << Entries{{"Foo", "first"}, {"FOO", "second"}} << 1 << "first";
    QTest::newRow("case, Cyrillic")
        << Entries{{"Блокнот", "first"}, {"бЛОКНОТ", "second"}} << 1 << "first";
    QTest::newRow("apostrophe") << Entries{{"x", "x"}, {"Baldur's Gate", "bg"}} << 1 << "bg";
    QTest::newRow("apostrophes, quoting")
        << Entries{{"a' OR '1'='1", "tricky"}, {"a", "plain"}} << 0 << "tricky";
    QTest::newRow("blank entry") << Entries{{"x", "x"}, {" ", "blank"}} << 1 << "blank";
    QTest::newRow("multi-line description")
        << Entries{{"Word", "line one\r\nline two\r\n"}} << 0 << "line one\r\nline two\r\n";
}

void MainWindowEntries::click()
{
    QFETCH(Entries, entries);
    QFETCH(int, row);
    QFETCH(QString, shown);

    MainWindowTest t;
    t.open(entries);
    t.clickRow(row);

    QCOMPARE(t.list1()->selectedRow(), row);
    QCOMPARE(t.pane()->text(), shown);
    // A single click leaves the search box alone.
    QCOMPARE(t.text1()->text(), QString());
    QCOMPARE(t.fixture.endCount(), 0);

    // Clicking the selected row again shows it again.
    t.pane()->setText(QStringLiteral("something else"));
    t.clickRow(row);
    QCOMPARE(t.pane()->text(), shown);
}

void MainWindowEntries::doubleClickCopiesName()
{
    MainWindowTest t;
    t.open({{"C", "c"}, {"A", "a"}, {"B", "b"}});
    t.doubleClickRow(2);
    QCOMPARE(t.text1()->text(), QStringLiteral("B"));
    QCOMPARE(t.list1()->selectedRow(), 2);
    QCOMPARE(t.pane()->text(), QStringLiteral("b"));

    // The copied name searches like a typed one: A finds AB first.
    MainWindowTest u;
    u.open({{"AB", "ab"}, {"A", "a"}});
    u.doubleClickRow(1);
    QCOMPARE(u.text1()->text(), QStringLiteral("A"));
    QCOMPARE(u.list1()->selectedRow(), 0);
    QCOMPARE(u.pane()->text(), QStringLiteral("ab"));
}

void MainWindowEntries::listKeys_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<int>("startRow"); // -1: nothing selected
    QTest::addColumn<int>("key");
    // While the key is down, and after it is released.
    QTest::addColumn<QString>("boxDown");
    QTest::addColumn<int>("rowDown");
    QTest::addColumn<QString>("paneDown");
    QTest::addColumn<QString>("boxUp");
    QTest::addColumn<int>("rowUp");
    QTest::addColumn<QString>("paneUp");

    const Entries cab = {{"C", "c"}, {"A", "a"}, {"B", "b"}};
    // Key down copies the name selected before the key, key up the new one.
    QTest::newRow("down") << cab << 0 << int(Qt::Key_Down) << "C" << 1 << "a"
                          << "A" << 1 << "a";
    QTest::newRow("up") << cab << 2 << int(Qt::Key_Up) << "B" << 1 << "a"
                        << "A" << 1 << "a";
    // A shows A while the key is down; on release its name searches, finds AB
    // first in store order, and AB is selected and shown again.
    QTest::newRow("AB before A") << Entries{{"AB", "ab"}, {"A", "a"}} << 0 << int(Qt::Key_Down)
                                 << "AB" << 1 << "a"
                                 << "A" << 0 << "ab";
    // The list's own jump to the first name beginning with the letter.
    QTest::newRow("first letter") << cab << 0 << int(Qt::Key_B) << "C" << 2 << "b"
                                  << "B" << 2 << "b";
    // With nothing selected every key copies the empty text; the first arrow
    // selects the first row.
    QTest::newRow("nothing selected, shift")
        << cab << -1 << int(Qt::Key_Shift) << "" << -1 << "welcome"
        << "" << -1 << "welcome";
    QTest::newRow("nothing selected, down") << cab << -1 << int(Qt::Key_Down) << "" << 0 << "c"
                                            << "C" << 0 << "c";
}

void MainWindowEntries::listKeys()
{
    QFETCH(Entries, entries);
    QFETCH(int, startRow);
    QFETCH(int, key);
    QFETCH(QString, boxDown);
    QFETCH(int, rowDown);
    QFETCH(QString, paneDown);
    QFETCH(QString, boxUp);
    QFETCH(int, rowUp);
    QFETCH(QString, paneUp);

    MainWindowTest t;
    t.open(entries);
    const QString welcomeText = welcome(t);
    if (paneDown == QLatin1String("welcome"))
        paneDown = welcomeText;
    if (paneUp == QLatin1String("welcome"))
        paneUp = welcomeText;
    // Something in the box, to see that even the empty text is copied.
    t.typeInSearchBox(QStringLiteral("zz"));
    if (startRow >= 0)
        t.clickRow(startRow);
    t.list1()->setFocus();

    const Qt::Key k = Qt::Key(key);
    const QString text =
        k >= Qt::Key_A && k <= Qt::Key_Z ? QString(QChar(u'a' + (k - Qt::Key_A))) : QString();
    QTest::sendKeyEvent(QTest::Press, t.list1(), k, text, Qt::NoModifier);
    QCOMPARE(t.text1()->text(), boxDown);
    QCOMPARE(t.list1()->selectedRow(), rowDown);
    QCOMPARE(t.pane()->text(), paneDown);

    QTest::sendKeyEvent(QTest::Release, t.list1(), k, text, Qt::NoModifier);
    QCOMPARE(t.text1()->text(), boxUp);
    QCOMPARE(t.list1()->selectedRow(), rowUp);
    QCOMPARE(t.pane()->text(), paneUp);
    QVERIFY(t.list1()->hasFocus());
    QCOMPARE(t.fixture.endCount(), 0);
}

void MainWindowEntries::typing_data()
{
    QTest::addColumn<QString>("keys"); // '\b' is Backspace
    // After each key: the selected row and the pane ("" for the welcome text).
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QStringList>("panes");

    QTest::newRow("letter by letter")
        << "Ner" << QList<int>{0, 1, 2} << QStringList{"n1", "n2", "n3"};
    QTest::newRow("the whole name")
        << "Nero" << QList<int>{0, 1, 2, 2} << QStringList{"n1", "n2", "n3", "n3"};
    QTest::newRow("AB before A") << "A" << QList<int>{4} << QStringList{"ab"};
    // No match leaves the selection and the pane as they were.
    QTest::newRow("no match") << "Nx" << QList<int>{0, 0} << QStringList{"n1", "n1"};
    QTest::newRow("longer than the name")
        << "Words" << QList<int>{3, 3, 3, 3, 3} << QStringList{"w", "w", "w", "w", "w"};
    QTest::newRow("trailing blank")
        << "Word " << QList<int>{3, 3, 3, 3, 3} << QStringList{"w", "w", "w", "w", "w"};
    QTest::newRow("case differs") << "n" << QList<int>{-1} << QStringList{""};
    // Selecting FOO looks up Foo, ignoring case; the match itself shows last.
    QTest::newRow("case twins") << "FO" << QList<int>{6, 7} << QStringList{"first", "second"};
    QTest::newRow("Word, then NE")
        << "W\bNE" << QList<int>{3, 3, 0, 0} << QStringList{"w", "w", "n1", "n1"};
    // Deleting back to the empty text searches nothing: all stays.
    QTest::newRow("emptied") << "Ne\b\b" << QList<int>{0, 1, 0, 0}
                             << QStringList{"n1", "n2", "n1", "n1"};
}

void MainWindowEntries::typing()
{
    QFETCH(QString, keys);
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, panes);

    MainWindowTest t;
    t.open(kBrowsers);
    const QString welcomeText = welcome(t);
    t.text1()->setFocus();
    for (int i = 0; i < keys.size(); ++i) {
        MainWindowTest::type(t.text1(), keys.mid(i, 1));
        const QString text = t.text1()->text();
        QCOMPARE(t.list1()->selectedRow(), rows.at(i));
        QCOMPARE(t.pane()->text(), panes.at(i).isEmpty() ? welcomeText : panes.at(i));
        QCOMPARE(t.text1()->cursorPosition(), text.size());
        QVERIFY(!t.text1()->hasSelectedText());
    }
    QVERIFY(t.text1()->hasFocus());
    QVERIFY(!t.picture(5)->isVisible());
}

void MainWindowEntries::caretGoesToTheEnd()
{
    MainWindowTest t;
    t.open(kBrowsers);
    t.typeInSearchBox(QStringLiteral("ero"));
    QTest::keyClick(t.text1(), Qt::Key_Home);
    MainWindowTest::type(t.text1(), QStringLiteral("N"));
    QCOMPARE(t.text1()->text(), QStringLiteral("Nero"));
    QCOMPARE(t.text1()->cursorPosition(), 4);
    QCOMPARE(t.list1()->selectedRow(), 2);

    // Without a match the caret stays where the typing left it.
    QTest::keyClick(t.text1(), Qt::Key_Home);
    MainWindowTest::type(t.text1(), QStringLiteral("x"));
    QCOMPARE(t.text1()->cursorPosition(), 1);
}

void MainWindowEntries::enterCompletes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("pane");

    QTest::newRow("prefix") << "Ne"
                            << "Netscape" << 1 << "n2";
    QTest::newRow("whole name") << "Word"
                                << "Word" << 3 << "w";
    // A completes to AB, the first name beginning with A.
    QTest::newRow("AB before A") << "A"
                                 << "AB" << 4 << "ab";
    QTest::newRow("nothing selected") << "zz"
                                      << "" << -1 << "";
}

void MainWindowEntries::enterCompletes()
{
    QFETCH(QString, typed);
    QFETCH(QString, box);
    QFETCH(int, row);
    QFETCH(QString, pane);

    MainWindowTest t;
    t.open(kBrowsers);
    if (pane.isEmpty())
        pane = welcome(t);
    t.typeInSearchBox(typed);
    QTest::keyClick(t.text1(), Qt::Key_Return);

    QCOMPARE(t.text1()->text(), box);
    QCOMPARE(t.list1()->selectedRow(), row);
    QCOMPARE(t.pane()->text(), pane);
    QCOMPARE(t.text1()->cursorPosition(), box.size());
    QCOMPARE(t.fixture.endCount(), 0);
}

void MainWindowEntries::matchPastRow32767_data()
{
    QTest::addColumn<bool>("deleteEarlier");
    QTest::newRow("as loaded") << false;
    QTest::newRow("an earlier entry deleted after load") << true;
}

void MainWindowEntries::matchPastRow32767()
{
    QFETCH(bool, deleteEarlier);

    MainWindowTest t;
    t.fixture.createStore();
    appendMany(t.fixture.storePath(), 40000, [](int i) {
        return std::pair{QStringLiteral("entry %1").arg(i, 5, 10, QLatin1Char('0')),
                         QStringLiteral("about entry %1").arg(i)};
    });
    t.openOnly();
    QCOMPARE(t.list1()->model()->rowCount(), 40000);

    if (deleteEarlier) {
        EntryStore other(t.fixture.storePath());
        QVERIFY(other.remove(*other.first()));
    }
    t.typeInSearchBox(QStringLiteral("entry 39999"));
    QCOMPARE(t.list1()->selectedRow(), 39999);
    QCOMPARE(t.selectedName(), QStringLiteral("entry 39999"));
    QCOMPARE(t.pane()->text(), QStringLiteral("about entry 39999"));

    t.typeInSearchBox(QString(11, QLatin1Char('\b')) + QStringLiteral("entry 32768"));
    QCOMPARE(t.selectedName(), QStringLiteral("entry 32768"));
    QCOMPARE(t.pane()->text(), QStringLiteral("about entry 32768"));
}

void MainWindowEntries::storeChangedAfterLoad()
{
    MainWindowTest t;
    t.open({{"C", "c"}, {"A", "a"}, {"B", "b"}});
    EntryStore editor(t.fixture.storePath());
    const RowId a = *editor.next(*editor.first());
    QVERIFY(editor.remove(a));
    editor.append(QStringLiteral("D"), QStringLiteral("d"));

    // The deleted entry is still listed; clicking it finds nothing, and the
    // pane keeps what it showed.
    t.clickRow(0);
    QCOMPARE(t.pane()->text(), QStringLiteral("c"));
    t.clickRow(1);
    QCOMPARE(t.list1()->selectedRow(), 1);
    QCOMPARE(t.pane()->text(), QStringLiteral("c"));

    // B is now second in the store, but still on the list's third row.
    t.typeInSearchBox(QStringLiteral("B"));
    QCOMPARE(t.list1()->selectedRow(), 2);
    QCOMPARE(t.pane()->text(), QStringLiteral("b"));

    // An entry added since the load is found and shown; the list does not
    // hold it, so its selection stays.
    t.typeInSearchBox(QStringLiteral("\bD"));
    QCOMPARE(t.list1()->selectedRow(), 2);
    QCOMPARE(t.pane()->text(), QStringLiteral("d"));
    QCOMPARE(t.fixture.endCount(), 0);
}

void MainWindowEntries::storeMissingAtLoad()
{
    MainWindowTest t;
    t.openOnly();
    const QString welcomeText = welcome(t);
    QCOMPARE(t.list1()->model()->rowCount(), 0);

    t.typeInSearchBox(QStringLiteral("Wo"));
    QCOMPARE(t.pane()->text(), welcomeText);
    // The window only reads the store; it never makes one.
    QVERIFY(!QFile::exists(t.fixture.storePath()));

    // Once the store is there, the next keystroke finds its entries.
    t.fixture.createStore({{"Word", "w"}});
    t.typeInSearchBox(QStringLiteral("r"));
    QCOMPARE(t.pane()->text(), QStringLiteral("w"));
    QCOMPARE(t.list1()->selectedRow(), -1);

    // A file that is not a store fails every step, quietly.
    MainWindowTest u;
    {
        QFile junk(u.fixture.storePath());
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a database, just some bytes that no engine would read as one");
    }
    u.openOnly();
    u.typeInSearchBox(QStringLiteral("Wo\r"));
    QCOMPARE(u.text1()->text(), QString());
    QCOMPARE(u.list1()->model()->rowCount(), 0);
    QCOMPARE(u.fixture.endCount(), 0);
}

QTEST_MAIN(MainWindowEntries)
#include "test_mainwindow_entries.moc"
