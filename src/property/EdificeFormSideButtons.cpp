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
#include "RoomRecordUnit.h"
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

// A side button stays disabled while the window it opened is up.
class TDisabledWhileOpen {
public:
    explicit TDisabledWhileOpen(QToolButton* button) : m_button(button) { m_button->setEnabled(false); }
    ~TDisabledWhileOpen()
    {
        if (m_button)
            m_button->setEnabled(true);
    }
    TDisabledWhileOpen(const TDisabledWhileOpen&) = delete;
    TDisabledWhileOpen& operator=(const TDisabledWhileOpen&) = delete;

private:
    QPointer<QToolButton> m_button;
};

QString RegionName(const QString& regionId)
{
    return GetSQLString(kDataBaseAlias, QStringLiteral("SELECT REGION_NAME FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"),
                        {regionId});
}

QString Text(const TQZDataSet& room, const char* field) { return room.FieldByName(QString::fromLatin1(field)).AsString(); }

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

bool TEdificeForm::RoomInUse() const { return Query->Active() && (!Query->IsEmpty() || Query->IsEditing()); }

bool TEdificeForm::ReadBrowseRights(const QString& program, const QString& refusal, TProgramRights& rights)
{
    // Read at every click: a change by the rights administrator holds at once.
    QZChild->LoadRights(kBrowserComposeName, program, rights, SessionUserID);
    if (rights.Browse)
        return true;
    ShowMsg(refusal);
    return false;
}

void TEdificeForm::WriteBackRoomSum(const TRoomSum& sum)
{
    // A room being added is stored before a window of its sale opens; the
    // browser has none in its list.
    if (RoomListed() && Query->State() != TDataSetState::Insert)
        StoreRoomSums(*Query, {sum});
    DS->ApplyRights();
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
    const QString name = RegionName(project);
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

void TEdificeForm::RoomPicturesClick()
{
    if (!RoomListed())
        return;
    TDisabledWhileOpen disabled(SpeedButton4);
    const int choice = SelectItemQueryDialog(QStringLiteral("浏览编辑房屋图片"), QStringLiteral("浏览编辑户型图片"),
                                             QStringLiteral("浏览编辑楼盘图片"), QStringLiteral("操作选择窗口"));
    const QString project = GetTopRegionID(Text(*Query, "REGION_RECORD_ID"));
    if (choice == 1) {
        TSelectRoomPictureInput input;
        input.OwnerID = Text(*Query, "ROOM_RECORD_ID");
        input.TitleText = Text(*Query, "ROOM_ADD");
        input.Rights = Rights;
        RunFormWithInput(input, this);
    } else if (choice == 2) {
        if (Text(*Query, "MODEL_RECORD_ID").isEmpty()) {
            ShowMsg(QStringLiteral("该房产没有选择一个户型"));
            return;
        }
        TSelectRoomModelPictureInput input;
        input.OwnerID = Text(*Query, "MODEL_RECORD_ID");
        input.TitleText = TSelectRoomModelPictureInput::ModelPictureHeading(RegionName(project), Text(*Query, "ROOM_MODEL"));
        input.Rights = Rights;
        RunFormWithInput(input, this);
    } else if (choice == 3) {
        RunRegionList<TSelectRegionPictureForm>(this, project, RegionName(project), Rights);
    }
}

void TEdificeForm::PertainClick()
{
    if (!RoomInUse())
        return;
    TDisabledWhileOpen disabled(Model_Picture_Button);
    const int choice = SelectRadioItem(1, QStringLiteral("附属房产资料"), QStringLiteral("附属设施资料"), QStringLiteral("操作选择"));
    if (choice == 1) {
        TSelectClientRoomPertainRoomInput input;
        input.QyRoom = Query;
        input.Rights = Rights;
        RunFormWithInput(input, this);
        WriteBackRoomSum(PertainRoomSum());
    } else if (choice == 2) {
        TSelectClientRoomPertainFacilityInput input;
        input.QyRoom = Query;
        input.Rights = Rights;
        RunFormWithInput(input, this);
        WriteBackRoomSum(PertainFacilitySum());
    }
}

void TEdificeForm::ClientOughtClick()
{
    if (!RoomInUse())
        return;
    TSelectClientOughtChargeItemEditInput input;
    if (!ReadBrowseRights(QStringLiteral("房产销售付款计划管理"), QStringLiteral("您没有房产房产付款计划资料的浏览权限"),
                          input.Rights))
        return;
    TDisabledWhileOpen disabled(Client_Ought_Button);
    input.QyRoom = Query;
    input.EmployeePicker = EmployeePicker();
    input.DecimalNumber = MoneyDecimals;
    input.SetAbandon = MoneyRule;
    input.MasterName = kMasterName;
    input.PrintFields = RoomColumns.PrintFields;
    RunFormWithInput(input, this);
}

void TEdificeForm::RoomReceiptsClick()
{
    if (!RoomInUse())
        return;
    TSelectRoomIntoMneyEditInput input;
    if (!ReadBrowseRights(kReceiptsProgram, kReceiptsRefusal, input.Rights))
        return;
    TDisabledWhileOpen disabled(SpeedButton7);
    input.QyRoom = Query;
    input.EmployeePicker = EmployeePicker();
    RunFormWithInput(input, this);
}

void TEdificeForm::CommissionClick()
{
    if (!RoomInUse())
        return;
    TDisabledWhileOpen disabled(Room_Client_Button);
    const int choice =
        SelectRadioItem(1, QStringLiteral("应收代办费用资料"), QStringLiteral("已收代办费用资料"), QStringLiteral("操作选择"));
    if (choice == 1) {
        TSelectRoomClientCommissionInput input;
        input.QyRoom = Query;
        input.Rights = Rights;
        RunFormWithInput(input, this);
        WriteBackRoomSum(CommissionChargedSum());
    } else if (choice == 2) {
        TSelectRoomClientCommissionPayMoneyInput input;
        if (!ReadBrowseRights(kReceiptsProgram, kReceiptsRefusal, input.Rights))
            return;
        input.QyRoom = Query;
        input.EmployeePicker = EmployeePicker();
        RunFormWithInput(input, this);
    }
}

void TEdificeForm::RoomFilesClick()
{
    if (!RoomListed()) {
        ShowMsg(QStringLiteral("没有房产记录，不能有房产电子文档"));
        return;
    }
    TDisabledWhileOpen disabled(SpeedButton8);
    TSelectRoomFileInput input;
    input.OwnerID = Text(*Query, "ROOM_RECORD_ID");
    input.TitleText = Text(*Query, "ROOM_ADD");
    input.Rights = Rights;
    RunFormWithInput(input, this);
}

void TEdificeForm::SellEmployeeClick()
{
    // Opens on an empty list too.
    TSelectRoomEmployeeMoneyInput input;
    if (!ReadBrowseRights(QStringLiteral("销售人员销售佣金管理"), QStringLiteral("您没有房产销售人员佣金管理的浏览权限"),
                          input.Rights))
        return;
    TDisabledWhileOpen disabled(SpeedButton9);
    input.QyRoom = Query;
    input.EmployeePicker = EmployeePicker();
    input.MasterName = kMasterName;
    input.PrintFields = RoomColumns.PrintFields;
    input.MoneyDecimalNumber = MoneyDecimals;
    input.MoneySetAbandon = MoneyRule;
    RunFormWithInput(input, this);
}

void TEdificeForm::RoomAwakeClick()
{
    if (!RoomListed())
        return;
    // The reminder rights as read when the window was shown.
    if (!AwakeRights.Browse) {
        ShowMsg(QStringLiteral("您没有浏览事务提醒资料的权限"));
        return;
    }
    TDisabledWhileOpen disabled(SpeedButton6);
    {
        auto list = MakeForm<TSelectRoomAwakeForm>(this);
        list->EmployeePicker = EmployeePicker();
        list->RoomRecordID = Text(*Query, "ROOM_RECORD_ID");
        list->RegionRecordID = Text(*Query, "REGION_RECORD_ID");
        list->RootRegionRecordID = GetTopRegionID(list->RegionRecordID);
        list->HouseAdd = Text(*Query, "HOUSE_ADD");
        list->RoomID = Text(*Query, "ROOM_ID");
        list->Rights = AwakeRights;
        ForceFocus(list.get());
        RunModal(*list);
    }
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
