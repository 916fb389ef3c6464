#pragma once

#include <QRect>

class QMouseEvent;

namespace morvantic {

// Tells a click from a press that slid off: as with any button, a click is the
// left button pressed on a control and released over it.
class ClickTracker
{
public:
    // True when the event starts a click.
    bool press(const QMouseEvent& event);
    // True when the event ends a click that started on the control at `area`.
    bool release(const QMouseEvent& event, const QRect& area);

private:
    bool m_pressed = false;
};

} // namespace morvantic
