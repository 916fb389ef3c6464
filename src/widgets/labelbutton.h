#pragma once

#include "widgets/clicktracker.h"

#include <QLabel>

namespace morvantic {

// A label that serves as a text button: it takes no focus and reports a mouse
// click (press and release over the label).
class LabelButton : public QLabel
{
    Q_OBJECT

public:
    explicit LabelButton(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ClickTracker m_click;
};

} // namespace morvantic
