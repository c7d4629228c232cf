/*
 * Supplies the employee rules to the general slot dialog, which is driven wholly by the policy it
 * is constructed with. The policy joins fixed tables (what each kind of field allows, which kinds
 * are tied to a slot) with two functions, one for a column's opening state and one for the mode to
 * store. The dialog class itself adds only its object name.
 */
#include "SelectEmployeeFieldFormUnit.h"

#include "EmployeeFieldUnit.h"

namespace {

// The three fixed columns are matched by full name, the dates by prefix, so EMPLOYEE_DATE_FIELD1
// to 4 share one rule. Text and number columns fall through to the last return.
TSlotOpeningRule EmployeeOpening(const QString& field)
{
    if (field == QLatin1String("EMPLOYEE_ID") || field == QLatin1String("EMPLOYEE_NAME")
        || field == QLatin1String("EMPLOYEE_TEXT_NOTE"))
        return {true, kTypedMode, true};
    if (field.startsWith(QLatin1String("EMPLOYEE_DATE_FIELD")))
        return {false, {}, true};
    return {false, {}, false};
}

} // namespace

TSlotDialogPolicy EmployeeSlotDialogPolicy()
{
    TSlotDialogPolicy p;
    p.Table = kEmployeeFieldTable;
    // The address is kept, not a copy, so the catalogue has to outlive every dialog using this
    // policy.
    p.Catalogue = &EmployeeFieldCatalogue();
    p.Opening = EmployeeOpening;
    p.ChoiceRules = {{QStringLiteral("日期字段"), false, kChosenMode, true},
                     {QStringLiteral("数据字段"), false, kTypedMode, true},
                     {QStringLiteral("编号字段"), true, kTypedMode, true},
                     {QStringLiteral("名称字段"), true, kTypedMode, true},
                     {QStringLiteral("备注字段"), true, kTypedMode, true}};
    p.OtherChoice = {{}, false, {}, false};
    p.BoundChoices = {{QStringLiteral("编号字段"), QStringLiteral("1"), QStringLiteral("第一个字段才能是\"编号字段\"")},
                      {QStringLiteral("名称字段"), QStringLiteral("2"), QStringLiteral("第二个字段才能是\"名称字段\"")},
                      {QStringLiteral("备注字段"), QStringLiteral("21"), QStringLiteral("最后一个字段才能是\"备注字段\"")}};
    p.StoredMode = [](const QString&, const QString& type, const QString& defaultMode, bool chosen) {
        return ListModeWhenChosen(type, defaultMode, chosen, kModeTyped);
    };
    // The order numbers are read from the default rows and not from the slots, since the two
    // differ: the note sits in slot 21 but has order 22.
    for (const TLayoutFieldRow& r : DefaultEmployeeFields())
        if (r.FieldName == QLatin1String("EMPLOYEE_ID") || r.FieldName == QLatin1String("EMPLOYEE_NAME")
            || r.FieldName == QLatin1String("EMPLOYEE_TEXT_NOTE"))
            p.KeyColumns.insert(r.FieldName, QString::number(r.Order));
    return p;
}

TSelectEmployeeFieldForm::TSelectEmployeeFieldForm(QWidget* parent)
    : TSelectLayoutFieldForm(EmployeeSlotDialogPolicy(), parent)
{
    setObjectName(QStringLiteral("SelectEmployeeFieldForm"));
}
