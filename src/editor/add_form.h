#pragma once

#include "widgets/windowcontext.h"

#include <QWidget>

namespace morvantic {

// The entry editor window.
class Add_form : public QWidget
{
    Q_OBJECT

public:
    explicit Add_form(const WindowContext& context, QWidget* parent = nullptr);
    ~Add_form() override;

    // Loads the window when it is not loaded (Form_Load), then shows it. While
    // it is loaded, a request only shows it again, with its shown entry.
    void Show();

private:
    WindowContext m_context;
};

} // namespace morvantic
