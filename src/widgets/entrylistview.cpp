#include "widgets/entrylistview.h"

#include "widgets/keycodes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace morvantic {

EntryListView::EntryListView(QWidget* parent) : QListView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row is one line of the same font: the view need not measure a
    // million rows to lay them out.
    setUniformItemSizes(true);
}

void EntryListView::setModel(QAbstractItemModel* model)
{
    QListView::setModel(model);
    if (selectionModel()) {
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &EntryListView::onSelectionChanged);
    }
}

int EntryListView::selectedRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void EntryListView::selectRow(int row)
{
    if (!model())
        return;
    const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
    if (!index.isValid())
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

QItemSelectionModel::SelectionFlags EntryListView::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const
{
    // A list box has no way to be left without a selection: Ctrl with a click
    // or Space keeps the selected row selected.
    const auto command = QListView::selectionCommand(index, event);
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::NoUpdate;
    return command;
}

void EntryListView::keyPressEvent(QKeyEvent* event)
{
    // A handler may end the program and take the list with it.
    const QPointer<EntryListView> alive(this);
    emit keyDown(event->key(), event->modifiers());
    if (!alive)
        return;
    if (!reportCharacter(this, *event, [this](int code) { emit keyPress(code); }))
        return;
    QListView::keyPressEvent(event);
    event->accept();
}

void EntryListView::keyReleaseEvent(QKeyEvent* event)
{
    emit keyUp(event->key(), event->modifiers());
    event->accept();
}

void EntryListView::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    // The view makes the first row current, unselected, when it gets the focus;
    // the down arrow would then skip it. With nothing selected, the first key
    // selects the first row, as in a list box.
    if (selectionModel() && !selectionModel()->hasSelection())
        selectionModel()->clearCurrentIndex();
}

void EntryListView::mousePressEvent(QMouseEvent* event)
{
    m_pressReported = false;
    QListView::mousePressEvent(event);
}

void EntryListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_pressReported = true;
    QListView::mouseDoubleClickEvent(event);
}

void EntryListView::mouseReleaseEvent(QMouseEvent* event)
{
    const bool reported = m_pressReported;
    m_pressReported = false;
    QListView::mouseReleaseEvent(event);
    if (reported || event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index.row() == selectedRow())
        emit listClicked();
}

void EntryListView::onSelectionChanged()
{
    m_pressReported = true;
    emit listClicked();
}

} // namespace morvantic
