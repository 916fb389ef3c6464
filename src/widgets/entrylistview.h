#pragma once

#include <QListView>

namespace morvantic {

// A single-selection list of names with the events of a classic list box.
//
// A key raises keyDown, then keyPress for keys that produce a character, then
// the list moves its selection, and keyUp comes on release: so a handler of
// keyUp sees the newly selected row. listClicked comes on every change of the
// selection, by mouse, keys or program, and on a click on the selected row.
// Once a row is selected, some row stays selected.
class EntryListView : public QListView
{
    Q_OBJECT

public:
    explicit EntryListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // The selected row, or -1 when none is.
    int selectedRow() const;
    // Selects a row and scrolls it into view.
    void selectRow(int row);

signals:
    void listClicked();
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void keyPress(int charCode);
    void keyUp(int key, Qt::KeyboardModifiers modifiers);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void onSelectionChanged();

    // Whether the current mouse press changed the selection (it then has been
    // reported already), or was the second press of a double-click.
    bool m_pressReported = false;
};

} // namespace morvantic
