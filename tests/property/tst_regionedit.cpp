// QZ_DB_TEST: the region editors on the browser's region query and tree:
// ids and orders within the parent, the name checks of both editors, the
// area rule, the description's round trip, limit and storage with its row
// (a failing description write stores neither), nodes saved under or as a
// node deleted elsewhere, and the tree after a save.
#include "EditFloorFormUnit.h"
#include "QZDataBaseUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"
#include "QZTestEstate.h"
#include "QZTestSession.h"
#include "QZTestTyping.h"
#include "QZTreeConditionUnit.h"
#include "QZTreeViewUnit.h"
#include "QZUpdateSQL.h"
#include "RegionEditFormUnit.h"
#include "RegionRecordUnit.h"
#include "SelectPickersUnit.h"

#include <QColorDialog>
#include <QTextBlock>
#include <QTreeWidgetItemIterator>
#include <QtTest>

namespace {

// Both statements of TBrowserSide are built from this one list, and each name serves as column and
// as parameter. A column missing here is neither inserted nor updated. The description is not
// among them: it lives in QZ_REGION_TEXT_TABLE and is written apart from these statements.
const QStringList kRegionColumns{"REGION_RECORD_ID", "PRIOR_ID",        "REGION_TYPE",     "REGION_NAME",
                                 "ORDER_ID",         "REGION_HOLD_AREA", "BUILD_HOLD_AREA", "SUM_ROOM_NUMBER",
                                 "SUM_CAR_NUMBER",   "SUM_PUBLIC_AREA", "SUM_INSIDE_AREA", "SUM_BUILD_AREA",
                                 "EDIT_NAME",        "EDIT_DATE",       "CREATE_NAME",     "CREATE_DATE"};

// Reads one value from the database by SQL of its own, past the editor's query, so a check sees
// what is stored and not the row still in edit. Field is the counterpart for the row in edit.
QString Stored(const QString& sql, const QVariantList& params = {}) { return GetSQLString(kDataBaseAlias, sql, params); }
// The checks take an empty result as "no such row", which holds as long as the row looked for
// would have a name.
QString NameOf(const QString& id)
{
    return Stored(QStringLiteral("SELECT REGION_NAME FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"), {id});
}



// Walks the whole tree, including nodes under collapsed parents. A node adds 1 when its data can
// be read and its ID matches; the data must be read first, as d still holds the previous node's.
// NodeByID hands back a single node and so could not show that one was added twice.
int CountNodes(TQZTreeView& tree, const QString& id)
{
    int n = 0;
    TTreeData d;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        n += TQZTreeView::NodeData(*it, &d) && d.ID == id;
    return n;
}

// What the property browser gives the editors: its region query on the
// selected node's row, the insert definitions aimed at that node, and its
// tree with the node selected.
struct TBrowserSide {
    TQZQuery Query;
    TQZUpdateSQL Update;
    TQZTreeView Tree;
    TInsertDataArray Inserts;
    TEditDataArray Edits;

    // The query is given the address of Update and the slot captures this, so the object has to
    // stay where it was built: tests keep it as a local and pass it by reference. Tables must be
    // filled before this runs or before the nodes concerned are expanded, since the tree reads
    // them from the database.
    TBrowserSide()
    {
        QStringList values, sets;
        for (const QString& c : kRegionColumns) {
            // For REGION_NAME this yields ":REGION_NAME" for the insert and "REGION_NAME =
            // :REGION_NAME" for the update, in the same order as the column list that the insert
            // joins.
            values << QLatin1Char(':') + c;
            sets << c + QStringLiteral(" = :") + c;
        }
        Update.InsertSQL = {QStringLiteral("INSERT INTO QZ_REGION_TABLE (%1) VALUES (%2)")
                                .arg(kRegionColumns.join(QLatin1Char(',')), values.join(QLatin1Char(',')))};
        // The SET list writes REGION_RECORD_ID too, so the row is found by a parameter of its own,
        // OLD_REGION_RECORD_ID, and not by the value being written.
        Update.ModifySQL = {QStringLiteral("UPDATE QZ_REGION_TABLE SET %1 WHERE REGION_RECORD_ID = :OLD_REGION_RECORD_ID")
                                .arg(sets.join(QLatin1Char(',')))};
        Query.StoreTableName(kRegionTable);
        Query.SetCachedUpdates(true);
        Query.SetUpdateObject(&Update);
        Tree.DataBaseName = kDataBaseAlias;
        Tree.RootID = kTreeRootID;
        Tree.RootName = QStringLiteral("房产项目");
        Tree.HookEvents();
        // Children are read as a node is expanded. Without this connection Expand would bring no
        // regions into the tree and Select would find none of them.
        QObject::connect(&Tree, &TQZTreeView::Expanding, &Tree,
                         [this](QTreeWidgetItem* node) { SetRegionTreeLevels(&Tree, node); });
        Tree.SetTreeInfo(1, {}, {}, QStringLiteral("A"), {}, 0);
        Tree.LoadTree();
    }
    // Selects a node whose node is in the tree and loads its row.
    void Select(const QString& id)
    {
        // The node's ancestors must have been expanded before, outermost first. QVERIFY2 returns
        // from Select alone, which is why Select is void; on a failure the calling test goes on
        // with the query not opened for this node.
        QTreeWidgetItem* node = Tree.NodeByID(id);
        QVERIFY2(node, qPrintable(id));
        Tree.setCurrentItem(node);
        // The insert definitions depend on the selected node, because a new row goes under it, so
        // they are made anew at each selection and handed over before the query is opened.
        Inserts = RegionInsertData(id);
        Edits = RegionEditData();
        Query.SetInsertData(Inserts);
        Query.SetEditData(Edits);
        Query.CloseData();
        Query.SetSQL(QStringLiteral("SELECT * FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"));
        // The query holds at most the selected node's own row, not its children. For the root it
        // comes up empty, as the root has no row in the table, yet a project can still be added
        // from there.
        Query.SetParams({id});
        Query.OpenData();
    }
    // The node itself must already be in the tree, so call this from the root downwards.
    void Expand(const QString& id) { Tree.NodeByID(id)->setExpanded(true); }
};

// The flags, query and tree are set before show(), because the form takes its mode from them and
// puts the query into insert or edit by itself: the tests find the row in edit with no further
// call. The browser side must outlive the form, which works on its query and tree.
TQZFormPtr<TRegionEditForm> RegionEditor(TBrowserSide& b, bool add, bool project)
{
    auto f = MakeForm<TRegionEditForm>(nullptr);
    f->Rights.Add = true;
    f->RegionQuery = &b.Query;
    f->RegionTree = &b.Tree;
    f->IsAdd = add;
    f->IsEdit = !add;
    f->IsProject = project;
    f->show();
    // Tests of this editor type into its fields and move the focus, and a widget receives the
    // keyboard focus only in the active window.
    f->activateWindow();
    return f;
}

// Works as RegionEditor does, with `floor` choosing floors when true and units when false. The
// window is not activated, as no test here types into it.
TQZFormPtr<TEditFloorForm> FloorEditor(TBrowserSide& b, bool add, bool floor)
{
    auto f = MakeForm<TEditFloorForm>(nullptr);
    f->Rights.Add = true;
    f->RegionQuery = &b.Query;
    f->RegionTree = &b.Tree;
    f->IsAdd = add;
    f->IsEdit = !add;
    f->IsFloor = floor;
    f->show();
    return f;
}

// One of the two editors open on the browser side while it lives: "R" the
// projects' and buildings' (`modeFlag` IsProject), "F" the units' and
// floors' (IsFloor).
struct TOpenEditor {
    // The deleter is held in a std::function so that one type can own either form. A default-made
    // TOpenEditor has an empty deleter, which is harmless because unique_ptr does not call it for
    // a null pointer.
    std::unique_ptr<QDialog, std::function<void(QDialog*)>> Form;
    TQZToolButton* Save = nullptr;
    QTextEdit* Description = nullptr; // the projects' and buildings' editor only
};

TOpenEditor OpenEditor(TBrowserSide& b, const QString& editor, bool add, bool modeFlag)
{
    TOpenEditor open;
    // Casts back to TQZForm, the type the form deleter is used with, since Form keeps just a
    // QDialog pointer.
    const auto own = [](QDialog* d) { TQZFormDeleter()(static_cast<TQZForm*>(d)); };
    if (editor == QLatin1String("R")) {
        auto f = RegionEditor(b, add, modeFlag);
        // The widget pointers are taken before release(), which leaves f null. They belong to the
        // form and are valid as long as Form holds it.
        open.Save = f->button_save;
        open.Description = f->Editor;
        open.Form = {f.release(), own};
    } else {
        auto f = FloorEditor(b, add, modeFlag);
        open.Save = f->button_save;
        open.Form = {f.release(), own};
    }
    return open;
}

// Gives the value in the query's current row, including changes not saved yet.
QString Field(TQZQuery& q, const char* name) { return q.FieldByName(QString::fromLatin1(name)).AsString(); }

} // namespace

class TestRegionEdit : public QObject {
    Q_OBJECT
private:
    // Made afresh before each test and dropped after it, so ids start from 001 again every time.
    // Forms, queries and second links are locals of the tests and are gone before cleanup() drops
    // the database.
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = FreshSessionDb();
    }
    void cleanup() { m_db.reset(); }

    void idsAndOrdersWithinTheParent()
    {
        // Messages land in the recorder while it lives, so an empty Shown after a save means that
        // the editor raised no objection.
        TScopedMessageRecorder rec;
        TBrowserSide b;
        b.Select(kTreeRootID);
        {
            auto f = RegionEditor(b, true, true);
            QCOMPARE(f->windowTitle(), QStringLiteral("房产项目资料录入编辑窗口"));
            QCOMPARE(f->Label1->text(), QStringLiteral("房产项目"));
            // Checked before anything is saved: the editor gives the id and the order on opening,
            // and with no project stored they start at 001 and 1.
            QCOMPARE(Field(b.Query, "REGION_RECORD_ID"), QStringLiteral("001"));
            QCOMPARE(Field(b.Query, "ORDER_ID"), QStringLiteral("1"));
            b.Query.FieldByName(QStringLiteral("REGION_NAME")).SetAsString(QStringLiteral("甲"));
            f->button_save->click();
            QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        }
        QCOMPARE(Stored(QStringLiteral("SELECT PRIOR_ID FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = '001'")), kTreeRootID);
        QCOMPARE(Stored(QStringLiteral("SELECT REGION_TYPE FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = '001'")),
                 QStringLiteral("项目"));
        QCOMPARE(Stored(QStringLiteral("SELECT CREATE_NAME FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = '001'")),
                 QStringLiteral("张三"));

        AddRegion(QStringLiteral("002"), kTreeRootID, QStringLiteral("乙"), 2, QStringLiteral("项目"));
        AddRegion(QStringLiteral("002001"), QStringLiteral("002"), QStringLiteral("1号楼"), 1, QStringLiteral("楼宇"));
        AddRegion(QStringLiteral("002002"), QStringLiteral("002"), QStringLiteral("2号楼"), 7, QStringLiteral("楼宇"));
        // The orders are chosen to tell the rules apart. One more than the highest under 002 is 7
        // + 1 = 8; the highest of the whole table would give 10, and a count of 002's buildings
        // would give 3.
        AddRegion(QStringLiteral("001001"), QStringLiteral("001"), QStringLiteral("甲楼"), 9, QStringLiteral("楼宇"));
        // The rows above were written straight to the database after b had read its tree, so a
        // second browser side is set up to read them.
        TBrowserSide again;
        again.Select(QStringLiteral("002"));
        auto f = RegionEditor(again, true, false);
        QCOMPARE(f->windowTitle(), QStringLiteral("楼宇资料录入编辑窗口"));
        QCOMPARE(Field(again.Query, "REGION_RECORD_ID"), QStringLiteral("002003"));
        QCOMPARE(Field(again.Query, "ORDER_ID"), QStringLiteral("8")); // one more than 002's highest, not 001's
        QCOMPARE(Field(again.Query, "PRIOR_ID"), QStringLiteral("002"));
        again.Query.FieldByName(QStringLiteral("REGION_NAME")).SetAsString(QStringLiteral("3号楼"));
        f->button_save->click();
        QCOMPARE(NameOf(QStringLiteral("002003")), QStringLiteral("3号楼"));
        QCOMPARE(Stored(QStringLiteral("SELECT REGION_TYPE FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = '002003'")),
                 QStringLiteral("楼宇"));
        // a second one in the same window
        f->Button_add->click();
        // The next id counts the building just saved: 002003 is stored by now, so 002004 follows.
        QCOMPARE(Field(again.Query, "REGION_RECORD_ID"), QStringLiteral("002004"));
    }

    void nameChecks_data()
    {
        QTest::addColumn<QString>("editor");   // R: projects and buildings, F: units and floors
        QTest::addColumn<bool>("modeFlag");    // IsProject / IsFloor
        // When adding, this is the parent of the new node; when editing, it is the node being
        // changed.
        QTest::addColumn<QString>("node");     // the selected node
        QTest::addColumn<bool>("add");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");  // empty: saved
        QTest::newRow("project twin") << "R" << true << "G001" << true << "甲" << "项目名称重复";
        QTest::newRow("building twin") << "R" << false << "001" << true << "2号楼" << "楼宇名称重复";
        // 001001 is to take the name of 001002, and both lie under 001.
        QTest::newRow("building renamed to a sibling's") << "R" << false << "001001" << false << "2号楼" << "楼宇名称重复";
        // The row finds its own stored name here, so the twin check has to leave out the row being
        // edited.
        QTest::newRow("building saved unchanged") << "R" << false << "001001" << false << "1号楼" << "";
        // 1号楼 exists under 001, but the new building goes under 002: names need to differ only
        // within one parent.
        QTest::newRow("a name of another project's building") << "R" << false << "002" << true << "1号楼" << "";
        QTest::newRow("no name") << "R" << false << "001" << true << "" << "房产名称必须有一个值";
        QTest::newRow("floor twin") << "F" << true << "001001" << true << "二层" << "楼层重复";
        QTest::newRow("unit renamed to a sibling's") << "F" << false << "001002001" << false << "二单元" << "单元重复";
        QTest::newRow("floor saved unchanged") << "F" << true << "001001001" << false << "一层" << "";
    }
    void nameChecks()
    {
        QFETCH(QString, editor);
        QFETCH(bool, modeFlag);
        QFETCH(QString, node);
        QFETCH(bool, add);
        QFETCH(QString, name);
        QFETCH(QString, message);
        AddRegion(QStringLiteral("001"), kTreeRootID, QStringLiteral("甲"), 1, QStringLiteral("项目"));
        AddRegion(QStringLiteral("002"), kTreeRootID, QStringLiteral("乙"), 2, QStringLiteral("项目"));
        AddRegion(QStringLiteral("001001"), QStringLiteral("001"), QStringLiteral("1号楼"), 1, QStringLiteral("楼宇"));
        AddRegion(QStringLiteral("001002"), QStringLiteral("001"), QStringLiteral("2号楼"), 2, QStringLiteral("楼宇"));
        AddRegion(QStringLiteral("001001001"), QStringLiteral("001001"), QStringLiteral("一层"), 1, QStringLiteral("楼层"));
        AddRegion(QStringLiteral("001001002"), QStringLiteral("001001"), QStringLiteral("二层"), 2, QStringLiteral("楼层"));
        AddRegion(QStringLiteral("001002001"), QStringLiteral("001002"), QStringLiteral("一单元"), 1, QStringLiteral("单元"));
        AddRegion(QStringLiteral("001002002"), QStringLiteral("001002"), QStringLiteral("二单元"), 2, QStringLiteral("单元"));
        TScopedMessageRecorder rec;
        TBrowserSide b;
        b.Expand(kTreeRootID);
        // An id begins with the ids of its ancestors, so the prefix test picks the nodes to open.
        // For 001002001 these are 001 and 001002, while 001001 is passed over. The list runs from
        // parent to child, so each node is in the tree when its turn comes.
        for (const QString& id : {QStringLiteral("001"), QStringLiteral("001001"), QStringLiteral("001002")})
            if (node.startsWith(id) && node != id)
                b.Expand(id);
        b.Select(node);
        const TOpenEditor f = OpenEditor(b, editor, add, modeFlag);
        QVERIFY(b.Query.IsEditing());
        // Taken before the save, while the row is certain to be in edit; for a new node this is
        // the id the editor gave it.
        const QString id = Field(b.Query, "REGION_RECORD_ID");
        b.Query.FieldByName(QStringLiteral("REGION_NAME")).SetAsString(name);
        f.Save->click();
        if (message.isEmpty()) {
            QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
            QVERIFY(!b.Query.IsEditing());
            QCOMPARE(NameOf(id), name);
        } else {
            // Comparing the whole list also shows that a refusal gives one message and not
            // several.
            QCOMPARE(rec.Recorder.Texts(), QStringList{message});
            QVERIFY(b.Query.IsEditing()); // the row stays in edit
            // Checked for additions only: in a refused rename the row was there before and keeps
            // its name.
            QVERIFY(!add || NameOf(id).isEmpty());
        }
    }

    // The node deleted on another workstation while this one's editor is
    // open on it: a building added under the deleted project, a unit added
    // under the deleted building, and the deleted building saved with its
    // description, are each refused in the stale-row words with the row
    // left in edit, and nothing is stored under the freed id (which the
    // next node added there would be given).
    void savedUnderANodeDeletedElsewhere_data()
    {
        QTest::addColumn<QString>("editor"); // R: projects and buildings, F: units and floors
        QTest::addColumn<QString>("node");   // the selected node, deleted elsewhere
        QTest::addColumn<bool>("add");
        QTest::newRow("a building under the project") << "R" << "001" << true;
        QTest::newRow("a unit under the building") << "F" << "001001" << true;
        QTest::newRow("the building and its description") << "R" << "001001" << false;
    }
    void savedUnderANodeDeletedElsewhere()
    {
        QFETCH(QString, editor);
        QFETCH(QString, node);
        QFETCH(bool, add);
        AddRegion(QStringLiteral("001"), kTreeRootID, QStringLiteral("甲"), 1, QStringLiteral("项目"));
        AddRegion(QStringLiteral("001001"), QStringLiteral("001"), QStringLiteral("1号楼"), 1, QStringLiteral("楼宇"));
        TScopedMessageRecorder rec;
        TBrowserSide b;
        b.Expand(kTreeRootID);
        if (node != QLatin1String("001"))
            b.Expand(QStringLiteral("001"));
        b.Select(node);
        const TOpenEditor f = OpenEditor(b, editor, add, false);
        // The units' and floors' editor leaves Description null.
        if (f.Description)
            f.Description->setPlainText(QStringLiteral("新的说明"));
        QVERIFY(b.Query.IsEditing());
        b.Query.FieldByName(QStringLiteral("REGION_NAME")).SetAsString(QStringLiteral("新楼"));
        // The deletion comes after the editor has opened and the name is entered, so the editor
        // found the node in place and can learn of its loss only while saving.
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        QVERIFY(ExecADOSQL(*other, QStringLiteral("DELETE FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"), {node}));
        f.Save->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("该记录已被其它用户删除或在其它窗口被删除")});
        QVERIFY(b.Query.IsEditing());
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_REGION_TABLE WHERE REGION_NAME = '新楼'")), QStringLiteral("0"));
        // The projects' and buildings' editor was given a new description above, so this shows
        // that no description is left behind without its region.
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_REGION_TEXT_TABLE")), QStringLiteral("0"));
    }

    void areaRule_data()
    {
        QTest::addColumn<QStringList>("typed"); // edit=text, in order: 6 shared, 7 inside, 8 building
        QTest::addColumn<QString>("shared");
        QTest::addColumn<QString>("inside");
        QTest::addColumn<QString>("building");
        // 80 inside + 12.5 shared = 92.5.
        QTest::newRow("shared gives building") << QStringList{"7=80", "6=12.5"} << "12.5" << "80" << "92.5";
        // With the building area typed last, the shared area is the one worked out again: 100 - 80
        // = 20 replaces the 12.5 typed before.
        QTest::newRow("then building gives shared") << QStringList{"7=80", "6=12.5", "8=100"} << "20" << "80" << "100";
        // Typing 100 for the building with no inside area makes the shared area 100. The inside
        // area of 30 then gives 100 + 30 = 130, replacing the typed 100, and does not lower the
        // shared area to 70.
        QTest::newRow("inside always gives building") << QStringList{"8=100", "7=30"} << "100" << "30" << "130";
    }
    void areaRule()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, shared);
        QFETCH(QString, inside);
        QFETCH(QString, building);
        TScopedMessageRecorder rec;
        TBrowserSide b;
        b.Select(kTreeRootID);
        auto f = RegionEditor(b, true, true);
        for (const QString& step : typed) {
            // "6=12.5" is split at the equals sign into edit 6 and the text 12.5.
            const int edit = step.section(QLatin1Char('='), 0, 0).toInt();
            TQZDBEdit* e = edit == 6 ? f->QZDBEdit6 : edit == 7 ? f->QZDBEdit7 : f->QZDBEdit8;
            TypeInto(*f, e, step.section(QLatin1Char('='), 1));
        }
        // No further edit takes the focus from the last one typed in, so it is moved away here
        // before the fields are read.
        f->QZDBEdit3->setFocus();
        QCOMPARE(Field(b.Query, "SUM_PUBLIC_AREA"), shared);
        QCOMPARE(Field(b.Query, "SUM_INSIDE_AREA"), inside);
        QCOMPARE(Field(b.Query, "SUM_BUILD_AREA"), building);
    }

    void descriptionRoundTrip()
    {
        TScopedMessageRecorder rec;
        TBrowserSide b;
        b.Select(kTreeRootID);
        auto f = RegionEditor(b, true, true);
        QVERIFY(!f->Editor->isReadOnly());
        QVERIFY(f->StandardToolBar->isEnabled());
        // bold red text through the tool bar and the colour dialog
        TScopedModalRunner colour([](QDialog& d) {
            auto* c = qobject_cast<QColorDialog*>(&d);
            // Any other dialog is turned down at once, so an unexpected one cannot hold up the
            // test.
            if (!c)
                return int(QDialog::Rejected);
            c->setCurrentColor(Qt::red);
            return int(QDialog::Accepted);
        });
        f->Editor->setFocus();
        // Nothing is selected, so bold and the colour apply to the text inserted next.
        f->BoldButton->click();
        f->Button_Font->click();
        QVERIFY(f->BoldButton->isChecked()); // the refreshed tool bar shows the text's styles
        f->Editor->insertPlainText(QStringLiteral("红字"));
        // Switches bold off again but not the colour, which is why the second half is checked for
        // its weight alone.
        f->BoldButton->click();
        f->Editor->insertPlainText(QStringLiteral("平常"));
        b.Query.FieldByName(QStringLiteral("REGION_NAME")).SetAsString(QStringLiteral("甲"));
        f->button_save->click();
        f->Button_add->click();
        // Button_add goes on in the same window, so the description of 001 must be cleared or it
        // would be saved with 002 as well.
        QVERIFY(f->Editor->toPlainText().isEmpty()); // the next node starts with its own description
        b.Query.FieldByName(QStringLiteral("REGION_NAME")).SetAsString(QStringLiteral("乙"));
        f->Editor->setPlainText(QStringLiteral("乙的说明"));
        f->button_save->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));

        QTextEdit shown;
        ShowRegionText(&shown, ReadRegionText(QStringLiteral("001")));
        QCOMPARE(shown.toPlainText(), QStringLiteral("红字平常"));
        QTextCursor c(shown.document());
        // A cursor's charFormat is that of the character before it: position 1 reads 红 and
        // position 3 reads 平, the first character after bold was switched off.
        c.setPosition(1);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(c.charFormat().foreground().color(), QColor(Qt::red));
        c.setPosition(3);
        QVERIFY(c.charFormat().fontWeight() < int(QFont::Bold));
        ShowRegionText(&shown, ReadRegionText(QStringLiteral("002")));
        QCOMPARE(shown.toPlainText(), QStringLiteral("乙的说明"));
        // a body that is not HTML is shown as plain text
        ShowRegionText(&shown, QByteArrayLiteral("1 < 2\nsecond line"));
        // The "<" has to come out as typed and the line break has to survive; read as HTML, the
        // line break would turn into a space.
        QCOMPARE(shown.toPlainText(), QStringLiteral("1 < 2\nsecond line"));
    }

    void descriptionLimitAndState()
    {
        TScopedMessageRecorder rec;
        AddRegion(QStringLiteral("001"), kTreeRootID, QStringLiteral("甲"), 1, QStringLiteral("项目"));
        TBrowserSide b;
        b.Expand(kTreeRootID);
        b.Select(QStringLiteral("001"));
        auto f = RegionEditor(b, false, true);
        // One character short of the limit, so that of the two keys typed next "y" fills the last
        // place and "z" is refused.
        f->Editor->setPlainText(QString(kRegionTextLimit - 1, QLatin1Char('x')));
        // setPlainText leaves the cursor at the start, where the keys would go in front of the
        // text.
        f->Editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(f->Editor, QStringLiteral("yz"));
        QCOMPARE(f->Editor->toPlainText().size(), kRegionTextLimit);
        QVERIFY(f->Editor->toPlainText().endsWith(QLatin1Char('y')));
        QVERIFY(!f->Button_add->isEnabled()); // opened to edit: no adds
        // Cancelling leaves the window open, but with the description closed to changes.
        f->button_cancel->click();
        QVERIFY(f->Editor->isReadOnly());
        QVERIFY(!f->StandardToolBar->isEnabled());
    }

    void failingDescriptionStoresNeither()
    {
        TScopedMessageRecorder rec;
        TBrowserSide b;
        b.Expand(kTreeRootID);
        b.Select(kTreeRootID);
        auto f = RegionEditor(b, true, true);
        b.Query.FieldByName(QStringLiteral("REGION_NAME")).SetAsString(QStringLiteral("丙"));
        f->Editor->setPlainText(QStringLiteral("丙的说明"));
        // With its table renamed the description cannot be written, while the region's own table
        // is untouched. A region row found afterwards would mean that the two are not stored
        // together.
        m_db->Exec(QStringLiteral("ALTER TABLE QZ_REGION_TEXT_TABLE RENAME TO QZ_REGION_TEXT_AWAY"));
        f->button_save->click();
        QCOMPARE(rec.Recorder.Texts().value(0), QStringLiteral("数据库操作错误")); // the application's handler
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_REGION_TABLE")), QStringLiteral("0"));
        // The row stays in edit with its name and description, so the user can save again without
        // typing anything anew.
        QVERIFY(b.Query.IsEditing());
        QCOMPARE(Field(b.Query, "REGION_NAME"), QStringLiteral("丙"));
        QCOMPARE(f->Editor->toPlainText(), QStringLiteral("丙的说明"));
        // The node may enter the tree only once the save has succeeded.
        QVERIFY(!b.Tree.NodeByID(QStringLiteral("001")));

        m_db->Exec(QStringLiteral("ALTER TABLE QZ_REGION_TEXT_AWAY RENAME TO QZ_REGION_TEXT_TABLE"));
        // Drops the messages of the failed save, so the check below speaks for the second one
        // alone.
        rec.Recorder.Clear();
        // Saves the same row from the same window: it is still an addition and still gets the id
        // 001, as the failed attempt stored nothing under it.
        f->button_save->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(NameOf(QStringLiteral("001")), QStringLiteral("丙"));
        QCOMPARE(QString::fromUtf8(ReadRegionText(QStringLiteral("001"))).contains(QStringLiteral("丙的说明")), true);
        QCOMPARE(CountNodes(b.Tree, QStringLiteral("001")), 1); // added as a new node, once
    }

    void treeAfterSaves()
    {
        TScopedMessageRecorder rec;
        AddRegion(QStringLiteral("001"), kTreeRootID, QStringLiteral("甲"), 1, QStringLiteral("项目"));
        AddRegion(QStringLiteral("001001"), QStringLiteral("001"), QStringLiteral("1号楼"), 1, QStringLiteral("楼宇"));
        AddRegion(QStringLiteral("002"), kTreeRootID, QStringLiteral("乙"), 2, QStringLiteral("项目"));
        TBrowserSide b;
        b.Expand(kTreeRootID);
        // 甲's children are not read yet: the new building comes with them, once
        b.Select(QStringLiteral("001"));
        {
            auto f = RegionEditor(b, true, false);
            b.Query.FieldByName(QStringLiteral("REGION_NAME")).SetAsString(QStringLiteral("2号楼"));
            f->button_save->click();
        }
        // 001 has a child in the database that the tree has not read. Were the new node put in at
        // this point, it would stand there without 001001, or appear a second time once the
        // children are read.
        QVERIFY(!b.Tree.NodeByID(QStringLiteral("001002")));
        b.Expand(QStringLiteral("001"));
        QCOMPARE(CountNodes(b.Tree, QStringLiteral("001002")), 1);
        // 乙 has no children: its first one shows at once
        b.Select(QStringLiteral("002"));
        {
            // The units' editor is opened on a project, so the unit goes straight under it and
            // gets 002001, the first id below 002.
            auto f = FloorEditor(b, true, false);
            QCOMPARE(f->windowTitle(), QStringLiteral("单元资料录入编辑窗口"));
            b.Query.FieldByName(QStringLiteral("REGION_NAME")).SetAsString(QStringLiteral("一单元"));
            f->button_save->click();
        }
        QCOMPARE(CountNodes(b.Tree, QStringLiteral("002001")), 1);
        QCOMPARE(Stored(QStringLiteral("SELECT REGION_TYPE FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = '002001'")),
                 QStringLiteral("单元"));
        // a rename shows in the tree, text and record
        b.Select(QStringLiteral("001001"));
        {
            auto f = RegionEditor(b, false, false);
            b.Query.FieldByName(QStringLiteral("REGION_NAME")).SetAsString(QStringLiteral("一号楼"));
            f->button_save->click();
        }
        QTreeWidgetItem* renamed = b.Tree.NodeByID(QStringLiteral("001001"));
        // The shown text and the name in the node's data are kept separately, so the rename has to
        // reach both; GetNodeName below is asked for the second.
        QCOMPARE(renamed->text(0), QStringLiteral("一号楼"));
        QString name;
        b.Tree.GetNodeName(renamed, name);
        QCOMPARE(name, QStringLiteral("一号楼"));
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
    }
};

// Supplies a main() with the application object that the widgets need. The .moc file is included
// after it because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestRegionEdit)
#include "tst_regionedit.moc"
