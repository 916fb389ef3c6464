#pragma once

#include "store/storedvalue.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace morvantic::catalogue {

// One entry as an import file gives it.
struct ImportRow
{
    qint64 line = 0; // where it starts in the file, counted from 1
    StoredValue name;
    StoredValue ref;
    QString malformed; // why the line could not be read, or empty
};

// Reads the entries of an import file one after another.
class RowReader
{
public:
    virtual ~RowReader() = default;
    // False at the end of the input.
    virtual bool next(ImportRow& row) = 0;
};

// The next line of an import file into `line`, counting it in `lineNumber`; a
// byte order mark before the first line is dropped. False at the end.
bool readImportLine(QIODevice& input, qint64& lineNumber, QByteArray& line);

// The value that an escape names: "textbytes" or "blob" with base64 data,
// "integer" or "real" with a number in C's notation. Returns why it cannot,
// or nothing.
QString decodeEscape(QByteArrayView kind, QByteArrayView data, StoredValue& value);

// The kind and data that carry a value that is not UTF-8 text; the kind is
// empty for null and for UTF-8 text, which the formats write as they are.
std::pair<QByteArray, QByteArray> encodeEscape(const StoredValue& value);

} // namespace morvantic::catalogue
