#include "widgets/accessibility.h"

#include "widgets/labelbutton.h"
#include "widgets/picturebox.h"
#include "widgets/picturebutton.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace morvantic {

namespace {

template <typename Control> class ClickableAccessible : public QAccessibleWidget
{
public:
    explicit ClickableAccessible(Control* control) : QAccessibleWidget(control, QAccessible::Button)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            if (const QString name = widget()->accessibleName(); !name.isEmpty())
                return name;
            // Without a name of its own, a label-button says what it shows (the
            // padding blank in front is not worth reading out), a picture what
            // its tooltip says.
            if (const auto* label = qobject_cast<const QLabel*>(widget()))
                return label->text().trimmed();
            return widget()->toolTip();
        }
        const QString text = QAccessibleWidget::text(t);
        // The description falls back to the tooltip, which here repeats the
        // name: readers would say it twice.
        if (t == QAccessible::Description && text == this->text(QAccessible::Name))
            return {};
        return text;
    }

    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // Only what a mouse could click: a hidden button is not there to press.
        if (widget()->isVisible() && widget()->isEnabled())
            emit static_cast<Control*>(widget())->clicked();
    }
};

template <typename Control>
QAccessibleInterface* clickableFor(const QString& className, QObject* object)
{
    if (className != QLatin1String(Control::staticMetaObject.className()))
        return nullptr;
    auto* control = qobject_cast<Control*>(object);
    return control ? new ClickableAccessible<Control>(control) : nullptr;
}

QAccessibleInterface* buttonFactory(const QString& className, QObject* object)
{
    if (QAccessibleInterface* found = clickableFor<PictureButton>(className, object))
        return found;
    if (QAccessibleInterface* found = clickableFor<PictureBox>(className, object))
        return found;
    return clickableFor<LabelButton>(className, object);
}

} // namespace

void installButtonAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(buttonFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace morvantic
