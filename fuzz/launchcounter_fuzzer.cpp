// The launch counter file's bytes, as the program reads them at every start.
//
// Besides not crashing: the field is a piece of the bytes; a count that the
// program takes for a number comes back as that number plus one, written so
// that it reads back exactly; and a count written to the file is read back
// as the same count at the next start.

#include "mainwindow/launchcounter.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

double numberIn(const QString& text)
{
    const QByteArray latin1 = text.toLatin1();
    std::string_view view(latin1.constData(), std::size_t(latin1.size()));
    while (!view.empty() && (view.front() == ' ' || view.front() == '\t'))
        view.remove_prefix(1);
    while (!view.empty() && (view.back() == ' ' || view.back() == '\t'))
        view.remove_suffix(1);
    if (view.size() > 1 && view.front() == '+')
        view.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    require(error == std::errc() && end == view.data() + view.size());
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray field = morvantic::firstCounterField(
        bytes.first(std::min<qsizetype>(bytes.size(), morvantic::kCounterReadLimit)));
    require(bytes.indexOf(field) >= 0);

    const QString count = QString::fromLatin1(field);
    const QString increased = morvantic::increasedCount(count);
    if (increased != count) {
        const double before = count.isEmpty() ? 0 : numberIn(count);
        require(numberIn(increased) == before + 1);
    }

    // What is written is what the next start reads, unless the count holds a
    // double quote, which ends a quoted field.
    const QByteArray line = morvantic::counterLine(increased);
    require(line.endsWith("\"\r\n"));
    if (!increased.contains(QLatin1Char('"')))
        require(morvantic::firstCounterField(line) == increased.toLatin1());
    return 0;
}
