#pragma once
// What a window test's init makes before each case: fresh session values, a
// fresh database (QZTestDb.h) with every table of the program, and a
// logged-on user: "U1", named "张三", working on 2024-03-05.
#include "QZTestDb.h"

#include <memory>

std::unique_ptr<TQZTestDb> FreshSessionDb();
