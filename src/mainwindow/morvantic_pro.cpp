#include "mainwindow/morvantic_pro.h"

namespace morvantic {

Morvantic_pro::Morvantic_pro(const WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("Morvantic_pro"));
}

Morvantic_pro::~Morvantic_pro() = default;

void Morvantic_pro::Show()
{
    show();
}

} // namespace morvantic
