#pragma once

#include <QByteArray>
#include <QImage>

namespace morvantic::drawpictures {

// Every picture of the program, drawn at its final pixel size.
QImage background();                                  // 507 x 407
QImage marble(int size);                              // the window icon's pattern, size x size
QImage arrowPointer();                                // 32 x 32, hot spot at (0, 0)
QImage aboutImage();                                  // 85 x 13
QImage helpImage();                                   // 53 x 13
QImage closeImage();                                  // 17 x 13
QImage minimiseImage(const QImage& background);       // 28 x 14
QImage snapshotButtonImage(const QImage& background); // 62 x 19
QImage snapshotImage();                               // 357 x 250

// The description pane's initial document.
QByteArray welcomeText();

} // namespace morvantic::drawpictures
