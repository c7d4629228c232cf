/*
 * Opens a layout designer by its registered form name, hands it the caller's query as a Qt
 * property and, after the modal run, reads the result back from another property.
 */
#include "QZLayoutDesignerUnit.h"

#include "QZDataSet.h"
#include "QZFormInputUnit.h"
#include "QZMsgUnit.h"

#include <QDialog>
#include <QVariant>

bool RunLayoutDesigner(const QString& formName, TQZDataSet* layoutQuery, QWidget* owner)
{
    TQZOpenedForm window(CreateRegisteredForm(formName, owner));
    if (!window) {
        QZFormInputDetail::RunOpenedForm(
            TQZOpenedForm(QZFormInputDetail::MakePlaceholder(formName, QStringLiteral("字段设置窗口"), owner)));
        return false;
    }
    window->setProperty(kLayoutQueryProperty, QVariant::fromValue<QObject*>(layoutQuery));
    auto* dialog = qobject_cast<QDialog*>(window.get());
    if (!dialog)
        return false;
    ForceFocus(dialog);
    RunModal(*dialog);
    // If the property was never set, the QVariant is invalid and converts to false.
    return window->property(kLayoutChangedProperty).toBool();
}
