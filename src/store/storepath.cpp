#include "store/storepath.h"

namespace morvantic {

QString storeFilePath(const QString& directory)
{
    return directory + QLatin1Char('/') + QLatin1String(kStoreName) + QLatin1String(".dat");
}

} // namespace morvantic
