#include "RoomWriteBackUnit.h"

#include "QZMoneyUnit.h"
#include "QZQueryUnit.h"
#include "QZTransaction.h"

void FollowRoomWriteBack(TRoomMoneyInput input, const std::function<void(TRoomMoneyInput)>& runRule)
{
    // An attached room's rule is the total's (the room money, the attached
    // rooms and facilities of the row).
    runRule(TRoomMoneyInput::PertainRoomMoney);
    if (input != TRoomMoneyInput::PertainRoomMoney)
        runRule(input);
}

void TakeOverRoomSum(TQZDataSet& room, const TRoomSum& sum, TRoomMoneyInput input, const TRoomMoneySettings& settings,
                     const std::function<void(TRoomMoneyInput)>& runRule)
{
    if (room.IsEditing()) {
        StoreRoomSums(room, {sum});
        // Then the total's rule, also when the total came out as the stored sum made it.
        if (runRule) {
            FollowRoomWriteBack(input, runRule);
            runRule(TRoomMoneyInput::SumMoney);
        }
        return;
    }
    // The sum, the total and the amounts owed, when the sum changed; the row
    // takes them once they are stored.
    if (!StoreRoomSums(room, {sum}).Written)
        return;
    // What follows the new total besides, by the room's money rules.
    const TRoomMoneyRow row = RoomMoneyRowOf(room);
    QStringList columns;
    QVariantList values;
    for (const TRoomMoneyWrite& w : TRoomMoneyRules(settings).Run(TRoomMoneyInput::SumMoney, row, {})) {
        const QVariant now = row.value(w.Column);
        const bool same = (now.isNull() && w.Value.isNull())
                          || (!now.isNull() && !w.Value.isNull()
                              && MoneyTextToDecimal(now.toString()) == MoneyTextToDecimal(w.Value.toString()));
        // The totals and the amounts owed are the store's, from the amounts
        // stored (another workstation's payment among them), not from this row.
        if (same || columns.contains(w.Column) || RoomDerivedTotalColumns().contains(w.Column)
            || RoomSaleMoneyColumns().contains(w.Column) || w.Column == QLatin1String("RETURN_OWE_MONEY")
            || !IsSafeColumnName(w.Column))
            continue;
        columns << w.Column;
        values << w.Value;
    }
    if (columns.isEmpty())
        return;
    TQZDatabase& db = room.Database();
    const QString table = RoomStoreTable(room);
    TQZTransaction tx(db);
    TRoomColumnsWriter(db, columns, {QStringLiteral("ROOM_RECORD_ID")}, table).Write(values, {StoredRoomRecordID(room)});
    tx.Commit();
    room.RefreshFields(columns, table, {QStringLiteral("ROOM_RECORD_ID")});
}
