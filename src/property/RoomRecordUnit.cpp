#include "RoomRecordUnit.h"

#include "QZConnection.h"
#include "QZDataSourceUnit.h"
#include "QZDialect.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZSchemaUnit.h"
#include "QZSessionUnit.h"
#include "QZTransaction.h"
#include "QZTreeConditionUnit.h"
#include "QZUpdateSQL.h"
#include "RoomAttachmentKindsUnit.h"
#include "SelectPickersUnit.h"

#include <QPointer>
#include <QScopeGuard>

#include <stdexcept>

namespace {

const QString kRoomKey = QStringLiteral("ROOM_RECORD_ID");
// The columns the money columns' scale and the totals are kept at.
constexpr int kMoneyScale = 2;

QVariant Bound(const std::optional<TQZDecimal>& amount)
{
    return amount ? QVariant(amount->ToFixed(kMoneyScale)) : QVariant();
}

TQZDecimal AmountOr0(const std::optional<TQZDecimal>& amount) { return amount.value_or(TQZDecimal()); }

// The table the rows of a room data set are stored in: the query's own
// (the rooms, or the returned rooms), the rooms for any other data set.
QString StoreTable(const TQZDataSet& room)
{
    if (const auto* q = qobject_cast<const TQZQuery*>(&room); q && IsSafeColumnName(q->TableName()))
        return q->TableName();
    return kRoomTable;
}

// Whether the table keeps the refund still owed of a returned sale.
bool KeepsRefund(const QString& table)
{
    const TTableDef* t = OriginalSchema().FindTable(table);
    return t && t->Column(QStringLiteral("RETURN_OWE_MONEY")) && t->Column(QStringLiteral("RETURN_FELL_BACK_MONEY"));
}

} // namespace

const QStringList& RoomSaleMoneyColumns()
{
    static const QStringList columns{QStringLiteral("REAL_PERTAIN_ROOM_MONEY"), QStringLiteral("REAL_PERTAIN_FACILITY_MONEY"),
                                     QStringLiteral("ROOM_FIRST_PAY_MONEY"),    QStringLiteral("ROOM_PAY_MONEY"),
                                     QStringLiteral("COMMISSION_MONEY"),        QStringLiteral("COMMISSION_PAY_MONEY"),
                                     QStringLiteral("SELL_EMPLOYEE_MONEY")};
    return columns;
}

const QStringList& RoomDerivedTotalColumns()
{
    static const QStringList columns{QStringLiteral("REAL_ROOM_SUM_MONEY"), QStringLiteral("ROOM_OWE_MONEY"),
                                     QStringLiteral("COMMISSION_OWE_MONEY")};
    return columns;
}

TRoomTotals DeriveRoomTotals(const std::function<TQZDecimal(const QString& column)>& amount)
{
    TRoomTotals t;
    t.SumMoney = (amount(QStringLiteral("REAL_ROOM_MONEY")) + amount(QStringLiteral("REAL_PERTAIN_ROOM_MONEY"))
                  + amount(QStringLiteral("REAL_PERTAIN_FACILITY_MONEY")))
                     .Rounded(kMoneyScale);
    t.OweMoney = (t.SumMoney - amount(QStringLiteral("ROOM_PAY_MONEY"))).Rounded(kMoneyScale);
    t.CommissionOweMoney =
        (amount(QStringLiteral("COMMISSION_MONEY")) - amount(QStringLiteral("COMMISSION_PAY_MONEY"))).Rounded(kMoneyScale);
    return t;
}

std::optional<TQZDecimal> StoredMoney(const QVariant& value)
{
    const QString text = VariantToText(value, true).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<TQZDecimal> amount = TQZDecimal::Parse(text);
    if (!amount)
        return std::nullopt;
    return amount->Rounded(kMoneyScale);
}

QString StoredRoomRecordID(const TQZDataSet& room)
{
    return room.FieldByName(kRoomKey).OldValue().toString();
}

void StoreRoomMoneyColumns(TQZDataSet& room, const TRoomMoneyValues& values)
{
    if (values.empty())
        return;
    QStringList columns;
    for (const auto& [column, amount] : values) {
        if (!RoomSaleMoneyColumns().contains(column))
            throw std::invalid_argument("not a money column of the windows of a sale");
        columns << column;
    }
    if (room.State() == TDataSetState::Insert) {
        for (const auto& [column, amount] : values)
            room.FieldByName(column).SetValue(Bound(amount));
        return;
    }
    const QString id = StoredRoomRecordID(room);
    const QString table = StoreTable(room);
    TQZDatabase& db = room.Database();
    TQZTransaction tx(db);
    // The room's own columns first: the row is locked from here on, so the
    // amounts the totals are computed from stay as read until the commit.
    QStringList sets;
    QVariantList params;
    for (const auto& [column, amount] : values) {
        sets << column + QStringLiteral(" = ?");
        params << Bound(amount);
    }
    params << id;
    const QString write = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(QStringLiteral(", ")), kRoomKey);
    if (ExecADORows(db, write, params) == 0)
        throw EUpdateNotApplied(db.Backend(), TUpdateKind::Modify, write);
    QStringList read{QStringLiteral("REAL_ROOM_MONEY"),  QStringLiteral("REAL_PERTAIN_ROOM_MONEY"),
                     QStringLiteral("REAL_PERTAIN_FACILITY_MONEY"), QStringLiteral("ROOM_PAY_MONEY"),
                     QStringLiteral("COMMISSION_MONEY"), QStringLiteral("COMMISSION_PAY_MONEY")};
    // A returned sale's refund still owed follows the amount paid.
    const bool refund = KeepsRefund(table) && columns.contains(QStringLiteral("ROOM_PAY_MONEY"));
    if (refund)
        read << QStringLiteral("RETURN_FELL_BACK_MONEY");
    auto stored = OpenADOQuery(
        db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(read.join(QStringLiteral(", ")), table, kRoomKey), {id});
    if (!stored->isValid())
        throw EUpdateNotApplied(db.Backend(), TUpdateKind::Modify, write);
    auto amount = [&](const QString& column) { return AmountOr0(StoredMoney(stored->value(int(read.indexOf(column))))); };
    const TRoomTotals totals = DeriveRoomTotals(amount);
    const TQZDecimal refundOwed =
        refund ? (amount(QStringLiteral("ROOM_PAY_MONEY")) - amount(QStringLiteral("RETURN_FELL_BACK_MONEY"))).Rounded(kMoneyScale)
               : TQZDecimal();
    stored.reset();
    ExecADORows(db,
                QStringLiteral("UPDATE %1 SET REAL_ROOM_SUM_MONEY = ?, ROOM_OWE_MONEY = ?, COMMISSION_OWE_MONEY = ? WHERE %2 = ?")
                    .arg(table, kRoomKey),
                {Bound(totals.SumMoney), Bound(totals.OweMoney), Bound(totals.CommissionOweMoney), id});
    QStringList refreshed = columns + RoomDerivedTotalColumns();
    if (refund) {
        ExecADORows(db, QStringLiteral("UPDATE %1 SET RETURN_OWE_MONEY = ? WHERE %2 = ?").arg(table, kRoomKey),
                    {Bound(refundOwed), id});
        refreshed << QStringLiteral("RETURN_OWE_MONEY");
    }
    // The row takes the stored values only once they are stored for good.
    // A row that has moved on, or whose room another workstation deleted
    // meanwhile, is left as it is: the write is committed all the same.
    TQZTransaction::AfterCommit(db, [room = QPointer<TQZDataSet>(&room), id, refreshed, table] {
        if (!room || !room->Active() || room->IsEmpty() || StoredRoomRecordID(*room) != id)
            return;
        try {
            room->RefreshFields(refreshed, table, {kRoomKey});
        } catch (const std::exception&) {
        }
    });
    tx.Commit();
}

// --- the sums of the windows of a sale ----------------------------------------------

namespace {
TRoomSum Sum(const char* roomColumn, const char* table, const char* amountColumn)
{
    TRoomSum s;
    s.RoomColumn = QString::fromLatin1(roomColumn);
    s.Table = QString::fromLatin1(table);
    s.AmountColumn = QString::fromLatin1(amountColumn);
    return s;
}
} // namespace

TRoomSum RoomPaySum() { return Sum("ROOM_PAY_MONEY", "QZ_ROOM_PAY_MONEY_TABLE", "PAY_ROOM_MONEY"); }

TRoomSum RoomFirstPaySum()
{
    TRoomSum s = Sum("ROOM_FIRST_PAY_MONEY", "QZ_ROOM_PAY_MONEY_TABLE", "PAY_ROOM_MONEY");
    s.Condition = QStringLiteral("PAY_TYPE = ?");
    s.Params = {QStringLiteral("首付款")};
    return s;
}

TRoomSum CommissionChargedSum()
{
    return Sum("COMMISSION_MONEY", "QZ_ROOM_COMMISSION_MONEY_TABLE", "COMMISSION_MONEY");
}

TRoomSum CommissionPaySum()
{
    return Sum("COMMISSION_PAY_MONEY", "QZ_ROOM_COMMISSION_PAY_MONEY_TABLE", "PAY_COMMISSION_MONEY");
}

TRoomSum PertainRoomSum()
{
    return Sum("REAL_PERTAIN_ROOM_MONEY", "QZ_REAL_PERTAIN_ROOM_TABLE", "REAL_PERTAIN_ROOM_MONEY");
}

TRoomSum PertainFacilitySum()
{
    return Sum("REAL_PERTAIN_FACILITY_MONEY", "QZ_REAL_PERTAIN_FACILITY_TABLE", "REAL_PERTAIN_FACILITY_MONEY");
}

TRoomSum StaffCommissionSum()
{
    TRoomSum s = Sum("SELL_EMPLOYEE_MONEY", "QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE", "SELL_EMPLOYEE_MONEY");
    s.EmptyWhenNone = true;
    return s;
}

TRoomSumsResult StoreRoomSums(TQZDataSet& room, const std::vector<TRoomSum>& sums)
{
    TRoomSumsResult result;
    if (room.State() == TDataSetState::Insert)
        throw std::logic_error("the rows of a sale belong to a stored room");
    const QString id = StoredRoomRecordID(room);
    TQZDatabase& db = room.Database();
    TQZTransaction tx(db);
    TRoomMoneyValues values;
    bool changed = false;
    for (const TRoomSum& s : sums) {
        if (!IsSafeIdentifier(s.Table) || !IsSafeIdentifier(s.AmountColumn))
            throw std::invalid_argument("a sum of a sale names a table or column that is no identifier");
        // Null rows count as 0; no row at all gives null.
        QString sql = QStringLiteral("SELECT SUM(COALESCE(%1, 0)) FROM %2 WHERE %3 = ?").arg(s.AmountColumn, s.Table, kRoomKey);
        if (!s.Condition.isEmpty())
            sql += QStringLiteral(" AND ") + s.Condition;
        auto q = OpenADOQuery(db, sql, QVariantList{id} + s.Params);
        const std::optional<TQZDecimal> sum = q->isValid() ? StoredMoney(q->value(0)) : std::nullopt;
        result.Sums.push_back(sum);
        const TQZDecimal shown = AmountOr0(StoredMoney(room.FieldByName(s.RoomColumn).Value()));
        if (AmountOr0(sum) != shown)
            changed = true;
        values.emplace_back(s.RoomColumn, sum || s.EmptyWhenNone ? sum : std::optional<TQZDecimal>(TQZDecimal()));
    }
    if (changed) {
        StoreRoomMoneyColumns(room, values);
        result.Written = true;
    }
    tx.Commit();
    return result;
}

// --- the room list: its writers, its save rule, the verify and the cascade ------------

namespace {
const QString kStatusId = QStringLiteral("ROOM_STATUS_ID");

// Locks the room's stored row until the running transaction ends; false
// when no such room is stored.
bool LockStoredRoom(TQZDatabase& db, const QString& roomRecordId, const QString& table = kRoomTable)
{
    const QString lock = QStringLiteral("UPDATE %1 SET %2 = %2 WHERE %2 = ?").arg(table, kRoomKey);
    return ExecADORows(db, lock, {roomRecordId}) > 0;
}

QStringList RoomTableColumns(const QString& table = kRoomTable)
{
    QStringList names;
    if (const TTableDef* t = OriginalSchema().FindTable(table))
        for (const TColumnDef& c : t->Columns)
            names << c.Name;
    return names;
}
} // namespace

const QStringList& RoomKeptColumns()
{
    static const QStringList columns =
        QStringList{kStatusId, QStringLiteral("VERIFY_NAME"), QStringLiteral("VERIFY_DATE")} + RoomSaleMoneyColumns();
    return columns;
}

void SetupRoomRowWriter(TQZUpdateSQL& writer, const QString& table)
{
    const QStringList all = RoomTableColumns(table);
    writer.SetRowStatements(table, all, {kRoomKey});
    const QStringList inserted = writer.InsertSQL;
    QStringList modified = all;
    for (const QString& kept : RoomKeptColumns())
        modified.removeAll(kept);
    writer.SetRowStatements(table, modified, {kRoomKey});
    writer.InsertSQL = inserted;
}

void SetupRoomStatusWriter(TQZUpdateSQL& writer, const QString& table)
{
    writer.SetRowStatements(table,
                            {QStringLiteral("REGION_RECORD_ID"), kRoomKey, kStatusId, QStringLiteral("VERIFY_NAME"),
                             QStringLiteral("VERIFY_DATE")},
                            {QStringLiteral("REGION_RECORD_ID"), kRoomKey});
    writer.InsertSQL.clear();
    writer.DeleteSQL.clear();
}

void ApplyRoomSaveRule(TQZDataSet& room, bool takeStored)
{
    const QString table = StoreTable(room);
    if (takeStored && room.State() == TDataSetState::Edit) {
        TQZDatabase& db = room.Database();
        // Another workstation's write-back waits from here until this save
        // commits, so the totals below stay true to what is stored.
        if (TQZTransaction::Active(db) && !LockStoredRoom(db, StoredRoomRecordID(room), table))
            throw EUpdateNotApplied(db.Backend(), TUpdateKind::Modify, table);
        room.RefreshFields(RoomKeptColumns(), table, {kRoomKey});
    }
    const TRoomTotals totals = DeriveRoomTotals(
        [&](const QString& column) { return AmountOr0(StoredMoney(room.FieldByName(column).Value())); });
    room.FieldByName(QStringLiteral("REAL_ROOM_SUM_MONEY")).SetValue(Bound(totals.SumMoney));
    room.FieldByName(QStringLiteral("ROOM_OWE_MONEY")).SetValue(Bound(totals.OweMoney));
    room.FieldByName(QStringLiteral("COMMISSION_OWE_MONEY")).SetValue(Bound(totals.CommissionOweMoney));
    const QString region = room.FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString();
    room.FieldByName(QStringLiteral("HOUSE_ADD")).SetAsString(GetRegionPriorAndName(region));
    room.FieldByName(QStringLiteral("HOUSE_ORDER_ID")).SetAsString(GetRegionPriorAndOrder(region));
    TQZField& basis = room.FieldByName(QStringLiteral("SELL_AREA"));
    if (basis.AsString().isEmpty())
        basis.SetAsString(QStringLiteral("按建筑面积"));
}

TStatusVerifyTarget RoomVerifyTarget()
{
    return {kRoomTable, QStringLiteral("QZ_ROOM_STATUS_TABLE"), RoomStatusPicker()};
}

TStatusVerifyTarget ReturnRoomVerifyTarget()
{
    return {QStringLiteral("QZ_RETURN_ROOM_TABLE"), QStringLiteral("QZ_RETURN_ROOM_STATUS_TABLE"), ReturnRoomStatusPicker()};
}

bool VerifyRoomStatus(TQZQuery& rooms, TQZUpdateSQL& statusWriter, TQZUpdateSQL& rowWriter, QWidget* owner,
                      const TStatusVerifyTarget& target)
{
    if (!rooms.Active() || rooms.IsEmpty())
        return false;
    auto restore = qScopeGuard([&] {
        rooms.SetUpdateObject(&rowWriter);
        if (rooms.IsEditing())
            rooms.CancelRecord();
        if (rooms.QZDS)
            rooms.QZDS->SetActiveColor(true);
    });
    auto picker = MakeForm<TSelectRoomStatusForm>(owner, target.Picker);
    ForceFocus(picker.get());
    if (RunModal(*picker) != mrOk)
        return false;
    const QString chosenId = picker->Query->FieldByName(kStatusId).AsString();
    const QString chosen = picker->Query->FieldByName(QStringLiteral("ROOM_STATUS")).AsString();
    if (chosenId == rooms.FieldByName(kStatusId).AsString())
        return false;
    // Another workstation may have verified the room since the list was read.
    // The stored status is read again and written in one transaction, the
    // room's row locked before the reading, so that no other verify falls
    // between the two.
    QString refusal;
    {
        TQZDatabase& db = rooms.Database();
        TQZTransaction tx(db);
        if (!LockStoredRoom(db, StoredRoomRecordID(rooms), target.Table)) {
            refusal = QStringLiteral("该记录已被其它用户删除或在其它窗口被删除");
        } else {
            const QString stored = GetSQLString(
                rooms.DatabaseName(),
                QStringLiteral("SELECT B.ROOM_STATUS FROM %1 A,%2 B "
                               "WHERE A.ROOM_STATUS_ID = B.ROOM_STATUS_ID AND A.ROOM_RECORD_ID = ?")
                    .arg(target.Table, target.StatusTable),
                {StoredRoomRecordID(rooms)});
            if (!stored.isEmpty() && stored != rooms.FieldByName(QStringLiteral("STATUS")).AsString())
                refusal = QStringLiteral("该房产的状态已经被其他用户审核成 ") + stored
                          + QStringLiteral("，请重新打开窗口刷新数据后再审核");
        }
        if (refusal.isEmpty()) {
            rooms.SetUpdateObject(&statusWriter);
            if (rooms.QZDS)
                rooms.QZDS->SetActiveColor(false);
            rooms.ProgramEdit = true;
            rooms.EditRecord();
            rooms.FieldByName(kStatusId).SetAsString(chosenId);
            if (TQZField* word = rooms.FindField(QStringLiteral("STATUS")); word && word->FieldKind() == TFieldKind::Data)
                word->SetAsString(chosen);
            rooms.FieldByName(QStringLiteral("VERIFY_NAME")).SetAsString(SessionUserName);
            rooms.FieldByName(QStringLiteral("VERIFY_DATE")).SetAsString(SessionWorkDate);
            rooms.SaveRecord();
            if (rooms.Saved)
                tx.Commit();
        }
    }
    // The message once the lock is given up.
    if (!refusal.isEmpty()) {
        ShowMsg(refusal);
        return false;
    }
    return rooms.Saved;
}

void RegisterRoomStatuses(TQZQuery& rooms, const TQZDataSet& statuses)
{
    rooms.SetStatusEditValue(QString());
    bool closed = false;
    const TQZField* id = statuses.FindField(kStatusId);
    const TQZField* name = statuses.FindField(QStringLiteral("ROOM_STATUS"));
    const TQZField* type = statuses.FindField(QStringLiteral("STATUS_TYPE"));
    for (int row = 0; statuses.Active() && id && name && type && row < statuses.RecordCount(); ++row) {
        const QString kind = statuses.RowText(row, type->Index());
        if (kind == QStringLiteral("完成状态")) {
            rooms.SetStatusEditEndValue(statuses.RowText(row, name->Index()));
            closed = true;
        } else if (kind == QStringLiteral("初始状态") && InitialRoomStatusID.isEmpty()) {
            InitialRoomStatusID = statuses.RowText(row, id->Index());
        }
    }
    if (!closed)
        rooms.SetStatusEditEndValue(QStringLiteral("已售"));
}

QString DeleteRoomDependents(const QString& roomRecordId) { return DeleteRoomDependentsWith(roomRecordId, {}); }

QString DeleteRoomDependentsWith(const QString& roomRecordId, const QString& attachmentMessage)
{
    struct TStep {
        const char* Table;
        const char* Message;
    };
    static const TStep steps[] = {{"QZ_REAL_PERTAIN_FACILITY_TABLE", "该房屋的附属设施资料删除过程发生错误"},
                                  {"QZ_REAL_PERTAIN_ROOM_TABLE", "该房屋的附属房产资料删除过程发生错误"},
                                  {"QZ_ROOM_COMMISSION_MONEY_TABLE", "该房屋的代办费用资料删除过程发生错误"},
                                  {"QZ_CLIENT_OUGHT_MONEY_TABLE", "该房屋的销售付款计划资料删除过程发生错误"},
                                  {"QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE", "该房屋的销售代表佣金资料删除过程发生错误"},
                                  {"QZ_ROOM_AWAKE_TABLE", "该房屋的事物提醒资料删除过程发生错误"}};
    for (const TStep& step : steps)
        if (!ExecSQL(kDataBaseAlias,
                     QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QString::fromLatin1(step.Table), kRoomKey),
                     {roomRecordId}))
            return QString::fromUtf8(step.Message);
    if (!DeleteOwnerAttachments(RoomPictures(), roomRecordId))
        return attachmentMessage.isEmpty() ? QStringLiteral("该房产的房屋图片资料删除过程发生错误") : attachmentMessage;
    if (!DeleteOwnerAttachments(RoomFiles(), roomRecordId))
        return attachmentMessage.isEmpty() ? QStringLiteral("该房产的房屋文档资料删除过程发生错误") : attachmentMessage;
    return {};
}

// --- a room that starts its sale afresh ------------------------------------------------

void ResetRoomSale(TQZDataSet& room, TRoomSaleReset kind)
{
    auto set = [&](const char* column, const QVariant& value) { room.FieldByName(QString::fromLatin1(column)).SetValue(value); };
    set("REAL_ROOM_SUM_MONEY", room.FieldByName(QStringLiteral("REAL_ROOM_MONEY")).Value());
    for (const char* column : {"REAL_PERTAIN_ROOM_MONEY", "REAL_PERTAIN_FACILITY_MONEY", "ROOM_FIRST_PAY_MONEY",
                               "ROOM_PAY_MONEY", "ROOM_OWE_MONEY", "COMMISSION_MONEY", "COMMISSION_PAY_MONEY",
                               "COMMISSION_OWE_MONEY"})
        set(column, 0);
    for (const char* column : {"SELL_DATE", "CLIENT_NAME", "SELL_EMPLOYEE_NAME"})
        set(column, QVariant());
    if (kind != TRoomSaleReset::OtherUnit)
        return;
    set("SELL_EMPLOYEE_MONEY", 0);
    for (const char* column : {"SURVEY_INSIDE_AREA", "SURVEY_PUBLIC_AREA", "SURVEY_BUILD_AREA", "SURVEY_DIFFERENCE_AREA",
                               "SURVEY_DIFFERENCE_MONEY"})
        set(column, QVariant());
}
