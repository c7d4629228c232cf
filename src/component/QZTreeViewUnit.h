#pragma once
// The tree of every window that shows a hierarchy read from the database
// (regions below "G001", departments, money categories). It fills itself
// level by level: a node's children are read when the node is first
// expanded, by the statements the owning window sets for that level with
// SetTreeInfo; until then a node that has children carries one placeholder
// child with the text "temp". Each real node carries its row's key and name.
//
// Owner's handlers: Expanding (emitted before a placeholder is replaced, so
// that the window can set the statements of that level), Change (the current
// node changed; the first change is swallowed while SetColor is on) and
// OnCustomDrawItem (may adjust how a node is drawn). HookEvents switches
// them on.
#include <QColor>
#include <QIcon>
#include <QList>
#include <QSet>
#include <QString>
#include <QTreeWidget>
#include <QVariantList>
#include <functional>
#include <optional>

class QStyleOptionViewItem;

// The record of a real node.
struct TTreeData {
    QString ID;
    QString Name;
};

// The text of a placeholder child.
inline const QString kTreeTempText = QStringLiteral("temp");

class TQZTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TQZTreeView(QWidget* parent = nullptr);
    ~TQZTreeView() override;

    // The database alias the tree reads from; nothing is read while empty.
    QString DataBaseName;
    // While true, the next change of the current node is not passed on.
    bool SetColor = false;
    // Background of the selected node (a TColor, $00BBGGRR); LoadTree sets it
    // back to $C08000.
    quint32 SelectColor = kDefaultSelectColor;
    static constexpr quint32 kDefaultSelectColor = 0xC08000;

    QString RootID;
    QString RootName;
    // The root node made by the last LoadTree; null before.
    QTreeWidgetItem* RootNode = nullptr;
    // True: every node's image is its level; false: 0 a node with children,
    // 1 a node whose children have just been loaded, 2 a node without children.
    bool ImageByLevel = false;
    // The images, by index (the form's image list); may be empty.
    QList<QIcon> Images;

    // Called when a node is drawn, after the tree has set the selection colours.
    std::function<void(QTreeWidgetItem* node, QStyleOptionViewItem& option)> OnCustomDrawItem;

    // Level 0: the child list; level 1: the child test. Other levels are ignored.
    void SetTreeInfo(int level, const QString& sql, const QString& tail, const QString& keyType,
                     const QString& suffix, int digits);
    // Bound values of the child list's "?" markers (a list without a key, such
    // as one restricted to the user's rows); SetTreeInfo clears them.
    void SetTreeParams(int level, const QVariantList& params);
    // The child test as a count of `table`'s rows whose `parentColumn` is the
    // node's key (a text key): one statement per node for a single node, and
    // one grouped count for all the children an expansion reads. Names are
    // checked as identifiers. SetTreeInfo(1, ...) clears it.
    void SetTreeChildCount(const QString& table, const QString& keyColumn,
                           const QString& parentColumn = QStringLiteral("PRIOR_ID"));
    void LoadTree();
    void HookEvents();
    // Replaces the placeholder of node by the children read with the child list.
    void ExpandNode(QTreeWidgetItem* node);
    // Adds the child of a row just saved; null when parent's children are not
    // loaded yet (they will be read when it is expanded).
    QTreeWidgetItem* RefreshNode(QTreeWidgetItem* parent, const QString& name, const QString& id);
    // Gives target a placeholder child when node's children are loaded.
    QTreeWidgetItem* AddTempChild(QTreeWidgetItem* node, QTreeWidgetItem* target);
    // Sets the text of every node whose ID is id.
    void FindNodeByID(const QString& id, const QString& text);
    // The first node whose ID is id (null when the tree shows none).
    QTreeWidgetItem* NodeByID(const QString& id) const;
    // Deletes node; refuses a node with children unless deleteChildren.
    bool DeleteNode(QTreeWidgetItem* node, bool deleteChildren);

    void GetRootID(QTreeWidgetItem* node, QString& id) const;
    void GetRootName(QTreeWidgetItem* node, QString& name) const;
    void GetNodeID(QTreeWidgetItem* node, QString& id) const;
    void GetNodeName(QTreeWidgetItem* node, QString& name) const;
    void SetNodeName(QTreeWidgetItem* node, const QString& name);
    // Removes all nodes and their records.
    bool ClearNodeData();

    // The record of a node; false for a placeholder or null.
    static bool NodeData(const QTreeWidgetItem* node, TTreeData* data = nullptr);
    static bool IsTempNode(const QTreeWidgetItem* node);
    static int NodeLevel(const QTreeWidgetItem* node);
    static int ImageIndex(const QTreeWidgetItem* node);
    static int SelectedIndex(const QTreeWidgetItem* node);
    // The number of records the tree holds.
    int RecordCount() const { return m_records; }

signals:
    void Expanding(QTreeWidgetItem* node);
    void Change(QTreeWidgetItem* node);

protected:
    // The keys that walk the tree leave the focus in it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct TLevel {
        QString Sql, Tail, KeyType, Suffix, Digits = QStringLiteral("0");
        QVariantList Params;
    };

    // hasChildren: what the child test already knows; read when not given.
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const TTreeData& data, const QString& text, bool root = false,
                             std::optional<bool> hasChildren = std::nullopt);
    // The keys among `keys` that have children, by the grouped count.
    QSet<QString> KeysWithChildren(const QStringList& keys) const;
    QTreeWidgetItem* AddTemp(QTreeWidgetItem* parent);
    QString LevelSql(const TLevel& level, const QString& key, bool childList) const;
    void SetImages(QTreeWidgetItem* node, int index);
    // The image of a node just added below an expanded one.
    void SetChildImage(QTreeWidgetItem* child);
    void DoExpanding(QTreeWidgetItem* node);
    void DoChange(QTreeWidgetItem* current);
    void RemoveNode(QTreeWidgetItem* node);
    void Reset();

    TLevel m_levels[2];
    // The grouped child count: "SELECT parent, COUNT(key) FROM table WHERE parent IN".
    QString m_groupHead, m_groupTail;
    int m_records = 0;
    bool m_hooked = false;

    friend class TQZTreeDelegate;
};
