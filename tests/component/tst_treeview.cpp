// QZ_DB_TEST: the region tree filled level by level from the database.
#include "QZMessageService.h"
#include "QZTestDb.h"
#include "QZTreeViewUnit.h"

#include <QImage>
#include <QtTest>

#include <stdexcept>

// A window's set-up of the tree: the statements of each level, set when a
// node is about to be opened, as every window that shows regions does.
class TRegionWindow : public QObject {
    Q_OBJECT
public:
    explicit TRegionWindow(TQZTreeView& tree) : m_tree(tree)
    {
        m_tree.HookEvents();
        m_tree.DataBaseName = kDataBaseAlias;
        m_tree.RootID = QStringLiteral("G001");
        m_tree.RootName = QStringLiteral("房产项目");
        m_tree.SetTreeInfo(1, QString(), QString(), QStringLiteral("A"), QString(), 0);
        connect(&m_tree, &TQZTreeView::Expanding, this, &TRegionWindow::TreeExpanding);
        connect(&m_tree, &TQZTreeView::Change, this, [this](QTreeWidgetItem* node) { Changes << node; });
    }

    int Expandings = 0;
    QList<QTreeWidgetItem*> Changes;
    QString ChildListTable = QStringLiteral("QZ_REGION_TABLE");
    // The child test as one grouped count per expansion (else one count per node).
    bool Grouped = false;
    int Digits = 0;
    QString Suffix;

private:
    void TreeExpanding(QTreeWidgetItem* node)
    {
        ++Expandings;
        const QString list = QStringLiteral("SELECT REGION_RECORD_ID,REGION_NAME,ORDER_ID FROM %1 WHERE PRIOR_ID = ")
                                 .arg(ChildListTable);
        const QString test = QStringLiteral("SELECT Count(REGION_RECORD_ID) FROM QZ_REGION_TABLE WHERE PRIOR_ID = ");
        m_tree.SetTreeInfo(0, {}, {}, {}, {}, 0);
        m_tree.SetTreeInfo(1, {}, {}, {}, {}, 0);
        const int level = TQZTreeView::NodeLevel(node);
        if (level == 0)
            m_tree.SetTreeInfo(0, list + QStringLiteral("'G001'"), QStringLiteral(" ORDER BY ORDER_ID"), {},
                               Suffix, Digits);
        else
            m_tree.SetTreeInfo(0, list, QStringLiteral(" ORDER BY ORDER_ID"), QStringLiteral("C"), Suffix, Digits);
        // Floors (level 4 below the root) have no level below them.
        if (level < 3 && Grouped)
            m_tree.SetTreeChildCount(QStringLiteral("QZ_REGION_TABLE"), QStringLiteral("REGION_RECORD_ID"));
        else if (level < 3)
            m_tree.SetTreeInfo(1, test, {}, QStringLiteral("C"), {}, 0);
    }

    TQZTreeView& m_tree;
};

class TestTreeView : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

    static QStringList Texts(QTreeWidgetItem* node)
    {
        QStringList texts;
        for (int i = 0; i < node->childCount(); ++i)
            texts << node->child(i)->text(0);
        return texts;
    }
    static QTreeWidgetItem* Child(QTreeWidgetItem* node, const QString& text)
    {
        for (int i = 0; i < node->childCount(); ++i)
            if (node->child(i)->text(0) == text)
                return node->child(i);
        return nullptr;
    }
    static QString Id(QTreeWidgetItem* node)
    {
        TTreeData d;
        return TQZTreeView::NodeData(node, &d) ? d.ID : QStringLiteral("<none>");
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = std::make_unique<TQZTestDb>();
        m_db->Exec({QStringLiteral("CREATE TABLE QZ_REGION_TABLE (REGION_RECORD_ID VARCHAR(16) NOT NULL PRIMARY KEY, "
                                   "PRIOR_ID VARCHAR(16), REGION_NAME VARCHAR(40), ORDER_ID INTEGER)"),
                    QStringLiteral("INSERT INTO QZ_REGION_TABLE VALUES ('002','G001','乙',2)"),
                    QStringLiteral("INSERT INTO QZ_REGION_TABLE VALUES ('001','G001','甲',1)"),
                    QStringLiteral("INSERT INTO QZ_REGION_TABLE VALUES ('001002','001','2号楼',2)"),
                    QStringLiteral("INSERT INTO QZ_REGION_TABLE VALUES ('001001','001','1号楼',1)"),
                    QStringLiteral("INSERT INTO QZ_REGION_TABLE VALUES ('001001001','001001','1单元',1)"),
                    QStringLiteral("INSERT INTO QZ_REGION_TABLE VALUES ('001001001001','001001001','1层',1)")});
    }
    void cleanup() { m_db.reset(); }

    void loadsLevelByLevel_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::newRow("a count per node") << false;
        QTest::newRow("one grouped count per expansion") << true;
    }
    void loadsLevelByLevel()
    {
        QFETCH(bool, grouped);
        TQZTreeView tree;
        TRegionWindow window(tree);
        window.Grouped = grouped;
        tree.LoadTree();
        QTreeWidgetItem* root = tree.RootNode;
        QVERIFY(root);
        QCOMPARE(root->text(0), QStringLiteral("房产项目"));
        QCOMPARE(window.Expandings, 1);
        QCOMPARE(Texts(root), QStringList({"甲", "乙"}));
        QTreeWidgetItem* jia = root->child(0);
        QTreeWidgetItem* yi = root->child(1);
        // 甲 has buildings: a placeholder and an expander; 乙 has none.
        QCOMPARE(Texts(jia), QStringList({"temp"}));
        QCOMPARE(TQZTreeView::ImageIndex(jia), 0);
        QCOMPARE(yi->childCount(), 0);
        QCOMPARE(TQZTreeView::ImageIndex(yi), 2);
        QCOMPARE(yi->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
        QCOMPARE(TQZTreeView::ImageIndex(root), 1);

        jia->setExpanded(true); // as the user opens it
        QCOMPARE(window.Expandings, 2);
        QCOMPARE(Texts(jia), QStringList({"1号楼", "2号楼"}));
        QCOMPARE(Id(jia->child(0)), QStringLiteral("001001"));
        QCOMPARE(TQZTreeView::ImageIndex(jia), 1);
        QCOMPARE(TQZTreeView::ImageIndex(jia->child(0)), 0);
        QCOMPARE(TQZTreeView::ImageIndex(jia->child(1)), 2);

        // Opened again: no new read (a row added meanwhile is not seen), and
        // the window's handler is not asked.
        m_db->Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE VALUES ('001003','001','3号楼',3)"));
        jia->setExpanded(false);
        jia->setExpanded(true);
        QCOMPARE(window.Expandings, 2);
        QCOMPARE(Texts(jia), QStringList({"1号楼", "2号楼"}));

        // The deepest level gets no placeholder.
        QTreeWidgetItem* building = jia->child(0);
        building->setExpanded(true);
        QTreeWidgetItem* unit = building->child(0);
        unit->setExpanded(true);
        QTreeWidgetItem* floor = unit->child(0);
        QCOMPARE(floor->text(0), QStringLiteral("1层"));
        QCOMPARE(floor->childCount(), 0);
        QCOMPARE(TQZTreeView::NodeLevel(floor), 4);

        QString id;
        tree.GetRootID(floor, id);
        QCOMPARE(id, QStringLiteral("001"));
        tree.GetRootName(floor, id);
        QCOMPARE(id, QStringLiteral("甲"));
        tree.GetRootID(root, id);
        QCOMPARE(id, QStringLiteral("G001"));
        tree.GetRootID(jia, id);
        QCOMPARE(id, QStringLiteral("001"));
        tree.GetRootID(nullptr, id);
        QCOMPARE(id, QString());
        tree.GetNodeID(floor, id);
        QCOMPARE(id, QStringLiteral("001001001001"));

        // A second LoadTree starts afresh (the window sets the root's child
        // test again first, as it does before every load).
        tree.SetTreeInfo(1, {}, {}, QStringLiteral("A"), {}, 0);
        tree.LoadTree();
        QCOMPARE(Texts(tree.RootNode), QStringList({"甲", "乙"}));
        QCOMPARE(tree.RecordCount(), 3);
    }

    void textsPaddedAndImagesByLevel()
    {
        m_db->Exec({QStringLiteral("CREATE TABLE FLOOR_NAMES (REGION_RECORD_ID VARCHAR(16), PRIOR_ID VARCHAR(16), "
                                   "REGION_NAME VARCHAR(40), ORDER_ID INTEGER)"),
                    QStringLiteral("INSERT INTO FLOOR_NAMES VALUES ('001','G001','7',1)"),
                    QStringLiteral("INSERT INTO FLOOR_NAMES VALUES ('002','G001','12345',2)")});
        TQZTreeView tree;
        tree.ImageByLevel = true;
        TRegionWindow window(tree);
        window.ChildListTable = QStringLiteral("FLOOR_NAMES");
        window.Digits = 3;
        window.Suffix = QStringLiteral("层");
        tree.LoadTree();
        QCOMPARE(Texts(tree.RootNode), QStringList({"007层", "345层"}));
        QTreeWidgetItem* first = tree.RootNode->child(0);
        QString name;
        tree.GetNodeName(first, name);
        QCOMPARE(name, QStringLiteral("7")); // the record keeps the row's name
        QCOMPARE(TQZTreeView::ImageIndex(tree.RootNode), 0);
        QCOMPARE(TQZTreeView::ImageIndex(first), 1);
        QCOMPARE(TQZTreeView::SelectedIndex(first), 1);
    }

    void nodesAddedRenamedAndDeleted()
    {
        TScopedMessageRecorder msgs;
        TQZTreeView tree;
        TRegionWindow window(tree);
        tree.LoadTree();
        QTreeWidgetItem* root = tree.RootNode;
        QTreeWidgetItem* jia = Child(root, "甲");
        QTreeWidgetItem* yi = Child(root, "乙");

        // Not loaded yet: the new row will be read when 甲 is opened.
        QCOMPARE(tree.RefreshNode(jia, "3号楼", "001003"), nullptr);
        QCOMPARE(Texts(jia), QStringList({"temp"}));
        // Loaded: added at the end.
        QTreeWidgetItem* added = tree.RefreshNode(root, "丙", "003");
        QVERIFY(added);
        QCOMPARE(Texts(root), QStringList({"甲", "乙", "丙"}));
        // A first child opens its parent.
        QVERIFY(!yi->isExpanded());
        QTreeWidgetItem* first = tree.RefreshNode(yi, "1号楼", "002001");
        QCOMPARE(yi->child(0), first);
        QVERIFY(yi->isExpanded());

        // A copied region with rows below it gets a placeholder.
        QCOMPARE(tree.AddTempChild(jia, added), nullptr); // 甲 not loaded
        QTreeWidgetItem* temp = tree.AddTempChild(root, added);
        QVERIFY(temp);
        QCOMPARE(Texts(added), QStringList({"temp"}));
        QCOMPARE(TQZTreeView::ImageIndex(added), 1);

        // Every node with the id gets the new text; the record's name stays.
        tree.RefreshNode(yi, "1号楼", "002001");
        tree.FindNodeByID("002001", "一号楼");
        QCOMPARE(Texts(yi), QStringList({"一号楼", "一号楼"}));
        QString name;
        tree.GetNodeName(yi->child(1), name);
        QCOMPARE(name, QStringLiteral("1号楼"));
        tree.SetNodeName(yi->child(1), "一号楼");
        tree.GetNodeName(yi->child(1), name);
        QCOMPARE(name, QStringLiteral("一号楼"));

        const int records = tree.RecordCount();
        QVERIFY(!tree.DeleteNode(yi, false));
        QCOMPARE(msgs.Recorder.LastText(), QStringLiteral("请先删除该节点的子节点"));
        QVERIFY(!tree.DeleteNode(jia, false)); // its placeholder counts as a child
        QVERIFY(!tree.DeleteNode(nullptr, false));
        tree.setCurrentItem(yi);
        QVERIFY(tree.DeleteNode(yi->child(1), false));
        QVERIFY(tree.DeleteNode(yi->child(0), false));
        QCOMPARE(tree.RecordCount(), records - 2);
        QCOMPARE(TQZTreeView::ImageIndex(yi), 2); // the selected node is now a leaf
        QVERIFY(tree.DeleteNode(yi, false));
        QCOMPARE(Texts(root), QStringList({"甲", "丙"}));
        QVERIFY(tree.DeleteNode(root, true));
        QCOMPARE(tree.RecordCount(), 0);
        QCOMPARE(tree.RootNode, nullptr);
        QCOMPARE(tree.topLevelItemCount(), 0);
    }

    // A node added after its parent was opened (a new region, a copied one
    // with rows below it) shows the image the tree gives the nodes it reads:
    // by level, its own level's; else that of a leaf or of a closed node.
    void addedNodesTakeTheirImages_data()
    {
        QTest::addColumn<bool>("byLevel");
        QTest::addColumn<QList<int>>("images"); // new building, new project, the project with a placeholder
        QTest::newRow("by level") << true << QList<int>{2, 1, 1};
        QTest::newRow("by children") << false << QList<int>{2, 2, 1};
    }
    void addedNodesTakeTheirImages()
    {
        QFETCH(bool, byLevel);
        QFETCH(QList<int>, images);
        TQZTreeView tree;
        tree.ImageByLevel = byLevel;
        for (QRgb colour : {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFF00u, 0x00FFFFu}) {
            QPixmap p(16, 16);
            p.fill(QColor::fromRgb(colour));
            tree.Images << QIcon(p);
        }
        TRegionWindow window(tree);
        tree.LoadTree();
        QTreeWidgetItem* jia = Child(tree.RootNode, "甲");
        jia->setExpanded(true);
        auto shows = [&](QTreeWidgetItem* node, int image) {
            return TQZTreeView::ImageIndex(node) == image && node->icon(0).cacheKey() == tree.Images[image].cacheKey();
        };
        QTreeWidgetItem* building = tree.RefreshNode(jia, "3号楼", "001003");
        QVERIFY(building);
        QVERIFY(shows(building, images[0]));
        QTreeWidgetItem* project = tree.RefreshNode(tree.RootNode, "丙", "003");
        QVERIFY(shows(project, images[1]));
        QVERIFY(tree.AddTempChild(tree.RootNode, project));
        QVERIFY(shows(project, images[2]));
    }

    void refusals()
    {
        TScopedMessageRecorder msgs;
        TQZTreeView tree;
        TRegionWindow window(tree);
        tree.RootID.clear();
        tree.LoadTree();
        QCOMPARE(msgs.Recorder.LastText(), QStringLiteral("没有节点ID或没有节点名称，不能建立节点"));
        QCOMPARE(tree.RefreshNode(nullptr, "甲", "001"), nullptr);
        QCOMPARE(msgs.Recorder.LastText(), QStringLiteral("必须有头节点数据及未节点数据"));
        QCOMPARE(tree.topLevelItemCount(), 0);

        // A failed read keeps the placeholder, so the node can be opened later.
        tree.RootID = QStringLiteral("G001");
        tree.LoadTree();
        msgs.Recorder.Clear();
        window.ChildListTable = QStringLiteral("NO_SUCH_TABLE");
        QTreeWidgetItem* jia = tree.RootNode->child(0);
        jia->setExpanded(true);
        QVERIFY(!msgs.Recorder.Shown.isEmpty()); // the application's handler reported it
        QCOMPARE(Texts(jia), QStringList({"temp"}));
        window.ChildListTable = QStringLiteral("QZ_REGION_TABLE");
        jia->setExpanded(false);
        jia->setExpanded(true);
        QCOMPARE(Texts(jia), QStringList({"1号楼", "2号楼"}));
        // a name of the grouped count that is no identifier never reaches a statement
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 tree.SetTreeChildCount(QStringLiteral("QZ_REGION_TABLE; DROP"), QStringLiteral("X")));
    }

    // More children than one statement takes values for: each of them
    // still learns whether it has children of its own.
    void groupedCountOverManyChildren()
    {
        m_db->Exec({QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 1200) "
                                   "INSERT INTO QZ_REGION_TABLE SELECT '002' || (1000 + I), '002', 'B' || I, I FROM N"),
                    QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 1200) "
                                   "INSERT INTO QZ_REGION_TABLE SELECT '002' || (1000 + I) || '001', '002' || (1000 + I), "
                                   "'一层', 1 FROM N WHERE I % 100 = 0")});
        TQZTreeView tree;
        TRegionWindow window(tree);
        window.Grouped = true;
        tree.LoadTree();
        QTreeWidgetItem* yi = Child(tree.RootNode, QStringLiteral("乙"));
        QVERIFY(yi);
        yi->setExpanded(true);
        QCOMPARE(yi->childCount(), 1200);
        QStringList withFloors;
        for (int i = 0; i < yi->childCount(); ++i)
            if (yi->child(i)->childCount() > 0)
                withFloors << yi->child(i)->text(0);
        QCOMPARE(withFloors, QStringList({"B100", "B200", "B300", "B400", "B500", "B600", "B700", "B800", "B900",
                                          "B1000", "B1100", "B1200"}));
    }

    void firstChangeSwallowedWhileSetColor()
    {
        TQZTreeView tree;
        TRegionWindow window(tree);
        tree.SetColor = true;
        tree.LoadTree();
        QTreeWidgetItem* jia = tree.RootNode->child(0);
        QTreeWidgetItem* yi = tree.RootNode->child(1);
        tree.setCurrentItem(jia);
        QVERIFY(window.Changes.isEmpty());
        QVERIFY(!tree.SetColor);
        tree.setCurrentItem(yi);
        QCOMPARE(window.Changes, QList<QTreeWidgetItem*>({yi}));
    }

    void selectedNodeDrawnInSelectColor()
    {
        TQZTreeView tree;
        TRegionWindow window(tree);
        tree.SelectColor = 0x0000FF; // reset by LoadTree
        tree.LoadTree();
        QCOMPARE(tree.SelectColor, TQZTreeView::kDefaultSelectColor);
        bool ownerAsked = false;
        tree.OnCustomDrawItem = [&](QTreeWidgetItem* node, QStyleOptionViewItem&) { ownerAsked |= node != nullptr; };
        tree.resize(200, 200);
        tree.show();
        tree.setCurrentItem(tree.RootNode);
        const QRect r = tree.visualItemRect(tree.RootNode);
        const QImage shot = tree.viewport()->grab().toImage();
        // $C08000 is blue 0xC0, green 0x80, red 0.
        QCOMPARE(shot.pixelColor(r.right() - 2, r.center().y()), QColor(0x00, 0x80, 0xC0));
        QVERIFY(ownerAsked);
    }
};

QTEST_MAIN(TestTreeView)
#include "tst_treeview.moc"
