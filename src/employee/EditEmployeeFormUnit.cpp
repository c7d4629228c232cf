/*
 * Shows and edits one employee on the query the caller hands over. The constructor builds the
 * fixed frame and all field editors, FormCreate connects the pickers, and FormShow places the
 * editors by the layout rows, sets the title and starts an add or edit if asked. The button
 * handlers extend those of the base class, which does the actual adding, editing and saving. While
 * a record is added, the first entry of the caller's check list points at this window's number
 * edit, and FormDestroy undoes that.
 */
#include "EditEmployeeFormUnit.h"

#include "EmployeeFieldUnit.h"
#include "EmployeeSlotLayoutUnit.h"
#include "QZ3DLabelUnit.h"
#include "QZComboEditUnit.h"
#include "QZDataSourceUnit.h"
#include "QZEditUnit.h"
#include "QZFieldPickerUnit.h"
#include "QZMsgUnit.h"
#include "QZTreeConditionUnit.h"
#include "SelectEditFormUnit.h"

#include <QLabel>
#include <QLayout>

namespace {

// The title frame is 807 - 8 = 799 wide. The label starts at 8 inside it and ends at 8 + 777 =
// 785, which leaves 14 pixels on the right.
constexpr int kWidth = 807;
constexpr int kTitleWidth = 777;
// The command buttons: two rows at these Lefts, 75 wide.
const int kButtonLefts[] = {216, 291, 366, 441, 516};

QString TextColumn(int n) { return QStringLiteral("EMPLOYEE_TEXT_FIELD%1").arg(n); }

} // namespace

TEditEmployeeForm::TEditEmployeeForm(QWidget* owner) : TQZBasePopEditShowForm(owner)
{
    setObjectName(QStringLiteral("EditEmployeeForm"));
    setWindowTitle(QStringLiteral("员工资料录入编辑窗口"));
    BuildControls();
    ArrangeCommandButtons();
    setFixedSize(kWidth, 250);
}

// Must run in this destructor: once the base destructor has started, a virtual call no longer
// reaches this class's FormDestroy, and the caller's check list would keep its changed focus
// control.
TEditEmployeeForm::~TEditEmployeeForm() { RunDestroyHandlers(); }

void TEditEmployeeForm::BuildControls()
{
    layout()->setContentsMargins(0, 0, 0, 0);
    layout()->setSpacing(0);
    BodyLayout()->setSpacing(0);

    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedSize(kWidth, 32);
    QZPanel1 = new QFrame(Panel4);
    QZPanel1->setObjectName(QStringLiteral("QZPanel1"));
    QZPanel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QZPanel1->setGeometry(4, 3, kWidth - 8, 26);
    Label24 = new TQZ3DLabel(QZPanel1);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->SetAutoSize(false);
    Label24->SetAlignment(Qt::AlignCenter);
    QFont heading = Label24->font();
    heading.setPointSize(12);
    heading.setBold(true);
    Label24->setFont(heading);
    Label24->setGeometry(8, 2, kTitleWidth, 22);

    // The field editors have to exist before the Editor lookups below, which find them by object
    // name.
    CreateEmployeeFieldEditors(MakeFieldPanel({kWidth, kEmployeeEditorPanelHeight}));
    QZDBEdit41 = Editor<TQZDBEdit>(QStringLiteral("QZDBEdit41"));
    QZDBEdit5 = Editor<TQZDBEdit>(QStringLiteral("QZDBEdit5"));

    BodyLayout()->addWidget(Panel4);
    BodyLayout()->addWidget(Panel1);

    Label22 = new QLabel(QStringLiteral("排列序号"), Panel2);
    Label22->setObjectName(QStringLiteral("Label22"));
    Label22->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label22->setGeometry(2, 4, 58, 16);
    QZDBEdit1 = new TQZDBEdit(Panel2);
    QZDBEdit1->setObjectName(QStringLiteral("QZDBEdit1"));
    QZDBEdit1->SetDataField(QStringLiteral("EMPLOYEE_ORDER_ID"));
    QZDBEdit1->SetDataSource(DS);
    QZDBEdit1->SetEditType(etInteger);
    QZDBEdit1->SetMaxLength(8);
    QZDBEdit1->setGeometry(62, 2, 135, 20);
}

void TEditEmployeeForm::ArrangeCommandButtons()
{
    // Two rows of the base's buttons at the Lefts the office knows; print
    // and confirm are not offered here.
    delete Panel2->layout();
    // With the layout deleted, nothing moves the panel's children any more and the fixed
    // geometries hold. Deleting a QLayout does not delete the widgets it managed.
    Panel2->setFixedSize(kWidth, 72);
    button_Ok->setVisible(false);
    Button_Print->setVisible(false);
    const QList<TQZToolButton*> rows[] = {{Button_add, button_edit, button_delete, button_save, button_cancel},
                                          {button1_first, button1_prior, button1_next, button1_last, button_close}};
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 5; ++i) {
            TQZToolButton* b = rows[r][i];
            // A minimum width above 75 would override the width given to setGeometry and make
            // neighbouring buttons overlap. The rows start at 24 and 48 and are 23 high, so they
            // end at 71 within the panel's 72, below the order number edit that ends at 22.
            b->setMinimumWidth(0);
            b->setGeometry(kButtonLefts[i], 24 + 24 * r, 75, 23);
        }
}

void TEditEmployeeForm::BindPickers()
{
    // Reads the pointer at the moment of picking, not now: the caller sets Query after
    // construction, and the QPointer turns null if the query is destroyed.
    auto record = [this]() -> TQZDataSet* { return Query.data(); };
    for (int n = 1; n <= 4; ++n) {
        const QString column = QStringLiteral("EMPLOYEE_DATE_FIELD%1").arg(n);
        auto* e = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_") + column);
        BindFieldPicker(e, record, column, DateChooser(e));
    }
    for (int n = 1; n <= 12; ++n) {
        auto* e = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_") + TextColumn(n));
        if (!e)
            continue;
        // n is captured by value because the handlers run long after the loop has ended. The
        // button forces the pick; OnSelect does not and passes the result on as the wish to keep
        // the focus.
        e->OnButtonClick = [this, n](QObject*) { PickEmployeeTextValue(n, true); };
        e->OnSelect = [this, n](bool& stay) { stay = PickEmployeeTextValue(n, false); };
    }
}

void TEditEmployeeForm::FormCreate()
{
    TQZBasePopEditShowForm::FormCreate();
    QZChild->RestoreTop = 160;
    BindPickers();
}

QString TEditEmployeeForm::NodeDeptName()
{
    // A name given by the caller wins, and a name once read is kept. DeptID must therefore be set
    // before the first call, as a later change would not refresh a filled DeptName.
    if (DeptName.isEmpty() && !DeptID.isEmpty())
        DeptName = GetCompanyFullName(DeptID);
    return DeptName;
}

void TEditEmployeeForm::FormShow()
{
    TQZBasePopEditShowForm::FormShow();
    move(x(), 50);
    // The window can be shown more than once, but the editors are placed only the first time.
    if (!m_laidOut) {
        m_laidOut = true;
        ApplyFieldLayout();
    }
    const QString company =
        Query && Query->Active() && !Query->IsEmpty() ? Query->FieldByName(QStringLiteral("COMPANY_ID")).AsString() : QString();
    // The node's department path is read once, for the title and an add alike.
    const QString path = company.isEmpty() ? QString() : company == DeptID ? NodeDeptName() : GetCompanyFullName(company);
    // A record of the caller's department uses the cached path, one of another department has its
    // own path looked up, and an empty list or an empty path falls back to the caller's
    // department.
    ShowDeptTitle(path.isEmpty() ? NodeDeptName() : path);
    if (AddOnShow)
        Button_addClick(this);
    if (EditOnShow)
        button_editClick(this);
    if (Query && Query->IsEditing())
        QZDBEdit41->setFocus(Qt::OtherFocusReason);
}

void TEditEmployeeForm::FormDestroy()
{
    // The check list belongs to the caller and outlives this window, so its entry must stop naming
    // an edit that is about to go.
    RestoreCheckFocus();
    TQZBasePopEditShowForm::FormDestroy();
}

void TEditEmployeeForm::ApplyFieldLayout()
{
    std::vector<TLayoutRow> rows;
    // A missing or closed layout query leaves the rows empty and so leads to the same built-in
    // fields as an empty layout.
    if (LayoutQuery && LayoutQuery->Active())
        rows = ReadLayoutRows(*LayoutQuery);
    if (!rows.empty()) {
        // The leading :: on the next call picks the free function; unqualified, the name would
        // find this member function instead.
        Layout = EmployeeEditorLayout(this, DS, LayoutQuery, 0);
        ::ApplyFieldLayout(Layout, rows);
        return;
    }
    // Without layout rows the number, the name and the note under their
    // first captions, nothing else.
    Layout = EmployeeEditorLayout(this, DS, LayoutQuery, 1);
    auto row = [](const char* field, const char* caption) {
        TLayoutRow r;
        r.FieldName = QString::fromLatin1(field);
        r.DisplayName = QString::fromUtf8(caption);
        return r;
    };
    ::ApplyFieldLayout(Layout, {row("EMPLOYEE_ID", "员工编号"), row("EMPLOYEE_NAME", "员工名称"),
                                row("EMPLOYEE_TEXT_NOTE", "备注")});
}

void TEditEmployeeForm::ShowDeptTitle(const QString& text)
{
    Label24->SetCaption(text);
    // Resets only the width, so the centred caption stays centred in the bar whatever its length.
    Label24->setGeometry(Label24->x(), Label24->y(), kTitleWidth, Label24->height());
}

void TEditEmployeeForm::Button_addClick(QObject* Sender)
{
    // The base starts the new record first; the department values below are written into that
    // record.
    TQZBasePopEditShowForm::Button_addClick(Sender);
    TQZQuery& q = OpenEditQuery();
    // NodeDeptName also fills DeptName as a side effect, and the department name field below
    // relies on that.
    ShowDeptTitle(NodeDeptName());
    q.FieldByName(QStringLiteral("COMPANY_ID")).SetAsString(DeptID);
    // The department's name follows COMPANY_ID where the list looks it up.
    if (TQZField* name = q.FindField(QStringLiteral("COMPANY_DEPT_NAME")); name && !name->IsCalculated())
        name->SetAsString(DeptName);
    if (CheckList && !CheckList->empty()) {
        TCheckData& number = CheckList->front();
        // The former control is saved only once. On a second add the entry already names
        // QZDBEdit41, and saving that would lose the control to be restored.
        if (!m_checkFocusTaken) {
            m_checkFocusBefore = number.FocusControl;
            m_checkFocusTaken = true;
        }
        number.FocusControl = QZDBEdit41;
    }
    QZDBEdit41->setFocus(Qt::OtherFocusReason);
}

void TEditEmployeeForm::RestoreCheckFocus()
{
    // Does nothing if no add took the focus control or the list is gone or empty, so it can be
    // called at any time and more than once.
    if (!m_checkFocusTaken || !CheckList || CheckList->empty())
        return;
    CheckList->front().FocusControl = m_checkFocusBefore;
    m_checkFocusTaken = false;
}

void TEditEmployeeForm::button_editClick(QObject* Sender)
{
    TQZBasePopEditShowForm::button_editClick(Sender);
    QZDBEdit41->setFocus(Qt::OtherFocusReason);
}

void TEditEmployeeForm::button_saveClick(QObject* Sender)
{
    // Names the field by its current caption, which the office's layout may have changed.
    // Returning before the base's save leaves the input in place for correction; an entry of
    // blanks only counts as missing.
    auto refuse = [](const QString& column, QWidget* edit) {
        ShowMsg(QStringLiteral("必须输入") + EmployeeFieldCaption(column));
        edit->setFocus(Qt::OtherFocusReason);
    };
    if (QZDBEdit41->text().trimmed().isEmpty())
        return refuse(QStringLiteral("EMPLOYEE_ID"), QZDBEdit41);
    if (QZDBEdit5->text().trimmed().isEmpty())
        return refuse(QStringLiteral("EMPLOYEE_NAME"), QZDBEdit5);
    TQZBasePopEditShowForm::button_saveClick(Sender);
}

// Unlike FormShow, an empty list clears the title here instead of falling back to the caller's
// department.
void TEditEmployeeForm::RecordMoved()
{
    const QString company =
        Query && Query->Active() && !Query->IsEmpty() ? Query->FieldByName(QStringLiteral("COMPANY_ID")).AsString() : QString();
    ShowDeptTitle(company.isEmpty() ? QString() : GetCompanyFullName(company));
}

bool TEditEmployeeForm::PickEmployeeTextValue(int n, bool forced)
{
    if (n < 1 || n > 12)
        return false;
    // The object name and the value list's key both derive from the column: n = 3 gives
    // EMPLOYEE_TEXT_FIELD3, the edit QZDBComboEdit_EMPLOYEE_TEXT_FIELD3 and the list
    // QZ_EMPLOYEE_TEXT_FIELD3_TABLE.
    const QString column = TextColumn(n);
    const QLineEdit* edit = Editor<QLineEdit>(QStringLiteral("QZDBComboEdit_") + column);
    return PickFieldValue(Query, column, edit, forced, [this, column] {
        return ChooseListValue(this, column, EmployeeFieldCaption(column), QStringLiteral("QZ_") + column + QStringLiteral("_TABLE"));
    });
}
