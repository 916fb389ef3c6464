#pragma once

#include <memory>
#include <QWidget>

namespace Ui {
class vista;
}

namespace morvantic {

// The borderless snapshot window: one fixed picture, hidden again by a click
// on it or on the close picture over it. Keys do nothing here.
class vista : public QWidget
{
    Q_OBJECT

public:
    explicit vista(QWidget* parent = nullptr);
    ~vista() override;

    // Shows the window and brings it to the front; it is centred on the
    // screen the first time and keeps its place after. A click hides it and
    // nothing destroys it, so every request shows this same window.
    void Show();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Picture1_Click();
    void Picture2_Click();

    std::unique_ptr<Ui::vista> m_ui;
    bool m_placed = false;
};

} // namespace morvantic
