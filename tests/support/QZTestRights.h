#pragma once
// The rights tables as the schema catalogue lays them out (program groups,
// programs, users, rights, with their keys and foreign keys), holding the
// catalogue's seeded groups and programs: "房产销售管理" is group 1 and
// "房产和客户资料录入编辑" its program 1.
#include "QZTestDb.h"

void CreateRightsTables(TQZTestDb& db);
// A user row (the rights refer to it); nothing when the user exists.
void AddRightsUser(TQZTestDb& db, const QString& user);
// The user's rights row for one program (replacing one there), the user added when missing.
// flags: 'Y' or 'N' for ADD, EDIT, DELETE, BROWSE, PRINT, VERIFY and
// CURRENCY, in that order; columns after the last letter keep their default.
void GrantRights(TQZTestDb& db, const QString& user, int compose, int program, const QString& flags);
