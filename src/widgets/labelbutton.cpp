/*
 * Turns a label into a text button that never takes the focus: its ClickTracker pairs press and
 * release, and clicked fires on a release over the label.
 */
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
    m_click.press(*event);
}

void LabelButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_click.release(*event, rect()))
        emit clicked();
}

} // namespace morvantic
