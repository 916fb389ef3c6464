#include "mainwindow/typedcommands.h"

#include <algorithm>

namespace morvantic {

bool isExitLockWord(QStringView text)
{
    return std::find(kExitLockWords.begin(), kExitLockWords.end(), text) != kExitLockWords.end();
}

QString exitLockMessage()
{
    // The blanks push the message towards the middle of the pane's first line.
    return QString(32, QLatin1Char(' ')) + QStringLiteral("Вы запретили себе выход.");
}

} // namespace morvantic
