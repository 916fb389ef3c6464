#pragma once

#include "store/entrystore.h"
#include "store/storeerror.h"
#include "widgets/windowcontext.h"

#include <functional>
#include <memory>
#include <optional>
#include <QString>
#include <QWidget>

QT_BEGIN_NAMESPACE
namespace Ui {
class Add_form;
}
QT_END_NAMESPACE

namespace morvantic {

// The entry editor window: shows one entry at a time in store order, saves
// what its boxes hold when the user steps to another entry, appends a blank
// entry past the end and deletes the shown entry.
//
// The window holds its own connection to the store from its load until it is
// closed. Its cursor is the rowid of the shown entry; every step asks the store
// for the neighbour afresh, so changes saved meanwhile by another window or
// program are seen.
class Add_form : public QWidget
{
    Q_OBJECT

public:
    explicit Add_form(const WindowContext& context, QWidget* parent = nullptr);
    ~Add_form() override;

    // Loads the window when it is not loaded (Form_Load), then shows it. While
    // it is loaded, a request only shows it again, with its shown entry.
    void Show();

    // Why the last click did not go through, as the user was told; empty when
    // it went through.
    QString lastProblem() const { return m_lastProblem; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Label1_Click();
    void Label2_Click();
    void Label3_Click();
    void Picture1_Click();

    void AddBlankEntry();
    void SaveShownEntry();
    void ShowCurrentEntry();

    // Opens a connection afresh when the editor has none, its last one
    // failed, or the store's path now names another file; throws why not.
    void reconnect();
    // The boxes, when they belong to no stored entry (the store was replaced
    // under them, or the load failed): typing is added as a new entry and the
    // click goes on from it (true); untouched boxes give way to the first
    // entry, and the click is done (false).
    bool adoptBoxes();
    void showFirstEntry();
    std::unique_ptr<EntryStore> openStore() const;
    // Drops the connection after a failure of the store itself, so that the
    // next click opens it afresh.
    void dropFailedConnection(const StoreError& error);
    void report(const StoreError& error, QWidget* clicked);
    // Forgets the last refusal, also where assistive technology was told it.
    void clearProblem();
    // Clears the last problem and sets the click's deadline; the guard ends it.
    auto startClick();
    // Saves the shown entry, then lets `step` move the cursor, then shows the
    // entry it chose; any refusal or failure is reported at `clicked`.
    void saveThenStep(const std::function<void()>& step, QWidget* clicked);

    std::unique_ptr<::Ui::Add_form> m_ui;
    WindowContext m_context;
    bool m_loaded = false;
    std::unique_ptr<EntryStore> m_store;
    std::optional<RowId> m_current;
    // The shown entry as it was read, to tell whether the boxes were changed.
    QString m_shownName;
    QString m_shownRef;
    QString m_lastProblem;
    // No wait for a busy store goes past this while a click runs.
    std::optional<EntryStore::Clock::time_point> m_deadline;
};

} // namespace morvantic
