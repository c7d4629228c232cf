#pragma once
// The statements of the client and contact lists and the order of their
// fields. A list's statement is its select text joined with its conditions,
// each of which carries its own bound values (TSqlCondition): the node of
// the project tree with everything below it, or at the root the user's own
// projects while project rights apply to him; the user's find condition.
// The order clause comes from the user's sort choice among the layout's
// sortable columns, a column entering it only when it is a plain name.
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"

#include <QStringList>

class TQZDataSet;

inline const QString kClientSelect = QStringLiteral("SELECT * FROM QZ_SEE_CLIENT_TABLE  ");
inline const QString kDemandSelect =
    QStringLiteral("SELECT A.*,B.REGION_ADD,B.CLIENT_ID,B.CLIENT_NAME,B.CLIENT_PHONE FROM QZ_CLIENT_DEMAND_TABLE A,"
                   "QZ_SEE_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID ");
inline const QString kClientDefaultOrder = QStringLiteral(" ORDER BY CLIENT_ID ");
inline const QString kDemandDefaultOrder = QStringLiteral(" ORDER BY A.DEMAND_DATE,A.DEMAND_ID");

// The condition a cancelled find leaves: no client meets it.
TSqlCondition NoClientCondition();

// The node condition of a list: below the root the node and everything
// under it (the client table under `tablePrefix`); at the root the user's
// own projects when `projectRights` (project rights in force for him), else
// nothing.
TSqlCondition ClientNodeCondition(const QString& nodeId, bool projectRights, const QString& tablePrefix = {});

// The client grid's statement without its order: the select text, then
// " WHERE " and the find and node conditions joined with " AND ".
TBoundSQL ClientGridStatement(const TSqlCondition& find, const TSqlCondition& node);
// The contact grid's: the select text (which already joins the client) and
// " AND " with the conditions.
TBoundSQL DemandGridStatement(const TSqlCondition& find, const TSqlCondition& node);

// The order clause a grid takes: the user's choice among the sort choices
// (" ORDER BY " + column; a choice whose column is no plain name is not
// offered), or `defaultOrder` when there is no choice or it was cancelled.
QString ChooseSortOrder(const QStringList& captions, const QStringList& fields, const QString& defaultOrder);
// A contact grid sorts its calculated date-and-time columns by the stored date.
QString DemandStoredOrder(QString order);

// The fields of the client query in the designed order: the status lookup,
// then the table's columns; and the contact query's (the status, the keys,
// the number, the client's position, the dates with their calculated
// columns, the client's number, name and telephone, then the rest).
QStringList ClientFieldOrder();
QStringList DemandFieldOrder();
// The designed order of the client lists' queries (the picker and the
// same-telephone list): the status, the address, the number, name and
// telephone, the employee, the generic columns, the audit columns, the keys.
QStringList ClientListFieldOrder();
// The columns a client layout without rows puts first.
QStringList ClientBuiltInFields();

// Closes the query and orders its fields by the layout for every later open:
// the field of layout row k (k from 1) goes to position k, the status
// staying first; a client layout without rows gives the ten built-in
// columns the first positions. The contact query then puts the client's
// position, number and name right after its status and number.
void ArrangeClientFields(TQZDataSet& layout, TQZQuery& clientQuery);
// The same from another designed order and built-in set.
void ArrangeClientFields(TQZDataSet& layout, TQZQuery& clientQuery, const QStringList& designedOrder,
                         const QStringList& builtIn);
void ArrangeDemandFields(TQZDataSet& layout, TQZQuery& contactQuery);
