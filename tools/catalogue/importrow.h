#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

class QIODevice;

namespace morvantic::catalogue {

// One entry as an import file gives it.
struct ImportRow
{
    qint64 line = 0; // where it starts in the file, counted from 1
    std::optional<QString> name;
    std::optional<QString> ref;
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

} // namespace morvantic::catalogue
