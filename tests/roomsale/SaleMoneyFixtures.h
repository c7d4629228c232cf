#pragma once
// The rooms of the money windows' tests: the room list as the property
// browser holds it (cached updates, a writer of the whole row, the
// calculated ROOM_ADD), two rooms of one floor, and the rows of a sale.
#include "QZDataBaseUnit.h"
#include "QZModalRunner.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestSession.h"
#include "QZUpdateSQL.h"
#include "SelectEditFormUnit.h"
#include "SelectPickersUnit.h"

#include <QCalendarWidget>

#include <QtTest>

#include <functional>
#include <memory>

inline void Exec(const QString& sql, const QVariantList& params = {})
{
    QVERIFY2(ExecSQL(kDataBaseAlias, sql, params), qPrintable(sql));
}

inline QString Stored(const QString& sql, const QVariantList& params = {})
{
    return GetSQLString(kDataBaseAlias, sql, params);
}

// A money column of a stored room, as a plain number ("" for null).
inline QString RoomMoney(const QString& roomId, const QString& column)
{
    const QString text = Stored(QStringLiteral("SELECT %1 FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = ?").arg(column), {roomId});
    return text.isEmpty() ? text : MoneyTextToDecimal(text).ToString();
}

// R1 "101" sold to 李四 for 500000 (total and owed the same, nothing paid),
// R2 "102" unsold, both on 晴川花园1号楼.
inline void AddRooms()
{
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, ROOM_ID, HOUSE_ADD, CLIENT_NAME, "
                        "REAL_ROOM_MONEY, REAL_ROOM_SUM_MONEY, ROOM_OWE_MONEY) VALUES "
                        "('001001', 'R1', '101', '晴川花园1号楼', '李四', 500000, 500000, 500000), "
                        "('001001', 'R2', '102', '晴川花园1号楼', NULL, 300000, 300000, 300000)"));
}

// A receipt stored by other means (another window, another workstation).
inline void AddReceipt(const QString& room, const QString& id, const QString& type, const QString& money,
                       const QString& status = QStringLiteral("未审核"), const QString& ought = {},
                       const QString& bill = {})
{
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE, PAY_ROOM_DATE, "
                        "PAY_ROOM_MONEY, STATUS, CHARGE_OUGHT_ID, PAY_ROOM_ID) VALUES (?, ?, ?, '2024-03-01 00:00:00', ?, ?, ?, ?)"),
         {room, id, type, money, status, ought.isEmpty() ? QVariant() : QVariant(ought), bill});
}

// The property browser's room list.
class TRoomList {
public:
    TQZQuery Query;
    TQZUpdateSQL Writer;

    TRoomList()
    {
        Query.setObjectName(QStringLiteral("Query"));
        Query.StoreTableName(QStringLiteral("QZ_ROOM_TABLE"));
        Query.SetCachedUpdates(true);
        Query.SetUpdateObject(&Writer);
        Writer.InsertSQL = {QStringLiteral("INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, ROOM_ID, CLIENT_NAME) "
                                           "VALUES (:REGION_RECORD_ID, :ROOM_RECORD_ID, :ROOM_ID, :CLIENT_NAME)")};
        Writer.ModifySQL = {QStringLiteral("UPDATE QZ_ROOM_TABLE SET CLIENT_NAME = :CLIENT_NAME, REAL_ROOM_MONEY = "
                                           ":REAL_ROOM_MONEY WHERE ROOM_RECORD_ID = :OLD_ROOM_RECORD_ID")};
        Query.AddCalculatedField(QStringLiteral("ROOM_ADD"), TFieldType::String, 120);
        Query.OnCalcFields = [](TQZDataSet& ds) {
            ds.FieldByName(QStringLiteral("ROOM_ADD"))
                .SetAsString(ds.FieldByName(QStringLiteral("HOUSE_ADD")).AsString() + ds.FieldByName(QStringLiteral("ROOM_ID")).AsString());
        };
        StampSessionValues(&Query, true);
        Query.SetSQL(QStringLiteral("SELECT * FROM QZ_ROOM_TABLE ORDER BY ROOM_RECORD_ID"));
        Query.OpenData();
    }
    // The current row's text of a column.
    QString Text(const QString& column) const { return Query.FieldByName(column).AsString(); }
    QString Money(const QString& column) const { return MoneyTextToDecimal(Text(column)).ToString(); }
};

// What the user does in the modal dialogs of a test: the status he chooses
// in the status dialog (empty: he closes it), the value he picks in a
// value-list picker, the date in the date picker.
struct TDialogScript {
    QString Status;
    QString ListValue;
    int ListShown = 0;
    QString Date;
    int DateShown = 0;

    void Install()
    {
        SetModalRunner([this](QDialog& d) {
            if (auto* status = qobject_cast<TSetStatusForm*>(&d)) {
                if (Status.isEmpty())
                    return int(mrCancel);
                status->QZComboBox1->setCurrentText(Status);
                status->Button_OKClick();
                return status->result();
            }
            if (auto* picker = qobject_cast<TSelectEditForm*>(&d)) {
                ++ListShown;
                if (ListValue.isEmpty())
                    return int(mrCancel);
                Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(picker->TableName(), picker->ColumnName()),
                     {ListValue});
                picker->Query->CloseData();
                picker->Query->OpenData();
                picker->Query->Locate(picker->ColumnName(), ListValue);
                return int(mrOk);
            }
            if (auto* calendar = d.findChild<QCalendarWidget*>()) {
                ++DateShown;
                if (Date.isEmpty())
                    return int(mrCancel);
                calendar->setSelectedDate(QDate::fromString(Date, QStringLiteral("yyyy-MM-dd")));
                return int(mrOk);
            }
            return int(mrCancel);
        });
    }
};

// What every case of these tests starts and ends with: a fresh database with
// the two rooms, and the user's script for the dialogs.
struct TSaleMoneyCase {
    std::unique_ptr<TQZTestDb> Db;
    TDialogScript Dialogs;
    void Begin()
    {
        Db = FreshSessionDb();
        AddRooms();
        Dialogs = {};
        Dialogs.Install();
    }
    void End()
    {
        SetModalRunner(nullptr);
        Db.reset();
    }
};
