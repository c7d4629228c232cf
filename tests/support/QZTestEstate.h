#pragma once
// The estates the window tests build: regions of the tree (projects,
// buildings, units, floors) and the rows on them (rooms, returned rooms,
// clients …), each row one bound INSERT of the columns given, the others
// left to the table; a statement that fails fails the case. And the session
// the tree windows' tests run them in.
#include "QZTestDb.h"

#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>

// One region under `prior`, the tree's root being kTreeRootID; without a type
// its REGION_TYPE stays unset, as the tree windows read regions of earlier data.
void AddRegion(const QString& id, const QString& prior, const QString& name, int order, const QString& type = {});

// One row of `table`: the columns with their values, in the order given.
void AddRow(const QString& table, const QList<std::pair<QString, QVariant>>& values);

// A fresh database (FreshSessionDb) on the session as the tree windows' tests
// have it: a 1280 x 800 child area, the company "晴川置业" and 2024-03-05
// 10:00 on the workstation's clock. EndEstateSession puts the clock back.
std::unique_ptr<TQZTestDb> FreshEstateSession();
void EndEstateSession(std::unique_ptr<TQZTestDb>& db);
