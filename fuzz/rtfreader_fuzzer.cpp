// Rich-text documents as the description pane reads them: any bytes are read
// to their end without failing, and the text never grows past the input.

#include "widgets/rtfreader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray rtf =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const morvantic::RtfDocument document = morvantic::readRtf(rtf);
    if (document.text.size() > rtf.size() || document.pointSize < 0)
        std::abort();
    return 0;
}
