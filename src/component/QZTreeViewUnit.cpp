/*
 * Fills a tree from the database one level at a time. LoadTree makes the root, AddNode hangs a
 * placeholder under a node that the child test finds to have children, and ExpandNode replaces the
 * placeholder by the rows of the child list. Key and name are kept in the item's data roles, and
 * m_records counts the nodes that carry them. The statements, alias and root data must be set
 * before LoadTree, and HookEvents called before it if the root's children are to be read at once.
 */
#include "QZTreeViewUnit.h"

#include "QZDbError.h"
#include "QZErrorUnit.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <stdexcept>

namespace {

// All are stored in column 0. kRecordRole tells a row's node from a placeholder, and the image
// roles keep the index even when Images holds no icon for it.
enum TRole {
    kIdRole = Qt::UserRole,
    kNameRole,
    kRecordRole,
    kImageRole,
    kSelectedImageRole
};

const QString kMsgNoRootData = QStringLiteral("没有节点ID或没有节点名称，不能建立节点");
const QString kMsgNoRecords = QStringLiteral("必须有头节点数据及未节点数据");
const QString kMsgEmptyNode = QStringLiteral("节点空");
const QString kMsgHasChildren = QStringLiteral("请先删除该节点的子节点");

} // namespace

// Draws the selected node on the tree's selection colour with white text,
// then lets the owner adjust the drawing.
class TQZTreeDelegate final : public QStyledItemDelegate {
public:
    explicit TQZTreeDelegate(TQZTreeView* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (m_tree->m_hooked) {
            if (opt.state & QStyle::State_Selected) {
                const QColor back = TColorToQColor(m_tree->SelectColor);
                // Both groups are set so that the selection looks the same when the tree loses the
                // focus.
                for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
                    opt.palette.setColor(g, QPalette::Highlight, back);
                    opt.palette.setColor(g, QPalette::HighlightedText, Qt::white);
                }
            }
            if (m_tree->OnCustomDrawItem)
                m_tree->OnCustomDrawItem(m_tree->itemFromIndex(index), opt);
        }
        // The style draws opt directly, because QStyledItemDelegate::paint would fill a fresh
        // option from the model and lose a text or icon changed by OnCustomDrawItem.
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }

private:
    TQZTreeView* m_tree;
};

TQZTreeView::TQZTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    // A view does not own its delegate; the tree as its parent deletes it.
    setItemDelegate(new TQZTreeDelegate(this));
}

TQZTreeView::~TQZTreeView() = default;

void TQZTreeView::SetTreeInfo(int level, const QString& sql, const QString& tail, const QString& keyType,
                              const QString& suffix, int digits)
{
    if (level < 0 || level > 1)
        return;
    // The whole level is replaced, so bound values have to be set after the statement they belong
    // to.
    m_levels[level] = {sql, tail, keyType, suffix, QString::number(digits), {}};
    if (level == 1)
        m_groupHead.clear();
}

void TQZTreeView::SetTreeChildCount(const QString& table, const QString& keyColumn, const QString& parentColumn)
{
    // Table and column names cannot be bound as values and go into the statement's text, hence the
    // check. A refused name throws before the level is changed.
    for (const QString& name : {table, keyColumn, parentColumn})
        if (!IsSafeIdentifier(name))
            throw std::invalid_argument("unsafe table or column name in a tree's child count");
    // Key type "C" makes LevelSql append the node's key through QuotedStr. This call also clears
    // m_groupHead, so the grouped statement must be set after it.
    SetTreeInfo(1, QStringLiteral("SELECT Count(%1) FROM %2 WHERE %3 = ").arg(keyColumn, table, parentColumn), {},
                QStringLiteral("C"), {}, 0);
    m_groupHead = QStringLiteral("SELECT %1, Count(%2) FROM %3 WHERE %1 IN ").arg(parentColumn, keyColumn, table);
    m_groupTail = QStringLiteral(" GROUP BY ") + parentColumn;
}

QSet<QString> TQZTreeView::KeysWithChildren(const QStringList& keys) const
{
    // The keys go bound, a few hundred at a time (a back-end takes only so
    // many values in one statement).
    constexpr qsizetype kPerStatement = 500;
    QSet<QString> found;
    // 1200 keys go in three statements of 500, 500 and 200. No keys means no statement and an
    // empty set.
    for (qsizetype from = 0; from < keys.size(); from += kPerStatement) {
        const QVariantList params(keys.begin() + from, keys.begin() + std::min(keys.size(), from + kPerStatement));
        QStringList markers;
        for (qsizetype i = 0; i < params.size(); ++i)
            markers << QStringLiteral("?");
        auto q = OpenQuery(DataBaseName,
                           m_groupHead + QLatin1Char('(') + markers.join(QLatin1Char(',')) + QLatin1Char(')')
                               + m_groupTail,
                           params);
        // The current row is read before next(), so OpenQuery has to hand over a query already on
        // its first row. A key without child rows forms no group and is simply missing from the
        // result.
        for (bool row = q->isValid(); row; row = q->next())
            if (MoneyStrToFloat(FieldText(*q, 1)) > 0)
                found.insert(FieldText(*q, 0));
    }
    return found;
}

void TQZTreeView::SetTreeParams(int level, const QVariantList& params)
{
    if (level < 0 || level > 1)
        return;
    m_levels[level].Params = params;
}

void TQZTreeView::HookEvents()
{
    // A second call would connect the slots twice and report each change twice. The flag also
    // turns on the delegate's own colours.
    if (m_hooked)
        return;
    m_hooked = true;
    connect(this, &QTreeWidget::itemExpanded, this, &TQZTreeView::DoExpanding);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { DoChange(current); });
}

bool TQZTreeView::NodeData(const QTreeWidgetItem* node, TTreeData* data)
{
    // On false, data is left as it was; callers that pass a fresh TTreeData then see empty
    // strings.
    if (!node || !node->data(0, kRecordRole).toBool())
        return false;
    if (data) {
        data->ID = node->data(0, kIdRole).toString();
        data->Name = node->data(0, kNameRole).toString();
    }
    return true;
}

bool TQZTreeView::IsTempNode(const QTreeWidgetItem* node)
{
    // The record is tested before the text, so a real row that happens to be named "temp" is not
    // taken for a placeholder.
    return node && !NodeData(node) && node->text(0) == kTreeTempText;
}

int TQZTreeView::NodeLevel(const QTreeWidgetItem* node)
{
    // The level is the number of parents: 0 for a top-level node, and also for null.
    int level = 0;
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

int TQZTreeView::ImageIndex(const QTreeWidgetItem* node)
{
    const QVariant v = node ? node->data(0, kImageRole) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

int TQZTreeView::SelectedIndex(const QTreeWidgetItem* node)
{
    const QVariant v = node ? node->data(0, kSelectedImageRole) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

void TQZTreeView::SetImages(QTreeWidgetItem* node, int index)
{
    if (!node)
        return;
    // The index is stored even when it lies outside Images; the node then keeps the icon it had.
    node->setData(0, kImageRole, index);
    node->setData(0, kSelectedImageRole, index);
    if (index >= 0 && index < Images.size())
        node->setIcon(0, Images.at(index));
}

QString TQZTreeView::LevelSql(const TLevel& level, const QString& key, bool childList) const
{
    // Without a key type the key is not used, and the tail is added only for the child list. Type
    // "C" quotes the key and any other type appends it as it stands: "... WHERE P = ", key 7 and
    // tail "ORDER BY N" give "... WHERE P = 7 ORDER BY N".
    if (level.KeyType.isEmpty())
        return childList ? level.Sql + QLatin1Char(' ') + level.Tail : level.Sql;
    if (level.KeyType == QLatin1String("C"))
        return level.Sql + QuotedStr(key) + QLatin1Char(' ') + level.Tail;
    return level.Sql + key + QLatin1Char(' ') + level.Tail;
}

QTreeWidgetItem* TQZTreeView::AddTemp(QTreeWidgetItem* parent)
{
    auto* temp = new QTreeWidgetItem(QStringList(kTreeTempText));
    if (parent)
        parent->addChild(temp);
    else
        addTopLevelItem(temp);
    return temp;
}

QTreeWidgetItem* TQZTreeView::AddNode(QTreeWidgetItem* parent, const TTreeData& data, const QString& text,
                                      bool root, std::optional<bool> hasChildren)
{
    // Nodes other than the root are added only to a tree that LoadTree has built.
    if (!root && m_records == 0) {
        ShowMsgOn(nullptr, kMsgNoRecords);
        return nullptr;
    }
    auto* node = new QTreeWidgetItem(QStringList(text));
    node->setData(0, kIdRole, data.ID);
    node->setData(0, kNameRole, data.Name);
    node->setData(0, kRecordRole, true);
    ++m_records;
    if (parent) {
        parent->addChild(node);
        // The first child opens its parent. If that runs DoExpanding, it finds a real child, not a
        // placeholder, and reads nothing.
        if (parent->childCount() == 1)
            parent->setExpanded(true);
    } else {
        addTopLevelItem(node);
    }
    if (parent && !NodeData(parent) && NodeLevel(node) != 0)
        return node;

    const TLevel& test = m_levels[1];
    bool placeholder = false;
    // Type "A" gives every node a placeholder without asking the database; whether there are
    // children shows when it is expanded.
    if (test.KeyType.toUpper() == QLatin1String("A")) {
        AddTemp(node);
        placeholder = true;
    }
    // A known answer, yes or no, saves the query. Otherwise the child test runs once for this
    // node, and a count above 0 earns it a placeholder.
    if (!placeholder && hasChildren) {
        if (*hasChildren)
            AddTemp(node);
    } else if (!placeholder && !test.Sql.isEmpty() && !DataBaseName.isEmpty()) {
        if (GetSQLFloat(DataBaseName, LevelSql(test, data.ID, false)) > 0)
            AddTemp(node);
    }
    return node;
}

void TQZTreeView::Reset()
{
    // While the signals are blocked, clearing cannot reach DoChange, so Change is not emitted for
    // nodes being deleted and SetColor is not used up.
    const QSignalBlocker block(this);
    clear();
    RootNode = nullptr;
    m_records = 0;
}

void TQZTreeView::LoadTree()
{
    SelectColor = kDefaultSelectColor;
    // Without root data the tree shown before stays as it is.
    if (RootID.isEmpty() || RootName.isEmpty()) {
        ShowMsgOn(nullptr, kMsgNoRootData);
        return;
    }
    Reset();
    RootNode = AddNode(nullptr, {RootID, RootName}, RootName, true);
    // Set before the root is expanded: DoExpanding may then give it the image of a loaded node,
    // which the reverse order would overwrite.
    SetImages(RootNode, 0);
    if (RootNode)
        RootNode->setExpanded(true);
}

void TQZTreeView::DoExpanding(QTreeWidgetItem* node)
{
    if (!node || node->childCount() == 0)
        return;
    // Emitted before ExpandNode because the handler may set both levels: the child list read next,
    // and the child test AddNode applies to each new child.
    if (IsTempNode(node->child(0)))
        emit Expanding(node);
    // A failed read is shown by the application's handler; the node keeps
    // its placeholder.
    QZGuard([&] { ExpandNode(node); }, this);
    // Runs also when a node loaded earlier is opened again, and replaces the 0 that ExpandNode
    // sets while adding children.
    SetImages(node, ImageByLevel ? NodeLevel(node) : 1);
}

void TQZTreeView::ExpandNode(QTreeWidgetItem* node)
{
    // Only a node whose single child is the placeholder is read, so a repeated call does not load
    // the children twice.
    if (!node || node->childCount() != 1 || !IsTempNode(node->child(0)))
        return;
    const TLevel& list = m_levels[0];
    TTreeData parentData;
    const bool hasRecord = NodeData(node, &parentData);
    // takeChild only detaches the item, so it is deleted here. The early returns below leave the
    // node without a placeholder, and it is not read again; an EDatabaseError from the list puts
    // one back.
    delete node->takeChild(0);
    if (list.Sql.isEmpty())
        return;
    if (!list.KeyType.isEmpty() && !hasRecord) {
        ShowMsgOn(nullptr, kMsgEmptyNode);
        return;
    }
    if (DataBaseName.isEmpty())
        return;

    std::unique_ptr<QSqlQuery> q;
    try {
        const QString sql = LevelSql(list, parentData.ID, true);
        q = list.Params.isEmpty() ? OpenQuery(DataBaseName, sql) : OpenQuery(DataBaseName, sql, list.Params);
    } catch (const EDatabaseError&) {
        // The node keeps its placeholder, so that it can be opened again.
        AddTemp(node);
        throw;
    }
    const int digits = list.Digits.toInt();
    // The rows are copied and the query closed first, because the child tests below may open
    // further statements on the same database.
    QList<TTreeData> rows;
    for (bool row = q->isValid(); row; row = q->next())
        rows.append({FieldText(*q, 0), FieldText(*q, 1)});
    q.reset();
    // Which children have children of their own: one count for all of them.
    std::optional<QSet<QString>> parents;
    // For 40 children this takes one grouped statement in place of 40 single counts. When parents
    // stays unset, AddNode tests each child itself.
    if (!m_groupHead.isEmpty() && !rows.isEmpty() && m_records > 0) {
        QStringList keys;
        for (const TTreeData& d : std::as_const(rows))
            keys << d.ID;
        parents = KeysWithChildren(keys);
    }
    for (const TTreeData& data : std::as_const(rows)) {
        // Only the text shown is padded and given the suffix; the record keeps the name as read,
        // and GetNodeName returns that.
        const QString text =
            (list.Digits != QLatin1String("0") ? ZeroPad(data.Name, digits) : data.Name) + list.Suffix;
        QTreeWidgetItem* child =
            AddNode(node, data, text, false, parents ? std::optional<bool>(parents->contains(data.ID)) : std::nullopt);
        if (!child)
            continue;
        SetImages(node, ImageByLevel ? NodeLevel(node) : 0);
        SetChildImage(child);
    }
}

void TQZTreeView::SetChildImage(QTreeWidgetItem* child)
{
    // A placeholder counts as a child here, so this has to follow AddNode, which decides whether
    // there is one.
    SetImages(child, ImageByLevel ? NodeLevel(child) : (child->childCount() > 0 ? 0 : 2));
}

QTreeWidgetItem* TQZTreeView::RefreshNode(QTreeWidgetItem* parent, const QString& name, const QString& id)
{
    // Adding beside a placeholder would make two children, and ExpandNode would then no longer
    // read the list. A parent with no children at all does get the new node and is opened by it.
    if (parent && parent->childCount() == 1 && IsTempNode(parent->child(0)))
        return nullptr;
    // A node saved after its parent was expanded looks like those read then.
    QTreeWidgetItem* child = AddNode(parent, {id, name}, name);
    if (child)
        SetChildImage(child);
    return child;
}

QTreeWidgetItem* TQZTreeView::AddTempChild(QTreeWidgetItem* node, QTreeWidgetItem* target)
{
    // child(0) is null for a node without children, and null is no placeholder, so such a node
    // counts as loaded.
    if (!node || !target || IsTempNode(node->child(0)))
        return nullptr;
    QTreeWidgetItem* temp = AddTemp(target);
    // By level the target keeps its own level's image (that of the level
    // below would show a building as a unit).
    SetImages(target, ImageByLevel ? NodeLevel(target) : 1);
    return temp;
}

void TQZTreeView::FindNodeByID(const QString& id, const QString& text)
{
    TTreeData data;
    // Changes the text shown, not the name in the record; SetNodeName does that. Nodes not yet
    // loaded are not reached.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (NodeData(*it, &data) && data.ID == id)
            (*it)->setText(0, text);
}

QTreeWidgetItem* TQZTreeView::NodeByID(const QString& id) const
{
    TTreeData data;
    // The iterator takes only a non-const tree; nothing is changed through it. It visits a parent
    // before its children.
    for (QTreeWidgetItemIterator it(const_cast<TQZTreeView*>(this)); *it; ++it)
        if (NodeData(*it, &data) && data.ID == id)
            return *it;
    return nullptr;
}

void TQZTreeView::RemoveNode(QTreeWidgetItem* node)
{
    // Children go first so that each record is counted off: a node with two loaded leaves lowers
    // m_records by 3. Deleting child 0 moves the next one into its place, so the index stays 0.
    // The node must not be null.
    while (node->childCount() > 0)
        RemoveNode(node->child(0));
    if (NodeData(node))
        --m_records;
    if (node == RootNode)
        RootNode = nullptr;
    delete node;
}

bool TQZTreeView::DeleteNode(QTreeWidgetItem* node, bool deleteChildren)
{
    if (!node)
        return false;
    // A placeholder counts too, so a node whose children were never loaded is also refused.
    if (node->childCount() > 0 && !deleteChildren) {
        ShowMsgOn(nullptr, kMsgHasChildren);
        return false;
    }
    RemoveNode(node);
    // The current node may have just lost its last child, or be a different node after the
    // deletion, so its image is worked out again.
    if (QTreeWidgetItem* selected = currentItem())
        SetImages(selected, ImageByLevel ? NodeLevel(selected) : (selected->childCount() > 0 ? 0 : 2));
    return true;
}

void TQZTreeView::GetRootID(QTreeWidgetItem* node, QString& id) const
{
    id.clear();
    // Climbs to level 1, the node just below the root: from level 3 that is two steps up. The root
    // itself gives its own ID, and null or a placeholder gives an empty one.
    while (node && NodeLevel(node) > 1)
        node = node->parent();
    TTreeData data;
    if (NodeData(node, &data))
        id = data.ID;
}

void TQZTreeView::GetRootName(QTreeWidgetItem* node, QString& name) const
{
    name.clear();
    // The same climb as in GetRootID, with the same empty result for null or a placeholder.
    while (node && NodeLevel(node) > 1)
        node = node->parent();
    TTreeData data;
    if (NodeData(node, &data))
        name = data.Name;
}

void TQZTreeView::GetNodeID(QTreeWidgetItem* node, QString& id) const
{
    TTreeData data;
    id = NodeData(node, &data) ? data.ID : QString();
}

void TQZTreeView::GetNodeName(QTreeWidgetItem* node, QString& name) const
{
    TTreeData data;
    name = NodeData(node, &data) ? data.Name : QString();
}

void TQZTreeView::SetNodeName(QTreeWidgetItem* node, const QString& name)
{
    // Only the record changes, and a placeholder has none to change; the text shown is set by
    // FindNodeByID.
    if (NodeData(node))
        node->setData(0, kNameRole, name);
}

bool TQZTreeView::ClearNodeData()
{
    // RootID, RootName and the statements stay set, so LoadTree can build the tree again.
    Reset();
    return true;
}

void TQZTreeView::keyPressEvent(QKeyEvent* event)
{
    // The arrows, Home, End and the page keys walk the tree, one node after
    // another: the next of them must find the tree with the focus, also when
    // the form has taken the arrow as a move to its next control, or the
    // window's answer to the new node (its lists read again) has put the
    // focus elsewhere.
    const int key = event->key();
    const bool walks = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right
                       || key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    // The base class call can run the window's Change handler, which might delete this tree; self
    // is then null and must be tested before any member is used.
    const QPointer<TQZTreeView> self(this);
    QTreeWidget::keyPressEvent(event);
    if (walks && self && !hasFocus() && isVisible() && isEnabled())
        setFocus(Qt::OtherFocusReason);
}

void TQZTreeView::DoChange(QTreeWidgetItem* current)
{
    // Works once: the flag is cleared by the change it swallows, so the next one is passed on.
    if (SetColor) {
        SetColor = false;
        return;
    }
    emit Change(current);
}
