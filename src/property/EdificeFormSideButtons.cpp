// The property browser's side buttons: the windows kept for the selected
// node's project (documents, pictures, room models, reminders, agency
// company), for the current room (pictures, attached rooms and facilities,
// payment plan, receipts, agency fees, documents, sales staff, reminders,
// agency contract) and for the current reminder's room.
//
// The windows of the sale and of the room viewers live in later folders and
// are opened by name with their input records; the project's own windows
// live here.
#include "EdificeFormUnit.h"

#include "QZDataSourceUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "QZTreeViewUnit.h"
#include "RegionRecordUnit.h"
#include "RoomRecordUnit.h"
#include "RoomSaleBarUnit.h"
#include "SelectPickersUnit.h"
#include "SelectRegionFileFormUnit.h"
#include "SelectRegionPictureFormUnit.h"
#include "SelectRoomAwakeFormUnit.h"

#include <QPointer>
#include <QToolButton>

namespace {

const QString kMasterName = QStringLiteral("M,EdificeForm.Query");
const QString kReceiptsProgram = QStringLiteral("房产销售收款资料管理");
const QString kReceiptsRefusal = QStringLiteral("您没有房产销售收付款资料的浏览权限");

template <class TList> void RunRegionList(QWidget* owner, const QString& project, const QString& name, const TProgramRights& rights)
{
    auto list = MakeForm<TList>(owner);
    list->RegionRecordID = project;
    list->TitleText = name;
    list->Rights = rights;
    ForceFocus(list.get());
    RunModal(*list);
}

} // namespace

void TEdificeForm::SideButtonClick(QToolButton* button)
{
    if (button == SpeedButton1 || button == SpeedButton2 || button == SpeedButton3 || button == SpeedButton5)
        ProjectWindowClick(button);
    else if (button == SpeedButton13)
        AgencyCompanyClick(true);
    else if (button == SpeedButton11)
        AgencyCompanyClick(false);
    else if (button == SpeedButton4)
        RoomPicturesClick();
    else if (button == Model_Picture_Button)
        PertainClick();
    else if (button == Client_Ought_Button)
        ClientOughtClick();
    else if (button == SpeedButton7)
        RoomReceiptsClick();
    else if (button == Room_Client_Button)
        CommissionClick();
    else if (button == SpeedButton8)
        RoomFilesClick();
    else if (button == SpeedButton9)
        SellEmployeeClick();
    else if (button == SpeedButton6)
        RoomAwakeClick();
    else if (button == SpeedButton12)
        ContractRoomClick();
    else if (button == SpeedButton10)
        AwakeRoomClick();
}

bool TEdificeForm::RoomListed() const { return Query->Active() && !Query->IsEmpty(); }

TRoomSaleBarHost TEdificeForm::SaleBarHost()
{
    TRoomSaleBarHost h = ListSaleBarHost(this, [this] { return EmployeePicker(); }, MoneyDecimals, MoneyRule, kMasterName,
                                         RoomColumns.PrintFields);
    h.AwakeRights = &AwakeRights;
    return h;
}

// --- the project's windows ------------------------------------------------------------------

void TEdificeForm::ProjectWindowClick(QToolButton* button)
{
    if (!SelectedNode) {
        ShowMsg(QStringLiteral("必须选择一个房产节点"));
        return;
    }
    if (NodeID == kTreeRootID) {
        ShowMsg(QStringLiteral("不能选择根节点，必须选择一个房产节点"));
        return;
    }
    const QString project = GetTopRegionID(NodeID);
    if (project.isEmpty()) {
        ShowMsg(QStringLiteral("没有房产项目"));
        return;
    }
    const QString name = ReadRegionName(project);
    TDisabledWhileOpen disabled(button);
    if (button == SpeedButton1) {
        RunRegionList<TSelectRegionFileForm>(this, project, name, Rights);
    } else if (button == SpeedButton2) {
        RunRegionList<TSelectRegionPictureForm>(this, project, name, Rights);
    } else if (button == SpeedButton3) {
        TRoomModelEditInput input;
        input.RegionRecordID = project;
        input.RegionName = name;
        input.Rights = Rights;
        RunFormWithInput(input, this);
    } else if (button == SpeedButton5) {
        // The node's reminders without a room; the list itself applies the rights.
        auto list = MakeForm<TSelectRoomAwakeForm>(this);
        list->EmployeePicker = EmployeePicker();
        list->RegionRecordID = NodeID;
        list->RootRegionRecordID = project;
        list->HouseAdd = GetRegionPriorAndName(NodeID);
        QZChild->LoadRights(kBrowserComposeName, kAwakeRightsProgram, list->Rights, SessionUserID);
        ForceFocus(list.get());
        RunModal(*list);
    }
}

void TEdificeForm::AgencyCompanyClick(bool checkNode)
{
    if (checkNode && !SelectedNode) {
        ShowMsg(QStringLiteral("必须选择一个房产节点"));
        return;
    }
    if (checkNode && NodeID == kTreeRootID) {
        ShowMsg(QStringLiteral("不能选择根节点，必须选择一个房产节点"));
        return;
    }
    // The project is looked up again only for another node.
    if (NodeID != m_contractNode) {
        QString top;
        QZTreeView->GetRootID(SelectedNode, top);
        m_contractProject = top.isEmpty() ? NodeID : top;
        m_contractNode = NodeID;
    }
    TEditContractCompanyInput input;
    input.ProjectID = m_contractProject;
    input.TitleText = NodeName;
    input.Rights = Rights;
    RunFormWithInput(input, this);
}

// --- the room's windows ------------------------------------------------------------------

void TEdificeForm::RoomPicturesClick() { RoomSalePictures(SaleBarHost(), SpeedButton4); }

void TEdificeForm::PertainClick() { RoomSalePertain(SaleBarHost(), Model_Picture_Button); }

void TEdificeForm::ClientOughtClick() { RoomSalePlan(SaleBarHost(), Client_Ought_Button); }

void TEdificeForm::RoomReceiptsClick() { RoomSaleReceipts(SaleBarHost(), SpeedButton7); }

void TEdificeForm::CommissionClick() { RoomSaleCommission(SaleBarHost(), Room_Client_Button); }

void TEdificeForm::RoomFilesClick() { RoomSaleFiles(SaleBarHost(), SpeedButton8); }

void TEdificeForm::SellEmployeeClick() { RoomSaleStaff(SaleBarHost(), SpeedButton9); }

void TEdificeForm::RoomAwakeClick()
{
    if (!RoomListed())
        return;
    // The reminder rights as read when the window was shown.
    RoomSaleAwake(SaleBarHost(), SpeedButton6);
    // The room's reminders may have changed: the reminders mode reads its list again.
    QyAwake->CloseData();
}

void TEdificeForm::ContractRoomClick()
{
    TEditContractRoomInput input;
    input.RoomQuery = Query;
    input.Rights = Rights;
    input.MoneyDecimalNumber = MoneyDecimals;
    input.MoneySetAbandon = MoneyRule;
    input.PriceDecimalNumber = PriceDecimals;
    input.PriceSetAbandon = PriceRule;
    RunFormWithInput(input, this);
    if (Query->IsEditing())
        Query->CancelRecord();
}

void TEdificeForm::AwakeRoomClick()
{
    if (!QyAwake->Active() || QyAwake->IsEmpty()) {
        ShowMsg(QStringLiteral("没有事务提醒资料,不能有相关房产资料"));
        return;
    }
    TShowRoomInput input;
    input.SourceQuery = QyAwake;
    input.QyFieldName = QyFieldName;
    input.MoneyDecimalNumber = MoneyDecimals;
    input.MoneySetAbandon = MoneyRule;
    input.EmployeePicker = EmployeePicker();
    // The room is only shown here.
    input.Rights = Rights;
    input.Rights.Add = false;
    input.Rights.Verify = false;
    RunFormWithInput(input, this);
}
