// The query component: delete and verify.
#include "QZQueryUnit.h"

#include "QZBind.h"
#include "QZMsgUnit.h"
#include "QZParentRowsUnit.h"
#include "QZSQLUnit.h"
#include "QZTransaction.h"

#include <QSqlQuery>

#include <utility>

bool TQZQuery::DeleteDetail()
{
    if (DetailTable.isEmpty())
        return true;
    if (QyDetail)
        QyDetail->CloseData();
    if (KeyValue.isEmpty()) {
        ShowMsg(QStringLiteral("没有KeyValue 属性"));
        throw EAbort();
    }
    const bool ok = IsSafeIdentifier(DetailTable) && IsSafeIdentifier(KeyValue)
                    && ExecSQL(DatabaseName(),
                               QStringLiteral("DELETE FROM ") + DetailTable + QStringLiteral(" WHERE ") + KeyValue
                                   + QStringLiteral(" = ?"),
                               QVariantList{m_deleteKey});
    if (!ok) {
        ShowMsg(DetailDError + QStringLiteral("删除过程发生错误"));
        throw EAbort();
    }
    return true;
}

void TQZQuery::LockParentRow(const QString& conditions, const QVariantList& params)
{
    // The detail rows are stored under the record too (a template's body
    // under its row), written by saves of their own.
    const bool parent = HoldsChildRows(m_tableName) || !DetailTable.isEmpty();
    if (conditions.isEmpty() || !parent || !IsSafeIdentifier(m_tableName))
        return;
    LockParentRows(Database(), m_tableName, conditions, params);
}

bool TQZQuery::DeleteBySQL(const QString& conditions, const QVariantList& params)
{
    int affected = -1;
    try {
        if (!IsSafeIdentifier(m_tableName))
            throw EDataSetError(QStringLiteral("表名“%1”不正确").arg(m_tableName));
        TQZDatabase& db = Database();
        auto q = std::make_shared<QSqlQuery>(db.Handle());
        const QString sql = QStringLiteral("DELETE FROM ") + m_tableName + QStringLiteral("  WHERE ") + conditions;
        if (!db.Exec(*q, sql, params)) {
            const QSqlError error = q->lastError();
            TQZTransaction::KeepUntilEnd(db, q);
            throw EDatabaseError(error, db.Backend(), sql);
        }
        affected = RowsAffected(*q);
        m_beforePostDone = true;
    } catch (const std::exception&) {
        ShowMsg(QStringLiteral("数据删除过程发生错误"));
        throw EAbort();
    }
    if (affected == 0) {
        // Nothing was deleted: the row is gone or its key changed elsewhere.
        ShowMsg(QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
        throw EAbort();
    }
    return true;
}

void TQZQuery::DeleteRecord()
{
    Saved = false;
    m_beforePostDone = false;
    // A new record is not stored (one whose save was refused is still
    // being inserted): deleting it only abandons it. (Going on would first
    // cancel it, and the question and the delete would then hit the stored
    // row the cursor falls back to.)
    if (State() == TDataSetState::Insert) {
        CancelRecord();
        return;
    }
    if (!TQZDataSet::Active() || IsEmpty())
        throw EAbort();
    if (ActiveStatus && !DeferApply && !ProgramEdit) {
        const QString s = StatusText();
        if (!IsBlank(s)) {
            if (m_endStatus && m_endStatus->contains(s)) {
                ShowMsg(QStringLiteral("状态为：  “ ") + s + QStringLiteral(" ”  ") + QStringLiteral(" 的记录不能删除"));
                throw EAbort();
            }
            if (!m_endStatus && m_editStatus && !m_editStatus->contains(s)) {
                ShowMsg(QStringLiteral("状态为： “ ") + s + QStringLiteral(" ”  ") + QStringLiteral(" 的记录不能删除"));
                throw EAbort();
            }
        }
    }
    const QString refusal = MasterRefusal(TStatusOp::Delete);
    if (!refusal.isEmpty()) {
        ShowMsg(refusal);
        throw EAbort();
    }
    if (IsEditing()) {
        Cancel();
        // The delete works on the record as it is stored, not on a change
        // that a refused save left in the cache.
        RevertUpdate(std::exchange(m_refusedChange, {}));
    }
    FillOldValues();
    QVariantList params;
    const QString conditions = BuildUpdateSQL(&params);
    if (!DeferApply && !DeleteHookReadsStatus)
        CheckStoredStatus(conditions, params, TStatusOp::Delete);
    if (!NoDeleteConfirm && !AskYesNo(QStringLiteral("请确认是否删除")))
        throw EAbort();
    NoDeleteConfirm = false;
    if (!KeyValue.isEmpty())
        m_deleteKey = FieldByName(KeyValue).AsString();

    const TQZBookmark row = GetBookmark();
    const bool cached = CachedUpdates();
    if (cached && !DeferApply) {
        const bool standard = SqlType == urStandard;
        if (!standard && ApplyBySQL && (m_tableName.isEmpty() || conditions.isEmpty())) {
            ShowMsg(QStringLiteral("没有TableName或LSQLEND"));
            throw EAbort();
        }
        const bool statementPath = (standard || ApplyBySQL) && !m_tableName.isEmpty() && !conditions.isEmpty();
        // The record and its detail rows go in one transaction: when the
        // record's delete fails, its details come back with it.
        try {
            TQZTransaction tx(Database());
            LockParentRow(conditions, params);
            DeleteDetail();
            Delete();
            if (statementPath) {
                DeleteBySQL(conditions, params);
                tx.Commit();
                ForgetUpdate(row);
                CancelRecord();
            } else {
                ApplyUpdates();
                tx.Commit();
            }
        } catch (const std::exception& e) {
            RevertUpdate(row);
            CancelRecord();
            if (dynamic_cast<const EUpdateNotApplied*>(&e)) {
                ShowMsg(QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
                throw EAbort();
            }
            throw;
        }
    } else if (!cached) {
        // Written at once: the details first, so that a key they hold on the
        // record never blocks its delete.
        TQZTransaction tx(Database());
        LockParentRow(conditions, params);
        DeleteDetail();
        Delete();
        tx.Commit();
    } else {
        // Deferred: the window applies the record's delete later.
        Delete();
        DeleteDetail();
    }
    ProgramEdit = false;
    DeferApply = false;
    Saved = true;
}

void TQZQuery::CheckRecord(const QString& status)
{
    if (!TQZDataSet::Active() || IsEmpty())
        return;
    ProgramEdit = true;
    try {
        EditRecord();
        FieldByName(QStringLiteral("STATUS")).SetAsString(status);
        FieldByName(QStringLiteral("VERIFY_NAME")).SetAsString(UserName);
        FieldByName(QStringLiteral("VERIFY_DATE")).SetAsString(WorkDate);
        if (SqlType == urSql_Server && CachedUpdates() && DeferApply)
            PostAndApply(true);
        else
            SaveRecord();
    } catch (...) {
        ProgramEdit = false;
        // A refused verify leaves the row as it was read: also when its
        // change was posted before the apply failed.
        if (IsEditing())
            CancelRecord();
        else
            RevertUpdate(std::exchange(m_refusedChange, {}));
        throw;
    }
    ProgramEdit = false;
    if (IsEditing())
        CancelRecord();
}
