#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace morvantic {

// Counts this launch in the launch counter file at `path` and returns the new
// count text (the caller shows it followed by "."). Never fails: a file that
// cannot be read counts as empty, one that cannot be written keeps its old
// value, and a count that is not a number stays as it is.
//
// The count is written only to a regular file of that name, or where there
// is none; a symbolic link (whatever it points to), a folder, a pipe or a
// device at the path is left untouched, and counts as a file that cannot be
// written. In a folder that cannot be written, a writable counter file is
// written over in place.
QString countLaunch(const QString& path);

// How much of the counter file is read. The count sits at the very start, and
// a stray huge file must not be read whole; a first field that runs past this
// is cut here for the label, and the file is then left as it is.
inline constexpr qint64 kCounterReadLimit = 64 * 1024;

// The first field of the file's bytes: leading blanks skipped; a field opened
// by a double quote runs to the next one (both dropped), or to the end of the
// bytes when none follows; any other field runs to a comma, CR or LF.
QByteArray firstCounterField(QByteArrayView bytes);

// The count text plus one. Empty text counts as 0. Text that is not wholly a
// finite number in C notation (blanks around it aside) comes back unchanged.
QString increasedCount(const QString& count);

// A count as text: whole numbers below 2^53 in plain digits (every count a
// launch can reach stays exact), anything else in the shortest form that reads
// back to the same number, with an upper-case exponent: "1.5", "1E+308".
QString countText(double value);

// The file's one line: the count as a quoted field, then CR LF, in Latin-1
// (a character outside it becomes "?").
QByteArray counterLine(const QString& count);

} // namespace morvantic
