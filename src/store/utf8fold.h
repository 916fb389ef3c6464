#pragma once

#include <QByteArrayView>
#include <string>
#include <string_view>

namespace morvantic {

// The same folding as foldCase() (simple Unicode case folding, one code point
// at a time), done on UTF-8 bytes straight into `buffer`, whose start it
// returns: for searching a whole catalogue's text without making a QString
// of each value. foldCase(t).toUtf8() and this on t.toUtf8() give the same
// bytes. Bytes that are not UTF-8 are copied as they are. Line breaks stay
// where they were, so the folded text has the same lines.
std::string_view foldCaseUtf8(QByteArrayView utf8, std::string& buffer);

} // namespace morvantic
