/*
 * Turns conditions, sort choices and layout rows into what the client and contact queries run
 * with. The statement functions append the joined find and node conditions to a fixed select text,
 * and the order clause is produced apart from them. The Arrange functions close the query, build a
 * list of field names from the designed order, move names within it as the layout rows ask, and
 * store it in the query's FieldOrder, so they have to run before the query is opened again.
 */
#include "SeeClientQueryUnit.h"

#include "QZListRoutinesUnit.h"
#include "QZSchemaUnit.h"
#include "QZSlotLayoutUnit.h"
#include "QZTreeConditionUnit.h"
#include "SeeClientRecordUnit.h"

namespace {

// Moves the name at `from` to `to`, as setting a field's index does: the
// names between shift by one.
void MoveName(QStringList& names, int from, int to)
{
    // A name that indexOf did not find arrives as -1 and is passed over, so a layout row for a
    // field the query lacks moves nothing.
    if (from < 0 || names.isEmpty())
        return;
    // QList::move needs both indexes inside the list, so the target is held to the last place:
    // with 20 names, a target of 25 becomes 19.
    names.move(from, qBound(0, to, int(names.size()) - 1));
}

// The designed order, then any field the query holds besides. Each layout
// is arranged from the design, so that a field a former layout moved does
// not stay where it put it.
QStringList CurrentOrder(const TQZQuery& query, const QStringList& designed)
{
    // Fields outside the design go to the end in the query's own order, so the layout can still
    // move them by name.
    QStringList order = designed;
    for (const QString& name : query.FieldNames())
        if (!order.contains(name))
            order << name;
    return order;
}

void PlaceLayoutRows(TQZDataSet& layout, QStringList& order)
{
    // Counting starts at 1 to leave index 0 to STATUS. With STATUS, A, B, C and the rows C, A, the
    // result is STATUS, C, A, B. The counter also advances for a row whose field is not in the
    // list, so the rows after it keep their own numbers.
    int k = 1;
    for (const TLayoutRow& row : ReadLayoutRows(layout))
        MoveName(order, int(order.indexOf(row.FieldName)), k++);
}

} // namespace

// An empty condition would stand for no restriction, so a comparison with a fixed text is used. It
// depends on no client having that text as its record id.
TSqlCondition NoClientCondition() { return TSqlCondition(QStringLiteral(" CLIENT_RECORD_ID = 'MONEY_TYPE'")); }

TSqlCondition ClientNodeCondition(const QString& nodeId, bool projectRights, const QString& tablePrefix)
{
    // An empty node id counts as the root. Below the root projectRights is not consulted here.
    if (!nodeId.isEmpty() && nodeId != kTreeRootID)
        return RegionSubTreeCondition(nodeId, tablePrefix);
    return projectRights ? UserProjectRowsCondition(tablePrefix) : TSqlCondition();
}

TBoundSQL ClientGridStatement(const TSqlCondition& find, const TSqlCondition& node)
{
    return WithCondition(kClientSelect, QStringLiteral(" WHERE "), find & node);
}

TBoundSQL DemandGridStatement(const TSqlCondition& find, const TSqlCondition& node)
{
    // kDemandSelect already has a WHERE for its join, so the conditions continue it with AND; the
    // client select has none and begins its own.
    return WithCondition(kDemandSelect, QStringLiteral(" AND "), find & node);
}

QString ChooseSortOrder(const QStringList& captions, const QStringList& fields, const QString& defaultOrder)
{
    // The two lists are filled in step, so a caption and its column keep the same index after
    // unsuitable choices are dropped.
    QStringList shown, keys;
    // The loop ends with the shorter list, and a name with a dot is refused even if
    // IsSafeColumnName accepts it.
    for (int i = 0; i < captions.size() && i < fields.size(); ++i)
        if (IsSafeColumnName(fields[i]) && !fields[i].contains(QLatin1Char('.'))) {
            shown << captions[i];
            keys << fields[i];
        }
    // Stays empty both when no column can be offered, in which case the dialog is not opened, and
    // when the choice is cancelled.
    QString order;
    if (!shown.isEmpty())
        order = SelectSortOrder(shown, keys, {}, QStringLiteral("排序方式选择"));
    return order.isEmpty() ? defaultOrder : order;
}

QString DemandStoredOrder(QString order)
{
    // The calculated columns exist only in the opened query, so the server cannot sort by them. "
    // ORDER BY DEMAND_DATE_TIME" becomes " ORDER BY DEMAND_DATE"; the default order holds neither
    // calculated name and passes through unchanged.
    for (const auto& [calculated, stored] :
         {std::pair{"DEMAND_DATE_TIME", "DEMAND_DATE"}, std::pair{"TRANSACT_DATE_TIME", "TRANSACT_DATE"}}) {
        const int at = int(order.indexOf(QLatin1String(calculated)));
        if (at >= 0)
            order.replace(at, int(qstrlen(calculated)), QLatin1String(stored));
    }
    return order;
}

QStringList ClientFieldOrder() { return QStringList{QStringLiteral("STATUS")} + OriginalTableColumns(kSeeClientTable); }

QStringList DemandFieldOrder()
{
    QStringList order{QStringLiteral("STATUS"),         QStringLiteral("CLIENT_RECORD_ID"),
                      QStringLiteral("DEMAND_RECORD_ID"), QStringLiteral("DEMAND_ID"),
                      QStringLiteral("REGION_ADD"),       QStringLiteral("DEMAND_DATE_TIME"),
                      QStringLiteral("DEMAND_DATE"),      QStringLiteral("DEMAND_TIME"),
                      QStringLiteral("CLIENT_ID"),        QStringLiteral("CLIENT_NAME"),
                      QStringLiteral("CLIENT_PHONE"),     QStringLiteral("TRANSACT_DATE_TIME"),
                      QStringLiteral("TRANSACT_DATE"),    QStringLiteral("TRANSACT_TIME")};
    // Columns of the table not named above follow in table order; the contains test keeps those
    // already placed from appearing twice.
    for (const QString& column : OriginalTableColumns(kClientDemandTable))
        if (!order.contains(column))
            order << column;
    return order;
}

QStringList ClientListFieldOrder()
{
    QStringList order{QStringLiteral("STATUS"), QStringLiteral("REGION_ADD"), QStringLiteral("CLIENT_ID"),
                      QStringLiteral("CLIENT_NAME"), QStringLiteral("CLIENT_PHONE"), QStringLiteral("CLIENT_EMPLOYEE_NAME")};
    // Yields DATE_FIELD1 to DATE_FIELD3; the later loops build TEXT_FIELD1 to TEXT_FIELD12 and
    // NUMBER_FIELD1 to NUMBER_FIELD3 the same way.
    for (int i = 1; i <= 3; ++i)
        order << QStringLiteral("DATE_FIELD%1").arg(i);
    for (int i = 1; i <= 12; ++i)
        order << QStringLiteral("TEXT_FIELD%1").arg(i);
    order << QStringLiteral("TEXT_NOTE");
    for (int i = 1; i <= 3; ++i)
        order << QStringLiteral("NUMBER_FIELD%1").arg(i);
    order << QStringLiteral("VERIFY_NAME") << QStringLiteral("VERIFY_DATE") << QStringLiteral("EDIT_NAME")
          << QStringLiteral("EDIT_DATE") << QStringLiteral("CREATE_NAME") << QStringLiteral("CREATE_DATE")
          << QStringLiteral("CLIENT_PHONE_NEW") << QStringLiteral("CLIENT_RECORD_ID") << QStringLiteral("REGION_RECORD_ID")
          << QStringLiteral("HOUSE_ORDER_ID") << QStringLiteral("CLIENT_STATUS_ID");
    return order;
}

QStringList ClientBuiltInFields()
{
    return {QStringLiteral("CLIENT_ID"),   QStringLiteral("CLIENT_NAME"), QStringLiteral("DATE_FIELD1"),
            QStringLiteral("TEXT_FIELD1"), QStringLiteral("TEXT_FIELD2"), QStringLiteral("TEXT_NOTE"),
            QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE"), QStringLiteral("EDIT_NAME"),
            QStringLiteral("EDIT_DATE")};
}

// The visibility of the fields is the descriptors' business: the query
// component shows and hides every field by them when it opens.
void ArrangeClientFields(TQZDataSet& layout, TQZQuery& clientQuery, const QStringList& designedOrder,
                         const QStringList& builtIn)
{
    clientQuery.CloseData();
    QStringList order = CurrentOrder(clientQuery, designedOrder);
    if (layout.Active() && !layout.IsEmpty()) {
        PlaceLayoutRows(layout, order);
    } else {
        // A closed layout is treated like an empty one: the built-in names take positions 1, 2, 3
        // and so on behind STATUS.
        int k = 1;
        for (const QString& name : builtIn)
            MoveName(order, int(order.indexOf(name)), k++);
    }
    clientQuery.FieldOrder = order;
}

void ArrangeClientFields(TQZDataSet& layout, TQZQuery& clientQuery)
{
    ArrangeClientFields(layout, clientQuery, ClientFieldOrder(), ClientBuiltInFields());
}

void ArrangeDemandFields(TQZDataSet& layout, TQZQuery& contactQuery)
{
    contactQuery.CloseData();
    QStringList order = CurrentOrder(contactQuery, DemandFieldOrder());
    if (layout.Active() && !layout.IsEmpty())
        PlaceLayoutRows(layout, order);
    // Done after the layout so that these three win over it, at positions 2, 3 and 4. Without
    // layout rows the order begins STATUS, CLIENT_RECORD_ID, REGION_ADD, CLIENT_ID, CLIENT_NAME,
    // and whatever stood there moves back.
    int k = 2;
    for (const char* name : {"REGION_ADD", "CLIENT_ID", "CLIENT_NAME"})
        MoveName(order, int(order.indexOf(QString::fromLatin1(name))), k++);
    contactQuery.FieldOrder = order;
}
