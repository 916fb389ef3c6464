#pragma once

// What the main window's tests share: a window over a store made for the case,
// shown offscreen, and the keys and clicks a user would give it.

#include "mainwindow/morvantic_pro.h"
#include "testsupport.h"
#include "widgets/entrylistview.h"
#include "widgets/labelbutton.h"
#include "widgets/picturebutton.h"
#include "widgets/richtextbox.h"
#include "widgets/searchbox.h"

#include <memory>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

namespace morvantic::test {

using Entries = std::vector<std::pair<QString, QString>>;

// Appends `count` entries in one transaction, named and described by `make`.
template <typename Make> void appendMany(const QString& storePath, int count, Make make)
{
    SQLite::Database db(storePath.toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(db, "INSERT INTO Morvantic (Name, Ref) VALUES (?1, ?2)");
    for (int i = 0; i < count; ++i) {
        const auto [name, ref] = make(i);
        insert.bind(1, name.toStdString());
        insert.bind(2, ref.toStdString());
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

class MainWindowTest
{
public:
    // Opens the window over a new store that holds `entries`.
    void open(const Entries& entries = {})
    {
        fixture.createStore(entries);
        openOnly();
    }
    // Opens the window over whatever the fixture's folder holds.
    void openOnly()
    {
        window = std::make_unique<Morvantic_pro>(fixture.context());
        window->Show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    template <typename T = QWidget> T* control(const char* name) const
    {
        T* found = window->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    SearchBox* text1() const { return control<SearchBox>("Text1"); }
    EntryListView* list1() const { return control<EntryListView>("List1"); }
    RichTextBox* pane() const { return control<RichTextBox>("rtftext"); }
    PictureButton* picture(int n) const
    {
        return control<PictureButton>(QStringLiteral("Picture%1").arg(n).toLatin1().constData());
    }
    QLabel* label(int n) const
    {
        return control<QLabel>(QStringLiteral("Label%1").arg(n).toLatin1().constData());
    }

    QString selectedName() const
    {
        const int row = list1()->selectedRow();
        return row < 0 ? QString() : list1()->model()->index(row, 0).data().toString();
    }
    QStringList listed() const
    {
        QStringList names;
        const QAbstractItemModel* model = list1()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    }

    // Types into a control key by key, as a keyboard would: '\b' is Backspace.
    static void type(QWidget* widget, const QString& text)
    {
        for (const QChar c : text) {
            if (c == QLatin1Char('\b'))
                QTest::keyClick(widget, Qt::Key_Backspace);
            else if (c.unicode() < 0x80)
                QTest::keyClick(widget, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()),
                                    QString(c), Qt::NoModifier);
        }
    }
    void typeInSearchBox(const QString& text) const
    {
        text1()->setFocus();
        type(text1(), text);
    }

    // Tab as a keyboard gives it: the release goes to the control that has the
    // focus by then.
    static void pressTab(QWidget* widget)
    {
        QTest::keyPress(widget, Qt::Key_Tab);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
    }

    void clickRow(int row) const { mouseOnRow(row, false); }
    void doubleClickRow(int row) const { mouseOnRow(row, true); }

    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    // The program's other top-level windows (the editor, the snapshot window)
    // by name, shown or not.
    static QList<QWidget*> windowsNamed(const QString& name)
    {
        QList<QWidget*> found;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == name)
                found << w;
        }
        return found;
    }

    Fixture fixture;
    std::unique_ptr<Morvantic_pro> window;

private:
    void mouseOnRow(int row, bool twice) const
    {
        const QModelIndex index = list1()->model()->index(row, 0);
        list1()->scrollTo(index);
        const QPoint at = list1()->visualRect(index).center();
        QTest::mouseClick(list1()->viewport(), Qt::LeftButton, {}, at);
        if (twice) {
            // The second press of a double-click arrives as a double-click.
            QTest::mouseDClick(list1()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(list1()->viewport(), Qt::LeftButton, {}, at);
        }
    }
};

} // namespace morvantic::test
