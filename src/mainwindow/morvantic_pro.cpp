#include "mainwindow/morvantic_pro.h"

#include "editor/add_form.h"
#include "mainwindow/abouttext.h"
#include "mainwindow/entrylistmodel.h"
#include "mainwindow/launchcounter.h"
#include "mainwindow/typedcommands.h"
#include "snapshot/vista.h"
#include "store/storeerror.h"
#include "ui_morvantic_pro.h"
#include "widgets/keycodes.h"
#include "widgets/pictures.h"
#include "widgets/windowstyle.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace morvantic {

namespace {

// Runs one step on the window's store connection, opening it first when there
// is none. A step that fails gives an empty result and drops the connection:
// the store may be missing, locked or damaged now and fine at the next event.
// Nothing is reported; the caller goes on with its next step.
template <typename Step>
auto storeStep(std::unique_ptr<EntryStore>& store, const QString& path, Step&& step)
    -> decltype(step(*store))
{
    try {
        if (!store)
            store = std::make_unique<EntryStore>(path);
        return step(*store);
    } catch (const StoreError&) {
        store.reset();
        return {};
    }
}

} // namespace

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
    // before the failure; the window opens either way.
    storeStep(m_store, m_context.storePath, [this](EntryStore& store) {
        m_entries->fill(store);
        return true;
    });
}

void Morvantic_pro::Form_KeyPress(int charCode)
{
    endProgramOnEscape(charCode);
}

void Morvantic_pro::Text1_Change()
{
    const QString text = m_ui->Text1->text();
    const int length = int(text.size());

    if (!text.isEmpty()) {
        // The matched entry is read right after the search; one that another
        // program deletes in between counts as no match.
        const std::optional<Entry> match =
            storeStep(m_store, m_context.storePath, [&](EntryStore& store) -> std::optional<Entry> {
                const std::optional<RowId> rowid = store.firstWithPrefix(text);
                return rowid ? store.entry(*rowid) : std::nullopt;
            });
        if (match) {
            m_ui->Text1->setCursorPosition(length);
            // By rowid, not by position: the list is not refreshed, so after
            // the editor has deleted or added entries, positions no longer
            // agree with the store. An entry the list does not hold leaves the
            // selection where it is.
            const int row = m_entries->rowOf(match->rowid);
            if (row >= 0)
                m_ui->List1->selectRow(row); // List1_Click runs in here
            // After the list's own reaction, so the matched entry is what shows.
            if (match->ref)
                m_ui->rtftext->setText(*match->ref);
        }
    }

    if (text == kEditorAccessString)
        showEditor();
    const bool snapshotWord = text == kSnapshotWord;
    m_ui->Picture5->setVisible(snapshotWord);
    m_ui->Label4->setVisible(!snapshotWord);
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
    const std::optional<QString> ref =
        storeStep(m_store, m_context.storePath, [&](EntryStore& store) -> std::optional<QString> {
            const std::optional<RowId> rowid = store.firstNamedIgnoringCase(name);
            if (!rowid)
                return std::nullopt;
            const std::optional<Entry> entry = store.entry(*rowid);
            return entry ? entry->ref : std::nullopt;
        });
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
    // Written after the search, so it wins over an entry named about.
    m_ui->rtftext->setText(aboutText());
}

void Morvantic_pro::Picture2_Click()
{
    setSearchText(QStringLiteral("help"));
}

void Morvantic_pro::Picture3_Click()
{
    if (isExitLockWord(m_ui->Text1->text())) {
        m_ui->rtftext->setText(exitLockMessage());
        return;
    }
    endProgram();
}

void Morvantic_pro::Picture4_Click()
{
    showMinimized();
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
