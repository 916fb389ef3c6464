#pragma once

#include <functional>

class QKeyEvent;
class QObject;

namespace morvantic {

inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;

// The character code a key press produces (13 for Enter, 27 for Escape, the
// character itself for printable keys), or -1 for keys that produce none, such
// as the arrows and the modifiers.
int characterCode(const QKeyEvent& event);

// Reports the key's character code through `report`, when it has one, before
// `control` handles the key. False when a handler took the control away (it
// ended the program): the caller must not touch it again.
bool reportCharacter(QObject* control, const QKeyEvent& event,
                     const std::function<void(int)>& report);

} // namespace morvantic
