#pragma once
// The region record: the project tree's nodes (projects, buildings, units,
// floors) in QZ_REGION_TABLE, and the description of a node in
// QZ_REGION_TEXT_TABLE.
//
// A node's id is its parent's id followed by a three-digit counter, one more
// than the highest among the parent's children (projects have the bare
// counter under the virtual root "G001", which is never a row); its ORDER_ID
// is one more than the highest among the same children. Both are drawn by
// the query component when the row is appended, from RegionInsertData.
//
// The description is kept as Qt rich text (UTF-8 HTML, as QTextDocument
// writes it); a body that is not HTML is shown as plain text.
#include "QZQueryUnit.h"

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QString>

class QTextDocument;
class QTextEdit;
class QTreeWidgetItem;
class QWidget;
class TQZDatabase;
class TQZTreeView;

inline const QString kRegionTable = QStringLiteral("QZ_REGION_TABLE");
inline const QString kRegionTextTable = QStringLiteral("QZ_REGION_TEXT_TABLE");
// The description's limit, in characters of its plain text.
inline constexpr int kRegionTextLimit = 1000;

// The columns the region editors install on the region query: twelve shown,
// the id, the parent and the order required and hidden. A missing name
// focuses `nameEdit`.
TFieldsDataArray RegionFieldsData(QWidget* nameEdit);
// The editors' checks: the name unique among the parent's children (refused
// with `nameMessage`, focus on `nameEdit`), and the record number unique
// ("纪录编号重复", drawn again once first).
TCheckDataArray RegionCheckData(const QString& nameMessage, QWidget* nameEdit);
// The insert definitions of a region query aimed at a parent node (the
// parent's id, "G001" for a project): id, order, parent and creation stamps.
TInsertDataArray RegionInsertData(const QString& parentId);
// The edit stamps of the region query.
TEditDataArray RegionEditData();

// The stored body of a description (empty for an empty document).
QByteArray RegionTextBody(const QTextDocument& document);
// Shows a stored body in an editor: rich text, or plain text when the body is
// not HTML.
void ShowRegionText(QTextEdit* editor, const QByteArray& body);
// The stored name of a node; empty when there is no such node.
QString ReadRegionName(const QString& regionId);
// The stored body of a node's description; empty when it has none.
QByteArray ReadRegionText(const QString& regionId);
// Stores the body as the node's description (one row per node).
void StoreRegionText(TQZDatabase& link, const QString& regionId, const QByteArray& body);

// The tree after a node's save: a new node goes under `parent` (nothing when
// the parent's children are not read yet: expanding reads it); a renamed
// node takes its name in every place the tree shows it.
void UpdateRegionTree(TQZTreeView* tree, QTreeWidgetItem* parent, bool inserted, const QString& id,
                      const QString& name);

// The images of the project tree's levels, root (0) to floor (4), for every
// window that shows the tree with one image per level.
QList<QIcon> RegionLevelIcons();
