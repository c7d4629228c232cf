#pragma once
// The employee window "员工资料录入编辑窗口": the company's staff by
// department. On the left the department tree under the company ("G001"),
// each level read when it is first opened; on the right the employees of the
// selected department and of every department below it, in the columns of
// the office's employee layout (EmployeeColumnsUnit.h), with the count of
// employees and the sums of the number columns in the footer.
//
// From here the user adds, edits and looks at employees in the employee
// editor (working on this window's list), moves an employee to another
// department ("移动", F3), deletes one with its documents and pictures (one
// transaction: the attachments' deletes join the employee's), finds, sorts,
// prints and exports the list through the report templates of the slot
// "EmployeeFormMaster", opens the current employee's documents and
// pictures, and, as system administrator, opens the employee field designer
// by name; after a change there the list's columns are rebuilt and every
// user's saved column layout of the grid goes.
//
// A listing of the department listed last is not read again while the list
// is open; a find reads again and asks for the sort order again.
#include "EmployeeColumnsUnit.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZTreeFormUnit.h"

#include <QPointer>

class QLabel;
class QStackedWidget;
class QToolButton;
class QTreeWidgetItem;
class TFindFormDialog;
class TQZ3DLabel;
class TQZNDBGrid;
class TQZTreeView;
class TSelectDeptForm;

// The statement of the employee list: every employee, within the find
// condition (in parentheses) and, for a department below the company (tree
// level above 0), within its sub-tree; the values bound.
TBoundSQL EmployeeListStatement(const TSqlCondition& find, const QString& deptId, int level);
// The values a new employee gets: its record id ("E" with automatic
// numbers, else "A", then this workstation's number and the server's stamp),
// creator and date, its arrangement number and, with automatic numbers, the
// next five-digit employee number.
TInsertDataArray EmployeeInsertData(bool autoNumber);

class TEmployeeForm : public TQZTreeForm {
    Q_OBJECT
public:
    explicit TEmployeeForm(QWidget* owner = nullptr);
    ~TEmployeeForm() override;

    // --- controls -------------------------------------------------------------------------------
    QFrame* Panel5 = nullptr;           // QZTreeView's panel, 220 wide
    QFrame* Panel4 = nullptr;           // the condition strip (QZ3DLabel1)
    QStackedWidget* GridPages = nullptr;
    TQZNDBGrid* DBGrid1 = nullptr;
    QLabel* PanelShow = nullptr;        // "正在处理数据......"
    QFrame* Panel6 = nullptr;           // the bottom strip
    QFrame* Panel3 = nullptr;
    QToolButton* SpeedButton3 = nullptr; // "相关图片资料"
    QToolButton* SpeedButton2 = nullptr; // "相关电子文档资料"

    // --- queries (Query, DS and UpdateSQL1 from the base: the employee list) ----------------------
    // The move's writer: the department and the edit stamps only, keyed by
    // the row's old keys, so that what another workstation changed in the
    // row meanwhile stands.
    TQZUpdateSQL* const UpDept;
    TQZQuery* const QyFieldName;        // the employee layout, every row in slot order
    TQZUpdateSQL* const UPFieldName;
    TQZDataSet* const QyDept;           // COMPANY_ID, COMPANY_NAME: the department's name of each row
    TFindFormDialog* const FindFormDialog;

    // --- definitions ----------------------------------------------------------------------------
    TEmployeeListColumns Columns;
    QStringList& SortCaptions = Columns.SortCaptions;
    QStringList& SortFields = Columns.SortFields;
    TCheckDataArray CheckData;
    TInsertDataArray InsertData;
    TEditDataArray EditData;

    // --- window state -----------------------------------------------------------------------------
    QString CurrentDeptID;
    QString CurrentDeptName;
    QString ListedDeptID;
    TSqlCondition FindWhere;
    QString FindCaption;
    QString BaseSQL;
    QString OrderBy;
    QTreeWidgetItem* SelectedDeptNode = nullptr;
    bool TreeListingSuppressed = true;
    bool AutoEmployeeNumber = false;
    // The department picker of the moves, made at the first one.
    TSelectDeptForm* DeptPicker = nullptr;

    void ListEmployees();
    // The employee query's field order from the layout (the query closed).
    void OrderEmployeeListFields();
    // The list's definitions from the layout, handed to the query, grid and find window.
    void BuildEmployeeColumns();

    // --- commands ---------------------------------------------------------------------------------
    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_checkClick(QObject* Sender) override;
    void button_findClick(QObject* Sender);
    void button_printClick(QObject* Sender);
    void Button_OtherClick(QObject* Sender);
    void DBGrid1DblClick();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void FindFormDialogPopupWindow(QString& Value, QString& ID, QString& FieldName);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

private:
    void BuildControls();
    void BuildQueries();
    void ArrangeCommandButtons();
    void QZTreeViewChange(QTreeWidgetItem* node);
    void QueryBeforeDelete(TQZDataSet& DataSet);
    void ShowFindCaption();
    // Reads the departments again when `id` is one the list does not know yet.
    void KnowDepartment(const QString& id);
    // Refusals of the tree before the editor opens; true when it may open.
    bool TreeAllowsEditor(bool adding);
    void OpenEditor(const QString& deptId, bool add, bool edit);
    bool ListEmpty() const;
    void OpenAttachments(QToolButton* button, bool pictures);
};
