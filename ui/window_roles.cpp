// Accessibility roles of the program's windows.
#include "ui/window_roles.h"

#include "ui/browser_window.h"
#include "ui/edit_window.h"
#include "ui/find_form.h"
#include "ui/page_check_window.h"
#include "ui/palette_window.h"
#include "ui/wizard_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

QAccessibleInterface *window_role(const QString &class_name, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Asked once per class up the chain: answer only for the object's own class.
    if (!widget || class_name != QLatin1StringView(object->metaObject()->className()))
        return nullptr;
    // Never shown and never typed into: a password text would be the wrong thing to report.
    if (qobject_cast<QLineEdit *>(widget) && widget->objectName() == u"edit_tmp1"_s)
        return new QAccessibleWidget(widget, QAccessible::EditableText);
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
