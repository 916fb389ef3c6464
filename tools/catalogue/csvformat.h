#pragma once

#include "importrow.h"
#include "store/storedvalue.h"

#include <QByteArray>
#include <QIODevice>
#include <vector>

namespace morvantic::catalogue {

// The header line "Name,Ref" and CR LF.
QByteArray csvHeader();

// One entry as a record: UTF-8 text between double quotes (a quote inside it
// doubled, line breaks kept), \N for no value, any other value as its escape
// (\blob:BASE64), unquoted; CR LF at the end.
QByteArray csvRecord(const StoredEntry& entry);

// Reads records as RFC 4180 has them, with the header line first. A record
// may span lines inside quotes; its line number is that of its first line.
class CsvReader final : public RowReader
{
public:
    explicit CsvReader(QIODevice& input) : m_input(input) {}
    bool next(ImportRow& row) override;

private:
    struct Field
    {
        QByteArray bytes;
        bool quoted = false;
        friend bool operator==(const Field&, const Field&) = default;
    };
    using Fields = std::vector<Field>;

    // Appends the next line of the input, line end included; false at the end.
    bool appendLine(QByteArray& record);
    // Splits a record into fields, reading further lines while a quote is
    // open; returns why it cannot, or nothing.
    QString parse(QByteArray& record, Fields& fields);

    QIODevice& m_input;
    qint64 m_line = 0;
    bool m_pastHeader = false;
};

} // namespace morvantic::catalogue
