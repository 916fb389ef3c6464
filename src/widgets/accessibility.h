#pragma once

class QString;
class QWidget;

namespace morvantic {

// Lets assistive technology see the picture-buttons, the picture box and the
// label-buttons for what they are: buttons, named by their accessible name,
// that a screen reader's press action clicks just as the mouse does (and, like
// the mouse, not while they are hidden or disabled). Without this they would be
// announced as a bare picture or as static text that nothing can press.
//
// The controls call it from their constructors, before anything can ask for
// their accessible interface; calls after the first do nothing.
void installButtonAccessibility();

// Lets assistive technology see a top-level window as a frame, a window with a
// title of its own, rather than as a bare filler.
void exposeAsFrame(QWidget* window);

// Tells assistive technology why an action was refused at `control`: the reason
// becomes the control's accessible description and the change is announced,
// so a screen reader says it at once while the control has the focus, and with
// the control's name whenever the focus comes to it. Call it before moving the
// focus there. Announced again when the same reason is given again.
void announceRefusal(QWidget* control, const QString& reason);

// Takes back a reason given by announceRefusal: the control gets its own
// description again. Nothing happens where no reason was given.
void withdrawRefusal(QWidget* control);

} // namespace morvantic
