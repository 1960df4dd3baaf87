// Accessibility roles of the program's windows and names of its drop-down lists.
#include "ui/window_roles.h"

#include "ui/browser_window.h"
#include "ui/edit_window.h"
#include "ui/find_form.h"
#include "ui/page_check_window.h"
#include "ui/palette_window.h"
#include "ui/wizard_window.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// A drop-down list read by its label. On Linux Qt names a list after its current item and leaves the label
// to a relation that readers announce less reliably, so the table wizard's two colour lists both read
// "Неустановленно". Here the name is the label's (or the accessible name given), the value the current item.
class LabelledList : public QAccessibleWidget
{
public:
    explicit LabelledList(QComboBox *list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return list()->currentText();
        const QString text = QAccessibleWidget::text(kind);
        // A list that nothing names keeps Qt's reading: its current item.
        return kind == QAccessible::Name && text.isEmpty() ? list()->currentText() : text;
    }
    // The item list, as Qt's own list interface offers it.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == list()->view() ? 0 : -1;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return QAccessibleWidget::doAction(action);
        if (list()->view()->isVisible())
            list()->hidePopup();
        else
            list()->showPopup();
    }

private:
    QComboBox *list() const { return static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *window_role(const QString &class_name, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Asked once per class up the chain: answer only for the object's own class.
    if (!widget || class_name != QLatin1StringView(object->metaObject()->className()))
        return nullptr;
    // Never shown and never typed into: a password text would be the wrong thing to report.
    if (qobject_cast<QLineEdit *>(widget) && widget->objectName() == u"edit_tmp1"_s)
        return new QAccessibleWidget(widget, QAccessible::EditableText);
    if (auto *list = qobject_cast<QComboBox *>(widget); list && !list->isEditable())
        return new LabelledList(list);
    if (!widget->isWindow())
        return nullptr;
    if (qobject_cast<Twindow_form *>(widget) || qobject_cast<Tbrowser_form *>(widget))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (qobject_cast<PaletteWindow *>(widget) || qobject_cast<WizardWindow *>(widget) ||
        qobject_cast<Tfind1 *>(widget) || qobject_cast<Tcheck_form *>(widget))
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    return nullptr;
}

} // namespace

void install_window_roles()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(window_role);
}
