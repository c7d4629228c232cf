#pragma once
// The room import window ("房产资料从Excel文件导入窗口"), opened by name from
// the property browser's batch command with the browser's room list and the
// selected node: the workbook importer's window on the room import's table
// (RoomExcelImportUnit.h).
#include "QZExcelIntoFormUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"

class TSelectRoomExcelIntoForm : public TQZExcelIntoForm, public IQZFormInput<TSelectRoomExcelIntoInput> {
    Q_OBJECT
public:
    explicit TSelectRoomExcelIntoForm(QWidget* parent = nullptr);

    void TakeInput(const TSelectRoomExcelIntoInput& input) override;

protected:
    TQZExcelFieldForm* NewFieldForm() override;
};
