#pragma once
// The value pickers of the find dialogs. When the user asks a find dialog
// for the possible values of a field, the list window calls the picker of
// that field with the text typed so far; the picker lists the matching rows
// of a code table or value list in the selection window and, on OK, hands
// the chosen value and an id back to the dialog. All pickers follow one
// pattern and are described by one table (ValuePickers()).
//
// The typed text always travels as a bound value of a LIKE pattern ("%" on
// both sides), so a quote cannot break the statement and a percent sign acts
// as a wildcard.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

struct TValuePickerDef {
    QString Routine;       // "SelectRoomStatus", "SelectRoomTextField3", ...
    QString Table;
    QStringList Columns;   // the first is the value handed back
    QString OrderBy;       // empty: no order
    bool Filter = false;   // the typed text selects the rows of the first column
    bool HideOthers = false;
    QString Caption;       // empty: the caller's caption
    QString EmptyMessage;  // empty: "不能找到符合查找条件的" + the caller's caption
    QString IdColumn;      // the chosen row's column handed back as the id
    QString FixedId;       // else this text
};

// Every picker, the fixed ones first, then the value lists of the room,
// employee, viewing-client and contact-log text columns.
const QList<TValuePickerDef>& ValuePickers();
// The picker of a routine name; null when there is none.
const TValuePickerDef* FindValuePicker(const QString& routine);

// The picker a find dialog's field calls: the status field of the
// viewing-client window takes the client statuses, every other window's the
// room statuses; the other fields by the picker's value column. Null for a
// field without a picker here (employees, regions and telephones have their
// own choosers).
const TValuePickerDef* ValuePickerForField(const QString& fieldName, bool clientWindow = false);

// The statement of a picker and its bound values for the typed text.
QString ValuePickerSQL(const TValuePickerDef& def, const QString& typed, QVariantList* params);

// Runs a picker: Value and ID change only when the user confirms a row.
void RunValuePicker(const TValuePickerDef& def, QString& Value, QString& ID, const QString& caption = {});
// By routine name; false when there is no such picker.
bool RunValuePicker(const QString& routine, QString& Value, QString& ID, const QString& caption = {});

void SelectRoomStatus(QString& Value, QString& ID);
// The returned rooms' statuses, as SelectRoomStatus lists the rooms'.
void SelectReturnRoomStatus(QString& Value, QString& ID);
void SelectClientStatus(QString& Value, QString& ID);
void SelectRoomModel(QString& Value, QString& ID);
void SelectReturnRoomCause(QString& Value, QString& ID);
void SelectCommissionName(QString& Value, QString& ID);
void SelectPayCommissionName(QString& Value, QString& ID);
void SelectPayRoomName(QString& Value, QString& ID);
void SelectAwakeName(QString& Value, QString& ID);
void SelectAwakeResult(QString& Value, QString& ID);
void SelectRoomAspect(QString& Value, QString& ID);
void SelectRoomType(QString& Value, QString& ID);
void SelectRoomFitment(QString& Value, QString& ID);
// The value lists by number: room 1-9, employee, client and demand 1-12.
void SelectRoomTextField(int n, QString& Value, QString& ID, const QString& caption);
void SelectEmployeeTextField(int n, QString& Value, QString& ID, const QString& caption);
void SelectClientTextField(int n, QString& Value, QString& ID, const QString& caption);
void SelectDemandTextField(int n, QString& Value, QString& ID, const QString& caption);

// The telephone condition of the duplicate-number search: asks for a number
// (the telephone entry) and gives the condition on CLIENT_PHONE_NEW that
// finds it as a whole word after a blank, either followed by a blank or at
// the end; the number goes as two bound values. Returns 0 when a number was
// entered, 1 when the entry was cancelled.
int PhoneLikeWhere(QString& shownNumber, QString& condition, QVariantList& params);
// The condition for a number already known (trimmed here).
void PhoneCondition(const QString& number, QString& condition, QVariantList& params);
