#pragma once

#include "widgets/windowcontext.h"

#include <QWidget>

namespace morvantic {

// The main window.
class Morvantic_pro : public QWidget
{
    Q_OBJECT

public:
    explicit Morvantic_pro(const WindowContext& context, QWidget* parent = nullptr);
    ~Morvantic_pro() override;

    // Loads the window on the first call (Form_Load), then shows it.
    void Show();

private:
    WindowContext m_context;
};

} // namespace morvantic
