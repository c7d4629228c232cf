/*
 * Binds the general mapping dialog to the room import's description.
 */
#include "SelectRoomExcelFieldFormUnit.h"

#include "RoomExcelImportUnit.h"

TSelectRoomExcelFieldForm::TSelectRoomExcelFieldForm(QWidget* parent) : TQZExcelFieldForm(RoomExcelImport(), parent)
{
    setObjectName(QStringLiteral("SelectRoomExcelFieldForm"));
}
