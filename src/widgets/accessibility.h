#pragma once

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

} // namespace morvantic
