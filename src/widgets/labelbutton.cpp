#include "widgets/labelbutton.h"

#include "widgets/accessibility.h"

#include <QMouseEvent>

namespace morvantic {

LabelButton::LabelButton(QWidget* parent) : QLabel(parent)
{
    installButtonAccessibility();
    setFocusPolicy(Qt::NoFocus);
}

void LabelButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void LabelButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A click counts only when released over the label, as with any button.
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    if (click)
        emit clicked();
}

} // namespace morvantic
