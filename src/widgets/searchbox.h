#pragma once

#include <QLineEdit>

namespace morvantic {

// The main window's search box: a single-line text box that reports the
// character code of every key pressed in it before the key reaches the box.
class SearchBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit SearchBox(QWidget* parent = nullptr);

signals:
    void keyPressed(int charCode);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace morvantic
