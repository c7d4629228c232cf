/*
 * Connects a picker to the button and Enter of an edit: each event runs PickFieldValue, which
 * checks the record's state, calls the chooser and writes the value into the record's column, not
 * into the edit.
 */
#include "QZFieldPickerUnit.h"

#include "QZComboEditUnit.h"
#include "QZDataSet.h"
#include "QZMoneyUnit.h"
#include "QZSessionUnit.h"

#include <QLineEdit>

bool PickFieldValue(TQZDataSet* record, const QString& column, const QLineEdit* edit, bool forced,
                    const TValueChooser& choose)
{
    if (!record || !record->IsEditing())
        return false;
    // Enter in a filled field just moves on; a null edit counts as empty.
    if (!forced && edit && !edit->text().trimmed().isEmpty())
        return false;
    const std::optional<QString> value = choose();
    if (!value)
        return true;
    record->FieldByName(column).SetAsString(*value);
    return false;
}

void BindFieldPicker(TQZDBComboEdit* edit, std::function<TQZDataSet*()> record, const QString& column,
                     TValueChooser choose)
{
    if (!edit)
        return;
    // The button has no use for the result, as its focus does not depend on it.
    edit->OnButtonClick = [edit, record, column, choose](QObject*) { PickFieldValue(record(), column, edit, true, choose); };
    edit->OnSelect = [edit, record, column, choose](bool& stay) {
        stay = PickFieldValue(record(), column, edit, false, choose);
    };
}

TValueChooser DateChooser(const QLineEdit* edit)
{
    // The edit's text is read when the picker opens, not when the chooser is made.
    return [edit]() -> std::optional<QString> {
        const QString date = SelectDate(edit ? edit->text() : QString(), SessionWorkDate);
        if (date.isEmpty())
            return std::nullopt;
        return date;
    };
}
