#pragma once

class QKeyEvent;

namespace morvantic {

inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;

// The character code a key press produces (13 for Enter, 27 for Escape, the
// character itself for printable keys), or -1 for keys that produce none, such
// as the arrows and the modifiers.
int characterCode(const QKeyEvent& event);

} // namespace morvantic
