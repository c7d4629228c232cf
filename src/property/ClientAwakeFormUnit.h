#pragma once
// "房产事务提醒资料管理窗口": the reminders of QZ_ROOM_AWAKE_TABLE by date
// range. On the left a fixed tree of eleven ranges (到期事务 … 全部事务), on
// the right the reminders of the chosen range, coloured by state and due
// date; the user adds, edits, views, verifies and deletes reminders (in the
// editor TEditRoomAwakeForm), searches within a range, prints or exports the
// list, opens the room a reminder belongs to, and reaches the switch that
// opens this window at start-up.
//
// The main window opens it from the menu, or after logon with the start-up
// properties: "Condition" and "ConditionParams" (the condition of the list
// with its bound values: only valid reminders), "RangeIndex" (the range
// node chosen at logon) and "StartupPrompt".
//
// Each reminder shows its location: the room's address and number (HOUSE_ADD,
// looked up in the rooms read once with the list), else its project's name
// (ROOM_ADD); a room or project created while the window is open shows no
// location until the window is opened again.
#include "AwakeRecordUnit.h"
#include "QZ3DLabelUnit.h"
#include "QZBaseFormUnit.h"
#include "QZFindDialogUnit.h"
#include "QZGridCellUnit.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZTreeViewUnit.h"

#include <QPushButton>

#include <memory>

class TQZNDBGrid;
class TSelectEmployeeForm;
class TSelectRegionNameRootForm;
class TSelectRegionRoomForm;

class TClientAwakeForm : public TQZDForm {
    Q_OBJECT
    Q_PROPERTY(QString Condition READ ConditionText WRITE SetConditionText)
    Q_PROPERTY(QVariantList ConditionParams READ ConditionParams WRITE SetConditionParams)
    Q_PROPERTY(int RangeIndex MEMBER StartNode)
    Q_PROPERTY(bool StartupPrompt MEMBER OpenedAtStartUp)
public:
    explicit TClientAwakeForm(QWidget* owner = nullptr);
    ~TClientAwakeForm() override;

    // Set by the opener before showing: an extra condition of the list with
    // its bound values, the range selected at show (only with a condition),
    // and whether the window opens at start-up.
    TBoundSQL FindCondition;
    int StartNode = 0;
    bool OpenedAtStartUp = false;

    TQZTreeView* TreeView1 = nullptr;
    TQZ3DLabel* QZ3DLabel1 = nullptr;
    QFrame* Panel3 = nullptr; // the bar of the condition label
    TQZNDBGrid* DBGrid1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    TFindFormDialog* FindFormDialog = nullptr;
    TQZQuery* QyRoom = nullptr;
    TQZQuery* QyRegion = nullptr;
    TQZQuery* QyFieldName = nullptr;
    TQZUpdateSQL* UPFieldName = nullptr;

    TFieldsDataArray FieldsData;
    TAwakeDefinitions Definitions;

    // The rounding settings handed to the room viewer.
    int MoneyDecimals = 1;
    QString MoneyRoundRule;
    int PriceDecimals = 1;
    QString PriceRoundRule;

    // The kept pickers (made on first use).
    TSelectEmployeeForm* EmployeePicker() const { return m_employeePicker.get(); }
    TSelectRegionRoomForm* RoomPicker() const { return m_roomPicker.get(); }
    TSelectRegionNameRootForm* ProjectPicker() const { return m_projectPicker.get(); }

    // Reads the list of the range node `index` (0 … 10) under FindCondition.
    void LoadAwakeRange(int index);
    // The selected range node, -1 when none.
    int SelectedRange() const;

    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button_checkClick(QObject* Sender) override;
    void button_findClick(QObject* Sender);
    void button_printClick(QObject* Sender);
    void Button_OtherClick(QObject* Sender);
    void SpeedButton2Click();
    void DBGrid1DblClick();

    QString ConditionText() const { return FindCondition.Sql; }
    void SetConditionText(const QString& sql) { FindCondition.Sql = sql; }
    QVariantList ConditionParams() const { return FindCondition.Params; }
    void SetConditionParams(const QVariantList& params) { FindCondition.Params = params; }

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void FormActivate() override;

private:
    void BuildControls();
    void TreeView1Change(QTreeWidgetItem* node);
    void FindFormDialogPopupWindow(QString& Value, QString& ID, QString& FieldName);
    void DBGrid1ApplyCellAttr(TQZField* field, int row, TCellCanvas& canvas, TGridDrawState state);
    void QueryCalcFields(TQZDataSet& DataSet);
    void QyRoomCalcFields(TQZDataSet& DataSet);
    void SetConditionLabel(const QString& text);
    // Opens the editor on the list: to add, to edit, or on the current row.
    void RunEditor(bool add, bool edit);
    TSelectEmployeeForm& KeptEmployeePicker();
    // The project filter applies to this user.
    bool ProjectFilterApplies() const;

    // The location's fields: of the list, and of the rooms read.
    TQZField* m_houseAdd = nullptr;
    TQZField* m_projectName = nullptr;
    TQZField* m_location = nullptr;
    TQZField* m_roomAddress = nullptr;
    TQZField* m_roomHouse = nullptr;
    TQZField* m_roomNumber = nullptr;
    std::unique_ptr<TSelectEmployeeForm> m_employeePicker;
    std::unique_ptr<TSelectRegionRoomForm> m_roomPicker;
    std::unique_ptr<TSelectRegionNameRootForm> m_projectPicker;
};
