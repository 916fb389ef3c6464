#include "widgets/richtextbox.h"

#include "widgets/keycodes.h"

#include <QKeyEvent>

namespace morvantic {

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
}

void RichTextBox::setRtf(const QByteArray& rtf)
{
    // Placeholder until the reader lands: show the bytes as they are.
    setPlainText(QString::fromLatin1(rtf));
}

QString RichTextBox::text() const
{
    return toPlainText();
}

void RichTextBox::setText(const QString& text)
{
    setPlainText(text);
}

void RichTextBox::keyPressEvent(QKeyEvent* event)
{
    const int code = characterCode(*event);
    if (code >= 0)
        emit keyPressed(code);
    QTextEdit::keyPressEvent(event);
}

} // namespace morvantic
