#pragma once
// What a window test's init makes before each case: fresh session values, a
// fresh database (QZTestDb.h) with every table of the program, and a
// logged-on user: "U1", named "张三", working on 2024-03-05.
#include "QZTestDb.h"

#include <memory>

std::unique_ptr<TQZTestDb> FreshSessionDb();

// Every folder's windows made known by name, as the program's main does.
void RegisterEveryForm();

// A fresh database with the administrator "ADM" (管理员), every right of
// every program and the company 晴川置业, logged on on 2026-03-05 at 9:00
// by the workstation's clock (the test puts the clock back).
std::unique_ptr<TQZTestDb> FreshAdminDb();
