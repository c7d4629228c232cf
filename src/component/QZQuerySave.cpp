// The query component: validation, lookup checks and the save paths.
#include "QZQueryUnit.h"

#include "QZBind.h"
#include "QZDataSourceUnit.h"
#include "QZDbErrorMap.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZParentRowsUnit.h"
#include "QZRecordKeysUnit.h"
#include "QZSQLUnit.h"
#include "QZTransaction.h"

#include <QComboBox>
#include <algorithm>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QScopeGuard>
#include <QScopedValueRollback>

namespace {

// A date in the program's short format (two-digit years in the century
// window), optionally followed by a time.
bool ParseShortDate(const QString& text, QDate* date, bool* hasTime)
{
    return TryStrToDateAndTime(text, date, nullptr, hasTime);
}

QString ControlText(const QWidget* w)
{
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    return w->property("text").toString();
}

// The value of a key column as a bound value of its field's kind.
QVariant KeyParam(const TQZField& f, const QString& text)
{
    switch (f.DataType()) {
    case TFieldType::Boolean:
        return text == QLatin1String("True") || text == QLatin1String("1") || text == QStringLiteral("是");
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::LargeInt: {
        bool ok = false;
        const qint64 n = text.trimmed().toLongLong(&ok);
        return ok ? QVariant(n) : QVariant(MoneyTextToFloat(text));
    }
    case TFieldType::Float: return MoneyTextToFloat(text);
    case TFieldType::Date: {
        QDate d;
        return ParseShortDate(text, &d, nullptr) ? QVariant(IsoDateText(d)) : QVariant(text);
    }
    case TFieldType::DateTime: {
        // The one stored form, so that a key compares equal on every back-end.
        QDate d;
        bool timed = false;
        if (ParseShortDate(text, &d, &timed) && !timed)
            return IsoDateText(d) + QStringLiteral(" 00:00:00");
        return text;
    }
    default: return text;
    }
}

// The columns the WHERE of a modify statement compares, in their order
// (upper-cased, as the statement's text is read); none when the statement
// has no SET or no WHERE.
std::optional<std::vector<TQZQuery::TKeyColumn>> ModifyKeyColumns(const QStringList& modifySql)
{
    QString text;
    for (const QString& line : modifySql)
        text += QLatin1Char(' ') + line;
    text = text.toUpper();
    const int set = int(text.indexOf(QLatin1String(" SET ")));
    const int where = set < 0 ? -1 : int(text.indexOf(QLatin1String(" WHERE "), set));
    if (set < 0 || where < 0)
        return std::nullopt;
    std::vector<TQZQuery::TKeyColumn> columns;
    QString rest = text.mid(where + 7);
    for (;;) {
        const int eq = int(rest.indexOf(QLatin1Char('=')));
        if (eq < 0)
            break;
        QString name = rest.left(eq).trimmed();
        name.remove(QLatin1Char('('));
        name = name.trimmed();
        columns.push_back({name, IsSafeColumnName(name)});
        int next = int(rest.indexOf(QLatin1String(" AND "), eq));
        int skip = 5;
        if (next < 0) {
            next = int(rest.indexOf(QLatin1String(" OR "), eq));
            skip = 4;
        }
        if (next < 0)
            break;
        rest = rest.mid(next + skip);
    }
    return columns;
}

} // namespace

// --- validation -------------------------------------------------------------------------

bool TQZQuery::ValidateRecord()
{
    if (m_fieldsData) {
        for (const TFieldsData& fd : *m_fieldsData) {
            const bool number = fd.TypeCode == QLatin1String("N"), date = fd.TypeCode == QLatin1String("D");
            if (fd.FieldName.isEmpty() || !(fd.Required || number || date))
                continue;
            TQZField* f = FindField(fd.FieldName);
            if (!f || f->FieldName() != fd.FieldName)
                continue;
            const QString text = f->AsString();
            QString error;
            if (fd.Required && text.isEmpty() && !(fd.EditControl && !ControlText(fd.EditControl).isEmpty()))
                error = fd.DisplayLabel + QStringLiteral("必须有一个值");
            if (error.isEmpty() && number && !text.trimmed().isEmpty()) {
                bool ok = false;
                text.trimmed().toDouble(&ok);
                if (!ok)
                    error = fd.DisplayLabel + QStringLiteral("是错误的数据");
            }
            if (error.isEmpty() && date && !text.trimmed().isEmpty()) {
                QDate d;
                bool timed = false;
                if (!ParseShortDate(text, &d, &timed))
                    error = fd.DisplayLabel + QStringLiteral("是错误的数据");
                else if (!timed)
                    f->SetAsString(IsoDateText(d));
            }
            if (!error.isEmpty()) {
                ShowMsg(error);
                if (fd.EditControl)
                    fd.EditControl->setFocus();
                else
                    FocusFieldControl(fd.FieldName);
                return false;
            }
        }
    }
    if (!m_checkData || m_checkData->empty())
        return true;

    TQZDatabase& db = Database();
    QSqlQuery q(db.Handle());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Runs a check; false when the statement fails.
    auto run = [&](const QString& sql, const QVariantList& params, bool* found, QStringList* row) {
        if (!db.Exec(q, sql, params))
            return false;
        *found = q.next();
        row->clear();
        if (*found)
            for (int c = 0, n = int(ResultColumns(q).count()); c < n; ++c)
                *row << VariantToText(q.value(c), true);
        q.finish();
        return true;
    };
    auto copyFields = [&](const TCheckData& c, const QStringList& row) {
        if (c.CopyFields.trimmed().isEmpty())
            return;
        const QStringList names = c.CopyFields.split(QLatin1Char(','));
        for (int i = 0; i < names.size(); ++i) {
            const QString n = names[i].trimmed();
            if (!n.isEmpty())
                FieldByName(n).SetAsString(row.value(i));
        }
    };

    for (int i = 0; i < int(m_checkData->size()); ++i) {
        TCheckData& c = (*m_checkData)[size_t(i)];
        if (c.SQL.trimmed().isEmpty())
            continue;
        bool changed = false;
        QVariantList params;
        QString sql = BuildCheckWhere(i, changed, &params);
        if (sql.isEmpty())
            continue;
        if (c.Unique && State() == TDataSetState::Edit && !changed)
            continue;
        bool found = false;
        QStringList row;
        if (!run(sql, params, &found, &row)) {
            ShowMsg(QStringLiteral("数据库操作过程发生错误"));
            return false;
        }
        bool failed = c.Unique ? found : !found;
        if (c.Unique && found && !c.NoRenumber && RenumberField(c.FocusField)) {
            params.clear();
            sql = BuildCheckWhere(i, changed, &params);
            if (!run(sql, params, &found, &row)) {
                ShowMsg(QStringLiteral("数据库操作过程发生错误"));
                return false;
            }
            failed = found;
        }
        if (failed) {
            if (!c.Ask) {
                if (!c.Message.isEmpty())
                    ShowMsg(c.Message);
                FocusCheckControl(c);
                return false;
            }
            const QString key = CheckKey(i);
            if (m_acceptedCheck != key) {
                if (!AskYesNo(c.Message)) {
                    m_acceptedCheck.clear();
                    FocusCheckControl(c);
                    return false;
                }
                m_acceptedCheck = key;
            }
            row.clear();
        }
        if (!c.Unique)
            copyFields(c, row);
    }
    return true;
}

QString TQZQuery::CheckKey(int index) const
{
    QString key = QString::number(index);
    const TCheckData& c = (*m_checkData)[size_t(index)];
    for (const TCheckFieldsData& k : c.Keys)
        if (!k.FieldName.isEmpty() && !k.CheckFieldName.isEmpty()) {
            const TQZField* f = FindField(k.FieldName);
            key += QChar(0x1F) + (k.FixedValue.isEmpty() ? (f ? f->AsString() : QString()) : k.FixedValue);
        }
    return key;
}

QString TQZQuery::BuildCheckWhere(int checkIndex, bool& changed, QVariantList* params)
{
    if (!m_checkData || checkIndex < 0 || checkIndex >= int(m_checkData->size()))
        return {};
    const TCheckData& c = (*m_checkData)[size_t(checkIndex)];
    // Left to RecheckNumbers, after the numbering lock: checked before it,
    // the number could be taken again before the insert. So is a number the
    // query may draw again even where a taken one is asked about: drawn
    // under the lock, the number it gives way to is free, and the user is
    // never asked about a number he did not choose.
    if (m_numberChecksInSave && c.Unique && (!c.Ask || !c.NoRenumber) && NumberedFields().contains(c.FocusField))
        return {};
    changed = State() == TDataSetState::Insert;
    QVariantList values;
    QString conditions;
    const bool focusIsField = FindField(c.FocusField) != nullptr;
    for (const TCheckFieldsData& k : c.Keys) {
        if (k.FieldName.isEmpty() || k.CheckFieldName.isEmpty() || !focusIsField)
            continue;
        const QString value = FieldByName(k.FieldName).AsString();
        if (value != k.OldValue)
            changed = true;
        const QString compared = k.FixedValue.isEmpty() ? value : k.FixedValue;
        if (k.FixedValue.isEmpty() && value.isEmpty() && c.SkipIfEmpty)
            return {};
        if (!IsSafeColumnName(k.CheckFieldName))
            throw EDataSetError(QStringLiteral("检查的列名“%1”不正确").arg(k.CheckFieldName));
        QString condition;
        if (k.TypeCode == QLatin1String("N")) {
            condition = k.CheckFieldName + QStringLiteral(" = ?");
            values << MoneyTextToFloat(compared);
        } else if (k.TypeCode == QLatin1String("C")) {
            condition = k.CheckFieldName + QStringLiteral(" = ?");
            values << compared;
        } else if (k.TypeCode == QLatin1String("D")) {
            QDate d;
            if (!ParseShortDate(compared, &d, nullptr))
                throw EConvertError(InvalidDateMessage(compared));
            condition = Database().Dialect().DateKeyExpr(k.CheckFieldName) + QStringLiteral(" = ?");
            values << IsoDateText(d);
        } else {
            continue;
        }
        if (!conditions.isEmpty())
            conditions += QStringLiteral(" and ");
        conditions += condition;
    }
    if (!c.ExtraWhere.isEmpty()) {
        conditions += c.ExtraWhere;
        values += c.ExtraParams;
    }
    if (params)
        *params = values;
    return c.SQL + conditions;
}

// --- key conditions --------------------------------------------------------------------

QString TQZQuery::BuildUpdateSQL(QVariantList* params)
{
    if (params)
        params->clear();
    TQZUpdateSQL* window = UpdateObject();
    if (!window)
        return {};
    m_writeBackUpdate->CopyFrom(*window);
    m_writeBackUpdate->RequireRow = true;
    if (UpDateTable) {
        QStringList& ins = m_writeBackUpdate->InsertSQL;
        if (!ins.isEmpty() && ins.first().contains(QLatin1String("insert into")))
            ins.first() = ins.first().left(12) + m_tableName + QLatin1Char(' ');
        QStringList& mod = m_writeBackUpdate->ModifySQL;
        if (!mod.isEmpty() && mod.first().contains(QLatin1String("update")))
            mod.first() = mod.first().left(7) + m_tableName + QLatin1Char(' ');
    }
    // The key columns of the statement's WHERE, read from its text once
    // for each text the writer is given.
    if (!m_keyColumnsRead || m_keyColumnsSource != m_writeBackUpdate->ModifySQL) {
        m_keyColumnsSource = m_writeBackUpdate->ModifySQL;
        m_keyColumns = ModifyKeyColumns(m_keyColumnsSource);
        m_keyColumnsRead = true;
    }
    if (!m_keyColumns)
        return {};
    QVariantList values;
    const QString conditions = KeyConditions(State() != TDataSetState::Insert && !OldValues.isEmpty(), values);
    if (params)
        *params = values;
    return conditions;
}

QString TQZQuery::KeyConditions(bool useOld, QVariantList& values) const
{
    QString conditions;
    values.clear();
    if (!m_keyColumns)
        return conditions;
    for (const TKeyColumn& key : *m_keyColumns) {
        const TQZField* f = FindField(key.Name);
        if (f && f->FieldName() != key.Name)
            f = nullptr;
        if (!f || !key.Safe)
            throw EDataSetError(QStringLiteral("修改语句的条件列“%1”不是数据集的字段").arg(key.Name));
        const QString value = useOld ? OldValues.value(f->Index()) : f->AsString();
        if (!conditions.isEmpty())
            conditions += QStringLiteral(" AND ");
        conditions += key.Name + QStringLiteral(" = ?");
        values << KeyParam(*f, value);
    }
    return conditions;
}

// --- the stored row shown after a modify ---------------------------------------------------

void TQZQuery::TakeKeptValues(const TQZDataSet& stored)
{
    m_kept.Fields.clear();
    m_kept.Stored.clear();
    if (!m_kept.Wanted)
        return;
    // Left as read by now: a column the window's before-post rule has
    // written is written with the record.
    for (int i = 0; i < FieldCount(); ++i) {
        TQZField* f = Fields(i);
        if (f->FieldKind() != TFieldKind::Data || !SameStoredValue(*f, f->Value(), f->OldValue()))
            continue;
        if (const TQZField* column = stored.FindField(f->FieldName())) {
            m_kept.Fields << f;
            m_kept.Stored << column->Value();
        }
    }
}

void TQZQuery::ReadKeptValues()
{
    const QString table = m_writeBackUpdate->ModifiedTable();
    if (!m_kept.Wanted || !IsSafeIdentifier(table))
        return;
    // The record is stored under its key as it is now, also where the edit changed it.
    QVariantList keys;
    const QString conditions = KeyConditions(false, keys);
    if (conditions.isEmpty())
        return;
    TQZDataSet& wb = *m_writeBack;
    wb.Close();
    wb.SetDatabaseName(DatabaseName());
    wb.SetSQL(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + conditions);
    wb.SetParams(keys);
    wb.Open();
    if (!wb.IsEmpty())
        TakeKeptValues(wb);
    wb.Close();
}

void TQZQuery::ShowKeptValues()
{
    if (!IsEditing())
        TakeStoredValues(m_kept.Fields, m_kept.Stored);
    m_kept = {};
}

// --- the statement path ------------------------------------------------------------------

bool TQZQuery::ApplyUpdateSQL(const QString& conditions, const QVariantList& params, bool modifying)
{
    if (m_winBeforePost)
        m_winBeforePost(*this);
    m_beforePostDone = true;
    if (!IsSafeIdentifier(m_tableName))
        throw EDataSetError(QStringLiteral("表名“%1”不正确").arg(m_tableName));
    TQZDataSet& wb = *m_writeBack;
    wb.SetDatabaseName(DatabaseName());
    const QString select = QStringLiteral("SELECT * FROM ") + m_tableName + QStringLiteral(" WHERE ") + conditions;
    bool inserting = !modifying;
    try {
        wb.Close();
        wb.SetSQL(select);
        wb.SetParams(params);
        wb.Open();
        if (wb.IsEmpty()) {
            if (!modifying || InsertIfMissing) {
                inserting = true;
                wb.Append();
                InsertIfMissing = false;
            } else {
                wb.Close();
                if (ProgramEdit)
                    CancelRecord();
                ShowMsg(QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
                return false;
            }
        } else if (!modifying) {
            // A new record whose key is stored already: never write over the stored row.
            wb.Close();
            if (m_allowInsertRetry)
                throw TRetryInsert{};
            ShowMsg(QStringLiteral("数据库主键重复"));
            return false;
        } else {
            wb.Edit();
            TakeKeptValues(wb);
        }
        // A new record is written whole; a modify writes only what this
        // record changed, each column still holding what was read (the
        // write-back's own statement checks that once more).
        bool changedElsewhere = false;
        for (int i = 0; i < FieldCount(); ++i) {
            const TQZField* f = Fields(i);
            if (f->IsCalculated())
                continue;
            TQZField* target = wb.FindField(f->FieldName());
            if (!target)
                continue;
            if (inserting) {
                target->SetValue(f->Value());
                continue;
            }
            if (SameStoredValue(*f, f->Value(), f->OldValue()))
                continue;
            if (!m_writeBackUpdate->StampColumns.contains(f->FieldName(), Qt::CaseInsensitive)
                && !SameStoredValue(*f, target->Value(), f->OldValue()))
                changedElsewhere = true;
            target->SetValue(f->Value());
        }
        if (changedElsewhere) {
            wb.Cancel();
            wb.Close();
            if (ProgramEdit)
                CancelRecord();
            ShowMsg(DbErrorText(DbErrorCode::RecordChanged));
            return false;
        }
        wb.Post();
        wb.ApplyUpdates();
        wb.Close();
        if (inserting && !modifying) {
            wb.Open();
            const bool found = !wb.IsEmpty();
            wb.Close();
            if (!found) {
                ShowMsg(QStringLiteral("数据保存过程发生错误,可能数据库索引已损坏，请先修复损坏的数据库索引"));
                return false;
            }
        }
        return true;
    } catch (const TRetryInsert&) {
        throw;
    } catch (const std::exception& e) {
        const auto* db = dynamic_cast<const EDatabaseError*>(&e);
        if (m_allowInsertRetry && !modifying && db && Database().Dialect().IsUniqueViolation(db->NativeCode())) {
            wb.CancelUpdates();
            wb.Close();
            throw TRetryInsert{};
        }
        // The record is still on screen as typed. One the window's
        // before-post hook has posted comes back: a new one as new (it was
        // never stored, see PostAndApply), a modify in edit.
        if (!IsEditing() && (modifying || !ResumeInsert(GetBookmark()))) {
            const bool programEdit = ProgramEdit;
            EditRecord();
            ProgramEdit = programEdit;
        }
        ShowMsg(QStringLiteral("数据保存过程发生错误"));
        if (wb.IsEditing()) {
            wb.Cancel();
            wb.Close();
            ProgramEdit = false;
            throw EAbort();
        }
        wb.CancelUpdates();
        wb.Close();
        return false;
    }
}

bool TQZQuery::StatementWrite(const QString& conditions, const QVariantList& params, bool modifying)
{
    TQZDatabase& db = Database();
    const bool numbered = !modifying && HasNumberedEntries();
    QString cond = conditions;
    QVariantList values = params;
    for (int attempt = 0;; ++attempt) {
        TQZTransaction tx(db);
        m_allowInsertRetry = numbered && attempt < 5;
        bool ok = false;
        try {
            if (numbered) {
                LockNumbering();
                // Drawn again inside the transaction that inserts.
                if (attempt > 0 && !RedrawNumbers())
                    m_allowInsertRetry = false;
                if (!RecheckNumbers())
                    throw EAbort();
                cond = BuildUpdateSQL(&values);
            }
            CheckParentRows();
            ok = ApplyUpdateSQL(cond, values, modifying);
        } catch (const TRetryInsert&) {
            m_allowInsertRetry = false;
            continue;
        } catch (...) {
            m_allowInsertRetry = false;
            throw;
        }
        m_allowInsertRetry = false;
        if (ok)
            tx.Commit();
        return ok;
    }
}

// --- numbering inside the save ------------------------------------------------------------

namespace {
bool IsNumberedKind(const QString& kind)
{
    const QString k = kind.toUpper();
    return k == QLatin1String("C") || k == QLatin1String("Y") || k == QLatin1String("M") || k == QLatin1String("D")
           || k == QLatin1String("T");
}
} // namespace

QStringList TQZQuery::NumberedFields(bool locked) const
{
    QStringList fields;
    if (!m_insertData)
        return fields;
    for (const TInsertData& e : *m_insertData)
        if (IsNumberedKind(e.Kind) && !(locked && e.Kind.toUpper() == QLatin1String("T")) && FindField(e.FieldName)
            && !fields.contains(e.FieldName))
            fields << e.FieldName;
    fields.sort();
    return fields;
}

bool TQZQuery::HasNumberedEntries() const { return !NumberedFields().isEmpty(); }

void TQZQuery::LockNumbering()
{
    TQZDatabase& db = Database();
    // Always in the same order, so that two windows never wait for each other:
    // the running numbers, then the time-stamp keys of this workstation
    // number; all in one statement.
    QList<std::pair<QString, QString>> names;
    for (const QString& field : NumberedFields(true))
        names << std::pair{m_tableName, field};
    QList<std::pair<QString, QString>> stamps;
    if (m_insertData)
        for (const TInsertData& e : *m_insertData)
            if (e.Kind.toUpper() == QLatin1String("T") && FindField(e.FieldName))
                stamps << StampKeyLockName(m_tableName, e.FieldName, e.Prefix);
    std::sort(stamps.begin(), stamps.end());
    stamps.erase(std::unique(stamps.begin(), stamps.end()), stamps.end());
    const QString sql = db.Dialect().NumberingLocksSql(names + stamps);
    if (sql.isEmpty())
        return;
    QSqlQuery q(db.Handle());
    if (!db.Exec(q, sql))
        throw EDatabaseError(q.lastError(), db.Backend(), sql);
}

bool TQZQuery::RecheckNumbers()
{
    if (ProgramEdit || !m_checkData || !IsEditing())
        return true;
    const QStringList numbered = NumberedFields();
    TQZDatabase& db = Database();
    auto found = [&](int index) {
        bool changed = false;
        QVariantList params;
        const QString sql = BuildCheckWhere(index, changed, &params);
        if (sql.isEmpty())
            return false;
        QSqlQuery q(db.Handle());
        if (!db.Exec(q, sql, params))
            throw EDatabaseError(q.lastError(), db.Backend(), sql);
        return q.next();
    };
    for (int i = 0; i < int(m_checkData->size()); ++i) {
        const TCheckData& c = (*m_checkData)[size_t(i)];
        if (!c.Unique || c.SQL.trimmed().isEmpty() || !numbered.contains(c.FocusField))
            continue;
        bool taken = found(i);
        if (taken && !c.NoRenumber && RenumberField(c.FocusField))
            taken = found(i);
        // No question while the other workstations wait: only a duplicate
        // the user has accepted already passes.
        if (taken && !(c.Ask && m_acceptedCheck == CheckKey(i))) {
            if (!c.Message.isEmpty())
                ShowMsg(c.Message);
            FocusCheckControl(c);
            return false;
        }
    }
    return true;
}

bool TQZQuery::RedrawNumbers()
{
    if (!m_insertData)
        return false;
    const bool posted = !IsEditing();
    m_internalEdit = true;
    bool changed = false;
    try {
        if (posted)
            Edit();
        for (int i = 0; i < int(m_insertData->size()); ++i) {
            const TInsertData& e = (*m_insertData)[size_t(i)];
            if (!IsNumberedKind(e.Kind))
                continue;
            TQZField* f = FindField(e.FieldName);
            if (!f)
                continue;
            const QString before = f->AsString();
            if (FillInsertValue(i, true) && f->AsString() != before)
                changed = true;
        }
        if (posted)
            Post();
    } catch (...) {
        if (posted && IsEditing())
            Cancel();
        m_internalEdit = false;
        throw;
    }
    m_internalEdit = false;
    return changed;
}

// --- saving --------------------------------------------------------------------------------

void TQZQuery::CheckStoredStatus(const QString& conditions, const QVariantList& params, TStatusOp op)
{
    const TQZField* word = FindField(QStringLiteral("STATUS"));
    if (!ActiveStatus || ProgramEdit || conditions.isEmpty() || !IsSafeIdentifier(m_tableName) || !word)
        return;
    // A status word looked up from the record's key of its status (the
    // room's STATUS from ROOM_STATUS_ID) is read again through that key:
    // the table has no column of the word.
    const bool lookedUp = word->FieldKind() == TFieldKind::Lookup;
    const QString column = lookedUp ? word->KeyFields() : word->FieldName();
    if ((lookedUp && !word->LookupDataSet()) || word->FieldKind() == TFieldKind::Calculated || !IsSafeIdentifier(column))
        return;
    QString stored;
    bool found = false;
    try {
        QSqlQuery q(Database().Handle());
        if (!Database().Exec(q, QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + m_tableName
                                    + QStringLiteral(" WHERE ") + conditions,
                             params))
            return;
        found = q.next();
        if (found)
            stored = VariantToText(q.value(0));
    } catch (const std::exception&) {
        return;
    }
    if (found && lookedUp && !IsBlank(stored))
        stored = VariantToText(
            word->LookupDataSet()->Lookup(word->LookupKeyFields(), {stored}, word->LookupResultField()));
    // Another workstation may have closed the record since it was read.
    if (!found || IsBlank(stored) || !StatusClosed(stored))
        return;
    if (op == TStatusOp::Delete)
        ShowMsg((m_endStatus ? QStringLiteral("状态为：  “ ") : QStringLiteral("状态为： “ ")) + stored
                + QStringLiteral(" ”  ") + QStringLiteral(" 的记录不能删除"));
    else
        ShowMsg(QStringLiteral("状态为： “ ") + stored + QStringLiteral(" ”  ") + QStringLiteral("的记录不能编辑"));
    throw EAbort();
}

void TQZQuery::CheckParentRows()
{
    if (!IsEditing() || m_tableName.isEmpty())
        return;
    const bool inserting = State() == TDataSetState::Insert;
    TQZDatabase& db = Database();
    for (const TParentLink* link : ParentLinksOf(m_tableName)) {
        const TQZField* f = FindField(link->Column);
        if (!f || f->FieldKind() != TFieldKind::Data)
            continue;
        const QString key = f->AsString();
        // An edit that keeps its parent keeps a parent it had when read.
        if (key.isEmpty() || (!inserting && SameStoredValue(*f, f->Value(), f->OldValue())))
            continue;
        if (!ParentRowStored(db, *link, key))
            RefuseParentGone();
    }
}

void TQZQuery::PostAndApply(bool apply)
{
    if (!apply && CachedUpdates()) {
        Post();
        return;
    }
    TQZDatabase& db = Database();
    const bool inserting = State() == TDataSetState::Insert;
    const bool numbered = inserting && HasNumberedEntries();
    std::exception_ptr previous;
    // The new record once it is posted for the apply. Refused (or skipped by
    // the window's update-error handler), it was never stored: it goes back
    // to insert state as it was typed, never to edit, so that the next save
    // (and the retry here) runs every rule of a new record's save, the
    // numbering lock and the unique checks with it.
    TQZBookmark posted;
    for (int attempt = 0;; ++attempt) {
        m_recoverEdit = false;
        posted = {};
        try {
            // The window's before-post hook runs inside the transaction and
            // may write in it; a veto rolls everything back.
            TQZTransaction tx(db);
            if (numbered)
                LockNumbering();
            if (attempt > 0 && !RedrawNumbers())
                std::rethrow_exception(previous);
            if (numbered && !RecheckNumbers())
                throw EAbort();
            if (apply)
                CheckParentRows();
            if (IsEditing()) {
                Post();
                if (inserting && !IsEditing())
                    posted = GetBookmark();
            }
            if (apply) {
                // Their parents are read and held already.
                const QScopedValueRollback checked(m_parentsChecked, true);
                ApplyUpdates();
            }
            // Read again for the user's own saves only: a batch of program
            // edits does not pay a read a row.
            if (apply && !ProgramEdit)
                ReadKeptValues();
            tx.Commit();
            m_refusedChange = {};
            break;
        } catch (const EDatabaseError& e) {
            ResumeInsert(posted);
            if (numbered && attempt < 5 && db.Dialect().IsUniqueViolation(e.NativeCode())) {
                previous = std::current_exception();
                continue;
            }
            RememberRefusedChange();
            if (m_recoverEdit)
                RecoverEdit();
            if (dynamic_cast<const EUpdateConflict*>(&e)) {
                ShowMsg(DbErrorText(DbErrorCode::RecordChanged));
                throw EAbort();
            }
            if (dynamic_cast<const EUpdateNotApplied*>(&e)) {
                ShowMsg(QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
                throw EAbort();
            }
            throw;
        } catch (...) {
            ResumeInsert(posted);
            RememberRefusedChange();
            throw;
        }
    }
    if (m_recoverEdit && !ResumeInsert(posted))
        RecoverEdit();
}

void TQZQuery::RememberRefusedChange()
{
    // The posted change stays in the cache when its apply fails; a later
    // cancel must take it out again, or the next save applies it anew.
    if (CachedUpdates() && State() != TDataSetState::Insert && UpdateStatus() != TUpdateStatus::Unmodified)
        m_refusedChange = GetBookmark();
}

void TQZQuery::WriteRecord(const QString& conditions, const QVariantList& params, bool modifying)
{
    // A modify writes only what the record changed; the columns it leaves
    // as they were read are shown as stored once it is saved, so that the
    // record shows what another workstation stored there meanwhile (the
    // statement path has read the stored row anyway, the writer path reads
    // it again after its write, in its transaction). A change the window
    // applies later shows nothing yet.
    auto forget = qScopeGuard([this] { m_kept = {}; });
    m_kept.Wanted = modifying && CachedUpdates() && !DeferApply;
    if (CachedUpdates() && !DeferApply) {
        const bool standard = SqlType == urStandard;
        if (!standard && ApplyBySQL && (m_tableName.isEmpty() || conditions.isEmpty())) {
            ShowMsg(QStringLiteral("没有TableName或LSQLEND"));
            throw EAbort();
        }
        const bool statementPath = (standard || ApplyBySQL) && !m_tableName.isEmpty() && !conditions.isEmpty();
        if (statementPath) {
            if (StatementWrite(conditions, params, modifying)) {
                // Written by the statement path: the own cache keeps no change.
                Post();
                CommitRecordUpdate();
                ShowKeptValues();
                Saved = true;
            }
            return;
        }
        PostAndApply(true);
        ShowKeptValues();
        Saved = true;
        return;
    }
    // Deferred (the window applies later) or straight to the database.
    PostAndApply(!CachedUpdates());
    Saved = true;
}

void TQZQuery::FinishSave()
{
    UpdateGridsEnabled();
    if (QZDS)
        QZDS->SetActiveColor(true);
    if (DBNGride && !IsEditing() && DBNGride->FooterSumsActive())
        RecalculateFooters();
    ProgramEdit = false;
    DeferApply = false;
    LocalPost = false;
    m_acceptedCheck.clear();
}

void TQZQuery::SaveRecord()
{
    if (!IsEditing())
        throw EAbort();
    Saved = false;
    m_beforePostDone = false;
    if (QZDS && (ProgramEdit || NoControlUpdate))
        QZDS->SetActiveColor(false);
    m_numberChecksInSave = State() == TDataSetState::Insert && HasNumberedEntries();
    const bool valid = [&] {
        auto reset = qScopeGuard([&] { m_numberChecksInSave = false; });
        return ProgramEdit || ValidateRecord();
    }();
    if (!valid)
        throw EAbort();
    if (OnSaveChecked && !LocalPost) {
        try {
            OnSaveChecked(*this);
        } catch (...) {
            FinishSave();
            throw;
        }
    }
    const bool modifying = State() == TDataSetState::Edit;
    try {
        if (LocalPost && CachedUpdates()) {
            Post();
            CommitRecordUpdate();
            Saved = true;
        } else {
            QVariantList params;
            const QString conditions = BuildUpdateSQL(&params);
            if (modifying)
                CheckStoredStatus(conditions, params, TStatusOp::Edit);
            WriteRecord(conditions, params, modifying);
        }
    } catch (...) {
        FinishSave();
        throw;
    }
    FinishSave();
}
