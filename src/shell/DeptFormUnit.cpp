/*
 * Edits the company and its departments, which share one table, in a tree with a record panel
 * beside it, and prints them as a list. Selecting a node sets CurrentNode and CurrentID, and
 * LoadCurrentRecord then opens the one record with that id; the add, edit, delete and save buttons
 * work on it and afterwards bring the tree into line. CompanyMode tells whether an edit concerns
 * the company's own record or a department, and must be set before the base class's button method
 * starts the edit. For printing, AddPrintRows flattens the tree into rows, which a TDeptReport
 * lays out in pages for the preview or a PDF.
 */
#include "DeptFormUnit.h"

#include "PrevFormUnit.h"
#include "QZChildMessages.h"
#include "QZDataSourceUnit.h"
#include "QZEditUnit.h"
#include "QZErrorUnit.h"
#include "QZExcelUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZMsgUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTag.h"
#include "QZTreeConditionUnit.h"
#include "QZTreeFormUnit.h"
#include "QZTreeViewUnit.h"
#include "QZUpdateSQL.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Company and departments are rows of this same table: the company's row has kTreeRootID as its id
// and kCompanyPriorID as its parent, and a department carries the id of the node above it in
// PRIOR_ID.
const QString kCompanyTable = QStringLiteral("SYS_COMPANY_TABLE");
const QString kReportTitle = QStringLiteral("公司部门资料");
// Departments reach four levels below the company.
constexpr int kDeptLevels = 4;

// Makes an edit bound to one field of the record. A maxLength of 0 sets no limit here.
TQZDBEdit* BoundEdit(QWidget* parent, TQZDataSource* ds, const char* name, const QString& field, int maxLength = 0)
{
    auto* e = new TQZDBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataSource(ds);
    e->SetDataField(field);
    if (maxLength > 0)
        e->SetMaxLength(maxLength);
    return e;
}

// Makes a raised panel with a bold heading and hands its empty form layout back through `form`.
// The caller's pointer is overwritten on each call, so the rows of one panel must be added before
// the next panel is made.
QFrame* HeadedPanel(QWidget* parent, const char* name, const QString& heading, QFormLayout*& form)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* v = new QVBoxLayout(panel);
    auto* title = new QLabel(heading, panel);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    v->addWidget(title);
    form = new QFormLayout;
    v->addLayout(form);
    v->addStretch(1);
    return panel;
}

// True after the refusal when employees are stored under the department.
bool RefusedForEmployees(const QString& id)
{
    // Called twice for a deletion: by button_deleteClick before anything starts, and by
    // BeforeDelete inside the transaction.
    if (GetSQLFloat(kDataBaseAlias, QStringLiteral("SELECT COUNT(COMPANY_ID) FROM QZ_EMPLOYEE_TABLE WHERE COMPANY_ID = ?"),
                    {id})
        == 0)
        return false;
    ShowMsg(QStringLiteral("员工数据库中有对该记录的引用,记录不能删除"));
    return true;
}

} // namespace

// The statements of the department tree's levels: the company node's
// children are the first-level departments, every other node's children
// those whose PRIOR_ID is its id.
void SetDeptTreeLevels(TQZTreeView* tree, QTreeWidgetItem* node, const QString& rootID)
{
    // Both entries are emptied first, so that nothing set for the node opened before remains in
    // force.
    tree->SetTreeInfo(0, {}, {}, {}, {}, 0);
    tree->SetTreeInfo(1, {}, {}, {}, {}, 0);
    // For the company node the parent id is written into the statement. For other nodes the text
    // stops after "PRIOR_ID = " and leaves the id to be added by the tree, so it must keep that
    // ending.
    if (TQZTreeView::NodeLevel(node) == 0)
        tree->SetTreeInfo(0,
                          QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME,ORDER_ID FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = ")
                              + QuotedStr(rootID),
                          QStringLiteral(" ORDER BY ORDER_ID"), {}, {}, 0);
    else
        tree->SetTreeInfo(0, QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME,ORDER_ID FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = "),
                          QStringLiteral(" ORDER BY ORDER_ID"), QStringLiteral("C"), {}, 0);
    tree->SetTreeChildCount(QStringLiteral("SYS_COMPANY_TABLE"), QStringLiteral("COMPANY_ID"));
}

// --- the printed list ---------------------------------------------------------------------------------

int TDeptReport::PageCount() const { return qMax(1, int((Rows.size() + kLinesPerPage - 1) / kLinesPerPage)); }

// Pages count from 1, and page must not be less. Page 2 starts at index kLinesPerPage and its
// first running number is kLinesPerPage + 1, so the numbers go on across pages. A page past the
// last row gives an empty list; an empty report still has one page, because PageCount never falls
// below 1.
QList<QStringList> TDeptReport::PageLines(int page) const
{
    QList<QStringList> out;
    const int first = (page - 1) * kLinesPerPage;
    for (int i = first; i < Rows.size() && i < first + kLinesPerPage; ++i) {
        QStringList line;
        if (RunningNumbers)
            line << QString::number(i + 1);
        // The cells must keep the order of the columns built in Print: number if wanted, name,
        // phone.
        line << Rows.at(i).COMPANY_NAME << Rows.at(i).COMPANY_PHONE;
        out << line;
    }
    return out;
}

QString TDeptReport::FooterText(int page) const
{
    // Page 2 of 5 gives "第 2 页    共 5 页"; the print date follows only in the report with running
    // numbers.
    QString text = QStringLiteral("第 %1 页    共 %2 页").arg(page).arg(PageCount());
    if (RunningNumbers)
        text += QStringLiteral("    打印日期:") + PrintDate.toString(QStringLiteral("yyyy-MM-dd"));
    return text;
}

void TDeptReport::Print(QPrinter& printer) const
{
    // Paper size and orientation are set before the painter starts, so that they hold from the
    // first page on.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    QPainter p(&printer);
    // An output that cannot be opened leaves the painter inactive; nothing is drawn and the caller
    // is not told.
    if (!p.isActive())
        return;
    // The printable rectangle is measured from the paper's edge, while the painter's origin is
    // already its top left corner. Moving it to 0,0 keeps the margin from being counted twice.
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution()).translated(
        -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    const int pages = PageCount();
    QFont body(QStringLiteral("宋体"), 10);
    QFont title(QStringLiteral("宋体"), 16, QFont::Bold);
    for (int page = 1; page <= pages; ++page) {
        // The first page is open as soon as the painter starts, so a new one is asked for only
        // from the second on.
        if (page > 1)
            printer.newPage();
        // The font is set before its height is measured: the title gets two font heights, and a
        // table line one and a half of the body font. A body height of 40 pixels gives lines of
        // 60.
        p.setFont(title);
        const int titleH = p.fontMetrics().height() * 2;
        p.drawText(QRect(area.left(), area.top(), area.width(), titleH), Qt::AlignCenter, Title);
        p.setFont(body);
        const int lineH = p.fontMetrics().height() * 3 / 2;
        int y = area.top() + titleH;
        p.drawText(QRect(area.left(), y, area.width(), lineH), Qt::AlignLeft | Qt::AlignVCenter, Company);
        y += lineH;
        // The columns: 序号, 名称, 联系电话 (the first only when numbered).
        QList<QPair<QString, double>> cols;
        // The widths are shares of the page and add up to 1: 0.1, 0.6 and 0.3 with numbers, 0.7
        // and 0.3 without.
        if (RunningNumbers)
            cols << qMakePair(QStringLiteral("序号"), 0.1);
        cols << qMakePair(QStringLiteral("名称"), RunningNumbers ? 0.6 : 0.7) << qMakePair(QStringLiteral("联系电话"), 0.3);
        // Draws one table line at y and moves y down by its height; y is held by reference, so
        // successive calls stack below each other.
        auto drawLine = [&](const QStringList& texts, bool heading) {
            QList<QRect> cells;
            int x = area.left();
            for (const auto& c : cols) {
                // The fraction is cut off, so a table may end a pixel or two short of the right
                // edge: a width of 1007 gives 100, 604 and 302, together 1006.
                const int w = int(area.width() * c.second);
                cells << QRect(x, y, w, lineH);
                x += w;
            }
            DrawReportCells(p, cells, texts, 4, heading ? Qt::AlignHCenter : Qt::AlignLeft);
            y += lineH;
        };
        QStringList heads;
        for (const auto& c : cols)
            heads << c.first;
        drawLine(heads, true);
        const QList<QStringList> lines = PageLines(page);
        // A page with fewer rows is filled up with empty lines, so the table has the same height
        // on each page.
        for (int i = 0; i < kLinesPerPage; ++i)
            drawLine(i < lines.size() ? lines.at(i) : QStringList(), false);
        // The footer is placed from the bottom of the page and not from y, so it does not move
        // with the table.
        p.drawText(QRect(area.left(), area.bottom() - lineH, area.width(), lineH), Qt::AlignCenter, FooterText(page));
    }
}

// Print gives no result, so success is read from the file. By then it is complete, because the
// painter is local to Print and finishes the document when that method returns. A file that was
// not made has size 0.
bool TDeptReport::ExportPdf(const QString& fileName) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    Print(printer);
    return QFileInfo(fileName).size() > 0;
}

// --- the window ---------------------------------------------------------------------------------

TDeptForm::TDeptForm(QWidget* owner) : TQZDForm(owner)
{
    setObjectName(QStringLiteral("DeptForm"));
    setWindowTitle(QStringLiteral("公司部门资料录入编辑窗口"));
    setMinimumHeight(498);
    resize(760, 520);
    button_find->setVisible(false);
    // The controls come first, because BuildDefinitions stores Edit_DeptOrder as the control to
    // focus when the order number is refused.
    BuildControls();
    BuildDefinitions();

    Query->AfterInsert = [this](TQZDataSet& d) { QueryAfterInsert(d); };
    Query->AfterEdit = [this](TQZDataSet& d) { QueryAfterEdit(d); };
    // Counted again inside the delete's transaction, after the department's
    // row is held: an employee saved into it elsewhere meanwhile counts too.
    Query->BeforeDelete = [](TQZDataSet& d) {
        // The user has already been told by RefusedForEmployees, so the exception only has to
        // break off the delete.
        if (RefusedForEmployees(d.FieldByName(QStringLiteral("COMPANY_ID")).AsString()))
            throw EAbort();
    };
    DS->OnStateChange = [this](QObject* s) { DSStateChange(s); };
    button_print->OnClick = [this](QObject* s) { button_printClick(s); };
}

TDeptForm::~TDeptForm() { RunDestroyHandlers(); }

void TDeptForm::BuildControls()
{
    auto* h = new QHBoxLayout(Panel1);
    Panel6 = NamedFrame(Panel1, "Panel6");
    QZTreeView = PanelTree(Panel6, 0);
    h->addWidget(Panel6, 1);

    auto* right = new QVBoxLayout;
    PanelStack = new QStackedWidget(Panel1);
    QFormLayout* f = nullptr;
    // Both panels are bound to the same data source and thus to the same record; COMPANY_NAME,
    // COMPANY_PHONE and NOTE have an edit in each. Which panel is in front decides only what the
    // user sees.
    Panel4 = HeadedPanel(PanelStack, "Panel4", QStringLiteral("部门资料"), f);
    Edit_DeptName = BoundEdit(Panel4, DS, "Edit_DeptName", QStringLiteral("COMPANY_NAME"), 20);
    Edit_DeptOrder = BoundEdit(Panel4, DS, "Edit_DeptOrder", QStringLiteral("ORDER_ID"));
    Edit_DeptPhone = BoundEdit(Panel4, DS, "Edit_DeptPhone", QStringLiteral("COMPANY_PHONE"));
    Edit_DeptNote = BoundEdit(Panel4, DS, "Edit_DeptNote", QStringLiteral("NOTE"));
    f->addRow(QStringLiteral("部门名称"), Edit_DeptName);
    f->addRow(QStringLiteral("序号"), Edit_DeptOrder);
    f->addRow(QStringLiteral("部门电话"), Edit_DeptPhone);
    f->addRow(QStringLiteral("备注"), Edit_DeptNote);
    Panel5 = HeadedPanel(PanelStack, "Panel5", QStringLiteral("公司资料"), f);
    Edit_CompanyName = BoundEdit(Panel5, DS, "Edit_CompanyName", QStringLiteral("COMPANY_NAME"));
    Edit_CompanyAddress = BoundEdit(Panel5, DS, "Edit_CompanyAddress", QStringLiteral("COMPANY_ADDRESS"));
    Edit_CompanyPostcode = BoundEdit(Panel5, DS, "Edit_CompanyPostcode", QStringLiteral("COMPANY_POSTCODE"));
    Edit_CompanyPhone = BoundEdit(Panel5, DS, "Edit_CompanyPhone", QStringLiteral("COMPANY_PHONE"));
    Edit_CompanyFax = BoundEdit(Panel5, DS, "Edit_CompanyFax", QStringLiteral("COMPANY_FAX"));
    Edit_AccountNumber = BoundEdit(Panel5, DS, "Edit_AccountNumber", QStringLiteral("ACCOUNT_NUMBER"));
    Edit_CompanyBank = BoundEdit(Panel5, DS, "Edit_CompanyBank", QStringLiteral("COMPANY_BANK"));
    Edit_CompanyNote = BoundEdit(Panel5, DS, "Edit_CompanyNote", QStringLiteral("NOTE"));
    Edit_CompanyEmail = BoundEdit(Panel5, DS, "Edit_CompanyEmail", QStringLiteral("COMPANY_EMAIL"));
    f->addRow(QStringLiteral("公司名称"), Edit_CompanyName);
    f->addRow(QStringLiteral("单位地址"), Edit_CompanyAddress);
    f->addRow(QStringLiteral("邮编"), Edit_CompanyPostcode);
    f->addRow(QStringLiteral("电话"), Edit_CompanyPhone);
    f->addRow(QStringLiteral("传真"), Edit_CompanyFax);
    f->addRow(QStringLiteral("公司帐号"), Edit_AccountNumber);
    f->addRow(QStringLiteral("开户银行"), Edit_CompanyBank);
    f->addRow(QStringLiteral("备注"), Edit_CompanyNote);
    f->addRow(QStringLiteral("E_MAIL"), Edit_CompanyEmail);
    PanelStack->addWidget(Panel4);
    PanelStack->addWidget(Panel5);
    right->addWidget(PanelStack, 1);

    auto* audit = new QFormLayout;
    // Each pair holds the label and the field name, which is also the object name of the edit.
    const QList<QPair<const char*, const char*>> stamps{{"建档人员", "CREATE_NAME"},
                                                       {"建档日期", "CREATE_DATE"},
                                                       {"修改人员", "EDIT_NAME"},
                                                       {"修改日期", "EDIT_DATE"}};
    for (const auto& s : stamps) {
        TQZDBEdit* e = BoundEdit(Panel1, DS, s.second, QString::fromLatin1(s.second));
        // Who made or changed the record is filled in through InsertData and EditData, so the user
        // can't type here. Click focus lets the text be selected while the Tab key passes over it.
        e->SetReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        SetQZTag(e, 4);
        audit->addRow(QString::fromUtf8(s.first), e);
    }
    right->addLayout(audit);
    h->addLayout(right, 2);

    connect(QZTreeView, &TQZTreeView::Expanding, this,
            [this](QTreeWidgetItem* node) { QZGuard([&] { QZTreeViewExpanding(node); }, this); });
    connect(QZTreeView, &TQZTreeView::Change, this,
            [this](QTreeWidgetItem* node) { QZGuard([&] { QZTreeViewChange(node); }, this); });
    // Collapsing only changes an icon, and a click only picks the panel; loading a record is left
    // to Change.
    connect(QZTreeView, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { QZTreeViewCollapsing(node); });
    connect(QZTreeView, &QTreeWidget::itemClicked, this, [this] { ShowPanelOfSelection(); });
}

void TDeptForm::BuildDefinitions()
{
    Query->StoreTableName(kCompanyTable);
    // Only a starting statement without a condition; LoadCurrentRecord replaces it with one that
    // reads a single record.
    Query->SetSQL(QStringLiteral("SELECT  *  FROM  SYS_COMPANY_TABLE"));
    Query->ActiveControl = QStringLiteral("Edit_DeptName");
    // Both INSERT and UPDATE are built from this list: COMPANY_FAX gives ":COMPANY_FAX" for the
    // one and "COMPANY_FAX = :COMPANY_FAX" for the other. A new column of the table must be added
    // here to be saved.
    const QStringList columns{"COMPANY_ID", "COMPANY_NAME", "COMPANY_ADDRESS", "COMPANY_POSTCODE", "COMPANY_PHONE",
                              "COMPANY_FAX", "COMPANY_EMAIL", "ACCOUNT_NUMBER", "COMPANY_BANK", "PRIOR_ID",
                              "ORDER_ID", "NOTE", "EDIT_NAME", "EDIT_DATE", "CREATE_NAME", "CREATE_DATE"};
    QStringList values, sets;
    for (const QString& c : columns) {
        values << QLatin1Char(':') + c;
        sets << c + QStringLiteral(" = :") + c;
    }
    UpdateSQL1->InsertSQL = QStringList{QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (%1) VALUES (%2)")
                                            .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")))};
    // COMPANY_ID is itself among the columns being set, so the row is found by the value it had
    // before the edit.
    UpdateSQL1->ModifySQL = QStringList{QStringLiteral("UPDATE SYS_COMPANY_TABLE SET %1 WHERE COMPANY_ID = :OLD_COMPANY_ID")
                                            .arg(sets.join(QStringLiteral(", ")))};
    UpdateSQL1->DeleteSQL = QStringList{QStringLiteral("DELETE FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = :OLD_COMPANY_ID")};

    struct TDef {
        const char* Field;
        const char* Label;
        bool Required;
        const char* Type;
    };
    // The label is the name the field goes by towards the user. ORDER_ID, COMPANY_ID, COMPANY_NAME
    // and PRIOR_ID are required; the rest may stay empty.
    static const TDef defs[] = {
        {"ORDER_ID", "序号", true, "C"},          {"COMPANY_ID", "纪录编号", true, "C"},
        {"COMPANY_NAME", "公司名称", true, "C"},  {"COMPANY_ADDRESS", "公司地址", false, "C"},
        {"COMPANY_POSTCODE", "邮编", false, "C"}, {"COMPANY_PHONE", "电话", false, "C"},
        {"COMPANY_FAX", "传真", false, "C"},      {"COMPANY_EMAIL", "电子邮箱", false, "C"},
        {"ACCOUNT_NUMBER", "银行帐号", false, "C"}, {"COMPANY_BANK", "开户银行", false, "C"},
        {"PRIOR_ID", "PRIOR_ID", true, "C"},      {"NOTE", "备注", false, "C"},
        {"CREATE_NAME", "建档人员", false, "C"},  {"CREATE_DATE", "建档日期", false, "D"},
        {"EDIT_NAME", "修改人员", false, "C"},    {"EDIT_DATE", "修改日期", false, "D"},
    };
    FieldsData.clear();
    for (const TDef& d : defs) {
        TFieldsData f;
        f.FieldName = QString::fromLatin1(d.Field);
        f.DisplayLabel = QString::fromUtf8(d.Label);
        f.Required = d.Required;
        f.TypeCode = QString::fromLatin1(d.Type);
        FieldsData.push_back(f);
    }

    CheckData.assign(2, TCheckData{});
    // The two keys are checked as a pair: order number 1 may stand under two different
    // departments, but twice under the same one it is refused and the order edit gets the focus.
    CheckData[0].Keys[0] = {QStringLiteral("PRIOR_ID"), QStringLiteral("PRIOR_ID"), {}, {}, QStringLiteral("C")};
    CheckData[0].Keys[1] = {QStringLiteral("ORDER_ID"), QStringLiteral("ORDER_ID"), {}, {}, QStringLiteral("C")};
    CheckData[0].Message = QStringLiteral("序号重复");
    CheckData[0].FocusField = QStringLiteral("ORDER_ID");
    CheckData[0].FocusControl = Edit_DeptOrder;
    CheckData[1].Keys[0] = {QStringLiteral("COMPANY_ID"), QStringLiteral("COMPANY_ID"), {}, {}, QStringLiteral("C")};
    CheckData[1].Message = QStringLiteral("纪录编号重复");
    CheckData[1].FocusField = QStringLiteral("COMPANY_ID");
    // The shared statement ends at WHERE, so each check relies on its keys above to complete the
    // condition.
    for (TCheckData& c : CheckData) {
        c.SQL = QStringLiteral("SELECT COMPANY_ID FROM SYS_COMPANY_TABLE WHERE ");
        c.Unique = true;
    }

    // The positions are fixed, since other methods write to the entries by index: the add and edit
    // buttons set Prefix and Where of entry 0 and Where of entry 3, and FormShow sets the values
    // of entries 1 and 2.
    InsertData.assign(4, TInsertData{});
    InsertData[0].FieldName = QStringLiteral("COMPANY_ID");
    InsertData[0].Kind = QStringLiteral("C");
    InsertData[0].Length = 3;
    InsertData[1].FieldName = QStringLiteral("CREATE_NAME");
    InsertData[1].Kind = QStringLiteral("A");
    InsertData[2].FieldName = QStringLiteral("CREATE_DATE");
    InsertData[2].Kind = QStringLiteral("A");
    InsertData[3].FieldName = QStringLiteral("ORDER_ID");
    InsertData[3].Kind = QStringLiteral("C");
    InsertData[3].Length = 0;
    // FormShow relies on this order too: the name is entry 0 and the date entry 1.
    EditData = {TEditData{QStringLiteral("EDIT_NAME"), {}, {}}, TEditData{QStringLiteral("EDIT_DATE"), {}, {}}};
}

void TDeptForm::FormCreate()
{
    TQZDForm::FormCreate();
    Query->SetFieldsData(FieldsData);
    Query->SetCheckData(CheckData);
    ComposeName = QStringLiteral("基本数据录入编辑");
    ProgramName = QStringLiteral("公司部门资料录入编辑");
    QZTreeView->HookEvents();
    QyPrint.clear();

    // CurrentID starts at the root, so the first load looks for the company's record.
    CurrentID = kTreeRootID;
    QZTreeView->RootID = kTreeRootID;
    // The root node must have a text even when no company name has been stored yet.
    QZTreeView->RootName = SessionCompanyName.isEmpty() ? QStringLiteral("公司名称") : SessionCompanyName;
    QZTreeView->DataBaseName = kDataBaseAlias;
    // The tree starts without statements for its levels; QZTreeViewExpanding supplies them when a
    // node is opened.
    QZTreeView->SetTreeInfo(0, {}, {}, {}, {}, 0);
    QZTreeView->SetTreeInfo(1, {}, {}, QStringLiteral("A"), {}, 0);
    QZTreeView->LoadTree();
    if (QZTreeView->topLevelItemCount() > 0) {
        QTreeWidgetItem* first = QZTreeView->topLevelItem(0);
        QZTreeView->setCurrentItem(first);
        // CurrentNode is set here as well, so it is right whether or not the selection has already
        // reached QZTreeViewChange. If it has, LoadCurrentRecord finds the record loaded and
        // returns.
        CurrentNode = first;
        LoadCurrentRecord();
    }
}

void TDeptForm::FormShow()
{
    TQZDForm::FormShow();
    // The session's user and work date are entered before the lists are handed to the query, by
    // the positions BuildDefinitions gave them.
    InsertData[1].Value = SessionUserName;
    InsertData[2].Value = SessionWorkDate;
    EditData[0].Value = SessionUserName;
    EditData[1].Value = SessionWorkDate;
    Query->SetInsertData(InsertData);
    Query->SetEditData(EditData);
    QZTreeView->setFocus(Qt::OtherFocusReason);
}

void TDeptForm::FormActivate() { SessionHelpContext = 11; }

// The company is the node at level 0; a null node is answered with false, so callers may pass
// CurrentNode unchecked.
bool TDeptForm::IsCompanyNode(const QTreeWidgetItem* node) const
{
    return node && TQZTreeView::NodeLevel(node) == 0;
}

void TDeptForm::LoadCurrentRecord()
{
    // Reopening the query would throw away what is being typed, so an edit in progress keeps its
    // record. This also lets button_saveClick call the method after a refused save.
    if (Query->IsEditing())
        return;
    // The record is already the wanted one, so a repeated call costs no query.
    if (Query->Active() && !Query->IsEmpty()
        && Query->FieldByName(QStringLiteral("COMPANY_ID")).AsString() == CurrentID)
        return;
    Query->Close();
    // The id is passed as a parameter; when the company has no record yet the result is empty,
    // which button_editClick deals with.
    Query->SetSQL(QStringLiteral("SELECT  *  FROM  SYS_COMPANY_TABLE WHERE COMPANY_ID = ? ORDER BY ORDER_ID"));
    Query->SetParams({CurrentID});
    Query->OpenData();
}

// The statements depend on the node's level, so they are set anew each time a node opens.
void TDeptForm::QZTreeViewExpanding(QTreeWidgetItem* node) { SetDeptTreeLevels(QZTreeView, node, kTreeRootID); }

void TDeptForm::QZTreeViewCollapsing(QTreeWidgetItem* node)
{
    // first() must not be called on an empty list, so a tree without images leaves the node as it
    // is.
    if (node && !QZTreeView->Images.isEmpty())
        node->setIcon(0, QZTreeView->Images.first());
}

void TDeptForm::ShowPanelOfSelection()
{
    // While a record is added or edited its own panel stays in front, so that
    // a refused save leaves the user in the edit the check names.
    if (Query->IsEditing()) {
        // With the company node selected, a first-level department being added must still show the
        // department panel; CompanyMode is what tells the two cases apart.
        PanelStack->setCurrentWidget(IsCompanyNode(CurrentNode) && CompanyMode ? Panel5 : Panel4);
        return;
    }
    QTreeWidgetItem* node = QZTreeView->currentItem();
    if (node)
        PanelStack->setCurrentWidget(IsCompanyNode(node) ? Panel5 : Panel4);
}

void TDeptForm::QZTreeViewChange(QTreeWidgetItem* node)
{
    // Without a usable node the record is closed and the state goes back to the root. The null
    // CurrentNode is what makes the buttons refuse to work.
    if (!node || !TQZTreeView::NodeData(node)) {
        Query->CloseData();
        CurrentID = kTreeRootID;
        CurrentNode = nullptr;
        return;
    }
    PanelStack->setCurrentWidget(IsCompanyNode(node) ? Panel5 : Panel4);
    CurrentNode = node;
    // GetNodeID writes into CurrentID, by which LoadCurrentRecord looks up the record, so the two
    // lines can't be swapped.
    QZTreeView->GetNodeID(node, CurrentID);
    LoadCurrentRecord();
}

void TDeptForm::QueryAfterInsert(TQZDataSet& DataSet)
{
    // A new department hangs under the selected node. For the company's own record the next lines
    // replace this with the fixed parent id.
    DataSet.FieldByName(QStringLiteral("PRIOR_ID")).SetAsString(CurrentID);
    if (IsCompanyNode(CurrentNode) && CompanyMode) {
        DataSet.FieldByName(QStringLiteral("COMPANY_ID")).SetAsString(kTreeRootID);
        DataSet.FieldByName(QStringLiteral("PRIOR_ID")).SetAsString(kCompanyPriorID);
        PanelStack->setCurrentWidget(Panel5);
        Edit_CompanyName->setFocus(Qt::OtherFocusReason);
    } else {
        PanelStack->setCurrentWidget(Panel4);
        Edit_DeptName->setFocus(Qt::OtherFocusReason);
    }
}

void TDeptForm::QueryAfterEdit(TQZDataSet&)
{
    // Only the focus is set here; the panel in front is chosen by ShowPanelOfSelection.
    if (IsCompanyNode(CurrentNode))
        Edit_CompanyName->setFocus(Qt::OtherFocusReason);
    else
        Edit_DeptName->setFocus(Qt::OtherFocusReason);
}

void TDeptForm::DSStateChange(QObject*)
{
    const bool editing = Query->IsEditing();
    // The tree is locked while a record is edited, so CurrentNode and CurrentID still point at the
    // same place when the save uses them.
    Panel6->setEnabled(!editing);
    if (!editing)
        ShowPanelOfSelection();
}

void TDeptForm::button_addClick(QObject* Sender)
{
    QTreeWidgetItem* node = QZTreeView->currentItem();
    if (!node || !CurrentNode) {
        ShowMsg(QStringLiteral("必须选择一个节点"));
        return;
    }
    // The company is level 0, so a department at level 3 may still get children at level 4, while
    // one at level 4 is refused.
    if (TQZTreeView::NodeLevel(node) >= kDeptLevels) {
        ShowMsg(QStringLiteral("部门只能有四级"));
        return;
    }
    // Limits the new id and the new order number to the rows under the same parent.
    const QString where = QStringLiteral("  PRIOR_ID = ") + QuotedStr(CurrentID);
    // Below a department its id goes in front of the new one; first-level departments get no
    // prefix.
    InsertData[0].Prefix = CurrentID == kTreeRootID ? QString() : CurrentID;
    InsertData[0].Where = where;
    InsertData[3].Where = where;
    // Cleared before the base class starts the insert, because QueryAfterInsert reads it to choose
    // the panel and the ids.
    CompanyMode = false;
    TQZDForm::button_addClick(Sender);
}

void TDeptForm::button_editClick(QObject* Sender)
{
    if (!CurrentNode) {
        ShowMsg(QStringLiteral("必须选择一个节点"));
        return;
    }
    if (!IsCompanyNode(CurrentNode)) {
        CompanyMode = false;
        TQZDForm::button_editClick(Sender);
        return;
    }
    // Set before the query is opened or edited, so that the panel and the save treat the record as
    // the company's.
    CompanyMode = true;
    TQZQuery& q = OpenEditQuery();
    if (!q.IsEmpty()) {
        TQZDForm::button_editClick(Sender);
        return;
    }
    // No company record yet: it is made now.
    InsertData[0].Prefix.clear();
    InsertData[0].Where = QStringLiteral("  PRIOR_ID = ") + QuotedStr(kCompanyPriorID);
    InsertData[3].Where = InsertData[0].Where;
    TQZDForm::button_addClick(Sender);
}

void TDeptForm::button_deleteClick(QObject* Sender)
{
    // Kept in a local variable, so the node removed at the end is the one the checks were made
    // for, even if the selection moves meanwhile.
    QTreeWidgetItem* node = CurrentNode;
    if (!node) {
        ShowMsg(QStringLiteral("必须选择一个节点"));
        return;
    }
    if (IsCompanyNode(node)) {
        ShowMsg(QStringLiteral("根节点不能删除"));
        return;
    }
    // The placeholder child of a node not yet opened counts as well, so departments that were
    // never loaded into the tree also stop the deletion.
    if (node->childCount() > 0) {
        ShowMsg(QStringLiteral("请先删除该部门的下级部门"));
        return;
    }
    TQZQuery& q = OpenEditQuery();
    if (q.IsEmpty())
        return;
    // An early answer, before the base class starts the delete; the count in BeforeDelete is the
    // one that holds against changes made elsewhere.
    if (RefusedForEmployees(q.FieldByName(QStringLiteral("COMPANY_ID")).AsString()))
        return;
    TQZDForm::button_deleteClick(Sender);
    // The node goes only when the delete went through; a refused or cancelled one leaves the tree
    // as it was.
    if (q.Saved)
        QZTreeView->DeleteNode(node, false);
}

void TDeptForm::button_saveClick(QObject* Sender)
{
    TQZQuery& q = OpenEditQuery();
    if (!q.IsEditing())
        return;
    // What is being typed goes into the record first.
    ToolBar1->setFocus(Qt::OtherFocusReason);
    // Read before the save, since afterwards the query is no longer in the insert state.
    const bool inserting = q.State() == TDataSetState::Insert;
    const bool company = IsCompanyNode(CurrentNode) && CompanyMode;
    // The fixed ids are set again just before the save, so the company's record always goes in
    // under the root id. A new one also gets order number 1.
    if (company) {
        q.FieldByName(QStringLiteral("COMPANY_ID")).SetAsString(kTreeRootID);
        q.FieldByName(QStringLiteral("PRIOR_ID")).SetAsString(kCompanyPriorID);
        if (inserting)
            q.FieldByName(QStringLiteral("ORDER_ID")).SetAsInteger(1);
    }
    // Name, id and result are all taken before LoadCurrentRecord, which may replace the record:
    // after adding a department the query holds the new row, while CurrentID is still its parent.
    const QString name = q.FieldByName(QStringLiteral("COMPANY_NAME")).AsString();
    TQZDForm::button_saveClick(Sender);
    const QString id = q.FieldByName(QStringLiteral("COMPANY_ID")).AsString();
    const bool saved = q.Saved;
    // After a refused save the query is still editing, so this returns at once and what was typed
    // stays.
    LoadCurrentRecord();
    if (saved && CurrentNode) {
        if (inserting && !company) {
            // A lone placeholder means the children have not been loaded; they will be read, the
            // new one included, when the node is opened, so nothing is added now.
            if (!(CurrentNode->childCount() == 1 && TQZTreeView::IsTempNode(CurrentNode->child(0))))
                QZTreeView->RefreshNode(CurrentNode, name, id);
        } else if (id == CurrentID) {
            // The text shown and the name the tree keeps for the node are separate, so both are
            // changed.
            CurrentNode->setText(0, name);
            QZTreeView->SetNodeName(CurrentNode, name);
        } else {
            QZTreeView->FindNodeByID(id, name);
        }
    }
    ShowPanelOfSelection();
    LoadCurrentRecord();
    // The company's name as stored goes to the whole program.
    if (saved && company) {
        // Done only for the company's record after a successful save; the window title is left
        // alone when there is no main window to address.
        SessionCompanyName = name;
        if (QWidget* main = MessageTarget())
            main->setWindowTitle(SessionCompanyName + QStringLiteral("房地产销售管理系统"));
    }
}

// Blanks that follow a number so that the names line up. Among 12 children, number 3 gets one
// blank and number 12 none; among 120, number 7 gets two, 45 one and 100 none. One digit, or more
// than three, gives no padding.
QString TDeptForm::NumberPad(int digits, int i)
{
    switch (digits) {
    case 2: return i < 10 ? QStringLiteral(" ") : QString();
    case 3: return i < 10 ? QStringLiteral("  ") : (i < 100 ? QStringLiteral(" ") : QString());
    default: return {};
    }
}

// Appends rows to QyPrint, each department followed at once by its whole subtree. `name` is given
// only by the first call, for the department the list starts from; the calls for children pass it
// empty, because their row has already been written.
void TDeptForm::AddPrintRows(const QString& prefix, bool numbered, const QString& name, const QString& note,
                             const QString& phone, const QString& parentID, int depth)
{
    if (!name.isEmpty())
        QyPrint << TDeptPrintRow{1, name, note, phone};
    // A damaged tree (a loop through PRIOR_ID) cannot run on: the departments
    // have four levels.
    if (depth >= kDeptLevels)
        return;
    auto q = OpenQuery(kDataBaseAlias,
                       QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME,NOTE,ORDER_ID,COMPANY_PHONE FROM SYS_COMPANY_TABLE "
                                      "WHERE PRIOR_ID = ? ORDER BY ORDER_ID"),
                       {parentID});
    // The children are copied out of the query so that it can be closed before the recursion.
    struct TChild {
        QString Id, Name, Note, Phone;
    };
    QList<TChild> children;
    // The loop begins with the row the query already stands on, so next() must not be called
    // first. Column 3 is ORDER_ID, used only for sorting, so the phone is column 4.
    for (bool row = q->isValid(); row; row = q->next())
        children << TChild{FieldText(*q, 0), FieldText(*q, 1), FieldText(*q, 2), FieldText(*q, 4)};
    // Released before going deeper, otherwise one query would stay open for each level of the
    // tree.
    q.reset();
    // The number of digits of the highest number: 9 children give 1, 12 give 2.
    const int digits = int(QString::number(children.size()).size());
    for (int i = 1; i <= children.size(); ++i) {
        const TChild& c = children.at(i - 1);
        // With 12 children and a prefix of two blanks, the third reads "  3. " followed by its
        // name; without numbers only the prefix stands before the name.
        const QString text = numbered ? prefix + QString::number(i) + QLatin1Char('.') + NumberPad(digits, i) : prefix;
        QyPrint << TDeptPrintRow{1, text + c.Name, c.Note, c.Phone};
        // Two more blanks indent the next level, whose numbers start again at 1.
        AddPrintRows(prefix + QStringLiteral("  "), numbered, {}, {}, {}, c.Id, depth + 1);
    }
}

void TDeptForm::ShowPreview(const TDeptReport& report)
{
    TQZFixedReport fixed;
    fixed.Name = report.RunningNumbers ? QStringLiteral("RepDeptOrder") : QStringLiteral("RepDept");
    fixed.Title = report.Title;
    // The report is captured by copy, because the preview is shown without waiting and may paint
    // after this method has returned or LastReport has been replaced.
    fixed.Paint = [report](QPrinter& printer) { report.Print(printer); };
    TPrevForm* form = TPrevForm::Create();
    form->SetReport(fixed);
    // The Excel rows carry the note too, which the printed pages leave out.
    QList<QStringList> rows;
    for (const TDeptPrintRow& r : report.Rows)
        rows << QStringList{r.COMPANY_NAME, r.COMPANY_PHONE, r.NOTE};
    form->SetExcelRows(
        TExcelTableSource({QStringLiteral("COMPANY_NAME"), QStringLiteral("COMPANY_PHONE"), QStringLiteral("NOTE")}, rows));
    form->QZExcel->ReportName = kReportTitle;
    form->ExcelFlag = report.RunningNumbers;
    // The field names must match those given to SetExcelRows above; the third entry is the
    // heading.
    form->ExcelColumns = {{QStringLiteral("COMPANY_NAME"), {}, QStringLiteral("任职部门")},
                          {QStringLiteral("COMPANY_PHONE"), {}, QStringLiteral("电话")},
                          {QStringLiteral("NOTE"), {}, QStringLiteral("备注")}};
    form->ShowExcelButton();
    form->show();
}

void TDeptForm::button_printClick(QObject*)
{
    if (!CurrentNode)
        return;
    const int option = SelectItemQuery(QStringLiteral("不打印序号"), QStringLiteral("打印序号"), QStringLiteral("打印选择窗口"));
    // 0 means that no choice was made, so the last report stays as it was.
    if (option == 0)
        return;
    QyPrint.clear();
    // Option 1 writes outline numbers into the names and prints no number column; the other option
    // leaves the names plain and adds a column of running numbers.
    const bool numbered = option == 1;
    if (IsCompanyNode(CurrentNode)) {
        AddPrintRows({}, numbered, {}, {}, {}, CurrentID);
    } else {
        // The department's own row comes first, taken from the loaded record; without one the name
        // is empty and AddPrintRows writes only the children.
        const bool has = Query->Active() && !Query->IsEmpty();
        AddPrintRows(QStringLiteral("  "), numbered,
                     has ? Query->FieldByName(QStringLiteral("COMPANY_NAME")).AsString() : QString(),
                     has ? Query->FieldByName(QStringLiteral("NOTE")).AsString() : QString(),
                     has ? Query->FieldByName(QStringLiteral("COMPANY_PHONE")).AsString() : QString(), CurrentID);
    }
    // Starts from a fresh report, so nothing set for an earlier print is carried over.
    LastReport = TDeptReport{};
    LastReport.Title = kReportTitle;
    LastReport.Company = SessionCompanyName;
    LastReport.Rows = QyPrint;
    if (option == 1) {
        LastReport.RunningNumbers = false;
        ShowPreview(LastReport);
        return;
    }
    if (QyPrint.isEmpty()) {
        ShowMsg(QStringLiteral("没有数据，不能打印"));
        return;
    }
    LastReport.RunningNumbers = true;
    ShowPreview(LastReport);
}
