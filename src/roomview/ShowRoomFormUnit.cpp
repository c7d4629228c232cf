#include "ShowRoomFormUnit.h"

#include "QZDataSourceUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZSessionUnit.h"

TShowRoomForm::TShowRoomForm(QWidget* owner)
    : TShowRoomForm(TShowRoomInput::FormName, TShowRoomInput::FormCaption, 250, 372, true, owner)
{
}

TShowRoomForm::TShowRoomForm(const QString& formName, const QString& caption, int fieldPanelHeight, int clientHeight,
                             bool measuredAreaRow, QWidget* owner)
    : TRoomShowForm(formName, caption, fieldPanelHeight, clientHeight, measuredAreaRow, owner)
{
    PlaceCommandButtons({{button1_first, 196},
                         {button1_prior, 272},
                         {button1_next, 348},
                         {button1_last, 424},
                         {Button_Print, 500},
                         {button_close, 576}});
    // The viewer's print offers the room or its receipts, whatever its rights say.
    DS->ButtonPrint = nullptr;
    Button_Print->OnClick = [this](QObject*) { Button_PrintClick(); };
}

void TShowRoomForm::TakeInput(const TShowRoomInput& input)
{
    SourceQuery = input.SourceQuery;
    QyFieldName = input.QyFieldName;
    MoneyDecimalNumber = input.MoneyDecimalNumber;
    MoneySetAbandon = input.MoneySetAbandon;
    EmployeePicker = input.EmployeePicker;
    Rights = input.Rights;
}

void TShowRoomForm::FormShow()
{
    // In place of the pop-up's show: its rights look-up and button states are not wanted here.
    TQZBaseForm::FormShow();
    QyStatusColor->OpenData();
    ShowRoom();
    move(x(), 50);
}

void TShowRoomForm::Button_PrintClick() { PrintRoomOrReceipts(); }
