#pragma once
// The room statuses a user may see: the one rule of the room lists and room
// charts (the property browser's room list, the room picker's chart, the
// sales-control chart).
//
// While room-status rights are in force (the SYS_ID_TABLE switch
// "房屋状态管理", read again whenever the rule is taken) a user sees only
// the rooms whose ROOM_STATUS_ID is one of his rows of
// SYS_USER_STATUS_RIGHT_TABLE; a user with no rows sees no room. System
// administrators and holders of the management right ("管理", CURRENCY_RIGHT)
// of the property browser's program see every room.
//
//     const TRoomStatusFilter filter = UserRoomStatusFilter(Rights.Currency);
//     QVariantList params;
//     const QString where = filter.Where("B", params);   // empty: no restriction
//     if (filter.Permits(statusId)) ...
#include <QString>
#include <QStringList>
#include <QVariantList>

// The program of the property browser, whose management right exempts.
inline const QString kBrowserComposeName = QStringLiteral("房产销售管理");
inline const QString kBrowserProgramName = QStringLiteral("房产和客户资料录入编辑");

struct TRoomStatusFilter {
    // The user is restricted; StatusIDs then holds what he may see (maybe nothing).
    bool Applies = false;
    QStringList StatusIDs;

    // The condition on ROOM_STATUS_ID (prefixed by the table alias when one
    // is given) with its values appended to params: empty when nothing is
    // restricted, a condition that no room meets when nothing is permitted.
    QString Where(const QString& tableAlias, QVariantList& params) const;
    bool Permits(const QString& statusId) const { return !Applies || StatusIDs.contains(statusId); }
};

// The rule for the logged-on user; `managementRight` is the calling window's
// management right of the browser's program (BrowserManagementRight() reads
// it for windows that do not hold it).
TRoomStatusFilter UserRoomStatusFilter(bool managementRight);
bool BrowserManagementRight();
