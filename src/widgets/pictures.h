#pragma once

#include <QByteArray>
#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace morvantic::pictures {

// The program's pictures, compiled in from resources/.
QPixmap background();          // 507 x 407, the main window's and the editor's background
QIcon windowIcon();            // 32 x 32 and 16 x 16 images
QCursor arrowPointer();        // 32 x 32, hot spot at the top-left corner
QPixmap aboutImage();          // 85 x 13
QPixmap helpImage();           // 53 x 13
QPixmap closeImage();          // 17 x 13, also the editor's and the snapshot window's close picture
QPixmap minimiseImage();       // 28 x 14
QPixmap snapshotButtonImage(); // 62 x 19
QPixmap snapshotImage();       // 357 x 250, the snapshot window's picture

// The description pane's initial rich-text document.
QByteArray welcomeRtf();

} // namespace morvantic::pictures
