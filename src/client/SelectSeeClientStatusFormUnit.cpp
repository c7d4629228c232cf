/*
 * Sets up the viewing clients' status picker entirely through base-class arguments, and guards a
 * status change against stale list data. A verification goes from the picker to the row in memory,
 * then to the database, and only then to the write.
 */
#include "SelectSeeClientStatusFormUnit.h"

#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "SeeClientRecordUnit.h"
#include "SeeClientRulesUnit.h"

TSelectSeeClientStatusForm::TSelectSeeClientStatusForm(QWidget* owner)
    : TSelectRoomStatusForm(owner, {QStringLiteral("SelectSeeClientStatusForm"), QStringLiteral("客户状态选择窗口"),
                                    kClientStatusTable, QStringLiteral("STATUS_ORDER, CLIENT_STATUS_ID"), QSize(496, 302),
                                    {QStringLiteral("STATUS_COLOR"), QStringLiteral("CLIENT_STATUS_ID"),
                                     QStringLiteral("STATUS_ORDER")},
                                    QStringLiteral("CLIENT_STATUS"), QStringLiteral("客户状态"),
                                    QStringLiteral("CLIENT_STATUS_ID")})
{
}

bool VerifyCurrentClient(TQZQuery& clients, TQZDataSource* source, const QString& staleLead)
{
    // Without a current row there is nothing to verify, so the picker is not even shown.
    if (!clients.Active() || clients.IsEmpty())
        return false;
    auto picker = MakeForm<TSelectSeeClientStatusForm>(nullptr);
    picker->raise();
    if (RunModal(*picker) != mrOk)
        return false;
    const QString chosen = picker->Query->FieldByName(QStringLiteral("CLIENT_STATUS_ID")).AsString();
    // Compared by id before the database is asked: choosing the status the list already shows
    // costs no query and no write, yet counts as success.
    if (chosen == clients.FieldByName(QStringLiteral("CLIENT_STATUS_ID")).AsString())
        return true;
    const QString stored = GetSQLString(kDataBaseAlias,
                                        QStringLiteral("SELECT B.CLIENT_STATUS FROM QZ_SEE_CLIENT_TABLE A,"
                                                       "QZ_SEE_CLIENT_STATUS_TABLE B WHERE A.CLIENT_STATUS_ID = "
                                                       "B.CLIENT_STATUS_ID AND A.CLIENT_RECORD_ID = ?"),
                                        {clients.FieldByName(QStringLiteral("CLIENT_RECORD_ID")).AsString()});
    // The row's status text stands for what the user saw. If the list says A and the join now
    // returns B, the write is refused; an empty result, from a join that finds no row, passes.
    if (!stored.isEmpty() && stored != clients.FieldByName(QStringLiteral("STATUS")).AsString()) {
        ShowMsg(staleLead + stored + QStringLiteral("，请重新打开窗口刷新数据后再审核"));
        return false;
    }
    VerifyClientRow(clients, source, chosen);
    return true;
}
