/*
 * Each Execute walks the whole tree of objects below the form, and the first test an object passes
 * decides its treatment. The order of the tests matters, because every branch before the last ends
 * that object's turn.
 */
#include "QZSetFormUnit.h"

#include "QZEditUnit.h"
#include "QZTag.h"

#include <QAbstractItemView>

TQZSetForm::TQZSetForm(QWidget* ownerForm) : QObject(ownerForm), m_form(ownerForm) {}

void TQZSetForm::Execute(const QString& imeName)
{
    if (!m_form)
        return;
    for (QObject* object : m_form->findChildren<QObject*>()) {
        if (object->isWidgetType() && QZTag(object) == 100)
            continue;
        // The grids and find dialogs are told by class name at run time, so their headers are not
        // needed here.
        if (object->inherits("TQZDBGrid") || object->inherits("TQZNDBGrid")) {
            auto* grid = static_cast<QWidget*>(object);
            grid->setAttribute(Qt::WA_InputMethodEnabled, false);
            grid->setProperty("ImeName", QString());
            continue;
        }
        if (object->inherits("TFindFormDialog") || object->inherits("TFindSimpleFormDialog")) {
            object->setProperty("ImeName", imeName);
            continue;
        }
        if (auto* edit = qobject_cast<TQZEditBase*>(object)) {
            // An empty name stands for no input method on number and date editors.
            edit->SetImeName(IsNumericEditType(edit->EditType()) ? QString() : imeName);
            continue;
        }
        if (auto* combo = qobject_cast<TQZCustomComboBox*>(object)) {
            combo->SetImeName(IsNumericEditType(combo->EditType()) ? QString() : imeName);
            continue;
        }
        if (TQZColorControl* control = ColorControlOf(object))
            control->SetImeName(imeName); // list boxes and lookup boxes
    }
}
