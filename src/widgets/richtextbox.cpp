#include "widgets/richtextbox.h"

#include "widgets/keycodes.h"
#include "widgets/rtfreader.h"
#include "widgets/windowstyle.h"

#include <QKeyEvent>

namespace morvantic {

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    // Tab moves on to the next control, as in the windows' focus order.
    setTabChangesFocus(true);
}

void RichTextBox::setRtf(const QByteArray& rtf)
{
    const RtfDocument document = readRtf(rtf);
    const QFont base = font();
    const QString family = document.fontFamily.isEmpty() ? base.family() : document.fontFamily;
    const qreal size = document.pointSize > 0 ? document.pointSize : base.pointSizeF();
    setFont(fontOrClosestSansSerif(family, size > 0 ? size : 8.25, base.bold()));
    setText(document.text);
}

QString RichTextBox::text() const
{
    // The document turns line ends into paragraphs and non-breaking spaces
    // into spaces, so its plain text is not always what was written; a box
    // nobody has typed in must not change the text it is read back for.
    const QString raw = document()->toRawText();
    if (raw == m_shown)
        return m_written;
    const QString lineEnd =
        m_written.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    text.reserve(raw.size());
    for (const QChar c : raw) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            text += lineEnd;
        else
            text += c;
    }
    return text;
}

void RichTextBox::setText(const QString& text)
{
    setPlainText(text);
    m_written = text;
    m_shown = document()->toRawText();
}

void RichTextBox::keyPressEvent(QKeyEvent* event)
{
    if (!reportCharacter(this, *event, [this](int code) { emit keyPressed(code); }))
        return;
    QTextEdit::keyPressEvent(event);
    // Keys the box does not use stop here too: the window's own key handler
    // sees keys only while no control has the focus.
    event->accept();
}

} // namespace morvantic
