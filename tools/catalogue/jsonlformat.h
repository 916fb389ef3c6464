#pragma once

#include "importrow.h"
#include "store/entrystore.h"

#include <QByteArray>
#include <QIODevice>

namespace morvantic::catalogue {

// One entry as a line of JSON: {"Name":...,"Ref":...}, null for no value,
// ended by LF. A line break inside a value is escaped, so one line is one entry.
QByteArray jsonlRecord(const Entry& entry);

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
