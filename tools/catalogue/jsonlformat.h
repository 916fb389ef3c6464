#pragma once

#include "importrow.h"
#include "store/storedvalue.h"

#include <QByteArray>
#include <QIODevice>

namespace morvantic::catalogue {

// One entry as a line of JSON: {"Name":...,"Ref":...}, null for no value,
// a string for UTF-8 text, and an object naming the kind for any other value
// ({"blob":"BASE64"}); ended by LF. A line break inside a value is escaped,
// so one line is one entry.
QByteArray jsonlRecord(const StoredEntry& entry);

class JsonlReader final : public RowReader
{
public:
    explicit JsonlReader(QIODevice& input) : m_input(input) {}
    bool next(ImportRow& row) override;

private:
    QIODevice& m_input;
    qint64 m_line = 0;
};

} // namespace morvantic::catalogue
