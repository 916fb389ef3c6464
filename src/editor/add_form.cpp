#include "editor/add_form.h"

#include "ui_add_form.h"
#include "widgets/accessibility.h"
#include "widgets/pictures.h"
#include "widgets/windowstyle.h"

#include <cerrno>
#include <chrono>
#include <functional>
#include <QApplication>
#include <QCloseEvent>
#include <QScopeGuard>
#include <QToolTip>

namespace morvantic {

namespace {

// A name box holding exactly this marks an untouched blank entry.
const QString kBlank = QStringLiteral(" ");

StoreError entryGone()
{
    return {StoreError::Kind::EntryGone, 0,
            QStringLiteral("This entry is no longer in the catalogue.")};
}

StoreError shownEntryLost(const QString& path)
{
    return {StoreError::Kind::Moved, 0,
            QStringLiteral("The catalogue %1 was replaced or changed by another program, and it no "
                           "longer holds this entry as shown. Your typing is kept: Next or "
                           "Previous adds it as a new entry, Delete discards it.")
                .arg(path)};
}

} // namespace

Add_form::Add_form(const WindowContext& context, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<::Ui::Add_form>()), m_context(context)
{
    m_ui->setupUi(this);
    // A form cannot hold a fractional point size.
    setFont(windowFont());
    m_ui->Picture1->setPicture(pictures::closeImage());
    makeFixedToolWindow(this, {338, 393});
    applySharedPictures(this);
    m_ui->TxtName->setFocus();

    connect(m_ui->Label1, &LabelButton::clicked, this, &Add_form::Label1_Click);
    connect(m_ui->Label2, &LabelButton::clicked, this, &Add_form::Label2_Click);
    connect(m_ui->Label3, &LabelButton::clicked, this, &Add_form::Label3_Click);
    connect(m_ui->Picture1, &PictureButton::clicked, this, &Add_form::Picture1_Click);
}

Add_form::~Add_form() = default;

void Add_form::Show()
{
    if (!m_loaded) {
        Form_Load();
        centreOnScreen(this);
        m_ui->TxtName->setFocus();
    }
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void Add_form::closeEvent(QCloseEvent* event)
{
    // Closing is not stepping: nothing is saved. The connection goes with the
    // window, and the boxes are emptied so that a later load that fails does
    // not show an entry it has no cursor on.
    m_store.reset();
    m_current.reset();
    m_loaded = false;
    m_ui->TxtName->clear();
    m_ui->RichTextBox1->setText(QString());
    clearProblem();
    QWidget::closeEvent(event);
}

void Add_form::Form_Load()
{
    // Every step that fails is skipped; without a connection or an entry the
    // boxes stay empty, and the first click opens the store afresh.
    m_loaded = true;
    m_store.reset();
    m_current.reset();
    m_shownName.clear();
    m_shownRef.clear();
    // The load runs inside the main window's event: it waits no longer.
    m_deadline = EntryStore::Clock::now() + std::chrono::milliseconds(EntryStore::kWindowWaitMs);
    const auto done = qScopeGuard([this] { m_deadline.reset(); });
    try {
        m_store = openStore();
        showFirstEntry();
    } catch (const StoreError& error) {
        m_current.reset();
        dropFailedConnection(error);
    }
    if (m_store)
        m_store->setDeadline(std::nullopt);
}

std::unique_ptr<EntryStore> Add_form::openStore() const
{
    return std::make_unique<EntryStore>(m_context.storePath, EntryStore::kEditorWaitMs, m_deadline);
}

void Add_form::showFirstEntry()
{
    m_current = m_store->first();
    if (!m_current)
        AddBlankEntry(); // an empty table gets its blank entry
    ShowCurrentEntry();
}

void Add_form::reconnect()
{
    if (m_store && m_store->isStillAtItsPath()) {
        m_store->setDeadline(m_deadline);
        return;
    }
    // The file under the connection is gone or another: the shown entry is
    // carried over only if the file now there holds it as it was shown.
    m_store.reset();
    try {
        m_store = openStore();
    } catch (const StoreError& error) {
        // Start-up made sure of the store, so no file there now means that
        // it was moved or deleted since.
        if (error.code() != ENOENT)
            throw;
        throw StoreError(StoreError::Kind::CannotOpen, ENOENT,
                         QStringLiteral("The catalogue %1 was moved or deleted: there is no "
                                        "file in its place any more.")
                             .arg(m_context.storePath));
    }
    if (!m_current)
        return;
    const std::optional<Entry> entry = m_store->entry(*m_current);
    if (entry && entry->name.value_or(QString()) == m_shownName &&
        entry->ref.value_or(QString()) == m_shownRef)
        return;
    m_current.reset();
    throw shownEntryLost(m_context.storePath);
}

bool Add_form::adoptBoxes()
{
    const QString name = m_ui->TxtName->text();
    const QString ref = m_ui->RichTextBox1->text();
    if (name == m_shownName && ref == m_shownRef) {
        showFirstEntry();
        m_ui->TxtName->setFocus();
        return false;
    }
    m_current = m_store->append(name, ref);
    m_shownName = name;
    m_shownRef = ref;
    return true;
}

void Add_form::dropFailedConnection(const StoreError& error)
{
    // A busy store and a refused field leave the connection as good as it
    // was; anything else may have left it on a file that is gone.
    if (error.kind() != StoreError::Kind::Busy && !error.isRefusal() &&
        error.kind() != StoreError::Kind::EntryGone)
        m_store.reset();
}

void Add_form::AddBlankEntry()
{
    // The fresh connection takes the old one's place only once it is open,
    // so a failure leaves the editor with the one it had.
    auto store = openStore();
    m_store = std::move(store);
    m_current = m_store->append(kBlank, kBlank);
}

void Add_form::SaveShownEntry()
{
    const QString name = m_ui->TxtName->text();
    const QString ref = m_ui->RichTextBox1->text();
    // Writing back what was shown, untouched, would only overwrite what another
    // window or program saved to this entry meanwhile.
    if (name == m_shownName && ref == m_shownRef)
        return;
    m_store->update(*m_current, name, ref);
}

void Add_form::ShowCurrentEntry()
{
    const std::optional<Entry> entry = m_store->entry(*m_current);
    if (!entry)
        throw entryGone();
    m_shownName = entry->name.value_or(QString());
    m_shownRef = entry->ref.value_or(QString());
    m_ui->TxtName->setText(m_shownName);
    m_ui->RichTextBox1->setText(m_shownRef);
}

auto Add_form::startClick()
{
    clearProblem();
    // However many statements a click runs, a busy store holds it up no
    // longer than this in all.
    m_deadline = EntryStore::Clock::now() + std::chrono::milliseconds(EntryStore::kEditorWaitMs);
    return qScopeGuard([this] {
        m_deadline.reset();
        if (m_store)
            m_store->setDeadline(std::nullopt);
    });
}

void Add_form::saveThenStep(const std::function<void()>& step, QWidget* clicked)
{
    const auto done = startClick();
    try {
        reconnect();
        if (!m_current && !adoptBoxes())
            return;
        SaveShownEntry();
        // Once saved, the boxes match the saved entry: a step that fails after
        // the save leaves the cursor on it, where the boxes belong.
        const std::optional<RowId> saved = m_current;
        try {
            step();
            ShowCurrentEntry();
        } catch (const StoreError&) {
            m_current = saved;
            throw;
        }
        m_ui->TxtName->setFocus();
    } catch (const StoreError& error) {
        dropFailedConnection(error);
        report(error, clicked);
    }
}

void Add_form::Label1_Click()
{
    saveThenStep(
        [this] {
            // Never before the first entry.
            if (const std::optional<RowId> previous = m_store->previous(*m_current))
                m_current = previous;
        },
        m_ui->Label1);
}

void Add_form::Label2_Click()
{
    if (m_ui->TxtName->text() == kBlank) {
        clearProblem();
        m_ui->TxtName->setFocus();
        return;
    }
    saveThenStep(
        [this] {
            if (const std::optional<RowId> next = m_store->next(*m_current))
                m_current = next;
            else
                AddBlankEntry();
        },
        m_ui->Label2);
}

void Add_form::Label3_Click()
{
    const auto done = startClick();
    try {
        reconnect();
        if (!m_current) {
            // Boxes that belong to no stored entry: discarded, as a deleted
            // entry's are.
            showFirstEntry();
            return;
        }
        const RowId shown = *m_current;
        // An entry that another program deleted first is as good as deleted.
        m_store->remove(shown);
        std::optional<RowId> following = m_store->next(shown);
        if (!following)
            following = m_store->last();
        if (following)
            m_current = following;
        else
            AddBlankEntry(); // an empty table gets its blank entry, as on a load
        ShowCurrentEntry();
    } catch (const StoreError& error) {
        dropFailedConnection(error);
        report(error, m_ui->Label3);
    }
}

void Add_form::Picture1_Click()
{
    m_context.endProgram();
}

void Add_form::clearProblem()
{
    m_lastProblem.clear();
    for (QWidget* control : findChildren<QWidget*>())
        withdrawRefusal(control);
}

void Add_form::report(const StoreError& error, QWidget* clicked)
{
    // A refused field is pointed out at its box, which gets the focus so the
    // user can mend it; anything else is told at the label that was clicked.
    QWidget* at = clicked;
    switch (error.kind()) {
    case StoreError::Kind::NameTooLong:
    case StoreError::Kind::EmptyName:
        at = m_ui->TxtName;
        break;
    case StoreError::Kind::EmptyRef:
        at = m_ui->RichTextBox1;
        break;
    default:
        break;
    }
    m_lastProblem = error.description();
    // Said by a screen reader with the box's name when the focus moves there,
    // and at once where the focus already is.
    announceRefusal(at, m_lastProblem);
    if (at != clicked)
        at->setFocus();
    QApplication::beep();
    // A tooltip rather than a dialog: the typing stays in view and nothing
    // waits for an answer. Shown after the focus moves, which would hide it.
    QToolTip::showText(at->mapToGlobal(QPoint(0, at->height())), m_lastProblem, at);
}

} // namespace morvantic
