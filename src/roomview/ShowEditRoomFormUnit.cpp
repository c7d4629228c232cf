/*
 * Editor window for one room of a sale. The constructor lays out the command row and binds the
 * body; TakeInput then copies in the room id, source query, picker and number formats, which
 * FormShow reads to choose the layout and show the room. On closing, the status colour text goes
 * back through a pointer shared with the opener.
 */
#include "ShowEditRoomFormUnit.h"

#include "QZComboEditUnit.h"
#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZMoneyUnit.h"
#include "QZSessionUnit.h"
#include "QZUpdateSQL.h"

TShowEditRoomForm::TShowEditRoomForm(QWidget* owner)
    : TRoomShowForm(TShowEditRoomInput::FormName, TShowEditRoomInput::FormCaption, 226, 348, false, owner),
      RowWriter(new TQZUpdateSQL(this)), StatusWriter(new TQZUpdateSQL(this))
{
    button_Ok->setText(QStringLiteral("审核[F3]"));
    // The left edges step by 76, from 45 up to 729 for the tenth button; FormShow lays out a
    // shorter row when a single room is opened.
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
    BindBody();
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
    // The base creation runs first; the status colour query must be open before its rows are
    // registered as room statuses.
    TRoomShowForm::FormCreate();
    QyStatusColor->OpenData();
    RegisterRoomStatuses(*QyShow, *QyStatusColor);
}

void TShowEditRoomForm::FormClose(TCloseAction& Action)
{
    TRoomShowForm::FormClose(Action);
    // An opener that passed no string gets nothing back.
    if (m_statusColorBack)
        *m_statusColorBack = StatusColorText();
}

void TShowEditRoomForm::FormShow()
{
    // The pop-up's show reads the user's rights for the window's program.
    TQZBasePopEditShowForm::FormShow();
    if (!RoomRecordID.isEmpty()) {
        // One room only: no moving, and the other buttons close up.
        for (QWidget* b : std::initializer_list<QWidget*>{button1_first, button1_prior, button1_next, button1_last})
            b->hide();
        // Six buttons remain, at the same pitch of 76: 196 + 5 * 76 = 576.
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

void TShowEditRoomForm::QZDBComboEdit_ROOM_DATE_FIELD1ButtonClick() { PickDate(QStringLiteral("ROOM_DATE_FIELD1")); }

void TShowEditRoomForm::QZDBComboEdit_ROOM_DATE_FIELD1Select(bool& Value)
{
    // Without the editor, or without a select handler on it, Value stays as the caller set it.
    if (auto* e = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_ROOM_DATE_FIELD1")); e && e->OnSelect)
        e->OnSelect(Value);
}
