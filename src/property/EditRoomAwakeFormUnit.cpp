/*
 * Edits a reminder whose place is picked as a room or as a region. The picker writes the ids and
 * the display columns together, so the title and the location edit agree with what will be stored.
 * Each save attempt copies the place from the row into the form's members, and the next new
 * reminder is filled from those members.
 */
#include "EditRoomAwakeFormUnit.h"

#include "AwakeRecordUnit.h"
#include "QZErrorUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZSQLUnit.h"
#include "QZTreeConditionUnit.h"
#include "SelectRegionRoomFormUnit.h"

namespace {
// Writes a display column where the list stores it; where it is computed
// from the record (the reminder window's lookups) it follows by itself.
void SetShown(TQZDataSet& d, const QString& field, const QString& text)
{
    if (TQZField* f = d.FindField(field); f && !f->IsCalculated() && !f->ReadOnly())
        f->SetAsString(text);
}
} // namespace

TEditRoomAwakeForm::TEditRoomAwakeForm(QWidget* owner) : TAwakeEditForm(true, owner)
{
    setObjectName(QStringLiteral("EditRoomAwakeForm"));
    Label2 = Panel1->Label2;
    QZDBComboEdit2 = Panel1->QZDBComboEdit2;
    QZDBComboEdit2->OnButtonClick = [this](QObject*) { QZGuard([this] { QZDBComboEdit2ButtonClick(); }, this); };
}

TEditRoomAwakeForm::~TEditRoomAwakeForm() { RunDestroyHandlers(); }

QString TEditRoomAwakeForm::LocationText() const
{
    // A missing or closed query, or a list without this column, gives an empty text, so the title
    // can be set at any time.
    const TQZField* f = Query && Query->Active() ? Query->FindField(QStringLiteral("NEW_ROOM_ADD")) : nullptr;
    return f ? f->AsString() : QString();
}

void TEditRoomAwakeForm::FormShow()
{
    TAwakeEditForm::FormShow();
    // The title is set before an add or edit starts, so it shows the row the window was opened on.
    SetTitle(LocationText());
    if (AddOnShow)
        Button_addClick(this);
    if (EditOnShow)
        button_editClick(this);
    FocusDate();
    RefreshAwakeStatusBar();
}

void TEditRoomAwakeForm::ShowAwakeRegionTitle()
{
    // The title is derived from the region id rather than from the display column. With no current
    // row it stays as it was.
    if (Query && Query->Active() && !Query->IsEmpty())
        SetTitle(GetRegionPriorAndName(Query->FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString()));
}

void TEditRoomAwakeForm::Button_addClick(QObject*)
{
    AppendAwake();
    TQZQuery& q = *Query;
    // A new reminder starts in the project of the one saved last, without a room.
    q.FieldByName(QStringLiteral("ROOT_REGION_RECORD_ID")).SetAsString(RootRegionRecordID);
    q.FieldByName(QStringLiteral("REGION_RECORD_ID")).SetAsString(RegionRecordID);
    q.FieldByName(QStringLiteral("ROOM_RECORD_ID")).SetAsString(kNoRoomOfEditor);
    SetShown(q, QStringLiteral("ROOM_ADD"), RoomAdd);
    FocusDate();
}

void TEditRoomAwakeForm::QZDBComboEdit2ButtonClick()
{
    // The picker opens only while a row is being edited, since its answer is written straight into
    // that row.
    if (!Query || !Query->IsEditing() || !RoomPicker)
        return;
    ForceFocus(RoomPicker);
    // Cancelling the picker leaves ids, display columns and title unchanged.
    if (RunModal(*RoomPicker) != mrOk)
        return;
    TQZQuery& q = *Query;
    const QString region = RoomPicker->ChosenRegionRecordID;
    const QString room = RoomPicker->ChosenRoomRecordID;
    // The project is worked out from the chosen region, so the two ids cannot point to different
    // projects.
    const QString project = GetTopRegionID(region);
    q.FieldByName(QStringLiteral("REGION_RECORD_ID")).SetAsString(region);
    q.FieldByName(QStringLiteral("ROOM_RECORD_ID")).SetAsString(room.isEmpty() ? kNoRoomOfEditor : room);
    q.FieldByName(QStringLiteral("ROOT_REGION_RECORD_ID")).SetAsString(project);
    QString text = room.isEmpty() ? QString() : GetRoomAddressAndID(room);
    SetShown(q, QStringLiteral("HOUSE_ADD"), text);
    // This branch serves a chosen region, and also a room whose address comes back empty. For a
    // region HOUSE_ADD has just been cleared, and ROOM_ADD and NEW_ROOM_ADD both get the project's
    // name; for a room with an address, HOUSE_ADD and NEW_ROOM_ADD get that address.
    if (text.isEmpty()) {
        text = GetSQLString(q.DatabaseName(),
                            QStringLiteral("SELECT REGION_NAME FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"), {project});
        SetShown(q, QStringLiteral("ROOM_ADD"), text);
    }
    SetShown(q, QStringLiteral("NEW_ROOM_ADD"), text);
    SetTitle(text);
}

void TEditRoomAwakeForm::button_saveClick(QObject* Sender)
{
    TQZQuery& q = OpenEditQuery();
    if (!q.IsEditing())
        return;
    // The shown text is tested, not the ids, and a text of blanks counts as no location.
    if (QZDBComboEdit2->text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("必须选择一个房产位置"));
        return;
    }
    // The column is NOT NULL: a reminder of a region keeps the empty text.
    if (q.FieldByName(QStringLiteral("ROOM_RECORD_ID")).IsNull())
        q.FieldByName(QStringLiteral("ROOM_RECORD_ID")).SetAsString(kNoRoomOfEditor);
    auto carryOver = [this, &q] {
        RootRegionRecordID = q.FieldByName(QStringLiteral("ROOT_REGION_RECORD_ID")).AsString();
        RegionRecordID = q.FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString();
        // A list without this column leaves RoomAdd at its earlier value.
        if (TQZField* f = q.FindField(QStringLiteral("ROOM_ADD")))
            RoomAdd = f->AsString();
        SetTitle(LocationText());
    };
    // Saved or refused, the next reminder starts where this one is.
    try {
        TAwakeEditForm::button_saveClick(Sender);
    } catch (...) {
        // The members are updated before the error travels on, because the line after the try
        // block is not reached in that case.
        carryOver();
        throw;
    }
    carryOver();
}
