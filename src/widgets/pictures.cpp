#include "widgets/pictures.h"

namespace morvantic::pictures {

// Placeholders until the resources land.
QPixmap background() { return QPixmap(507, 407); }
QIcon windowIcon() { return QIcon(); }
QCursor arrowPointer() { return QCursor(Qt::ArrowCursor); }
QPixmap aboutImage() { return QPixmap(85, 13); }
QPixmap helpImage() { return QPixmap(53, 13); }
QPixmap closeImage() { return QPixmap(17, 13); }
QPixmap minimiseImage() { return QPixmap(28, 14); }
QPixmap snapshotButtonImage() { return QPixmap(62, 19); }
QPixmap snapshotImage() { return QPixmap(357, 250); }
QByteArray welcomeRtf() { return QByteArray(); }

} // namespace morvantic::pictures
