#include "importrow.h"

#include <QIODevice>

namespace morvantic::catalogue {

bool readImportLine(QIODevice& input, qint64& lineNumber, QByteArray& line)
{
    line = input.readLine();
    if (line.isEmpty())
        return false;
    ++lineNumber;
    if (lineNumber == 1 && line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    return true;
}

} // namespace morvantic::catalogue
