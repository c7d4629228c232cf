/*
 * Sets up how the returned-room and payments lists write their rows, reads the status rules, and
 * guards the delete of a returned room. RegisterReturnStatuses reads the status rows in memory, so
 * they have to be open before it is called. The delete rule asks the database afresh instead, and
 * stops the delete by raising EAbort.
 */
#include "ReturnRoomRecordUnit.h"

#include "QZDbError.h"
#include "QZMsgUnit.h"
#include "QZSQLUnit.h"
#include "QZSchemaUnit.h"
#include "ReturnRoomColumnsUnit.h"
#include "RoomRecordUnit.h"
#include "SalesReportFrameUnit.h"

namespace {
const QString kRoomKey = QStringLiteral("ROOM_RECORD_ID");
} // namespace

void SetupReturnRowWriter(TQZUpdateSQL& writer) { SetupRoomRowWriter(writer, kReturnRoomTable); }

void SetupReturnStatusWriter(TQZUpdateSQL& writer) { SetupRoomStatusWriter(writer, kReturnRoomTable); }

const QStringList& ReturnPaymentKeys()
{
    static const QStringList keys{kRoomKey, QStringLiteral("PAY_RECORD_ID"), QStringLiteral("PAY_TYPE")};
    return keys;
}

void SetupReturnPaymentWriter(TQZQuery& payments, TQZUpdateSQL& writer)
{
    SetupGuardedVerify(&payments, &writer, kReturnPayTable, ReturnPaymentKeys());
    // Emptied so that this writer has no statement to add or remove a payment with.
    writer.InsertSQL.clear();
    writer.DeleteSQL.clear();
    payments.SetUpdateObject(&writer);
}

QString RegisterReturnStatuses(TQZQuery& rooms, const TQZDataSet& statuses)
{
    rooms.SetStatusEditValue(QString());
    QString initial;
    const TQZField* id = statuses.FindField(QStringLiteral("ROOM_STATUS_ID"));
    const TQZField* name = statuses.FindField(QStringLiteral("ROOM_STATUS"));
    const TQZField* type = statuses.FindField(QStringLiteral("STATUS_TYPE"));
    // With the statuses closed or a column absent the loop never runs: no completed word is
    // registered and the returned id is empty. Of several initial statuses the first with an id is
    // kept.
    for (int row = 0; statuses.Active() && id && name && type && row < statuses.RecordCount(); ++row) {
        const QString kind = statuses.RowText(row, type->Index());
        if (kind == QStringLiteral("完成状态"))
            rooms.SetStatusEditEndValue(statuses.RowText(row, name->Index()));
        else if (kind == QStringLiteral("初始状态") && initial.isEmpty())
            initial = statuses.RowText(row, id->Index());
    }
    return initial;
}

void ReturnRoomBeforeDelete(TQZDataSet& rooms)
{
    const QString id = StoredRoomRecordID(rooms);
    // The stored status, not the one listed: another workstation may have
    // completed the record since the list was read.
    const QString type = GetSQLString(kDataBaseAlias,
                                      QStringLiteral("SELECT B.STATUS_TYPE FROM QZ_RETURN_ROOM_TABLE A,"
                                                     "QZ_RETURN_ROOM_STATUS_TABLE B WHERE A.ROOM_STATUS_ID = "
                                                     "B.ROOM_STATUS_ID AND A.ROOM_RECORD_ID = ?"),
                                      {id});
    QString refusal;
    // The first check that fails sets the message. The dependents are deleted in the last branch
    // only, so a refused record loses nothing.
    if (type == QStringLiteral("完成状态"))
        refusal = QStringLiteral("该客户的状态类别已经被其他用户修改成 完成状态，不能删除该客户");
    else if (GetSQLFloat(kDataBaseAlias,
                         QStringLiteral("SELECT Count(ROOM_RECORD_ID) FROM QZ_ROOM_PAY_MONEY_TABLE WHERE ROOM_RECORD_ID = ?"),
                         {id})
             > 0)
        refusal = QStringLiteral("有该客户的销售收款资料，不能删除该客户");
    else if (GetSQLFloat(kDataBaseAlias,
                         QStringLiteral("SELECT Count(ROOM_RECORD_ID) FROM QZ_ROOM_COMMISSION_PAY_MONEY_TABLE WHERE "
                                        "ROOM_RECORD_ID = ?"),
                         {id})
             > 0)
        refusal = QStringLiteral("有该房屋的代办费用收取资料，不能删除该客户");
    else
        refusal = DeleteRoomDependentsWith(id, QStringLiteral("该客户的房屋图片资料删除过程发生错误"));
    // DeleteRoomDependentsWith also answers with a message on failure, so both cases leave the
    // same way. The message has to be shown before the abort, which is silent.
    if (!refusal.isEmpty()) {
        ShowMsg(refusal);
        throw EAbort();
    }
}
