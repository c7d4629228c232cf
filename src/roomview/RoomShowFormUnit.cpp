/*
 * Builds a window around one room row and drives it. Construction creates the widgets, queries and
 * slot layout, FormCreate ties DS to QyShow, and ShowRoom then lays out the editors, builds the
 * column definitions and loads the row. Side buttons and prints read that row through HasRoom and
 * RoomText, and hand QyShow or its registered name to other windows. When the attached-item and
 * fees-due windows return, StoreWriteBack takes their sums into the room. The data set name
 * registered for the prints is given back on close or destruction.
 */
#include "RoomShowFormUnit.h"

#include "AwakeFieldPanelUnit.h"
#include "QZColorUnit.h"
#include "QZConnection.h"
#include "QZDataSourceUnit.h"
#include "QZDbError.h"
#include "QZErrorUnit.h"
#include "QZFooterUnit.h"
#include "QZFormInputUnit.h"
#include "QZFormRegistry.h"
#include "QZLEditUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZRoomColumnsUnit.h"
#include "QZRoomSlotLayoutUnit.h"
#include "QZSQLUnit.h"
#include "QZSchemaUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "RoomMoneyRulesUnit.h"
#include "RoomRecordUnit.h"
#include "RoomWriteBackUnit.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

constexpr int kClientWidth = 849;
constexpr int kTitleWidth = 840;
constexpr int kSideButtonWidth = 105;
constexpr int kCommandTop = 45;
const QString kSaleGroup = QStringLiteral("房产销售管理");

// Buttons stand edge to edge by index: index 7 starts at 7 * 105 = 735 and ends at 840, which is
// the full width given to Panel5.
QToolButton* SideButton(QWidget* panel, const char* name, const QString& caption, int index)
{
    auto* b = new QToolButton(panel);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setGeometry(index * kSideButtonWidth, 2, kSideButtonWidth, 24);
    return b;
}

} // namespace

// The four queries are children of the form, so Qt deletes them with it. The opener fills the
// public fields after construction, so nothing here may depend on them; that work waits for
// ShowRoom.
TRoomShowForm::TRoomShowForm(const QString& formName, const QString& caption, int fieldPanelHeight,
                             int clientHeight, bool measuredAreaRow, QWidget* owner)
    : TQZBasePopEditShowForm(owner), QyShow(new TQZQuery(this)), QyStatusColor(new TQZQuery(this)),
      QyRoomModel(new TQZQuery(this)), QyPay(new TQZQuery(this)), m_formName(formName),
      m_measuredAreaRow(measuredAreaRow)
{
    setObjectName(formName);
    setWindowTitle(caption);
    QyShow->setObjectName(QStringLiteral("QyShow"));
    QyStatusColor->setObjectName(QStringLiteral("QyStatusColor"));
    QyRoomModel->setObjectName(QStringLiteral("QyRoomModel"));
    QyPay->setObjectName(QStringLiteral("QyPay"));
    layout()->setContentsMargins(0, 0, 0, 0);
    layout()->setSpacing(0);

    // The title: the room's address.
    const TAwakeTitleBar bar = BuildAwakeTitleBar(this, kClientWidth);
    Panel4 = bar.Panel4;
    QZPanel1 = bar.QZPanel1;
    Label240 = bar.QZ3DLabel1;
    Label240->setObjectName(QStringLiteral("Label240"));
    Label240->setGeometry((kClientWidth - 4 - kTitleWidth) / 2, 4, kTitleWidth, 22);
    BodyLayout()->addWidget(Panel4);

    // The room's editors, all parked until the layout places them.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(fieldPanelHeight);
    CreateRoomFieldEditors(Panel1);
    if (m_measuredAreaRow) {
        CreateRoomMeasuredAreaEditors(Panel1);
        // These editors exist only in the form with the measured-area row, and they are tied to DS
        // here by name; a name that finds no editor is passed over.
        for (const QString& name : RoomMeasuredAreaRow().Editors)
            if (auto* e = Panel1->findChild<TQZLDBComboEdit*>(name))
                e->SetDataSource(DS);
    }
    Panel3 = new QLabel(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    // The status bar takes the lowest 24 pixels of the field panel, so a panel 300 high has it at
    // 276.
    Panel3->setGeometry(0, fieldPanelHeight - 24, kClientWidth, 24);
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel3->setAlignment(Qt::AlignCenter);
    // Without this a child label does not paint its palette's Window colour, and the colour set by
    // ShowRoomStatus would not be seen.
    Panel3->setAutoFillBackground(true);
    QFont statusFont(QStringLiteral("宋体"));
    statusFont.setPixelSize(16);
    Panel3->setFont(statusFont);
    BodyLayout()->addWidget(Panel1);

    // The side buttons of the room's sale over the command row.
    delete Panel2->layout();
    // With the layout deleted, the geometries set by hand stay as given; the buttons themselves
    // belong to Panel2 and survive it. The height holds the side buttons at the top and the
    // command row from 45 to 70.
    Panel2->setFixedHeight(90);
    Panel5 = new QFrame(Panel2);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setGeometry(2, 2, 8 * kSideButtonWidth, 28);
    SpeedButton1 = SideButton(Panel5, "SpeedButton1", QStringLiteral("相关文档资料"), 0);
    SpeedButton2 = SideButton(Panel5, "SpeedButton2", QStringLiteral("相关房产图片"), 1);
    SpeedButton3 = SideButton(Panel5, "SpeedButton3", QStringLiteral("附属房产资料"), 2);
    // The order on screen differs from the numbering: SpeedButton5 stands before SpeedButton4.
    SpeedButton5 = SideButton(Panel5, "SpeedButton5", QStringLiteral("附属设施资料"), 3);
    SpeedButton4 = SideButton(Panel5, "SpeedButton4", QStringLiteral("房产销售收款"), 4);
    SpeedButton6 = SideButton(Panel5, "SpeedButton6", QStringLiteral("房产付款计划"), 5);
    SpeedButton7 = SideButton(Panel5, "SpeedButton7", QStringLiteral("代办费用资料"), 6);
    SpeedButton8 = SideButton(Panel5, "SpeedButton8", QStringLiteral("销售人员资料"), 7);
    const QList<QPair<QToolButton*, void (TRoomShowForm::*)()>> sides{
        {SpeedButton1, &TRoomShowForm::SpeedButton1Click}, {SpeedButton2, &TRoomShowForm::SpeedButton2Click},
        {SpeedButton3, &TRoomShowForm::SpeedButton3Click}, {SpeedButton4, &TRoomShowForm::SpeedButton4Click},
        {SpeedButton5, &TRoomShowForm::SpeedButton5Click}, {SpeedButton6, &TRoomShowForm::SpeedButton6Click},
        {SpeedButton7, &TRoomShowForm::SpeedButton7Click}, {SpeedButton8, &TRoomShowForm::SpeedButton8Click}};
    // The form is the context object of each connection. The sale-side editor relies on this when
    // it disconnects buttons 3, 4, 5, 7 and 8 by that receiver to put its own handlers in place.
    // The handler is copied into h because a structured binding cannot be captured by name in
    // C++17.
    for (const auto& [button, handler] : sides)
        connect(button, &QToolButton::clicked, this, QZGuarded([this, h = handler] { (this->*h)(); }, this));
    // Every command button is placed by the window; those it does not place stay hidden.
    for (QWidget* b : Panel2->findChildren<TQZToolButton*>(Qt::FindDirectChildrenOnly))
        b->hide();
    setFixedSize(kClientWidth, clientHeight);

    // The room, its status word and model name looked up, its position calculated.
    QyShow->StoreTableName(kRoomTable);
    QyShow->ActiveStatus = true;
    QyShow->AddLookupField(QStringLiteral("STATUS"), QStringLiteral("ROOM_STATUS_ID"), QyStatusColor,
                           QStringLiteral("ROOM_STATUS_ID"), QStringLiteral("ROOM_STATUS"));
    QyShow->AddLookupField(QStringLiteral("ROOM_MODEL"), QStringLiteral("MODEL_RECORD_ID"), QyRoomModel,
                           QStringLiteral("MODEL_RECORD_ID"), QStringLiteral("ROOM_MODEL"));
    QyShow->AddCalculatedField(QStringLiteral("ROOM_ADD"), TFieldType::String, 120);
    // The two parts are joined without a separator, so "Block 3-" and "1201" give "Block 3-1201";
    // any separator has to be in HOUSE_ADD already.
    QyShow->OnCalcFields = [](TQZDataSet& d) {
        d.FieldByName(QStringLiteral("ROOM_ADD"))
            .SetAsString(d.FieldByName(QStringLiteral("HOUSE_ADD")).AsString() + d.FieldByName(QStringLiteral("ROOM_ID")).AsString());
    };
    QyShow->FieldOrder = QStringList{QStringLiteral("STATUS"), QStringLiteral("ROOM_ADD")} + OriginalTableColumns(kRoomTable)
                         + QStringList{QStringLiteral("ROOM_MODEL")};
    QyStatusColor->SetSQL(QStringLiteral("SELECT  *  FROM  QZ_ROOM_STATUS_TABLE ORDER BY STATUS_TYPE"));
    QyRoomModel->SetSQL(QStringLiteral("SELECT MODEL_RECORD_ID,ROOM_MODEL FROM QZ_ROOM_MODEL_TABLE"));
    // A statement that selects no row: the receipts print's rows live in its cache only.
    QyPay->SetCachedUpdates(true);
    // The quoted word is a string constant and not the column. Opening the statement still
    // supplies the columns that PrintRoomReceipts fills by name.
    QyPay->SetSQL(QStringLiteral("SELECT  *  FROM  QZ_PRINT_PAY_MONEY_TABLE WHERE ROOM_RECORD_ID = 'ROOM_RECORD_ID'"));

    // The viewers lay the room out as the room editor does, but for a black
    // model caption and the remark in the first gap from the bottom.
    m_layout = RoomEditorLayout(this, DS, nullptr);
    m_layout.Grid.RemarkRule = TRemarkRule::FirstGapFromBottom;
    // Must equal the fixed height of Panel1, since the layout places the editors inside that
    // panel.
    m_layout.Grid.PanelHeight = fieldPanelHeight;
    for (TSlotClaim& claim : m_layout.Claims)
        if (claim.FieldName == QLatin1String("ROOM_MODEL"))
            claim.BlueCaption = false;
    // The measured-area editors are created only under the same flag, so a form without them must
    // not lay out rows after the remark.
    if (!m_measuredAreaRow)
        m_layout.RowsAfterRemark.clear();

    // A derived form may replace this handler; the sale-side editor does so in order to choose
    // between the editors and their twins.
    DS->OnStateChange = [this](QObject*) { DSStateChange(); };
}

TRoomShowForm::~TRoomShowForm()
{
    // Covers a form destroyed without FormClose; after a normal close the call does nothing.
    // QyShow is still alive here, because child objects are deleted later, in the QObject
    // destructor.
    RegisterShownNames(false);
    RunDestroyHandlers();
}

void TRoomShowForm::FormCreate()
{
    TQZBasePopEditShowForm::FormCreate();
    DS->SetDataSet(QyShow);
    // The window's own data set, not a caller's.
    EditQuery = QyShow;
    // QyShow holds a single room, so DS gets no move buttons to manage. The moves go through
    // SourceQuery in the button1_ handlers instead.
    for (QPointer<QWidget>* b : {&DS->ButtonFirst, &DS->ButtonPrior, &DS->ButtonNext, &DS->ButtonLast})
        *b = nullptr;
}

void TRoomShowForm::FormClose(TCloseAction& Action)
{
    TQZBasePopEditShowForm::FormClose(Action);
    RegisterShownNames(false);
}

void TRoomShowForm::RegisterShownNames(bool on)
{
    // Makes repeated calls harmless. A second registration would otherwise store QyShow as its own
    // predecessor, and the earlier owner of the name would be lost.
    if (on == m_registered)
        return;
    m_registered = on;
    const QString name = m_formName + QStringLiteral(".QyShow");
    if (on) {
        // The previous owner is kept so that windows of the same form can overlap: if B opens over
        // A, B takes the name and gives it back to A when it closes. It is held as a QPointer, so
        // it reads as null if A has been destroyed meanwhile.
        m_replaced = {{name, FindNamedDataSet(name)}};
        RegisterNamedDataSet(name, QyShow);
        return;
    }
    // The name is given back only while it still stands for this QyShow. If another window has
    // taken it since, restoring here would pull the name away from that window.
    for (const auto& [n, previous] : m_replaced)
        if (FindNamedDataSet(n) == QyShow)
            RegisterNamedDataSet(n, previous);
    m_replaced.clear();
}

void TRoomShowForm::PlaceCommandButtons(const QList<QPair<QWidget*, int>>& buttons)
{
    // The constructor hid the command buttons, so a button left out of this list stays invisible.
    // The caller chooses only the left edge; the top and the size are the same for the whole row.
    for (const auto& [button, left] : buttons) {
        button->setGeometry(left, kCommandTop, 75, 25);
        button->show();
    }
}

void TRoomShowForm::ShowRoom()
{
    SetupDataSource(DS);
    SetupQuery(QyShow);
    DS->UpdateControls();
    DS->SetDataSet(QyShow);
    Label240->SetCaption(QString());
    // The prints find QyShow through this name, so it has to be registered before any of them is
    // started.
    RegisterShownNames(true);
    ApplyFieldLayout();
    OrderViewFields();
    BuildViewFields();
    // Comes last, so that the row is opened with its column definitions already in QyShow and its
    // editors already placed.
    LoadViewedRoom();
}

// The part after "M," must stay equal to the name used in RegisterShownNames. For a form named F
// the result is "M,F.QyShow".
QString TRoomShowForm::MasterName() const { return QStringLiteral("M,") + m_formName + QStringLiteral(".QyShow"); }

QString TRoomShowForm::RoomText(const char* column) const
{
    // No room, an unknown column and an empty value all give an empty string. Callers need no
    // check of their own to read, but must ask HasRoom when the difference matters.
    const TQZField* f = HasRoom() ? QyShow->FindField(QString::fromLatin1(column)) : nullptr;
    return f ? f->AsString() : QString();
}

bool TRoomShowForm::HasRoom() const { return QyShow->Active() && !QyShow->IsEmpty(); }

// --- loading and showing ----------------------------------------------------------------------

void TRoomShowForm::LoadViewedRoom()
{
    // A RoomRecordID given by the opener wins over the current row of SourceQuery. Moving along
    // the list therefore changes the loaded room only while RoomRecordID is empty.
    QString id = RoomRecordID;
    if (id.isEmpty() && SourceQuery && SourceQuery->Active() && !SourceQuery->IsEmpty())
        if (const TQZField* f = SourceQuery->FindField(QStringLiteral("ROOM_RECORD_ID")))
            id = f->AsString();
    QyShow->CloseData();
    // A table name cannot be a bound parameter, so it goes into the text, while the id is bound.
    // An id that matches no row leaves QyShow empty, and HasRoom then reports false.
    QyShow->SetSQL(QStringLiteral("SELECT  *  FROM  %1 WHERE ROOM_RECORD_ID = ?").arg(QyShow->TableName()));
    QyShow->SetParams({id});
    // Opened ahead of QyShow because the ROOM_MODEL lookup reads from it. It stays open, so later
    // moves along the list do not load the models again.
    if (!QyRoomModel->Active())
        QyRoomModel->OpenData();
    QyShow->OpenData();
    // The status and the title are read from the row just opened, so both calls must follow
    // OpenData.
    ShowRoomStatus();
    ShowRoomTitle();
}

void TRoomShowForm::ShowRoomStatus()
{
    const QString status = RoomText("ROOM_STATUS_ID");
    if (HasRoom() && QyStatusColor->Active()) {
        // The search moves the cursor of QyStatusColor itself and does not put it back.
        QyStatusColor->First();
        for (int i = 0, n = QyStatusColor->RecordCount(); i < n; ++i, QyStatusColor->Next()) {
            if (QyStatusColor->FieldByName(QStringLiteral("ROOM_STATUS_ID")).AsString() != status)
                continue;
            const QString text = QyStatusColor->FieldByName(QStringLiteral("STATUS_COLOR")).AsString();
            // A status with an empty colour text gets the session's form colour. A text that
            // StringToColor rejects changes neither the panel nor m_statusColor, which keep what
            // was shown before.
            TColor color = SessionFormColor;
            if (!text.isEmpty() && !StringToColor(text, color))
                continue;
            QPalette p = Panel3->palette();
            p.setColor(QPalette::Window, ColorOf(color));
            Panel3->setPalette(p);
            m_statusColor = text;
            // Only an empty colour ends the search. After a readable one it goes on, so if several
            // rows carry the same status id, the last readable colour holds.
            if (text.isEmpty())
                break;
        }
    }
    // The current palette is copied again, so the background chosen above is kept and only the
    // text colour changes. This also runs without a room, when the text becomes empty.
    QPalette p = Panel3->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    Panel3->setPalette(p);
    Panel3->setText(RoomText("STATUS"));
}

void TRoomShowForm::ShowRoomTitle()
{
    Label240->SetCaption(RoomText("HOUSE_ADD"));
    // The box is set again after the caption, so the title keeps its place and width. The left
    // edge is (849 - 4 - 840) / 2 = 2, as integer division drops the half.
    Label240->setGeometry((kClientWidth - 4 - kTitleWidth) / 2, 4, kTitleWidth, 22);
}

void TRoomShowForm::OrderViewFields()
{
    if (QyFieldName)
        ArrangeRoomListFields(*QyFieldName, *QyShow);
}

void TRoomShowForm::BuildViewFields()
{
    if (!QyFieldName)
        return;
    // As the reports build theirs, but the model is searched by its name.
    TRoomColumnsStyle style = ReportRoomStyle();
    style.ModelKeyColumn = false;
    // Fills both halves of ViewColumns: Fields goes to QyShow on the next line, and PrintFields is
    // what the prints and the payment-plan and sales-staff windows offer later. Without
    // QyFieldName neither is built here.
    BuildRoomDescriptors(*QyFieldName, ViewColumns, style);
    QyShow->SetFieldsData(ViewColumns.Fields);
}

void TRoomShowForm::ApplyFieldLayout()
{
    // Taken here and not in the constructor, because the opener sets QyFieldName after
    // construction. The call below needs the leading :: since this method hides the free function
    // of the same name.
    m_layout.LayoutRows = QyFieldName;
    ::ApplyFieldLayout(m_layout);
}

void TRoomShowForm::DSStateChange()
{
    // The display twins stay in front of what they cover, also while a write-back edits the row.
    for (const TDisplayTwin& pair : m_layout.DisplayTwins)
        if (QWidget* twin = findChild<QWidget*>(pair.Twin))
            twin->raise();
}

void TRoomShowForm::button1_firstClick(QObject*)
{
    // This moves the opener's own list, so the list stays on the room viewed last when the window
    // closes. The reload must come after the move, because LoadViewedRoom reads the id from the
    // list's current row.
    NavFirst(SourceQuery);
    LoadViewedRoom();
}
void TRoomShowForm::button1_priorClick(QObject*)
{
    NavPrior(SourceQuery);
    LoadViewedRoom();
}
void TRoomShowForm::button1_nextClick(QObject*)
{
    NavNext(SourceQuery);
    LoadViewedRoom();
}
void TRoomShowForm::button1_lastClick(QObject*)
{
    NavLast(SourceQuery);
    LoadViewedRoom();
}

// --- printing -------------------------------------------------------------------------------

void TRoomShowForm::PrintRoom()
{
    TSelectPrintTableInput request;
    request.KindCaption = QStringLiteral("设置房产资料报表(单表报表模版)");
    // This is a copy, so clearing AsColumn below leaves ViewColumns unchanged for the other
    // windows that receive it.
    request.PrintFields = ViewColumns.PrintFields;
    for (TPrintFields& f : request.PrintFields)
        f.AsColumn = false;
    request.MasterDataSetRef = MasterName();
    request.DefaultDataSet = QyShow;
    request.TemplateTable = QStringLiteral("SYS_PRINT_ROOM_TABLE");
    request.PrintIndex = QStringLiteral("EditRoomForm");
    request.TemplateKind = 1;
    QyShow->DisableControls();
    // The guard turns the controls back on even when the print window ends with an exception;
    // otherwise the editors would stop following QyShow.
    const auto resume = qScopeGuard([this] { QyShow->EnableControls(); });
    RunFormWithInput(request, this);
}

void TRoomShowForm::PrintRoomReceipts()
{
    // Builds the field list and the request, then fills QyPay in memory with one row per receipt,
    // and only then registers it and opens the print window. The list is a member that outlives
    // the call, so it is emptied first or a second print would list the fields twice.
    ReceiptPrintFields.clear();
    // The order of this table matters: its first ten entries, up to NOTE, also supply the Excel
    // columns further down. An entry inserted before NOTE would push NOTE out of the sheet.
    const QList<QPair<const char*, const char*>> receipt{
        {"STATUS", "状态"},           {"ROOM_ADD", "房产位置"},       {"PAY_ROOM_DATE", "付款日期"},
        {"PAY_TYPE", "付款类别"},     {"PAY_ROOM_NAME", "帐款名称"},  {"PAY_ROOM_MONEY", "付款金额"},
        {"OWE_ROOM_MONEY", "未付金额"}, {"PAY_ROOM_ID", "票据编号"},  {"PAY_EMPLOYEE_NAME", "经办人员"},
        {"NOTE", "备注"},             {"VERIFY_DATE", "审核日期"},    {"VERIFY_NAME", "审核人员"},
        {"CREATE_DATE", "建档日期"},  {"CREATE_NAME", "建档人员"},    {"EDIT_DATE", "修改日期"},
        {"EDIT_NAME", "修改人员"}};
    for (const auto& [name, caption] : receipt)
        ReceiptPrintFields.push_back(
            TPrintFields{QString::fromLatin1(name), QString::fromUtf8(caption), QStringLiteral("D"), false, true});
    for (TPrintFields f : ViewColumns.PrintFields) {
        f.AsColumn = false;
        ReceiptPrintFields.push_back(f);
    }
    const QString roomAdd = RoomText("ROOM_ADD");
    TSelectPrintTableInput request;
    request.KindCaption = QStringLiteral("设置房产销售收款资料报表(单表报表模版)");
    request.MasterDetailPrintFields = ReceiptPrintFields;
    request.TemplateTable = QStringLiteral("SYS_PRINT_MONEY_TABLE");
    request.MasterDataSetRef = MasterName();
    request.DetailDataSetRef = QStringLiteral("D,") + m_formName + QStringLiteral(".QyPay");
    request.DefaultDataSet = QyShow;
    request.PrintIndex = QStringLiteral("EditRoomPayForm");
    request.TemplateKind = 2;
    request.ExportRowNumbers = true;
    request.ExcelEnabled = true;
    request.ExcelDataSet = QyPay;
    request.ExcelReportName = roomAdd + QStringLiteral("房产销售收款单据");
    request.ExcelTitleLines = {TExcelFieldName{roomAdd, {}, {}}};
    // ROOM_ADD is skipped because the address already stands in the title line, which leaves nine
    // of the ten columns.
    for (const auto& [name, caption] : receipt.mid(0, 10))
        if (QLatin1String(name) != QLatin1String("ROOM_ADD"))
            request.ExcelColumns.push_back(TExcelFieldName{QString::fromLatin1(name), {}, QString::fromUtf8(caption)});

    // The receipts in the order they were paid, each with what was still unpaid after it.
    QyPay->CloseData();
    QyPay->OpenData();
    // Starts from the room's total and falls by each receipt. With 500000 to pay and receipts of
    // 100000 and 50000, the rows show 400000 and then 350000; paying more than the total gives a
    // negative balance.
    TQZDecimal unpaid = MoneyTextToDecimal(RoomText("REAL_ROOM_SUM_MONEY"));
    if (HasRoom()) {
        // The order decides the balances shown: by date, and within one day the larger amount
        // first. The number and the type settle the remaining ties, so that equal amounts do not
        // change places between prints.
        auto receipts = OpenQuery(kDataBaseAlias,
                                  QStringLiteral("SELECT * FROM QZ_ROOM_PAY_MONEY_TABLE WHERE ROOM_RECORD_ID = ? "
                                                 "ORDER BY PAY_ROOM_DATE, PAY_ROOM_MONEY DESC, PAY_ROOM_ID, PAY_TYPE"),
                                  {RoomText("ROOM_RECORD_ID")});
        // Validity is tested before the first next(), so OpenQuery has to return the query already
        // standing on its first row. A null result is treated as no receipts.
        for (; receipts && receipts->isValid(); receipts->next()) {
            const QSqlRecord row = receipts->record();
            // The balance goes down only once the receipt's row is held: a
            // receipt that cannot be held ends the set-up with its error and
            // no print shows a balance that leaves it out.
            QyPay->Append();
            try {
                // Copies by upper-cased column name; a column that the print table does not have
                // is passed over.
                for (int i = 0; i < row.count(); ++i)
                    if (TQZField* f = QyPay->FindField(row.fieldName(i).toUpper()))
                        f->SetValue(row.value(i));
                // Held in a separate value, so that unpaid keeps the old balance until the row has
                // been saved.
                const TQZDecimal after = unpaid - MoneyTextToDecimal(row.value(QStringLiteral("PAY_ROOM_MONEY")).toString());
                QyPay->FieldByName(QStringLiteral("OWE_ROOM_MONEY")).SetAsString(after.ToString());
                QyPay->LocalPost = true;
                QyPay->SaveRecord();
                // A save can also fail without an exception and leave the row in edit. EAbort
                // sends that case through the same clean-up as a thrown error.
                if (QyPay->IsEditing())
                    throw EAbort();
                unpaid = after;
            } catch (...) {
                // The pending row is cancelled before the data set is closed, and the rethrow
                // keeps the print window from opening on a partial list.
                if (QyPay->IsEditing())
                    QyPay->CancelRecord();
                QyPay->CloseData();
                throw;
            }
        }
    }
    // Registered only after all rows are in, under the name that DetailDataSetRef gives after
    // "D,".
    RegisterNamedDataSet(m_formName + QStringLiteral(".QyPay"), QyPay);
    const auto close = qScopeGuard([this] {
        // The name is withdrawn before the data is closed, so it does not lead to a closed data
        // set. Guards run in reverse order, so the controls of QyShow come back on before this one
        // runs.
        RegisterNamedDataSet(m_formName + QStringLiteral(".QyPay"), nullptr);
        QyPay->CloseData();
    });
    QyShow->DisableControls();
    const auto resume = qScopeGuard([this] { QyShow->EnableControls(); });
    RunFormWithInput(request, this);
}

void TRoomShowForm::PrintRoomOrReceipts()
{
    const int choice = SelectItemQuery(QStringLiteral("打印房产资料"), QStringLiteral("打印房产销售收款资料"),
                                       QStringLiteral("操作选择窗口"));
    // Any other answer prints nothing.
    if (choice == 1)
        PrintRoom();
    else if (choice == 2)
        PrintRoomReceipts();
}

// --- the write-back ---------------------------------------------------------------------------

TRoomMoneySettings TRoomShowForm::WriteBackSettings() const
{
    // Read from the public fields on each call, so values that the opener sets after construction
    // count.
    TRoomMoneySettings settings;
    settings.MoneyDecimalNumber = MoneyDecimalNumber;
    settings.MoneySetAbandon = MoneySetAbandon;
    settings.PriceDecimalNumber = PriceDecimalNumber;
    settings.PriceSetAbandon = PriceSetAbandon;
    settings.MeasuredAreas = false;
    return settings;
}

void TRoomShowForm::StoreWriteBack(const TRoomSum& sum)
{
    // Names the total as the changed input, so that the amounts depending on it are worked out
    // again. The empty last argument is the callback that the sale-side editor supplies for an
    // edit in progress; this path serves a room that is only browsed.
    TakeOverRoomSum(*QyShow, sum, TRoomMoneyInput::SumMoney, WriteBackSettings(), {});
}

// --- the side windows -------------------------------------------------------------------------

template <class TInput> void TRoomShowForm::RunSide(QToolButton* button, const TInput& input)
{
    // The button is off while the window is up, so the same window cannot be opened twice from it.
    // The guard turns it on again even after an exception.
    button->setEnabled(false);
    const auto enable = qScopeGuard([button] { button->setEnabled(true); });
    RunFormWithInput(input, nullptr);
}

TProgramRights TRoomShowForm::SideWindowRights(TSideWindow window, TProgramRights r) const
{
    // The argument is a copy, so the form's own Rights are not changed, and a right not named in a
    // case passes through as given.
    switch (window) {
    case TSideWindow::Documents:
    case TSideWindow::Pictures:
    case TSideWindow::PertainFacility:
        r.Add = r.Verify = false;
        break;
    case TSideWindow::PertainRoom:
        r.Verify = false;
        break;
    case TSideWindow::FeesDue:
        r.Add = false;
        break;
    case TSideWindow::Receipts:
    case TSideWindow::FeesReceived:
        // The user's Browse right has been checked by SideRights before this point. A user with
        // Add, Edit, Browse and Verify goes on with Verify alone.
        r.Add = r.Edit = r.Delete = r.Browse = false;
        break;
    }
    return r;
}

bool TRoomShowForm::SideRights(const QString& program, const QString& refusal, TProgramRights& rights)
{
    QZChild->LoadRights(kSaleGroup, program, rights, SessionUserID);
    // Only Browse decides. The other rights loaded are left in the caller's variable, which must
    // not be used after a false result.
    if (rights.Browse)
        return true;
    ShowMsg(refusal);
    return false;
}

void TRoomShowForm::SpeedButton1Click()
{
    if (!HasRoom()) {
        ShowMsg(QStringLiteral("没有房产记录，不能有房产电子文档"));
        return;
    }
    TSelectRoomFileInput input;
    input.OwnerID = RoomText("ROOM_RECORD_ID");
    input.TitleText = RoomText("ROOM_ADD");
    input.Rights = SideWindowRights(TSideWindow::Documents, Rights);
    RunSide(SpeedButton1, input);
}

void TRoomShowForm::SpeedButton2Click()
{
    if (!HasRoom())
        return;
    const int choice = SelectItemQuery(QStringLiteral("浏览编辑房屋图片"), QStringLiteral("浏览编辑户型图片"),
                                       QStringLiteral("操作选择窗口"));
    const TProgramRights rights = SideWindowRights(TSideWindow::Pictures, Rights);
    if (choice == 1) {
        TSelectRoomPictureInput input;
        input.OwnerID = RoomText("ROOM_RECORD_ID");
        input.TitleText = RoomText("ROOM_ADD");
        input.Rights = rights;
        RunSide(SpeedButton2, input);
    } else if (choice == 2) {
        // The pictures of a layout belong to the model, so the owner handed on is the model's id
        // and not the room's. A room without a model has nothing to open.
        const QString model = RoomText("MODEL_RECORD_ID");
        if (model.isEmpty()) {
            ShowMsg(QStringLiteral("该房产没有选择一个户型"));
            return;
        }
        // The heading names the region that GetTopRegionID returns for the room's own region.
        const QString project = GetSQLString(kDataBaseAlias,
                                             QStringLiteral("SELECT REGION_NAME FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"),
                                             {GetTopRegionID(RoomText("REGION_RECORD_ID"))});
        TSelectRoomModelPictureInput input;
        input.OwnerID = model;
        input.TitleText = TSelectRoomModelPictureInput::ModelPictureHeading(project, RoomText("ROOM_MODEL"));
        input.Rights = rights;
        RunSide(SpeedButton2, input);
    }
}

void TRoomShowForm::SpeedButton3Click()
{
    if (!HasRoom())
        return;
    TSelectClientRoomPertainRoomInput input;
    input.QyRoom = QyShow;
    input.Rights = SideWindowRights(TSideWindow::PertainRoom, Rights);
    // Returns once the window is closed, so the write-back below picks up the sum the window left
    // behind.
    RunSide(SpeedButton3, input);
    // The room keeps the sum of its attached rooms as stored.
    StoreWriteBack(PertainRoomSum());
}

void TRoomShowForm::SpeedButton5Click()
{
    if (!HasRoom())
        return;
    TSelectClientRoomPertainFacilityInput input;
    input.QyRoom = QyShow;
    input.Rights = SideWindowRights(TSideWindow::PertainFacility, Rights);
    RunSide(SpeedButton5, input);
    // Must follow RunSide: read earlier, the sum would miss what was entered in the window.
    StoreWriteBack(PertainFacilitySum());
}

void TRoomShowForm::SpeedButton4Click()
{
    TProgramRights rights;
    // HasRoom is tested first, so an empty room leaves quietly, without loading rights or showing
    // the refusal.
    if (!HasRoom() || !SideRights(QStringLiteral("房产销售收款资料管理"), QStringLiteral("您没有房产销售收付款资料的浏览权限"), rights))
        return;
    TSelectRoomIntoMneyEditInput input;
    input.QyRoom = QyShow;
    input.EmployeePicker = EmployeePicker;
    input.Rights = SideWindowRights(TSideWindow::Receipts, rights);
    // No StoreWriteBack follows here, since the receipts window writes the amounts paid into the
    // room itself.
    RunSide(SpeedButton4, input);
}

void TRoomShowForm::SpeedButton6Click()
{
    TProgramRights rights;
    if (!HasRoom() || !SideRights(QStringLiteral("房产销售付款计划管理"), QStringLiteral("您没有房产付款计划资料的浏览权限"), rights))
        return;
    TSelectClientOughtChargeItemInput input;
    input.QyRoom = QyShow;
    input.EmployeePicker = EmployeePicker;
    // Handed on as loaded for the payment-plan program, without passing through SideWindowRights.
    input.Rights = rights;
    input.DecimalNumber = MoneyDecimalNumber;
    input.SetAbandon = MoneySetAbandon;
    input.MasterName = MasterName();
    input.PrintFields = ViewColumns.PrintFields;
    RunSide(SpeedButton6, input);
}

void TRoomShowForm::SpeedButton7Click()
{
    if (!HasRoom())
        return;
    const int choice = SelectRadioItem(1, QStringLiteral("应收代办费用资料"), QStringLiteral("已收代办费用资料"),
                                       QStringLiteral("操作选择"));
    // Fees due are opened with the form's own Rights and change a sum kept in the room, so this
    // branch alone writes back.
    if (choice == 1) {
        TSelectRoomClientCommissionInput input;
        input.QyRoom = QyShow;
        input.Rights = SideWindowRights(TSideWindow::FeesDue, Rights);
        RunSide(SpeedButton7, input);
        StoreWriteBack(CommissionChargedSum());
    } else if (choice == 2) {
        // These are the rights of the receipts program, which also covers the fees received; the
        // form's own Rights play no part in this branch.
        TProgramRights rights;
        if (!SideRights(QStringLiteral("房产销售收款资料管理"), QStringLiteral("您没有房产销售收付款资料的浏览权限"), rights))
            return;
        TSelectRoomClientCommissionPayMoneyInput input;
        input.QyRoom = QyShow;
        input.EmployeePicker = EmployeePicker;
        input.Rights = SideWindowRights(TSideWindow::FeesReceived, rights);
        RunSide(SpeedButton7, input);
    }
}

void TRoomShowForm::SpeedButton8Click()
{
    TProgramRights rights;
    if (!HasRoom() || !SideRights(QStringLiteral("销售人员销售佣金管理"), QStringLiteral("您没有房产销售人员佣金资料的浏览权限"), rights))
        return;
    TShowRoomEmployeeMoneyInput input;
    input.QyRoom = QyShow;
    input.EmployeePicker = EmployeePicker;
    // The window prints the room as master through this reference, so it works only while the name
    // is registered, from ShowRoom until the form closes.
    input.MasterName = MasterName();
    input.PrintFields = ViewColumns.PrintFields;
    input.Rights = rights;
    RunSide(SpeedButton8, input);
}
