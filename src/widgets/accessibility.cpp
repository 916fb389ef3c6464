#include "widgets/accessibility.h"

#include "widgets/labelbutton.h"
#include "widgets/picturebox.h"
#include "widgets/picturebutton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace morvantic {

namespace {

// Marks a window that is exposed as a frame.
const char kFrameProperty[] = "morvantic_accessibleFrame";
// The control's own description while a refusal reason stands in its place.
const char kOwnDescriptionProperty[] = "morvantic_ownDescription";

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

// Qt exposes a plain widget window as a client area, which screen readers
// present as a filler with nothing to say about the window itself.
QAccessibleInterface* frameFor(QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* window = static_cast<QWidget*>(object);
    if (!window->isWindow() || !window->property(kFrameProperty).toBool())
        return nullptr;
    return new QAccessibleWidget(window, QAccessible::Window);
}

QAccessibleInterface* controlFactory(const QString& className, QObject* object)
{
    if (QAccessibleInterface* found = frameFor(object))
        return found;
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
        QAccessible::installFactory(controlFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void exposeAsFrame(QWidget* window)
{
    installButtonAccessibility();
    window->setProperty(kFrameProperty, true);
    // Building the form (a name set on the window, with accessibility on) may
    // already have made the window's interface, without the mark: it is
    // dropped, and the next request makes the frame.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(window);
    if (made && made->role() != QAccessible::Window)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void announceRefusal(QWidget* control, const QString& reason)
{
    if (!control->property(kOwnDescriptionProperty).isValid())
        control->setProperty(kOwnDescriptionProperty, control->accessibleDescription());
    control->setAccessibleDescription(reason);
    // Announced also when the description already held this reason: a second
    // refusal must not pass in silence.
    QAccessibleEvent changed(control, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    // Where the platform has alerts, the refusal is one.
    QAccessibleEvent alert(control, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void withdrawRefusal(QWidget* control)
{
    const QVariant own = control->property(kOwnDescriptionProperty);
    if (!own.isValid())
        return;
    control->setProperty(kOwnDescriptionProperty, QVariant());
    control->setAccessibleDescription(own.toString());
    QAccessibleEvent changed(control, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

} // namespace morvantic
