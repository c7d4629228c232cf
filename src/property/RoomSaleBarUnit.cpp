/*
 * Handles the buttons under a room list: each handler works from a TRoomSaleBarHost, tests the
 * state of the list's query, fills an input record or form from the current room and the host, and
 * runs the window modally. The program whose rights apply differs by window: some take the host's
 * own rights, others load theirs through BrowseRights and end with a message when browsing is
 * refused. Windows that change a sum kept in the room's row are followed by WriteBack, which
 * stores that sum and refreshes the buttons of the data source.
 */
#include "RoomSaleBarUnit.h"

#include "QZBaseFormUnit.h"
#include "QZChildUnit.h"
#include "QZDataSourceUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZQueryUnit.h"
#include "QZRoomStatusRightsUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "RegionRecordUnit.h"
#include "RoomRecordUnit.h"
#include "SelectPickersUnit.h"
#include "SelectRegionPictureFormUnit.h"
#include "SelectRoomAwakeFormUnit.h"

#include <QToolButton>

namespace {

const QString kReceiptsProgram = QStringLiteral("房产销售收款资料管理");
const QString kReceiptsRefusal = QStringLiteral("您没有房产销售收付款资料的浏览权限");

QString Text(const TQZDataSet& room, const char* field) { return room.FieldByName(QString::fromLatin1(field)).AsString(); }

// Listed needs an open query with at least one row. InUse also accepts an empty query that is
// being edited, such as a list whose first room is still being added. Active is tested first, so a
// closed query is not asked for its rows.
bool Listed(const TRoomSaleBarHost& h) { return h.Room->Active() && !h.Room->IsEmpty(); }
bool InUse(const TRoomSaleBarHost& h) { return h.Room->Active() && (!h.Room->IsEmpty() || h.Room->IsEditing()); }

// Read at every click: a change by the rights administrator holds at once.
bool BrowseRights(const TRoomSaleBarHost& h, const QString& program, const QString& refusal, TProgramRights& rights)
{
    // The caller passes the Rights field of its input record, so the window gets exactly the
    // rights tested here. They are filled in on a refusal too, so the result must be tested before
    // the window opens.
    h.Child->LoadRights(kBrowserComposeName, program, rights, SessionUserID);
    if (rights.Browse)
        return true;
    ShowMsg(refusal);
    return false;
}

// A room being added is stored before a window of its sale opens; a list has none.
void WriteBack(const TRoomSaleBarHost& h, const TRoomSum& sum)
{
    // The sum is stored only for an existing row that is not in the Insert state.
    if (Listed(h) && h.Room->State() != TDataSetState::Insert)
        StoreRoomSums(*h.Room, {sum});
    // Runs whether or not a sum was stored; a host without a data source skips it.
    if (h.Source)
        h.Source->ApplyRights();
}

// Fills the form directly, where the room and model pictures go through an input record. The
// project serves both as the owner of the pictures and as the source of the title.
void RunRegionPictures(QWidget* owner, const QString& project, const TProgramRights& rights)
{
    auto list = MakeForm<TSelectRegionPictureForm>(owner);
    list->RegionRecordID = project;
    list->TitleText = ReadRegionName(project);
    list->Rights = rights;
    ForceFocus(list.get());
    RunModal(*list);
}

} // namespace

// The rights, money settings and print fields are held by value as they stand at this call, so a
// later change to the form's rights needs a new host. The query, data source and child are only
// pointed to, so the form must outlive the host. AwakeRights stays null, which makes the reminders
// load their rights at each click.
TRoomSaleBarHost ListSaleBarHost(TQZDForm* form, std::function<TSelectEmployeeForm*()> employeePicker, int moneyDecimals,
                                 const QString& moneyRule, const QString& masterName, const TPrintFieldsArray& printFields)
{
    TRoomSaleBarHost h;
    h.Owner = form;
    h.Room = form->Query;
    h.Source = form->DS;
    h.Child = form->QZChild;
    h.EmployeePicker = std::move(employeePicker);
    h.Rights = form->Rights;
    h.MoneyDecimals = moneyDecimals;
    h.MoneyRule = moneyRule;
    h.MasterName = masterName;
    h.PrintFields = printFields;
    return h;
}

// The choice decides whose pictures open: 1 the room's, 2 those of its room model, 3 those of the
// project it belongs to. Any other result opens nothing.
void RoomSalePictures(const TRoomSaleBarHost& h, QToolButton* button)
{
    if (!Listed(h))
        return;
    // Lives until the function returns, so the button stays disabled through the choice dialog and
    // the window after it, and also up to the early return for a room without a model.
    TDisabledWhileOpen disabled(button);
    const int choice = SelectItemQueryDialog(QStringLiteral("浏览编辑房屋图片"), QStringLiteral("浏览编辑户型图片"),
                                             QStringLiteral("浏览编辑楼盘图片"), QStringLiteral("操作选择窗口"));
    // The top region above the room's own region; it names the project in the model heading and
    // owns the pictures of choice 3.
    const QString project = GetTopRegionID(Text(*h.Room, "REGION_RECORD_ID"));
    if (choice == 1) {
        TSelectRoomPictureInput input;
        input.OwnerID = Text(*h.Room, "ROOM_RECORD_ID");
        input.TitleText = Text(*h.Room, "ROOM_ADD");
        input.Rights = h.Rights;
        RunFormWithInput(input, h.Owner);
    } else if (choice == 2) {
        // Model pictures are filed under the model's ID, so a row without one has no owner to open
        // them for.
        if (Text(*h.Room, "MODEL_RECORD_ID").isEmpty()) {
            ShowMsg(h.NoModelMessage);
            return;
        }
        TSelectRoomModelPictureInput input;
        input.OwnerID = Text(*h.Room, "MODEL_RECORD_ID");
        input.TitleText = TSelectRoomModelPictureInput::ModelPictureHeading(ReadRegionName(project), Text(*h.Room, "ROOM_MODEL"));
        input.Rights = h.Rights;
        RunFormWithInput(input, h.Owner);
    } else if (choice == 3) {
        RunRegionPictures(h.Owner, project, h.Rights);
    }
}

// Both windows work on the list's own query through QyRoom and use the host's rights. Each is
// followed by its own sum, attached rooms for choice 1 and facilities for choice 2, so only the
// sum that window can change is written back.
void RoomSalePertain(const TRoomSaleBarHost& h, QToolButton* button)
{
    if (!InUse(h))
        return;
    TDisabledWhileOpen disabled(button);
    const int choice = SelectRadioItem(1, QStringLiteral("附属房产资料"), QStringLiteral("附属设施资料"), QStringLiteral("操作选择"));
    if (choice == 1) {
        TSelectClientRoomPertainRoomInput input;
        input.QyRoom = h.Room;
        input.Rights = h.Rights;
        RunFormWithInput(input, h.Owner);
        WriteBack(h, PertainRoomSum());
    } else if (choice == 2) {
        TSelectClientRoomPertainFacilityInput input;
        input.QyRoom = h.Room;
        input.Rights = h.Rights;
        RunFormWithInput(input, h.Owner);
        WriteBack(h, PertainFacilitySum());
    }
}

void RoomSalePlan(const TRoomSaleBarHost& h, QToolButton* button)
{
    if (!InUse(h))
        return;
    TSelectClientOughtChargeItemEditInput input;
    // Tested before the button is disabled and before the picker is asked for, so a refusal
    // touches neither.
    if (!BrowseRights(h, QStringLiteral("房产销售付款计划管理"), QStringLiteral("您没有房产房产付款计划资料的浏览权限"), input.Rights))
        return;
    TDisabledWhileOpen disabled(button);
    input.QyRoom = h.Room;
    // Called without a test, so the host must supply a picker function; calling an empty
    // std::function throws std::bad_function_call.
    input.EmployeePicker = h.EmployeePicker();
    input.DecimalNumber = h.MoneyDecimals;
    input.SetAbandon = h.MoneyRule;
    input.MasterName = h.MasterName;
    input.PrintFields = h.PrintFields;
    RunFormWithInput(input, h.Owner);
}

void RoomSaleReceipts(const TRoomSaleBarHost& h, QToolButton* button)
{
    if (!InUse(h))
        return;
    TSelectRoomIntoMneyEditInput input;
    // The same program and refusal text guard the received fees in RoomSaleCommission, so one
    // right governs both windows.
    if (!BrowseRights(h, kReceiptsProgram, kReceiptsRefusal, input.Rights))
        return;
    TDisabledWhileOpen disabled(button);
    input.QyRoom = h.Room;
    input.EmployeePicker = h.EmployeePicker();
    RunFormWithInput(input, h.Owner);
}

// The two choices follow different rights: charged fees use the host's own, received fees those of
// the receipts program. The rights can therefore be tested only after the choice is made.
void RoomSaleCommission(const TRoomSaleBarHost& h, QToolButton* button)
{
    if (!InUse(h))
        return;
    TDisabledWhileOpen disabled(button);
    const int choice =
        SelectRadioItem(1, QStringLiteral("应收代办费用资料"), QStringLiteral("已收代办费用资料"), QStringLiteral("操作选择"));
    if (choice == 1) {
        TSelectRoomClientCommissionInput input;
        input.QyRoom = h.Room;
        input.Rights = h.Rights;
        RunFormWithInput(input, h.Owner);
        // Only the charged fees are followed by a write-back here; choice 2 returns without one.
        WriteBack(h, CommissionChargedSum());
    } else if (choice == 2) {
        TSelectRoomClientCommissionPayMoneyInput input;
        if (!BrowseRights(h, kReceiptsProgram, kReceiptsRefusal, input.Rights))
            return;
        input.QyRoom = h.Room;
        input.EmployeePicker = h.EmployeePicker();
        RunFormWithInput(input, h.Owner);
    }
}

void RoomSaleFiles(const TRoomSaleBarHost& h, QToolButton* button)
{
    // An empty list is refused even while a row is being added, because the documents are filed
    // under the ROOM_RECORD_ID of a listed row.
    if (!Listed(h)) {
        ShowMsg(QStringLiteral("没有房产记录，不能有房产电子文档"));
        return;
    }
    TDisabledWhileOpen disabled(button);
    TSelectRoomFileInput input;
    input.OwnerID = Text(*h.Room, "ROOM_RECORD_ID");
    input.TitleText = Text(*h.Room, "ROOM_ADD");
    input.Rights = h.Rights;
    RunFormWithInput(input, h.Owner);
}

void RoomSaleStaff(const TRoomSaleBarHost& h, QToolButton* button)
{
    // Opens on an empty list too.
    TSelectRoomEmployeeMoneyInput input;
    if (!BrowseRights(h, QStringLiteral("销售人员销售佣金管理"), QStringLiteral("您没有房产销售人员佣金管理的浏览权限"), input.Rights))
        return;
    TDisabledWhileOpen disabled(button);
    input.QyRoom = h.Room;
    input.EmployeePicker = h.EmployeePicker();
    input.MasterName = h.MasterName;
    input.PrintFields = h.PrintFields;
    // The same decimals and money rule that RoomSalePlan passes as DecimalNumber and SetAbandon.
    input.MoneyDecimalNumber = h.MoneyDecimals;
    input.MoneySetAbandon = h.MoneyRule;
    RunFormWithInput(input, h.Owner);
}

void RoomSaleAwake(const TRoomSaleBarHost& h, QToolButton* button)
{
    if (!Listed(h))
        return;
    TProgramRights rights;
    // Rights kept by the host win over loading them. Both ways meet in the one Browse test below,
    // so the refusal is the same for either.
    if (h.AwakeRights)
        rights = *h.AwakeRights;
    else
        h.Child->LoadRights(kBrowserComposeName, kAwakeRightsProgram, rights, SessionUserID);
    if (!rights.Browse) {
        ShowMsg(QStringLiteral("您没有浏览事务提醒资料的权限"));
        return;
    }
    TDisabledWhileOpen disabled(button);
    auto list = MakeForm<TSelectRoomAwakeForm>(h.Owner);
    list->EmployeePicker = h.EmployeePicker();
    list->RoomRecordID = Text(*h.Room, "ROOM_RECORD_ID");
    list->RegionRecordID = Text(*h.Room, "REGION_RECORD_ID");
    // Derived from the region set on the line above, so the order of these two lines matters.
    list->RootRegionRecordID = GetTopRegionID(list->RegionRecordID);
    list->HouseAdd = Text(*h.Room, "HOUSE_ADD");
    list->RoomID = Text(*h.Room, "ROOM_ID");
    list->Rights = rights;
    ForceFocus(list.get());
    RunModal(*list);
}
