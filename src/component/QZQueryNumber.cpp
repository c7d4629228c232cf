// The query component: automatic values of a new record and running numbers.
#include "QZQueryUnit.h"

#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZRecordKeysUnit.h"
#include "QZSQLUnit.h"

namespace {
// Pads in both directions: behind the stored digits when they are read, and in front of the new
// number when it is written.
const QString kNineZeros = QStringLiteral("000000000");
} // namespace

// Fills the definitions in list order and stops at the first that fails; having no definitions
// counts as success.
bool TQZQuery::FillInsertData()
{
    if (!m_insertData)
        return true;
    for (int i = 0; i < int(m_insertData->size()); ++i)
        if (!FillInsertValue(i, false)) {
            ShowErrorMsg(QStringLiteral("数据插入错误"));
            return false;
        }
    return true;
}

// Gives the named field a fresh number. Definitions of kind A, L and B refuse, because running
// them again would only repeat a set or copied value, so a field with no other kind yields false.
bool TQZQuery::RenumberField(const QString& fieldName)
{
    if (!m_insertData)
        return false;
    for (int i = 0; i < int(m_insertData->size()); ++i)
        if ((*m_insertData)[size_t(i)].FieldName == fieldName && FillInsertValue(i, true))
            return true;
    return false;
}

// Fills one field by its definition's kind. With renumbering set, a counter that cannot be made
// leaves the record open instead of cancelling it.
bool TQZQuery::FillInsertValue(int index, bool renumbering)
{
    if (!m_insertData || index < 0 || index >= int(m_insertData->size()))
        return false;
    const TInsertData e = (*m_insertData)[size_t(index)];
    const QString kind = e.Kind.toUpper();

    if (kind == QLatin1String("A") || kind == QLatin1String("L")) {
        if (renumbering)
            return false;
        if (e.Value.isEmpty()) {
            ShowMsg(e.DisplayName + QStringLiteral("字段需插入的值是空的"));
            CancelRecord();
            return false;
        }
        TQZField& f = FieldByName(e.FieldName);
        // Only the text "是" sets a boolean field to true; any other non-empty value sets false.
        if (kind == QLatin1String("A"))
            f.SetAsString(e.Value);
        else
            f.SetAsBoolean(e.Value == QStringLiteral("是"));
        return true;
    }
    if (kind == QLatin1String("B")) {
        if (renumbering)
            return false;
        TQZField& f = FieldByName(e.FieldName);
        if (!e.SourceDataSet)
            throw EDataSetError(QStringLiteral("%1没有复制值的数据集").arg(e.DisplayName));
        // For this kind Value holds the name of the field to copy from, not the value itself.
        f.SetAsString(e.SourceDataSet->FieldByName(e.Value).AsString());
        return true;
    }
    if (kind == QLatin1String("T")) {
        // A taken key gives way to the next free one after it.
        TQZField& f = FieldByName(e.FieldName);
        // When renumbering, the key now in the field is passed along as the taken one; a first
        // fill passes an empty string.
        f.SetAsString(NextStampKey(Database(), m_tableName, e.FieldName, e.Prefix, renumbering ? f.AsString() : QString()));
        return true;
    }
    if (kind == QLatin1String("C") || kind == QLatin1String("Y") || kind == QLatin1String("M")
        || kind == QLatin1String("D")) {
        TQZField* f = nullptr;
        for (int i = 0; i < FieldCount() && !f; ++i)
            if (Fields(i)->FieldName() == e.FieldName)
                f = Fields(i);
        // A definition whose field is not in this data set is passed over as done, so it does not
        // stop the insert.
        if (!f)
            return true;
        if (m_tableName.trimmed().isEmpty()) {
            ShowMsg(objectName() + QStringLiteral("必须有一个表名"));
            return false;
        }
        if (kind == QLatin1String("D") && Day.trimmed().isEmpty()) {
            ShowMsg(QStringLiteral("没有Day值"));
            return false;
        }
        // Both names are joined into the SQL text, where they cannot be bound as parameters.
        if (!IsSafeIdentifier(m_tableName) || !IsSafeIdentifier(e.FieldName))
            throw EDataSetError(QStringLiteral("编号的表名或字段名不正确"));
        const TSqlDialect& dialect = Database().Dialect();
        // Length counts the period and the counter but not the prefix. With prefix "AB", kind M
        // and Length 10, p is 2 and n is 6, so the counter starts at position 9 and has 10 - 6 = 4
        // digits.
        const int p = int(e.Prefix.size());
        const int l = e.Length;
        const int n = kind == QLatin1String("C") ? 0 : kind == QLatin1String("Y") ? 4 : kind == QLatin1String("M") ? 6 : 8;
        const QString period = kind == QLatin1String("Y")   ? YearMonth.left(4)
                               : kind == QLatin1String("M") ? YearMonth
                               : kind == QLatin1String("D") ? Day
                                                            : QString();
        auto sub = [&](int start, int length) {
            return dialect.Substring(e.FieldName, QString::number(start), QString::number(length));
        };
        QString sql;
        QVariantList params;
        // The keys of the prefix and period: a range of the column that its
        // index serves.
        const QString head = e.Prefix + period;
        if (kind == QLatin1String("C") && l == 0) {
            sql = QStringLiteral("SELECT MAX(") + e.FieldName + QStringLiteral(") From ") + m_tableName;
        } else {
            sql = QStringLiteral("SELECT MAX(") + sub(p + n + 1, l)
                  + QStringLiteral(") From ") + m_tableName;
            // The head is empty only for kind C without a prefix; the maximum is then taken over
            // the whole table, unless the definition's Where narrows it.
            if (!head.isEmpty())
                sql += QStringLiteral(" WHERE ") + dialect.BoundPrefixRange(e.FieldName, head, &params);
        }
        if (!e.Where.isEmpty())
            sql += (sql.contains(QLatin1String("WHERE")) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + e.Where;
        const QString stored = GetSQLString(DatabaseName(), sql, params);

        QString counter;
        if (kind == QLatin1String("C") && l == 0) {
            counter = QString::number(qRound64(MoneyTextToFloat(stored)) + 1);
        } else {
            const int width = l - n;
            if (width <= 0) {
                ShowMsg(e.DisplayName + QStringLiteral("字段需插入的值是空的"));
                if (!renumbering)
                    CancelRecord();
                return false;
            }
            // With a width of 4, a stored "0041" is cut back to "0041" after padding and gives 42;
            // an empty result becomes "0000" and gives 1.
            const qint64 next = qRound64(MoneyTextToFloat((stored + kNineZeros).left(width))) + 1;
            const QString digits = QString::number(next);
            // At width 4, 9999 is followed by 10000, whose five digits are refused here; the
            // right() below would otherwise cut it to "0000".
            if (digits.size() > width) {
                // Never wrap to zeros: the numbers of this width are used up.
                ShowMsg(e.DisplayName + QStringLiteral("的编号已超过%1位，不能再自动编号").arg(width));
                if (!renumbering)
                    CancelRecord();
                return false;
            }
            counter = (kNineZeros + digits).right(width);
        }
        // Prefix "AB", period "202403" and counter "0042" give "AB2024030042".
        f->SetAsString(e.Prefix + period + counter);
        return true;
    }
    // An unknown kind counts as a failure, so FillInsertData reports an error and stops.
    return false;
}
