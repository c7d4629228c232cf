#pragma once
// The company and its departments: one tree in SYS_COMPANY_TABLE. The company
// record is "G001" under the parent "G002"; first-level departments are
// "001", "002", ... under "G001", a lower department's id is its parent's id
// followed by three digits, four levels at most. The window edits the
// company record (saving it renames the company in the running program) and
// the departments, and prints the department list with or without numbers.
#include "QZReportPreviewUnit.h"
#include "QZBaseFormUnit.h"
#include "QZQueryUnit.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QStringList>

class QPrinter;
class QPushButton;
class QStackedWidget;
class QTreeWidgetItem;
class TQZDBEdit;
class TQZTreeView;

// The statements of the department tree's levels below `node`: the root's
// children are those under rootID, every other node's those under its id.
void SetDeptTreeLevels(TQZTreeView* tree, QTreeWidgetItem* node, const QString& rootID);

// One row of the printed department list.
struct TDeptPrintRow {
    int ORDER_ID = 1;
    QString COMPANY_NAME;
    QString NOTE;
    QString COMPANY_PHONE;
};

// The printed department list: the title and the company in the page
// header, 35 detail lines a page, "第 n 页  共 N 页" and, for the numbered
// report, the print date in the page footer. Numbered: a first column "序号"
// with the running number of the row.
class TDeptReport {
public:
    static constexpr int kLinesPerPage = 35;

    QString Title = QStringLiteral("公司部门资料");
    QString Company;
    bool RunningNumbers = false;
    QDate PrintDate = QDate::currentDate();
    QList<TDeptPrintRow> Rows;

    int PageCount() const;
    // The texts of a page's detail lines (1-based page), as printed.
    QList<QStringList> PageLines(int page) const;
    QString FooterText(int page) const;
    void Print(QPrinter& printer) const;
    bool ExportPdf(const QString& fileName) const;
};

class TDeptForm : public TQZDForm {
    Q_OBJECT
public:
    explicit TDeptForm(QWidget* owner = nullptr);
    ~TDeptForm() override;

    // The node whose record is shown (null when none), its id ("G001" when
    // none), and whether the running edit works on the company record.
    QTreeWidgetItem* CurrentNode = nullptr;
    QString CurrentID = QStringLiteral("G001");
    bool CompanyMode = false;

    QFrame* Panel6 = nullptr;
    TQZTreeView* QZTreeView = nullptr;
    QStackedWidget* PanelStack = nullptr;
    QFrame* Panel4 = nullptr; // the department
    QFrame* Panel5 = nullptr; // the company
    TQZDBEdit* Edit_DeptName = nullptr;
    TQZDBEdit* Edit_DeptOrder = nullptr;
    TQZDBEdit* Edit_DeptPhone = nullptr;
    TQZDBEdit* Edit_DeptNote = nullptr;
    TQZDBEdit* Edit_CompanyName = nullptr;
    TQZDBEdit* Edit_CompanyAddress = nullptr;
    TQZDBEdit* Edit_CompanyPostcode = nullptr;
    TQZDBEdit* Edit_CompanyPhone = nullptr;
    TQZDBEdit* Edit_CompanyFax = nullptr;
    TQZDBEdit* Edit_AccountNumber = nullptr;
    TQZDBEdit* Edit_CompanyBank = nullptr;
    TQZDBEdit* Edit_CompanyNote = nullptr;
    TQZDBEdit* Edit_CompanyEmail = nullptr;

    // The rows of the last print.
    QList<TDeptPrintRow> QyPrint;
    // The report of the last print (shown in its preview).
    TDeptReport LastReport;

    TFieldsDataArray FieldsData;
    TCheckDataArray CheckData;
    TInsertDataArray InsertData;
    TEditDataArray EditData;

    void LoadCurrentRecord();
    // Appends the rows of a department's sub-tree to QyPrint.
    void AddPrintRows(const QString& prefix, bool numbered, const QString& name, const QString& note,
                      const QString& phone, const QString& parentID, int depth = 0);
    static QString NumberPad(int digits, int i);

    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_printClick(QObject* Sender);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;

private:
    void BuildControls();
    void BuildDefinitions();
    void QZTreeViewExpanding(QTreeWidgetItem* node);
    void QZTreeViewChange(QTreeWidgetItem* node);
    void QZTreeViewCollapsing(QTreeWidgetItem* node);
    void QueryAfterInsert(TQZDataSet& DataSet);
    void QueryAfterEdit(TQZDataSet& DataSet);
    void DSStateChange(QObject* Sender);
    void ShowPanelOfSelection();
    void SetChildLevels(QTreeWidgetItem* node);
    // The list in the preview window, which offers it as a workbook too.
    void ShowPreview(const TDeptReport& report);
    bool IsCompanyNode(const QTreeWidgetItem* node) const;
};
