/*
 * Connects the room editors' fields to their columns and fills some of them from pick windows. The
 * value-list and employee pickers only return what was chosen and leave storing it to the caller.
 * ChooseRoomModel goes further: it runs the model window, rereads the model list if that was
 * saved, and writes the choice into the room itself.
 */
#include "RoomEditorPickersUnit.h"

#include "QZComboEditUnit.h"
#include "QZDataLink.h"
#include "QZEditUnit.h"
#include "QZFormInputUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTag.h"
#include "QZTreeConditionUnit.h"
#include "RoomModelEditFormUnit.h"
#include "SelectEditFormUnit.h"
#include "SelectPickersUnit.h"

void BindRoomMoneyEditors(QWidget* panel, TQZBaseDataSource* source)
{
    auto bind = [&](auto* e, const char* field) {
        // A control that the panel lacks, or has under another class than the one looked for, is
        // passed over.
        if (e) {
            e->SetDataSource(source);
            e->SetDataField(QString::fromLatin1(field));
        }
    };
    for (const char* f : {"PUBLIC_AREA", "INSIDE_AREA", "BUILD_AREA", "REAL_SELL_PRICE", "REAL_ROOM_MONEY",
                          "REAL_ROOM_SUM_MONEY", "ROOM_OWE_MONEY", "COMMISSION_OWE_MONEY"})
        bind(panel->findChild<TQZDBEdit*>(QStringLiteral("QZDBEdit_") + QString::fromLatin1(f)), f);
    for (const char* f : {"REAL_PERTAIN_ROOM_MONEY", "REAL_PERTAIN_FACILITY_MONEY", "ROOM_FIRST_PAY_MONEY",
                          "ROOM_PAY_MONEY", "COMMISSION_MONEY", "COMMISSION_PAY_MONEY"})
        bind(panel->findChild<TQZDBComboEdit*>(QStringLiteral("QZDBComboEdit_") + QString::fromLatin1(f)), f);
    // The names are looked up as plain widgets, and several money columns appear with both an edit
    // and a combo name, so whichever of the two a panel carries gets tag 2.
    for (const char* name : {"QZDBComboEdit_ROOM_MODEL", "QZDBEdit_REAL_ROOM_SUM_MONEY", "QZDBEdit_ROOM_OWE_MONEY",
                             "QZDBEdit_COMMISSION_OWE_MONEY", "QZDBComboEdit_REAL_PERTAIN_ROOM_MONEY",
                             "QZDBComboEdit_REAL_PERTAIN_FACILITY_MONEY", "QZDBComboEdit_ROOM_FIRST_PAY_MONEY",
                             "QZDBComboEdit_ROOM_PAY_MONEY", "QZDBComboEdit_COMMISSION_MONEY",
                             "QZDBComboEdit_COMMISSION_PAY_MONEY", "QZDBEdit_SELL_AREA", "QZDBEdit_REAL_PERTAIN_ROOM_MONEY",
                             "QZDBEdit_REAL_PERTAIN_FACILITY_MONEY", "QZDBEdit_ROOM_FIRST_PAY_MONEY",
                             "QZDBEdit_ROOM_PAY_MONEY", "QZDBEdit_COMMISSION_MONEY", "QZDBEdit_COMMISSION_PAY_MONEY"})
        if (QWidget* w = panel->findChild<QWidget*>(QString::fromLatin1(name)))
            SetQZTag(w, 2);
}

std::optional<QString> ChooseRoomTextValue(QWidget* owner, const QString& column)
{
    // Only the last digit counts: ROOM_TEXT_FIELD3 gives caption 3 and the table
    // QZ_ROOM_TEXT_FIELD3_TABLE; a name that ends in 0 or a letter gets an empty caption.
    const int n = column.right(1).toInt();
    return ChooseListValue(owner, column, n >= 1 && n <= 9 ? SessionRoomCaptions.ROOM_TEXT_FIELD[n] : QString(),
                           QStringLiteral("QZ_") + column + QStringLiteral("_TABLE "));
}

std::optional<QString> ChooseSellEmployee(QWidget* employeePicker)
{
    auto* picker = qobject_cast<TSelectEmployeeForm*>(employeePicker);
    if (!picker)
        return std::nullopt;
    // A person, not a department.
    picker->CheckBox1->setChecked(false);
    ForceFocus(picker);
    if (RunModal(*picker) != mrOk)
        return std::nullopt;
    return picker->Query_Select->FieldByName(QStringLiteral("EMPLOYEE_NAME")).AsString();
}

void ChooseRoomModel(QWidget* owner, TQZDataSet& room, const TProgramRights& rights, TQZDataSet* models,
                     TQZBaseDataSource* source, const std::function<void()>& moneyFollows)
{
    // Models are kept per project, so the room's region is first taken up to its top region.
    const QString project = GetTopRegionID(room.FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString());
    if (project.isEmpty()) {
        ShowMsg(QStringLiteral("必须选择一个房产项目"));
        return;
    }
    TRoomModelEditInput input;
    input.RegionRecordID = project;
    input.RegionName = GetSQLString(kDataBaseAlias,
                                    QStringLiteral("SELECT REGION_NAME FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"),
                                    {project});
    input.Rights = rights;
    const int result = RunFormWithInput(input, owner);
    // Tested apart from the result, as a list may be saved and the window then closed without a
    // choice. The reread comes before ApplyRoomModelChoice so that a new model's name can already
    // be looked up.
    if (input.Choice->ListChanged && models) {
        // The new names looked up; the room's edit stays as it is.
        if (source)
            source->SetEnabled(false);
        models->Close();
        models->Open();
        if (source)
            source->SetEnabled(true);
    }
    if (result == mrOk)
        ApplyRoomModelChoice(*input.Choice, room, moneyFollows);
}
