#pragma once

#include "widgets/clicktracker.h"

#include <QPixmap>
#include <QWidget>

namespace morvantic {

// A focusable picture that acts as a button: exactly its bitmap's size plus
// its border (none, or a flat 1-pixel one), clicked with the mouse only. Keys
// pressed while it has the focus are reported, and do not press it.
class PictureButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap picture READ picture WRITE setPicture)
    Q_PROPERTY(bool flatBorder READ flatBorder WRITE setFlatBorder)

public:
    explicit PictureButton(QWidget* parent = nullptr);

    QPixmap picture() const { return m_picture; }
    // Also fixes the button's size to the picture and its border.
    void setPicture(const QPixmap& picture);
    bool flatBorder() const { return m_flatBorder; }
    void setFlatBorder(bool flat);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void clicked();
    // The character code of a key pressed while the button has the focus.
    void keyPressed(int charCode);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fitToPicture();

    QPixmap m_picture;
    bool m_flatBorder = false;
    ClickTracker m_click;
};

} // namespace morvantic
