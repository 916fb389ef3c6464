#pragma once

#include <QWidget>

namespace morvantic {

// The borderless snapshot window.
class vista : public QWidget
{
    Q_OBJECT

public:
    explicit vista(QWidget* parent = nullptr);

    // Shows the window; it is created once and hidden, never destroyed, by a click.
    void Show();
};

} // namespace morvantic
