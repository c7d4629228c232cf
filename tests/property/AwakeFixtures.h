#pragma once
// The small estate the reminder tests work on: two projects, a building with
// a floor, three rooms, and a day to work on (Tuesday 2024-03-05, on the
// workstation's clock and as the work date), with reminders added per test.
#include "AwakeRecordUnit.h"
#include "EditRoomAwakeFormUnit.h"
#include "QZBaseFormUnit.h"
#include "QZClock.h"
#include "QZModalRunner.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZUpdateSQL.h"
#include "SelectEditFormUnit.h"
#include "SelectPickersUnit.h"
#include "SelectRegionRoomFormUnit.h"

#include <QCalendarWidget>
#include <QDate>
#include <QtTest>

#include <functional>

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
    Exec(QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME) "
                        "VALUES ('G001', 'E1', '001', '李四'), ('G001', 'E2', '002', '赵六')"));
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

// A reminder list as the property browser keeps it.
struct TBrowserList {
    TQZQuery Query;
    TQZUpdateSQL Writer;
    TAwakeDefinitions Definitions;
    explicit TBrowserList(const QString& where = {})
    {
        SetupAwakeQuery(Query, Writer, Definitions);
        StampSessionValues(&Query, true);
        Query.SetSQL(QStringLiteral("SELECT * FROM QZ_ROOM_AWAKE_TABLE ") + where
                     + QStringLiteral(" ORDER BY AWAKE_DATE, AWAKE_ID"));
        Query.OpenData();
    }
    QString Field(const char* name) { return Query.FieldByName(QString::fromLatin1(name)).AsString(); }
    // What the user types into a new reminder.
    void Fill()
    {
        Query.FieldByName(QStringLiteral("AWAKE_DATE")).SetAsString(QStringLiteral("2024-03-08"));
        Query.FieldByName(QStringLiteral("AWAKE_NAME")).SetAsString(QStringLiteral("签约"));
        Query.FieldByName(QStringLiteral("AWAKE_EMPLOYEE_NAME")).SetAsString(QStringLiteral("李四"));
    }
};

// The user in front of the program's dialogs: a script for each kind; a
// dialog without one is cancelled. `Seen` lists the dialogs in the order run.
struct TUser {
    std::function<int(TSelectRegionRoomForm&)> Room;
    std::function<int(TSetStatusForm&)> Status;
    std::function<int(TSelectEditForm&)> Code;
    std::function<int(TSelectEmployeeForm&)> Employee;
    std::function<int(QDialog&, QCalendarWidget&)> Date;
    std::function<int(TEditRoomAwakeForm&)> Editor;
    std::function<int(QDialog&)> Other;
    QStringList Seen;
};

inline TModalRunner Runner(TUser& u)
{
    return [&u](QDialog& d) -> int {
        u.Seen << d.objectName();
        if (auto* p = qobject_cast<TSelectRegionRoomForm*>(&d))
            return u.Room ? u.Room(*p) : mrCancel;
        if (auto* p = qobject_cast<TSetStatusForm*>(&d)) {
            p->show(); // the status picker chooses its preselection when shown
            const int r = u.Status ? u.Status(*p) : mrCancel;
            p->hide();
            return r;
        }
        if (auto* p = qobject_cast<TSelectEditForm*>(&d))
            return u.Code ? u.Code(*p) : mrCancel;
        if (auto* p = qobject_cast<TSelectEmployeeForm*>(&d)) {
            p->show();
            const int r = u.Employee ? u.Employee(*p) : mrCancel;
            p->hide();
            return r;
        }
        if (auto* p = qobject_cast<TEditRoomAwakeForm*>(&d)) {
            p->show();
            const int r = u.Editor ? u.Editor(*p) : mrCancel;
            p->hide();
            return r;
        }
        if (auto* calendar = d.findChild<QCalendarWidget*>())
            return u.Date ? u.Date(d, *calendar) : mrCancel;
        return u.Other ? u.Other(d) : mrCancel;
    };
}

// Scripts: pick a room (or a region: no room) / a code value / a status / an employee / a day.
inline std::function<int(TSelectRegionRoomForm&)> PickPlace(const QString& region, const QString& room)
{
    return [region, room](TSelectRegionRoomForm& p) {
        p.ChosenRegionRecordID = region;
        p.ChosenRoomRecordID = room;
        p.ChosenKind = room.isEmpty() ? 0 : 1;
        return mrOk;
    };
}
inline std::function<int(TSelectEditForm&)> PickCode(const QString& value)
{
    return [value](TSelectEditForm& p) {
        return p.Query->Locate(p.ColumnName(), value) ? mrOk : mrCancel;
    };
}
inline std::function<int(TSetStatusForm&)> PickStatus(const QString& status, QString* preselected = nullptr)
{
    return [status, preselected](TSetStatusForm& p) {
        if (preselected)
            *preselected = p.QZComboBox1->currentText();
        p.QZComboBox1->setCurrentIndex(p.QZComboBox1->findText(status));
        return mrOk;
    };
}
inline std::function<int(TSelectEmployeeForm&)> PickEmployee(const QString& name)
{
    return [name](TSelectEmployeeForm& p) {
        return p.Query_Select->Locate(QStringLiteral("EMPLOYEE_NAME"), name) ? mrOk : mrCancel;
    };
}
inline std::function<int(QDialog&, QCalendarWidget&)> PickDay(const QDate& day)
{
    return [day](QDialog&, QCalendarWidget& c) {
        c.setSelectedDate(day);
        return 1;
    };
}

} // namespace AwakeFixture
