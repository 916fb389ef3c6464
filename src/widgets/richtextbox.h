#pragma once

#include <QTextEdit>

namespace morvantic {

// The rich-text box of the description pane and of the editor's description
// box: takes a rich-text document or plain text, gives its plain text back, and
// reports every key pressed in it before the key takes effect.
class RichTextBox : public QTextEdit
{
    Q_OBJECT

public:
    explicit RichTextBox(QWidget* parent = nullptr);

    // Replaces the content with a rich-text document (see rtfreader.h), shown
    // in the document's font and size.
    void setRtf(const QByteArray& rtf);
    // The plain-text property, read and written as a whole. What was written
    // is read back exactly, line ends and all, as long as nobody has typed in
    // the box since; after typing, lines end as they did in what was written.
    QString text() const;
    void setText(const QString& text);

signals:
    // The character code of the key; the key still reaches the box afterwards.
    void keyPressed(int charCode);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_written; // the text last written
    QString m_shown;   // what the document made of it
};

} // namespace morvantic
