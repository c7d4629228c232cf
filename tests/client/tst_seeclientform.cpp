// QZ_DB_TEST: the viewing-client window driven as a user drives it, on the
// clients of two projects: the clients and contact entries a node lists by
// the find, the project rights and the administrator flag; the default
// layout rows; the cancelled opening find; the sort choice; the row colours;
// the columns, captions and footers of the layouts; the contact number's
// uniqueness message; the restored column layout; the window opened from
// the main menu; and the window as rendered.
#include "ClientFormsUnit.h"
#include "MainFormUnit.h"
#include "QZ3DLabelUnit.h"
#include "QZDataSourceUnit.h"
#include "QZFormRegistry.h"
#include "QZIdTableUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZMessageService.h"
#include "QZSettingsStore.h"
#include "QZTestPictures.h"
#include <QRegularExpression>
#include <QTableView>
#include "SeeClientFixture.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>

// Opens the viewing-client window on a database rebuilt for each run and checks what reaches its
// grids, captions, layout tables and messages. A test first sets the session flags, rights and
// layout rows, then installs a TUser whose callbacks answer the modal dialogs, and then creates
// the window: the opening find and the sort choice come up while the window is being constructed,
// so everything they depend on must already be in place. The contact grid is reached by clicking
// RadioButton2, and RadioButton1 leads back to the clients. The session flags are globals shared
// with the window, while runners and message recorders are locals that end with their test.
class TestSeeClientForm : public QObject {
    Q_OBJECT
private:
    // Held for one test function or data row: init fills it, cleanup hands it to EndClients.
    // GrantWindow takes the database by reference, so it has to be called between the two.
    std::unique_ptr<TQZTestDb> m_db;

    // Inserts one right row for user U1 per project number. An empty list inserts nothing, and the
    // "no project granted" case relies on that.
    static void GrantProjects(const QStringList& projects)
    {
        for (const QString& p : projects)
            Exec(QStringLiteral("INSERT INTO SYS_USER_REGION_RIGHT_TABLE (USE_ID, REGION_RECORD_ID) VALUES ('U1', ?)"), {p});
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    // Qt Test calls this before each data row as well as before each test function, so the eleven
    // rows of listed() don't see each other's grants or saved settings.
    void init() { m_db = FreshClients(); }
    void cleanup() { EndClients(m_db); }

    // What a node lists: (node, opening find, rights, administrator) → the
    // clients (by number, the sort choice cancelled) and the contact entries.
    void listed_data()
    {
        // The values streamed into newRow below must follow the order of these addColumn calls,
        // and their types must match exactly; QFETCH then picks them by name.
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("find");          // "all", "cancel" or field|relation|value
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("projectRights");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QStringList>("granted");
        QTest::addColumn<QStringList>("clients");
        QTest::addColumn<QStringList>("contacts");
        const QStringList all{"C01", "C02", "C03", "C04", "C05", "C06", "C07", "C08", "C09", "C10", "C11", "C12"};
        // Lists are compared in order. The contact entries are not in the order of their record
        // ids because the page sorts by date and then by entry number, as sortChoice checks.
        const QStringList allContacts{"D05", "D06", "D03", "D04", "D07", "D01", "D02"};
        // Project 001's share of the twelve clients. The other four, C06, C07, C09 and C12, belong
        // to 002, and so do the contacts D05 and D06 missing from firstContacts.
        const QStringList first{"C01", "C02", "C03", "C04", "C05", "C08", "C10", "C11"};
        const QStringList firstContacts{"D03", "D04", "D07", "D01", "D02"};
        const QString user = QStringLiteral("YYYYYYN");
        QTest::newRow("administrator at the root") << "G001" << "all" << true << true << user << QStringList{} << all
                                                   << allContacts;
        QTest::newRow("rights off") << "G001" << "all" << false << false << user << QStringList{} << all << allContacts;
        QTest::newRow("limited to 001 at the root") << "G001" << "all" << false << true << user << QStringList{"001"}
                                                    << first << firstContacts;
        QTest::newRow("limited to 001 and 002") << "G001" << "all" << false << true << user << QStringList{"001", "002"}
                                                << all << allContacts;
        // With project rights on, a user without a single granted project sees nothing; an empty
        // grant list must not be taken as "no limit".
        QTest::newRow("no project granted") << "G001" << "all" << false << true << user << QStringList{} << QStringList{}
                                            << QStringList{};
        // Differs from the row above in the seventh flag alone, and the whole list comes back
        // without any granted project.
        QTest::newRow("currency right at the root") << "G001" << "all" << false << true << "YYYYYYY" << QStringList{}
                                                    << all << allContacts;
        // Selecting a building takes in the levels below it: C04 and C10 come from the floor
        // tested in the next row, C03 and C05 from the rest of the building.
        QTest::newRow("building with its floor") << kBuilding << "all" << false << true << user << QStringList{"001"}
                                                 << QStringList{"C03", "C04", "C05", "C10"}
                                                 << QStringList{"D03", "D04", "D07"};
        QTest::newRow("the floor alone") << kFloor << "all" << true << false << user << QStringList{}
                                         << QStringList{"C04", "C10"} << QStringList{"D04", "D07"};
        // The apostrophe would end an SQL string literal early if the value went into the
        // statement unescaped. The contact list stays complete because the find narrows the
        // clients alone.
        QTest::newRow("a find with a quote, at the root") << "G001" << "客户名称|相似|O'Neil" << true << false << user
                                                          << QStringList{} << QStringList{"C05"} << allContacts;
        // The find and the project limit must both hold. Project 002 has C06, C07, C09 and C12,
        // and the search for K0 drops C12; the contacts remain all those of 002.
        QTest::newRow("a find and the user's projects") << "G001" << "客户编号|相似|K0" << false << true << user
                                                        << QStringList{"002"} << QStringList{"C06", "C07", "C09"}
                                                        << QStringList{"D05", "D06"};
        QTest::newRow("a cancelled find lists no client") << "002" << "cancel" << true << false << user
                                                          << QStringList{} << QStringList{} << QStringList{"D05", "D06"};
    }
    void listed()
    {
        QFETCH(QString, node);
        QFETCH(QString, find);
        QFETCH(bool, admin);
        QFETCH(bool, projectRights);
        QFETCH(QString, flags);
        QFETCH(QStringList, granted);
        QFETCH(QStringList, clients);
        QFETCH(QStringList, contacts);
        // The flags, the stored setting and the grants are set before the window is created,
        // because its first load already depends on them.
        SessionIsAdmin = admin;
        // The setting is written to the database and to the session variable on the next line, so
        // that both sources agree whichever one is read.
        SaveAutoID(kIdProjectRights, projectRights ? QStringLiteral("是") : QStringLiteral("否"));
        SessionProjectRights = projectRights;
        GrantWindow(*m_db, flags);
        GrantProjects(granted);
        TScopedMessageRecorder rec;
        TUser user;
        // For "cancel" no callback is set at all: a TUser without a Find callback cancels the find
        // dialog.
        if (find == QLatin1String("all")) {
            user.Find = AllData;
        } else if (find != QLatin1String("cancel")) {
            // For example "客户编号|相似|K0" splits into the field 客户编号, the relation 相似 and the value
            // K0.
            const QStringList p = find.split(QLatin1Char('|'));
            // The parts are captured by copy, since p is gone by the time the dialog opens and
            // runs this callback.
            user.Find = [p](TQZFindForm& w) { FindBy(w, p[0], p[1], p[2]); };
        }
        // Must be declared before the window, whose constructor opens modal dialogs; with nobody
        // to answer them the test would hang there.
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        // value(0) gives an empty string when no dialog was shown, so the comparison fails cleanly
        // instead of running past the end of the list.
        QCOMPARE(user.Titles.value(0), QStringLiteral("看房客户查找窗口"));
        // The window opens on the root, so only the other nodes have to be selected.
        if (node != kTreeRootID)
            w.Select(node);
        QCOMPARE(w.Clients(), clients);
        w->RadioButton2->click();
        QCOMPARE(w.Contacts(), contacts);
        // No case here may raise a message; on failure the text of the last one is printed.
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
    }

    // The tree of a limited user: only his projects, and a floor opens without placeholders.
    void treeOfALimitedUser()
    {
        // The administrator flag is not set here: the single project expected below requires a
        // session that starts as an ordinary user.
        SaveAutoID(kIdProjectRights, QStringLiteral("是"));
        SessionProjectRights = true;
        GrantWindow(*m_db, QStringLiteral("YYYYYYN"));
        GrantProjects({QStringLiteral("002")});
        TUser user;
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        TQZTreeView* tree = w->QZTreeView;
        QCOMPARE(tree->RootNode->text(0), QStringLiteral("房产项目"));
        tree->RootNode->setExpanded(true);
        // The test data has two projects, 001 and 002, so a count of one shows that the limit
        // applies to the tree as well as to the grids.
        QCOMPARE(tree->RootNode->childCount(), 1);
        QCOMPARE(tree->RootNode->child(0)->text(0), QStringLiteral("滨江苑"));
        // an administrator sees both, down to the floor
        SessionIsAdmin = true;
        // A second window is opened because the first one has already built its tree for the
        // limited user. The same runner answers its dialogs.
        TClientWindow admin;
        admin.Select(kFloor);
        // A floor is the lowest level, so once selected it must have no child left, not even a
        // temporary one.
        QCOMPARE(admin->QZTreeView->NodeByID(kFloor)->childCount(), 0);
        QCOMPARE(admin->CurrentNodeName, QStringLiteral("一层"));
    }

    // A new database's layouts get their default rows; a table holding a row gets none.
    void defaultLayoutRows()
    {
        SessionIsAdmin = true;
        {
            // The inner block closes this first window before its layout tables are emptied and
            // refilled below.
            TUser user;
            TScopedModalRunner runner(Runner(user));
            TClientWindow w;
        }
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM SYS_CLIENT_FIELD_TABLE")), QStringLiteral("15"));
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM SYS_CLIENT_DEMAND_FIELD_TABLE")), QStringLiteral("6"));
        // Position and row count are separate things: position 15 holds TEXT_FIELD9, while
        // position 14 yields no field name. Code must not assume that the positions run without
        // gaps.
        QCOMPARE(Stored(QStringLiteral("SELECT FIELD_NAME FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_ORDER = 15")),
                 QStringLiteral("TEXT_FIELD9"));
        QVERIFY(Stored(QStringLiteral("SELECT FIELD_NAME FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_ORDER = 14")).isEmpty());
        // 是 in FIELD_ORDER_TYPE is what puts a column into the sort choice. The client number has
        // it and the phone does not, which agrees with the list offered in sortChoice.
        QCOMPARE(Stored(QStringLiteral("SELECT FIELD_ORDER_TYPE FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = 'CLIENT_ID'")),
                 QStringLiteral("是"));
        QVERIFY(Stored(QStringLiteral("SELECT FIELD_ORDER_TYPE FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = 'CLIENT_PHONE'"))
                    .isEmpty());

        // Both tables are cut down to one row of their own. If opening the window topped up
        // missing columns instead of checking for an empty table, the counts below would be 15 and
        // 6 again.
        Exec(QStringLiteral("DELETE FROM SYS_CLIENT_FIELD_TABLE"));
        Exec(QStringLiteral("DELETE FROM SYS_CLIENT_DEMAND_FIELD_TABLE"));
        Exec(QStringLiteral("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_ORDER) "
                            "VALUES ('CLIENT_NAME', '姓名', 2)"));
        Exec(QStringLiteral("INSERT INTO SYS_CLIENT_DEMAND_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_ORDER) "
                            "VALUES ('DEMAND_ID', '编号', 1)"));
        TUser user;
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM SYS_CLIENT_FIELD_TABLE")), QStringLiteral("1"));
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM SYS_CLIENT_DEMAND_FIELD_TABLE")), QStringLiteral("1"));
    }

    // Cancelled at the opening, the find leaves the client grid empty for
    // every node; the contact grid is not affected.
    void cancelledOpeningFind()
    {
        SessionIsAdmin = true;
        TUser user;
        // While the opening find is up, the grid behind it shows no column name.
        QStringList headers;
        // This runs while the constructor of w is still waiting for the dialog, so w can't be used
        // yet and the grid is looked up by object name among all widgets of the application.
        user.Find = [&](TQZFindForm& find) {
            for (QWidget* g : QApplication::allWidgets())
                if (g->objectName() == QLatin1String("DBGrid1"))
                    if (auto* grid = qobject_cast<QTableView*>(g); grid && grid->model())
                        for (int c = 0; c < grid->model()->columnCount(); ++c)
                            headers << grid->model()->headerData(c, Qt::Horizontal).toString();
            // The captions are only collected here and checked later: a failing QVERIFY returns
            // from the function it stands in, which would leave this lambda before the dialog is
            // closed.
            find.done(mrCancel);
        };
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        // With no caption collected the loop below would pass without having checked anything.
        QVERIFY(!headers.isEmpty());
        // Two or more capitals or underscores in a row mark a raw column name: CLIENT_ID matches,
        // a Chinese caption or one with a single capital letter does not.
        for (const QString& h : headers)
            QVERIFY2(!h.contains(QRegularExpression(QStringLiteral("[A-Z_]{2,}"))), qPrintable(h));
        QCOMPARE(w->QZ3DLabel1->Caption(), QStringLiteral("查找条件：不显示资料"));
        for (const QString& node : {kTreeRootID, QStringLiteral("001"), kBuilding, QStringLiteral("002")}) {
            w.Select(node);
            // The empty list must come from an open query without rows, not from a query left
            // closed.
            QVERIFY(w->Query->Active());
            QCOMPARE(w.Clients(), QStringList{});
        }
        // The loop ended on node 002, so these are the contacts of that project.
        w->RadioButton2->click();
        QCOMPARE(w.Contacts(), (QStringList{"D05", "D06"}));
        // The label follows the page: the cancelled find belongs to the clients, so the contact
        // page shows an empty condition and the text returns with the client page.
        QCOMPARE(w->QZ3DLabel1->Caption(), QStringLiteral("查找条件："));
        w->RadioButton1->click();
        QCOMPARE(w->QZ3DLabel1->Caption(), QStringLiteral("查找条件：不显示资料"));
    }

    // The sort choice of the first load: the sortable columns of the layout;
    // cancelled, the client number. The default contact layout asks nothing.
    void sortChoice()
    {
        SessionIsAdmin = true;
        TUser user;
        user.Find = AllData;
        QStringList offered;
        // Replaces the default answer to the sort choice, which is to cancel it, and keeps the
        // offered items for the comparison below.
        user.Choice = [&](TSelectItemForm& f) {
            offered = f.RadioGroup->Items();
            // SelectItem counts from 1: the value 2 picks the second item, 按客户名称排序, and so gives
            // ORDER BY CLIENT_NAME.
            f.SelectItem = 2;
            return mrOk;
        };
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        QCOMPARE(offered, (QStringList{"按客户编号排序", "按客户名称排序", "按客户类别排序", "按接待日期排序", "按接待员工排序"}));
        // Index 1 because the find dialog comes first and the sort choice second.
        QCOMPARE(user.Titles.value(1), QStringLiteral("排序方式选择"));
        QCOMPARE(w->ClientOrder, QStringLiteral(" ORDER BY CLIENT_NAME"));
        // By pinyin, the Latin name after the Chinese ones.
        QCOMPARE(w.Column(w->Query, "CLIENT_NAME"),
                 (QStringList{"陈三", "冯二", "李四", "钱七", "孙八", "王五", "吴十", "张三", "赵六", "郑一", "周九", "O'Neil"}));
        // a node change keeps the order and asks nothing
        w.Select(QStringLiteral("001"));
        w->RadioButton2->click();
        // Still the two dialogs from the opening. Neither the new node nor the first visit to the
        // contact page may add a third.
        QCOMPARE(user.Titles.size(), 2);
        QCOMPARE(w->DemandOrder, QStringLiteral(" ORDER BY A.DEMAND_DATE,A.DEMAND_ID"));

        // Without a callback the sort choice is cancelled in the next window. The fallback order
        // ends in a space, unlike a chosen one, and the comparison is exact.
        user.Choice = {};
        TClientWindow cancelled;
        QCOMPARE(cancelled->ClientOrder, QStringLiteral(" ORDER BY CLIENT_ID "));
    }

    // A contact column chosen as the sort sorts by its stored date; the
    // client grid's order stays.
    void contactSortByItsDate()
    {
        SessionIsAdmin = true;
        // Inserted before the window opens, so the default contact rows are not written.
        // DEMAND_DATE_TIME is the one column marked 是 and therefore the only sort offered for the
        // contacts.
        Exec(QStringLiteral("INSERT INTO SYS_CLIENT_DEMAND_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, "
                            "FIELD_FIND_TYPE, FIELD_ORDER, FIELD_ORDER_TYPE) VALUES "
                            "('DEMAND_ID', '往来编号', 'String', 'T', 1, NULL), "
                            "('DEMAND_DATE_TIME', '往来时间', 'String', 'D', 2, '是')"));
        TUser user;
        user.Find = AllData;
        // This callback answers both sort choices, the one for the clients at opening and the one
        // for the contacts on the first visit to their page, taking the first item each time.
        user.Choice = [](TSelectItemForm& f) {
            f.SelectItem = 1;
            return mrOk;
        };
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        // Kept from before the page switch, to show that the contact choice leaves the client
        // order untouched.
        const QString clientOrder = w->ClientOrder;
        w->RadioButton2->click();
        // DEMAND_DATE_TIME is the displayed text, such as "2024-01-05  09:30" with two spaces; the
        // sort has to name the stored column DEMAND_DATE instead.
        QCOMPARE(w->DemandOrder, QStringLiteral(" ORDER BY DEMAND_DATE"));
        QCOMPARE(w.Column(w->QyDemand, "DEMAND_DATE_TIME").first(), QStringLiteral("2024-01-05  09:30"));
        QCOMPARE(w->ClientOrder, clientOrder);
    }

    // 在跟进 rows take their status colour, a selected row takes it as its
    // font; completed clients keep the grid's colours; unverified entries are coloured.
    void rowColours()
    {
        SessionIsAdmin = true;
        TUser user;
        user.Find = AllData;
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        w->resize(1270, 765);
        QCoreApplication::processEvents();
        TQZNDBGrid* grid = w->DBGrid1;
        // Rows are looked up by record id, so the test does not depend on the order in which the
        // clients are sorted.
        const int following = w->Query->FindRow(QStringLiteral("CLIENT_RECORD_ID"), {QStringLiteral("C03")});
        const int bought = w->Query->FindRow(QStringLiteral("CLIENT_RECORD_ID"), {QStringLiteral("C02")});
        // Moves the selection away from C02 and C03, because a selected row is painted differently
        // from the plain rows compared next.
        w->Query->First(); // C01 selected
        QCOMPARE(TClientWindow::RowColor(grid, following, "CLIENT_ID"), QColor(225, 255, 240));
        QVERIFY(TClientWindow::RowColor(grid, bought, "CLIENT_ID") != QColor(225, 255, 240));
        // The handler is called directly with a canvas prepared like a selected cell. It must
        // replace the white font with the status colour and leave the blue background alone.
        TCellCanvas canvas;
        canvas.Brush = Qt::blue;
        canvas.FontColor = Qt::white;
        grid->OnApplyCellAttr(grid, nullptr, 0, canvas, TGridDrawState(TGridDrawFlag::gdSelected));
        QCOMPARE(canvas.FontColor, QColor(225, 255, 240));
        QCOMPARE(canvas.Brush, QColor(Qt::blue));

        w->RadioButton2->click();
        const int unverified = w->QyDemand->FindRow(QStringLiteral("DEMAND_RECORD_ID"), {QStringLiteral("D03")});
        const int verified = w->QyDemand->FindRow(QStringLiteral("DEMAND_RECORD_ID"), {QStringLiteral("D04")});
        // The last entry in the default order is D02, so neither D03 nor D04 is the selected row
        // when the colours are read.
        w->QyDemand->Last();
        QCOMPARE(TClientWindow::RowColor(w->DBGrid2, unverified, "DEMAND_ID"), QColor(217, 255, 236));
        QVERIFY(TClientWindow::RowColor(w->DBGrid2, verified, "DEMAND_ID") != QColor(217, 255, 236));
    }

    // Captions, widths, footers and find fields as the layout has them.
    void columnsFollowTheLayout()
    {
        SessionIsAdmin = true;
        // A layout of five fields is stored before the window opens, which keeps the default rows
        // out. STATUS is left out on purpose: the window adds that column itself.
        Exec(QStringLiteral("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, "
                            "FIELD_DISPLAY_WIDTH, FIELD_ORDER) VALUES "
                            "('CLIENT_ID', '档案号', 'String', 'T', 9, 1), ('CLIENT_NAME', '姓名', 'String', 'T', 12, 2), "
                            "('CLIENT_PHONE', '电话', 'String', 'T', 20, 3), ('REGION_ADD', '物业', 'String', 'T', 20, 4), "
                            "('NUMBER_FIELD1', '意向面积', 'Float', 'T', 10, 5)"));
        TUser user;
        QStringList findFields;
        user.Find = [&](TQZFindForm& f) {
            for (int i = 0; i < f.ComboBox1->count(); ++i)
                findFields << f.ComboBox1->itemText(i);
            // This callback takes the place of AllData, so it has to call it to answer the dialog
            // once the fields are read.
            AllData(f);
        };
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        // 状态 leads the list although the layout has no row for it; the layout's text fields follow
        // in their stored order.
        QCOMPARE(findFields.mid(0, 4), (QStringList{"状态", "档案号", "姓名", "电话"}));
        // REGION_ADD is in the layout and shown in the grid, yet it is not offered as a find
        // field.
        QVERIFY(!findFields.contains(QStringLiteral("物业")));
        TQZNDBGrid* grid = w->DBGrid1;
        auto header = [&](const char* field) {
            return grid->model()->headerData(grid->ColumnOfField(QString::fromLatin1(field)), Qt::Horizontal).toString();
        };
        QCOMPARE(header("CLIENT_ID"), QStringLiteral("档案号"));
        QCOMPARE(header("STATUS"), QStringLiteral("状态"));
        // The status column takes position 0 and pushes the layout's first field to 1.
        QCOMPARE(grid->ColumnOfField(QStringLiteral("STATUS")), 0);
        QCOMPARE(grid->ColumnOfField(QStringLiteral("CLIENT_ID")), 1);
        QCOMPARE(w->Query->FieldByName(QStringLiteral("CLIENT_NAME")).DisplayWidth(), 12);
        // The footer of the number column counts the twelve clients. The 18 under NUMBER_FIELD1
        // can't be a row count, so that footer is worked out from the column's values.
        QCOMPARE(GetGridFooterValue(grid, QStringLiteral("CLIENT_ID")), QStringLiteral("12"));
        QCOMPARE(GetGridFooterValue(grid, QStringLiteral("NUMBER_FIELD1")), QStringLiteral("18"));
        QCOMPARE(grid->FooterDisplayText(grid->ColumnOfField(QStringLiteral("STATUS"))), QStringLiteral("合计"));
        QVERIFY(!w->Query->FieldByName(QStringLiteral("TEXT_FIELD1")).Visible()); // not in the layout
        QCOMPARE(ClientFieldCaption(QStringLiteral("CLIENT_PHONE")), QStringLiteral("电话"));

        // The contact page: the client's columns after the number, under the client's captions.
        w->RadioButton2->click();
        TQZNDBGrid* contacts = w->DBGrid2;
        QCOMPARE(contacts->ColumnOfField(QStringLiteral("STATUS")), 0);
        QCOMPARE(contacts->ColumnOfField(QStringLiteral("DEMAND_ID")), 1);
        QCOMPARE(contacts->ColumnOfField(QStringLiteral("REGION_ADD")), 2);
        QCOMPARE(contacts->model()->headerData(contacts->ColumnOfField(QStringLiteral("CLIENT_NAME")), Qt::Horizontal),
                 QVariant(QStringLiteral("姓名")));
        QCOMPARE(GetGridFooterValue(contacts, QStringLiteral("DEMAND_ID")), QStringLiteral("7"));
        // Returns the table alias stored with a contact column, or "-" if the field is missing,
        // which matches neither A nor B. A stands for the contact table and B for the client table
        // in the joined query, so a wrong alias would point a condition at the wrong table.
        const auto alias = [&](const char* field) {
            for (const TFieldsData& d : w->DemandColumns.Fields)
                if (d.FieldName == QLatin1String(field))
                    return d.TableAlias;
            return QStringLiteral("-");
        };
        QCOMPARE(alias("VERIFY_NAME"), QStringLiteral("A"));
        QCOMPARE(alias("CLIENT_NAME"), QStringLiteral("B"));
    }

    // Once the contact columns are built, a duplicate number is refused under its layout caption.
    void duplicateContactNumber()
    {
        SessionIsAdmin = true;
        GrantWindow(*m_db, QStringLiteral("YYYYYYY"));
        TScopedMessageRecorder rec;
        TUser user;
        user.Find = AllData;
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        // Checked before the contact page is first shown: the caption must already be in the
        // message by then.
        QCOMPARE(w->DemandCheckData.front().Message, QStringLiteral("往来编号重复"));
        w->RadioButton2->click();
        w->QyDemand->AppendRecord();
        w->QyDemand->FieldByName(QStringLiteral("CLIENT_RECORD_ID")).SetAsString(QStringLiteral("C01"));
        w->QyDemand->FieldByName(QStringLiteral("DEMAND_ID")).SetAsString(QStringLiteral("W01"));
        // Appending fills in a record id starting with A and the status 未审核 by itself; the test
        // sets just the client and the number.
        QVERIFY(w->QyDemand->FieldByName(QStringLiteral("DEMAND_RECORD_ID")).AsString().startsWith(QLatin1Char('A')));
        QCOMPARE(w->QyDemand->FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("未审核"));
        // A refused save may end in EAbort. It is caught so that the message and the state of the
        // record can still be checked.
        try {
            w->QyDemand->SaveRecord();
        } catch (const EAbort&) {
        }
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("往来编号重复"));
        // The refused record stays in edit, so the user can correct the number without typing
        // everything again. The test then cancels it, so that the window doesn't close on an open
        // edit.
        QVERIFY(w->QyDemand->IsEditing());
        w->QyDemand->CancelRecord();
    }

    // A right click on either grid offers the default column layout back.
    void rightClickRestoresTheLayout()
    {
        SessionIsAdmin = true;
        // Saved layouts are kept by user, form name and grid name. The form name differs between
        // the two grids, with a 1 or a 2 at its end, and has to match for the row to be found.
        Exec(QStringLiteral("INSERT INTO SYS_SEE_CLIENT_DBGRID_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH, "
                            "FIELD_ORDER) VALUES ('U1', 'SeeClientRoomForm1', 'DBGrid1', 'CLIENT_ID', 100, 1), "
                            "('U1', 'SeeClientRoomForm2', 'DBGrid2', 'DEMAND_ID', 100, 1)"));
        TScopedMessageRecorder rec;
        // The question for DBGrid1 is answered with yes, the later one for DBGrid2 with no.
        rec.Recorder.Answers = {true, false};
        TUser user;
        user.Find = AllData;
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        emit w->DBGrid1->customContextMenuRequested(QPoint(5, 5));
        QCOMPARE(rec.Recorder.Texts().value(0), QStringLiteral("是否恢复默认显示设置 ?"));
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("请关闭窗口后再重新打开"));
        // Of the two saved rows one is left: restoring one grid must not remove the layout of the
        // other.
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM SYS_SEE_CLIENT_DBGRID_TABLE")), QStringLiteral("1"));
        emit w->DBGrid2->customContextMenuRequested(QPoint(5, 5));
        // The question being the last text again shows that no notice about reopening followed the
        // refusal, and the count below shows that nothing was deleted.
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("是否恢复默认显示设置 ?"));
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM SYS_SEE_CLIENT_DBGRID_TABLE")), QStringLiteral("1"));
    }

    // The menu command: refused without the browse right, the window with it.
    void openedFromTheMenu()
    {
        QTemporaryDir dir;
        // Points the settings at a temporary folder, so the main window neither reads nor changes
        // the settings of whoever runs the test.
        TSettingsStore::SetFileOverride(dir.filePath(QStringLiteral("QZSOFTWARE.conf")));
        RegisterClientForms();
        Exec(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                            "VALUES ('U1', '张三', 'x', '否', '有效')"));
        TScopedMessageRecorder rec;
        TUser user;
        TScopedModalRunner runner(Runner(user));
        {
            TMainForm main;
            main.show();
            main.MenuCommand(QStringLiteral("看房客户资料录入编辑"))->trigger();
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("您没有在程序\"看房客户资料录入编辑\"中的权限"));
            QVERIFY(main.MdiArea()->subWindowList().isEmpty());
            // Granted while the main window is already open: the right has to be looked up at each
            // command, not remembered from the start.
            GrantWindow(*m_db, QStringLiteral("NNNYNNN"));
            main.MenuCommand(QStringLiteral("看房客户资料录入编辑"))->trigger();
            QCoreApplication::processEvents();
            QMdiSubWindow* sub = main.MdiArea()->activeSubWindow();
            QVERIFY(sub && qobject_cast<TSeeClientRoomForm*>(sub->widget()));
            // The find is the first dialog of the whole test, so the refused command did not open
            // one either.
            QCOMPARE(user.Titles.value(0), QStringLiteral("看房客户查找窗口"));
            auto* w = static_cast<TSeeClientRoomForm*>(sub->widget());
            QVERIFY(!w->button_add->isEnabled()); // browse only
            sub->close();
        }
        // The form registry and the settings override outlive this test, so both are reset, after
        // the block above has destroyed the main window.
        UnregisterFormOpener(QStringLiteral("SeeClientRoomForm"));
        TSettingsStore::SetFileOverride(QString());
    }

    // The window as a user sees it: its bar, its panels and both pages.
    void screens()
    {
        SessionIsAdmin = true;
        GrantWindow(*m_db, QStringLiteral("YYYYYYN"));
        // The stored name goes into the captions of the contact page, so it must be saved before
        // the window is created; RadioButton2 and SpeedButton3 are checked for it below.
        SaveAutoID(kIdDemandShowName, QStringLiteral("客户来访"));
        TUser user;
        user.Find = AllData;
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        QCOMPARE(w->windowTitle(), QStringLiteral("看房客户资料录入编辑窗口"));
        QCOMPARE(w->size(), QSize(1270, 765));
        QList<QToolButton*> shown;
        for (QToolButton* t : w->ToolBar1->findChildren<QToolButton*>())
            if (t->isVisible())
                shown << t;
        // findChildren returns the buttons in object order, which need not be the order on screen,
        // so they are sorted by position from left to right.
        std::sort(shown.begin(), shown.end(), [](QToolButton* x, QToolButton* y) { return x->x() < y->x(); });
        QStringList bar;
        for (QToolButton* t : shown)
            bar << t->text();
        // The captions are compared exactly, including the space after 前一条 and the one inside 设 置.
        QCOMPARE(bar, (QStringList{"增加F5", "编辑F6", "删除F7", "批处理", "查找F10", "头一条", "前一条 ", "下一条", "末一条",
                                   "设 置", "审核", "打印F11", "关闭F12"}));
        // Saving is enabled on the client page; after the switch to the contact page below, the
        // same button must be disabled.
        QVERIFY(w->button_save->isEnabled());
        QVERIFY(w->Button_Other->isEnabled());
        QCOMPARE(w->Panel2->width(), 220);
        QCOMPARE(w->Panel4->height(), 22);
        QCOMPARE(w->Panel9->height(), 24);
        QCOMPARE(w->RadioButton1->text(), QStringLiteral("显示编辑看房客户资料"));
        QCOMPARE(w->RadioButton2->text(), QStringLiteral("显示编辑客户来访资料"));
        QCOMPARE(w->SpeedButton3->text(), QStringLiteral("客户来访资料"));
        QCOMPARE(w->Region_Picture1->text(), QStringLiteral("房产图片资料"));
        QCOMPARE(w->Region_Picture1->width(), 130);
        QVERIFY(w->RadioButton1->isChecked());
        // the tree on the left, the condition above the grid, the page choice centred at the bottom
        QVERIFY(w->Panel2->x() < w->Panel4->mapTo(w.Form.get(), QPoint()).x());
        // One pixel of difference is allowed because the integer halves round down: a width of 101
        // gives 50, not 50.5.
        QVERIFY(qAbs((w->Panel3->x() + w->Panel3->width() / 2) - w->Panel9->width() / 2) <= 1);
        QVERIFY(qAbs((w->Panel7->x() + w->Panel7->width() / 2) - w->Panel5->width() / 2) <= 1);
        QCOMPARE(w->QZ3DLabel1->width(), w->Panel4->width() - 10);
        const QString folder = ScreenshotFolder();
        w.Select(QStringLiteral("001"));
        // Only the writing of the picture is checked here, not its content; the picture is there
        // for someone to look at.
        QVERIFY(w->grab().save(QDir(folder).filePath(QStringLiteral("seeclient-clients.png"))));
        w->RadioButton2->click();
        QCOMPARE(w->Panel30->currentWidget(), w->PanelDemand);
        QVERIFY(!w->button_save->isEnabled());
        QCOMPARE(w->SpeedButton4->text(), QStringLiteral("看房客户资料"));
        QVERIFY(w->grab().save(QDir(folder).filePath(QStringLiteral("seeclient-contacts.png"))));

        // Without the administrator flag the designers' entry is not there.
        SessionIsAdmin = false;
        // A new window is opened after the flag is cleared, while the first one stays as it was
        // built for the administrator.
        TClientWindow other;
        QVERIFY(!other->Button_Other->isVisible());
    }
};

QTEST_MAIN(TestSeeClientForm)
#include "tst_seeclientform.moc"
