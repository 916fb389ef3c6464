#include "mainwindow/morvantic_pro.h"

#include "editor/add_form.h"
#include "mainwindow/abouttext.h"
#include "mainwindow/entrylistmodel.h"
#include "mainwindow/launchcounter.h"
#include "mainwindow/typedcommands.h"
#include "snapshot/vista.h"
#include "store/entrystore.h"
#include "store/storeerror.h"
#include "ui_morvantic_pro.h"
#include "widgets/keycodes.h"
#include "widgets/pictures.h"
#include "widgets/windowstyle.h"

#include <chrono>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTimer>

namespace morvantic {

namespace {

// How often work that met a busy store is tried again, and how long each try
// waits: short, so that typing stays smooth while another program holds the
// store for long.
constexpr int kRetryIntervalMs = 200;
constexpr int kRetryWaitMs = 25;

} // namespace

// Runs one step on the window's store connection, opening it first when there
// is none, or when the store's path now names another file or none (a sync
// tool renames a new copy over it; the user deletes it). A step that fails
// gives an empty result; the connection is dropped, so that the next event
// opens the store afresh, unless the store was only busy. No step waits for a
// busy store for more than a blink; the caller tries again later. Nothing is
// reported; the caller goes on with its next step.
template <typename Step>
auto Morvantic_pro::storeStep(Step&& step) -> decltype(step(std::declval<EntryStore&>()))
{
    m_lastStepBusy = false;
    const int waitMs = m_retrying ? kRetryWaitMs : EntryStore::kWindowWaitMs;
    const auto deadline = EntryStore::Clock::now() + std::chrono::milliseconds(waitMs);
    try {
        if (m_store && !m_store->isStillAtItsPath())
            m_store.reset();
        if (!m_store)
            m_store = std::make_unique<EntryStore>(m_context.storePath, EntryStore::kWindowWaitMs,
                                                   deadline);
        m_store->setDeadline(deadline);
        const auto clear = qScopeGuard([this] {
            if (m_store)
                m_store->setDeadline(std::nullopt);
        });
        return step(*m_store);
    } catch (const StoreError& error) {
        m_lastStepBusy = error.kind() == StoreError::Kind::Busy;
        if (!m_lastStepBusy)
            m_store.reset();
        return {};
    }
}

Morvantic_pro::Morvantic_pro(const WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_ui(std::make_unique<::Ui::Morvantic_pro>())
{
    m_ui->setupUi(this);
    makeFixedToolWindow(this, QSize(504, 390));
    applySharedPictures(this);

    // A form cannot hold the window font's fractional point size.
    setFont(windowFont());
    m_ui->Text1->setFont(windowFont(true));
    m_ui->List1->setFont(windowFont(true));

    m_ui->Picture1->setPicture(pictures::aboutImage());
    m_ui->Picture2->setPicture(pictures::helpImage());
    m_ui->Picture3->setPicture(pictures::closeImage());
    m_ui->Picture4->setPicture(pictures::minimiseImage());
    m_ui->Picture5->setPicture(pictures::snapshotButtonImage());
    m_ui->rtftext->setRtf(pictures::welcomeRtf());

    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    m_retry->setInterval(kRetryIntervalMs);
    connect(m_retry, &QTimer::timeout, this, &Morvantic_pro::retryBusyWork);

    m_entries = new EntryListModel(this);
    m_ui->List1->setModel(m_entries);

    connect(m_ui->Text1, &QLineEdit::textChanged, this, &Morvantic_pro::Text1_Change);
    connect(m_ui->Text1, &SearchBox::keyPressed, this, &Morvantic_pro::Text1_KeyPress);

    connect(m_ui->List1, &EntryListView::listClicked, this, &Morvantic_pro::List1_Click);
    connect(m_ui->List1, &QAbstractItemView::doubleClicked, this, &Morvantic_pro::List1_DblClick);
    connect(m_ui->List1, &EntryListView::keyDown, this, &Morvantic_pro::List1_KeyDown);
    connect(m_ui->List1, &EntryListView::keyPress, this, &Morvantic_pro::List1_KeyPress);
    connect(m_ui->List1, &EntryListView::keyUp, this, &Morvantic_pro::List1_KeyUp);

    connect(m_ui->rtftext, &RichTextBox::keyPressed, this, &Morvantic_pro::rtftext_KeyPress);

    connect(m_ui->Picture1, &PictureButton::clicked, this, &Morvantic_pro::Picture1_Click);
    connect(m_ui->Picture2, &PictureButton::clicked, this, &Morvantic_pro::Picture2_Click);
    connect(m_ui->Picture3, &PictureButton::clicked, this, &Morvantic_pro::Picture3_Click);
    connect(m_ui->Picture4, &PictureButton::clicked, this, &Morvantic_pro::Picture4_Click);
    connect(m_ui->Picture5, &PictureButton::clicked, this, &Morvantic_pro::Picture5_Click);
    connect(m_ui->Picture1, &PictureButton::keyPressed, this, &Morvantic_pro::Picture1_KeyPress);
    connect(m_ui->Picture2, &PictureButton::keyPressed, this, &Morvantic_pro::Picture2_KeyPress);
    connect(m_ui->Picture3, &PictureButton::keyPressed, this, &Morvantic_pro::Picture3_KeyPress);
    connect(m_ui->Picture4, &PictureButton::keyPressed, this, &Morvantic_pro::Picture4_KeyPress);
    connect(m_ui->Picture5, &PictureButton::keyPressed, this, &Morvantic_pro::Picture5_KeyPress);

    connect(m_ui->Label3, &LabelButton::clicked, this, &Morvantic_pro::Label3_Click);
}

Morvantic_pro::~Morvantic_pro()
{
    // The controls are taken down only after this body has run: none of them
    // may reach a handler on the way.
    for (QObject* child : children())
        child->disconnect(this);
}

void Morvantic_pro::Show()
{
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
        centreOnScreen(this);
        m_ui->Text1->setFocus();
    }
    show();
}

void Morvantic_pro::keyPressEvent(QKeyEvent* event)
{
    // No key preview: a key that a control has passed on stops here, and the
    // window's own handler sees a key only while none of its controls has the
    // focus.
    QWidget* focus = focusWidget();
    if (focus && focus != this) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int code = characterCode(*event);
    if (code >= 0)
        Form_KeyPress(code);
}

void Morvantic_pro::Form_Load()
{
    m_ui->Label2->setText(countLaunch(m_context.counterPath) + QLatin1Char('.'));
    // Without a readable store the list stays empty, or keeps the names read
    // before the failure; the window opens either way. A store that another
    // program holds is read as soon as it is free.
    storeStep([this](EntryStore& store) {
        m_entries->fill(store);
        return true;
    });
    if (m_lastStepBusy) {
        m_fillPending = true;
        scheduleRetry();
    }
}

void Morvantic_pro::scheduleRetry()
{
    if (!m_retry->isActive())
        m_retry->start();
}

void Morvantic_pro::retryBusyWork()
{
    // The user's own events wait their blink; these tries, made while the
    // user may be typing, hardly wait at all.
    m_retrying = true;
    const auto done = qScopeGuard([this] { m_retrying = false; });
    if (m_fillPending) {
        storeStep([this](EntryStore& store) {
            m_entries->fill(store);
            return true;
        });
        m_fillPending = m_lastStepBusy;
    }
    const PaneWork work = std::exchange(m_panePending, PaneWork::None);
    if (work == PaneWork::Search && !m_ui->Text1->text().isEmpty())
        searchAndShow(m_ui->Text1->text());
    else if (work == PaneWork::Lookup)
        List1_Click();
    if (m_fillPending || m_panePending != PaneWork::None)
        scheduleRetry();
}

void Morvantic_pro::Form_KeyPress(int charCode)
{
    endProgramOnEscape(charCode);
}

void Morvantic_pro::Text1_Change()
{
    const QString text = m_ui->Text1->text();
    // An empty text runs no search; one that met a busy store before is moot.
    if (text.isEmpty() && m_panePending == PaneWork::Search)
        m_panePending = PaneWork::None;
    if (!text.isEmpty())
        searchAndShow(text);

    if (text == kEditorAccessString)
        showEditor();
    const bool snapshotWord = text == kSnapshotWord;
    m_ui->Picture5->setVisible(snapshotWord);
    m_ui->Label4->setVisible(!snapshotWord);
}

void Morvantic_pro::searchAndShow(const QString& text)
{
    // The matched entry is read right after the search; one that another
    // program deletes in between counts as no match.
    const std::optional<Entry> match = storeStep([&](EntryStore& store) -> std::optional<Entry> {
        const std::optional<RowId> rowid = store.firstWithPrefix(text);
        return rowid ? store.entry(*rowid) : std::nullopt;
    });
    if (m_lastStepBusy) {
        // Searched again once the store is free, for what the box then holds.
        m_panePending = PaneWork::Search;
        scheduleRetry();
        return;
    }
    // This search decides what the pane shows now.
    m_panePending = PaneWork::None;
    if (!match)
        return;
    m_ui->Text1->setCursorPosition(int(text.size()));
    // The list is not refreshed, so after the editor has deleted or added
    // entries its rows no longer agree with the store, and a new entry may
    // even take a deleted one's rowid. A row is selected only when it holds
    // the matched entry under that name; otherwise the selection stays.
    const int row = m_entries->rowOf(match->rowid);
    if (row >= 0 && match->name && m_entries->name(row) == *match->name)
        m_ui->List1->selectRow(row); // List1_Click runs in here
    // After the list's own reaction, so the matched entry is what shows.
    if (match->ref)
        m_ui->rtftext->setText(*match->ref);
    m_panePending = PaneWork::None;
}

void Morvantic_pro::Text1_KeyPress(int charCode)
{
    if (charCode == kEscape) {
        endProgram();
        return;
    }
    if (charCode == kEnter)
        setSearchText(selectedName());
}

void Morvantic_pro::List1_Click()
{
    const int row = m_ui->List1->selectedRow();
    if (row < 0)
        return;
    const QString name = m_entries->name(row);
    const std::optional<QString> ref = storeStep([&](EntryStore& store) -> std::optional<QString> {
        const std::optional<RowId> rowid = store.firstNamedIgnoringCase(name);
        if (!rowid)
            return std::nullopt;
        const std::optional<Entry> entry = store.entry(*rowid);
        return entry ? entry->ref : std::nullopt;
    });
    if (m_lastStepBusy) {
        // Looked up again once the store is free, for the row then selected.
        m_panePending = PaneWork::Lookup;
        scheduleRetry();
        return;
    }
    m_panePending = PaneWork::None;
    // A name that the editor has deleted or renamed since the list was filled
    // finds nothing, and the pane keeps what it shows.
    if (ref)
        m_ui->rtftext->setText(*ref);
}

void Morvantic_pro::List1_DblClick()
{
    setSearchText(selectedName());
}

void Morvantic_pro::List1_KeyDown(int, Qt::KeyboardModifiers)
{
    setSearchText(selectedName());
}

void Morvantic_pro::List1_KeyPress(int charCode)
{
    if (charCode == kEscape) {
        endProgram();
        return;
    }
    setSearchText(selectedName());
}

void Morvantic_pro::List1_KeyUp(int, Qt::KeyboardModifiers)
{
    setSearchText(selectedName());
}

void Morvantic_pro::rtftext_KeyPress(int charCode)
{
    endProgramOnEscape(charCode);
}

// A close asked for from outside (a window manager's close button, Alt+F4, a
// taskbar's Close) is a click on the close button: under an exit-lock word the
// message shows and the window stays; otherwise the program ends.
void Morvantic_pro::closeEvent(QCloseEvent* event)
{
    if (!event->spontaneous()) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    Picture3_Click();
}

void Morvantic_pro::Picture1_Click()
{
    setSearchText(QStringLiteral("about"));
    // Written after the search, so it wins over an entry named about, also
    // one found later by a search that met a busy store.
    m_panePending = PaneWork::None;
    m_ui->rtftext->setText(aboutText());
}

void Morvantic_pro::Picture2_Click()
{
    setSearchText(QStringLiteral("help"));
}

void Morvantic_pro::Picture3_Click()
{
    if (isExitLockWord(m_ui->Text1->text())) {
        m_panePending = PaneWork::None;
        m_ui->rtftext->setText(exitLockMessage());
        return;
    }
    endProgram();
}

void Morvantic_pro::Picture4_Click()
{
    minimiseWindow(this);
}

void Morvantic_pro::Picture5_Click()
{
    if (!m_vista)
        m_vista = std::make_unique<vista>();
    m_vista->Show();
}

void Morvantic_pro::Picture1_KeyPress(int charCode)
{
    endProgramOnEscape(charCode);
}

void Morvantic_pro::Picture2_KeyPress(int charCode)
{
    endProgramOnEscape(charCode);
}

void Morvantic_pro::Picture3_KeyPress(int charCode)
{
    endProgramOnEscape(charCode);
}

void Morvantic_pro::Picture4_KeyPress(int charCode)
{
    endProgramOnEscape(charCode);
}

void Morvantic_pro::Picture5_KeyPress(int charCode)
{
    endProgramOnEscape(charCode);
}

void Morvantic_pro::Label3_Click()
{
    // The first write opens the editor through the typed command; the second
    // empties the box again.
    setSearchText(kEditorAccessString.toString());
    setSearchText(QString());
}

void Morvantic_pro::setSearchText(const QString& text)
{
    // Every write by the program runs the change behaviour, also when the box
    // already holds the text, where the box itself would report no change: so
    // Help pressed again shows the help entry again, and Enter on a complete
    // name shows that entry again after a click has shown another.
    if (m_ui->Text1->text() == text)
        Text1_Change();
    else
        m_ui->Text1->setText(text);
}

QString Morvantic_pro::selectedName() const
{
    const int row = m_ui->List1->selectedRow();
    return row < 0 ? QString() : m_entries->name(row);
}

void Morvantic_pro::showEditor()
{
    if (!m_editor)
        m_editor = std::make_unique<Add_form>(m_context);
    m_editor->Show();
}

void Morvantic_pro::endProgram()
{
    m_context.endProgram();
}

void Morvantic_pro::endProgramOnEscape(int charCode)
{
    if (charCode == kEscape)
        endProgram();
}

} // namespace morvantic
