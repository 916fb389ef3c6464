/*
 * Writes entries as CSV records and reads them back as import rows. csvRecord quotes every text
 * value, so an unquoted field on reading is always \N or an escape, and valueOf relies on that
 * split. CsvReader::next pulls a line through appendLine, hands it to parse, which splits it into
 * fields and pulls further lines while a quote is open, then checks the header and field count
 * before turning each field into a value. A reader is used once from the top of its input, since
 * m_pastHeader and m_line only move forward.
 */
#include "csvformat.h"

namespace morvantic::catalogue {

namespace {

// Example: the text a"b is written "a""b". A value with no plain text form is written bare, as in
// \blob:QUJD, and text that begins with a backslash is still quoted, so the reader never takes it
// for an escape.
void appendField(QByteArray& record, const StoredValue& value)
{
    if (value.type == StoredValue::Type::Null) {
        record += "\\N";
        return;
    }
    // encodeEscape gives an empty kind for valid UTF-8 text, which falls through to the quoted
    // form below; null never reaches this call.
    if (const auto [kind, data] = encodeEscape(value); !kind.isEmpty()) {
        record += '\\' + kind + ':' + data;
        return;
    }
    record += '"';
    record += QByteArray(value.bytes).replace('"', "\"\"");
    record += '"';
}

// The empty case covers a last line with no line end.
bool isLineEnd(QByteArrayView rest)
{
    return rest.isEmpty() || rest == "\n" || rest == "\r\n";
}

// A field's value; returns why it has none, or nothing.
QString valueOf(const QByteArray& field, bool quoted, qsizetype number, StoredValue& value)
{
    // A quoted field is text even when it begins with a backslash; an unquoted field with no
    // backslash, such as abc, is taken as text too.
    if (quoted || !field.startsWith('\\')) {
        if (!QByteArrayView(field).isValidUtf8())
            return QStringLiteral("Field %1 is not valid UTF-8 text.").arg(number);
        value = {StoredValue::Type::Text, field};
        return {};
    }
    if (field == "\\N") {
        value = StoredValue::null();
        return {};
    }
    // For \blob:QUJD the colon is at 5, so the kind is the four bytes after the backslash ("blob")
    // and the data is everything after the colon ("QUJD").
    const qsizetype colon = field.indexOf(':');
    const QString reason =
        colon < 0 ? QStringLiteral("\"%1\" is neither \\N nor an escape such as \\blob:...")
                        .arg(QString::fromUtf8(field))
                  : decodeEscape(QByteArrayView(field).sliced(1, colon - 1),
                                 QByteArrayView(field).sliced(colon + 1), value);
    if (reason.isEmpty())
        return {};
    return QStringLiteral("Field %1 begins with \\ (text that does is written between quotes): %2")
        .arg(number)
        .arg(reason);
}

} // namespace

QByteArray csvHeader()
{
    return QByteArrayLiteral("Name,Ref\r\n");
}

QByteArray csvRecord(const StoredEntry& entry)
{
    QByteArray record;
    appendField(record, entry.name);
    record += ',';
    appendField(record, entry.ref);
    record += "\r\n";
    return record;
}

bool CsvReader::appendLine(QByteArray& record)
{
    QByteArray line;
    if (!readImportLine(m_input, m_line, line))
        return false;
    record += line;
    return true;
}

// `i` moves through `record`, which may grow while a quoted field is open; the bytes already read
// stay where they are, so `i` stays valid. Example: "a""b",\N gives the quoted field a"b, then the
// bare field \N.
QString CsvReader::parse(QByteArray& record, Fields& fields)
{
    qsizetype i = 0;
    for (;;) {
        if (i < record.size() && record[i] == '"') {
            ++i;
            QByteArray value;
            for (;;) {
                const qsizetype quote = record.indexOf('"', i);
                // No closing quote on this line: the rest, its line end included, belongs to the
                // value, and the search goes on in the next line.
                if (quote < 0) {
                    value += QByteArrayView(record).sliced(i);
                    i = record.size();
                    if (!appendLine(record))
                        return QStringLiteral(
                            "A quoted field is not closed by the end of the file.");
                    continue;
                }
                value += QByteArrayView(record).sliced(i, quote - i);
                i = quote + 1;
                // A quote followed by another quote stands for one quote; any other quote closes
                // the field.
                if (i == record.size() || record[i] != '"')
                    break;
                value += '"';
                ++i;
            }
            fields.push_back({value, true});
        } else {
            const qsizetype start = i;
            while (i < record.size() && record[i] != ',' && record[i] != '\r' &&
                   record[i] != '\n') {
                if (record[i] == '"')
                    return QStringLiteral(
                               "Field %1 holds a double quote but does not begin with one.")
                        .arg(fields.size() + 1);
                ++i;
            }
            // Nothing at all is what a record cut short looks like; no value
            // is written \N, empty text "".
            if (i == start)
                return QStringLiteral("Field %1 is empty, as in a record cut short: write \"\" "
                                      "for empty text, \\N for no value.")
                    .arg(fields.size() + 1);
            fields.push_back({record.mid(start, i - start), false});
        }

        // A comma always starts another field, so a trailing comma, as in "x",CR LF, ends in the
        // empty-field error for field 2.
        if (i < record.size() && record[i] == ',') {
            ++i;
            continue;
        }
        if (isLineEnd(QByteArrayView(record).sliced(i)))
            return {};
        // By now the field just read has been pushed, so fields.size() is its own number.
        return QStringLiteral(
                   "Field %1 is followed by something other than a comma or the line end.")
            .arg(fields.size());
    }
}

// row.line is taken before parse may read further lines, so a record that spans lines is numbered
// by its first line.
bool CsvReader::next(ImportRow& row)
{
    for (;;) {
        QByteArray record;
        if (!appendLine(record))
            return false;
        // A line holding nothing but its line end is skipped and never becomes a row.
        if (isLineEnd(record))
            continue;

        row = ImportRow{};
        row.line = m_line;
        Fields fields;
        row.malformed = parse(record, fields);

        // On the first record a quoted or bare Name,Ref counts as the header; after it only the
        // bare form is refused as a second header.
        const bool isHeader = row.malformed.isEmpty() && fields.size() == 2 &&
                              fields[0].bytes == "Name" && fields[1].bytes == "Ref";
        // The first record that is not blank settles the header once either way, so a missing
        // header costs one refused row and the rows after it are read as entries.
        if (!m_pastHeader) {
            m_pastHeader = true;
            if (isHeader)
                continue;
            if (row.malformed.isEmpty())
                row.malformed = QStringLiteral("The first line must be the header Name,Ref.");
        } else if (isHeader && !fields[0].quoted && !fields[1].quoted) {
            // Quoted, it is an entry named Name; bare, a second file's header
            // (two exports joined), which would become an entry by mistake.
            row.malformed = QStringLiteral("A second header line Name,Ref: the header comes "
                                           "once, first; an entry named Name is written "
                                           "\"Name\",\"Ref\".");
        }
        // Each check runs only while no reason has been found, so the first problem in a row is
        // the one reported.
        if (row.malformed.isEmpty() && fields.size() != 2)
            row.malformed = QStringLiteral("A record has 2 fields, Name and Ref; this one has %1.")
                                .arg(fields.size());
        if (row.malformed.isEmpty())
            row.malformed = valueOf(fields[0].bytes, fields[0].quoted, 1, row.name);
        if (row.malformed.isEmpty())
            row.malformed = valueOf(fields[1].bytes, fields[1].quoted, 2, row.ref);
        return true;
    }
}

} // namespace morvantic::catalogue
