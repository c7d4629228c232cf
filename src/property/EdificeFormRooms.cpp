// The property browser's command bar by mode, and its room and reminder
// commands: the room editor in its three roles, the verify of a room, the
// room list's rules on save, delete and append, and the reminder commands.
#include "EdificeFormUnit.h"

#include "AwakeRecordUnit.h"
#include "QZDataSourceUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "QZTreeViewUnit.h"
#include "RoomRecordUnit.h"
#include "SelectPickersUnit.h"

#include <QRadioButton>
#include <QTreeWidgetItem>

namespace {
const QString kNodeMissing = QStringLiteral("必须选择一个房产节点");
const QString kRegionNodeRequired = QStringLiteral("必须选择一个房产项目或楼宇资料节点");
} // namespace

// --- the command bar, by mode -----------------------------------------------------------------

void TEdificeForm::button_addClick(QObject*)
{
    switch (Mode()) {
    case TEdificeMode::Projects:
        AddRegionNode();
        return;
    case TEdificeMode::Rooms: {
        if (!SelectedNode) {
            ShowMsg(kNodeMissing);
            return;
        }
        // A root not opened yet shows only its placeholder: opening it tells.
        QTreeWidgetItem* root = QZTreeView->RootNode;
        if (root && root->childCount() == 1 && TQZTreeView::IsTempNode(root->child(0)))
            root->setExpanded(true);
        if (!root || root->childCount() == 0) {
            ShowMsg(QStringLiteral("请先用鼠标点击\"") + RadioButton1->text() + QStringLiteral("\"，录入房产项目和楼宇资料"));
            return;
        }
        if (NodeID == kTreeRootID) {
            ShowMsg(kRegionNodeRequired);
            return;
        }
        OpenRoomEditor(true, false);
        return;
    }
    case TEdificeMode::Awake:
        if (!SelectedNode) {
            ShowMsg(kNodeMissing);
            return;
        }
        OpenAwakeEditor(true, false);
        return;
    }
}

void TEdificeForm::button_editClick(QObject*)
{
    switch (Mode()) {
    case TEdificeMode::Projects:
        EditRegionNode();
        return;
    case TEdificeMode::Rooms:
        if (Query->Active() && !Query->IsEmpty())
            OpenRoomEditor(false, true);
        return;
    case TEdificeMode::Awake:
        // The window refuses what the user may not edit.
        OpenAwakeEditor(false, true);
        return;
    }
}

void TEdificeForm::DBGrid1DblClick()
{
    if (Query->Active() && !Query->IsEmpty())
        OpenRoomEditor(false, false);
}

void TEdificeForm::button_deleteClick(QObject* Sender)
{
    switch (Mode()) {
    case TEdificeMode::Projects:
        DeleteRegionNode();
        return;
    case TEdificeMode::Rooms:
        // The framework's delete; the room list's before-delete rule does the rest.
        TQZDForm::button_deleteClick(Sender);
        return;
    case TEdificeMode::Awake:
        if (AwakeOwnershipRefused(QyAwake, AwakeRights, TAwakeCommand::Delete))
            return;
        TQZDForm::button_deleteClick(Sender);
        return;
    }
}

void TEdificeForm::button_checkClick(QObject* Sender)
{
    switch (Mode()) {
    case TEdificeMode::Projects:
        return;
    case TEdificeMode::Rooms:
        TQZDForm::button_checkClick(Sender);
        VerifyRoomStatus(*Query, *UpRoomStatus, *UpdateSQL1, this);
        // The row takes its new status colour.
        DBGrid1->viewport()->update();
        return;
    case TEdificeMode::Awake:
        // The reminder rights' management right decides, as for the delete.
        VerifyAwakeRecord(*QyAwake, AwakeRights, true, this);
        return;
    }
}

// --- the room editor --------------------------------------------------------------------------

void TEdificeForm::RememberNodeAddress()
{
    const TRegionPath path = GetRegionPath(NodeID);
    HouseOrderID = path.Orders;
    HouseAdd = path.Names;
    HouseKnown = true;
}

void TEdificeForm::OpenRoomEditor(bool add, bool edit)
{
    // The node's address is for a new room: read once for the node when one
    // is added (QueryAfterInsert uses it then), not for every editor opened.
    if (add && !HouseKnown)
        RememberNodeAddress();
    if (!HouseKnown) {
        HouseOrderID.clear();
        HouseAdd.clear();
    }
    TEditRoomInput input;
    input.SourceQuery = Query;
    input.IsAdd = add;
    input.IsEdit = edit;
    input.Rights = Rights;
    input.RegionRecordID = NodeID;
    input.HouseOrderID = HouseOrderID;
    input.HouseAdd = HouseAdd;
    input.MoneyDecimalNumber = MoneyDecimals;
    input.MoneySetAbandon = MoneyRule;
    input.PriceDecimalNumber = PriceDecimals;
    input.PriceSetAbandon = PriceRule;
    input.MasterName = QStringLiteral("M,EdificeForm.Query");
    input.PrintFields = RoomColumns.PrintFields;
    input.QyFieldName = QyFieldName;
    input.QyStatusColor = QyStatusColor;
    input.QyRoomModel = QyRoomModel;
    input.UpdateSQL1 = UpdateSQL1;
    input.UpRoomStatus = UpRoomStatus;
    input.RegionPicker = RegionPicker();
    input.EmployeePicker = EmployeePicker();
    // The editor's changes are in the list's current row already: nothing is read again.
    RunFormWithInput(input, this);
}

// --- the room list's rules ----------------------------------------------------------------------

void TEdificeForm::QueryBeforePost(TQZDataSet& DataSet)
{
    // A writer of a few columns (the verify's, the batch move's) writes none
    // of what the rule derives: it would be worked out for the list alone.
    if (Query->UpdateObject() != UpdateSQL1)
        return;
    ApplyRoomSaveRule(DataSet, true);
}

void TEdificeForm::QueryAfterInsert(TQZDataSet& DataSet)
{
    DataSet.FieldByName(QStringLiteral("ROOM_STATUS_ID")).SetAsString(InitialRoomStatusID);
    DataSet.FieldByName(QStringLiteral("REGION_RECORD_ID")).SetAsString(NodeID);
    if (!HouseKnown)
        RememberNodeAddress();
    DataSet.FieldByName(QStringLiteral("HOUSE_ADD")).SetAsString(HouseAdd);
    DataSet.FieldByName(QStringLiteral("HOUSE_ORDER_ID")).SetAsString(HouseOrderID);
}

void TEdificeForm::QueryBeforeDelete(TQZDataSet& DataSet)
{
    if (BatchDeleting || SessionReturningRoom)
        return;
    // This runs inside the delete's transaction: a refusal or a failing step
    // takes back every row deleted before it, with the room's own delete.
    const QString id = StoredRoomRecordID(DataSet);
    const QString type = GetSQLString(kDataBaseAlias,
                                      QStringLiteral("SELECT B.STATUS_TYPE FROM QZ_ROOM_TABLE A,QZ_ROOM_STATUS_TABLE B WHERE "
                                                     "A.ROOM_STATUS_ID = B.ROOM_STATUS_ID AND A.ROOM_RECORD_ID = ?"),
                                      {id});
    QString refusal;
    if (type == QStringLiteral("完成状态"))
        refusal = QStringLiteral("该房产的状态类别已经被其他用户修改成 完成状态，不能删除该房产");
    else if (GetSQLFloat(kDataBaseAlias, QStringLiteral("SELECT Count(ROOM_RECORD_ID) FROM QZ_ROOM_PAY_MONEY_TABLE WHERE ROOM_RECORD_ID = ?"),
                         {id})
             > 0)
        refusal = QStringLiteral("有该房屋的销售收款资料，不能删除该房产");
    else if (GetSQLFloat(kDataBaseAlias,
                         QStringLiteral("SELECT Count(ROOM_RECORD_ID) FROM QZ_ROOM_COMMISSION_PAY_MONEY_TABLE WHERE ROOM_RECORD_ID = ?"),
                         {id})
             > 0)
        refusal = QStringLiteral("有该房屋的代办费用收取资料，不能删除该房产");
    else
        refusal = DeleteRoomDependents(id);
    if (!refusal.isEmpty()) {
        ShowMsg(refusal);
        throw EAbort();
    }
}
