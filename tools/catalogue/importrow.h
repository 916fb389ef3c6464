#pragma once

#include <optional>
#include <QString>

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

} // namespace morvantic::catalogue
