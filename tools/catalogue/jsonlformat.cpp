/*
 * Writes each entry as one compact JSON object per line, with Name and Ref each null, a string, or
 * a one-member object naming an escape such as {"blob":"QUJD"}. JsonlReader reads line by line,
 * skips blank lines, parses each line with QJsonDocument and turns the two members into values
 * through readField. escapeByteOrderMarks runs on both the written and the read JSON, so U+FEFF
 * inside a string survives Qt's reader.
 */
#include "jsonlformat.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace morvantic::catalogue {

namespace {

// The kind and data of an escape are ASCII, a kind name with base64 or a number, so reading them
// as Latin-1 is exact.
QJsonValue jsonValue(const StoredValue& value)
{
    if (value.type == StoredValue::Type::Null)
        return QJsonValue(QJsonValue::Null);
    const auto [kind, data] = encodeEscape(value);
    if (kind.isEmpty())
        return QJsonValue(value.toText());
    return QJsonObject{{QString::fromLatin1(kind), QString::fromLatin1(data)}};
}

// The first character that is half of a surrogate pair without its other
// half: no character at all, which UTF-8 cannot carry.
qsizetype loneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return i;
    }
    return -1;
}

// Reads one field into `value`; returns why it cannot be read, or nothing.
QString readField(const QJsonObject& object, const QString& key, StoredValue& value)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        return QStringLiteral("The field \"%1\" is missing.").arg(key);
    if (it->isNull()) {
        value = StoredValue::null();
        return {};
    }
    if (it->isString()) {
        const QString text = it->toString();
        if (const qsizetype at = loneSurrogate(text); at >= 0)
            return QStringLiteral("The field \"%1\" holds the escape \\u%2, half of a surrogate "
                                  "pair, which is no character.")
                .arg(key)
                .arg(text.at(at).unicode(), 4, 16, QLatin1Char('0'));
        value = StoredValue::text(text);
        return {};
    }
    if (it->isObject()) {
        const QJsonObject escape = it->toObject();
        // An object with more than one member, or whose one member is not a string, gets the
        // general message below.
        if (escape.size() == 1 && escape.begin()->isString()) {
            const QString reason = decodeEscape(escape.begin().key().toUtf8(),
                                                escape.begin()->toString().toUtf8(), value);
            return reason.isEmpty() ? reason
                                    : QStringLiteral("The field \"%1\": %2").arg(key, reason);
        }
    }
    return QStringLiteral("The field \"%1\" must be text or null, or name a kind of value: "
                          "{\"textbytes\":...}, {\"blob\":...}, {\"integer\":...} or "
                          "{\"real\":...}.")
        .arg(key);
}

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char kEscapedByteOrderMark[] = "\\ufeff";

// Qt's JSON reader drops U+FEFF when it opens a string, taking it for a byte
// order mark; escaped, it is kept like any other character. Outside a string
// the character is not valid JSON either way.
QByteArray escapeByteOrderMarks(QByteArray json)
{
    qsizetype at = 0;
    while ((at = json.indexOf(kByteOrderMark, at)) >= 0) {
        if (at > 0 && json[at - 1] == '\\') {
            at += 3;
            continue;
        }
        json.replace(at, 3, kEscapedByteOrderMark);
    }
    return json;
}

} // namespace

QByteArray jsonlRecord(const StoredEntry& entry)
{
    const QJsonObject object{{QStringLiteral("Name"), jsonValue(entry.name)},
                             {QStringLiteral("Ref"), jsonValue(entry.ref)}};
    // The compact form keeps each record on one line, since a line break inside a string is
    // written as the escape \n.
    return escapeByteOrderMarks(QJsonDocument(object).toJson(QJsonDocument::Compact)) + '\n';
}

bool JsonlReader::next(ImportRow& row)
{
    for (;;) {
        QByteArray line;
        if (!readImportLine(m_input, m_line, line))
            return false;
        // Lines holding only white space are skipped and never become rows.
        if (line.trimmed().isEmpty())
            continue;

        row = ImportRow{};
        row.line = m_line;
        QJsonParseError error;
        // A line may hold a raw U+FEFF inside a string, which Qt's reader would drop unless it is
        // escaped first.
        const QJsonDocument document = QJsonDocument::fromJson(escapeByteOrderMarks(line), &error);
        if (error.error != QJsonParseError::NoError) {
            // QJsonParseError counts characters from 0; the message counts them from 1.
            row.malformed = QStringLiteral("Not valid JSON: %1 at character %2.")
                                .arg(error.errorString())
                                .arg(error.offset + 1);
        } else if (!document.isObject()) {
            row.malformed = QStringLiteral("Not a JSON object.");
        } else {
            const QJsonObject object = document.object();
            // Ref is read only when Name could be, so the first bad field is the one reported.
            row.malformed = readField(object, QStringLiteral("Name"), row.name);
            if (row.malformed.isEmpty())
                row.malformed = readField(object, QStringLiteral("Ref"), row.ref);
        }
        return true;
    }
}

} // namespace morvantic::catalogue
