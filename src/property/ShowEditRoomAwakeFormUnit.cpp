/*
 * Specialises the reminder editor for rooms and regions by putting the choice of a place in front
 * of each new record. TakeInput stores the caller's query, pickers and start flags, and has to run
 * before the form is shown because FormShow acts on those flags. Adding runs the picker, appends a
 * record and fills in its three place ids. Add, delete and cancel each end by rebuilding the title
 * from the query's current record.
 */
#include "ShowEditRoomAwakeFormUnit.h"

#include "SelectPickersUnit.h"

#include "AwakeRecordUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZSQLUnit.h"
#include "QZTreeConditionUnit.h"
#include "SelectRegionRoomFormUnit.h"

TShowEditRoomAwakeForm::TShowEditRoomAwakeForm(QWidget* owner) : TAwakeEditForm(false, owner)
{
    setObjectName(QStringLiteral("ShowEditRoomAwakeForm"));
}

// Called here and not left to the base class, so the handlers run while this class's part of the
// object still exists.
TShowEditRoomAwakeForm::~TShowEditRoomAwakeForm() { RunDestroyHandlers(); }

void TShowEditRoomAwakeForm::FormShow()
{
    TAwakeEditForm::FormShow();
    SetTitle({});
    // Adding sets the title itself, once the new record has its place or the pick is cancelled, so
    // only the other branch refreshes it here.
    if (AddOnShow)
        Button_addClick(this);
    else
        RefreshAwakeTitle();
    if (EditOnShow)
        button_editClick(this);
    FocusDate();
    RefreshAwakeStatusBar();
}

void TShowEditRoomAwakeForm::RefreshAwakeTitle()
{
    if (!Query || !Query->Active()) {
        SetTitle({});
        return;
    }
    const QString room = Query->FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString();
    // The marker stands where a room id would be, so no room can be looked up for it; the region
    // supplies the title.
    if (IsNoRoomMarker(room)) {
        SetTitle(GetRegionPriorAndName(Query->FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString()));
        return;
    }
    // Stays empty when the room id finds no row. Otherwise the two columns are joined without a
    // separator: "A3-" and "501" give "A3-501".
    QString title;
    if (auto q = OpenQuery(Query->DatabaseName(),
                           QStringLiteral("SELECT HOUSE_ADD, ROOM_ID FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = ?"), {room});
        q->isValid())
        title = FieldText(*q, 0) + FieldText(*q, 1);
    SetTitle(title);
}

void TShowEditRoomAwakeForm::Button_addClick(QObject*)
{
    OpenEditQuery();
    if (!RoomPicker)
        return;
    ForceFocus(RoomPicker);
    if (RunModal(*RoomPicker) != mrOk) {
        // No reminder is made: the title names the one on show.
        RefreshAwakeTitle();
        return;
    }
    // The choices are copied out of the shared picker before the record is appended. If room R7 of
    // region P3 is picked while the caller's node is N1, the record gets room R7, the top region
    // of P3 as its root, and N1 as its region. With an empty caller node the region would be P3.
    const QString region = RoomPicker->ChosenRegionRecordID;
    const QString room = RoomPicker->ChosenRoomRecordID;
    AppendAwake();
    TQZQuery& q = *Query;
    q.FieldByName(QStringLiteral("ROOM_RECORD_ID")).SetAsString(room.isEmpty() ? kNoRoomOfRegion : room);
    q.FieldByName(QStringLiteral("ROOT_REGION_RECORD_ID")).SetAsString(GetTopRegionID(region));
    // Filed under the node the user is looking at; the project stays the picked place's.
    q.FieldByName(QStringLiteral("REGION_RECORD_ID")).SetAsString(RegionRecordID.isEmpty() ? region : RegionRecordID);
    RefreshAwakeTitle();
    FocusDate();
}

void TShowEditRoomAwakeForm::button_deleteClick(QObject* Sender)
{
    TAwakeEditForm::button_deleteClick(Sender);
    // The current record may be another one after the delete, or there may be none, so the old
    // title can't be kept.
    RefreshAwakeTitle();
}

void TShowEditRoomAwakeForm::button_cancelClick(QObject* Sender)
{
    TAwakeEditForm::button_cancelClick(Sender);
    RefreshAwakeTitle();
}

void TShowEditRoomAwakeForm::TakeInput(const TShowEditRoomAwakeInput& input)
{
    Query = input.Query;
    Rights = input.Rights;
    RegionRecordID = input.RegionRecordID;
    PrintDataSetName = input.PrintDataSetName;
    EmployeePicker = qobject_cast<TSelectEmployeeForm*>(input.EmployeePicker.data());
    // The cast yields null when the object is of another class, and Button_addClick then returns
    // without adding a record.
    RoomPicker = qobject_cast<TSelectRegionRoomForm*>(input.RoomPicker.data());
    AddOnShow = input.AddOnShow;
    EditOnShow = input.EditOnShow;
}
