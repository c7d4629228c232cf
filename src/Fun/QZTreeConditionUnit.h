#pragma once
// Conditions and paths of the two hierarchies kept with prefix ids: the
// project tree (QZ_REGION_TABLE, REGION_RECORD_ID) and the department tree
// (SYS_COMPANY_TABLE, COMPANY_ID). A child's id is its parent's id followed by
// three characters; the first level sits under the virtual root "G001" (the
// company record "G001" itself has the parent "G002"). A node and everything
// below it are therefore selected by a prefix condition on the id.
//
// The path routines walk upwards through PRIOR_ID, reading the whole path in
// one statement. A walk ends at the first level, at a missing row, at an id
// met before in the same walk, or after kTreeWalkLimit rows, so that a
// damaged tree (a loop, a parent that points at itself) cannot hold the
// program.
#include "QZSQLUnit.h"

#include <QString>

inline const QString kTreeRootID = QStringLiteral("G001");
inline const QString kCompanyPriorID = QStringLiteral("G002");
// The deepest node of either tree has four levels above the root; a walk
// reads at most one row more than that.
inline constexpr int kTreeWalkLimit = 5;

// The node and everything below it: " (REGION_RECORD_ID >= 'id' AND
// REGION_RECORD_ID < 'next')" (TSqlDialect::PrefixRange, so that the
// column's prefix index serves it), with the table prefix ("A" gives
// A.REGION_RECORD_ID) when one is given. Level 0 gives an empty text. The
// text begins with a blank and is one parenthesised term; callers join it
// into their clauses. The bounds travel quoted by QuotedStr.
QString SubTreeWhere(const QString& id, int level, const QString& tablePrefix = {});
// The same with the level taken from the id's length (length / 3, rounded).
QString RegionSubTreeWhere(const QString& id, const QString& tablePrefix = {});
// The same condition on COMPANY_ID.
QString CompanySubTreeWhere(const QString& id, int level, const QString& tablePrefix = {});
// The general form: the prefix condition on any id column.
QString PrefixWhere(const QString& column, const QString& id, int level, const QString& tablePrefix = {});

// The level of a region id (its length / 3): 1 for a project, 0 for "".
int RegionLevel(const QString& id);

// The same conditions with the bounds as bound values (" (... >= ? AND ... <
// ?)", {id, next}), for statements that carry their values (TSqlCondition).
TSqlCondition PrefixCondition(const QString& column, const QString& id, int level, const QString& tablePrefix = {});
TSqlCondition RegionSubTreeCondition(const QString& id, const QString& tablePrefix = {});
// The node and everything below it whatever the id's length: the rows of
// KeyPrefixCondition on REGION_RECORD_ID. Empty for an empty id.
TSqlCondition RegionPrefixCondition(const QString& id, const QString& tablePrefix = {});
// The rows whose `column` begins with `prefix` (a key's head, a node's id), as
// bound values the column's prefix index serves (TSqlDialect::PrefixRange,
// PrefixUpperBound). Empty for an empty prefix.
TSqlCondition KeyPrefixCondition(const QString& column, const QString& prefix, const QString& tablePrefix = {});

// Project rights ("房产项目管理"): while the setting is on, a user sees only the
// projects listed for him in SYS_USER_REGION_RIGHT_TABLE. Administrators are
// never restricted, nor is a user holding the window's management right
// (CURRENCY_RIGHT).
bool ProjectRightsInForce(bool currencyRight);
// `projectIdExpr` IN the logged-on user's projects, the user number bound:
// "REGION_RECORD_ID" for the region table itself.
TSqlCondition UserProjectsCondition(const QString& projectIdExpr);
// The rows of a table with REGION_RECORD_ID (a room table under the given
// prefix) whose project is one of the user's: the first three characters of
// the id among his projects.
TSqlCondition UserProjectRowsCondition(const QString& tablePrefix = {});

// The order path of a region node: the three-digit ORDER_IDs from its
// project down to it ("001002003"); empty for "G001" and unknown ids.
QString GetRegionPriorAndOrder(const QString& regionId);
// The name path: the REGION_NAMEs from the project down, joined without a
// separator; the company name for "G001"; empty for unknown ids.
QString GetRegionPriorAndName(const QString& regionId);
// Both paths of a node from one walk (what a saved room stores as HOUSE_ADD
// and HOUSE_ORDER_ID).
struct TRegionPath {
    QString Names; // GetRegionPriorAndName
    QString Orders; // GetRegionPriorAndOrder
};
TRegionPath GetRegionPath(const QString& regionId);
// The name path up to the topmost stored node; empty for "G001".
QString GetRegionFullName(const QString& regionId);
// The room's stored name path (HOUSE_ADD) followed by its ROOM_ID.
QString GetRoomAddressAndID(const QString& roomRecordId);
// The project (first-level id) of a node; empty for "G001", unknown ids and
// broken chains.
QString GetTopRegionID(const QString& regionId);
// The name path of a department; the company record gives the company name.
QString GetCompanyFullName(const QString& companyId);

// The type letter of a layout table's type name: "String" C, "Integer" N,
// "Float" N, "Date" D, anything else C.
QString FieldTypeCode(const QString& typeName);
