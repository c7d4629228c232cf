/*
 * Keeps the list of room models of one project and lets the user take one over into a room.
 * TakeInput brings the project and the shared Choice object, FormShow loads the rows, and saving
 * or confirming leaves its outcome in Choice, from which ApplyRoomModelChoice fills the room.
 * While a model is edited, ModelAreaRule is asked on each change of an area text which other area
 * follows, and two focus flags stop a derived value from setting off the opposite rule. Deleting a
 * model takes its pictures along and is refused while rooms use it.
 */
#include "RoomModelEditFormUnit.h"

#include "QZAttachmentUnit.h"
#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZModalRunner.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZUpdateSQL.h"
#include "SelectEditFormUnit.h"
#include "SelectRoomModelPictureFormUnit.h"

#include <QGridLayout>

#include <cmath>

// Holds the column the list is sorted by. It outlives the window, so the question is asked once
// and not at each opening.
QString RoomModelListOrder;

namespace {

const QString kModelTable = QStringLiteral("QZ_ROOM_MODEL_TABLE");

// The list's columns in the order the grid shows them.
const QStringList& ModelColumns()
{
    // The same list makes up the SELECT, INSERT and UPDATE texts. A column added here reaches all
    // three, but needs its own entry in FieldsData too.
    static const QStringList columns = {
        QStringLiteral("ROOM_MODEL"),  QStringLiteral("ROOM_FORMAT"), QStringLiteral("PUBLIC_AREA"),
        QStringLiteral("INSIDE_AREA"), QStringLiteral("BUILD_AREA"),  QStringLiteral("NOTE"),
        QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE"), QStringLiteral("EDIT_NAME"),
        QStringLiteral("EDIT_DATE"),   QStringLiteral("REGION_RECORD_ID"), QStringLiteral("MODEL_RECORD_ID")};
    return columns;
}

TFieldsData Field(const QString& name, const QString& label, const QString& type, int width, bool required = false,
                  bool visible = true)
{
    TFieldsData f;
    f.FieldName = name;
    f.DisplayLabel = label;
    f.TypeCode = type;
    f.FindType = type == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("T");
    f.Required = required;
    f.Visible = visible;
    f.DisplayWidth = visible ? width : -2;
    return f;
}

TQZLDBComboEdit* AreaEdit(QWidget* parent, TQZDataSource* ds, const char* name, const char* field)
{
    auto* e = new TQZLDBComboEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataSource(ds);
    e->SetDataField(QString::fromLatin1(field));
    e->SetEditType(etFloat);
    e->SetMaxLength(12);
    e->SetButtonCaption(QStringLiteral("平米"));
    return e;
}

// The areas hold four decimals; the sum of two typed areas is shown as such.
double FourDecimals(double value) { return std::round(value * 10000.0) / 10000.0; }

bool Blank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

} // namespace

// Says which column follows from the area just changed, or nothing. With shared 12.5 typed and
// inside 0 nothing is derived yet; when inside becomes 80, built gets 92.5. If built is then typed
// as 95, shared becomes 95 - 80 = 15. A zero partner counts as not yet entered, and inside itself
// is never derived.
std::optional<TModelAreaResult> ModelAreaRule(TModelArea changed, double shared, double inside, double built,
                                              bool sharedTyping, bool builtTyping)
{
    switch (changed) {
    case TModelArea::Shared:
        if (sharedTyping && inside != 0)
            return TModelAreaResult{QStringLiteral("BUILD_AREA"), FourDecimals(shared + inside)};
        break;
    // Inside needs no typing flag: no rule writes it, so its change cannot be the echo of another
    // rule.
    case TModelArea::Inside:
        if (shared != 0)
            return TModelAreaResult{QStringLiteral("BUILD_AREA"), FourDecimals(shared + inside)};
        break;
    case TModelArea::Built:
        if (builtTyping && inside != 0)
            return TModelAreaResult{QStringLiteral("PUBLIC_AREA"), FourDecimals(built - inside)};
        break;
    }
    return std::nullopt;
}

bool ApplyRoomModelChoice(const TRoomModelChoice& choice, TQZDataSet& room, const std::function<void()>& moneyFollows)
{
    if (choice.ModelRecordID.isEmpty() || !room.IsEditing())
        return false;
    room.FieldByName(QStringLiteral("MODEL_RECORD_ID")).SetAsString(choice.ModelRecordID);
    // Where ROOM_MODEL is absent or calculated it is not assigned; the id alone then carries the
    // model.
    if (TQZField* name = room.FindField(QStringLiteral("ROOM_MODEL")); name && !name->IsCalculated())
        name->SetAsString(choice.RoomModel);
    // A model without a built area leaves the room's areas, and the money based on them, as they
    // were. The choice still counts as applied.
    if (Blank(choice.BuildArea))
        return true;
    room.FieldByName(QStringLiteral("PUBLIC_AREA")).SetValue(choice.PublicArea);
    room.FieldByName(QStringLiteral("INSIDE_AREA")).SetValue(choice.InsideArea);
    room.FieldByName(QStringLiteral("BUILD_AREA")).SetValue(choice.BuildArea);
    // Called once all three areas are in, so that the amounts are not worked out from a mix of old
    // and new areas.
    if (moneyFollows)
        moneyFollows();
    return true;
}

// --- the window ---------------------------------------------------------------------------------

TRoomModelEditForm::TRoomModelEditForm(QWidget* owner) : TQZBasePopForm(owner)
{
    setObjectName(QStringLiteral("RoomModelEditForm"));
    setWindowTitle(TRoomModelEditInput::FormCaption);
    Button_add->setText(QStringLiteral("新增[F5]"));
    button_find->setText(QStringLiteral("户型图片"));
    Button_Print->setVisible(false);
    // The controls must exist first: BuildDefinitions stores QZDBEdit1 as the edit control of the
    // first field and would otherwise store a null pointer.
    BuildControls();
    BuildDefinitions();
    setMaximumSize(758, 430);
    resize(758, 430);

    button_find->OnClick = [this](QObject*) { OpenModelPictures(); };
    Query->BeforeDelete = [this](TQZDataSet& d) { QueryBeforeDelete(d); };
    // RegionRecordID is read at the time of the insert, so it does not matter that TakeInput runs
    // after the constructor. A new model thus belongs to the project shown.
    Query->AfterInsert = [this](TQZDataSet& d) {
        d.FieldByName(QStringLiteral("REGION_RECORD_ID")).SetAsString(RegionRecordID);
    };
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, QZGuarded([this] { button_OkClick(DBGrid1); }, this));
}

// Run here because the members of this class are still alive; in the base destructor they would be
// gone.
TRoomModelEditForm::~TRoomModelEditForm() { RunDestroyHandlers(); }

void TRoomModelEditForm::TakeInput(const TRoomModelEditInput& input)
{
    RegionRecordID = input.RegionRecordID;
    RegionName = input.RegionName;
    Rights = input.Rights;
    // The object is shared with the caller, who reads the outcome from it once the window has
    // closed.
    Choice = input.Choice;
}

void TRoomModelEditForm::BuildControls()
{
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFixedWidth(726);
    BodyLayout()->addWidget(Label1, 0, Qt::AlignHCenter);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QZDBEdit1 = new TQZDBEdit(Panel1);
    QZDBEdit1->setObjectName(QStringLiteral("QZDBEdit1"));
    QZDBEdit1->SetDataSource(DS);
    QZDBEdit1->SetDataField(QStringLiteral("ROOM_MODEL"));
    QZDBEdit1->SetMaxLength(20);
    QZDBComboEdit1 = new TQZDBComboEdit(Panel1);
    QZDBComboEdit1->setObjectName(QStringLiteral("QZDBComboEdit1"));
    QZDBComboEdit1->SetDataSource(DS);
    QZDBComboEdit1->SetDataField(QStringLiteral("ROOM_FORMAT"));
    QZDBComboEdit1->SetMaxLength(20);
    QZDBComboEdit1->SetGlyphKind(gkEllipsis);
    QZDBComboEdit1->OnButtonClick = [this](QObject*) { QZGuard([this] { PickRoomFormat(); }, this); };
    // With the box blank, selecting opens the picker and sets Value to false; when there is a
    // text, Value is left as it came.
    QZDBComboEdit1->OnSelect = [this](bool& Value) {
        if (!QZDBComboEdit1->text().trimmed().isEmpty())
            return;
        QZGuard([this] { PickRoomFormat(); }, this);
        Value = false;
    };
    QZLDBComboEdit1 = AreaEdit(Panel1, DS, "QZLDBComboEdit1", "PUBLIC_AREA");
    QZLDBComboEdit2 = AreaEdit(Panel1, DS, "QZLDBComboEdit2", "INSIDE_AREA");
    QZLDBComboEdit3 = AreaEdit(Panel1, DS, "QZLDBComboEdit3", "BUILD_AREA");
    QZDBEdit2 = new TQZDBEdit(Panel1);
    QZDBEdit2->setObjectName(QStringLiteral("QZDBEdit2"));
    QZDBEdit2->SetDataSource(DS);
    QZDBEdit2->SetDataField(QStringLiteral("NOTE"));
    QZDBEdit2->SetMaxLength(90);

    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(6, 6, 6, 6);
    auto place = [&](int row, int col, const QString& caption, QWidget* edit, int span = 1) {
        auto* label = new QLabel(caption, Panel1);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, col);
        grid->addWidget(edit, row, col + 1, 1, span);
    };
    place(0, 0, QStringLiteral("户型"), QZDBEdit1);
    place(0, 2, QStringLiteral("房间结构"), QZDBComboEdit1, 3);
    place(1, 0, QStringLiteral("公摊面积"), QZLDBComboEdit1);
    place(1, 2, QStringLiteral("套内面积"), QZLDBComboEdit2);
    place(1, 4, QStringLiteral("建筑面积"), QZLDBComboEdit3);
    place(2, 0, QStringLiteral("备注"), QZDBEdit2, 5);
    BodyLayout()->addWidget(Panel1);

    DBGrid1 = new TQZNDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BodyLayout()->addWidget(DBGrid1, 1);
    Query->DBNGride = DBGrid1;

    // The two typed areas derive each other: each rule runs only while its
    // own editor has the focus, so that a derived value starts no rule.
    QZLDBComboEdit1->OnEnter = [this](QObject*) {
        // Entering one box also clears the other's flag, so that the two are never set together,
        // even if an exit was not reported.
        m_sharedTyping = true;
        m_builtTyping = false;
    };
    QZLDBComboEdit1->OnExit = [this](QObject*) { m_sharedTyping = false; };
    QZLDBComboEdit3->OnEnter = [this](QObject*) {
        m_builtTyping = true;
        m_sharedTyping = false;
    };
    QZLDBComboEdit3->OnExit = [this](QObject*) { m_builtTyping = false; };
    const std::pair<TQZLDBComboEdit*, TModelArea> areas[] = {
        {QZLDBComboEdit1, TModelArea::Shared}, {QZLDBComboEdit2, TModelArea::Inside}, {QZLDBComboEdit3, TModelArea::Built}};
    // textChanged also fires when a rule or a move to another row fills the box; the edit check in
    // AreaChanged and the typing flags sort those cases out.
    for (const auto& [edit, area] : areas)
        connect(edit, &QLineEdit::textChanged, this, [this, area] { QZGuard([&] { AreaChanged(area); }, this); });
}

void TRoomModelEditForm::BuildDefinitions()
{
    const QStringList& columns = ModelColumns();
    QStringList values, sets;
    // For NOTE this adds ":NOTE" to the values and "NOTE = :NOTE" to the assignments.
    for (const QString& c : columns) {
        values << QLatin1Char(':') + c;
        sets << c + QStringLiteral(" = :") + c;
    }
    // The update assigns both key columns as well, so the condition has separate OLD_ parameters
    // and does not compare with the new values.
    const QString key = QStringLiteral("MODEL_RECORD_ID = :OLD_MODEL_RECORD_ID AND REGION_RECORD_ID = :OLD_REGION_RECORD_ID");
    UpdateSQL1->InsertSQL = {QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(kModelTable, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")))};
    UpdateSQL1->ModifySQL = {
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(kModelTable, sets.join(QStringLiteral(", ")), key)};
    UpdateSQL1->DeleteSQL = {QStringLiteral("DELETE FROM %1 WHERE %2").arg(kModelTable, key)};
    Query->StoreTableName(kModelTable);
    // This is the object name given in BuildControls; the two must stay alike.
    Query->ActiveControl = QStringLiteral("QZDBEdit1");

    const QString text = QStringLiteral("C"), number = QStringLiteral("N"), date = QStringLiteral("D");
    FieldsData = {Field(QStringLiteral("ROOM_MODEL"), QStringLiteral("户型"), text, 12, true),
                  Field(QStringLiteral("ROOM_FORMAT"), QStringLiteral("房间结构"), text, 12),
                  Field(QStringLiteral("PUBLIC_AREA"), QStringLiteral("公摊面积"), number, 10),
                  Field(QStringLiteral("INSIDE_AREA"), QStringLiteral("套内面积"), number, 10),
                  Field(QStringLiteral("BUILD_AREA"), QStringLiteral("建筑面积"), number, 10),
                  Field(QStringLiteral("NOTE"), QStringLiteral("备注"), text, 20),
                  Field(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), text, 8),
                  Field(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), date, 0),
                  Field(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), text, 8),
                  Field(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), date, 0),
                  Field(QStringLiteral("REGION_RECORD_ID"), QStringLiteral("REGION_RECORD_ID"), text, 0, true, false),
                  Field(QStringLiteral("MODEL_RECORD_ID"), QStringLiteral("纪录编号"), text, 0, true, false)};
    // Set by position: entry 0 must stay ROOM_MODEL, the field QZDBEdit1 edits.
    FieldsData[0].EditControl = QZDBEdit1;
    CheckData.assign(1, TCheckData{});
    CheckData[0].Keys[0] = {QStringLiteral("MODEL_RECORD_ID"), QStringLiteral("MODEL_RECORD_ID"), {}, {},
                            QStringLiteral("C")};
    CheckData[0].Message = QStringLiteral("纪录编号重复");
    CheckData[0].FocusField = QStringLiteral("MODEL_RECORD_ID");
    CheckData[0].SQL = QStringLiteral("SELECT MODEL_RECORD_ID FROM %1 WHERE ").arg(kModelTable);
    CheckData[0].Unique = true;
}

void TRoomModelEditForm::FormCreate()
{
    TQZBasePopForm::FormCreate();
    // Query and grid get the same definitions, so a change in BuildDefinitions reaches both.
    Query->SetFieldsData(FieldsData);
    Query->SetCheckData(CheckData);
    DBGrid1->SetFieldsData(FieldsData);
}

// The session's user and date are read at each showing, so new and edited rows carry those in
// force then. RegionRecordID must already be set by TakeInput, as it is the query's parameter.
void TRoomModelEditForm::FormShow()
{
    TQZBasePopForm::FormShow();
    InsertData.assign(3, TInsertData{});
    InsertData[0].FieldName = QStringLiteral("MODEL_RECORD_ID");
    InsertData[0].Kind = QStringLiteral("T");
    InsertData[0].Prefix = QStringLiteral("M");
    InsertData[0].Length = 12;
    InsertData[0].DisplayName = QStringLiteral("纪录编号");
    InsertData[1].FieldName = QStringLiteral("CREATE_NAME");
    InsertData[1].Kind = QStringLiteral("A");
    InsertData[1].Value = SessionUserName;
    InsertData[2].FieldName = QStringLiteral("CREATE_DATE");
    InsertData[2].Kind = QStringLiteral("A");
    InsertData[2].Value = SessionWorkDate;
    EditData = {TEditData{QStringLiteral("EDIT_NAME"), {}, SessionUserName},
                TEditData{QStringLiteral("EDIT_DATE"), {}, SessionWorkDate}};
    Query->SetInsertData(InsertData);
    Query->SetEditData(EditData);
    Label1->setText(RegionName);
    // Has to come before the SQL is put together: an empty RoomModelListOrder would leave ORDER BY
    // without a column.
    AskListOrder();
    Query->CloseData();
    Query->SetSQL(QStringLiteral("SELECT %1 FROM %2 WHERE REGION_RECORD_ID = ? ORDER BY %3")
                      .arg(ModelColumns().join(QLatin1Char(',')), kModelTable, RoomModelListOrder));
    Query->SetParams({RegionRecordID});
    Query->OpenData();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TRoomModelEditForm::AskListOrder()
{
    if (!RoomModelListOrder.isEmpty())
        return;
    const int choice = SelectRadioItem(1, QStringLiteral("按户型名称排序"), QStringLiteral("按户型建筑面积排序"),
                                       QStringLiteral("户型排序方式选择"));
    // Only answer 2 sorts by built area; any other result sorts by name and is remembered just the
    // same.
    RoomModelListOrder = choice == 2 ? QStringLiteral("BUILD_AREA") : QStringLiteral("ROOM_MODEL");
}

void TRoomModelEditForm::AreaChanged(TModelArea changed)
{
    // Moving through the list changes the boxes' texts too; outside an edit that must not write
    // into a row.
    if (!Query->IsEditing())
        return;
    const std::optional<TModelAreaResult> result =
        ModelAreaRule(changed, MoneyStrToFloat(QZLDBComboEdit1->text()), MoneyStrToFloat(QZLDBComboEdit2->text()),
                      MoneyStrToFloat(QZLDBComboEdit3->text()), m_sharedTyping, m_builtTyping);
    // The value goes into the field, and the box bound to it changes in turn. That calls this
    // method once more, where the typing flags end the chain.
    if (result)
        Query->FieldByName(result->Column).SetAsFloat(result->Value);
}

void TRoomModelEditForm::PickRoomFormat()
{
    if (!Query->IsEditing())
        return;
    TSelectEditForm picker(this);
    picker.Setup(QStringLiteral("ROOM_FORMAT"), QStringLiteral("房间结构"), QStringLiteral("QZ_ROOM_FORMAT_TABLE"));
    picker.Query->OpenData();
    ForceFocus(&picker);
    if (RunModal(picker) != mrOk)
        return;
    Query->FieldByName(QStringLiteral("ROOM_FORMAT")).SetAsString(picker.SelectedValue());
    QZLDBComboEdit1->setFocus(Qt::OtherFocusReason);
}

void TRoomModelEditForm::OpenModelPictures()
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    TSelectRoomModelPictureInput input;
    input.OwnerID = Query->FieldByName(QStringLiteral("MODEL_RECORD_ID")).AsString();
    input.TitleText = TSelectRoomModelPictureInput::ModelPictureHeading(
        RegionName, Query->FieldByName(QStringLiteral("ROOM_MODEL")).AsString());
    input.Rights = Rights;
    RunFormWithInput(input, this);
}

void TRoomModelEditForm::button_saveClick(QObject* Sender)
{
    TQZBasePopForm::button_saveClick(Sender);
    // Read after the base has saved, so a refused save does not count. The mark is not taken back
    // here: one saved row is enough to make the caller reread its list.
    if (Query->Saved)
        Choice->ListChanged = true;
}

void TRoomModelEditForm::button_OkClick(QObject* Sender)
{
    // With no row, or one still being edited, Choice is left as it was; if its id is empty,
    // ApplyRoomModelChoice then does nothing.
    if (Query->Active() && !Query->IsEmpty() && !Query->IsEditing()) {
        Choice->ModelRecordID = Query->FieldByName(QStringLiteral("MODEL_RECORD_ID")).AsString();
        Choice->RoomModel = Query->FieldByName(QStringLiteral("ROOM_MODEL")).AsString();
        // The areas are passed on as variants and not as numbers, so that a null area remains null
        // and is not taken for 0.
        Choice->PublicArea = Query->FieldByName(QStringLiteral("PUBLIC_AREA")).Value();
        Choice->InsideArea = Query->FieldByName(QStringLiteral("INSIDE_AREA")).Value();
        Choice->BuildArea = Query->FieldByName(QStringLiteral("BUILD_AREA")).Value();
    }
    TQZBasePopForm::button_OkClick(Sender);
}

void TRoomModelEditForm::QueryBeforeDelete(TQZDataSet& DataSet)
{
    // Inside the delete's transaction: the pictures go with the model or
    // everything stays.
    const QString id = DataSet.FieldByName(QStringLiteral("MODEL_RECORD_ID")).AsString();
    // Asked before the pictures are touched, so a refused model keeps them. Rooms of any project
    // count, since only the model id is compared.
    if (GetSQLFloat(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE MODEL_RECORD_ID = ?"), {id})
        > 0) {
        ShowMsg(QStringLiteral("有该户型的房屋记录，不能删除该户型"));
        // Raising is what stops the delete; returning after the message would let it go on.
        throw EAbort();
    }
    if (!DeleteOwnerAttachments(RoomModelPictures(), id)) {
        ShowMsg(QStringLiteral("户型图片删除过程发生错误"));
        throw EAbort();
    }
}
