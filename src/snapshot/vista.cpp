#include "snapshot/vista.h"

#include "ui_vista.h"
#include "widgets/pictures.h"
#include "widgets/windowstyle.h"

#include <QCloseEvent>

namespace morvantic {

vista::vista(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::vista>())
{
    m_ui->setupUi(this);
    makeBorderlessWindow(this, QSize(359, 251));

    // The button face shows only in the strip below the picture.
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);
    setCursor(Qt::ArrowCursor);

    m_ui->Picture1->setPicture(pictures::snapshotImage());
    m_ui->Picture2->setPicture(pictures::closeImage());
    connect(m_ui->Picture1, &PictureBox::clicked, this, &vista::Picture1_Click);
    connect(m_ui->Picture2, &PictureButton::clicked, this, &vista::Picture2_Click);
}

vista::~vista() = default;

void vista::Show()
{
    if (!m_placed) {
        centreOnScreen(this);
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
}

// Without a title bar there is no way to close the window but its pictures;
// a close asked for from outside (a window manager's shortcut) is refused.
void vista::closeEvent(QCloseEvent* event)
{
    if (event->spontaneous())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void vista::Picture1_Click()
{
    hide();
}

void vista::Picture2_Click()
{
    hide();
}

} // namespace morvantic
