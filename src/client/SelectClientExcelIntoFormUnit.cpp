/*
 * Runs the shared Excel import window on the client import's definition, with the client's own
 * mapping dialog.
 */
#include "SelectClientExcelIntoFormUnit.h"

#include "ClientExcelImportUnit.h"
#include "SelectClientExcelFieldFormUnit.h"

// ClientQuery and NodeRegionID are references to TargetQuery and RegionID, so setting either name
// sets both.
TSelectClientExcelIntoForm::TSelectClientExcelIntoForm(QWidget* parent)
    : TQZExcelIntoForm(ClientExcelImport(), parent), ClientQuery(TargetQuery), NodeRegionID(RegionID)
{
    setObjectName(QStringLiteral("SelectClientExcelIntoForm"));
}

TQZExcelFieldForm* TSelectClientExcelIntoForm::NewFieldForm() { return new TSelectClientExcelFieldForm(this); }
