#pragma once
// The modal pickers the property, sales, client and returned-room windows
// open to let the user choose one thing: an employee from the department
// tree, a project or region node, a project (first level only), a status
// word, and a money category. The caller creates the picker (often once,
// keeping it for later calls), sets what it needs, runs it with RunModal and
// reads the result from its public fields or current row after OK (1).
#include "QZDataLink.h"
#include "QZDialogUnit.h"
#include "QZEditUnit.h"
#include "QZNDBGridUnit.h"
#include "QZPopFormUnit.h"
#include "QZQueryUnit.h"
#include "QZTreeViewUnit.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSize>
#include <QStringList>

#include <optional>

// --- employees ----------------------------------------------------------------------
class TSelectEmployeeForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TSelectEmployeeForm(QWidget* parent = nullptr);
    ~TSelectEmployeeForm() override;

    TQZTreeView* QZTreeView = nullptr;
    TQZNDBGrid* DBGrid = nullptr;
    // COMPANY_ID, EMPLOYEE_ID, EMPLOYEE_NAME and the department name COMPANY_NAME.
    TQZQuery* Query_Select = nullptr;
    TQZQuery* Query_Dept = nullptr;
    TQZBaseDataSource* DS = nullptr;
    QCheckBox* CheckBox1 = nullptr; // "不显示下级部门人员记录", hidden
    QPushButton* Button_OK = nullptr;
    QPushButton* Button_Close = nullptr;

    QString DeptID;
    QString DeptName;
    // Set by the caller: OK may take the chosen department (DeptID) without
    // an employee; when off (the default), OK requires an employee row.
    bool SelectDept = false;

    void RefreshEmployees();
    void Button_OKClick();
    // How many times the employee list has been read (for the callers' tests).
    int ReadCount() const { return m_reads; }

protected:
    void FormCreate();
    void FormShow();
    void TreeExpanding(QTreeWidgetItem* node);
    void TreeChange(QTreeWidgetItem* node);
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TFieldsDataArray m_fields;
    QString m_baseSql;
    QString m_order;
    QString m_lastDept;
    bool m_loading = true;
    bool m_lastOnlyOwn = false;
    int m_reads = 0;
};

// Shows the employee picker for a find dialog's chooser: on OK both Value and
// ID become the chosen employee's name; otherwise both stay as they were.
void SelectEmployeeName(TSelectEmployeeForm& Picker, QString& Value, QString& ID);
// Shows the employee picker for a person (no department): the chosen
// employee's name on OK, nothing otherwise.
std::optional<QString> ChooseEmployeeName(TSelectEmployeeForm& Picker);

// --- tree pickers of projects and money categories -----------------------------------
class TTreePickerForm : public TQZDialog {
    Q_OBJECT
public:
    TQZTreeView* QZTreeView = nullptr;
    QPushButton* Button_OK = nullptr;    // "确定", also what Esc clicks
    QPushButton* Button_Close = nullptr; // "关闭", modal result 2

protected:
    TTreePickerForm(QWidget* parent, const QString& title);
    virtual void TreeExpanding(QTreeWidgetItem* node) = 0;
    virtual void TreeChange(QTreeWidgetItem* node) = 0;
    virtual void Button_OKClick() = 0;
    void SetLevelStatements(QTreeWidgetItem* node, const QString& columns, const QString& table,
                            const QString& keyColumn, int lastTestLevel);
    // The chosen node's id and name: a real node gives its own, no node empties them,
    // the root leaves them as they are.
    static void TakeNode(QTreeWidgetItem* node, QString& id, QString& name);
};

class TSelectRegionForm : public TTreePickerForm {
    Q_OBJECT
public:
    explicit TSelectRegionForm(QWidget* parent = nullptr);

    QString RegionID;
    QString RegionName;
    // Set by the caller: every project is listed, whatever the project rights.
    bool AllProjects = false;

    void Button_OKClick() override;

protected:
    void TreeExpanding(QTreeWidgetItem* node) override;
    void TreeChange(QTreeWidgetItem* node) override;
    void showEvent(QShowEvent* event) override;
};

// The region a batch move goes to, chosen in the window's kept picker: every
// project offered with `allProjects` (the currency right), else the user's
// own; empty when the picker is closed without a node below the root.
QString ChooseMoveTarget(TSelectRegionForm& picker, bool allProjects);

class TSelectMoneyTypeForm : public TTreePickerForm {
    Q_OBJECT
public:
    explicit TSelectMoneyTypeForm(QWidget* parent = nullptr);

    QString TypeID;
    QString TypeName;

    void Button_OKClick() override;

protected:
    void TreeExpanding(QTreeWidgetItem* node) override;
    void TreeChange(QTreeWidgetItem* node) override;
    void showEvent(QShowEvent* event) override;
};

// The statements of the project tree's levels below `node`, for every
// window that shows the region tree under "G001": the root lists the
// projects (only the user's own while project rights apply to him), every
// other node its children by PRIOR_ID; nodes of the first three levels learn
// whether they have children, the fourth level has none below it. A window
// whose management right (CURRENCY) exempts from project rights says so, and
// the root then lists every project.
void SetRegionTreeLevels(TQZTreeView* tree, QTreeWidgetItem* node, bool currencyRight = false);

// --- the project picker: the projects the user may see --------------------------------
// The projects are the tree's top nodes; they have no children here. "确定"
// is also what Esc clicks, so Esc picks the selected project.
class TSelectRegionNameRootForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TSelectRegionNameRootForm(QWidget* parent = nullptr);

    TQZTreeView* QZTreeView = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* Button_ok = nullptr;

    // After OK: the project's position among the listed projects (from 0),
    // its id and its name.
    int ChosenIndex = -1;
    QString ChosenRegionRecordID;
    QString ChosenRegionName;

    void Button_okClick();
    // The project node at a position of the list (null when there is none).
    QTreeWidgetItem* ProjectNode(int index) const;

protected:
    void FormShow();
    void showEvent(QShowEvent* event) override;
};

// The project picker for a find dialog's chooser: on OK the text becomes the
// project's name and the value its id; true when the picker was cancelled
// (both then stay as they were).
bool PickProjectForFind(TSelectRegionNameRootForm& Picker, QString& Text, QString& Value);

// --- a status word -------------------------------------------------------------------
class TSetStatusForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TSetStatusForm(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    TQZComboBox* QZComboBox1 = nullptr; // filled by the caller
    QCheckBox* CheckBox1 = nullptr;     // "全部审核", hidden unless the caller shows it
    QPushButton* Button_OK = nullptr;
    QPushButton* Button_Close = nullptr;

    // The record's current status, set by the caller before showing.
    QString OldStatus;

    void Button_OKClick();

protected:
    void FormShow();
    void showEvent(QShowEvent* event) override;
};

// The verify question of the money lists: the status dialog with "未审核" and
// "已审核", the other word than the record's `status` preselected. The word
// chosen, or empty text when the dialog closed without OK.
QString ChooseVerifyStatus(const QString& status, QWidget* parent = nullptr);

// --- a room status, shown in its colour --------------------------------------------------
// One picker for the statuses of rooms, of returned rooms and of viewing
// clients: which table it
// lists, in which order, under which title and size; both show the status
// names first and keep the record number, the raw colour and the order
// loaded but hidden (the colour is the row's own).
struct TStatusPickerSetup {
    QString FormName;
    QString Caption;
    QString Table;
    QString OrderBy;          // the ORDER BY clause's columns
    QSize ClientSize;
    QStringList HiddenColumns;
    // the status name (the first column), its caption and the record id
    QString NameColumn = QStringLiteral("ROOM_STATUS");
    QString NameCaption = QStringLiteral("房产状态");
    QString IdColumn = QStringLiteral("ROOM_STATUS_ID");
};
// "房产状态选择窗口" over QZ_ROOM_STATUS_TABLE.
TStatusPickerSetup RoomStatusPicker();
// "退房客户状态选择窗口" over QZ_RETURN_ROOM_STATUS_TABLE, by STATUS_ORDER.
TStatusPickerSetup ReturnRoomStatusPicker();

class TSelectRoomStatusForm : public TQZBasePopForm {
    Q_OBJECT
public:
    explicit TSelectRoomStatusForm(QWidget* owner = nullptr, TStatusPickerSetup setup = RoomStatusPicker());

    TQZNDBGrid* DBGrid = nullptr;
    const TStatusPickerSetup& Setup() const { return m_setup; }

protected:
    void FormCreate() override;
    // Each row in its status colour; the selected row keeps the highlight
    // and takes the colour as its text colour. A colour text that is no
    // colour leaves the row in the grid's own colours.
    void DBGridApplyCellAttr(TQZField* field, int row, TCellCanvas& canvas, TGridDrawState state);

private:
    TStatusPickerSetup m_setup;
    TFieldsDataArray m_fields;
};

// The returned rooms' status picker: the one picker on the returned-room statuses.
class TSelectReturnRoomStatusForm : public TSelectRoomStatusForm {
    Q_OBJECT
public:
    explicit TSelectReturnRoomStatusForm(QWidget* owner = nullptr)
        : TSelectRoomStatusForm(owner, ReturnRoomStatusPicker())
    {
    }
};
