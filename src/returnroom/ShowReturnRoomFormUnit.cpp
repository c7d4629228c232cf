#include "ShowReturnRoomFormUnit.h"

#include "EditReturnRoomFormUnit.h"
#include "QZComboEditUnit.h"
#include "QZDataSourceUnit.h"
#include "QZLEditUnit.h"
#include "QZSchemaUnit.h"
#include "ReturnRoomColumnsUnit.h"

namespace {
// The record panel over its status strip, the client area as designed.
constexpr int kFieldPanelHeight = 292;
constexpr int kClientHeight = 414;
} // namespace

TShowReturnRoomForm::TShowReturnRoomForm(QWidget* owner)
    : TShowRoomForm(TShowReturnRoomInput::FormName, TShowReturnRoomInput::FormCaption, kFieldPanelHeight, kClientHeight,
                    false, owner)
{
    QyShow->StoreTableName(kReturnRoomTable);
    QyShow->FieldOrder = QStringList{QStringLiteral("STATUS"), QStringLiteral("ROOM_ADD")}
                         + OriginalTableColumns(kReturnRoomTable) + QStringList{QStringLiteral("ROOM_MODEL")};
    QyStatusColor->SetSQL(QStringLiteral("SELECT  *  FROM  QZ_RETURN_ROOM_STATUS_TABLE ORDER BY STATUS_TYPE"));
    CreateReturnRowEditors(Panel1);
    for (const TFixedRow& row : ReturnRows())
        for (const QString& name : row.Editors) {
            if (auto* e = Panel1->findChild<TQZDBComboEdit*>(name))
                e->SetDataSource(DS);
            else if (auto* l = Panel1->findChild<TQZLDBComboEdit*>(name))
                l->SetDataSource(DS);
        }
    LayoutHost() = ReturnRoomLayout(this, DS, nullptr, false, kFieldPanelHeight);
}

void TShowReturnRoomForm::TakeInput(const TShowReturnRoomInput& input) { TShowRoomForm::TakeInput(input); }

TProgramRights TShowReturnRoomForm::SideWindowRights(TSideWindow window, TProgramRights r) const
{
    switch (window) {
    case TSideWindow::Documents:
    case TSideWindow::Pictures:
    case TSideWindow::PertainFacility:
        return TProgramRights{};
    case TSideWindow::PertainRoom:
    case TSideWindow::FeesDue:
        r.Add = r.Verify = false;
        break;
    case TSideWindow::Receipts:
    case TSideWindow::FeesReceived:
        r.Add = false;
        break;
    }
    return r;
}

TRoomMoneySettings TShowReturnRoomForm::WriteBackSettings() const
{
    return ReturnedRoomSettings(MoneyDecimalNumber, MoneySetAbandon, PriceDecimalNumber, PriceSetAbandon);
}
