#pragma once

#include <QByteArray>
#include <QString>

namespace morvantic {

// What the description pane needs from a rich-text document: its text and the
// font the text starts in. Formatting beyond that is not kept.
struct RtfDocument
{
    // Paragraphs separated by "\n"; the \par that closes the last paragraph
    // adds nothing.
    QString text;
    // The font of the first character of text (or the document's default font
    // when there is no text); empty when the document names none.
    QString fontFamily;
    // Its size in points, or 0 when the document does not set one.
    qreal pointSize = 0;
    // Its character set (\fcharset: 0 ANSI, 204 Cyrillic, ...), or -1 when the
    // font table does not give one.
    int charset = -1;
};

// Reads a rich-text document. Understands groups, the font table, \ansicpg
// with the code pages 1251 and 1252 (any other code page is read as Latin-1),
// \par, \line, \tab, \fs, \u with \uc, and skips every other control word and
// every destination it does not know. Any input is accepted: unbalanced
// braces, truncated escapes, huge numbers and deep nesting are all read to the
// end without failing, in time linear in the input's size.
RtfDocument readRtf(const QByteArray& rtf);

} // namespace morvantic
