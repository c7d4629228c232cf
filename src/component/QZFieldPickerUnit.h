#pragma once
// The pickers of a record dialog's edits with a button (dates, value lists,
// people), bound the way the program's conventions have them: the button
// opens the picker always, Enter only in an empty field, both only while the
// record is being added or edited; a value chosen goes into the record's
// column, and a picker closed after Enter keeps the focus in the field.
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class TQZDataSet;
class TQZDBComboEdit;

// What a picker hands back: the value chosen, nothing when it was closed.
using TValueChooser = std::function<std::optional<QString>()>;

// One use of a picker for `column` of `record` shown in `edit`; `forced`
// for the button, else Enter. True when the focus is to stay in the field
// (Enter and the picker closed without a value).
bool PickFieldValue(TQZDataSet* record, const QString& column, const QLineEdit* edit, bool forced,
                    const TValueChooser& choose);
// Binds the button and Enter of `edit` to the picker; `record` is asked
// each time (the dialog's data set may change).
void BindFieldPicker(TQZDBComboEdit* edit, std::function<TQZDataSet*()> record, const QString& column,
                     TValueChooser choose);
// The date picker on the edit's text, on the work date when the text holds no date.
TValueChooser DateChooser(const QLineEdit* edit);
