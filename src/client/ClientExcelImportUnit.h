#pragma once
// The client import's table of differences for the one workbook importer
// (QZExcelImportUnit.h): rows of a workbook become viewing clients of the
// node chosen in the viewing-client window, appended through that window's
// client query, mapped by QZ_INTO_CLIENT_FIELD_TABLE onto the columns of the
// client layout (its "CLIENT_REGION_NAME" row aside).
//
// Each imported client gets the key of its workstation and the run's stamp
// with a running suffix (within CLIENT_RECORD_ID's 16 characters), the
// query's insert values (the creator and the date, the next client numbers
// when numbering is on), the initial status and the node with its name path.
// It is saved through the window's save rules, so a telephone that other
// clients, or rows earlier in the sheet, already have brings up the
// same-telephone list; a row the user does not save there is left out.
// During a run those rules read the name path once and the stored clients
// that have one of the sheet's telephones in one statement (TClientSaveRun). Client numbers may repeat: only the record key is checked.
#include "QZExcelImportUnit.h"

const TExcelImportDefinition& ClientExcelImport();
