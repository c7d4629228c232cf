/*
 * Edits one of three status tables in a pop-up window whose table, column and message texts come
 * from a TStatusTableMember, so a single class serves all three. The constructor builds the
 * controls, then the SQL and field definitions that point at them, then hooks the data set's
 * events; FormCreate opens the data and FormShow fills in the session's user and date. Scrolling
 * and state changes repaint the colour box, which is not bound to a field. Before a post or a
 * delete, a handler queries the database and throws to stop a second initial status or the removal
 * of a status still in use.
 */
#include "EditStatusFormUnit.h"

#include "QZColorUnit.h"
#include "QZComboEditUnit.h"
#include "QZDataSourceUnit.h"
#include "QZEditUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZUpdateSQL.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QLabel>
#include <QStackedWidget>

namespace {

// Must stay identical to the first text in StatusTypes(): the combo box writes that text into
// STATUS_TYPE and QueryBeforePost compares it with this one.
const QString kInitialType = QStringLiteral("初始状态");
const QString kComposeName = QStringLiteral("基本数据录入编辑");

// All thirteen arguments have the same type, so the compiler will not notice two swapped ones;
// keep the calls in exactly this order. Table and column names are pasted into SQL text unquoted
// and must be plain identifiers.
TStatusTableMember MakeMember(const char* formName, const char* title, const char* table, const char* idColumn,
                              const char* nameColumn, const char* nameTitle, const char* program,
                              const char* duplicate, const char* secondInitial, const char* usingTable,
                              const char* usingKey, const char* usingStatus, const char* deleteRefused)
{
    auto s = [](const char* t) { return QString::fromUtf8(t); };
    TStatusTableMember m;
    m.FormName = s(formName);
    m.Title = s(title);
    m.Table = s(table);
    m.IdColumn = s(idColumn);
    m.NameColumn = s(nameColumn);
    m.NameTitle = s(nameTitle);
    m.ProgramName = s(program);
    m.DuplicateMessage = s(duplicate);
    m.SecondInitialMessage = s(secondInitial);
    m.UsingTable = s(usingTable);
    m.UsingKeyColumn = s(usingKey);
    m.UsingStatusColumn = s(usingStatus);
    m.DeleteRefusedMessage = s(deleteRefused);
    return m;
}

// A label of the panel; "状态颜色" is blue.
QLabel* PanelLabel(QWidget* parent, const QString& text, bool blue = false)
{
    auto* label = new QLabel(text, parent);
    if (blue) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(p);
    }
    return label;
}

} // namespace

// --- the three tables ---------------------------------------------------------------------------

const TStatusTableMember& TStatusTableMember::RoomStatus()
{
    // A function-local static is built once, on the first call, and lives until the program ends,
    // so the returned reference can be kept. The last four texts drive the delete check: rows of
    // QZ_ROOM_TABLE are counted by ROOM_RECORD_ID where ROOM_STATUS_ID is the status to be
    // deleted.
    static const TStatusTableMember m = MakeMember(
        "EditRoomStatusForm", "房屋状态录入编辑选择窗口", "QZ_ROOM_STATUS_TABLE", "ROOM_STATUS_ID", "ROOM_STATUS",
        "房产状态", "房产状态颜色录入编辑", "已有该名称的房屋状态,房屋状态名称重复",
        "已有状态类别是\"初始状态\"的房屋状态,\"初始状态\"只能有一个", "QZ_ROOM_TABLE", "ROOM_RECORD_ID",
        "ROOM_STATUS_ID", "有该房屋状态的房屋记录，不能删除该房屋状态");
    return m;
}

const TStatusTableMember& TStatusTableMember::SeeClientStatus()
{
    // Here the id and name columns are CLIENT_STATUS_ID and CLIENT_STATUS, which is why no
    // statement or field lookup in the editor may spell out a column name that differs between the
    // tables.
    static const TStatusTableMember m = MakeMember(
        "EditSeeClientStatusForm", "看房状态录入编辑选择窗口", "QZ_SEE_CLIENT_STATUS_TABLE", "CLIENT_STATUS_ID",
        "CLIENT_STATUS", "客户状态", "看房客户状态录入编辑", "已有该名称的看房客户状态,看房客户状态名称重复",
        "已有状态类别是\"初始状态\"的客户状态,\"初始状态\"只能有一个", "QZ_SEE_CLIENT_TABLE", "CLIENT_RECORD_ID",
        "CLIENT_STATUS_ID", "有该客户状态的看房客户记录，不能删除该看房客户状态");
    return m;
}

// Uses the same id and name columns as RoomStatus() but other tables, so a wrong table name here
// would still give valid SQL, run against the wrong rows.
const TStatusTableMember& TStatusTableMember::ReturnRoomStatus()
{
    static const TStatusTableMember m = MakeMember(
        "EditReturnRoomStatusForm", "退房客户状态录入编辑选择窗口", "QZ_RETURN_ROOM_STATUS_TABLE", "ROOM_STATUS_ID",
        "ROOM_STATUS", "房产状态", "退房客户状态录入编辑", "已有该名称的退房客户状态,退房客户状态名称重复",
        "已有状态类别是\"初始状态\"的客户状态,\"初始状态\"只能有一个", "QZ_RETURN_ROOM_TABLE", "ROOM_RECORD_ID",
        "ROOM_STATUS_ID", "有该退房客户状态的客户记录，不能删除该退房客户状态");
    return m;
}

// The position in this list is what gets saved as STATUS_ORDER. Reordering it or inserting a text
// in the middle changes the number for later saves, while rows already stored keep their old one.
QStringList StatusTypes()
{
    return {QStringLiteral("初始状态"), QStringLiteral("中间状态"), QStringLiteral("完成状态")};
}

// indexOf gives -1 for an unknown text, so the result is 0 for "not a known type" and 1 to 3
// otherwise; "中间状态" is at index 1 and yields 2.
int StatusTypeOrder(const QString& statusType) { return int(StatusTypes().indexOf(statusType)) + 1; }

// --- the editor ----------------------------------------------------------------------------------------

TEditStatusForm::TEditStatusForm(QWidget* owner, const TStatusTableMember& member)
    : TQZBasePopForm(owner), m_member(member)
{
    setObjectName(member.FormName);
    setWindowTitle(member.Title);
    resize(640, 460);
    button_find->setVisible(false);
    Button_Print->setVisible(false);
    button_Ok->setVisible(false);
    // The controls must come first: BuildDefinitions stores the pointers DBGrid1 and QZComboEdit2,
    // which would still be unset the other way round.
    BuildControls();
    BuildDefinitions();

    Query->BeforePost = [this](TQZDataSet& d) { QueryBeforePost(d); };
    Query->BeforeDelete = [this](TQZDataSet& d) { QueryBeforeDelete(d); };
    Query->AfterScroll = [this](TQZDataSet& d) { QueryAfterScroll(d); };
    DS->OnStateChange = [this](QObject* s) { DSStateChange(s); };
    QZComboEdit2->OnButtonClick = [this](QObject*) { QZComboEdit2ButtonClick(); };
    DBGrid1->OnApplyCellAttr = [this](TQZGridView*, TQZField* field, int row, TCellCanvas& canvas, TGridDrawState) {
        DBGrid1ApplyCellAttr(field, row, canvas);
    };
}

// Called at this level because this class's members and overrides still exist here; once the base
// destructor runs they are gone.
TEditStatusForm::~TEditStatusForm() { RunDestroyHandlers(); }

void TEditStatusForm::BuildControls()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* grid = new QGridLayout(Panel1);

    QZDBEdit1 = new TQZDBEdit(Panel1);
    QZDBEdit1->setObjectName(QStringLiteral("QZDBEdit1"));
    QZDBEdit1->SetDataSource(DS);
    QZDBEdit1->SetDataField(m_member.NameColumn);

    // Two controls share one place and one field, STATUS_TYPE: the combo box while editing, a
    // plain edit otherwise. DSStateChange switches between them.
    TypeStack = new QStackedWidget(Panel1);
    QZDBComboBox1 = new TQZDBComboBox(TypeStack);
    QZDBComboBox1->setObjectName(QStringLiteral("QZDBComboBox1"));
    // Limits the user's choice to the listed types, so a type picked here always has an order
    // number in QueryBeforePost.
    QZDBComboBox1->setEditable(false);
    QZDBComboBox1->addItems(StatusTypes());
    QZDBComboBox1->SetDataSource(DS);
    QZDBComboBox1->SetDataField(QStringLiteral("STATUS_TYPE"));
    QZDBEdit3 = new TQZDBEdit(TypeStack);
    QZDBEdit3->setObjectName(QStringLiteral("QZDBEdit3"));
    QZDBEdit3->setFocusPolicy(Qt::ClickFocus);
    QZDBEdit3->SetDataSource(DS);
    QZDBEdit3->SetDataField(QStringLiteral("STATUS_TYPE"));
    // Having TypeStack as parent does not make a widget a page; both have to be added before
    // setCurrentWidget can select one.
    TypeStack->addWidget(QZDBComboBox1);
    TypeStack->addWidget(QZDBEdit3);
    TypeStack->setCurrentWidget(QZDBEdit3);

    QZComboEdit2 = new TQZComboEdit(Panel1);
    QZComboEdit2->setObjectName(QStringLiteral("QZComboEdit2"));
    // The box shows the status colour as its own colour and takes no typing; a value reaches
    // STATUS_COLOR through the button alone.
    QZComboEdit2->setReadOnly(true);
    QZComboEdit2->setFocusPolicy(Qt::ClickFocus);
    {
        QPalette p = QZComboEdit2->palette();
        p.setColor(QPalette::Text, Qt::blue);
        QZComboEdit2->setPalette(p);
    }

    QZDBEdit2 = new TQZDBEdit(Panel1);
    QZDBEdit2->setObjectName(QStringLiteral("QZDBEdit2"));
    QZDBEdit2->SetDataSource(DS);
    QZDBEdit2->SetDataField(QStringLiteral("NOTE"));

    grid->addWidget(PanelLabel(Panel1, QStringLiteral("房屋状态")), 0, 0);
    grid->addWidget(QZDBEdit1, 0, 1);
    grid->addWidget(PanelLabel(Panel1, QStringLiteral("状态类别")), 0, 2);
    grid->addWidget(TypeStack, 0, 3);
    grid->addWidget(PanelLabel(Panel1, QStringLiteral("状态颜色"), true), 0, 4);
    grid->addWidget(QZComboEdit2, 0, 5);
    grid->addWidget(PanelLabel(Panel1, QStringLiteral("备注")), 1, 0);
    grid->addWidget(QZDBEdit2, 1, 1, 1, 5);
    // Holds the stack to the height of a single edit, so that switching pages does not change the
    // height of the row.
    TypeStack->setFixedHeight(QZDBEdit1->sizeHint().height());

    DBGrid1 = new TQZNDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS);

    BodyLayout()->addWidget(Panel1);
    BodyLayout()->addWidget(DBGrid1, 1);
    setTabOrder(QZDBEdit1, QZDBComboBox1);
    setTabOrder(QZDBComboBox1, QZDBEdit2);

    ColorDialog = new QColorDialog(this);
    ColorDialog->setObjectName(QStringLiteral("ColorDialog"));
    ColorDialog->setOption(QColorDialog::DontUseNativeDialog);
}

void TEditStatusForm::BuildDefinitions()
{
    const TStatusTableMember& m = m_member;
    Query->StoreTableName(m.Table);
    // For the room table this becomes "SELECT  *  FROM  QZ_ROOM_STATUS_TABLE ORDER BY
    // STATUS_TYPE,ROOM_STATUS": rows are grouped by the type's text, not by STATUS_ORDER.
    Query->SetSQL(QStringLiteral("SELECT  *  FROM  %1 ORDER BY STATUS_TYPE,%2").arg(m.Table, m.NameColumn));
    Query->ActiveControl = QStringLiteral("QZDBEdit1");
    Query->DBNGride = DBGrid1;

    // The columns here and the parameters in the next string are matched by position in the
    // INSERT, so a new column has to go into both at the same place, and into the UPDATE below.
    const QString columns = QStringLiteral("%1, %2, STATUS_TYPE, STATUS_COLOR, STATUS_ORDER, NOTE, "
                                           "EDIT_NAME, EDIT_DATE, CREATE_NAME, CREATE_DATE")
                                .arg(m.IdColumn, m.NameColumn);
    const QString values = QStringLiteral(":%1, :%2, :STATUS_TYPE, :STATUS_COLOR, :STATUS_ORDER, :NOTE, "
                                          ":EDIT_NAME, :EDIT_DATE, :CREATE_NAME, :CREATE_DATE")
                               .arg(m.IdColumn, m.NameColumn);
    UpdateSQL1->InsertSQL = QStringList{QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m.Table, columns, values)};
    // The row is found by the id's old value, :OLD_ROOM_STATUS_ID for the room table, so the
    // UPDATE still hits it when the id itself was edited.
    UpdateSQL1->ModifySQL = QStringList{
        QStringLiteral("UPDATE %1 SET %2 = :%2, %3 = :%3, STATUS_TYPE = :STATUS_TYPE, STATUS_COLOR = :STATUS_COLOR, "
                       "STATUS_ORDER = :STATUS_ORDER, NOTE = :NOTE, EDIT_NAME = :EDIT_NAME, EDIT_DATE = :EDIT_DATE, "
                       "CREATE_NAME = :CREATE_NAME, CREATE_DATE = :CREATE_DATE WHERE %2 = :OLD_%2")
            .arg(m.Table, m.IdColumn, m.NameColumn)};
    UpdateSQL1->DeleteSQL = QStringList{QStringLiteral("DELETE FROM %1 WHERE %2 = :OLD_%2").arg(m.Table, m.IdColumn)};

    auto field = [](const QString& name, const QString& label, const QString& type, bool required, bool visible,
                    QWidget* control = nullptr) {
        TFieldsData f;
        f.FieldName = name;
        f.DisplayLabel = label;
        f.TypeCode = type;
        f.Required = required;
        f.Visible = visible;
        f.EditControl = control;
        return f;
    };
    FieldsData = {
        field(m.NameColumn, m.NameTitle, QStringLiteral("C"), true, true),
        field(QStringLiteral("STATUS_TYPE"), QStringLiteral("状态类别"), QStringLiteral("C"), true, true),
        field(QStringLiteral("STATUS_COLOR"), QStringLiteral("状态颜色"), QStringLiteral("C"), false, false, QZComboEdit2),
        field(QStringLiteral("NOTE"), QStringLiteral("备注"), QStringLiteral("C"), false, true),
        field(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("C"), false, true),
        field(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D"), false, true),
        field(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), QStringLiteral("C"), false, true),
        field(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D"), false, true),
        field(m.IdColumn, QStringLiteral("纪录编号"), QStringLiteral("C"), true, false),
        field(QStringLiteral("STATUS_ORDER"), QStringLiteral("序号"), QStringLiteral("N"), false, false),
    };

    // The SQL passed in ends right after WHERE and cannot run as it stands; the column to compare
    // is described by Keys[0].
    auto check = [](const QString& column, const QString& sql, const QString& message) {
        TCheckData c;
        c.Keys[0].FieldName = column;
        c.Keys[0].CheckFieldName = column;
        c.Keys[0].TypeCode = QStringLiteral("C");
        c.SQL = sql;
        c.FocusField = column;
        c.Message = message;
        c.Unique = true;
        return c;
    };
    CheckData = {
        check(m.NameColumn, QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(m.NameColumn, m.Table), m.DuplicateMessage),
        check(m.IdColumn, QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(m.IdColumn, m.Table),
              QStringLiteral("纪录编号重复")),
    };

    InsertData.clear();
    {
        TInsertData e;
        e.FieldName = QStringLiteral("CREATE_NAME");
        e.Kind = QStringLiteral("A");
        InsertData.push_back(e);
        // The same object is reused, so CREATE_DATE keeps Kind "A" from the entry before. FormShow
        // fills these two by index 0 and 1, so they must stay first and in this order.
        e.FieldName = QStringLiteral("CREATE_DATE");
        InsertData.push_back(e);
        TInsertData id;
        id.FieldName = m.IdColumn;
        id.Kind = QStringLiteral("T");
        id.Prefix = QStringLiteral("S");
        id.Length = 12;
        InsertData.push_back(id);
    }
    // The values are left empty here and are set by index in FormShow: 0 is the name, 1 the date.
    EditData = {TEditData{QStringLiteral("EDIT_NAME"), {}, {}}, TEditData{QStringLiteral("EDIT_DATE"), {}, {}}};
}

void TEditStatusForm::FormCreate()
{
    TQZBasePopForm::FormCreate();
    // Grid and query get their field definitions before OpenData, so they are in place when the
    // first rows arrive.
    DBGrid1->SetFieldsData(FieldsData);
    Query->SetFieldsData(FieldsData);
    ComposeName = kComposeName;
    ProgramName = m_member.ProgramName;
    Query->OpenData();
}

void TEditStatusForm::FormShow()
{
    TQZBasePopForm::FormShow();
    // The session values as of this opening.
    InsertData[0].Value = SessionUserName;
    InsertData[1].Value = SessionWorkDate;
    EditData[0].Value = SessionUserName;
    EditData[1].Value = SessionWorkDate;
    // The arrays are handed over after their values are filled in; earlier, they would carry empty
    // values or those of the previous opening.
    Query->SetEditData(EditData);
    Query->SetInsertData(InsertData);
    Query->SetCheckData(CheckData);
    Query->SetFieldsData(FieldsData);
    RefreshColorBox();
}

void TEditStatusForm::button_saveClick(QObject* Sender) { TQZBasePopForm::button_saveClick(Sender); }

// Empty text and text that names no colour both give an invalid QColor, which callers must test
// with isValid() before painting.
QColor TEditStatusForm::StatusColor(const QString& text)
{
    TColor c = 0;
    if (text.trimmed().isEmpty() || !StringToColor(text, c))
        return {};
    return ColorOf(c);
}

void TEditStatusForm::SetColorBox(quint32 color)
{
    QZComboEdit2->SetColor(color);
    QZComboEdit2->SetExitColor(color);
}

void TEditStatusForm::RefreshColorBox()
{
    // A state change can call this before the query is open, when there is no record to read a
    // colour from.
    if (!Query->Active())
        return;
    TColor color = SessionFormColor;
    // An empty result has no current record, so the field is read only if there are rows or a
    // record is being edited. Empty text leaves the form colour chosen above.
    const QString text = Query->IsEmpty() && !Query->IsEditing()
                             ? QString()
                             : Query->FieldByName(QStringLiteral("STATUS_COLOR")).AsString();
    // A text that names no colour is shown as no colour.
    if (!text.trimmed().isEmpty() && !StringToColor(text, color))
        color = SessionFormColor;
    SetColorBox(color);
}

// The colour box does not follow the data set by itself, so each move to another record has to
// refresh it.
void TEditStatusForm::QueryAfterScroll(TQZDataSet&) { RefreshColorBox(); }

void TEditStatusForm::DSStateChange(QObject*)
{
    RefreshColorBox();
    TypeStack->setCurrentWidget(Query->IsEditing() ? static_cast<QWidget*>(QZDBComboBox1)
                                                   : static_cast<QWidget*>(QZDBEdit3));
}

void TEditStatusForm::QZComboEdit2ButtonClick()
{
    // The button can be clicked while merely browsing; without this test the code below would
    // write to a record that is not being edited.
    if (!Query->IsEditing())
        return;
    // The dialog starts from the colour last accepted in this window, not from the record's own.
    // Cancelling leaves both the field and m_lastColor as they were.
    ColorDialog->setCurrentColor(m_lastColor);
    if (RunModal(*ColorDialog) != QDialog::Accepted)
        return;
    const QColor chosen = ColorDialog->currentColor();
    m_lastColor = chosen;
    const TColor color = TColorOf(chosen);
    Query->FieldByName(QStringLiteral("STATUS_COLOR")).SetAsString(ColorToString(color));
    // Setting a field neither scrolls nor changes the state of a record already in edit, so the
    // box is updated directly.
    SetColorBox(color);
}

// The colour is looked up by row, whatever column is being drawn, so the whole row takes its
// status colour. STATUS_COLOR is defined as not visible but can still be found through the data
// set.
void TEditStatusForm::DBGrid1ApplyCellAttr(TQZField* field, int row, TCellCanvas& canvas)
{
    TQZDataSet* d = field ? &field->DataSet() : nullptr;
    TQZField* colour = d ? d->FindField(QStringLiteral("STATUS_COLOR")) : nullptr;
    if (!colour)
        return;
    // Reads the text of the row being drawn; FieldByName would give the current record's colour
    // for every row.
    const QColor c = StatusColor(d->RowText(row, colour->Index()));
    if (!c.isValid())
        return;
    canvas.Brush = c;
    canvas.FontColor = ColorOf(clWindowText);
}

void TEditStatusForm::QueryBeforePost(TQZDataSet& DataSet)
{
    const QString type = DataSet.FieldByName(QStringLiteral("STATUS_TYPE")).AsString();
    if (type == kInitialType) {
        // Another row of the initial type; the record being saved is not
        // counted, so the one initial status can be renamed.
        TQZField& id = DataSet.FieldByName(m_member.IdColumn);
        // A new record has no old value, so its id is the field's present one. In an edit the
        // database still holds the old id, and excluding the new one would count the record
        // against itself.
        const QString ownId = DataSet.State() == TDataSetState::Insert ? id.AsString() : id.TextOf(id.OldValue());
        const QString count = GetSQLString(
            kDataBaseAlias,
            QStringLiteral("SELECT COUNT(%1) FROM %2 WHERE %1 <> ? AND STATUS_TYPE = ?").arg(m_member.IdColumn, m_member.Table),
            {ownId, kInitialType});
        // An empty answer converts to 0 and lets the save go on. Throwing from the before-post
        // handler leaves it before the record is written.
        if (count.toInt() >= 1) {
            ShowMsg(m_member.SecondInitialMessage);
            throw EAbort();
        }
    }
    // A type outside the list, such as one already stored in the table, gives 0 and leaves
    // STATUS_ORDER as it is.
    if (const int order = StatusTypeOrder(type); order > 0)
        DataSet.FieldByName(QStringLiteral("STATUS_ORDER")).SetAsInteger(order);
}

void TEditStatusForm::QueryBeforeDelete(TQZDataSet& DataSet)
{
    const QString id = DataSet.FieldByName(m_member.IdColumn).AsString();
    // For a room status this counts the rows of QZ_ROOM_TABLE whose ROOM_STATUS_ID equals the id.
    // Names come from the member's constants and the id is bound as a parameter, so quotes in it
    // cannot break the statement.
    const double used = GetSQLFloat(kDataBaseAlias,
                                    QStringLiteral("SELECT COUNT(%1) FROM %2 WHERE %3 = ?")
                                        .arg(m_member.UsingKeyColumn, m_member.UsingTable, m_member.UsingStatusColumn),
                                    {id});
    if (used > 0) {
        ShowMsg(m_member.DeleteRefusedMessage);
        throw EAbort();
    }
}
