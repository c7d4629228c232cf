/*
 * Shared base of the windows that list rows belonging to one room: it builds the grid, head and
 * edit panels and handles the rows' SQL, audit status, pickers and joined saving. A window first
 * calls SetRowTable, because OpenRows and StoredStatus build their statements from the table and
 * keys kept there, and fills FieldsData and CheckData before FormShow hands them to Query and the
 * grid. The room is read from QyRoom, which supplies the heading texts and the id of new rows.
 * Query, reached by the editors through DS, is the shared state that the pickers write to, the
 * status check reads and the named data set registration publishes.
 */
#include "RoomMoneyListUnit.h"

#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZFormRegistry.h"
#include "QZJoinedWriteUnit.h"
#include "QZModalRunner.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZRoomFieldUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "SelectEditFormUnit.h"
#include "SelectPickersUnit.h"

#include <QApplication>
#include <QScopeGuard>

namespace {
// The widths of the status, the remark and the name columns, as every list
// of a sale shows them unless the window gives its own.
void AuditWidths(TFieldsDataArray& columns)
{
    for (TFieldsData& f : columns) {
        // Zero means that no width was given. Other values stay, including the -2 that Hidden
        // sets, so a hidden column ending in _NAME is not widened to 8 here.
        if (f.DisplayWidth != 0)
            continue;
        if (f.FieldName == QLatin1String("NOTE"))
            f.DisplayWidth = 20;
        else if (f.FieldName == QLatin1String("STATUS"))
            f.DisplayWidth = 6;
        else if (f.FieldName.endsWith(QLatin1String("_NAME")) && f.TypeCode == QLatin1String("C"))
            f.DisplayWidth = 8;
    }
}
} // namespace

// Lays the head panel above the edit panel, gives the grid the remaining height, and installs the
// handlers that colour rows, fill new ones and guard deletion.
TRoomMoneyListForm::TRoomMoneyListForm(QWidget* owner) : TQZAppPopForm(owner)
{
    HeadPanel = new QFrame(this);
    HeadPanel->setObjectName(QStringLiteral("HeadPanel"));
    HeadPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    EditPanel = new QFrame(this);
    EditPanel->setObjectName(QStringLiteral("EditPanel"));
    EditPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    BodyLayout()->insertWidget(0, HeadPanel);
    BodyLayout()->insertWidget(1, EditPanel);
    BodyLayout()->setStretchFactor(DBGrid, 1);

    // Rows are selected whole and one at a time, which suits the audit and the pickers, since they
    // work on the current row. Cells are not edited in place; input goes through the bound
    // editors.
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->SetFooterRowCount(1);
    DBGrid->SetSumListActive(true);
    DBGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click opens no menu: it restores the grid's default layout at once.
    connect(DBGrid, &QWidget::customContextMenuRequested, this,
            QZGuarded([this] { DBGrid->RestoreDefaultLayout(); }, this));
    DBGrid->OnApplyCellAttr = [this](TQZGridView*, TQZField*, int row, TCellCanvas& canvas, TGridDrawState state) {
        const std::optional<TRowColors> colors = RowColors(row);
        if (!colors)
            return;
        // A selected cell gets just a text colour, so the grid's own selection background stays
        // visible. Other cells get the row's background, with the palette's window text on it.
        if (state.testFlag(TGridDrawFlag::gdSelected)) {
            canvas.FontColor = colors->SelectedText;
        } else {
            canvas.Brush = colors->Background;
            canvas.FontColor = QApplication::palette().color(QPalette::WindowText);
        }
    };
    Query->DBNGride = DBGrid;
    button_find->setVisible(false);
    button_Ok->setText(QStringLiteral("审核[F3]"));
    DS->ButtonCheck = button_Ok;
    Query->AfterInsert = [this](TQZDataSet&) { FillNewRow(); };
    // Throwing here stops the delete before it is carried out; RefusedAsVerified has shown the
    // message by then. A window that leaves VerifiedDeleteMessage empty has no such check.
    Query->BeforeDelete = [this](TQZDataSet&) {
        if (!VerifiedDeleteMessage.isEmpty() && RefusedAsVerified(VerifiedDeleteMessage))
            throw EAbort();
    };
}

TRoomMoneyListForm::~TRoomMoneyListForm()
{
    // Has to run in this destructor: by the time the base class destructor starts, the members of
    // this class are already destroyed.
    RunDestroyHandlers();
}

// --- the room -----------------------------------------------------------------------------

QString TRoomMoneyListForm::RoomText(const QString& column) const
{
    // A null room query, a closed one and an unknown column all give an empty text, so callers
    // need no checks of their own.
    const TQZField* f = QyRoom && QyRoom->Active() ? QyRoom->FindField(column) : nullptr;
    return f ? f->AsString() : QString();
}

QString TRoomMoneyListForm::RoomAddress() const
{
    // The choice depends on whether the column exists, not on its content: an empty ROOM_ADD gives
    // an empty address. Without that column the address is HOUSE_ADD followed directly by ROOM_ID,
    // so "A-" and "101" give "A-101".
    if (QyRoom && QyRoom->FindField(QStringLiteral("ROOM_ADD")))
        return RoomText(QStringLiteral("ROOM_ADD"));
    return RoomText(QStringLiteral("HOUSE_ADD")) + RoomText(QStringLiteral("ROOM_ID"));
}

QString TRoomMoneyListForm::PlainAmount(const QString& text) { return MoneyTextToDecimal(text).ToString(); }

QString TRoomMoneyListForm::PlainAmount(const std::optional<TQZDecimal>& amount)
{
    // A missing amount is shown as a default decimal, not as an empty text.
    return amount.value_or(TQZDecimal()).ToString();
}

// Looks for the caption in three steps: the session's own caption for the four money columns, then
// the default room fields, then the column name itself. An empty session caption counts as not
// set.
QString TRoomMoneyListForm::RoomColumnCaption(const QString& column)
{
    const TRoomCaptions& c = SessionRoomCaptions;
    QString caption;
    if (column == QLatin1String("REAL_ROOM_SUM_MONEY"))
        caption = c.REAL_ROOM_SUM_MONEY;
    else if (column == QLatin1String("ROOM_FIRST_PAY_MONEY"))
        caption = c.ROOM_FIRST_PAY_MONEY;
    else if (column == QLatin1String("ROOM_PAY_MONEY"))
        caption = c.ROOM_PAY_MONEY;
    else if (column == QLatin1String("ROOM_OWE_MONEY"))
        caption = c.ROOM_OWE_MONEY;
    if (!caption.isEmpty())
        return caption;
    for (const TRoomFieldRow& row : DefaultRoomFields())
        if (row.FieldName == column)
            return row.DisplayName;
    return column;
}

// --- set-up ---------------------------------------------------------------------------------

void TRoomMoneyListForm::SetRowTable(const QString& table, const QStringList& keys, const QStringList& columns)
{
    // Table and keys are kept because OpenRows and StoredStatus use them later. For table T, key K
    // and columns K and A the update reads "UPDATE T SET K = :K, A = :A WHERE K = :OLD_K". The
    // OLD_ parameters find the row by its key from before the edit, so a changed key still reaches
    // its row. At least one key is needed, or the WHERE would end without a condition.
    m_rowTable = table;
    m_rowKeys = keys;
    QStringList values, sets, conditions;
    for (const QString& c : columns) {
        values << QLatin1Char(':') + c;
        sets << c + QStringLiteral(" = :") + c;
    }
    for (const QString& k : keys)
        conditions << k + QStringLiteral(" = :OLD_") + k;
    const QString where = conditions.join(QStringLiteral(" AND "));
    UpdateSQL1->InsertSQL = {QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")))};
    UpdateSQL1->ModifySQL = {QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where)};
    UpdateSQL1->DeleteSQL = {QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where)};
    Query->StoreTableName(table);
}

void TRoomMoneyListForm::SetGridLayout(const QString& layoutTable, const QString& formName)
{
    DBGrid->FormName = formName;
    DBGrid->LayoutTable = layoutTable;
    DBGrid->DatabaseName = kDataBaseAlias;
    DBGrid->UserID = SessionUserID;
}

// Adds a calculated text column whose value comes from a callback and not from the row table. The
// callback runs whenever fields are calculated, so whatever it captures must live as long as Query
// uses it.
void TRoomMoneyListForm::AddRoomColumn(const QString& name, int size, std::function<QString()> text)
{
    m_roomColumns.append({name, std::move(text)});
    Query->AddCalculatedField(name, TFieldType::String, size);
    // The handler is set again with each column but loops over the whole list, so earlier columns
    // keep working. A window that assigns its own OnCalcFields afterwards replaces this one and
    // must fill these columns itself.
    Query->OnCalcFields = [this](TQZDataSet& ds) {
        for (const auto& [column, value] : m_roomColumns)
            ds.FieldByName(column).SetAsString(value());
    };
}

// Ties a new row to the room. It runs from AfterInsert, so the room query should be open by then;
// otherwise the id is written as an empty text.
void TRoomMoneyListForm::FillNewRow()
{
    Query->FieldByName(QStringLiteral("ROOM_RECORD_ID")).SetAsString(RoomText(QStringLiteral("ROOM_RECORD_ID")));
}

// The condition and the order go into the statement as text, while values belong in params, in the
// order of their placeholders. The query is closed first because its statement is being replaced.
void TRoomMoneyListForm::OpenRows(const QString& where, const QVariantList& params, const QString& orderBy)
{
    Query->CloseData();
    Query->SetSQL(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3").arg(m_rowTable, where, orderBy));
    Query->SetParams(params);
    Query->OpenData();
}

void TRoomMoneyListForm::FormShow()
{
    // The base goes first, then the widths are completed in FieldsData itself, before Query and
    // the grid receive it. A width changed in FieldsData after this point has to be handed over
    // again.
    TQZAppPopForm::FormShow();
    // The grid's columns in the order the window lists them (the user's
    // layout still applies).
    AuditWidths(FieldsData);
    // Cleared first so that showing the window again does not list the columns twice.
    Query->FieldOrder.clear();
    for (const TFieldsData& f : FieldsData)
        Query->FieldOrder << f.FieldName;
    Query->SetFieldsData(FieldsData);
    Query->SetCheckData(CheckData);
    DBGrid->SetFieldsData(FieldsData);
    RegisterNames(true);
}

void TRoomMoneyListForm::FormClose(TCloseAction& Action)
{
    TQZAppPopForm::FormClose(Action);
    RegisterNames(false);
}

// Covers a window destroyed without having been closed. After a normal close the call does
// nothing, because RegisterNames returns when the state is unchanged.
void TRoomMoneyListForm::FormDestroy()
{
    RegisterNames(false);
    TQZAppPopForm::FormDestroy();
}

void TRoomMoneyListForm::RegisterNames(bool on)
{
    // Without this guard a second registration would note this window's own Query as the previous
    // owner of the names, and closing could no longer give them back.
    if (on == m_registered)
        return;
    m_registered = on;
    if (on) {
        // A template of a window opened over another that shares its names
        // reads this window's list until it closes, then the other's again.
        m_replaced.clear();
        for (const QString& name : QStringList{objectName() + QStringLiteral(".Query")} + m_sharedNames) {
            m_replaced.append({name, FindNamedDataSet(name)});
            RegisterNamedDataSet(name, Query);
        }
        return;
    }
    // A name goes back to its previous data set only while it still points at this Query. If a
    // window opened later has taken it over, that registration is left alone.
    for (const auto& [name, previous] : m_replaced)
        if (FindNamedDataSet(name) == Query)
            RegisterNamedDataSet(name, previous);
    m_replaced.clear();
}

// --- definitions ----------------------------------------------------------------------------

TFieldsData TRoomMoneyListForm::Column(const QString& name, const QString& caption, const QString& type,
                                       const QString& footer, bool required, int width)
{
    TFieldsData f;
    f.FieldName = name;
    f.DisplayLabel = caption;
    f.TypeCode = type;
    // Type "D" alone gets the find type "D"; other types, numeric ones included, are searched as
    // "T".
    f.FindType = type == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("T");
    f.Footer = footer;
    f.Required = required;
    f.DisplayWidth = width;
    return f;
}


TFieldsData TRoomMoneyListForm::Hidden(const QString& name, const QString& caption, bool required)
{
    TFieldsData f = Column(name, caption, QStringLiteral("C"), {}, required);
    f.Visible = false;
    // Being non-zero, this also keeps AuditWidths from giving the column a default width.
    f.DisplayWidth = -2;
    return f;
}

// With `always` a column gets ledger cells whatever the session's setting, but the width of 21
// comes with the setting alone. So always = true with the setting off gives 11 ledger digits at
// the column's own width.
void TRoomMoneyListForm::MoneyCells(TFieldsData& column, bool always)
{
    if (SessionAccountFormat)
        column.DisplayWidth = 21;
    if (always || SessionAccountFormat) {
        column.LedgerCell = true;
        column.LedgerDigits = 11;
    }
}

TInsertData TRoomMoneyListForm::Fill(const QString& field, const QString& value, const QString& caption)
{
    TInsertData e;
    e.FieldName = field;
    e.Kind = QStringLiteral("A");
    e.Value = value;
    e.DisplayName = caption;
    return e;
}

TInsertData TRoomMoneyListForm::Stamp(const QString& field, const QString& prefix, const QString& caption)
{
    TInsertData e;
    e.FieldName = field;
    e.Kind = QStringLiteral("T");
    e.Prefix = prefix;
    e.Length = 12;
    e.DisplayName = caption;
    return e;
}

TInsertData TRoomMoneyListForm::YearlyNumber(const QString& field, const QString& caption)
{
    TInsertData e;
    e.FieldName = field;
    e.Kind = QStringLiteral("Y");
    e.Length = 10;
    e.DisplayName = caption;
    return e;
}

// The creation values are appended to what the window has put in InsertData, while EditData is
// replaced as a whole. A window therefore adds its own insert entries before this call and its own
// edit entries after it, followed by another SetEditData. A second call would append the creation
// values twice.
void TRoomMoneyListForm::AuditValues()
{
    InsertData.push_back(Fill(QStringLiteral("CREATE_NAME"), SessionUserName, QStringLiteral("建档人员")));
    InsertData.push_back(Fill(QStringLiteral("CREATE_DATE"), SessionWorkDate, QStringLiteral("建档日期")));
    EditData = {TEditData{QStringLiteral("EDIT_NAME"), {}, SessionUserName},
                TEditData{QStringLiteral("EDIT_DATE"), {}, SessionWorkDate}};
    Query->SetInsertData(InsertData);
    Query->SetEditData(EditData);
}

TCheckData TRoomMoneyListForm::UniqueCheck(const QString& table, const QStringList& keys, const QString& message,
                                           const QString& focusField, bool ask)
{
    TCheckData c;
    // Takes keys up to the fixed size of c.Keys, each serving as both of the entry's first two
    // values. The list must not be empty, since the SELECT below names its first key.
    for (int i = 0; i < keys.size() && i < int(c.Keys.size()); ++i)
        c.Keys[size_t(i)] = {keys[i], keys[i], {}, {}, QStringLiteral("C")};
    // The text stops after WHERE on purpose: the key conditions are not part of it and are
    // described by c.Keys.
    c.SQL = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(keys.first(), table);
    c.Message = message;
    c.FocusField = focusField;
    c.Unique = true;
    c.Ask = ask;
    return c;
}

// --- editors ----------------------------------------------------------------------------------

TQZDBEdit* TRoomMoneyListForm::AddEdit(QWidget* parent, const char* name, const QString& field, TEditTypes type,
                                       int maxLength)
{
    auto* e = new TQZDBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataSource(DS);
    e->SetDataField(field);
    e->SetEditType(type);
    e->SetMaxLength(maxLength);
    return e;
}

TQZDBComboEdit* TRoomMoneyListForm::AddComboEdit(QWidget* parent, const char* name, const QString& field, bool typed,
                                                 int maxLength)
{
    auto* e = new TQZDBComboEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataSource(DS);
    e->SetDataField(field);
    e->SetMaxLength(maxLength);
    e->SetGlyphKind(gkEllipsis);
    // With `typed` false the value is meant to come from the button's picker instead of the
    // keyboard.
    e->SetDirectInput(typed);
    return e;
}

TQZLDBComboEdit* TRoomMoneyListForm::AddUnitEdit(QWidget* parent, const char* name, const QString& field,
                                                 const QString& unit, int maxLength)
{
    auto* e = new TQZLDBComboEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataSource(DS);
    e->SetDataField(field);
    e->SetEditType(etFloat);
    e->SetMaxLength(maxLength);
    e->SetButtonCaption(unit);
    return e;
}

// Fills two neighbouring grid cells, the caption at `column` and the value at `column` + 1, and
// returns the value label, whose text is set later. The text can be selected with the mouse for
// copying.
QLabel* TRoomMoneyListForm::AddHeading(QGridLayout* grid, int row, int column, const QString& caption, const char* name)
{
    auto* label = new QLabel(caption, HeadPanel);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* value = new QLabel(HeadPanel);
    value->setObjectName(QString::fromLatin1(name));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(label, row, column);
    grid->addWidget(value, row, column + 1);
    return value;
}

// Builds an eight-column grid. In row 0 the captions stand at 0 and 4 with values over 1-3 and
// 5-7; in row 1 the four amounts have captions at 0, 2, 4 and 6 and values beside them. Call it
// once per window, as a widget accepts a single layout.
TRoomHeading TRoomMoneyListForm::AddRoomHeading()
{
    auto* head = new QGridLayout(HeadPanel);
    head->setContentsMargins(6, 3, 6, 3);
    head->setVerticalSpacing(2);
    TRoomHeading h;
    h.RoomAdd = AddHeading(head, 0, 0, QStringLiteral("房产名称:"), "LabelRoomAdd");
    // AddHeading placed the label in one cell; adding it again moves it to a span of three
    // columns, leaving room for a long address.
    head->addWidget(h.RoomAdd, 0, 1, 1, 3);
    h.ClientName = AddHeading(head, 0, 4, QStringLiteral("客户名称:"), "LabelClientName");
    head->addWidget(h.ClientName, 0, 5, 1, 3);
    auto money = [&](int column, const char* field, const char* name) {
        return AddHeading(head, 1, column, RoomColumnCaption(QString::fromLatin1(field)) + QLatin1Char(':'), name);
    };
    h.SumMoney = money(0, "REAL_ROOM_SUM_MONEY", "LabelSumMoney");
    h.FirstPayMoney = money(2, "ROOM_FIRST_PAY_MONEY", "LabelFirstPayMoney");
    h.PayMoney = money(4, "ROOM_PAY_MONEY", "LabelPayMoney");
    h.OweMoney = money(6, "ROOM_OWE_MONEY", "LabelOweMoney");
    // The value columns share the spare width, so the captions stay as narrow as their text.
    for (int c : {1, 3, 5, 7})
        head->setColumnStretch(c, 1);
    return h;
}

// Copies the room's present values into labels that are not bound to the query, so it must be
// called again after the room row changes. The labels must come from AddRoomHeading, as the
// pointers are used unchecked.
void TRoomMoneyListForm::ShowRoomHeading(const TRoomHeading& h) const
{
    h.RoomAdd->setText(RoomAddress());
    h.ClientName->setText(RoomText(QStringLiteral("CLIENT_NAME")));
    h.SumMoney->setText(PlainAmount(RoomText(QStringLiteral("REAL_ROOM_SUM_MONEY"))));
    h.FirstPayMoney->setText(PlainAmount(RoomText(QStringLiteral("ROOM_FIRST_PAY_MONEY"))));
    h.PayMoney->setText(PlainAmount(RoomText(QStringLiteral("ROOM_PAY_MONEY"))));
    h.OweMoney->setText(PlainAmount(RoomText(QStringLiteral("ROOM_OWE_MONEY"))));
}

void TRoomMoneyListForm::AddLabeled(QGridLayout* grid, int row, int column, const QString& caption, QWidget* editor,
                                    int span)
{
    // The label takes the editor's parent, so the editor must already have been created on its
    // panel. `span` counts the columns of the editor alone, without the caption's.
    auto* label = new QLabel(caption, editor->parentWidget());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(editor);
    grid->addWidget(label, row, column);
    grid->addWidget(editor, row, column + 1, 1, span);
}

// --- the rows' status --------------------------------------------------------------------------

QString TRoomMoneyListForm::StoredStatus() const
{
    // Reads the status from the database, not from the loaded row, which another user may have
    // changed since. A row still being inserted is not stored yet and gives an empty text.
    if (!Query->Active() || Query->IsEmpty() || Query->State() == TDataSetState::Insert)
        return {};
    QStringList conditions;
    QVariantList keys;
    for (const QString& k : m_rowKeys) {
        conditions << k + QStringLiteral(" = ?");
        // The old key values find the stored row even while its key is being edited. Conditions
        // and values are added in the same pass, so each placeholder meets its own key.
        keys << Query->FieldByName(k).OldValue();
    }
    return GetSQLString(Query->DatabaseName(),
                        QStringLiteral("SELECT STATUS FROM %1 WHERE %2").arg(m_rowTable, conditions.join(QStringLiteral(" AND "))),
                        keys);
}

bool TRoomMoneyListForm::RefusedAsVerified(const QString& message) const
{
    // Tests the stored status, so a row verified elsewhere after this list was loaded is refused
    // too. The message appears only on refusal, and true tells the caller to stop.
    if (StoredStatus() != kVerified)
        return false;
    ShowMsg(message);
    return true;
}

// Lets the user choose a status and writes it through CheckRecord. Cancelling or choosing the
// status already shown changes nothing.
void TRoomMoneyListForm::VerifyCurrentRow()
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    const QString current = Query->FieldByName(QStringLiteral("STATUS")).AsString();
    TSetStatusForm dialog;
    dialog.QZComboBox1->addItems({kUnverified, kVerified});
    dialog.OldStatus = current;
    if (RunModal(dialog) != mrOk)
        return;
    const QString chosen = dialog.QZComboBox1->currentText();
    if (chosen == current)
        return;
    // Read after the dialog closes, because another user may have changed the status while it was
    // open. If the stored status differs from the one shown, the choice rested on old data and the
    // user is asked to reopen the window.
    const QString stored = StoredStatus();
    if (stored != current) {
        ShowMsg(QStringLiteral("该记录的状态已经被其他用户审核成 ") + stored + QStringLiteral("，请重新打开窗口刷新数据后再审核"));
        return;
    }
    Query->CheckRecord(chosen);
}

void TRoomMoneyListForm::button_OkClick(QObject*) { VerifyCurrentRow(); }

std::optional<TRowColors> TRoomMoneyListForm::RowColors(int row) const { return UnverifiedColors(row); }

std::optional<TRowColors> TRoomMoneyListForm::UnverifiedColors(int row) const
{
    const TQZField* status = Query->FindField(QStringLiteral("STATUS"));
    // Reads the text of the row being painted, which need not be the query's current one. Without
    // a STATUS column, or with another status, the row keeps the grid's normal colours.
    if (!status || Query->RowText(row, status->Index()) != kUnverified)
        return std::nullopt;
    return TRowColors{QColor(208, 255, 220), QColor(208, 255, 220)};
}

// --- pickers -------------------------------------------------------------------------------------

bool TRoomMoneyListForm::PickListValue(const QString& field, const QString& caption, const QString& table)
{
    // A picked value can go only into a row being edited, so this is checked before the picker
    // opens. True means the field was written; in the other cases it is untouched.
    if (!Query->IsEditing())
        return false;
    TSelectEditForm picker;
    picker.Setup(field, caption, table);
    picker.Query->OpenData();
    if (RunModal(picker) != mrOk)
        return false;
    Query->FieldByName(field).SetAsString(picker.SelectedValue());
    return true;
}

TSelectEmployeeForm* TRoomMoneyListForm::Employees()
{
    // A picker supplied in EmployeePicker is preferred if it has the right type. Otherwise one is
    // created at first use, kept for later calls and owned by this window, so callers must not
    // delete the result.
    if (auto* picker = qobject_cast<TSelectEmployeeForm*>(EmployeePicker))
        return picker;
    if (!m_ownEmployees)
        m_ownEmployees = std::make_unique<TSelectEmployeeForm>();
    return m_ownEmployees.get();
}

bool TRoomMoneyListForm::PickEmployee(const QString& field)
{
    if (!Query->IsEditing())
        return false;
    TSelectEmployeeForm* picker = Employees();
    // OK can be pressed on an empty list too, so there must be a current employee before the name
    // is read.
    if (RunModal(*picker) != mrOk || !picker->Query_Select->Active() || picker->Query_Select->IsEmpty())
        return false;
    Query->FieldByName(field).SetAsString(picker->Query_Select->FieldByName(QStringLiteral("EMPLOYEE_NAME")).AsString());
    return true;
}

bool TRoomMoneyListForm::PickDate(TQZDBComboEdit* edit, const QString& field)
{
    if (!Query->IsEditing())
        return false;
    const QString date = SelectDate(edit->text(), SessionWorkDate);
    // An empty result means that no date was chosen, and the field keeps its value.
    if (date.isEmpty())
        return false;
    Query->FieldByName(field).SetAsString(date);
    return true;
}

void TRoomMoneyListForm::DateSelect(TQZDBComboEdit* edit, const QString& field, const QString& name, bool& Value)
{
    if (!Query->IsEditing() || CheckDateText(edit->text(), name))
        return;
    // Value becomes false once a date has been written and true when none was picked. On the early
    // return above it keeps what the caller passed in.
    Value = !PickDate(edit, field);
}

// --- saving with the room ---------------------------------------------------------------------------

void TRoomMoneyListForm::SaveJoined(QObject* Sender, const TExtraWrite& extra)
{
    // The named object must live until the base save returns, since the extra write is joined to
    // Query for that time; it is also released if the save throws. The call below names the base
    // class, so a window can call SaveJoined from its own button_saveClick without recursion.
    TQZJoinedWrite joined(Query, extra);
    TQZAppPopForm::button_saveClick(Sender);
}

void TRoomMoneyListForm::DeleteJoined(QObject* Sender, const TExtraWrite& extra)
{
    // Works as in SaveJoined: the join lasts for the base delete and ends with this scope.
    TQZJoinedWrite joined(Query, extra);
    TQZAppPopForm::button_deleteClick(Sender);
}

// --- printing ------------------------------------------------------------------------------------

void TRoomMoneyListForm::RunPrint(const TSelectPrintTableInput& request)
{
    Query->DisableControls();
    // The guard enables the controls again even if the print form throws; otherwise the grid and
    // the editors would stay cut off from Query.
    const auto resume = qScopeGuard([this] { Query->EnableControls(); });
    RunFormWithInput(request, this);
}

TPrintFields TRoomMoneyListForm::PrintField(const QString& field, const QString& caption, const QString& tag,
                                            bool master, bool detail)
{
    return TPrintFields{field, caption, tag, master, detail};
}

TExcelFieldName TRoomMoneyListForm::ExcelCell(const QString& text, const QString& caption)
{
    return TExcelFieldName{text, {}, caption};
}
