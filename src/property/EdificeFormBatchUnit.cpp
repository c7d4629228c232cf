// The property browser's batch command ("批处理") and its print command:
// the six batch operations on the listed rooms and the three prints.
#include "EdificeFormUnit.h"

#include "EdificePrintUnit.h"
#include "QZDataSourceUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZFormRegistry.h"
#include "QZListRoutinesUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZSessionUnit.h"
#include "QZThreadUnit.h"
#include "QZTreeConditionUnit.h"
#include "QZTreeViewUnit.h"
#include "RegionCopyUnit.h"
#include "RegionRecordUnit.h"
#include "RoomBatchUnit.h"
#include "RoomRecordUnit.h"
#include "SelectCopyRegionFormUnit.h"
#include "SelectPickersUnit.h"
#include "SetRoomTypeFormUnit.h"


#include <QScopeGuard>

namespace {
const QString kNoRegionNode = QStringLiteral("必须选择一个房产项目节点");
// Used both to register QyPay and to name it in the print request, so the two cannot drift apart.
const QString kPayDataSet = QStringLiteral("D,EdificeForm.QyPay");
} // namespace

// The thread object is made on first use and reused by later batches; as a child of the form it is
// deleted with it.
TQZThread* TEdificeForm::BatchThread()
{
    if (!QZThread)
        QZThread = new TQZThread(this);
    return QZThread;
}

void TEdificeForm::button_saveClick(QObject*)
{
    if (Mode() != TEdificeMode::Rooms)
        return;
    // The dialog answers with the position of the chosen caption, counted from 1, so the cases
    // must follow the order of the captions. Any other answer, such as a cancelled choice, does
    // nothing.
    switch (SelectItemQueryDialog3(QStringLiteral("批量审核"), QStringLiteral("批量调价"), QStringLiteral("批量复制"),
                                   QStringLiteral("批量导入"), QStringLiteral("批量移动"), QStringLiteral("批量删除"),
                                   QStringLiteral("操作选择"))) {
    case 1: BatchVerify(); break;
    case 2: BatchPrice(); break;
    case 3: BatchCopy(); break;
    case 4: BatchImport(); break;
    case 5: BatchMove(); break;
    case 6: BatchDelete(); break;
    default: break;
    }
}

void TEdificeForm::BatchVerify()
{
    if (!Rights.Verify) {
        ShowMsg(QStringLiteral("有审核权限才能审核房产资料"));
        return;
    }
    if (!Query->Active() || Query->IsEmpty()) {
        ShowMsg(QStringLiteral("没有需要审核的房产记录"));
        return;
    }
    TQZFormPtr<TSelectRoomStatusForm> picker = MakeForm<TSelectRoomStatusForm>(this);
    ForceFocus(picker.get());
    // Accepting the dialog is not enough: with an empty status list there is no row to take the
    // status from.
    if (RunModal(*picker) != mrOk || picker->Query->IsEmpty())
        return;
    // The ID and the word are read before the batch starts and passed on as one fixed choice for
    // the listed rooms.
    const TRoomStatusChoice status{picker->Query->FieldByName(QStringLiteral("ROOM_STATUS_ID")).AsString(),
                                   picker->Query->FieldByName(QStringLiteral("ROOM_STATUS")).AsString()};
    DS->SetActiveColor(false);
    // The guard restores the colour however the method is left, by an exception too, and has the
    // grid repainted.
    auto finish = qScopeGuard([this] {
        DS->SetActiveColor(true);
        DBGrid1->viewport()->update();
    });
    // Declared after the guard, so it is destroyed first, before the colour comes back.
    TBatchProgress progress(*BatchThread());
    BatchVerifyRooms(*Query, *UpRoomStatus, status, progress);
}

void TEdificeForm::BatchPrice()
{
    if (!Query->Active() || Query->IsEmpty()) {
        ShowMsg(QStringLiteral("没有房产资料，不能调价"));
        return;
    }
    TMoveRoomPriceInput input;
    // The price form receives the list's own query, so it works on the rooms shown here, with this
    // form's rounding settings.
    input.QyRoom = Query;
    input.MoneyDecimalNumber = MoneyDecimals;
    input.MoneySetAbandon = MoneyRule;
    input.PriceDecimalNumber = PriceDecimals;
    input.PriceSetAbandon = PriceRule;
    DS->SetActiveColor(false);
    auto finish = qScopeGuard([this] { DS->SetActiveColor(true); });
    RunFormWithInput(input, this);
}

void TEdificeForm::BatchImport()
{
    // The root stands for no project, so rooms cannot be imported under it.
    if (!SelectedNode || NodeID == kTreeRootID) {
        ShowMsg(kNoRegionNode);
        return;
    }
    TSelectRoomExcelIntoInput input;
    input.RoomQuery = Query;
    input.RegionID = NodeID;
    input.RegionName = NodeName;
    DS->SetActiveColor(false);
    auto finish = qScopeGuard([this] { DS->SetActiveColor(true); });
    RunFormWithInput(input, this);
}

void TEdificeForm::BatchMove()
{
    if (!HasRowsToMove(*Query))
        return;
    const QString target = ChooseMoveTarget(*RegionPicker(), Rights.Currency);
    // An empty target means that no region was chosen; the thread and the progress are not touched
    // before that is settled.
    if (target.isEmpty())
        return;
    TBatchProgress progress(*BatchThread());
    ShowRefusedRows(BatchMoveRooms(*Query, target, progress), this);
}

void TEdificeForm::BatchCopy()
{
    if (!SelectedNode || NodeID == kTreeRootID) {
        ShowMsg(kNoRegionNode);
        return;
    }
    // The copy would stand at a fifth level, which the tree does not have.
    if (NodeLevel() >= 4) {
        // A copy is placed one level below the selected node: from level 3 it stands at level 4,
        // from level 4 it would need level 5.
        ShowMsg(kCopyFloorRefused);
        return;
    }
    TSelectCopyRegionForm chooser(this);
    chooser.AllProjects = Rights.Currency;
    chooser.TargetLevel = NodeLevel();
    ForceFocus(&chooser);
    if (RunModal(chooser) != mrOk)
        return;
    // Set once the source is chosen, so the room list is read again after a cancelled name, an
    // unfinished copy and a finished one alike. A closed list stays closed.
    auto reload = qScopeGuard([this] {
        if (Query->Active()) {
            Query->CloseData();
            Query->OpenData();
        }
    });
    TSetRoomTypeForm names(this);
    // An already open query is reused; only a closed one is given the selected node's record to
    // start from.
    if (!QyEdifice->Active()) {
        QyEdifice->SetSQL(QStringLiteral("SELECT * FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"));
        QyEdifice->SetParams({NodeID});
        QyEdifice->OpenData();
    }
    EdificeInserts = RegionInsertData(NodeID);
    QyEdifice->SetInsertData(EdificeInserts);
    // The record is appended before the name is asked for, because the insert data supplies the
    // order number that the dialog offers.
    QyEdifice->AppendRecord();
    names.QZEdit1->setText(QyEdifice->FieldByName(QStringLiteral("ORDER_ID")).AsString());
    names.setWindowTitle(QStringLiteral("房产项目输入窗口"));
    ForceFocus(&names);
    if (RunModal(names) != mrOk) {
        // Without a name, the record appended above has to be dropped again, or it would stay
        // pending in QyEdifice.
        QyEdifice->CancelRecord();
        ShowMsg(kCopyNoName);
        return;
    }
    TRegionCopyRequest request;
    request.SourceID = chooser.RegionID;
    request.SourceLevel = chooser.SelectedLevel;
    request.Name = names.QZEdit2->text().trimmed();
    request.OrderID = names.QZEdit1->text().trimmed();
    request.InitialStatus = InitialRoomStatusID;
    // The copy's room list holds only the rooms it writes, not every stored one.
    if (!QyInto->Active()) {
        // The quotes make this a comparison with a plain text, not with the column itself, so no
        // ordinary record ID matches and the result starts empty. Without the quotes, each room
        // with an ID would match.
        QyInto->SetSQL(QStringLiteral("SELECT  *  FROM  QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'ROOM_RECORD_ID'"));
        QyInto->SetParams({});
    }
    // The result also steers the tree: with Regions above 0 the new node gets a temporary child if
    // it has none, while with 0 it stays a leaf.
    const TRegionCopyResult copied = CopyRegion(*QyEdifice, *QyInto, request, BatchThread());
    // When the copy is not done, the tree is left unchanged and only the reload guard still runs.
    if (!copied.Done)
        return;
    // The tree shows the new region only once it is stored.
    if (QTreeWidgetItem* node = QZTreeView->RefreshNode(SelectedNode, request.Name, copied.NewRegionID);
        node && copied.Regions > 0 && node->childCount() == 0)
        QZTreeView->AddTempChild(SelectedNode, node);
}

void TEdificeForm::BatchDelete()
{
    QString initialWord;
    // If the status query is closed or lacks the initial status, the word stays empty and the
    // question is built from that.
    if (QyStatusColor->Active())
        initialWord = QyStatusColor->Lookup(QStringLiteral("ROOM_STATUS_ID"), {InitialRoomStatusID},
                                            QStringLiteral("ROOM_STATUS"))
                          .toString();
    if (!AskYesNo(BatchDeleteQuestion(initialWord)))
        return;
    // The flag stays set until the method ends, so it covers both the deletion and the display of
    // the refused rows; the guard clears it after an exception too.
    BatchDeleting = true;
    auto finish = qScopeGuard([this] { BatchDeleting = false; });
    TBatchProgress progress(*BatchThread());
    ShowRefusedRows(BatchDeleteRooms(*Query, InitialRoomStatusID, progress), this);
}

// --- printing ----------------------------------------------------------------------------------

void TEdificeForm::button_printClick(QObject*)
{
    if (Mode() == TEdificeMode::Rooms) {
        switch (SelectItemQuery(QStringLiteral("打印房产资料"), QStringLiteral("打印房产销售收款资料"),
                                QStringLiteral("操作选择窗口"))) {
        case 1: PrintRoomList(); break;
        case 2: PrintRoomReceipts(); break;
        default: break;
        }
    }
    // Reached in the room mode as well, but PrintAwakeList returns at once unless the form is in
    // its reminder mode.
    PrintAwakeList();
}

void TEdificeForm::PrintRoomList()
{
    if (Mode() != TEdificeMode::Rooms)
        return;
    const TSelectPrintTableInput request = RoomListPrintRequest(RoomColumns.PrintFields, Query, DBGrid1, NodeID);
    // Controls are switched off only after the request is built, and the guard switches them on
    // again even if the print form throws.
    Query->DisableControls();
    auto enable = qScopeGuard([this] { Query->EnableControls(); });
    RunFormWithInput(request, nullptr);
}

void TEdificeForm::PrintRoomReceipts()
{
    // Made and registered once, on the first receipt print; later prints fill the same object
    // again.
    if (!QyPay) {
        QyPay = new TQZQuery(this);
        QyPay->SetCachedUpdates(true);
        RegisterNamedDataSet(kPayDataSet, QyPay);
    }
    PayPrintFields = ReceiptPrintFields(RoomColumns.PrintFields);
    const TSelectPrintTableInput request = ReceiptsPrintRequest(PayPrintFields, Query, QyPay, kPayDataSet);
    // Receipts belong to the current room. With a closed or empty list, the detail is filled from
    // an empty ID and a null sum.
    const bool current = Query->Active() && !Query->IsEmpty();
    FillReceiptDetail(*QyPay, current ? Query->FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString() : QString(),
                      current ? Query->FieldByName(QStringLiteral("REAL_ROOM_SUM_MONEY")).Value() : QVariant());
    // Only the data is closed after printing; the query object and its registered name remain for
    // the next print.
    auto close = qScopeGuard([this] { QyPay->CloseData(); });
    RunFormWithInput(request, nullptr);
}

void TEdificeForm::PrintAwakeList()
{
    if (Mode() != TEdificeMode::Awake)
        return;
    RunAwakePrint(AwakeListPrintRequest(QyAwake, NodeID), *QyAwake, nullptr);
}
