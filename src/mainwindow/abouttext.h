#pragma once

#include <QString>

namespace morvantic {

// The about button's text: one line of six items, each after its own run of
// blanks, which spaces the items out in the description pane.
QString aboutText();

} // namespace morvantic
