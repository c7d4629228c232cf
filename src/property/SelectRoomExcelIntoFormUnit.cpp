/*
 * Sets up the general import window for rooms: the import description at construction, the target
 * list and region from the caller's input, and the room mapping dialog on request.
 */
#include "SelectRoomExcelIntoFormUnit.h"

#include "RoomExcelImportUnit.h"
#include "SelectRoomExcelFieldFormUnit.h"

TSelectRoomExcelIntoForm::TSelectRoomExcelIntoForm(QWidget* parent) : TQZExcelIntoForm(RoomExcelImport(), parent)
{
    setObjectName(QStringLiteral("SelectRoomExcelIntoForm"));
}

void TSelectRoomExcelIntoForm::TakeInput(const TSelectRoomExcelIntoInput& input)
{
    TargetQuery = input.RoomQuery;
    RegionID = input.RegionID;
    RegionName = input.RegionName;
}

TQZExcelFieldForm* TSelectRoomExcelIntoForm::NewFieldForm() { return new TSelectRoomExcelFieldForm(this); }
