#pragma once

#include "widgets/clicktracker.h"

#include <QFrame>
#include <QPixmap>

namespace morvantic {

// A clickable picture box: a frame (any of QFrame's, such as a sunken 3-D
// one) with a picture drawn unscaled at the top-left of its inside and cut
// off where the inside ends. It can hold the focus; keys pass on untouched.
class PictureBox : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QPixmap picture READ picture WRITE setPicture)

public:
    explicit PictureBox(QWidget* parent = nullptr);

    QPixmap picture() const { return m_picture; }
    void setPicture(const QPixmap& picture);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap m_picture;
    ClickTracker m_click;
};

} // namespace morvantic
