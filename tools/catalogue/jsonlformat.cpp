#include "jsonlformat.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace morvantic::catalogue {

namespace {

QJsonValue jsonValue(const std::optional<QString>& text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// Reads one field into `value`; returns why it cannot be read, or nothing.
QString readField(const QJsonObject& object, const QString& key, std::optional<QString>& value)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        return QStringLiteral("The field \"%1\" is missing.").arg(key);
    if (it->isNull()) {
        value.reset();
        return {};
    }
    if (!it->isString())
        return QStringLiteral("The field \"%1\" must be text or null.").arg(key);
    value = it->toString();
    return {};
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

QByteArray jsonlRecord(const Entry& entry)
{
    const QJsonObject object{{QStringLiteral("Name"), jsonValue(entry.name)},
                             {QStringLiteral("Ref"), jsonValue(entry.ref)}};
    return escapeByteOrderMarks(QJsonDocument(object).toJson(QJsonDocument::Compact)) + '\n';
}

bool JsonlReader::next(ImportRow& row)
{
    for (;;) {
        QByteArray line;
        if (!readImportLine(m_input, m_line, line))
            return false;
        if (line.trimmed().isEmpty())
            continue;

        row = ImportRow{};
        row.line = m_line;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(escapeByteOrderMarks(line), &error);
        if (error.error != QJsonParseError::NoError) {
            row.malformed = QStringLiteral("Not valid JSON: %1 at character %2.")
                                .arg(error.errorString())
                                .arg(error.offset + 1);
        } else if (!document.isObject()) {
            row.malformed = QStringLiteral("Not a JSON object.");
        } else {
            const QJsonObject object = document.object();
            row.malformed = readField(object, QStringLiteral("Name"), row.name);
            if (row.malformed.isEmpty())
                row.malformed = readField(object, QStringLiteral("Ref"), row.ref);
        }
        return true;
    }
}

} // namespace morvantic::catalogue
