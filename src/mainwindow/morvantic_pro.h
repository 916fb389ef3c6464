#pragma once

#include "widgets/windowcontext.h"

#include <memory>
#include <QWidget>
#include <utility>

QT_BEGIN_NAMESPACE
class QTimer;
namespace Ui {
class Morvantic_pro;
}
QT_END_NAMESPACE

namespace morvantic {

class Add_form;
class EntryListModel;
class EntryStore;
class vista;

// The main window: the search box and its typed commands, the entry list, the
// description pane, the picture-buttons and the keys.
class Morvantic_pro : public QWidget
{
    Q_OBJECT

public:
    explicit Morvantic_pro(const WindowContext& context, QWidget* parent = nullptr);
    ~Morvantic_pro() override;

    // Loads the window on the first call (Form_Load), then shows it.
    void Show();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_KeyPress(int charCode);

    void Text1_Change();
    void Text1_KeyPress(int charCode);

    void List1_Click();
    void List1_DblClick();
    void List1_KeyDown(int key, Qt::KeyboardModifiers shift);
    void List1_KeyPress(int charCode);
    void List1_KeyUp(int key, Qt::KeyboardModifiers shift);

    void rtftext_KeyPress(int charCode);

    void Picture1_Click();
    void Picture2_Click();
    void Picture3_Click();
    void Picture4_Click();
    void Picture5_Click();
    void Picture1_KeyPress(int charCode);
    void Picture2_KeyPress(int charCode);
    void Picture3_KeyPress(int charCode);
    void Picture4_KeyPress(int charCode);
    void Picture5_KeyPress(int charCode);

    void Label3_Click();

    // Runs one step on the window's store connection (see the .cpp); an empty
    // result when the step did not go through.
    template <typename Step>
    auto storeStep(Step&& step) -> decltype(step(std::declval<EntryStore&>()));
    // The prefix search of the change behaviour, with what it shows.
    void searchAndShow(const QString& text);
    // Runs again what met a busy store, once it is free.
    void retryBusyWork();
    void scheduleRetry();

    void setSearchText(const QString& text);
    QString selectedName() const;
    void showEditor();
    void endProgram();
    // The rule of every control's key press on this window: Escape ends the
    // program, any other key does nothing here.
    void endProgramOnEscape(int charCode);

    WindowContext m_context;
    std::unique_ptr<::Ui::Morvantic_pro> m_ui;
    EntryListModel* m_entries = nullptr;
    // Opened on first use and kept, since every keystroke searches; dropped
    // when a step fails, so that the next event opens the store afresh.
    std::unique_ptr<EntryStore> m_store;
    // Whether the last store step met a store that another program held.
    bool m_lastStepBusy = false;
    // What met a busy store and is run again once it is free: the filling of
    // the list, and the last search or lookup that was to show a description
    // (one that anything else showing in the pane since makes moot).
    enum class PaneWork { None, Search, Lookup };
    bool m_fillPending = false;
    PaneWork m_panePending = PaneWork::None;
    QTimer* m_retry = nullptr;
    bool m_retrying = false;
    std::unique_ptr<Add_form> m_editor;
    std::unique_ptr<vista> m_vista;
    bool m_loaded = false;
};

} // namespace morvantic
