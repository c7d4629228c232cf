/*
 * Edits one room of the caller's list in place, through the list's own query, and opens the
 * windows that belong to its sale. The constructor builds the controls, TakeInput brings the query
 * and settings, FormCreate binds editors to rules and pickers, and FormShow lends the query its
 * checks and insert values and starts adding or editing. Typed figures, chosen values and sums
 * from other windows meet in RunMoneyRule, which writes the dependent columns into the row.
 * Windows that attach rows to the room first go through StoreNewRoom, so that the room exists in
 * the database. State changes of the data source come back to DSStateChange, which brings buttons,
 * display twins and status strip into line.
 */
#include "EditRoomFormUnit.h"

#include "QZ3DLabelUnit.h"
#include "QZChildUnit.h"
#include "QZColorUnit.h"
#include "QZComboEditUnit.h"
#include "QZDataSourceUnit.h"
#include "QZEditUnit.h"
#include "QZErrorUnit.h"
#include "QZLEditUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZModalRunner.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZSQLUnit.h"
#include "QZServerLinkUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "QZUpdateSQL.h"
#include "RoomEditorPickersUnit.h"
#include "RoomModelEditFormUnit.h"
#include "RoomRecordUnit.h"
#include "RoomWriteBackUnit.h"
#include "SelectPickersUnit.h"

#include <QHBoxLayout>
#include <QScopeGuard>

namespace {

const QString kTreeRoot = QStringLiteral("G001");
const QString kSaleGroup = QStringLiteral("房产销售管理");
const QString kReceiptsProgram = QStringLiteral("房产销售收款资料管理");
const QString kNoReceiptsRight = QStringLiteral("您没有房产销售收付款资料的浏览权限");
const QString kNoRoomNumber = QStringLiteral("房产编号字段里必须输入房号");
const QString kNoProject = QStringLiteral("必须选择一个房产项目");
const QString kCompleted = QStringLiteral("完成状态");

QString Column(const char* name) { return QString::fromLatin1(name); }

// A room counts as having no project when its region is blank or is the root of the tree, since
// the root itself is not a project.
bool NoProject(const TQZDataSet& room)
{
    const QString region = room.FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString().trimmed();
    return region.isEmpty() || region == kTreeRoot;
}

// Builds one uniqueness check. The SQL passed in stops after WHERE and the compared columns are
// named in Keys, each under its own name as field and column; keys must not hold more names than
// Keys has entries.
TCheckData RoomCheck(const QStringList& keys, const QString& sql, const QString& message, const QString& focus)
{
    TCheckData c;
    for (int i = 0; i < keys.size(); ++i)
        c.Keys[size_t(i)] = {keys[i], keys[i], {}, {}, QStringLiteral("C")};
    c.SQL = sql;
    c.Message = message;
    c.FocusField = focus;
    c.Unique = true;
    return c;
}

TInsertData InsertValue(const char* field, const char* kind, const QString& value = {}, int length = 0)
{
    TInsertData e;
    e.FieldName = Column(field);
    e.Kind = QString::fromLatin1(kind);
    e.Value = value;
    e.Length = length;
    return e;
}

// Places the caption by its right edge: it is 72 wide and starts at right - 72, so a right of 98
// covers 26 to 98 and the text ends next to its editor.
QLabel* FixedCaption(QWidget* panel, const QString& name, const QString& text, int right, int top)
{
    auto* label = new QLabel(text, panel);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(right - 72, top, 72, 12);
    return label;
}

} // namespace

// Makes sure the room is stored before other rows refer to it. A row that is not a new one passes
// at once; a new one is saved and opened again. False means that the caller must not go on, either
// after a message here or because the save did not go through.
bool SaveNewRoomFirst(TQZQuery& room, const QString& roomIdText)
{
    if (room.State() != TDataSetState::Insert)
        return true;
    const QString number = roomIdText.trimmed();
    if (number.isEmpty()) {
        ShowMsg(kNoRoomNumber);
        return false;
    }
    // The number comes from the caller's editor text and may not have reached the row yet, so it
    // is written there before the save.
    room.FieldByName(QStringLiteral("ROOM_ID")).SetAsString(number);
    // The row checks of the save hold here too: a room that a window's rows
    // hang off must be one that the save would have taken.
    if (NoProject(room)) {
        ShowMsg(kNoProject);
        return false;
    }
    room.SaveRecord();
    // The outcome of SaveRecord is read from the Saved flag; without this test a refused save
    // would go on into EditRecord and be reported as success.
    if (!room.Saved)
        return false;
    // Back to editing, so that the user can go on with the same room after the window that needed
    // it has closed.
    room.EditRecord();
    return true;
}

// --- the window ----------------------------------------------------------------------------------

TEditRoomForm::TEditRoomForm(QWidget* owner) : TQZBasePopEditShowForm(owner)
{
    setObjectName(QStringLiteral("EditRoomForm"));
    setWindowTitle(TEditRoomInput::FormCaption);
    BuildControls();
    ArrangeCommandButtons();
    // The controls inside are placed by absolute pixels, the heading for one ending at 844, so the
    // window does not resize.
    setFixedSize(849, 372 + 40);
}

TEditRoomForm::~TEditRoomForm() { RunDestroyHandlers(); }

void TEditRoomForm::BuildControls()
{
    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(32);
    Label240 = new TQZ3DLabel(Panel4);
    Label240->setObjectName(QStringLiteral("Label240"));
    Label240->SetAutoSize(false);
    Label240->SetAlignment(Qt::AlignCenter);
    Label240->setGeometry(4, 4, 840, 24);
    QFont heading = Label240->font();
    heading.setPointSize(14);
    heading.setBold(true);
    Label240->setFont(heading);

    // Comes before the measured editors and the status strip, which are created as children of
    // Panel1.
    CreateRoomFieldEditors(MakeFieldPanel({841, 250}));
    // The measured areas: a row of their own, which the layout pulls up under the remark.
    const TFixedRow measured = RoomMeasuredAreaRow();
    const QStringList captions{QStringLiteral("实测套内面积"), QStringLiteral("实测公摊面积"), QStringLiteral("实测建筑面积"),
                               QStringLiteral("实测补款金额")};
    const char* const fields[] = {"SURVEY_INSIDE_AREA", "SURVEY_PUBLIC_AREA", "SURVEY_BUILD_AREA", "SURVEY_DIFFERENCE_MONEY"};
    const TSlotGrid grid = RoomSlotGrid();
    for (int i = 0; i < 4; ++i) {
        const int left = grid.ColumnLefts[i];
        // The four editors share this one row and take the first four columns from left to right.
        const int top = grid.RowTop(grid.Rows + 2);
        FixedCaption(Panel1, measured.Captions[i], captions[i], left - 2, top + grid.CaptionDrop);
        auto* edit = new TQZLDBComboEdit(Panel1);
        edit->setObjectName(measured.Editors[i]);
        // The first three are areas, the fourth is the difference in money, hence the other unit.
        edit->SetButtonCaption(i < 3 ? QStringLiteral("平米") : QStringLiteral("元"));
        edit->SetEditType(etFloat);
        edit->SetMaxLength(12);
        // Only the column is named here; the data source is attached later, in BindMoneyEditors.
        edit->SetDataField(Column(fields[i]));
        edit->setGeometry(left, top, grid.EditorWidth, 20);
    }
    Panel3 = new QLabel(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setAlignment(Qt::AlignCenter);
    // Without the filled background the label would not paint the Window colour that
    // ShowRoomStatus sets for the status.
    Panel3->setAutoFillBackground(true);
    // Sits at the bottom of the 250 high field panel: top 224, height 24, which leaves 2 pixels
    // below it.
    Panel3->setGeometry(2, 250 - 26, 837, 24);
    QFont strip(QStringLiteral("宋体"));
    strip.setPixelSize(16);
    Panel3->setFont(strip);
    QPalette red = Panel3->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Panel3->setPalette(red);

    Panel5 = new QFrame(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto* side = new QHBoxLayout(Panel5);
    side->setContentsMargins(2, 2, 2, 2);
    side->setSpacing(0);
    auto add = [&](TQZToolButton*& b, const char* name, const char* caption, void (TEditRoomForm::*open)()) {
        b = new TQZToolButton(QString::fromUtf8(caption), Panel5);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedWidth(105);
        side->addWidget(b);
        // Calls the given method on this window. Where nullptr is passed, the lines right after
        // replace OnClick, so this handler must not stay in place for those buttons.
        b->OnClick = [this, open](QObject*) { (this->*open)(); };
    };
    add(SpeedButton1, "SpeedButton1", "相关文档资料", &TEditRoomForm::OpenRoomFiles);
    add(SpeedButton2, "SpeedButton2", "相关房产图片", &TEditRoomForm::OpenRoomPictures);
    add(SpeedButton3, "SpeedButton3", "附属房产资料", nullptr);
    // True stands for opening from the side button, with the rights of this window; the buttons
    // inside the money fields pass false and get an Add right instead.
    SpeedButton3->OnClick = [this](QObject*) { OpenPertainRooms(true); };
    add(SpeedButton5, "SpeedButton5", "附属设施资料", nullptr);
    SpeedButton5->OnClick = [this](QObject*) { OpenPertainFacilities(true); };
    add(SpeedButton4, "SpeedButton4", "房产销售收款", &TEditRoomForm::OpenReceipts);
    add(SpeedButton8, "SpeedButton8", "房产付款计划", &TEditRoomForm::OpenPaymentPlan);
    add(SpeedButton6, "SpeedButton6", "代办费用资料", nullptr);
    SpeedButton6->OnClick = [this](QObject*) { OpenCommission(true); };
    add(SpeedButton7, "SpeedButton7", "销售人员资料", &TEditRoomForm::OpenSalesStaff);
    side->addStretch(1);

    BodyLayout()->setSpacing(2);
    BodyLayout()->addWidget(Panel4);
    BodyLayout()->addWidget(Panel1);
    BodyLayout()->addWidget(Panel5);
}

void TEditRoomForm::ArrangeCommandButtons()
{
    button_Ok->setText(QStringLiteral("审核[F3]"));
    Button_Copy = new TQZToolButton(QStringLiteral("房产复制"), Panel2);
    Button_Copy->setObjectName(QStringLiteral("Button_Copy"));
    Button_Item = new TQZToolButton(QStringLiteral("项目选择"), Panel2);
    Button_Item->setObjectName(QStringLiteral("Button_Item"));
    Button_Return = new TQZToolButton(QStringLiteral("退房"), Panel2);
    Button_Return->setObjectName(QStringLiteral("Button_Return"));
    Button_Copy->OnClick = [this](QObject* s) { Button_CopyClick(s); };
    Button_Item->OnClick = [this](QObject* s) { Button_ItemClick(s); };
    Button_Return->OnClick = [this](QObject* s) { Button_ReturnClick(s); };
    Button_Print->OnClick = [this](QObject*) { PrintRoom(); };
    // The command row in the order the office knows, the navigation after it.
    auto* row = static_cast<QHBoxLayout*>(Panel2->layout());
    const QList<QWidget*> order{Button_add,  button_edit, button_delete, button_save,   button_cancel,
                                Button_Copy, Button_Item, button_Ok,     Button_Return, Button_Print,
                                button_close, button1_first, button1_prior, button1_next, button1_last};
    // The row is taken apart and rebuilt: first the buttons leave the layout, then the loop below
    // deletes the items still in it, such as spacers. Deleting a layout item does not delete a
    // widget, so the buttons survive.
    for (QWidget* w : order)
        row->removeWidget(w);
    while (QLayoutItem* item = row->takeAt(0))
        delete item;
    for (QWidget* w : order) {
        // Lifts the minimum widths so that the fifteen buttons can share the fixed width of the
        // window.
        w->setMinimumWidth(0);
        row->addWidget(w);
    }
    row->setSpacing(1);
    row->addStretch(1);
}

void TEditRoomForm::TakeInput(const TEditRoomInput& input)
{
    // The query is the list's own, so what is edited here changes the list's current row. Without
    // it FormShow leaves early and the rules and pickers do nothing.
    SourceQuery = input.SourceQuery;
    IsAdd = input.IsAdd;
    IsEdit = input.IsEdit;
    Rights = input.Rights;
    RegionRecordID = input.RegionRecordID;
    HouseOrderID = input.HouseOrderID;
    HouseAdd = input.HouseAdd;
    MoneyDecimalNumber = input.MoneyDecimalNumber;
    MoneySetAbandon = input.MoneySetAbandon;
    PriceDecimalNumber = input.PriceDecimalNumber;
    PriceSetAbandon = input.PriceSetAbandon;
    MasterName = input.MasterName;
    PrintFields = input.PrintFields;
    QyFieldName = input.QyFieldName;
    QyStatusColor = input.QyStatusColor;
    QyRoomModel = input.QyRoomModel;
    UpdateSQL1 = input.UpdateSQL1;
    UpRoomStatus = input.UpRoomStatus;
    RegionPicker = input.RegionPicker;
    EmployeePicker = input.EmployeePicker;
}

// The editors were created in the constructor, so they can be found by name here. The handlers
// read SourceQuery only when they run, not while they are being bound.
void TEditRoomForm::FormCreate()
{
    TQZBasePopEditShowForm::FormCreate();
    BindMoneyEditors();
    BindMoneyRules();
    BindPickers();
    DS->ButtonCheck = button_Ok;
    DS->SpeedButton1 = SpeedButton1;
    DS->SpeedButton2 = SpeedButton2;
    DS->OnStateChange = [this](QObject*) { DSStateChange(); };
}

void TEditRoomForm::BindMoneyEditors()
{
    BindRoomMoneyEditors(Panel1, DS);
    // Gives the measured editors the data source they were created without; a name that finds no
    // editor is passed over.
    for (const QString& name : RoomMeasuredAreaRow().Editors)
        if (auto* e = Editor<TQZLDBComboEdit>(name))
            e->SetDataSource(DS);
}

void TEditRoomForm::BindMoneyRules()
{
    // The editor that carries each rule, by its column.
    struct TRuleEditor {
        TRoomMoneyInput Input;
        const char* Name;
    };
    // The prefix tells two editors of similar name apart: QZDBEdit_INSIDE_AREA starts the rule of
    // the plain inside area, QZLDBComboEdit_INSIDE_AREA that of the measured one. A wrong prefix
    // would start the wrong rule without any error.
    const TRuleEditor editors[] = {
        {TRoomMoneyInput::PublicArea, "QZDBEdit_PUBLIC_AREA"},
        {TRoomMoneyInput::InsideArea, "QZDBEdit_INSIDE_AREA"},
        {TRoomMoneyInput::BuildArea, "QZDBEdit_BUILD_AREA"},
        {TRoomMoneyInput::SellPrice, "QZDBEdit_REAL_SELL_PRICE"},
        {TRoomMoneyInput::RoomMoney, "QZDBEdit_REAL_ROOM_MONEY"},
        {TRoomMoneyInput::SurveyInsideArea, "QZLDBComboEdit_INSIDE_AREA"},
        {TRoomMoneyInput::SurveyPublicArea, "QZLDBComboEdit_PUBLIC_AREA"},
        {TRoomMoneyInput::SurveyBuildArea, "QZLDBComboEdit_BUILD_AREA"},
        {TRoomMoneyInput::DifferenceMoney, "QZLDBComboEdit_DIFFERENCE_MONEY"},
    };
    for (const TRuleEditor& r : editors) {
        auto* e = Editor<TQZEditBase>(QString::fromLatin1(r.Name));
        if (!e)
            continue;
        const TRoomMoneyInput input = r.Input;
        // The typing flag: set while the editor has the focus.
        e->OnEnter = [this, input](QObject*) { m_typing.insert(input); };
        // Several inputs can be marked in m_typing, as it is a set that each editor enters and
        // leaves for itself; the rules receive it whole in RunMoneyRule.
        e->OnExit = [this, input](QObject*) { m_typing.remove(input); };
        // Only what the user types starts a rule: a value a rule or a window
        // writes into the row is already followed by the rules that wrote it.
        connect(e, &QLineEdit::textEdited, this,
                [this, input](const QString& text) { QZGuard([&] { RunMoneyRule(input, text); }, this); });
    }
    // The signal textActivated comes only from a choice of the user, not when the row sets the
    // box, which matches the use of textEdited above.
    if (auto* basis = Editor<TQZDBComboBox>(QStringLiteral("QZDBComboBox_SELL_AREA")))
        connect(basis, &QComboBox::textActivated, this, [this](const QString& text) {
            QZGuard([&] { RunMoneyRule(TRoomMoneyInput::SellArea, text); }, this);
        });
}

TSlotLayoutHost TEditRoomForm::MakeLayout() { return RoomEditorLayout(this, DS, QyFieldName); }

TRoomMoneyRules TEditRoomForm::MoneyRules() const
{
    TRoomMoneySettings s;
    s.MoneyDecimalNumber = MoneyDecimalNumber;
    s.MoneySetAbandon = MoneySetAbandon;
    s.PriceDecimalNumber = PriceDecimalNumber;
    s.PriceSetAbandon = PriceSetAbandon;
    return TRoomMoneyRules(s);
}

// Runs the rule of one input and writes its results. The text is passed when the user has just
// typed or chosen it; callers that have already written the row leave it out, and the rule then
// has only the row's values to go by.
void TEditRoomForm::RunMoneyRule(TRoomMoneyInput input, const std::optional<QString>& typed)
{
    // Writing a column can lead back here, and m_applyingRules stops such a nested run. Outside
    // editing the row must not be written at all.
    if (m_applyingRules || !SourceQuery || !SourceQuery->IsEditing())
        return;
    // The whole list of writes is worked out from the row as it stands now, before the first of
    // them changes it.
    const TRoomMoneyWrites writes = MoneyRules().Run(input, RoomMoneyRowOf(*SourceQuery), m_typing, typed);
    m_applyingRules = true;
    // Resets the flag also when Apply throws; otherwise no rule would run again in this window.
    auto done = qScopeGuard([this] { m_applyingRules = false; });
    TRoomMoneyRules::Apply(*SourceQuery, writes);
}

void TEditRoomForm::BindPickers()
{
    for (const char* f : {"SELL_DATE", "ROOM_DATE_FIELD1", "ROOM_DATE_FIELD2"}) {
        auto* e = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_") + Column(f));
        if (!e)
            continue;
        const QString column = Column(f);
        e->OnButtonClick = [this, column](QObject*) { PickDate(column); };
        // Acts only on an empty date, so a date already entered is left alone and value stays as
        // it came.
        e->OnSelect = [this, e, column](bool& value) {
            if (!e->text().trimmed().isEmpty())
                return;
            const QString before = SourceQuery ? SourceQuery->FieldByName(column).AsString() : QString();
            PickDate(column);
            // Compares the column before and after the picker: value becomes true when nothing was
            // picked or the same text came back, and false when the row has a new date.
            value = !SourceQuery || SourceQuery->FieldByName(column).AsString() == before;
        };
    }
    for (int n = 1; n <= 9; ++n) {
        const QString column = QStringLiteral("ROOM_TEXT_FIELD") + QString::number(n);
        auto* e = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_") + column);
        if (!e)
            continue;
        e->OnButtonClick = [this, column](QObject*) { PickRoomTextValue(column); };
        // Unlike the dates, these nine fields open their picker even when they already hold text;
        // value is set by the same comparison.
        e->OnSelect = [this, column](bool& value) {
            const QString before = SourceQuery ? SourceQuery->FieldByName(column).AsString() : QString();
            PickRoomTextValue(column);
            value = !SourceQuery || SourceQuery->FieldByName(column).AsString() == before;
        };
    }
    if (auto* e = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_SELL_EMPLOYEE_NAME")))
        e->OnButtonClick = [this](QObject*) { PickSellEmployee(); };
    if (auto* e = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_ROOM_MODEL")))
        e->OnButtonClick = [this](QObject*) { PickRoomModel(); };
    // The buttons of the money columns that other windows keep.
    auto money = [&](const char* f, std::function<void()> open) {
        if (auto* e = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_") + Column(f)))
            e->OnButtonClick = [open = std::move(open)](QObject*) { open(); };
    };
    // Both paid amounts come from the receipts window, so the two buttons open the same one.
    money("ROOM_FIRST_PAY_MONEY", [this] { OpenReceipts(); });
    money("ROOM_PAY_MONEY", [this] { OpenReceipts(); });
    // False marks the opening from a field button and also skips the question that OpenCommission
    // asks when called from the side button.
    money("REAL_PERTAIN_ROOM_MONEY", [this] { OpenPertainRooms(false); });
    money("REAL_PERTAIN_FACILITY_MONEY", [this] { OpenPertainFacilities(false); });
    money("COMMISSION_MONEY", [this] { OpenCommission(false); });
    money("COMMISSION_PAY_MONEY", [this] { OpenCommissionReceipts(); });
}

void TEditRoomForm::FormShow()
{
    // 1.
    TQZBasePopEditShowForm::FormShow();
    // 2.
    Label240->SetCaption(QString());
    MoveOverMainWindow();
    if (!SourceQuery)
        return;
    // 3. and 4. The editor's checks and insert values, on the list's query while the editor is up.
    const QString roomId = QStringLiteral("ROOM_ID"), region = QStringLiteral("REGION_RECORD_ID"),
                  record = QStringLiteral("ROOM_RECORD_ID");
    // The room number has to be unique together with its region: 101 may stand in two regions, but
    // not twice in one. The record id has to be unique by itself.
    m_checks = {RoomCheck({roomId, region}, QStringLiteral("SELECT ROOM_ID FROM %1 WHERE ").arg(RoomTable),
                          QStringLiteral("房号重复"), roomId),
                RoomCheck({record}, QStringLiteral("SELECT ROOM_RECORD_ID FROM %1 WHERE ").arg(RoomTable),
                          QStringLiteral("纪录编号重复"), record)};
    m_checks[0].FocusControl = Editor(QStringLiteral("QZDBEdit_ROOM_ID"));
    m_inserts = {InsertValue("ROOM_RECORD_ID", "T", {}, 12), InsertValue("CREATE_NAME", "A", SessionUserName),
                 InsertValue("CREATE_DATE", "A", SessionWorkDate)};
    // The initial status text is added only when the query has a STATUS column that can be
    // written; a calculated one gets its value elsewhere.
    if (const TQZField* status = SourceQuery->FindField(QStringLiteral("STATUS")); status && !status->IsCalculated())
        m_inserts.push_back(InsertValue("STATUS", "A", QStringLiteral("未审核")));
    // Has to be in place before the add or edit below, since the new row needs the insert values
    // and its save the checks.
    m_borrowed.Install(SourceQuery, m_checks, m_inserts);
    // 5.
    Layout = MakeLayout();
    if (QyFieldName && QyFieldName->Active())
        ApplyFieldLayout(Layout);
    // 6.
    if (IsAdd) {
        // The add shows the heading itself, once the address is in the new row, so only the other
        // branch calls ShowRoomTitle.
        Button_addClick(this);
    } else {
        if (IsEdit)
            button_editClick(this);
        ShowRoomTitle();
    }
    // 7.
    DSStateChange();
}

// Runs at each state change and once at the end of FormShow, because a window opened only for
// viewing has had no state change yet.
void TEditRoomForm::DSStateChange()
{
    const bool editing = SourceQuery && SourceQuery->IsEditing();
    Button_Item->setEnabled(editing);
    // An editor and its display twin are a pair of which one lies on top: the editor while the row
    // is edited, the twin otherwise. Pairs with a missing or hidden editor are passed over.
    for (const TDisplayTwin& pair : RoomDisplayTwins()) {
        QWidget* editor = Editor(pair.Editor);
        QWidget* twin = Editor(pair.Twin);
        if (!editor || !twin || !editor->isVisible())
            continue;
        (editing ? editor : twin)->raise();
    }
    // These two have no rule of their own and copy the state of Button_add and button_Ok, so they
    // are right only after those two have been set.
    Button_Copy->setEnabled(Button_add->isEnabled());
    Button_Return->setEnabled(button_Ok->isEnabled());
    ShowRoomStatus();
}

QString TEditRoomForm::RoomText(const char* column) const
{
    // Gives an empty text for no query, a closed or empty one and an unknown column, so that
    // headings and inputs can be filled without further tests.
    if (!SourceQuery || !SourceQuery->Active() || SourceQuery->IsEmpty())
        return {};
    const TQZField* f = SourceQuery->FindField(Column(column));
    return f ? f->AsString() : QString();
}

// The row's own address goes first; the node's address stands in only when the row has none, and
// is looked up only then.
void TEditRoomForm::ShowRoomTitle()
{
    const QString address = RoomText("HOUSE_ADD");
    if (address.isEmpty())
        KnowNodeAddress();
    Label240->SetCaption(address.isEmpty() ? HouseAdd : address);
}

void TEditRoomForm::KnowNodeAddress()
{
    // HouseAdd serves as a cache: once filled, the database is not asked again. Without a region,
    // or at the root of the tree, there is no path to read.
    if (!HouseAdd.isEmpty() || RegionRecordID.isEmpty() || RegionRecordID == kTreeRootID)
        return;
    const TRegionPath path = GetRegionPath(RegionRecordID);
    HouseOrderID = path.Orders;
    HouseAdd = path.Names;
}

void TEditRoomForm::ShowRoomStatus()
{
    const QString statusId = RoomText("ROOM_STATUS_ID");
    if (QyStatusColor && QyStatusColor->Active()) {
        const TQZField* id = QyStatusColor->FindField(QStringLiteral("ROOM_STATUS_ID"));
        const TQZField* color = QyStatusColor->FindField(QStringLiteral("STATUS_COLOR"));
        // Goes through the status list by row index and compares ids as text. The loop does not
        // start when either column is missing.
        for (int row = 0; id && color && row < QyStatusColor->RecordCount(); ++row) {
            if (QyStatusColor->RowText(row, id->Index()) != statusId)
                continue;
            TColor c = 0;
            // A colour text that can't be read falls back to the form colour of the session.
            if (!StringToColor(QyStatusColor->RowText(row, color->Index()).trimmed(), c))
                c = SessionFormColor;
            QPalette p = Panel3->palette();
            p.setColor(QPalette::Window, ColorOf(c));
            Panel3->setPalette(p);
            break;
        }
    }
    Panel3->setText(RoomText("STATUS"));
}

// --- commands --------------------------------------------------------------------------------------

void TEditRoomForm::Button_addClick(QObject* Sender)
{
    TQZBasePopEditShowForm::Button_addClick(Sender);
    TQZQuery& q = OpenEditQuery();
    // The list's new record has the node's address already when the list
    // read it; otherwise it is read here.
    if (HouseAdd.isEmpty() && q.FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString() == RegionRecordID
        && !q.FieldByName(QStringLiteral("HOUSE_ADD")).AsString().isEmpty()) {
        // Order and address are taken together, as they describe the same node; KnowNodeAddress
        // below then finds HouseAdd filled and saves a query.
        HouseAdd = q.FieldByName(QStringLiteral("HOUSE_ADD")).AsString();
        HouseOrderID = q.FieldByName(QStringLiteral("HOUSE_ORDER_ID")).AsString();
    }
    KnowNodeAddress();
    // Written after the inherited click has made the new row, so the room belongs to this window's
    // node whatever region the list gave it.
    q.FieldByName(QStringLiteral("REGION_RECORD_ID")).SetAsString(RegionRecordID);
    q.FieldByName(QStringLiteral("HOUSE_ORDER_ID")).SetAsString(HouseOrderID);
    q.FieldByName(QStringLiteral("HOUSE_ADD")).SetAsString(HouseAdd);
    if (QWidget* number = Editor(QStringLiteral("QZDBEdit_ROOM_ID")))
        number->setFocus(Qt::OtherFocusReason);
    ShowRoomTitle();
}

void TEditRoomForm::button_editClick(QObject* Sender)
{
    TQZBasePopEditShowForm::button_editClick(Sender);
    if (QWidget* number = Editor(QStringLiteral("QZDBEdit_ROOM_ID")))
        number->setFocus(Qt::OtherFocusReason);
}

void TEditRoomForm::button_saveClick(QObject* Sender)
{
    TQZQuery& q = OpenEditQuery();
    if (!q.IsEditing())
        return;
    auto* number = Editor<QLineEdit>(QStringLiteral("QZDBEdit_ROOM_ID"));
    // Tests the text in the editor, since the last typing may not be in the row yet; the row's
    // value serves only when the editor is missing.
    const QString typed = number ? number->text() : q.FieldByName(QStringLiteral("ROOM_ID")).AsString();
    if (typed.trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("房号字段必须输入"));
        return;
    }
    if (NoProject(q)) {
        ShowMsg(kNoProject);
        return;
    }
    // Only a stored room can have been completed by someone else in the meantime, so its status
    // type is read from the database again; a new row has nothing to compare.
    if (q.State() == TDataSetState::Edit) {
        const QString type = GetSQLString(kDataBaseAlias,
                                          QStringLiteral("SELECT B.STATUS_TYPE FROM %1 A,%2 B "
                                                         "WHERE A.ROOM_STATUS_ID = B.ROOM_STATUS_ID AND A.ROOM_RECORD_ID = ?")
                                              .arg(RoomTable, StatusTable),
                                          {StoredRoomRecordID(q)});
        if (type == kCompleted) {
            ShowMsg(QStringLiteral("该房产的状态类别已经被其他用户修改成 完成状态，不能保存您修改后的数据"));
            return;
        }
    }
    // The checks above end with a message and leave the row in editing, so the user can correct it
    // and save again.
    TQZBasePopEditShowForm::button_saveClick(Sender);
    ShowRoomTitle();
}

// After a cancel or a delete another row may be current, so strip and heading are read again; the
// delete handler does the same.
void TEditRoomForm::button_cancelClick(QObject* Sender)
{
    TQZBasePopEditShowForm::button_cancelClick(Sender);
    ShowRoomStatus();
    ShowRoomTitle();
}

void TEditRoomForm::button_deleteClick(QObject* Sender)
{
    TQZBasePopEditShowForm::button_deleteClick(Sender);
    ShowRoomStatus();
    ShowRoomTitle();
}

// Changes only the status of the room. The user picks one, the stored status is compared with the
// one shown here, and then a short edit is saved through UpRoomStatus instead of the usual update
// object.
void TEditRoomForm::button_OkClick(QObject*)
{
    TQZQuery& q = OpenEditQuery();
    if (q.IsEmpty())
        return;
    TQZFormPtr<TSelectRoomStatusForm> picker = MakeForm<TSelectRoomStatusForm>(this);
    bool repaint = false;
    // Runs on each way out from here on: puts the usual update object back, cancels an edit that
    // is still open, switches the data source on again and repaints the strip if wanted. Without
    // it a failed save would leave the list saving through UpRoomStatus.
    auto finish = qScopeGuard([&] {
        q.SetUpdateObject(UpdateSQL1);
        if (q.IsEditing())
            q.CancelRecord();
        DS->SetEnabled(true);
        if (repaint)
            ShowRoomStatus();
    });
    ForceFocus(picker.get());
    if (RunModal(*picker) != mrOk)
        return;
    const QString chosenId = picker->Query->FieldByName(QStringLiteral("ROOM_STATUS_ID")).AsString();
    const QString chosenName = picker->Query->FieldByName(QStringLiteral("ROOM_STATUS")).AsString();
    repaint = true;
    // Choosing the status the room already has saves nothing, so verifier and date stay as they
    // were; the strip is still repainted.
    if (chosenId == q.FieldByName(QStringLiteral("ROOM_STATUS_ID")).AsString())
        return;
    const QString stored = GetSQLString(kDataBaseAlias,
                                        QStringLiteral("SELECT B.ROOM_STATUS FROM QZ_ROOM_TABLE A,QZ_ROOM_STATUS_TABLE B "
                                                       "WHERE A.ROOM_STATUS_ID = B.ROOM_STATUS_ID AND A.ROOM_RECORD_ID = ?"),
                                        {StoredRoomRecordID(q)});
    // If the window shows one status while the database already holds another, the user decided on
    // old data and the change is refused. An empty result means that no stored status was found
    // and does not stop it.
    if (!stored.isEmpty() && stored != RoomText("STATUS")) {
        repaint = false;
        ShowMsg(QStringLiteral("该房产的状态已经被其他用户审核成 ") + stored
                + QStringLiteral("，请重新打开窗口刷新数据后再审核"));
        return;
    }
    // Only the status and the verifier reach the database.
    q.SetUpdateObject(UpRoomStatus);
    // Keeps the bound editors out of this short edit; the guard above switches the source on
    // again.
    DS->SetEnabled(false);
    q.ProgramEdit = true;
    q.EditRecord();
    q.FieldByName(QStringLiteral("ROOM_STATUS_ID")).SetAsString(chosenId);
    // Where STATUS is a stored column its text has to be set along with the id, or the strip would
    // show the old name; a calculated one is not written.
    if (TQZField* status = q.FindField(QStringLiteral("STATUS")); status && !status->IsCalculated())
        status->SetAsString(chosenName);
    q.FieldByName(QStringLiteral("VERIFY_NAME")).SetAsString(SessionUserName);
    q.FieldByName(QStringLiteral("VERIFY_DATE")).SetAsString(SessionWorkDate);
    // The flag is set for the edit and once more for the save, so the save does not depend on it
    // lasting through EditRecord.
    q.ProgramEdit = true;
    q.SaveRecord();
}

void TEditRoomForm::RecordMoved()
{
    ShowRoomStatus();
    ShowRoomTitle();
}

void TEditRoomForm::Button_CopyClick(QObject*)
{
    TQZQuery& q = OpenEditQuery();
    // Copies only a row at rest: a row being edited holds values that are not saved yet, and an
    // empty list has nothing to copy.
    if (q.State() != TDataSetState::Browse || q.IsEmpty())
        return;
    // The values are collected before AppendRecord, because after it the new row is the current
    // one and the source can't be read any more. Calculated fields are left out, as they are not
    // stored.
    std::vector<std::pair<QString, QVariant>> kept;
    for (int i = 0; i < q.FieldCount(); ++i) {
        const TQZField* f = q.Fields(i);
        if (!f->IsCalculated())
            kept.emplace_back(f->FieldName(), f->Value());
    }
    RefreshServerDate();
    q.AppendRecord();
    // The copy is a unit of its own: its own id, creator and initial status,
    // not yet verified nor edited by anyone.
    static const QStringList own{QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("CREATE_NAME"),
                                 QStringLiteral("CREATE_DATE"), QStringLiteral("ROOM_STATUS_ID")};
    static const QStringList emptied{QStringLiteral("VERIFY_NAME"), QStringLiteral("VERIFY_DATE"),
                                     QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE")};
    for (const auto& [name, value] : kept) {
        if (own.contains(name))
            continue;
        // Columns in own keep what the new record gave them, those in emptied become null, and the
        // others take the old value. The room number is among the others, so the duplicate check
        // applies until number or region changes.
        q.FieldByName(name).SetValue(emptied.contains(name) ? QVariant() : value);
    }
    // Must follow the loop, which would otherwise write the old room's values over the reset ones.
    ResetRoomSale(q, CopyReset);
    ShowRoomTitle();
    ShowRoomStatus();
}

void TEditRoomForm::Button_ItemClick(QObject*)
{
    TQZQuery& q = OpenEditQuery();
    auto* picker = qobject_cast<TSelectRegionForm*>(RegionPicker.data());
    // The cast gives null when the picker is gone or is another kind of form, and the project can
    // be changed only while the row is being edited.
    if (!q.IsEditing() || !picker)
        return;
    Button_Item->setEnabled(false);
    // Goes by the state after the picker has closed and does not simply switch the button on.
    auto enable = qScopeGuard([this] { Button_Item->setEnabled(SourceQuery && SourceQuery->IsEditing()); });
    ForceFocus(picker);
    if (RunModal(*picker) != mrOk)
        return;
    RegionRecordID = picker->RegionID;
    // Reads the path directly: KnowNodeAddress would keep the old project's address, because
    // HouseAdd is already filled. The members are changed along with the row, so the next room
    // added here goes to the new project too.
    const TRegionPath path = GetRegionPath(RegionRecordID);
    HouseOrderID = path.Orders;
    HouseAdd = path.Names;
    q.FieldByName(QStringLiteral("REGION_RECORD_ID")).SetAsString(RegionRecordID);
    q.FieldByName(QStringLiteral("HOUSE_ORDER_ID")).SetAsString(HouseOrderID);
    q.FieldByName(QStringLiteral("HOUSE_ADD")).SetAsString(HouseAdd);
    ShowRoomTitle();
}

void TEditRoomForm::PrintRoom()
{
    TSelectPrintTableInput request;
    request.PrintIndex = QStringLiteral("EditRoomForm");
    request.TemplateKind = 1;
    request.KindCaption = QStringLiteral("设置房产资料报表(单表报表模版)");
    request.PrintFields = PrintFields;
    // Works on the request's own list of fields, so the list this window keeps is not changed.
    for (TPrintFields& p : request.PrintFields)
        p.AsColumn = false;
    request.MasterDataSetRef = MasterName;
    request.DefaultDataSet = SourceQuery.data();
    request.TemplateTable = QStringLiteral("SYS_PRINT_ROOM_TABLE");
    DS->SetEnabled(false);
    // The data source stays off while the print window is up and comes back even if that window
    // throws.
    auto on = qScopeGuard([this] { DS->SetEnabled(true); });
    RunFormWithInput(request, this);
}

// --- pickers ------------------------------------------------------------------------------------------

void TEditRoomForm::PickDate(const QString& column)
{
    if (!SourceQuery || !SourceQuery->IsEditing())
        return;
    // The picker starts from the text in the editor, which can be newer than the row. An empty
    // result means that no date was chosen, and the column keeps its value.
    auto* e = Editor<QLineEdit>(QStringLiteral("QZDBComboEdit_") + column);
    const QString date = SelectDate(e ? e->text() : QString(), SessionWorkDate);
    if (!date.isEmpty())
        SourceQuery->FieldByName(column).SetAsString(date);
}

void TEditRoomForm::PickRoomTextValue(const QString& column)
{
    if (!SourceQuery || !SourceQuery->IsEditing())
        return;
    // The optional separates giving up from choosing an empty text: the first leaves the column
    // alone, the second clears it.
    if (const std::optional<QString> value = ChooseRoomTextValue(this, column))
        SourceQuery->FieldByName(column).SetAsString(*value);
}

void TEditRoomForm::PickSellEmployee()
{
    if (!SourceQuery || !SourceQuery->IsEditing())
        return;
    if (const std::optional<QString> name = ChooseSellEmployee(EmployeePicker))
        SourceQuery->FieldByName(QStringLiteral("SELL_EMPLOYEE_NAME")).SetAsString(*name);
}

QString TEditRoomForm::ProjectName(const QString& projectId) const
{
    return GetSQLString(kDataBaseAlias, QStringLiteral("SELECT REGION_NAME FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"),
                        {projectId});
}

void TEditRoomForm::PickRoomModel()
{
    if (!SourceQuery || !SourceQuery->IsEditing())
        return;
    // The rules are called by hand in the callback, because areas written by the program do not
    // raise textEdited and the money columns would otherwise not follow the model.
    ChooseRoomModel(this, *SourceQuery, Rights, QyRoomModel, DS, [this] {
        // The areas written in the order of their editors, each followed by its rule.
        RunMoneyRule(TRoomMoneyInput::PublicArea);
        RunMoneyRule(TRoomMoneyInput::InsideArea);
        RunMoneyRule(TRoomMoneyInput::BuildArea);
    });
}

// --- the windows of a sale -------------------------------------------------------------------------

bool TEditRoomForm::HasRoomForWindow() const
{
    // A row in editing counts even if the list is otherwise empty, which is the case for the first
    // room being added.
    return SourceQuery && SourceQuery->Active() && (SourceQuery->IsEditing() || !SourceQuery->IsEmpty());
}

bool TEditRoomForm::StoreNewRoom()
{
    auto* number = Editor<QLineEdit>(QStringLiteral("QZDBEdit_ROOM_ID"));
    // Has to be read before the save, which takes the row from Insert to Edit.
    const bool wasNew = SourceQuery->State() == TDataSetState::Insert;
    // Callers must have made sure that SourceQuery exists, as it is dereferenced without a test;
    // HasRoomForWindow or their own check comes first.
    if (!SaveNewRoomFirst(*SourceQuery, number ? number->text() : RoomText("ROOM_ID")))
        return false;
    // The row has just turned from a new one into a stored one, so the rights are applied again
    // for it.
    if (wasNew)
        DS->ApplyRights();
    return true;
}

template <class F> void TEditRoomForm::WhileOpen(TQZToolButton* button, F&& open)
{
    // Keeps the button from opening the same window twice; the guard enables it again even when
    // open throws.
    button->setEnabled(false);
    auto enable = qScopeGuard([button] { button->setEnabled(true); });
    open();
}

void TEditRoomForm::StoreSum(int which)
{
    // The two arrays run in parallel and which selects from both: 0 for attached rooms, 1 for
    // attached facilities, 2 for commission charged. They have to keep the same order.
    const TRoomSum sums[] = {PertainRoomSum(), PertainFacilitySum(), CommissionChargedSum()};
    const TRoomMoneyInput boxes[] = {TRoomMoneyInput::PertainRoomMoney, TRoomMoneyInput::PertainFacilityMoney,
                                     TRoomMoneyInput::CommissionMoney};
    // The callback runs the money rule of the column that has taken over a sum, so the totals that
    // depend on it are brought up to date in the same step.
    TakeOverRoomSum(*SourceQuery, sums[which], boxes[which], MoneyRules().Settings(),
                    [this](TRoomMoneyInput input) { RunMoneyRule(input); });
}

void TEditRoomForm::FollowReceipts(TRoomMoneyInput input)
{
    // The receipts window wrote the paid amounts into the row from what is
    // stored; the row being edited owes its own total less them.
    if (SourceQuery && SourceQuery->IsEditing())
        FollowRoomWriteBack(input, [this](TRoomMoneyInput changed) { RunMoneyRule(changed); });
}

void TEditRoomForm::OpenRoomFiles()
{
    if (!SourceQuery || !SourceQuery->Active() || SourceQuery->IsEmpty()) {
        ShowMsg(QStringLiteral("没有房产记录，不能有房产电子文档"));
        return;
    }
    WhileOpen(SpeedButton1, [&] {
        TSelectRoomFileInput input;
        input.TitleText = RoomText("ROOM_ADD");
        input.OwnerID = RoomText("ROOM_RECORD_ID");
        input.Rights = Rights;
        RunFormWithInput(input, this);
    });
}

void TEditRoomForm::OpenRoomPictures()
{
    if (!SourceQuery || !SourceQuery->Active() || SourceQuery->IsEmpty())
        return;
    const int choice = SelectRadioItem(1, QStringLiteral("浏览编辑房屋图片"), QStringLiteral("浏览编辑户型图片"),
                                       QStringLiteral("操作选择窗口"));
    // The choice is 0 when the user gives up, 1 for pictures of the room and 2 for pictures of its
    // model.
    if (choice == 0)
        return;
    // The pictures of a model hang on the model's id, so a room without a model has nothing to
    // open.
    if (choice == 2 && RoomText("MODEL_RECORD_ID").isEmpty()) {
        ShowMsg(QStringLiteral("该房产没有选择一个户型"));
        return;
    }
    WhileOpen(SpeedButton2, [&] {
        if (choice == 1) {
            TSelectRoomPictureInput input;
            input.TitleText = RoomText("ROOM_ADD");
            input.OwnerID = RoomText("ROOM_RECORD_ID");
            input.Rights = Rights;
            RunFormWithInput(input, this);
        } else {
            TSelectRoomModelPictureInput input;
            input.OwnerID = RoomText("MODEL_RECORD_ID");
            // The heading names the project, which is the topmost region above the room's own
            // region.
            input.TitleText = TSelectRoomModelPictureInput::ModelPictureHeading(
                ProjectName(GetTopRegionID(RoomText("REGION_RECORD_ID"))), RoomText("ROOM_MODEL"));
            input.Rights = Rights;
            RunFormWithInput(input, this);
        }
    });
}

// The attached rooms or facilities (their window's input `TInput`), then
// their sum into the room.
template <class TInput> void TEditRoomForm::OpenPertain(TQZToolButton* button, bool ownRights, int sum)
{
    // The order matters: the first test covers a missing query, which StoreNewRoom would
    // dereference, and the second gives the room a stored record before rows are attached to it.
    if (!HasRoomForWindow() || !StoreNewRoom())
        return;
    WhileOpen(button, [&] {
        TInput input;
        input.QyRoom = SourceQuery.data();
        if (ownRights)
            input.Rights = Rights;
        else
            input.Rights.Add = true;
        RunFormWithInput(input, this);
        // Taken over after the window has closed, when the attached rows are as the user left
        // them.
        StoreSum(sum);
    });
}

void TEditRoomForm::OpenPertainRooms(bool ownRights)
{
    OpenPertain<TSelectClientRoomPertainRoomInput>(SpeedButton3, ownRights, 0);
}

void TEditRoomForm::OpenPertainFacilities(bool ownRights)
{
    OpenPertain<TSelectClientRoomPertainFacilityInput>(SpeedButton5, ownRights, 1);
}

namespace {
// The user's rights of a program of the sale group; none after the refusal.
std::optional<TProgramRights> SaleRights(TQZChild& child, const QString& program, const QString& refusal)
{
    TProgramRights rights;
    child.LoadRights(QStringLiteral("房产销售管理"), program, rights, SessionUserID);
    // Browse is the least a user needs to open the window; the other rights go along in the result
    // for the window to apply.
    if (!rights.Browse) {
        ShowMsg(refusal);
        return std::nullopt;
    }
    return rights;
}
} // namespace

void TEditRoomForm::OpenReceipts()
{
    if (!HasRoomForWindow())
        return;
    const std::optional<TProgramRights> rights = SaleRights(*QZChild, kReceiptsProgram, kNoReceiptsRight);
    // Rights are asked before the room is stored, so a user who is refused does not find a new
    // room saved just by pressing the button.
    if (!rights || !StoreNewRoom())
        return;
    WhileOpen(SpeedButton4, [&] {
        TSelectRoomIntoMneyEditInput input;
        input.QyRoom = SourceQuery.data();
        input.EmployeePicker = EmployeePicker;
        input.Rights = *rights;
        RunFormWithInput(input, this);
        // The window has changed paid amounts, so the rule for them runs now; it has no effect
        // when the row is not being edited.
        FollowReceipts(TRoomMoneyInput::PayMoney);
    });
}

void TEditRoomForm::OpenPaymentPlan()
{
    if (!HasRoomForWindow())
        return;
    const std::optional<TProgramRights> rights =
        SaleRights(*QZChild, QStringLiteral("房产销售付款计划管理"), QStringLiteral("您没有房产付款计划资料的浏览权限"));
    if (!rights || !StoreNewRoom())
        return;
    WhileOpen(SpeedButton8, [&] {
        TSelectClientOughtChargeItemEditInput input;
        input.QyRoom = SourceQuery;
        input.EmployeePicker = EmployeePicker;
        input.Rights = *rights;
        input.MasterName = MasterName;
        input.PrintFields = PrintFields;
        input.DecimalNumber = MoneyDecimalNumber;
        input.SetAbandon = MoneySetAbandon;
        // No sum is taken over afterwards, unlike the attached rooms and the commission, so the
        // row's money columns stay as they are.
        RunFormWithInput(input, this);
    });
}

void TEditRoomForm::OpenCommission(bool ask)
{
    if (!HasRoomForWindow())
        return;
    if (ask) {
        const int choice = SelectRadioItem(1, QStringLiteral("应收代办费用资料"), QStringLiteral("已收代办费用资料"),
                                           QStringLiteral("操作选择"));
        if (choice == 0)
            return;
        // The second choice is the commission already received. It goes on to a window with its
        // own rights check and its own storing of the room, so nothing is stored here first.
        if (choice == 2) {
            OpenCommissionReceipts();
            return;
        }
    }
    // Comes after the question, so that giving up there leaves a new room unsaved.
    if (!StoreNewRoom())
        return;
    WhileOpen(SpeedButton6, [&] {
        TSelectRoomClientCommissionInput input;
        input.QyRoom = SourceQuery.data();
        if (ask)
            input.Rights = Rights;
        else
            input.Rights.Add = true;
        RunFormWithInput(input, this);
        StoreSum(2);
    });
}

void TEditRoomForm::OpenCommissionReceipts()
{
    if (!HasRoomForWindow())
        return;
    const std::optional<TProgramRights> rights = SaleRights(*QZChild, kReceiptsProgram, kNoReceiptsRight);
    // The same program right as for the sale receipts is needed here, and again it is asked before
    // the room is stored.
    if (!rights || !StoreNewRoom())
        return;
    WhileOpen(SpeedButton6, [&] {
        TSelectRoomClientCommissionPayMoneyInput input;
        input.QyRoom = SourceQuery.data();
        input.EmployeePicker = EmployeePicker;
        input.Rights = *rights;
        RunFormWithInput(input, this);
        FollowReceipts(TRoomMoneyInput::CommissionPayMoney);
    });
}

void TEditRoomForm::OpenSalesStaff()
{
    if (!SourceQuery || !SourceQuery->Active())
        return;
    // RightsBeforeStore sets the order: when false the room is stored here and the rights are
    // asked afterwards, when true the test below asks first and stores only if they are granted.
    // Either way StoreNewRoom is called at most once.
    if (!RightsBeforeStore && !StoreNewRoom())
        return;
    const std::optional<TProgramRights> rights = SaleRights(
        *QZChild, QStringLiteral("销售人员销售佣金管理"), QStringLiteral("您没有房产销售人员佣金管理的浏览权限"));
    if (!rights || (RightsBeforeStore && !StoreNewRoom()))
        return;
    WhileOpen(SpeedButton7, [&] {
        TSelectRoomEmployeeMoneyInput input;
        input.QyRoom = SourceQuery.data();
        input.EmployeePicker = EmployeePicker;
        input.MasterName = MasterName;
        input.PrintFields = PrintFields;
        input.MoneyDecimalNumber = MoneyDecimalNumber;
        input.MoneySetAbandon = MoneySetAbandon;
        input.Rights = *rights;
        RunFormWithInput(input, this);
    });
}
