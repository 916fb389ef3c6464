#include "snapshot/vista.h"

namespace morvantic {

vista::vista(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("vista"));
}

void vista::Show()
{
    show();
}

} // namespace morvantic
