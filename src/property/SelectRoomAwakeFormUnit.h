#pragma once
// "房产事务提醒信息窗口": the reminders of one room, with the current
// reminder's fields above the grid, where the user adds, edits, deletes,
// verifies and prints them without leaving the room. Opened modally from the
// room panel and a region node of the property browser, the sales chart and
// the returned-client window.
//
// Opened for a region (RoomRecordID left empty) it lists the node's
// reminders that have no room, and every reminder added there carries the
// marker "ROOM_RECORD_ID" as its room, the node as its region and the node's
// project.
#include "AwakeFieldPanelUnit.h"
#include "AwakeRecordUnit.h"
#include "QZ3DLabelUnit.h"
#include "QZGridCellUnit.h"
#include "QZPanelUnit.h"
#include "QZPopFormUnit.h"

#include <QPointer>

class TSelectEmployeeForm;

class TSelectRoomAwakeForm : public TQZAppPopForm {
    Q_OBJECT
public:
    explicit TSelectRoomAwakeForm(QWidget* owner = nullptr);
    ~TSelectRoomAwakeForm() override;

    // Set by the caller before showing (and TQZAppPopForm::Rights).
    QString RoomRecordID;
    QString RegionRecordID;
    QString RootRegionRecordID;
    QString HouseAdd;
    QString RoomID;
    QString ClientName;
    QPointer<TSelectEmployeeForm> EmployeePicker;

    QFrame* Panel4 = nullptr;
    TQZPanel* QZPanel1 = nullptr;
    TQZ3DLabel* QZ3DLabel1 = nullptr;
    TAwakeFieldPanel* Panel3 = nullptr;
    TQZDBComboEdit* QZDBComboEdit14 = nullptr;
    TQZDBComboEdit* QZDBComboEdit15 = nullptr;
    TQZDBComboEdit* QZDBComboEdit11 = nullptr;
    TQZDBComboEdit* QZDBComboEdit1 = nullptr;
    TQZDBEdit* QZDBEdit18 = nullptr;

    TFieldsDataArray FieldsData;
    TAwakeDefinitions Definitions;

    void PrintRoomAwakeList();
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    // Verify.
    void button_OkClick(QObject* Sender) override;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void QueryAfterInsert(TQZDataSet& DataSet);
    void DSStateChange(QObject* Sender);
    void DBGridApplyCellAttr(TQZField* field, int row, TCellCanvas& canvas, TGridDrawState state);
};
