/*
 * Answers the value button of a find window by choosing a picker from the column's name. Each
 * picker works on the caller's Value and ID directly, and a column without a branch leaves both as
 * they were. Headings of the text pickers come from the session captions, so they follow the
 * layout last built.
 */
#include "SeeClientFindUnit.h"

#include "QZFindDialogUnit.h"
#include "QZValuePickerUnit.h"
#include "SeeClientColumnsUnit.h"
#include "SelectPickersUnit.h"

namespace {

// The number n of a column "prefix" + n, 1 to 12; 0 for any other column.
int SeriesNumber(const QString& fieldName, const QString& prefix)
{
    if (!fieldName.startsWith(prefix))
        return 0;
    bool ok = false;
    const int n = fieldName.mid(prefix.size()).toInt(&ok);
    // The digits must read back the same, so "TEXT_FIELD012" gives 0 although it parses as 12.
    return ok && n >= 1 && n <= 12 && fieldName.mid(prefix.size()) == QString::number(n) ? n : 0;
}

void PickEmployee(const TEmployeePickerSource& employees, QString& Value, QString& ID)
{
    // An empty source or a null picker leaves Value and ID untouched.
    if (TSelectEmployeeForm* picker = employees ? employees() : nullptr)
        SelectEmployeeName(*picker, Value, ID);
}

} // namespace

void ClientFindValuePopup(TFindFormDialog& find, const TEmployeePickerSource& employees, QString& Value, QString& ID,
                          const QString& FieldName)
{
    if (FieldName == QLatin1String("CLIENT_PHONE")) {
        QString condition;
        QVariantList params;
        // Condition and bound values are taken over together and only on result 0; a new condition
        // with old values would not match its placeholders.
        if (PhoneLikeWhere(Value, condition, params) == 0) {
            ID = condition;
            find.PopupParams = params;
        }
    } else if (const int n = SeriesNumber(FieldName, QStringLiteral("TEXT_FIELD"))) {
        SelectClientTextField(n, Value, ID, ClientFieldCaption(FieldName));
    } else if (FieldName == QLatin1String("CLIENT_EMPLOYEE_NAME")) {
        PickEmployee(employees, Value, ID);
    } else if (FieldName == QLatin1String("STATUS")) {
        SelectClientStatus(Value, ID);
    }
}

void DemandFindValuePopup(const TEmployeePickerSource& employees, QString& Value, QString& ID, const QString& FieldName)
{
    if (const int n = SeriesNumber(FieldName, QStringLiteral("DEMAND_TEXT_FIELD")))
        SelectDemandTextField(n, Value, ID, DemandFieldCaption(FieldName));
    else if (FieldName == QLatin1String("DEMAND_EMPLOYEE_NAME"))
        PickEmployee(employees, Value, ID);
}
