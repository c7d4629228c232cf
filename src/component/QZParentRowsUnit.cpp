#include "QZParentRowsUnit.h"

#include "QZConnection.h"
#include "QZDbError.h"
#include "QZMsgUnit.h"

#include <QSet>
#include <QSqlQuery>

namespace {

const std::vector<TParentLink>& Links()
{
    static const std::vector<TParentLink> links = [] {
        const QString room = QStringLiteral("ROOM_RECORD_ID");
        const QString employee = QStringLiteral("EMPLOYEE_RECORD_ID");
        const QString client = QStringLiteral("CLIENT_RECORD_ID");
        const QString company = QStringLiteral("COMPANY_ID");
        // A returned sale keeps its rows under its ROOM_RECORD_ID, as a room does.
        const QStringList rooms{QStringLiteral("QZ_ROOM_TABLE"), QStringLiteral("QZ_RETURN_ROOM_TABLE")};
        const QString region = QStringLiteral("REGION_RECORD_ID");
        const QString regions = QStringLiteral("QZ_REGION_TABLE");
        const QString model = QStringLiteral("MODEL_RECORD_ID");
        std::vector<TParentLink> l{
            {QStringLiteral("QZ_CLIENT_DEMAND_TABLE"), client, {QStringLiteral("QZ_SEE_CLIENT_TABLE")}, client},
            {QStringLiteral("QZ_EMPLOYEE_MASTER_FILE_TABLE"), employee, {QStringLiteral("QZ_EMPLOYEE_TABLE")}, employee},
            {QStringLiteral("QZ_EMPLOYEE_MASTER_PICTURE_TABLE"), employee, {QStringLiteral("QZ_EMPLOYEE_TABLE")}, employee},
            // An employee under its department (the company record included).
            {QStringLiteral("QZ_EMPLOYEE_TABLE"), company, {QStringLiteral("SYS_COMPANY_TABLE")}, company},
            {QStringLiteral("QZ_MODEL_MASTER_PICTURE_TABLE"), model, {QStringLiteral("QZ_ROOM_MODEL_TABLE")}, model},
            // A region under its parent; a project stands under the tree's
            // root, which is no row. (A region's own REGION_RECORD_ID is its
            // key.)
            {regions, QStringLiteral("PRIOR_ID"), {regions}, region, {QStringLiteral("G001"), QStringLiteral("G002")}},
        };
        // A region's id is freed with it and given to the next region added
        // under the same parent, which would list (or, for a project's
        // rights, open to its users) what was saved under the deleted one.
        for (const char* table : {"QZ_REGION_MASTER_PICTURE_TABLE", "QZ_REGION_MASTER_FILE_TABLE", "QZ_ROOM_TABLE",
                                  "QZ_RETURN_ROOM_TABLE", "QZ_SEE_CLIENT_TABLE", "QZ_ROOM_MODEL_TABLE",
                                  "SYS_USER_REGION_RIGHT_TABLE"})
            l.push_back({QString::fromLatin1(table), region, {regions}, region});
        // (A reminder is not among them: it may stand for a region or for
        // no room at all.)
        for (const char* table :
             {"QZ_REAL_PERTAIN_FACILITY_TABLE", "QZ_REAL_PERTAIN_ROOM_TABLE", "QZ_ROOM_COMMISSION_MONEY_TABLE",
              "QZ_CLIENT_OUGHT_MONEY_TABLE", "QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE",
              "QZ_ROOM_COMMISSION_PAY_MONEY_TABLE", "QZ_ROOM_PAY_MONEY_TABLE", "QZ_ROOM_MASTER_PICTURE_TABLE",
              "QZ_ROOM_MASTER_FILE_TABLE"})
            l.push_back({QString::fromLatin1(table), room, rooms, room});
        return l;
    }();
    return links;
}

} // namespace

std::vector<const TParentLink*> ParentLinksOf(const QString& table)
{
    std::vector<const TParentLink*> found;
    for (const TParentLink& l : Links())
        if (l.Table.compare(table, Qt::CaseInsensitive) == 0)
            found.push_back(&l);
    return found;
}

bool HoldsChildRows(const QString& table)
{
    for (const TParentLink& l : Links())
        for (const QString& parent : l.ParentTables)
            if (parent.compare(table, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

bool ParentRowStored(TQZDatabase& db, const TParentLink& link, const QString& key)
{
    return MissingParentRows(db, link, {key}).isEmpty();
}

QStringList MissingParentRows(TQZDatabase& db, const TParentLink& link, const QStringList& keys)
{
    QStringList missing;
    for (const QString& key : keys)
        if (!link.Roots.contains(key))
            missing << key;
    missing.sort();
    missing.removeDuplicates();
    // Within what a statement binds on every back-end (999 on an older SQLite).
    constexpr qsizetype kKeysAStatement = 500;
    for (const QString& table : link.ParentTables) {
        QSet<QString> found;
        for (qsizetype from = 0; from < missing.size(); from += kKeysAStatement) {
            const QStringList part = missing.mid(from, kKeysAStatement);
            const QString sql = QStringLiteral("SELECT ") + link.ParentColumn + QStringLiteral(" FROM ") + table
                                + QStringLiteral(" WHERE ") + link.ParentColumn + QStringLiteral(" IN (")
                                + QStringList(part.size(), QStringLiteral("?")).join(QStringLiteral(", "))
                                + QLatin1Char(')') + db.Dialect().LockRowsClause();
            QSqlQuery q(db.Handle());
            if (!db.Exec(q, sql, QVariantList(part.cbegin(), part.cend())))
                throw EDatabaseError(q.lastError(), db.Backend(), sql);
            while (q.next())
                found.insert(q.value(0).toString());
        }
        missing.removeIf([&](const QString& key) { return found.contains(key); });
        if (missing.isEmpty())
            break;
    }
    return missing;
}

void RefuseParentGone()
{
    // Another workstation deleted the parent since it was read.
    ShowMsg(QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
    throw EParentRowGone();
}

void LockParentRows(TQZDatabase& db, const QString& table, const QString& where, const QVariantList& params)
{
    const QString lock = db.Dialect().LockRowsClause();
    if (lock.isEmpty())
        return;
    const QString sql = QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + where + lock;
    QSqlQuery q(db.Handle());
    if (!db.Exec(q, sql, params))
        throw EDatabaseError(q.lastError(), db.Backend(), sql);
}
