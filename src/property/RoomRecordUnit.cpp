/*
 * Reads, locks and writes stored rooms so that a room's totals agree with its detail rows while
 * several workstations work on it. StoreRoomSums locks the room, sums the detail tables and passes
 * changed sums to StoreRoomMoneyColumns, which derives the totals through DeriveRoomTotals;
 * ApplyRoomSaveRule derives the same totals for a save of the whole row. The row writer leaves out
 * the status and sale money columns in its updates, since VerifyRoomStatus and the sums have their
 * own way to the table. Bulk reads and writes, the deletes of dependent rows and the reset of a
 * sale complete it.
 */
#include "RoomRecordUnit.h"

#include "QZBind.h"
#include "QZConnection.h"
#include "QZDataSourceUnit.h"
#include "QZDialect.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZSchemaUnit.h"
#include "QZSessionUnit.h"
#include "QZSqliteLink.h"
#include "QZTableChanges.h"
#include "QZTransaction.h"
#include "QZTreeConditionUnit.h"
#include "QZUpdateSQL.h"
#include "QZGroupedRows.h"
#include "RoomAttachmentKindsUnit.h"
#include "SelectPickersUnit.h"

#include <QPointer>
#include <QScopeGuard>
#include <QSqlQuery>

#include <stdexcept>

namespace {

const QString kRoomKey = QStringLiteral("ROOM_RECORD_ID");
// The columns the money columns' scale and the totals are kept at.
constexpr int kMoneyScale = 2;

// No amount becomes a null parameter. An amount travels as text with two decimals, 12.5 as
// "12.50", so it does not pass through a floating-point number on its way to the statement.
QVariant Bound(const std::optional<TQZDecimal>& amount)
{
    return amount ? QVariant(amount->ToFixed(kMoneyScale)) : QVariant();
}

// Locks the room's stored row until the running transaction ends; false
// when no such room is stored.
bool LockStoredRoom(TQZDatabase& db, const QString& roomRecordId, const QString& table = kRoomTable)
{
    // Setting the key to itself changes no value but takes the write lock on the row, and the row
    // count tells whether the room exists. Outside a transaction the lock would end with the
    // statement, so callers need one open.
    const QString lock = QStringLiteral("UPDATE %1 SET %2 = %2 WHERE %2 = ?").arg(table, kRoomKey);
    return ExecADORows(db, lock, {roomRecordId}) > 0;
}

// Prepares a statement of the program's own on the link.
std::unique_ptr<QSqlQuery> Prepared(TQZDatabase& db, const QString& sql)
{
    auto q = std::make_unique<QSqlQuery>(db.Handle());
    // High precision makes Qt fetch numbers as text where the driver supports it; read as doubles,
    // money values could lose digits.
    q->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q->prepare(sql))
        throw EDatabaseError(q->lastError(), db.Backend(), sql);
    return q;
}

void Run(TQZDatabase& db, QSqlQuery& q, const QVariantList& values)
{
    BindValues(q, values);
    if (!q.exec())
        throw EDatabaseError(q.lastError(), db.Backend(), q.lastQuery());
}

TQZDecimal AmountOr0(const std::optional<TQZDecimal>& amount) { return amount.value_or(TQZDecimal()); }

// Whether the table keeps the refund still owed of a returned sale.
bool KeepsRefund(const QString& table)
{
    // Both columns are needed because the refund owed is the amount paid less
    // RETURN_FELL_BACK_MONEY. A table the schema does not know gives false, and the refund is then
    // left out of the write.
    const TTableDef* t = OriginalSchema().FindTable(table);
    return t && t->Column(QStringLiteral("RETURN_OWE_MONEY")) && t->Column(QStringLiteral("RETURN_FELL_BACK_MONEY"));
}

} // namespace

// --- the stored rows of rooms ---------------------------------------------------

QHash<QString, TRoomRow> LockStoredRooms(TQZDatabase& db, const QStringList& roomRecordIds, const QStringList& columns)
{
    // Without a running transaction the row locks would be gone as soon as the select ended, and
    // whatever the caller then wrote could rest on outdated values.
    if (!TQZTransaction::Active(db))
        throw std::logic_error("stored rooms are locked inside a transaction");
    // Column names are pasted into the statement text, since SQL takes no parameters for
    // identifiers, so each name is checked before it gets there.
    for (const QString& c : columns)
        if (!IsSafeIdentifier(c))
            throw std::invalid_argument("a room column that is no identifier");
    // The key is read even when not asked for, because the result is filed under it. The returned
    // rows then hold one column more than the caller listed.
    QStringList read = columns;
    if (!read.contains(kRoomKey))
        read.prepend(kRoomKey);
    QHash<QString, TRoomRow> rows;
    rows.reserve(roomRecordIds.size());
    // Limits the number of parameters in one statement. 1200 ids go as groups of 500, 500 and 200.
    constexpr int kGroup = 500;
    std::unique_ptr<QSqlQuery> full;
    for (qsizetype from = 0; from < roomRecordIds.size(); from += kGroup) {
        const QStringList ids = roomRecordIds.mid(from, kGroup);
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)%5")
                                .arg(read.join(QStringLiteral(", ")), kRoomTable, kRoomKey,
                                     QStringList(ids.size(), QStringLiteral("?")).join(QLatin1Char(',')),
                                     db.Dialect().LockRowsClause());
        // The groups but the last have one size: their statement is prepared once.
        std::unique_ptr<QSqlQuery> own;
        QSqlQuery* q = nullptr;
        const QVariantList values(ids.begin(), ids.end());
        // A full group uses the statement in `full`, which outlives the loop; a shorter last group
        // has fewer placeholders, so it needs its own text and its statement ends with the
        // iteration.
        if (db.Backend() == TBackend::SQLite) {
            // The link prepares the statement at its first run and binds
            // by names made once.
            std::unique_ptr<QSqlQuery>& held = ids.size() == kGroup ? full : own;
            if (!held) {
                held = std::make_unique<QSqlQuery>(db.Handle());
                held->setNumericalPrecisionPolicy(QSql::HighPrecision);
            }
            q = held.get();
            if (!db.Exec(*q, sql, values))
                throw EDatabaseError(q->lastError(), db.Backend(), sql);
        } else {
            if (ids.size() == kGroup) {
                if (!full)
                    full = Prepared(db, sql);
                q = full.get();
            } else {
                own = Prepared(db, sql);
                q = own.get();
            }
            Run(db, *q, values);
        }
        // An id that is not stored gives no row and no error, and a repeated id gives one entry,
        // so the result can be smaller than the list of ids. Callers have to check that a room is
        // there.
        while (q->next()) {
            TRoomRow row;
            for (int c = 0; c < read.size(); ++c)
                row.insert(read[c], q->value(c));
            rows.insert(row.value(kRoomKey).toString(), row);
        }
    }
    return rows;
}

// Builds the update of one row once, for instance "SET ROOM_PAY_MONEY = ?, ROOM_OWE_MONEY = ?
// WHERE ROOM_RECORD_ID = ?". Positions carry the meaning from here on: values come in the order of
// `columns`, followed by the key values in the order of `keys`.
TRoomColumnsWriter::TRoomColumnsWriter(TQZDatabase& db, const QStringList& columns, const QStringList& keys,
                                       const QString& table)
    : m_db(db), m_columns(columns), m_table(table)
{
    if (!IsSafeIdentifier(table))
        throw std::invalid_argument("a room table that is no identifier");
    QStringList sets, where;
    for (const QString& c : columns) {
        if (!IsSafeIdentifier(c))
            throw std::invalid_argument("a room column that is no identifier");
        sets << c + QStringLiteral(" = ?");
        m_defs.push_back(CatalogueColumn(table, c));
    }
    for (const QString& k : keys) {
        if (!IsSafeIdentifier(k))
            throw std::invalid_argument("a room key that is no identifier");
        where << k + QStringLiteral(" = ?");
    }
    m_keys = keys;
    // Types are listed columns first and keys after them, the same order as a bound row, because
    // Send builds its VALUES list from them by position. A name the catalogue does not know is
    // treated as text.
    for (const QString& c : columns + keys) {
        const TColumnDef* def = CatalogueColumn(table, c);
        m_types.push_back(def ? def->Type : TColumnType::Text);
    }
    m_sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                .arg(table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
}

// Nothing is sent here. Rows still queued when the writer goes are lost, so Send has to be called
// before that.
TRoomColumnsWriter::~TRoomColumnsWriter() = default;

// Values are brought to the scale of their columns, while keys are passed on unchanged and must
// match what is stored. A value list shorter than the columns gives a null variant for each
// missing place instead of failing.
QVariantList TRoomColumnsWriter::Bound(const QVariantList& values, const QVariantList& keys) const
{
    QVariantList bound;
    bound.reserve(m_columns.size() + keys.size());
    for (int i = 0; i < m_columns.size(); ++i)
        bound << AtColumnScale(m_defs[size_t(i)], values.value(i));
    bound += keys;
    return bound;
}

// Scales the row at once but runs no statement; the row reaches the database with the next Send.
void TRoomColumnsWriter::Queue(const QVariantList& values, const QVariantList& keys)
{
    m_queued.push_back(Bound(values, keys));
}

// Sends the queued rows in order and returns how many stored rows were written. That number can be
// below the number queued, because a key that matches no row is not an error here. No transaction
// is opened, so keeping the groups together is up to the caller.
int TRoomColumnsWriter::Send()
{
    // The queue is emptied before the first statement runs. After an error a second Send repeats
    // nothing, but the rows not yet sent are gone as well and have to be queued again.
    const std::vector<QVariantList> rows = std::exchange(m_queued, {});
    const int perRow = int(m_types.size());
    // Where the dialect sends rows apart, each goes through the one statement of a row.
    const int most = m_db.Dialect().GroupsInOneStatement() ? GroupedRowsMost(m_db.Dialect(), perRow) : 1;
    int written = 0;
    // The lower bound of 1 keeps the loop moving forward: a step of 0 would repeat the same rows
    // without end.
    for (size_t from = 0; from < rows.size(); from += size_t(qMax(most, 1))) {
        const int n = int(qMin(rows.size() - from, size_t(qMax(most, 1))));
        if (n == 1 || most < 2) {
            for (int i = 0; i < n; ++i)
                written += WriteBound(rows[from + size_t(i)]);
            continue;
        }
        // SET each column from its place in the row, WHERE each key equals its place.
        const int padded = GroupedRowsPadded(n);
        // Statements are kept by their padded row count, so groups of different sizes that pad to
        // the same count share one text and one query object.
        auto& [sql, query] = m_grouped[padded];
        if (sql.isEmpty()) {
            QStringList sets, where;
            for (int c = 0; c < m_columns.size(); ++c)
                sets << m_columns[c] + QStringLiteral(" = QZ_V.column") + QString::number(c + 1);
            for (int k = 0; k < m_keys.size(); ++k)
                where << m_keys[k] + QStringLiteral(" = QZ_V.column") + QString::number(m_columns.size() + k + 1);
            // The columns of a VALUES list are named column1, column2 and so on. With two columns
            // and one key, the first two feed the SET part and column3 is compared with the key.
            // Two queued rows with the same key in one group would leave open which of them is
            // stored, so keys must differ within a group.
            sql = QStringLiteral("UPDATE %1 SET %2 FROM (VALUES %3) AS QZ_V WHERE %4")
                      .arg(m_table, sets.join(QStringLiteral(", ")), GroupedRowsValues(m_db.Dialect(), m_types, padded),
                           where.join(QStringLiteral(" AND ")));
            query = std::make_unique<QSqlQuery>(m_db.Handle());
            query->setNumericalPrecisionPolicy(QSql::HighPrecision);
        }
        QVariantList bound;
        bound.reserve(padded * perRow);
        for (int i = 0; i < n; ++i)
            bound += rows[from + size_t(i)];
        // The padding rows are all null. A comparison with a null key is not true in SQL, so they
        // fill up the statement without touching a stored row. If 13 rows were padded to 16, the
        // last three would be such rows.
        for (int i = n * perRow; i < padded * perRow; ++i)
            bound << QVariant();
        if (!m_db.Exec(*query, sql, bound))
            throw EDatabaseError(query->lastError(), m_db.Backend(), sql);
        written += RowsAffected(*query);
    }
    return written;
}

// Writes at once and leaves the queue as it is, so rows queued earlier are stored after this one.
// A result of 0 means that no stored row has these keys; it is left to the caller to judge that.
int TRoomColumnsWriter::Write(const QVariantList& values, const QVariantList& keys)
{
    return WriteBound(Bound(values, keys));
}

int TRoomColumnsWriter::WriteBound(const QVariantList& bound)
{
    if (m_db.Backend() == TBackend::SQLite) {
        // Straight on SQLite through the statement it keeps prepared.
        QZTableChanges::NoteStatement(m_sql);
        TSqliteStatement& statement = SqliteKeptStatement(m_db.Handle(), m_sql);
        if (statement.Run(bound, {}))
            return statement.Changes();
        // A failure that `Unbound` reports goes on to the general query below. Other failures are
        // errors of the statement itself and are raised here.
        if (!statement.Unbound())
            throw EDatabaseError(statement.Error(), m_db.Backend(), m_sql);
        // The link binds a statement it has run before by names made once.
        if (!m_query) {
            m_query = std::make_unique<QSqlQuery>(m_db.Handle());
            m_query->setNumericalPrecisionPolicy(QSql::HighPrecision);
        }
        if (!m_db.Exec(*m_query, m_sql, bound))
            throw EDatabaseError(m_query->lastError(), m_db.Backend(), m_sql);
        return RowsAffected(*m_query);
    }
    // On the other backends the statement is prepared with the first row and reused for the later
    // ones of this writer.
    if (!m_query)
        m_query = Prepared(m_db, m_sql);
    Run(m_db, *m_query, bound);
    return RowsAffected(*m_query);
}

// --- the money columns of a sale -------------------------------------------------

const QStringList& RoomSaleMoneyColumns()
{
    // This list has two uses that must stay in step. StoreRoomMoneyColumns refuses a column
    // outside it, and RoomKeptColumns takes it over to keep these columns out of a row update. A
    // column added here can therefore no longer be changed by an ordinary save of the room.
    static const QStringList columns{QStringLiteral("REAL_PERTAIN_ROOM_MONEY"), QStringLiteral("REAL_PERTAIN_FACILITY_MONEY"),
                                     QStringLiteral("ROOM_FIRST_PAY_MONEY"),    QStringLiteral("ROOM_PAY_MONEY"),
                                     QStringLiteral("COMMISSION_MONEY"),        QStringLiteral("COMMISSION_PAY_MONEY"),
                                     QStringLiteral("SELL_EMPLOYEE_MONEY")};
    return columns;
}

const QStringList& RoomDerivedTotalColumns()
{
    // None of these is among RoomSaleMoneyColumns, so a caller cannot hand in a total of its own;
    // StoreRoomMoneyColumns throws for it.
    static const QStringList columns{QStringLiteral("REAL_ROOM_SUM_MONEY"), QStringLiteral("ROOM_OWE_MONEY"),
                                     QStringLiteral("COMMISSION_OWE_MONEY")};
    return columns;
}

// The callback supplies an amount by column name, so the same arithmetic serves dataset fields,
// stored values and imported rows. A price of 500000 with 20000 and 3000 for the attached room and
// facilities gives a sum of 523000; with 100000 paid, 423000 is owed. Fees of 800 with 300 paid
// leave 500. The amount owed turns negative when more was paid than the sum.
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

// Keeps "no amount" apart from zero: null, blank and unreadable values give nullopt, while a
// stored 0 gives 0. Callers that need a number put AmountOr0 around it.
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

// Lets the same functions work on ordinary and on returned rooms, which are stored in different
// tables. The query's table name goes into statement text, so it is used only if it is a valid
// name; otherwise the ordinary room table is taken.
QString RoomStoreTable(const TQZDataSet& room)
{
    if (const auto* q = qobject_cast<const TQZQuery*>(&room); q && IsSafeColumnName(q->TableName()))
        return q->TableName();
    return kRoomTable;
}

// Takes the old value of the key because locks and updates must find the row as it is stored, even
// while an edit is pending.
QString StoredRoomRecordID(const TQZDataSet& room)
{
    return room.FieldByName(kRoomKey).OldValue().toString();
}

// Writes the given amounts and the totals that follow from them in one transaction, then refreshes
// the row on screen. StoreRoomSums calls it with its own transaction open, which is why the
// refresh hangs on the commit and does not simply follow the update.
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
    // A new room has no stored row to update, so the amounts go into its fields only. The totals
    // are not set on this path; ApplyRoomSaveRule derives them from the fields.
    if (room.State() == TDataSetState::Insert) {
        for (const auto& [column, amount] : values)
            room.FieldByName(column).SetValue(Bound(amount));
        return;
    }
    const QString id = StoredRoomRecordID(room);
    const QString table = RoomStoreTable(room);
    TQZDatabase& db = room.Database();
    TQZTransaction tx(db);
    // The stored amounts the totals follow, read with the row locked (on
    // SQLite the transaction holds the write lock already), so that they stay
    // as read until the commit; the columns written here count as written.
    QStringList read{QStringLiteral("REAL_ROOM_MONEY"),  QStringLiteral("REAL_PERTAIN_ROOM_MONEY"),
                     QStringLiteral("REAL_PERTAIN_FACILITY_MONEY"), QStringLiteral("ROOM_PAY_MONEY"),
                     QStringLiteral("COMMISSION_MONEY"), QStringLiteral("COMMISSION_PAY_MONEY")};
    // A returned sale's refund still owed follows the amount paid.
    const bool refund = KeepsRefund(table) && columns.contains(QStringLiteral("ROOM_PAY_MONEY"));
    if (refund)
        read << QStringLiteral("RETURN_FELL_BACK_MONEY");
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(read.join(QStringLiteral(", ")), table, kRoomKey)
                           + db.Dialect().LockRowsClause();
    auto stored = OpenADOQuery(db, select, {id});
    // No row means the room has been deleted since it was listed. Raising here leaves the
    // transaction uncommitted.
    if (!stored->isValid())
        throw EUpdateNotApplied(db.Backend(), TUpdateKind::Modify, select);
    QHash<QString, TQZDecimal> amounts;
    for (int c = 0; c < read.size(); ++c)
        amounts.insert(read.at(c), AmountOr0(StoredMoney(stored->value(c))));
    stored.reset();
    // The new amounts replace the stored ones before the totals are derived. If the stored sum is
    // 523000 and the call hands over 150000 as ROOM_PAY_MONEY, the amount owed becomes 373000.00.
    // ROOM_FIRST_PAY_MONEY and SELL_EMPLOYEE_MONEY are not among the amounts read and are passed
    // over, since no total depends on them.
    for (const auto& [column, amount] : values)
        if (amounts.contains(column))
            amounts.insert(column, AmountOr0(amount).Rounded(kMoneyScale));
    auto amount = [&](const QString& column) { return amounts.value(column); };
    const TRoomTotals totals = DeriveRoomTotals(amount);
    QStringList sets;
    QVariantList params;
    // The totals are the derived ones, whatever the columns handed over say.
    const std::pair<QString, TQZDecimal> derived[] = {{QStringLiteral("REAL_ROOM_SUM_MONEY"), totals.SumMoney},
                                                      {QStringLiteral("ROOM_OWE_MONEY"), totals.OweMoney},
                                                      {QStringLiteral("COMMISSION_OWE_MONEY"), totals.CommissionOweMoney}};
    auto isDerived = [&](const QString& column) {
        return std::any_of(std::begin(derived), std::end(derived), [&](const auto& d) { return d.first == column; })
               || (refund && column == QLatin1String("RETURN_OWE_MONEY"));
    };
    // A column may stand only once in a SET list, so derived columns are left to the loop after
    // this one. Names and parameters are appended together to keep the placeholders and their
    // values in the same order.
    for (const auto& [column, value] : values) {
        if (isDerived(column))
            continue;
        sets << column + QStringLiteral(" = ?");
        params << Bound(value);
    }
    for (const auto& [column, value] : derived) {
        sets << column + QStringLiteral(" = ?");
        params << Bound(value);
    }
    // With 100000 paid and 30000 already given back, the refund still owed is 70000.00.
    if (refund) {
        const TQZDecimal refundOwed =
            (amount(QStringLiteral("ROOM_PAY_MONEY")) - amount(QStringLiteral("RETURN_FELL_BACK_MONEY"))).Rounded(kMoneyScale);
        sets << QStringLiteral("RETURN_OWE_MONEY = ?");
        params << Bound(refundOwed);
    }
    params << id;
    const QString write = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(QStringLiteral(", ")), kRoomKey);
    if (ExecADORows(db, write, params) == 0)
        throw EUpdateNotApplied(db.Backend(), TUpdateKind::Modify, write);
    QStringList refreshed = columns + RoomDerivedTotalColumns();
    if (refund)
        refreshed << QStringLiteral("RETURN_OWE_MONEY");
    // The row takes the stored values only once they are stored for good.
    // A row that has moved on, or whose room another workstation deleted
    // meanwhile, is left as it is: the write is committed all the same.
    TQZTransaction::AfterCommit(db, [room = QPointer<TQZDataSet>(&room), id, refreshed, table] {
        // The commit may be that of an outer transaction and come later, when the dataset has been
        // destroyed, closed or moved to another room. The guarded pointer is null in the first
        // case, and comparing the ids keeps this room's values out of another room's row.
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
// Leaves the condition empty, which StoreRoomSums takes to mean every row of the room in that
// table.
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

// Uses the same table and amount column as RoomPaySum but counts only receipts of one type.
// Receipts of 20000 as 首付款 and 80000 of another type give 20000 here and 100000 there.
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

// With no staff rows the room's column becomes null instead of 0, so "nobody entered" stays
// distinct from a commission of zero.
TRoomSum StaffCommissionSum()
{
    TRoomSum s = Sum("SELL_EMPLOYEE_MONEY", "QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE", "SELL_EMPLOYEE_MONEY");
    s.EmptyWhenNone = true;
    return s;
}

// Recomputes the sums from the stored detail rows instead of adding a difference, so a repeated
// call gives the same result. The detail rows must be saved before the call, as unsaved ones are
// not counted. The result holds the sums in the order of `sums` and tells whether the room was
// written.
TRoomSumsResult StoreRoomSums(TQZDataSet& room, const std::vector<TRoomSum>& sums)
{
    TRoomSumsResult result;
    if (room.State() == TDataSetState::Insert)
        throw std::logic_error("the rows of a sale belong to a stored room");
    const QString id = StoredRoomRecordID(room);
    TQZDatabase& db = room.Database();
    TQZTransaction tx(db);
    // The room first: another workstation's rows of the same room, saved at
    // the same moment, are summed here once its save has committed (and
    // ours there), so that neither sum leaves the other's rows out.
    const QString table = RoomStoreTable(room);
    if (!LockStoredRoom(db, id, table))
        throw EUpdateNotApplied(db.Backend(), TUpdateKind::Modify, table);
    // The sums of one table in one statement: a sum under a condition takes
    // only its rows (none: null, as a sum of no row).
    std::vector<std::optional<TQZDecimal>> sumOf(sums.size());
    std::vector<bool> read(sums.size(), false);
    // The first sum not yet read leads a group, and the later ones on the same table join its
    // statement. Given the receipts, the first payment and the fees charged, the first two share
    // one select and the third gets its own.
    for (size_t first = 0; first < sums.size(); ++first) {
        if (read[first])
            continue;
        const TRoomSum& head = sums[first];
        if (!IsSafeIdentifier(head.Table))
            throw std::invalid_argument("a sum of a sale names a table or column that is no identifier");
        QStringList items;
        QVariantList params;
        std::vector<size_t> members;
        for (size_t k = first; k < sums.size(); ++k) {
            const TRoomSum& s = sums[k];
            if (read[k] || s.Table != head.Table)
                continue;
            if (!IsSafeIdentifier(s.AmountColumn))
                throw std::invalid_argument("a sum of a sale names a table or column that is no identifier");
            // Null rows count as 0; no row at all gives null.
            if (s.Condition.isEmpty()) {
                items << QStringLiteral("SUM(COALESCE(%1, 0))").arg(s.AmountColumn);
            } else {
                // The CASE has no ELSE, so rows outside the condition give null and drop out of
                // the sum. If none matches, the sum is null, the same answer as for a room without
                // rows.
                items << QStringLiteral("SUM(CASE WHEN %1 THEN COALESCE(%2, 0) END)").arg(s.Condition, s.AmountColumn);
                params += s.Params;
            }
            members.push_back(k);
            read[k] = true;
        }
        // The id comes last because its placeholder stands in the WHERE clause, behind those of
        // the conditions in the select list.
        params << id;
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(items.join(QStringLiteral(", ")), head.Table, kRoomKey);
        auto q = OpenADOQuery(db, sql, params);
        // `members` leads from a result column back to the sum's place in the caller's list, which
        // may lie between sums of other tables.
        for (size_t m = 0; m < members.size(); ++m)
            sumOf[members[m]] = q->isValid() ? StoredMoney(q->value(int(m))) : std::nullopt;
    }
    TRoomMoneyValues values;
    bool changed = false;
    for (size_t k = 0; k < sums.size(); ++k) {
        const TRoomSum& s = sums[k];
        const std::optional<TQZDecimal>& sum = sumOf[k];
        result.Sums.push_back(sum);
        // Compares with the value the row shows, taking null as 0 on both sides, so a change from
        // null to 0 alone causes no write.
        const TQZDecimal shown = AmountOr0(StoredMoney(room.FieldByName(s.RoomColumn).Value()));
        if (AmountOr0(sum) != shown)
            changed = true;
        // A sum without rows is stored as 0, unless it asks to stay empty.
        values.emplace_back(s.RoomColumn, sum || s.EmptyWhenNone ? sum : std::optional<TQZDecimal>(TQZDecimal()));
    }
    // One differing sum sends them all, and the totals are derived again with them. If none
    // differs, the room is not written and `Written` keeps its initial value.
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

QStringList RoomTableColumns(const QString& table = kRoomTable)
{
    QStringList names;
    // A table missing from the schema gives an empty list, not an error.
    if (const TTableDef* t = OriginalSchema().FindTable(table))
        for (const TColumnDef& c : t->Columns)
            names << c.Name;
    return names;
}
} // namespace

// The columns that have their own way to the table: the status with its verifier and date, and the
// sale money. An ordinary save that wrote them too could put values from an older reading back
// over a newer verify or receipt.
const QStringList& RoomKeptColumns()
{
    static const QStringList columns =
        QStringList{kStatusId, QStringLiteral("VERIFY_NAME"), QStringLiteral("VERIFY_DATE")} + RoomSaleMoneyColumns();
    return columns;
}

// Inserts need every column, while updates must leave the kept ones out. SetRowStatements fills
// the writer's statements from one column list, so it runs twice: the insert of the first run is
// set aside and put back after the second run has replaced it. The second call must therefore come
// before the last assignment.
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

// The region is part of the key, so the update finds no row if the room has been moved to another
// region since it was read. Insert and delete are emptied, which limits this writer to changing
// stored rooms.
void SetupRoomStatusWriter(TQZUpdateSQL& writer, const QString& table)
{
    writer.SetRowStatements(table,
                            {QStringLiteral("REGION_RECORD_ID"), kRoomKey, kStatusId, QStringLiteral("VERIFY_NAME"),
                             QStringLiteral("VERIFY_DATE")},
                            {QStringLiteral("REGION_RECORD_ID"), kRoomKey});
    writer.InsertSQL.clear();
    writer.DeleteSQL.clear();
}

// Brings the row into line before it is saved: totals, address, order key and sale basis. With
// `takeStored` an edited row first takes over what is stored now; this has to come before the
// derivation, or the totals would follow outdated amounts. Inserted rows skip that step, having no
// stored counterpart.
void ApplyRoomSaveRule(TQZDataSet& room, bool takeStored)
{
    const QString table = RoomStoreTable(room);
    if (takeStored && room.State() == TDataSetState::Edit) {
        TQZDatabase& db = room.Database();
        // Another workstation's write-back waits from here until this save
        // commits, so the totals below stay true to what is stored.
        if (TQZTransaction::Active(db) && !LockStoredRoom(db, StoredRoomRecordID(room), table))
            throw EUpdateNotApplied(db.Backend(), TUpdateKind::Modify, table);
        // Every column this edit has not changed as stored now (another
        // workstation's edit of it stands), so that what the rule derives
        // follows the room as it is, and only this edit's columns differ.
        QStringList stored = RoomKeptColumns();
        // A field still equal to its old value was not changed by this edit and is read again. If
        // this edit lowered the price from 500000 to 480000 while another workstation entered a
        // client name, the name is taken over and the new price stays. The kept columns are read
        // again in either case, as the row update does not write them.
        for (const QString& column : RoomTableColumns(table))
            if (const TQZField* f = room.FindField(column);
                f && f->FieldKind() == TFieldKind::Data && !stored.contains(column)
                && SameStoredValue(*f, f->Value(), f->OldValue()))
                stored << column;
        room.RefreshFields(stored, table, {kRoomKey});
    }
    const TRoomTotals totals = DeriveRoomTotals(
        [&](const QString& column) { return AmountOr0(StoredMoney(room.FieldByName(column).Value())); });
    room.FieldByName(QStringLiteral("REAL_ROOM_SUM_MONEY")).SetValue(Bound(totals.SumMoney));
    room.FieldByName(QStringLiteral("ROOM_OWE_MONEY")).SetValue(Bound(totals.OweMoney));
    room.FieldByName(QStringLiteral("COMMISSION_OWE_MONEY")).SetValue(Bound(totals.CommissionOweMoney));
    // Address and order key follow from the region, so a room moved to another region gets both
    // anew, and text typed into these fields is replaced.
    const QString region = room.FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString();
    const TRegionPath path = GetRegionPath(region);
    room.FieldByName(QStringLiteral("HOUSE_ADD")).SetAsString(path.Names);
    room.FieldByName(QStringLiteral("HOUSE_ORDER_ID")).SetAsString(path.Orders);
    TQZField& basis = room.FieldByName(QStringLiteral("SELL_AREA"));
    if (basis.AsString().isEmpty())
        basis.SetAsString(QStringLiteral("按建筑面积"));
}

TStatusVerifyTarget RoomVerifyTarget()
{
    return {kRoomTable, QStringLiteral("QZ_ROOM_STATUS_TABLE"), RoomStatusPicker()};
}

// Points the same verify at the returned rooms, with their own status table and picker.
TStatusVerifyTarget ReturnRoomVerifyTarget()
{
    return {QStringLiteral("QZ_RETURN_ROOM_TABLE"), QStringLiteral("QZ_RETURN_ROOM_STATUS_TABLE"), ReturnRoomStatusPicker()};
}

// Lets the user pick a status and stores it with the user's name and the work date. True means the
// new status was saved; a cancelled picker, an unchanged status and a refusal all give false.
bool VerifyRoomStatus(TQZQuery& rooms, TQZUpdateSQL& statusWriter, TQZUpdateSQL& rowWriter, QWidget* owner,
                      const TStatusVerifyTarget& target)
{
    if (!rooms.Active() || rooms.IsEmpty())
        return false;
    // Runs on every way out from here, errors included. It puts the row writer back, drops an edit
    // that was not saved and restores the active colour; otherwise the next ordinary save would go
    // through the status writer and store nothing but the status columns.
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
            // The stored status word is compared with the word the list shows. If the list says
            // one status and the table another, somebody verified the room in between and the user
            // is asked to reload. An empty result, from a status id without an entry in the status
            // table, does not stop the verify.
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
            // The status as stored now is what the write replaces.
            rooms.RefreshFields({kStatusId, QStringLiteral("VERIFY_NAME"), QStringLiteral("VERIFY_DATE")}, target.Table,
                                {kRoomKey});
            // From here the save goes through the narrow writer, so other columns of the row are
            // not written along.
            rooms.SetUpdateObject(&statusWriter);
            if (rooms.QZDS)
                rooms.QZDS->SetActiveColor(false);
            TQueryFlags quiet(rooms, TQueryFlags::ProgramEdit);
            rooms.EditRecord();
            rooms.FieldByName(kStatusId).SetAsString(chosenId);
            // A looked-up word follows the id by itself; only a real data column has to be filled
            // in.
            if (TQZField* word = rooms.FindField(QStringLiteral("STATUS")); word && word->FieldKind() == TFieldKind::Data)
                word->SetAsString(chosen);
            rooms.FieldByName(QStringLiteral("VERIFY_NAME")).SetAsString(SessionUserName);
            rooms.FieldByName(QStringLiteral("VERIFY_DATE")).SetAsString(SessionWorkDate);
            rooms.SaveRecord();
            // Without a successful save the transaction ends uncommitted, and the row lock goes
            // with it.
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

// Passes the words of the status list to the room list and notes the initial status. A closed
// status list or a missing column means that the loop does not run, and the closing word then
// falls back to "已售".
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
            // Remembers that the list has a closing status, so that the fallback below does not
            // replace it.
            closed = true;
        } else if (kind == QStringLiteral("初始状态") && InitialRoomStatusID.isEmpty()) {
            // The first initial status in list order is taken and kept: once the shared id is set,
            // later calls leave it alone.
            InitialRoomStatusID = statuses.RowText(row, id->Index());
        }
    }
    if (!closed)
        rooms.SetStatusEditEndValue(QStringLiteral("已售"));
}

// Lists the tables whose rows hang on a room, in the order in which they are deleted. The entries
// marked as receipts are skipped when a single room's dependents are deleted, which is why they
// carry no room message.
const std::vector<TRoomDependent>& RoomDependents()
{
    static const std::vector<TRoomDependent> dependents = [] {
        struct TEntry {
            const char* Table;
            const char* RoomMessage;
            const char* RegionMessage;
            bool Receipts;
        };
        const TEntry entries[] = {
            {"QZ_REAL_PERTAIN_FACILITY_TABLE", "该房屋的附属设施资料删除过程发生错误", "该房产的房屋附属设施资料删除过程发生错误", false},
            {"QZ_REAL_PERTAIN_ROOM_TABLE", "该房屋的附属房产资料删除过程发生错误", "该房产的房屋附属房产资料删除过程发生错误", false},
            {"QZ_ROOM_COMMISSION_MONEY_TABLE", "该房屋的代办费用资料删除过程发生错误", "该房产的房屋代办费用资料删除过程发生错误", false},
            {"QZ_CLIENT_OUGHT_MONEY_TABLE", "该房屋的销售付款计划资料删除过程发生错误", "该房产的房屋销售付款计划资料删除过程发生错误", false},
            {"QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE", "该房屋的销售代表佣金资料删除过程发生错误", "该房产的房屋销售代表佣金资料删除过程发生错误", false},
            {"QZ_ROOM_AWAKE_TABLE", "该房屋的事物提醒资料删除过程发生错误", "该房产的房屋事务提醒资料删除过程发生错误", false},
            {"QZ_ROOM_COMMISSION_PAY_MONEY_TABLE", "", "该房产的代办费用收款资料删除过程发生错误", true},
            {"QZ_ROOM_PAY_MONEY_TABLE", "", "该房产的房屋销售收款资料删除过程发生错误", true},
            {"QZ_PRINT_PAY_MONEY_TABLE", "", "该房产的房屋销售收款资料删除过程发生错误", true},
        };
        std::vector<TRoomDependent> list;
        // The messages hold Chinese text and must be decoded as UTF-8; the table names are plain
        // ASCII, for which Latin-1 is enough.
        for (const TEntry& e : entries)
            list.push_back({QString::fromLatin1(e.Table), QString::fromUtf8(e.RoomMessage), QString::fromUtf8(e.RegionMessage),
                            e.Receipts});
        return list;
    }();
    return dependents;
}

namespace {
const QString kPicturesFailed = QStringLiteral("该房产的房屋图片资料删除过程发生错误");
const QString kFilesFailed = QStringLiteral("该房产的房屋文档资料删除过程发生错误");
} // namespace

// Works on the whole body tables, not on one room, and removes each body whose id no list row
// names any more. The list rows must be deleted first, or their bodies still count as referred to.
// A failure with the pictures returns at once and leaves the documents untouched.
bool DeleteOrphanRoomBodies(TQZDatabase& db)
{
    for (const TAttachmentKind* k : {&RoomPictures(), &RoomFiles()})
        if (!ExecADOSQL(db, QStringLiteral("DELETE FROM %1 WHERE %2 NOT IN (SELECT %2 FROM %3)")
                                .arg(k->BlobTable, k->IdColumn, k->ListTable)))
            return false;
    return true;
}

// The empty text selects the standard messages for pictures and documents.
QString DeleteRoomDependents(const QString& roomRecordId) { return DeleteRoomDependentsWith(roomRecordId, {}); }

// Returns an empty string on success and otherwise the message of the first step that failed; the
// later steps are then not run. No transaction is opened here, so undoing the deletes already made
// depends on one the caller holds. Receipt tables are left alone.
QString DeleteRoomDependentsWith(const QString& roomRecordId, const QString& attachmentMessage)
{
    for (const TRoomDependent& d : RoomDependents())
        if (!d.Receipts
            && !ExecSQL(kDataBaseAlias, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(d.Table, kRoomKey), {roomRecordId}))
            return d.RoomMessage;
    if (!DeleteOwnerAttachments(RoomPictures(), roomRecordId))
        return attachmentMessage.isEmpty() ? kPicturesFailed : attachmentMessage;
    if (!DeleteOwnerAttachments(RoomFiles(), roomRecordId))
        return attachmentMessage.isEmpty() ? kFilesFailed : attachmentMessage;
    return {};
}

// --- a room that starts its sale afresh ------------------------------------------------

void ResetRoomSale(TQZDataSet& room, TRoomSaleReset kind)
{
    // Changes the fields of the current row only; saving them is left to the caller. The sum
    // starts as the bare price because the attached rooms and facilities are set to 0 right after
    // it.
    auto set = [&](const char* column, const QVariant& value) { room.FieldByName(QString::fromLatin1(column)).SetValue(value); };
    set("REAL_ROOM_SUM_MONEY", room.FieldByName(QStringLiteral("REAL_ROOM_MONEY")).Value());
    for (const char* column : {"REAL_PERTAIN_ROOM_MONEY", "REAL_PERTAIN_FACILITY_MONEY", "ROOM_FIRST_PAY_MONEY",
                               "ROOM_PAY_MONEY", "ROOM_OWE_MONEY", "COMMISSION_MONEY", "COMMISSION_PAY_MONEY",
                               "COMMISSION_OWE_MONEY"})
        set(column, 0);
    // These become null, not zero or empty text, so the room shows no sale date, client or
    // salesperson.
    for (const char* column : {"SELL_DATE", "CLIENT_NAME", "SELL_EMPLOYEE_NAME"})
        set(column, QVariant());
    // The other kinds of reset end here and keep the staff commission and the surveyed areas. For
    // OtherUnit these are cleared as well: the commission to 0, the survey figures to null.
    if (kind != TRoomSaleReset::OtherUnit)
        return;
    set("SELL_EMPLOYEE_MONEY", 0);
    for (const char* column : {"SURVEY_INSIDE_AREA", "SURVEY_PUBLIC_AREA", "SURVEY_BUILD_AREA", "SURVEY_DIFFERENCE_AREA",
                               "SURVEY_DIFFERENCE_MONEY"})
        set(column, QVariant());
}
