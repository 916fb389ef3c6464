#include "widgets/searchbox.h"

#include "widgets/keycodes.h"

#include <QKeyEvent>

namespace morvantic {

SearchBox::SearchBox(QWidget* parent) : QLineEdit(parent) {}

void SearchBox::keyPressEvent(QKeyEvent* event)
{
    if (!reportCharacter(this, *event, [this](int code) { emit keyPressed(code); }))
        return;
    QLineEdit::keyPressEvent(event);
    // Keys the box has no use for (Enter, Escape) stop here: the window sees a
    // key only when none of its controls has the focus.
    event->accept();
}

} // namespace morvantic
