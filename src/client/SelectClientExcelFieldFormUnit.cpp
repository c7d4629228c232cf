/*
 * Gives the shared Excel field-mapping dialog the client import's definition and its own object
 * name.
 */
#include "SelectClientExcelFieldFormUnit.h"

#include "ClientExcelImportUnit.h"

TSelectClientExcelFieldForm::TSelectClientExcelFieldForm(QWidget* parent)
    : TQZExcelFieldForm(ClientExcelImport(), parent)
{
    setObjectName(QStringLiteral("SelectClientExcelFieldForm"));
}
