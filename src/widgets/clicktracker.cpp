/*
 * Pairs a left-button press with its release: only a release inside the given area, after a press
 * this tracker saw, counts as a click.
 */
#include "widgets/clicktracker.h"

#include <QMouseEvent>

namespace morvantic {

bool ClickTracker::press(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton)
        return false;
    m_pressed = true;
    return true;
}

bool ClickTracker::release(const QMouseEvent& event, const QRect& area)
{
    if (event.button() != Qt::LeftButton)
        return false;
    const bool click = m_pressed && area.contains(event.position().toPoint());
    // Cleared on every left release, so a second release without a new press is never a click.
    m_pressed = false;
    return click;
}

} // namespace morvantic
