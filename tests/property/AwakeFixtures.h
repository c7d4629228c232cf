#pragma once
// The small estate the reminder tests work on: two projects, a building with
// a floor, three rooms, and a day to work on (Tuesday 2024-03-05, on the
// workstation's clock and as the work date), with reminders added per test.
#include "QZClock.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"

#include <QDate>
#include <QtTest>

namespace AwakeFixture {

inline const QDate kToday(2024, 3, 5);

inline void Exec(const QString& sql, const QVariantList& params = {})
{
    QVERIFY2(ExecSQL(kDataBaseAlias, sql, params), qPrintable(sql));
}

inline QString Stored(const QString& sql, const QVariantList& params = {})
{
    return GetSQLString(kDataBaseAlias, sql, params);
}

// The clock and the work date on `day`.
inline void SetToday(const QDate& day)
{
    SetLocalClock([day] { return QDateTime(day, QTime(9, 30)); });
    SessionWorkDate = day.toString(QStringLiteral("yyyy-MM-dd"));
    SessionWorkDateValue = day;
}

// 晴川花园 (001) with 1号楼 (001001) and its 一层 (001001001), 滨江苑 (002)
// with A座 (002001); rooms R1, R2 on the floor, R3 in A座.
inline void Estate()
{
    Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) "
                        "VALUES ('G001', 'G002', '晴川置业', 1)"));
    SessionCompanyName = QStringLiteral("晴川置业");
    Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID, REGION_TYPE) "
                        "VALUES ('001', 'G001', '晴川花园', 1, '项目'), ('001001', '001', '1号楼', 1, '楼宇'), "
                        "('001001001', '001001', '一层', 1, '楼层'), ('002', 'G001', '滨江苑', 2, '项目'), "
                        "('002001', '002', 'A座', 1, '楼宇')"));
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ADD, HOUSE_ORDER_ID) "
                        "VALUES ('R1', '001001001', '101', '晴川花园1号楼一层', '001001001'), "
                        "('R2', '001001001', '102', '晴川花园1号楼一层', '001001001'), "
                        "('R3', '002001', '801', '滨江苑A座', '002001')"));
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_AWAKE_NAME_TABLE (AWAKE_NAME) VALUES ('催交首付'), ('签约')"));
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_AWAKE_RESULT_TABLE (AWAKE_RESULT) VALUES ('已通知'), ('未联系上')"));
}

// The logged-on user's rights of the reminder windows: 'Y' or 'N' for add,
// edit, delete, browse, print, verify and the management right, in order.
inline void GrantAwakeRights(const QString& flags, const QString& user = QStringLiteral("U1"))
{
    if (Stored(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = ?"), {user}) == QLatin1String("0"))
        Exec(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                            "VALUES (?, ?, 'x', '否', '有效')"),
             {user, user});
    Exec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = ?"), {user});
    const char* columns[] = {"ADD_RIGHT", "EDIT_RIGHT", "DELETE_RIGHT", "BROWSE_RIGHT",
                             "PRINT_RIGHT", "VERIFY_RIGHT", "CURRENCY_RIGHT"};
    QStringList names, values;
    for (int i = 0; i < 7; ++i) {
        names << QString::fromLatin1(columns[i]);
        values << (i < flags.size() && flags.at(i) == QLatin1Char('Y') ? QStringLiteral("'是'") : QStringLiteral("'否'"));
    }
    Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, %1) SELECT ?, P.COMPOSE_ID, "
                        "P.PROGRAM_ID, %2 FROM SYS_PROGRAM_TABLE P WHERE P.PROGRAM_NAME = '房产事务提醒资料管理'")
             .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
         {user});
}

struct TAwake {
    QString Id;
    QString Room;
    QString Region;
    QString Project;
    QDate Date;
    QString Status = QStringLiteral("有效提醒");
    QString Creator = QStringLiteral("张三");
    QString Name = QStringLiteral("催交首付");
};

inline void Add(const TAwake& a)
{
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_AWAKE_TABLE (AWAKE_ID, ROOM_RECORD_ID, REGION_RECORD_ID, "
                        "ROOT_REGION_RECORD_ID, AWAKE_DATE, AWAKE_NAME, AWAKE_EMPLOYEE_NAME, STATUS, CREATE_NAME, "
                        "CREATE_DATE) VALUES (?, ?, ?, ?, ?, ?, '李四', ?, ?, '2024-03-01 00:00:00')"),
         {a.Id, a.Room, a.Region, a.Project, a.Date.toString(QStringLiteral("yyyy-MM-dd 00:00:00")), a.Name, a.Status,
          a.Creator});
}

} // namespace AwakeFixture
