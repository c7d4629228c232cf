/*
 * Lets the user choose a value from a one-column list table and maintain that table in the same
 * dialog. Setup turns the column and table names into the select, update, insert and delete
 * statements and must run before the query is opened; FormShow then adds the session's user, date
 * and colours. The query's editing state drives the rest: DSStateChange swaps the search box for
 * the entry box, and FormCloseQuery refuses to let the dialog end while a row is being edited.
 * Search and button_AllClick both go through Reopen, which changes the statement and its
 * parameters together. ChooseListValue runs the whole sequence for a caller.
 */
#include "SelectEditFormUnit.h"

#include "QZDialect.h"
#include "QZErrorUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZRegUnit.h"
#include "QZSessionUnit.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

const QString kTitleTail = QStringLiteral("数据选择编辑窗口");
const QString kSearchHint = QStringLiteral("按回车键进行查找");

// Describes one visible column for the query and the grid. The callers here pass "D" for the two
// date columns and "C" for the others.
TFieldsData FieldEntry(const QString& name, const QString& label, const QString& type, bool required = false)
{
    TFieldsData f;
    f.FieldName = name;
    f.DisplayLabel = label;
    f.TypeCode = type;
    f.Required = required;
    f.Visible = true;
    return f;
}

// Table and column names cannot be bound as SQL parameters, so Setup joins them into the statement
// text, and this check has to come first. " room_text_field1 " comes back as "ROOM_TEXT_FIELD1"; a
// name that fails the check throws.
QString CheckedName(const QString& name)
{
    const QString n = name.trimmed().toUpper();
    if (!IsSafeIdentifier(n))
        throw std::invalid_argument("value-list picker: not a plain table or column name");
    return n;
}

} // namespace

TSelectEditForm::TSelectEditForm(QWidget* parent) : TQZDialog(parent)
{
    setObjectName(QStringLiteral("SelectEditForm"));
    setWindowTitle(kTitleTail);

    Query = new TQZQuery(this);
    Query->setObjectName(QStringLiteral("Query"));
    // Changed rows are written through the statements that Setup puts into UpdateSQL, so the
    // update object has to be attached to this query.
    Query->SetCachedUpdates(true);
    UpdateSQL = new TQZUpdateSQL(this);
    UpdateSQL->setObjectName(QStringLiteral("UpdateSQL1"));
    Query->SetUpdateObject(UpdateSQL);
    DS = new TQZDataSource(this);
    DS->setObjectName(QStringLiteral("DS"));
    DS->SetAutoEdit(false);
    DS->SetDataSet(Query);
    Query->QZDS = DS;

    Label1 = new QLabel(kSearchHint, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QZDBEdit1 = new TQZDBEdit(this);
    QZDBEdit1->setObjectName(QStringLiteral("QZDBEdit1"));
    QZDBEdit1->SetDataSource(DS);
    QZEdit1 = new TQZEdit(this);
    QZEdit1->setObjectName(QStringLiteral("QZEdit1"));
    QZEdit1->SetColor(0x2FFFFF);
    // The filter sees the keys of the search box before the box does, which is how Enter starts a
    // search and the arrow keys move in the list.
    QZEdit1->installEventFilter(this);
    // Both boxes share one place in the window: QZEdit1 for searching, QZDBEdit1 for the row being
    // written. DSStateChange decides which one is in front.
    EditPlace = new QStackedWidget(this);
    EditPlace->addWidget(QZEdit1);
    EditPlace->addWidget(QZDBEdit1);
    EditPlace->setCurrentWidget(QZEdit1);

    DBGrid = new TQZNDBGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->SetDataSource(DS);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->SetFooterColor(QColor(Qt::yellow));
    DBGrid->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: #46C2FF; }"));
    Query->DBNGride = DBGrid;

    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // A QPushButton in a dialog is auto-default unless told otherwise, and Enter could then
        // press one of these buttons.
        b->setAutoDefault(false);
        return b;
    };
    button_Ok = button(QStringLiteral("button_Ok"), QStringLiteral("确定[F3]"));
    button_add = button(QStringLiteral("button_add"), QStringLiteral("增加[F5]"));
    button_edit = button(QStringLiteral("button_edit"), QStringLiteral("编辑[F6]"));
    button_delete = button(QStringLiteral("button_delete"), QStringLiteral("删除[F7]"));
    button_save = button(QStringLiteral("button_save"), QStringLiteral("保存[F8]"));
    button_cancel = button(QStringLiteral("button_cancel"), QStringLiteral("取消[F9]"));
    button_All = button(QStringLiteral("button_All"), QStringLiteral("全部数据"));
    button_close = button(QStringLiteral("button_close"), QStringLiteral("关闭[F12]"));
    DS->Button_Add = button_add;
    DS->Button_Edit = button_edit;
    DS->Button_Delete = button_delete;
    DS->Button_Find = button_All;
    DS->Button_Save = button_save;
    DS->Button_Cancel = button_cancel;
    DS->Button_Close = button_close;
    // Esc closes: choosing by Esc would overwrite the caller's value unasked.
    SetCancelButton(button_close);

    connect(button_Ok, &QPushButton::clicked, this, QZGuarded([this] { button_OkClick(); }, this));
    connect(button_close, &QPushButton::clicked, this, QZGuarded([this] { button_closeClick(); }, this));
    connect(button_add, &QPushButton::clicked, this, QZGuarded([this] { button_addClick(); }, this));
    connect(button_edit, &QPushButton::clicked, this, QZGuarded([this] { button_editClick(); }, this));
    connect(button_delete, &QPushButton::clicked, this, QZGuarded([this] { button_deleteClick(); }, this));
    connect(button_save, &QPushButton::clicked, this, QZGuarded([this] { button_saveClick(); }, this));
    connect(button_cancel, &QPushButton::clicked, this, QZGuarded([this] { button_cancelClick(); }, this));
    connect(button_All, &QPushButton::clicked, this, QZGuarded([this] { button_AllClick(); }, this));
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, QZGuarded([this] { DBGridDblClick(); }, this));

    auto* top = new QHBoxLayout;
    top->addWidget(Label1, 1);
    top->addWidget(EditPlace, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {button_Ok, button_add, button_edit, button_delete, button_save, button_cancel, button_All, button_close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid, 1);
    layout->addLayout(buttons);
    resize(640, 420);

    // Comes last because FormCreate uses the query, the grid and both boxes made above.
    FormCreate();
}

TSelectEditForm::~TSelectEditForm()
{
    FormDestroy();
}

void TSelectEditForm::FormCreate()
{
    // The first entry has no name yet: it keeps the place of the value column, which Setup fills
    // in through m_fields[0]. It must therefore stay first.
    m_fields = {FieldEntry(QString(), QString(), QStringLiteral("C"), true),
                FieldEntry(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("C")),
                FieldEntry(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D")),
                FieldEntry(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), QStringLiteral("C")),
                FieldEntry(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D"))};
    Query->SetFieldsData(m_fields);
    DBGrid->SetFieldsData(m_fields);
    QZDBEdit1->SetColor(SessionFormColor);
    QZDBEdit1->SetColorOnFocus(SessionFocusColor);
    DBGrid->SetColor(SessionFormColor);
    Query->SetDatabaseName(kDataBaseAlias);
    Query->SqlType = SessionSqlType;
    // Moving in the list or saving a row copies the current value into the search box.
    Query->AfterScroll = [this](TQZDataSet&) { ShowCurrentValue(); };
    Query->AfterPost = [this](TQZDataSet&) { ShowCurrentValue(); };
    DS->SetActiveColor(true);
    DS->OnStateChange = [this](QObject*) { DSStateChange(); };
    DS->HookStateChange();
    ApplyControlSettings(this, SessionImeName);
}

// Binds the dialog to one column of one table. It does not open the query, which the caller or
// FormShow does afterwards. For column A and table T the list statement is "SELECT *  FROM T ORDER
// BY A".
void TSelectEditForm::Setup(const QString& column, const QString& caption, const QString& table)
{
    m_column = CheckedName(column);
    m_table = CheckedName(table);
    m_caption = caption;
    // Kept in a member because Search replaces the query's statement, and button_AllClick needs
    // this one to bring the full list back.
    m_listSql = QStringLiteral("SELECT *  FROM ") + m_table + QStringLiteral(" ORDER BY ") + m_column;
    Query->SetTableName(m_table);
    Query->SetSQL(m_listSql);
    Query->SetParams({});

    QZDBEdit1->SetDataField(m_column);
    m_fields[0].FieldName = m_column;
    m_fields[0].DisplayLabel = m_caption;
    // Ties the value column to the entry box, the same control that the uniqueness check below
    // names for the focus.
    m_fields[0].EditControl = QZDBEdit1;
    DBGrid->SetFieldsData(m_fields);

    const QString& c = m_column;
    // The value is its own key and can be edited, so the row is found by its value before the
    // edit: changing "X" to "Y" sets the column to "Y" where it equals "X". Comparing with the new
    // value would miss the row.
    UpdateSQL->ModifySQL = {QStringLiteral("UPDATE ") + m_table,
                            QStringLiteral("SET"),
                            QStringLiteral("  ") + c + QStringLiteral(" = :") + c + QLatin1Char(','),
                            QStringLiteral("  EDIT_NAME = :EDIT_NAME,"),
                            QStringLiteral("  EDIT_DATE = :EDIT_DATE,"),
                            QStringLiteral("  CREATE_NAME = :CREATE_NAME,"),
                            QStringLiteral("  CREATE_DATE = :CREATE_DATE"),
                            QStringLiteral("WHERE"),
                            QStringLiteral("  ") + c + QStringLiteral(" = :OLD_") + c};
    UpdateSQL->InsertSQL = {QStringLiteral("INSERT INTO ") + m_table,
                            QStringLiteral("  (") + c + QStringLiteral(", EDIT_NAME, EDIT_DATE, CREATE_NAME, CREATE_DATE)"),
                            QStringLiteral("VALUES"),
                            QStringLiteral("  (:") + c + QStringLiteral(", :EDIT_NAME, :EDIT_DATE, :CREATE_NAME, :CREATE_DATE)")};
    UpdateSQL->DeleteSQL = {QStringLiteral("DELETE FROM ") + m_table, QStringLiteral("WHERE"),
                            QStringLiteral("  ") + c + QStringLiteral(" = :OLD_") + c};

    Label1->setText(m_caption);
    setWindowTitle(m_caption + kTitleTail);

    // Values must be unique because the update and the delete find their row by the value alone;
    // two equal rows would both be hit. The statement stops after WHERE, and Keys[0] names the
    // column to compare.
    TCheckData unique;
    unique.SQL = QStringLiteral("SELECT ") + c + QStringLiteral(" FROM ") + m_table + QStringLiteral(" WHERE ");
    unique.Keys[0] = TCheckFieldsData{c, c, {}, {}, QStringLiteral("C")};
    unique.Message = m_caption + QStringLiteral("重复");
    unique.FocusField = c;
    unique.FocusControl = QZDBEdit1;
    unique.Unique = true;
    m_checks = {unique};
    Query->SetCheckData(m_checks);
    // Brings the label, the boxes and the OK button in line with the query's present state.
    DSStateChange();
}

// Gives an empty string when the list is closed or empty or Setup has not run. A row holding an
// empty value gives the same result, so the string alone does not tell these cases apart.
QString TSelectEditForm::SelectedValue() const
{
    if (ListEmpty() || m_column.isEmpty())
        return {};
    return Query->FieldByName(m_column).AsString();
}

// Runs at each showing, so the session's user, work date and colours are read afresh and need not
// be the ones present when the dialog was made.
void TSelectEditForm::FormShow()
{
    m_inserts.clear();
    TInsertData createName;
    createName.FieldName = QStringLiteral("CREATE_NAME");
    createName.DisplayName = QStringLiteral("建档人员");
    createName.Value = SessionUserName;
    createName.Kind = QStringLiteral("A");
    // Copied from createName so that both entries share the Kind "A"; the name, label and value
    // are then replaced.
    TInsertData createDate = createName;
    createDate.FieldName = QStringLiteral("CREATE_DATE");
    createDate.DisplayName = QStringLiteral("建档日期");
    createDate.Value = SessionWorkDate;
    m_inserts = {createName, createDate};
    m_edits = {TEditData{QStringLiteral("EDIT_NAME"), {}, SessionUserName},
               TEditData{QStringLiteral("EDIT_DATE"), {}, SessionWorkDate}};
    Query->SetInsertData(m_inserts);
    Query->SetEditData(m_edits);
    // Takes the year from the first four characters and the month from positions 5 and 6:
    // "2024-03-15" gives "202403". The work date must therefore have a one-character separator
    // after the year.
    Query->YearMonth = SessionWorkDate.left(4) + SessionWorkDate.mid(5, 2);
    Query->UserName = SessionUserName;
    Query->WorkDate = SessionWorkDate;
    Query->ColorOnFocus = SessionFocusColor;
    DS->RightAdd = true;
    DS->RightEdit = true;
    DS->RightDelete = true;
    DS->ApplyRights();
    DS->SetEditColor(SessionEditColor);
    DS->SetBrowseColor(SessionFormColor);
    DS->SetColorOnFocus(SessionFocusColor);
    QZDBEdit1->SetImeName(SessionImeName);
    // A caller such as ChooseListValue has opened the query already. Opening it here covers the
    // others, and a second showing keeps the rows of the last search.
    if (!Query->Active())
        Query->OpenData();
    if (!m_column.isEmpty())
        if (TQZField* f = Query->FindField(m_column))
            f->SetDisplayWidth(60);
    DSStateChange();
}

// Called from the destructor, when Query still exists: Qt deletes child objects later, in the base
// class destructor.
void TSelectEditForm::FormDestroy()
{
    if (Query && Query->Active())
        Query->CloseData();
}

// The one test for leaving the dialog, shared by closeEvent and done. False means that a row is
// still being added or changed, and the user has been told to save or cancel it.
bool TSelectEditForm::FormCloseQuery()
{
    if (Query->Active() && Query->IsEditing()) {
        ShowMsgOn(this, QStringLiteral("必须保存或取消新增、修改的数据"));
        return false;
    }
    return true;
}

// A closed query counts as empty, and it is tested first so that the record count is asked of an
// open query only.
bool TSelectEditForm::ListEmpty() const
{
    return !Query->Active() || Query->RecordCount() == 0;
}

// The statement and its parameters have to change together: a search has one parameter and the
// full list none, so leaving the old ones in place would no longer fit the new text.
void TSelectEditForm::Reopen(const QString& sql, const QVariantList& params)
{
    Query->CloseData();
    Query->SetSQL(sql);
    Query->SetParams(params);
    Query->OpenData();
}

void TSelectEditForm::button_OkClick()
{
    if (ListEmpty()) {
        ShowMsgOn(this, QStringLiteral("必须选择一个记录"));
        return;
    }
    done(mrOk);
}

void TSelectEditForm::button_closeClick()
{
    done(mrCancel);
}

void TSelectEditForm::button_addClick()
{
    // Unlike edit and delete this does not test ListEmpty, since an empty list must be able to
    // take its first value.
    Query->AppendRecord();
    FocusEntryBox();
}

// On an empty list no edit starts, and FocusEntryBox then leaves the focus where it is.
void TSelectEditForm::button_editClick()
{
    if (!ListEmpty())
        Query->EditRecord();
    FocusEntryBox();
}

void TSelectEditForm::FocusEntryBox()
{
    // What the user types next goes into the row being written.
    if (Query->Active() && Query->IsEditing())
        QZDBEdit1->setFocus(Qt::OtherFocusReason);
}

void TSelectEditForm::button_deleteClick()
{
    if (!ListEmpty())
        Query->DeleteRecord();
}

void TSelectEditForm::button_saveClick()
{
    if (Query->Active() && Query->IsEditing()) {
        // F8 clicks the button without moving the focus out of the entry box, so the text is
        // copied into the field here and the saved row holds what was typed last.
        Query->FieldByName(m_column).SetAsString(QZDBEdit1->text());
        Query->SaveRecord();
    }
    // Saving brings the search box back to the front in place of the entry box; the focus goes to
    // the list, on the row just written.
    DBGrid->setFocus();
}

void TSelectEditForm::button_cancelClick()
{
    Query->CancelRecord();
    DBGrid->setFocus();
}

void TSelectEditForm::button_AllClick()
{
    Reopen(m_listSql, {});
}

void TSelectEditForm::Search()
{
    // Read before Reopen, because ShowCurrentValue writes the current row's value into this same
    // box while the list is moving.
    const QString text = QZEdit1->text().trimmed();
    // The typed text travels as the one parameter and does not become part of the statement. The
    // ordering is the same as in the full list.
    Reopen(QStringLiteral("SELECT *  FROM ") + m_table + QStringLiteral(" WHERE ") + MainDialect().LikeCondition(m_column)
               + QStringLiteral(" ORDER BY ") + m_column,
           {LikeContains(text)});
    QZEdit1->setFocus();
}

// Goes through the button, so a double click does nothing while OK is disabled.
void TSelectEditForm::DBGridDblClick()
{
    if (!ListEmpty())
        button_Ok->click();
}

// Switches the dialog between its two modes. While a row is edited the label shows the caption and
// the entry box is in front and writable; otherwise the label shows the search hint and the search
// box is in front.
void TSelectEditForm::DSStateChange()
{
    const bool editing = Query->Active() && Query->IsEditing();
    if (editing) {
        Label1->setText(m_caption);
        EditPlace->setCurrentWidget(QZDBEdit1);
    } else {
        Label1->setText(kSearchHint);
        EditPlace->setCurrentWidget(QZEdit1);
    }
    // OK follows the add button, whose state belongs to DS. DS does not know button_Ok, so this
    // line has to run after DS has set its own buttons.
    button_Ok->setEnabled(button_add->isEnabled());
    QZDBEdit1->SetReadOnly(!editing);
}

// An empty list leaves the search box alone, so after a search without a result the typed text is
// still there to correct.
void TSelectEditForm::ShowCurrentValue()
{
    if (!m_column.isEmpty() && !ListEmpty())
        if (TQZField* f = Query->FindField(m_column))
            QZEdit1->setText(f->AsString());
}

// Turns a function key into a click on its button, which keeps the guarded handlers as the one
// path. The key is accepted even if nothing is pressed: F3 during an edit, or a key whose button
// is disabled, has no effect and goes no further.
void TSelectEditForm::FormKeyDown(QKeyEvent* event)
{
    QPushButton* target = nullptr;
    switch (event->key()) {
    case Qt::Key_F3:
        if (!(Query->Active() && Query->IsEditing()))
            target = button_Ok;
        break;
    case Qt::Key_F5: target = button_add; break;
    case Qt::Key_F6: target = button_edit; break;
    case Qt::Key_F7: target = button_delete; break;
    case Qt::Key_F8: target = button_save; break;
    case Qt::Key_F9: target = button_cancel; break;
    case Qt::Key_F12: target = button_close; break;
    default: return;
    }
    event->accept();
    if (target && target->isEnabled())
        target->click();
}

void TSelectEditForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    // FormShow reads the database. The guard handles a failure here, since an exception must not
    // pass through Qt's event handling.
    QZGuard([this] { FormShow(); }, this);
}

void TSelectEditForm::keyPressEvent(QKeyEvent* event)
{
    // These keys repeat the cases in FormKeyDown. A new shortcut has to be added in both places,
    // or it falls through to the base dialog.
    switch (event->key()) {
    case Qt::Key_F3: case Qt::Key_F5: case Qt::Key_F6: case Qt::Key_F7: case Qt::Key_F8: case Qt::Key_F9:
    case Qt::Key_F12:
        FormKeyDown(event);
        return;
    default:
        TQZDialog::keyPressEvent(event);
    }
}

bool TSelectEditForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QZEdit1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true ends the key here, so Enter in the search box searches and does not also
        // reach the dialog as a key of its own.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            QZGuard([this] { Search(); }, this);
            return true;
        }
        // The search box has the keyboard as the picker opens: the arrow and
        // page keys move in the list, so the first Down already counts, and
        // what is typed still goes to the search.
        switch (key->key()) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
            // Arrow keys of the numeric pad carry KeypadModifier, which is masked out so that they
            // count as plain arrows. Shift+Up keeps its modifier, fails the test and stays with
            // the search box.
            if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                // A new event is sent because the original belongs to the box. sendEvent returns
                // after delivery and does not take ownership, so a local object will do.
                QKeyEvent moved(QEvent::KeyPress, key->key(), key->modifiers());
                QCoreApplication::sendEvent(DBGrid, &moved);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return TQZDialog::eventFilter(watched, event);
}

// Covers closing by the window frame. Ignoring the event keeps the dialog open with the unsaved
// row untouched.
void TSelectEditForm::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    TQZDialog::closeEvent(event);
}

// Covers OK, the close button and other ways that end in a result. Returning without the base call
// leaves the modal run going.
void TSelectEditForm::done(int result)
{
    if (!FormCloseQuery())
        return;
    TQZDialog::done(result);
}

std::optional<QString> ChooseListValue(QWidget* owner, const QString& column, const QString& caption,
                                       const QString& table)
{
    // The picker lives for this one call, and its destructor closes the query, so the chosen value
    // is read out before the function returns. A bad column or table name throws from Setup before
    // anything is shown.
    TSelectEditForm picker(owner);
    picker.Setup(column, caption, table);
    picker.Query->OpenData();
    ForceFocus(&picker);
    // Nothing chosen gives nullopt; an accepted row with an empty value gives an empty string, so
    // a caller can tell a cancel from a blank choice.
    if (RunModal(picker) != mrOk)
        return std::nullopt;
    return picker.SelectedValue();
}
