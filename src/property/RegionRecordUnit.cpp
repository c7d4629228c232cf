/*
 * Supplies what the region windows share: the definitions a region query works by, access to a
 * node's name and description, and the tree's update after a save. The definition functions only
 * fill arrays; the query component applies them when a row is appended, edited or checked.
 * Descriptions pass between a document and a stored byte body, and StoreRegionText writes through
 * the link it is given so that it can join the caller's transaction.
 */
#include "RegionRecordUnit.h"

#include "QZConnection.h"
#include "QZJoinedWriteUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "QZTreeViewUnit.h"

#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidgetItemIterator>

namespace {

// `visible` settles three settings together: a hidden column gets no find type and a width of -2,
// a shown one gets find type D for dates or T otherwise and a width of 0. The label is read as
// UTF-8 because it holds Chinese text, which Latin-1 would garble.
TFieldsData Field(const char* name, const char* label, const char* type, bool visible, bool required)
{
    TFieldsData f;
    f.FieldName = QString::fromLatin1(name);
    f.DisplayLabel = QString::fromUtf8(label);
    f.TypeCode = QString::fromLatin1(type);
    f.FindType = visible ? (f.TypeCode == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("T")) : QString();
    f.Visible = visible;
    f.DisplayWidth = visible ? 0 : -2;
    f.Required = required;
    return f;
}

// The callers use kind "C" for numbers drawn from the existing children and "A" for values
// supplied here.
TInsertData Insert(const char* field, const char* kind, const QString& value = {})
{
    TInsertData e;
    e.FieldName = QString::fromLatin1(field);
    e.Kind = QString::fromLatin1(kind);
    e.Value = value;
    return e;
}

} // namespace

TFieldsDataArray RegionFieldsData(QWidget* nameEdit)
{
    TFieldsDataArray fields{Field("REGION_NAME", "房产名称", "C", true, true),
                            Field("REGION_HOLD_AREA", "占地面积", "N", true, false),
                            Field("BUILD_HOLD_AREA", "建筑占地面积", "N", true, false),
                            Field("SUM_ROOM_NUMBER", "房产套数", "N", true, false),
                            Field("SUM_CAR_NUMBER", "车位数量", "N", true, false),
                            Field("SUM_PUBLIC_AREA", "公摊面积", "N", true, false),
                            Field("SUM_INSIDE_AREA", "套内面积", "N", true, false),
                            Field("SUM_BUILD_AREA", "建筑面积", "N", true, false),
                            Field("CREATE_NAME", "建档人员", "C", true, false),
                            Field("CREATE_DATE", "建档日期", "D", true, false),
                            Field("EDIT_NAME", "修改人员", "C", true, false),
                            Field("EDIT_DATE", "修改日期", "D", true, false),
                            Field("REGION_RECORD_ID", "纪录编号", "C", false, true),
                            Field("PRIOR_ID", "PRIOR_ID", "C", false, true),
                            Field("ORDER_ID", "序号", "C", false, true)};
    // Relies on REGION_NAME being the first entry above; another column put before it would
    // receive the focus control instead.
    fields.front().EditControl = nameEdit;
    return fields;
}

TCheckDataArray RegionCheckData(const QString& nameMessage, QWidget* nameEdit)
{
    // The order is part of the contract: TRegionEditForm replaces the message of entry 0, which
    // must remain the name check.
    TCheckDataArray checks(2);
    TCheckData& name = checks[0];
    name.Keys[0] = {QStringLiteral("REGION_NAME"), QStringLiteral("REGION_NAME"), {}, {}, QStringLiteral("C")};
    // The parent is the second key, so a name has to be unique among siblings only: two projects
    // may each have a building of the same name.
    name.Keys[1] = {QStringLiteral("PRIOR_ID"), QStringLiteral("PRIOR_ID"), {}, {}, QStringLiteral("C")};
    name.SQL = QStringLiteral("SELECT REGION_NAME FROM QZ_REGION_TABLE WHERE ");
    name.Message = nameMessage;
    name.FocusField = QStringLiteral("REGION_NAME");
    name.FocusControl = nameEdit;
    name.Unique = true;
    TCheckData& number = checks[1];
    // One key suffices, because an id must be unique in the whole table, not just below one
    // parent.
    number.Keys[0] = {QStringLiteral("REGION_RECORD_ID"), QStringLiteral("REGION_RECORD_ID"), {}, {}, QStringLiteral("C")};
    number.SQL = QStringLiteral("SELECT REGION_RECORD_ID FROM QZ_REGION_TABLE WHERE ");
    number.Message = QStringLiteral("纪录编号重复");
    number.FocusField = QStringLiteral("REGION_RECORD_ID");
    number.Unique = true;
    return checks;
}

// For parent "001002" whose highest child is "001002004", the prefix is "001002" and the new id
// "001002005". Under the virtual root the prefix is empty, giving ids like "003", while PRIOR_ID
// and the search for the highest child still use the root's id.
TInsertDataArray RegionInsertData(const QString& parentId)
{
    const QString children = QStringLiteral("PRIOR_ID = ") + QuotedStr(parentId);
    TInsertData id = Insert("REGION_RECORD_ID", "C");
    id.Length = 3;
    id.Prefix = parentId == kTreeRootID ? QString() : parentId;
    id.Where = QStringLiteral("  ") + children;
    id.DisplayName = QStringLiteral("纪录编号");
    TInsertData order = Insert("ORDER_ID", "C");
    order.Where = children;
    order.DisplayName = QStringLiteral("序号");
    TInsertData prior = Insert("PRIOR_ID", "A", parentId);
    prior.DisplayName = QStringLiteral("PRIOR_ID");
    // The user and the work date are taken when this array is built, so an array kept for later
    // carries the values of that moment.
    TInsertData creator = Insert("CREATE_NAME", "A", SessionUserName);
    creator.DisplayName = QStringLiteral("建档人员");
    TInsertData created = Insert("CREATE_DATE", "A", SessionWorkDate);
    created.DisplayName = QStringLiteral("建档日期");
    return {id, order, prior, creator, created};
}

TEditDataArray RegionEditData()
{
    return {TEditData{QStringLiteral("EDIT_NAME"), {}, SessionUserName},
            TEditData{QStringLiteral("EDIT_DATE"), {}, SessionWorkDate}};
}

QByteArray RegionTextBody(const QTextDocument& document)
{
    // toHtml returns a full HTML frame even for an empty document, so without this test an empty
    // description would be stored as a non-empty body.
    if (document.isEmpty())
        return {};
    return document.toHtml().toUtf8();
}

void ShowRegionText(QTextEdit* editor, const QByteArray& body)
{
    const QString text = QString::fromUtf8(body);
    // An empty body is not rich text and takes the plain branch, which clears whatever the editor
    // showed before.
    if (Qt::mightBeRichText(text))
        editor->setHtml(text);
    else
        editor->setPlainText(text);
}

QString ReadRegionName(const QString& regionId)
{
    return GetSQLString(kDataBaseAlias, QStringLiteral("SELECT REGION_NAME FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"),
                        {regionId});
}

QByteArray ReadRegionText(const QString& regionId)
{
    return ReadBlob(AliasDataBase(kDataBaseAlias), kRegionTextTable, QStringLiteral("REGION_RECORD_ID"), regionId,
                    QStringLiteral("REGION_TEXT"));
}

// The write belongs to whatever transaction is open on `link`. The editor's save passes the row's
// own database, which is what ties the two together.
void StoreRegionText(TQZDatabase& link, const QString& regionId, const QByteArray& body)
{
    StoreBlob(link, kRegionTextTable, QStringLiteral("REGION_RECORD_ID"), regionId, QStringLiteral("REGION_TEXT"), body);
}

void UpdateRegionTree(TQZTreeView* tree, QTreeWidgetItem* parent, bool inserted, const QString& id,
                      const QString& name)
{
    if (!tree)
        return;
    // An insert ends here with or without a parent item; the search below is for renamed nodes.
    if (inserted) {
        if (parent)
            tree->RefreshNode(parent, name, id);
        return;
    }
    TTreeData data;
    // There is no early exit because the same id may occur more than once. NodeData is tested
    // first, since `data` is reused and could still hold the previous item's id.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (TQZTreeView::NodeData(*it, &data) && data.ID == id) {
            (*it)->setText(0, name);
            // The name is set on the node as well as in the visible text, so that the two agree.
            tree->SetNodeName(*it, name);
        }
}
