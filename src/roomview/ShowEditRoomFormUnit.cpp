#include "ShowEditRoomFormUnit.h"

#include "QZComboEditUnit.h"
#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZMoneyUnit.h"
#include "QZSessionUnit.h"

TShowEditRoomForm::TShowEditRoomForm(QWidget* owner)
    : TRoomShowForm(TShowEditRoomInput::FormName, TShowEditRoomInput::FormCaption, 226, 348, false, owner)
{
    button_Ok->setText(QStringLiteral("审核[F3]"));
    PlaceCommandButtons({{button_edit, 45},
                         {button_save, 121},
                         {button_cancel, 197},
                         {button1_first, 273},
                         {button1_prior, 349},
                         {button1_next, 425},
                         {button1_last, 501},
                         {Button_Print, 577},
                         {button_Ok, 653},
                         {button_close, 729}});
    ComposeName = QStringLiteral("房产销售管理");
    ProgramName = QStringLiteral("房产和客户资料录入编辑");
    // The room's editing, verifying, printing and sale windows are not offered
    // yet: their buttons stay off whatever the rights and the room's state say.
    for (QPointer<QWidget>* b : {&DS->ButtonAdd, &DS->ButtonEdit, &DS->ButtonDelete, &DS->ButtonSave,
                                 &DS->ButtonCancel, &DS->ButtonPrint, &DS->ButtonFind})
        *b = nullptr;
    if (auto* date = findChild<TQZDBComboEdit*>(QStringLiteral("QZDBComboEdit_ROOM_DATE_FIELD1"))) {
        date->OnButtonClick = [this](QObject*) { QZGuard([this] { QZDBComboEdit_ROOM_DATE_FIELD1ButtonClick(); }, this); };
        date->OnSelect = [this](bool& Value) { QZDBComboEdit_ROOM_DATE_FIELD1Select(Value); };
    }
}

void TShowEditRoomForm::TakeInput(const TShowEditRoomInput& input)
{
    RoomRecordID = input.RoomRecordID;
    SourceQuery = input.SourceQuery;
    QyFieldName = input.QyFieldName;
    EmployeePicker = input.EmployeePicker;
    MoneyDecimalNumber = input.MoneyDecimalNumber;
    MoneySetAbandon = input.MoneySetAbandon;
    PriceDecimalNumber = input.PriceDecimalNumber;
    PriceSetAbandon = input.PriceSetAbandon;
    m_statusColorBack = input.StatusColorBack;
}

void TShowEditRoomForm::FormCreate()
{
    TRoomShowForm::FormCreate();
    QyStatusColor->OpenData();
    // The room's status rules: every status of the type "完成状态" closes a room.
    QyStatusColor->First();
    for (int i = 0, n = QyStatusColor->RecordCount(); i < n; ++i, QyStatusColor->Next()) {
        const QString type = QyStatusColor->FieldByName(QStringLiteral("STATUS_TYPE")).AsString();
        if (type == QStringLiteral("完成状态"))
            QyShow->SetStatusEditEndValue(QyStatusColor->FieldByName(QStringLiteral("ROOM_STATUS")).AsString());
        else if (type == QStringLiteral("初始状态") && InitialRoomStatusID.isEmpty())
            InitialRoomStatusID = QyStatusColor->FieldByName(QStringLiteral("ROOM_STATUS_ID")).AsString();
    }
}

void TShowEditRoomForm::FormClose(TCloseAction& Action)
{
    TRoomShowForm::FormClose(Action);
    if (m_statusColorBack)
        *m_statusColorBack = StatusColorText();
}

void TShowEditRoomForm::FormShow()
{
    // The pop-up's show reads the user's rights for the window's program.
    TQZBasePopEditShowForm::FormShow();
    for (QWidget* b : std::initializer_list<QWidget*>{button_edit, button_save, button_cancel, Button_Print, button_Ok,
                                                      SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4,
                                                      SpeedButton5, SpeedButton6, SpeedButton7, SpeedButton8})
        b->setEnabled(false);
    if (!RoomRecordID.isEmpty()) {
        // One room only: no moving, and the other buttons close up.
        for (QWidget* b : std::initializer_list<QWidget*>{button1_first, button1_prior, button1_next, button1_last})
            b->hide();
        PlaceCommandButtons({{button_edit, 196},
                             {button_save, 272},
                             {button_cancel, 348},
                             {Button_Print, 424},
                             {button_Ok, 500},
                             {button_close, 576}});
    }
    ShowRoom();
    move(x(), 50);
}

bool TShowEditRoomForm::PickRoomDate()
{
    if (!QyShow->IsEditing())
        return false;
    auto* edit = findChild<TQZDBComboEdit*>(QStringLiteral("QZDBComboEdit_ROOM_DATE_FIELD1"));
    const QString text = edit ? edit->text().trimmed() : QString();
    const QString date = SelectDate(text, SessionWorkDate);
    if (date.isEmpty())
        return false;
    QyShow->FieldByName(QStringLiteral("ROOM_DATE_FIELD1")).SetAsString(date);
    return true;
}

void TShowEditRoomForm::QZDBComboEdit_ROOM_DATE_FIELD1ButtonClick() { PickRoomDate(); }

void TShowEditRoomForm::QZDBComboEdit_ROOM_DATE_FIELD1Select(bool& Value)
{
    if (!QyShow->IsEditing())
        return;
    auto* edit = findChild<TQZDBComboEdit*>(QStringLiteral("QZDBComboEdit_ROOM_DATE_FIELD1"));
    if (edit && !edit->text().trimmed().isEmpty())
        return;
    Value = !PickRoomDate();
}
