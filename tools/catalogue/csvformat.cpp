#include "csvformat.h"

#include <QStringDecoder>

namespace morvantic::catalogue {

namespace {

void appendField(QByteArray& record, const std::optional<QString>& text)
{
    if (!text)
        return;
    QByteArray bytes = text->toUtf8();
    record += '"';
    record += bytes.replace('"', "\"\"");
    record += '"';
}

bool isLineEnd(QByteArrayView rest)
{
    return rest.isEmpty() || rest == "\n" || rest == "\r\n";
}

// Strict UTF-8, and a byte order mark at the start of a field is kept as a
// character: it was part of the text when it was exported.
std::optional<QString> decodeUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QByteArray csvHeader()
{
    return QByteArrayLiteral("Name,Ref\r\n");
}

QByteArray csvRecord(const Entry& entry)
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

QString CsvReader::parse(QByteArray& record, Fields& fields)
{
    qsizetype i = 0;
    for (;;) {
        if (i < record.size() && record[i] == '"') {
            ++i;
            QByteArray value;
            for (;;) {
                const qsizetype quote = record.indexOf('"', i);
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
                if (i == record.size() || record[i] != '"')
                    break;
                value += '"';
                ++i;
            }
            fields.push_back(value);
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
            if (i == start)
                fields.push_back(std::nullopt);
            else
                fields.push_back(record.mid(start, i - start));
        }

        if (i < record.size() && record[i] == ',') {
            ++i;
            continue;
        }
        if (isLineEnd(QByteArrayView(record).sliced(i)))
            return {};
        return QStringLiteral(
                   "Field %1 is followed by something other than a comma or the line end.")
            .arg(fields.size());
    }
}

bool CsvReader::next(ImportRow& row)
{
    for (;;) {
        QByteArray record;
        if (!appendLine(record))
            return false;
        if (isLineEnd(record))
            continue;

        row = ImportRow{};
        row.line = m_line;
        Fields fields;
        row.malformed = parse(record, fields);

        if (!m_pastHeader) {
            m_pastHeader = true;
            if (row.malformed.isEmpty() && fields == Fields{"Name", "Ref"})
                continue;
            if (row.malformed.isEmpty())
                row.malformed = QStringLiteral("The first line must be the header Name,Ref.");
        }
        if (row.malformed.isEmpty() && fields.size() != 2)
            row.malformed = QStringLiteral("A record has 2 fields, Name and Ref; this one has %1.")
                                .arg(fields.size());
        if (row.malformed.isEmpty() && fields[0])
            row.name = decodeUtf8(*fields[0]);
        if (row.malformed.isEmpty() && fields[1])
            row.ref = decodeUtf8(*fields[1]);
        if (row.malformed.isEmpty() && ((fields[0] && !row.name) || (fields[1] && !row.ref)))
            row.malformed = QStringLiteral("The text is not valid UTF-8.");
        return true;
    }
}

} // namespace morvantic::catalogue
