/*
 * Maps key events to classic character codes and hands each code to a callback. It then tells the
 * caller whether the control that got the key still exists after the callback ran.
 */
#include "widgets/keycodes.h"

#include <QKeyEvent>
#include <QPointer>

namespace morvantic {

int characterCode(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Escape:
        return kEscape;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kEnter;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    default:
        break;
    }
    // Keys not handled above give the first UTF-16 unit of their text, or -1 when they produce no
    // text.
    const QString text = event.text();
    if (text.isEmpty())
        return -1;
    return text.at(0).unicode();
}

bool reportCharacter(QObject* control, const QKeyEvent& event,
                     const std::function<void(int)>& report)
{
    const int code = characterCode(event);
    if (code < 0)
        return true;
    // The guarded pointer goes null if the callback deletes the control, which is what the
    // returned value reports.
    const QPointer<QObject> alive(control);
    report(code);
    return !alive.isNull();
}

} // namespace morvantic
