#include "editor/add_form.h"

namespace morvantic {

Add_form::Add_form(const WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("Add_form"));
}

Add_form::~Add_form() = default;

void Add_form::Show()
{
    show();
}

} // namespace morvantic
