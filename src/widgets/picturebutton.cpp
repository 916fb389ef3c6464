#include "widgets/picturebutton.h"

#include "widgets/accessibility.h"
#include "widgets/keycodes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace morvantic {

PictureButton::PictureButton(QWidget* parent) : QWidget(parent)
{
    installButtonAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PictureButton::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    fitToPicture();
}

void PictureButton::setFlatBorder(bool flat)
{
    m_flatBorder = flat;
    fitToPicture();
}

// The size follows the picture whatever a form's geometry says. Without a
// picture yet, the form's size stands.
void PictureButton::fitToPicture()
{
    if (!m_picture.isNull())
        setFixedSize(sizeHint());
    updateGeometry();
    update();
}

QSize PictureButton::sizeHint() const
{
    const int border = m_flatBorder ? 1 : 0;
    return m_picture.deviceIndependentSize().toSize() + QSize(2 * border, 2 * border);
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int border = m_flatBorder ? 1 : 0;
    if (m_flatBorder) {
        // The system's window-frame colour, black.
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    painter.drawPixmap(border, border, m_picture);
}

void PictureButton::mousePressEvent(QMouseEvent* event)
{
    if (m_click.press(*event))
        setFocus(Qt::MouseFocusReason);
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_click.release(*event, rect()))
        emit clicked();
}

void PictureButton::keyPressEvent(QKeyEvent* event)
{
    if (!reportCharacter(this, *event, [this](int code) { emit keyPressed(code); }))
        return;
    // Taken here, so that no key reaches the window's own key handler while
    // the button has the focus.
    event->accept();
}

} // namespace morvantic
