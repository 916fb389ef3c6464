/*
 * Holds what the CSV and JSONL readers share: reading numbered lines, and the escapes that carry a
 * value with no plain text form as a kind and a data part. decodeEscape and encodeEscape use the
 * same kind names, so a value that encodeEscape writes is one that decodeEscape reads back.
 */
#include "importrow.h"

#include <QIODevice>
#include <QLocale>

namespace morvantic::catalogue {

bool readImportLine(QIODevice& input, qint64& lineNumber, QByteArray& line)
{
    // A line read keeps its line end and so has at least one byte; only the end of the input or a
    // read error gives an empty array.
    line = input.readLine();
    if (line.isEmpty())
        return false;
    ++lineNumber;
    // The byte order mark is dropped from the first line alone; anywhere else it is left to the
    // format.
    if (lineNumber == 1 && line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    return true;
}

QString decodeEscape(QByteArrayView kind, QByteArrayView data, StoredValue& value)
{
    using Type = StoredValue::Type;
    // With AbortOnBase64DecodingErrors a bad character fails the decoding instead of being
    // skipped. textbytes gives text whose bytes need not be UTF-8.
    if (kind == "textbytes" || kind == "blob") {
        const auto decoded = QByteArray::fromBase64Encoding(
            data.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return QStringLiteral("The %1 data is not valid base64.").arg(QLatin1String(kind));
        value = {kind == "blob" ? Type::Blob : Type::Text, *decoded};
        return {};
    }
    bool valid = false;
    if (kind == "integer") {
        // The number is written back in its own form, so "007" is stored as "7".
        const qint64 number = data.toByteArray().toLongLong(&valid);
        if (!valid)
            return QStringLiteral("The integer \"%1\" is not a whole number that fits 64 bits.")
                .arg(QString::fromUtf8(data));
        value = {Type::Integer, QByteArray::number(number)};
        return {};
    }
    if (kind == "real") {
        const double number = data.toByteArray().toDouble(&valid);
        if (!valid)
            return QStringLiteral("The real \"%1\" is not a number.").arg(QString::fromUtf8(data));
        // Stored in the shortest form that reads back as the same double: "0.10" becomes "0.1".
        value = {Type::Real, QByteArray::number(number, 'g', QLocale::FloatingPointShortest)};
        return {};
    }
    return QStringLiteral("\"%1\" names no kind of value: use textbytes, blob, integer or real.")
        .arg(QString::fromUtf8(kind));
}

std::pair<QByteArray, QByteArray> encodeEscape(const StoredValue& value)
{
    using Type = StoredValue::Type;
    switch (value.type) {
    case Type::Null:
        return {};
    case Type::Text:
        if (value.isValidText())
            return {};
        return {"textbytes", value.bytes.toBase64()};
    case Type::Blob:
        return {"blob", value.bytes.toBase64()};
    case Type::Integer:
    case Type::Real:
        // Their bytes go as they are, under the kind that typeName gives.
        return {value.typeName(), value.bytes};
    }
    return {};
}

} // namespace morvantic::catalogue
