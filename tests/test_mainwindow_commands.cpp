// The typed commands, the picture-buttons, the editor label and the keys that
// end the program.

#include "mainwindow/abouttext.h"
#include "mainwindow/typedcommands.h"
#include "test_mainwindow.h"

#include <QRegularExpression>

using namespace morvantic;
using namespace morvantic::test;

// Every slot opens its own MainWindowTest, so no window or store carries over between cases; the
// fixture's endCount tells whether a step ended the program.
class MainWindowCommands : public QObject
{
    Q_OBJECT

private slots:
    void constants();
    void aboutTextItems();
    void typedCommands_data();
    void typedCommands();
    void snapshotButton();
    void editorLabel();
    void about_data();
    void about();
    void help();
    void helpWithoutHelpEntry();
    void close_data();
    void close();
    void minimise();
    void escapeEnds_data();
    void escapeEnds();
    void pictureButtonsIgnoreKeys_data();
    void pictureButtonsIgnoreKeys();
};

// Checks the shape of the command strings rather than their text: the access string has 86
// characters drawn from lowercase letters, digits, the blank and the hyphen, the snapshot word has
// five lowercase Cyrillic letters, and the lock message has 32 leading blanks.
void MainWindowCommands::constants()
{
    QCOMPARE(kEditorAccessString.size(), 86);
    static const QRegularExpression accessAlphabet(QStringLiteral("^[0-9a-z -]+$"));
    QVERIFY(accessAlphabet.match(kEditorAccessString).hasMatch());

    QCOMPARE(kSnapshotWord.size(), 5);
    // QVERIFY2 prints the character that fails.
    for (const QChar c : kSnapshotWord)
        QVERIFY2(c.script() == QChar::Script_Cyrillic && c.isLower(), qPrintable(QString(c)));

    QCOMPARE(exitLockMessage(),
             QString(32, QLatin1Char(' ')) + QStringLiteral("Вы запретили себе выход."));
}

void MainWindowCommands::aboutTextItems()
{
    // Six items, each after its own run of blanks; within an item words are
    // set apart by single blanks.
    const QString text = aboutText();
    // A match is a run of two or more blanks followed by words joined by single blanks; a double
    // blank cannot sit inside an item, so each match ends where the next run begins.
    static const QRegularExpression item(QStringLiteral("( {2,})([^ ]+(?: [^ ]+)*)"));
    QList<int> blanks;
    QStringList items;
    qsizetype end = 0;
    for (auto it = item.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        // Each match must begin where the previous one ended, starting at 0, so no text between
        // items goes unchecked.
        QCOMPARE(match.capturedStart(), end);
        end = match.capturedEnd();
        blanks << int(match.capturedLength(1));
        items << match.captured(2);
    }
    // The last item must reach the end of the text, leaving nothing after it.
    QCOMPARE(end, text.size());
    // The blanks in front of each of the six items, in order.
    QCOMPARE(blanks, QList<int>({19, 41, 28, 35, 41, 63}));
    QCOMPARE(items.at(0), QStringLiteral("Morvantic version 2.3 english"));
    QVERIFY(items.at(1).endsWith(QLatin1Char('.')));
    QVERIFY(items.at(3).startsWith(QLatin1String("Website: ")));
    QVERIFY(items.at(4).startsWith(QLatin1String("mailto: ")));
    QVERIFY(items.at(5).startsWith(QLatin1String("Great thanks to ")));
    QVERIFY(items.at(5).endsWith(QLatin1String(" and all testers.")));
}

void MainWindowCommands::typedCommands_data()
{
    QTest::addColumn<QString>("keys"); // '\b' is Backspace
    QTest::addColumn<bool>("snapshotShown");
    QTest::addColumn<bool>("editorShown");

    const QString word = kSnapshotWord.toString();
    const QString access = kEditorAccessString.toString();
    QTest::newRow("snapshot word") << word << true << false;
    // One extra Cyrillic letter after the word keeps the snapshot button hidden.
    QTest::newRow("one letter more") << word + u'а' << false << false;
    // Backspace brings the box back to the word and the button shows again, so the test depends on
    // the box's whole text, not on the keys typed.
    QTest::newRow("one letter more, then deleted") << word + u'а' + u'\b' << true << false;
    QTest::newRow("one letter less") << word.chopped(1) << false << false;
    // Only the exact word counts: it is case-sensitive and must begin at the start of the box.
    QTest::newRow("capital first letter") << word.at(0).toUpper() + word.mid(1) << false << false;
    QTest::newRow("after a blank") << u' ' + word << false << false;
    QTest::newRow("access string") << access << false << true;
    QTest::newRow("access string but its last character") << access.chopped(1) << false << false;
    // The editor opens once the whole string has been typed, and the blank typed afterwards does
    // not close it.
    QTest::newRow("access string and a blank") << access + u' ' << false << true;
}

void MainWindowCommands::typedCommands()
{
    QFETCH(QString, keys);
    QFETCH(bool, snapshotShown);
    QFETCH(bool, editorShown);

    MainWindowTest t;
    // A name that begins like the commands: they are still searched for.
    t.open({{kSnapshotWord.left(3).toString(), "k"}, {"open", "o"}});
    // type() sends keys that are not ASCII as key events carrying their text, which the Cyrillic
    // word needs.
    t.typeInSearchBox(keys);

    // Picture5 and Label4 are expected to change places: the button is visible exactly when label
    // 4 is hidden.
    QCOMPARE(t.picture(5)->isVisible(), snapshotShown);
    QCOMPARE(t.label(4)->isVisible(), !snapshotShown);
    // The editor is a top-level window found by its object name, Add_form.
    const QList<QWidget*> editors = MainWindowTest::windowsNamed(QStringLiteral("Add_form"));
    QCOMPARE(editors.size(), editorShown ? 1 : 0);
    if (editorShown) {
        QVERIFY(editors.first()->isVisible());
        // The search box keeps the string, and the main window stays usable.
        QCOMPARE(t.text1()->text(), keys);
    }
    // No typed text ends the program.
    QCOMPARE(t.fixture.endCount(), 0);
}

void MainWindowCommands::snapshotButton()
{
    MainWindowTest t;
    t.open({{"Word", "w"}});
    // No snapshot window exists before the button is used.
    QVERIFY(MainWindowTest::windowsNamed(QStringLiteral("vista")).isEmpty());
    t.typeInSearchBox(kSnapshotWord.toString());

    // Reachable with Tab once shown, after the list.
    t.list1()->setFocus();
    // pressTab sends the release to the control that has the focus after the press, so the tab
    // order is List1, then Picture5, then Text1.
    MainWindowTest::pressTab(t.list1());
    QCOMPARE(QApplication::focusWidget(), t.picture(5));
    MainWindowTest::pressTab(t.picture(5));
    QCOMPARE(QApplication::focusWidget(), t.text1());

    // Two clicks still leave a single snapshot window.
    MainWindowTest::click(t.picture(5));
    MainWindowTest::click(t.picture(5));
    const QList<QWidget*> shown = MainWindowTest::windowsNamed(QStringLiteral("vista"));
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first()->isVisible());

    // The main window goes on working beside it.
    t.typeInSearchBox(QStringLiteral("\b\b\b\b\bW"));
    QCOMPARE(t.pane()->text(), QStringLiteral("w"));
    QVERIFY(!t.picture(5)->isVisible());
    QCOMPARE(t.fixture.endCount(), 0);
}

void MainWindowCommands::editorLabel()
{
    MainWindowTest t;
    t.open({{"Word", "w"}, {"Excel", "e"}});
    // Row 1 is Excel, so the pane shows e.
    t.clickRow(1);
    t.typeInSearchBox(kSnapshotWord.toString());

    // The second pass shows that a second click brings up the same editor instead of opening
    // another.
    for (int i = 0; i < 2; ++i) {
        MainWindowTest::click(t.label(3));
        const QList<QWidget*> editors = MainWindowTest::windowsNamed(QStringLiteral("Add_form"));
        QCOMPARE(editors.size(), 1);
        QVERIFY(editors.first()->isVisible());
        // The click empties the search box and hides the snapshot button, but the selection and
        // the pane stay on Excel.
        QCOMPARE(t.text1()->text(), QString());
        QVERIFY(!t.picture(5)->isVisible());
        QVERIFY(t.label(4)->isVisible());
        QCOMPARE(t.list1()->selectedRow(), 1);
        QCOMPARE(t.pane()->text(), QStringLiteral("e"));
    }

    // Typing the string finds the same editor.
    t.typeInSearchBox(kEditorAccessString.toString());
    // Typing the access string finds the editor that is already open rather than making a second
    // one.
    QCOMPARE(MainWindowTest::windowsNamed(QStringLiteral("Add_form")).size(), 1);
}

void MainWindowCommands::about_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<int>("row"); // selected after the search for "about"

    // -1 means nothing is selected after the search.
    QTest::newRow("no about entry") << Entries{{"Word", "w"}} << -1;
    // Its description shows for a moment; the about text wins.
    QTest::newRow("an entry named about") << Entries{{"Word", "w"}, {"about", "about entry"}} << 1;
    // about:blank begins with about, so the prefix search selects row 0.
    QTest::newRow("a name beginning with about")
        << Entries{{"about:blank", "browser page"}, {"Word", "w"}} << 0;
}

void MainWindowCommands::about()
{
    QFETCH(Entries, entries);
    QFETCH(int, row);

    MainWindowTest t;
    t.open(entries);
    // The snapshot word is typed first, so the checks also show that clicking Picture1 hides the
    // snapshot button.
    t.typeInSearchBox(kSnapshotWord.toString());
    for (int i = 0; i < 2; ++i) {
        MainWindowTest::click(t.picture(1));
        QCOMPARE(t.text1()->text(), QStringLiteral("about"));
        // The pane shows the about text whatever entry the search selected.
        QCOMPARE(t.pane()->text(), aboutText());
        QCOMPARE(t.list1()->selectedRow(), row);
        QVERIFY(!t.picture(5)->isVisible());
    }
    QCOMPARE(t.fixture.endCount(), 0);
}

void MainWindowCommands::help()
{
    MainWindowTest t;
    // help me comes before help in store order, so the prefix search for help selects row 1.
    t.open({{"Word", "w"}, {"help me", "how to use"}, {"help", "second"}});
    MainWindowTest::click(t.picture(2));
    QCOMPARE(t.text1()->text(), QStringLiteral("help"));
    QCOMPARE(t.list1()->selectedRow(), 1);
    QCOMPARE(t.pane()->text(), QStringLiteral("how to use"));

    // Pressed again while the box still holds "help": shown again.
    t.clickRow(0);
    QCOMPARE(t.pane()->text(), QStringLiteral("w"));
    MainWindowTest::click(t.picture(2));
    QCOMPARE(t.text1()->text(), QStringLiteral("help"));
    QCOMPARE(t.list1()->selectedRow(), 1);
    QCOMPARE(t.pane()->text(), QStringLiteral("how to use"));
}

void MainWindowCommands::helpWithoutHelpEntry()
{
    MainWindowTest t;
    // Help with a capital does not match help, so the search leaves the selection on Word, row 0,
    // and the pane shows w.
    t.open({{"Word", "w"}, {"Help", "capital"}});
    t.clickRow(0);
    t.typeInSearchBox(kSnapshotWord.toString());
    MainWindowTest::click(t.picture(2));
    QCOMPARE(t.text1()->text(), QStringLiteral("help"));
    QCOMPARE(t.list1()->selectedRow(), 0);
    QCOMPARE(t.pane()->text(), QStringLiteral("w"));
    QVERIFY(!t.picture(5)->isVisible());
    QVERIFY(t.label(4)->isVisible());
}

void MainWindowCommands::close_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("locked");

    // Each exit-lock word is its own row, named by its UTF-8 text.
    for (const QStringView word : kExitLockWords)
        QTest::newRow(word.toUtf8().constData()) << word.toString() << true;
    // Only the exact word locks: a capital, a blank, a word inside another word or an empty box
    // does not.
    QTest::newRow("capital first letter") << "Wncvfq" << false;
    QTest::newRow("trailing blank") << "wncvfq " << false;
    QTest::newRow("blank inside") << "wnc vfq" << false;
    QTest::newRow("word in a word") << "lfnfqx" << false;
    QTest::newRow("empty") << "" << false;
}

void MainWindowCommands::close()
{
    QFETCH(QString, typed);
    QFETCH(bool, locked);

    MainWindowTest t;
    t.open({{"Word", "w"}});
    t.typeInSearchBox(typed);
    // Kept so that an unlocked close can be shown to leave the pane as it was.
    const QString welcome = t.pane()->text();

    // Picture3 is the close button.
    MainWindowTest::click(t.picture(3));
    QCOMPARE(t.fixture.endCount(), locked ? 0 : 1);
    QCOMPARE(t.pane()->text(), locked ? exitLockMessage() : welcome);
    // The close button leaves the search box as it was, locked or not.
    QCOMPARE(t.text1()->text(), typed);
    if (!locked)
        return;

    // Each press writes the message again.
    t.pane()->setText(QStringLiteral("other"));
    MainWindowTest::click(t.picture(3));
    QCOMPARE(t.pane()->text(), exitLockMessage());
    QCOMPARE(t.fixture.endCount(), 0);

    // Escape is not held back by the lock.
    QTest::keyClick(t.text1(), Qt::Key_Escape);
    // Escape ends the program once, even while the lock holds.
    QCOMPARE(t.fixture.endCount(), 1);
}

void MainWindowCommands::minimise()
{
    MainWindowTest t;
    t.open({{"Word", "w"}});
    t.typeInSearchBox(QStringLiteral("Wo"));
    MainWindowTest::click(t.picture(4));
    // QTRY_VERIFY polls until the window reports minimised or the timeout passes.
    QTRY_VERIFY(t.window->isMinimized());
    // Minimising keeps the search box, the selection and the pane as they were.
    QCOMPARE(t.text1()->text(), QStringLiteral("Wo"));
    QCOMPARE(t.list1()->selectedRow(), 0);
    QCOMPARE(t.pane()->text(), QStringLiteral("w"));
    QCOMPARE(t.fixture.endCount(), 0);
}

void MainWindowCommands::escapeEnds_data()
{
    QTest::addColumn<QString>("control"); // empty: the window, with no control focused
    // Every named control, Picture5 included, plus the window itself.
    for (const char* name :
         {"Text1", "Picture1", "rtftext", "Picture2", "Picture3", "Picture4", "List1", "Picture5"})
        QTest::newRow(name) << QString::fromLatin1(name);
    QTest::newRow("the window") << QString();
}

void MainWindowCommands::escapeEnds()
{
    QFETCH(QString, control);

    MainWindowTest t;
    t.open({{"Word", "w"}});
    // An exit-lock word holds back the close button only.
    t.typeInSearchBox(QStringLiteral("fxkizrv opu yppa"));
    // A single click leaves the 16-character text in the box; the Picture5 row erases it with 16
    // Backspaces and then types the snapshot word.
    t.clickRow(0);
    // The snapshot button takes the focus only while shown.
    if (control == QLatin1String("Picture5"))
        t.typeInSearchBox(QString(16, QLatin1Char('\b')) + kSnapshotWord.toString());

    // Unless a control is named, the key goes to the window itself.
    QWidget* target = t.window.get();
    if (control.isEmpty()) {
        // With the focus cleared, no control can take the Escape before the window does.
        QApplication::focusWidget()->clearFocus();
        QCOMPARE(t.window->focusWidget(), nullptr);
    } else {
        target = t.control(control.toLatin1().constData());
        target->setFocus();
        QVERIFY(target->hasFocus());
    }
    // A single click only, so an end count above 1 means the key was handled twice.
    QTest::keyClick(target, Qt::Key_Escape);
    // Exactly once: a control's Escape does not reach the window's handler too.
    QCOMPARE(t.fixture.endCount(), 1);
}

void MainWindowCommands::pictureButtonsIgnoreKeys_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("key");
    // Ten rows: each of the five buttons, with Enter and with Space.
    for (int button = 1; button <= 5; ++button) {
        for (const auto& [name, key] :
             {std::pair{"Enter", Qt::Key_Return}, std::pair{"Space", Qt::Key_Space}})
            QTest::addRow("Picture%d, %s", button, name) << button << int(key);
    }
}

void MainWindowCommands::pictureButtonsIgnoreKeys()
{
    QFETCH(int, button);
    QFETCH(int, key);

    MainWindowTest t;
    t.open({{"Word", "w"}});
    // Typing the snapshot word makes Picture5 visible, so it can take the focus like the other
    // buttons.
    t.typeInSearchBox(kSnapshotWord.toString());
    const QString pane = t.pane()->text();
    PictureButton* picture = t.picture(button);
    picture->setFocus();
    QVERIFY(picture->hasFocus());

    // A key press on a focused picture button is expected to do nothing.
    QTest::keyClick(picture, Qt::Key(key));
    // None of the buttons' actions ran: the program did not end, the box and pane are unchanged,
    // the window is not minimised and no snapshot window opened.
    QCOMPARE(t.fixture.endCount(), 0);
    QCOMPARE(t.text1()->text(), kSnapshotWord.toString());
    QCOMPARE(t.pane()->text(), pane);
    QVERIFY(!t.window->isMinimized());
    QVERIFY(MainWindowTest::windowsNamed(QStringLiteral("vista")).isEmpty());
    // The focus stays on the button.
    QVERIFY(picture->hasFocus());
}

// The window tests need a full QApplication, unlike the GUI-less launch counter tests.
QTEST_MAIN(MainWindowCommands)
#include "test_mainwindow_commands.moc"
