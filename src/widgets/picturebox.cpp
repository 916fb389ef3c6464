/*
 * Draws a picture inside a frame and emits clicked for a left press and release over it. The left
 * press also gives it the focus; other buttons neither focus nor click it.
 */
#include "widgets/picturebox.h"

#include "widgets/accessibility.h"

#include <QMouseEvent>
#include <QPainter>

namespace morvantic {

PictureBox::PictureBox(QWidget* parent) : QFrame(parent)
{
    installButtonAccessibility();
    setFocusPolicy(Qt::StrongFocus);
}

void PictureBox::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The clip is saved and restored so that drawFrame can paint the border outside the contents
    // rect, which the clip would otherwise cut away.
    painter.save();
    painter.setClipRect(contentsRect());
    painter.drawPixmap(contentsRect().topLeft(), m_picture);
    painter.restore();
    drawFrame(&painter);
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    if (m_click.press(*event))
        setFocus(Qt::MouseFocusReason);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_click.release(*event, rect()))
        emit clicked();
}

} // namespace morvantic
