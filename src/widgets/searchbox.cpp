#include "widgets/searchbox.h"

#include "widgets/keycodes.h"

#include <QKeyEvent>
#include <QPointer>

namespace morvantic {

SearchBox::SearchBox(QWidget* parent) : QLineEdit(parent) {}

void SearchBox::keyPressEvent(QKeyEvent* event)
{
    const int code = characterCode(*event);
    if (code >= 0) {
        // The handler may end the program and take the box with it.
        const QPointer<SearchBox> alive(this);
        emit keyPressed(code);
        if (!alive)
            return;
    }
    QLineEdit::keyPressEvent(event);
    // Keys the box has no use for (Enter, Escape) stop here: the window sees a
    // key only when none of its controls has the focus.
    event->accept();
}

} // namespace morvantic
