/*
 * Turns the inherited room viewer towards returned sales. The constructor points the inherited
 * queries at the return tables, then creates the extra return rows, binds them and lays out the
 * panels. The two overrides further down decide which rights a side window receives and which
 * money settings a write-back uses.
 */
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
    // Must come before the loop and the layout below: the loop finds these editors by object name
    // among the children of Panel1.
    CreateReturnRowEditors(Panel1);
    for (const TFixedRow& row : ReturnRows())
        for (const QString& name : row.Editors) {
            // A name can belong to either editor class, so the second lookup runs when the first
            // finds nothing. A name that matches neither is passed over silently.
            if (auto* e = Panel1->findChild<TQZDBComboEdit*>(name))
                e->SetDataSource(DS);
            else if (auto* l = Panel1->findChild<TQZLDBComboEdit*>(name))
                l->SetDataSource(DS);
        }
    LayoutHost() = ReturnRoomLayout(this, DS, nullptr, false, kFieldPanelHeight);
    // The status strip inside the record panel's bevel; the strip of the
    // sale's buttons from Left 3, each 105 × 23.
    Panel3->setGeometry(1, kFieldPanelHeight - 25, 847, 24);
    Panel5->move(3, 2);
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton5, SpeedButton4, SpeedButton6, SpeedButton7,
                           SpeedButton8})
        b->resize(b->width(), 23);
}

void TShowReturnRoomForm::TakeInput(const TShowReturnRoomInput& input) { TShowRoomForm::TakeInput(input); }

TProgramRights TShowReturnRoomForm::SideWindowRights(TSideWindow window, TProgramRights r) const
{
    // r is a by-value copy, so the caller's rights stay unchanged. A window without a case here
    // gets the given rights back in full.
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
