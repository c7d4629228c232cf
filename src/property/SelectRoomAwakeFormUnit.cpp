/*
 * Shows and edits the reminders of one room, or of a region node when no room is given. The
 * constructor lays out the window and hooks its handlers to the query, data source and grid;
 * FormCreate then describes the columns. FormShow turns the caller's keys into the values stamped
 * on new records and into the list's statement, so the keys must be set before the window is
 * shown. Editing, deleting and verifying all pass the current record and the user's rights to
 * shared reminder functions.
 */
#include "SelectRoomAwakeFormUnit.h"

#include "QZChildUnit.h"
#include "QZClock.h"
#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormRegistry.h"
#include "QZNDBGridUnit.h"
#include "QZSessionUnit.h"
#include "SelectPickersUnit.h"

#include <QHBoxLayout>

namespace {
constexpr quint32 kTitleFace = 0xFFC246;
} // namespace

TSelectRoomAwakeForm::TSelectRoomAwakeForm(QWidget* owner) : TQZAppPopForm(owner)
{
    setObjectName(QStringLiteral("SelectRoomAwakeForm"));
    setWindowTitle(QStringLiteral("房产事务提醒信息窗口"));
    layout()->setContentsMargins(2, 2, 2, 2);

    const TAwakeTitleBar bar = BuildAwakeTitleBar(this, 680);
    Panel4 = bar.Panel4;
    QZPanel1 = bar.QZPanel1;
    QZ3DLabel1 = bar.QZ3DLabel1;
    // Index 0 here and index 1 for the field panel below put both above whatever the base form has
    // already placed in the body, title first.
    BodyLayout()->insertWidget(0, Panel4);

    Panel3 = new TAwakeFieldPanel(DS, false, this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(72);
    // These members only point at the panel's own editors, so the form's code can reach them
    // directly.
    QZDBComboEdit14 = Panel3->QZDBComboEdit14;
    QZDBComboEdit15 = Panel3->QZDBComboEdit15;
    QZDBComboEdit11 = Panel3->QZDBComboEdit11;
    QZDBComboEdit1 = Panel3->QZDBComboEdit1;
    QZDBEdit18 = Panel3->QZDBEdit18;
    BodyLayout()->insertWidget(1, Panel3);

    DBGrid->setFixedSize(672, 223);
    DBGrid->SetTitleColor(kTitleFace);
    // The grid only displays and selects: a click takes a whole row and no cell opens an editor,
    // which leaves typing to the field panel.
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid, &QWidget::customContextMenuRequested, this,
            QZGuarded([this] { DBGrid->RestoreDefaultLayout(); }, this));
    DBGrid->OnApplyCellAttr = [this](TQZGridView*, TQZField* f, int row, TCellCanvas& c, TGridDrawState s) {
        DBGridApplyCellAttr(f, row, c, s);
    };
    Query->DBNGride = DBGrid;
    Query->ActiveControl = QStringLiteral("QZDBComboEdit14");
    // The report templates reach the list as "M,SelectRoomAwakeForm.Query".
    RegisterNamedDataSet(QStringLiteral("SelectRoomAwakeForm.Query"), Query);

    // 审核 after 取消, bound to the data source's verify slot; no find.
    button_Ok->setText(QStringLiteral("审核[F3]"));
    // The position is looked up after the button is taken out. With verify, cancel, print in the
    // row, cancel then stands at 0 and verify goes in at 1; the earlier index would have given 2,
    // behind print. With another kind of layout the button stays where it is.
    if (auto* row = qobject_cast<QHBoxLayout*>(Panel2->layout())) {
        row->removeWidget(button_Ok);
        row->insertWidget(row->indexOf(button_cancel) + 1, button_Ok);
    }
    DS->ButtonCheck = button_Ok;
    button_Ok->setEnabled(false);
    Button_Print->setEnabled(false);
    button_find->setVisible(false);
    button_find->setEnabled(false);
    DS->ButtonFind = nullptr;
    Button_Print->OnClick = [this](QObject*) { PrintRoomAwakeList(); };
    Query->AfterInsert = [this](TQZDataSet& d) { QueryAfterInsert(d); };
    DS->OnStateChange = [this](QObject* s) { DSStateChange(s); };
    setFixedSize(680, 420);
}

// Called from this destructor because the members of this class still exist here; by the time a
// base destructor runs they are gone.
TSelectRoomAwakeForm::~TSelectRoomAwakeForm() { RunDestroyHandlers(); }

// One column description feeds the query, its field order and the grid, so the three agree on the
// columns.
void TSelectRoomAwakeForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    FieldsData = RoomAwakeListFieldsData();
    SetupAwakeQuery(*Query, *UpdateSQL1, Definitions);
    Query->SetFieldsData(FieldsData);
    Query->FieldOrder = AwakeFieldOrder(FieldsData);
    DBGrid->SetFieldsData(FieldsData);
    DBGrid->FormName = QStringLiteral("SelectRoomAwakeForm");
    DBGrid->LayoutTable = QStringLiteral("SYS_SELECT_ROOM_AWAKE_TABLE");
    DBGrid->DatabaseName = kDataBaseAlias;
    DBGrid->UserID = SessionUserID;
}

void TSelectRoomAwakeForm::FormShow()
{
    // Decided before the marker is written, because afterwards the key is no longer blank and the
    // two cases could not be told apart. A key of spaces counts as a region too.
    const bool forRegion = RoomRecordID.trimmed().isEmpty();
    if (forRegion)
        RoomRecordID = kNoRoomOfRegionList;
    TQZAppPopForm::FormShow();
    Panel3->EmployeePicker = EmployeePicker;
    // The room and the region of every new reminder, before the common values.
    Definitions.Stamp();
    TInsertDataArray& inserts = Definitions.InsertData;
    // The values are set by position below: room first, region last. A list of A, B becomes room,
    // A, B, region; when the room entry is already in front nothing is added and only the two
    // values change. The list must not be empty here, since its front is read.
    if (inserts.front().FieldName != QLatin1String("ROOM_RECORD_ID")) {
        TInsertData room, region;
        room.FieldName = QStringLiteral("ROOM_RECORD_ID");
        room.Kind = QStringLiteral("A");
        region.FieldName = QStringLiteral("REGION_RECORD_ID");
        region.Kind = QStringLiteral("A");
        region.DisplayName = QStringLiteral("REGION_RECORD_ID");
        inserts.insert(inserts.begin(), room);
        inserts.push_back(region);
    }
    inserts.front().Value = RoomRecordID;
    inserts.back().Value = RegionRecordID;
    // Comes after both values are filled in and before the query is opened, so the query is given
    // this showing's keys.
    Definitions.Install(*Query);

    QString title = HouseAdd + RoomID;
    // Address "A", room "101" and client "B" give "A101  B"; without a client the two spaces are
    // left out too.
    if (!ClientName.isEmpty())
        title += QStringLiteral("  ") + ClientName;
    SetAwakeTitle(QZ3DLabel1, title);

    Query->CloseData();
    if (forRegion) {
        // The node's own reminders without a room, whichever marker they carry.
        const TBoundSQL noRoom = NoRoomCondition(QStringLiteral("ROOM_RECORD_ID"));
        Query->SetSQL(QStringLiteral("SELECT * FROM QZ_ROOM_AWAKE_TABLE WHERE REGION_RECORD_ID = ? AND ") + noRoom.Sql
                      + QStringLiteral(" ORDER BY AWAKE_DATE,AWAKE_ID"));
        // The region's value comes first because its question mark stands before those of the
        // appended condition; changing the statement means changing this order with it.
        Query->SetParams(QVariantList{RegionRecordID} + noRoom.Params);
    } else {
        Query->SetSQL(QStringLiteral("SELECT * FROM QZ_ROOM_AWAKE_TABLE WHERE ROOM_RECORD_ID = ? ORDER BY AWAKE_DATE,AWAKE_ID"));
        Query->SetParams({RoomRecordID});
    }
    Query->OpenData();
}

// Gives a new record its project key, which is not among the room and region values set in
// FormShow.
void TSelectRoomAwakeForm::QueryAfterInsert(TQZDataSet& DataSet)
{
    DataSet.FieldByName(QStringLiteral("ROOT_REGION_RECORD_ID")).SetAsString(RootRegionRecordID);
}

void TSelectRoomAwakeForm::DSStateChange(QObject*)
{
    // While a reminder is typed in only Enter moves on: the arrows stay in the fields.
    QZChild->Options = Query->IsEditing() ? moEnter : (moEnter | moUpDn);
}

// Today's date is read for each cell, so a window left open past midnight colours by the new day
// when it repaints.
void TSelectRoomAwakeForm::DBGridApplyCellAttr(TQZField*, int row, TCellCanvas& canvas, TGridDrawState state)
{
    AwakeCellColors(*Query, row, canvas, state & TGridDrawFlag::gdSelected, LocalNow().date());
}

// A refusal returns before the base handler runs, so the record never enters editing through this
// button.
void TSelectRoomAwakeForm::button_editClick(QObject* Sender)
{
    if (AwakeOwnershipRefused(Query, Rights, TAwakeCommand::Modify))
        return;
    TQZAppPopForm::button_editClick(Sender);
}

void TSelectRoomAwakeForm::button_deleteClick(QObject* Sender)
{
    if (AwakeOwnershipRefused(Query, Rights, TAwakeCommand::Delete))
        return;
    TQZAppPopForm::button_deleteClick(Sender);
}

// Replaces the base handler entirely instead of extending it, as the button verifies here.
void TSelectRoomAwakeForm::button_OkClick(QObject*) { VerifyAwakeRecord(*Query, Rights, false, this); }

void TSelectRoomAwakeForm::PrintRoomAwakeList()
{
    TSelectPrintTableInput request;
    request.PrintIndex = QStringLiteral("EdificeFormAwake");
    request.TemplateKind = 1;
    request.KindCaption = kAwakeTemplateCaption;
    request.PrintFields = AwakePrintFields(true, true);
    // Must match the name registered for the query in the constructor, after the "M," prefix.
    request.MasterDataSetRef = QStringLiteral("M,SelectRoomAwakeForm.Query");
    request.DefaultDataSet = Query;
    request.TemplateTable = QStringLiteral("SYS_PRINT_ROOM_TABLE");
    request.ExcelEnabled = true;
    request.ExcelDataSet = Query;
    request.ExcelReportName = HouseAdd + RoomID + QStringLiteral("房产事务提醒资料");
    request.ExcelTitleLines = {{HouseAdd + RoomID + QStringLiteral("事务提醒资料"), {}, {}}};
    request.ExcelColumns = AwakeExcelColumns();
    RunAwakePrint(request, *Query, this);
}
