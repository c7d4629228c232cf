/*
 * Reads and saves the small settings that workstations share through the database. Getters turn
 * the stored text into flags, numbers or rule names, and a setting without a row reads as off,
 * zero, empty or a fixed default rather than as an error. Savers pass their three statements to
 * one count-then-write helper and show a message when it reports failure. The decimal settings
 * come from rows held for the session; the other getters query at each call.
 */
#include "QZIdTableUnit.h"

#include "QZConnection.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionRows.h"

#include <cmath>

namespace {

const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");
const QString kParamSaveError = QStringLiteral("参数保存过程发生错误");
const QString kSettingSaveError = QStringLiteral("设置保存过程发生错误");

// Money-text rules apply, so "1,200" gives 1200 and a text that is no number gives 0; halves go
// away from zero, "2.5" to 3.
int RoundedNumber(const QString& text) { return int(std::lround(MoneyStrToFloat(text))); }

// Count, then update the one row or insert it. A failure of the count (it
// throws) counts as a failed save.
bool Upsert(const QString& countSql, const QVariantList& keyValues, const QString& updateSql,
            const QVariantList& updateValues, const QString& insertSql, const QVariantList& insertValues)
{
    try {
        const bool exists = GetSQLFloat(kDataBaseAlias, countSql, keyValues) > 0;
        // Each list must follow its own statement's placeholders: an update binds the key last, an
        // insert in the order of its column list.
        return exists ? ExecSQL(kDataBaseAlias, updateSql, updateValues)
                      : ExecSQL(kDataBaseAlias, insertSql, insertValues);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

QString GetAutoIDValue(const QString& key)
{
    return GetSQLString(kDataBaseAlias, QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = ?"), {key});
}

QString GetAutoIDValue2(const QString& key) { return GetAutoIDValue(key); }

// A key without a row reads as empty text and so counts as off.
bool IsAutoID(const QString& key) { return GetAutoIDValue(key) == kYes; }

bool SaveAutoID(const QString& key, const QString& value)
{
    if (Upsert(QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = ?"), {key},
               QStringLiteral("UPDATE SYS_ID_TABLE SET AUTO_ID = ? WHERE NAME_ID = ?"), {value, key},
               QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES (?, ?)"), {key, value}))
        return true;
    ShowMsg(kParamSaveError);
    return false;
}

bool GetAwakeFlag(const QString& userId, const QString& key)
{
    return GetSQLString(kDataBaseAlias,
                        QStringLiteral("SELECT AUTO_ID FROM SYS_AWAKE_TABLE WHERE USE_ID = ? AND NAME_ID = ?"),
                        {userId, key})
           == kYes;
}

// Nothing is returned, so a caller learns of a failed save only through the message shown to the
// user.
void SaveAwakeFlag(const QString& userId, const QString& key, const QString& value)
{
    if (!Upsert(QStringLiteral("SELECT COUNT(*) FROM SYS_AWAKE_TABLE WHERE USE_ID = ? AND NAME_ID = ?"), {userId, key},
                QStringLiteral("UPDATE SYS_AWAKE_TABLE SET AUTO_ID = ? WHERE USE_ID = ? AND NAME_ID = ?"),
                {value, userId, key},
                QStringLiteral("INSERT INTO SYS_AWAKE_TABLE (NAME_ID, AUTO_ID, USE_ID) VALUES (?, ?, ?)"),
                {key, value, userId}))
        ShowMsg(kParamSaveError);
}

bool GetPayDatePrompt(const QString& userId, bool& on, int& days)
{
    // Set before the query, so that a user without a row, or a query that throws, leaves no old
    // values behind.
    on = false;
    days = 0;
    auto q = OpenQuery(kDataBaseAlias,
                       QStringLiteral("SELECT PAY_DATE_PROMPT, PAY_DATE_PROMPT_DAY FROM SYS_PAY_DATE_PROMPT_TABLE "
                                      "WHERE USE_ID = ?"),
                       {userId});
    if (q->isValid()) {
        on = FieldText(*q, 0) == kYes;
        days = RoundedNumber(FieldText(*q, 1));
    }
    return true;
}

bool SavePayDatePrompt(const QString& userId, bool on, int days)
{
    // The same words the getter compares with; another text would read back as off.
    const QString flag = on ? kYes : kNo;
    if (!Upsert(QStringLiteral("SELECT COUNT(*) FROM SYS_PAY_DATE_PROMPT_TABLE WHERE USE_ID = ?"), {userId},
                QStringLiteral("UPDATE SYS_PAY_DATE_PROMPT_TABLE SET PAY_DATE_PROMPT = ?, PAY_DATE_PROMPT_DAY = ? "
                               "WHERE USE_ID = ?"),
                {flag, days, userId},
                QStringLiteral("INSERT INTO SYS_PAY_DATE_PROMPT_TABLE (USE_ID, PAY_DATE_PROMPT, PAY_DATE_PROMPT_DAY) "
                               "VALUES (?, ?, ?)"),
                {userId, flag, days})) {
        ShowMsg(kSettingSaveError);
        return false;
    }
    return true;
}

void GetDecimalSetting(const QString& settingName, int& decimals, QString& rule)
{
    // Every window asks at its opening: the few settings are read once per
    // session, and again after they have been saved.
    const auto rows = SessionRows(AliasDataBase(kDataBaseAlias),
                                  QStringLiteral("SELECT FORM_NAME, DECIMAL_NUMBER, SET_ABANDON FROM QZ_DECIMAL_TABLE"), {},
                                  {QStringLiteral("QZ_DECIMAL_TABLE")});
    // The name is matched here and not in the SQL, so one cached result serves every setting; the
    // first matching row wins.
    for (int r = 0; r < rows->Count(); ++r)
        if (rows->Value(r, 0).toString() == settingName) {
            // Not limited to a range here: a stored "12" is returned as 12, which RoundFloat then
            // treats as 0 decimals.
            decimals = RoundedNumber(rows->Text(r, 1));
            rule = rows->Text(r, 2);
            return;
        }
    // With these defaults RoundFloat turns 2.25 into "2.3".
    decimals = 1;
    rule = QStringLiteral("四舍五入");
}
