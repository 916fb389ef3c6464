#include "mainwindow/launchcounter.h"

#include <charconv>
#include <cmath>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <string_view>

namespace morvantic {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray readHead(const QString& path)
{
    // Only a regular file is read: a directory or a pipe at the path counts as
    // an empty file rather than blocking the start of the program.
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kCounterReadLimit);
}

// Replaces the file as a whole, so that a kill or a full disk in the middle
// leaves the old count in place rather than an empty file.
void writeCount(const QString& path, const QString& count)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(counterLine(count));
    file.commit();
}

} // namespace

QByteArray firstCounterField(QByteArrayView bytes)
{
    qsizetype start = 0;
    while (start < bytes.size() && isBlank(bytes[start]))
        ++start;
    if (start < bytes.size() && bytes[start] == '"') {
        ++start;
        qsizetype end = bytes.indexOf('"', start);
        if (end < 0)
            end = bytes.size();
        return bytes.sliced(start, end - start).toByteArray();
    }
    qsizetype end = start;
    while (end < bytes.size() && bytes[end] != ',' && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    return bytes.sliced(start, end - start).toByteArray();
}

QString increasedCount(const QString& count)
{
    if (count.isEmpty())
        return countText(1);
    // A character outside Latin-1 turns into "?", which no number holds.
    const QByteArray latin1 = count.toLatin1();
    std::string_view text(latin1.constData(), std::size_t(latin1.size()));
    // Blanks around the number are allowed, as a conversion to a number
    // allows them; anything else around it makes the text not a number.
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);

    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars reads "inf" and "nan" too; they are not counts.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value))
        return count;
    return countText(value + 1);
}

QString countText(double value)
{
    constexpr double kExactWholeNumbers = 9007199254740992.0; // 2^53
    if (std::trunc(value) == value && std::fabs(value) < kExactWholeNumbers)
        return QString::number(static_cast<qint64>(value));
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    return text.replace(QLatin1Char('e'), QLatin1Char('E'));
}

QByteArray counterLine(const QString& count)
{
    return '"' + count.toLatin1() + "\"\r\n";
}

QString countLaunch(const QString& path)
{
    const QString count = increasedCount(QString::fromLatin1(firstCounterField(readHead(path))));
    writeCount(path, count);
    return count;
}

} // namespace morvantic
