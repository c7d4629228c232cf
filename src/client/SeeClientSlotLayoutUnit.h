#pragma once
// The viewing-client forms' part of the slot-grid layout (the client editor
// and the client viewer): a field panel of 807 x 175 with 20 slots in five
// rows of four and the note row below them; the client number and name are
// designed in slots 1 and 2, the grid columns are placed in slots 3 to 20,
// the two editors of each generic text column are twins, the telephone and
// the text editors are widened over the empty slots to their right, and the
// note is pulled up into the first empty row under a used one, the row's
// first caption taking the note's caption.
#include "QZSlotLayoutUnit.h"

class TQZBaseDataSource;
class TQZDataSet;

enum class TClientFormKind { Editor, Viewer };

TSlotGrid ClientSlotGrid();
TSlotClaimTable ClientEditorClaims();
// The client form's host: the editors of `form`, bound to `source`, laid
// out from `layoutRows` (an empty layout: number, name and note, the note
// captioned "备注" in the editor and "客户备注" in the viewer).
TSlotLayoutHost ClientFormLayout(QWidget* form, TQZBaseDataSource* source, TQZDataSet* layoutRows, TClientFormKind kind);

// The field panel's editors and captions as the client forms are designed:
// QZDBEdit41 (CLIENT_ID) and QZDBEdit5 (CLIENT_NAME) in slots 1 and 2 under
// "档案编号" and "档案名称", every other editor parked below the panel and
// no tab stop, Label3 … Label21 "未定义". In the editor the QZDBComboEdit_
// editors have a button (the date ones take dates); in the viewer every
// editor is a plain edit.
void CreateClientFieldEditors(QWidget* panel, TClientFormKind kind);
