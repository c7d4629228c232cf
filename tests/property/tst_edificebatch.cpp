// QZ_DB_TEST: the property browser's batch command and print command as a
// user drives them: verify, move and delete of the listed rooms from the
// menu (the browser's own writers and room cascade), the room list usable
// after every batch command however it ended, the copy of a building with
// its units, floors and rooms (ids, structure, addresses, the copied rooms'
// fresh start, the tree), the copy's refusals and its all-or-nothing writes,
// a copy under a building deleted elsewhere; the copy dialog's levels and
// projects and the name dialog's checks; the three prints as the
// choose-and-print window receives them (the receipts with their running
// owed amount, titles, footers); and the two dialogs as they look.
#include "EdificeFixture.h"
#include "ErrorMsgFormUnit.h"
#include "PropertyFormsUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZFormRegistry.h"
#include "QZListRoutinesUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZNDBGridUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestEstate.h"
#include "QZTestPictures.h"
#include "QZTestRights.h"
#include "QZTestSession.h"
#include "QZTreeConditionUnit.h"
#include "QZTreeViewUnit.h"
#include "RegionCopyUnit.h"
#include "SelectCopyRegionFormUnit.h"
#include "SelectItemFormUnit.h"
#include "SelectRoomExcelFieldFormUnit.h"
#include "SelectRoomExcelIntoFormUnit.h"
#include "SetRoomTypeFormUnit.h"
#include "QZExcelImportUnit.h"
#include "QZTestSheets.h"
#include "QZThreadUnit.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QRegularExpression>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

namespace {

const QString kInitial = QStringLiteral("SS2007000001"); // 待售
const QString kSold = QStringLiteral("SS2007000003");    // 已售

int Count(const QString& sql, const QVariantList& params = {}) { return int(GetSQLFloat(kDataBaseAlias, sql, params)); }
QStringList Column(const QString& sql, const QVariantList& params = {})
{
    QStringList out;
    auto q = OpenQuery(kDataBaseAlias, sql, params);
    for (bool more = q->isValid(); more; more = q->next())
        out << FieldText(*q, 0);
    return out;
}


// Beside the browser's estate, a third project 阳光花园: 1栋 with three units
// of four floors and 200 rooms (four on the building itself, the rest on the
// floors; room 5 sold and verified), and 2栋 without anything.
void Estate()
{
    AddRegion(QStringLiteral("003"), kTreeRootID, QStringLiteral("阳光花园"), 3, QStringLiteral("项目"));
    AddRegion(QStringLiteral("003001"), QStringLiteral("003"), QStringLiteral("1栋"), 1, QStringLiteral("楼宇"));
    AddRegion(QStringLiteral("003002"), QStringLiteral("003"), QStringLiteral("2栋"), 2, QStringLiteral("楼宇"));
    QStringList floors;
    for (int u = 1; u <= 3; ++u) {
        const QString unit = QStringLiteral("003001%1").arg(u, 3, 10, QLatin1Char('0'));
        AddRegion(unit, QStringLiteral("003001"), QStringLiteral("%1单元").arg(u), u, QStringLiteral("单元"));
        for (int f = 1; f <= 4; ++f) {
            floors << unit + QStringLiteral("%1").arg(f, 3, 10, QLatin1Char('0'));
            AddRegion(floors.last(), unit, QStringLiteral("%1层").arg(f), f, QStringLiteral("楼层"));
        }
    }
    TQZDatabase& db = AliasDataBase(kDataBaseAlias);
    QVERIFY(db.Handle().transaction());
    for (int i = 1; i <= 200; ++i) {
        const QString region = i <= 4 ? QStringLiteral("003001") : floors[(i - 5) % 12];
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ADD, "
                            "HOUSE_ORDER_ID, ROOM_STATUS_ID, BUILD_AREA, REAL_ROOM_MONEY, REAL_ROOM_SUM_MONEY) "
                            "VALUES (?, ?, ?, ?, ?, ?, 90, 300000, 300000)"),
             {QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0')), region, QStringLiteral("%1").arg(i),
              GetRegionPriorAndName(region), GetRegionPriorAndOrder(region), kInitial});
    }
    QVERIFY(db.Handle().commit());
    Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_STATUS_ID = ?, CLIENT_NAME = '李四', SELL_DATE = '2024-01-05 00:00:00', "
                        "REAL_ROOM_MONEY = 500000, REAL_PERTAIN_ROOM_MONEY = 20000, REAL_ROOM_SUM_MONEY = 520000, "
                        "ROOM_PAY_MONEY = 100000, ROOM_OWE_MONEY = 420000, VERIFY_NAME = '王五', "
                        "VERIFY_DATE = '2024-01-06 00:00:00', CREATE_NAME = '王五', EDIT_NAME = '王五' "
                        "WHERE ROOM_RECORD_ID = 'S005'"),
         {kSold});
}

// What the user does in the copy's dialogs.
struct TCopyHand {
    QString Source;                    // the node accepted in the copy dialog ("": closed)
    QString Name = QStringLiteral("3栋"); // typed into the name dialog
    bool NameClosed = false;
    QString OrderShown;
    std::function<void()> Named; // another workstation's hand as the name dialog closes
};

// The user in front of the batch command: the option dialogs answer
// `choice`, the copy dialogs as the hand says.
TUser BatchUser(int& choice, TCopyHand& hand)
{
    TUser user;
    user.Choice = [&choice](TSelectItemForm& f) {
        f.SelectItem = choice;
        return choice ? int(mrOk) : int(mrCancel);
    };
    user.Other = [&hand](QDialog& d) -> int {
        if (auto* f = dynamic_cast<TSelectCopyRegionForm*>(&d)) {
            if (hand.Source.isEmpty())
                return mrCancel;
            d.show();
            f->QZTreeView->RootNode->setExpanded(true);
            for (int n = 3; n < hand.Source.size(); n += 3)
                if (QTreeWidgetItem* parent = f->QZTreeView->NodeByID(hand.Source.left(n)))
                    parent->setExpanded(true);
            if (QTreeWidgetItem* node = f->QZTreeView->NodeByID(hand.Source))
                f->QZTreeView->setCurrentItem(node);
            f->Button_OK->click();
            d.hide();
            return d.result() == mrOk ? mrOk : mrCancel;
        }
        if (auto* f = dynamic_cast<TSetRoomTypeForm*>(&d)) {
            hand.OrderShown = f->QZEdit1->text();
            if (hand.NameClosed)
                return mrCancel;
            d.show();
            f->QZEdit2->setText(hand.Name);
            f->Button_ok->click();
            d.hide();
            if (hand.Named)
                hand.Named();
            return d.result() == mrOk ? mrOk : mrCancel;
        }
        return mrCancel;
    };
    return user;
}

QString Folder()
{
    const QString folder = ScreenshotFolder();
    QDir().mkpath(folder);
    return folder;
}

} // namespace

class TestEdificeBatch : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    std::unique_ptr<TScopedMessageRecorder> m_messages;

    static void ListRooms(TBrowser& b, const QString& id)
    {
        b.Select(id);
        b->RadioButton2->click();
    }

private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        RegisterPropertyForms();
    }
    void init()
    {
        m_db = FreshEstate();
        GrantWindow(*m_db, QStringLiteral("YYYYYYY"));
        GrantAwake(*m_db, QStringLiteral("YYYYYYY"));
        Estate();
        m_messages = std::make_unique<TScopedMessageRecorder>();
    }
    void cleanup()
    {
        m_messages.reset();
        EndEstate(m_db);
    }

    // The batch verify from the menu: the rights and the empty list refuse
    // before the status picker; otherwise every listed room takes the
    // status, and the list shows it with the browser's own writer back.
    void verifyFromMenu_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("message");
        QTest::newRow("no verify right") << "YYYYYNN" << "001001" << "有审核权限才能审核房产资料";
        QTest::newRow("empty list") << "YYYYYYN" << "001002" << "没有需要审核的房产记录";
        QTest::newRow("verified") << "YYYYYYN" << "001001" << "";
    }
    void verifyFromMenu()
    {
        QFETCH(QString, rights);
        QFETCH(QString, node);
        QFETCH(QString, message);
        GrantWindow(*m_db, rights);
        int choice = 1;
        TCopyHand hand;
        TUser user = BatchUser(choice, hand);
        bool picked = false;
        user.Other = [&](QDialog& d) {
            auto* picker = dynamic_cast<TSelectRoomStatusForm*>(&d);
            picked = picker;
            return picker && picker->Query->Locate(QStringLiteral("ROOM_STATUS"), QStringLiteral("预售")) ? int(mrOk)
                                                                                                          : int(mrCancel);
        };
        TScopedModalRunner runner(Runner(user));
        TBrowser b;
        ListRooms(b, node);
        b->button_save->click();
        QCOMPARE(m_messages->Recorder.Texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(picked, message.isEmpty());
        if (!message.isEmpty())
            return;
        QCOMPARE(Column(QStringLiteral("SELECT ROOM_STATUS_ID FROM QZ_ROOM_TABLE WHERE REGION_RECORD_ID LIKE '001001%' "
                                       "ORDER BY ROOM_RECORD_ID")),
                 QStringList(4, QStringLiteral("SS2007000002")));
        // R2 was presold already: its verifier stays unset.
        QCOMPARE(Column(QStringLiteral("SELECT COALESCE(VERIFY_NAME, '-') FROM QZ_ROOM_TABLE WHERE REGION_RECORD_ID LIKE "
                                       "'001001%' ORDER BY ROOM_RECORD_ID")),
                 (QStringList{"张三", "-", "张三", "张三"}));
        QCOMPARE(b.Column(b->Query, "STATUS"), QStringList(4, QStringLiteral("预售")));
        QCOMPARE(b->Query->UpdateObject(), b->UpdateSQL1);
        QVERIFY(!b->Query->UpdatesPending());
    }

    // The batch move from the menu: the rooms go to the chosen region with its
    // address, a number the region has already is listed in the message
    // window, and the list read again keeps only the room left behind.
    void moveFromMenu()
    {
        Room("X1", QStringLiteral("002001"), "099", "滨江苑A座", "SS2007000001");
        int choice = 5;
        TCopyHand hand;
        TUser user = BatchUser(choice, hand);
        user.Region = [](TSelectRegionForm& f) {
            f.RegionID = QStringLiteral("002001");
            return int(mrOk);
        };
        QStringList errors;
        user.Other = [&](QDialog& d) {
            if (auto* e = dynamic_cast<TErrorMsgForm*>(&d))
                errors = e->Lines();
            return int(mrOk);
        };
        TScopedModalRunner runner(Runner(user));
        TBrowser b;
        ListRooms(b, kBuilding);
        QCOMPARE(b.Rooms(), (QStringList{"R1", "R3", "R2", "R4"}));
        b->button_save->click();
        QCOMPARE(errors, QStringList{"晴川花园1号楼099：房号重复"});
        QCOMPARE(b.Rooms(), QStringList{"R1"});
        QCOMPARE(Column(QStringLiteral("SELECT ROOM_RECORD_ID || '|' || HOUSE_ADD || '|' || HOUSE_ORDER_ID FROM "
                                       "QZ_ROOM_TABLE WHERE REGION_RECORD_ID = '002001' ORDER BY ROOM_RECORD_ID")),
                 (QStringList{"R2|滨江苑A座|002001", "R3|滨江苑A座|002001", "R4|滨江苑A座|002001",
                              "R5|滨江苑A座|002001", "R6|滨江苑A座|002001", "X1|滨江苑A座|002001"}));
    }

    // The batch delete from the menu, with the browser's own room cascade:
    // only rooms in 待售 without receipts go, with what hangs on them; the
    // others stay with their rows. "否" to the question deletes nothing.
    void deleteFromMenu_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void deleteFromMenu()
    {
        QFETCH(bool, yes);
        Room("R7", kFloor2, "202", "晴川花园1号楼二层", "SS2007000001");
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE, PAY_ROOM_MONEY) "
                            "VALUES ('R4', 'P1', '首付款', 100)"));
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE (MONEY_RECORD_ID, ROOM_RECORD_ID, "
                            "SELL_EMPLOYEE_NAME) VALUES ('M1', 'R1', '王五'), ('M4', 'R4', '王五')"));
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_AWAKE_TABLE (AWAKE_ID, ROOM_RECORD_ID, REGION_RECORD_ID, ROOT_REGION_RECORD_ID, "
                            "AWAKE_DATE, AWAKE_NAME, STATUS, CREATE_NAME) VALUES ('2024000009', 'R7', ?, '001', '2024-03-05 00:00:00', "
                            "'交房', '有效提醒', '张三')"),
             {kFloor2});
        int choice = 6;
        TCopyHand hand;
        TUser user = BatchUser(choice, hand);
        TScopedModalRunner runner(Runner(user));
        m_messages->Recorder.DefaultAnswer = yes;
        TBrowser b;
        ListRooms(b, kBuilding);
        b->button_save->click();
        QCOMPARE(m_messages->Recorder.Texts(),
                 QStringList{"只有房产状态是 待售 并且没有房产的收款记录的房产可以被删除，是否开始删除 ?"});
        const QStringList kept = yes ? QStringList{"R2", "R3", "R4"} : QStringList{"R1", "R2", "R3", "R4", "R7"};
        QCOMPARE(Column(QStringLiteral("SELECT ROOM_RECORD_ID FROM QZ_ROOM_TABLE WHERE REGION_RECORD_ID LIKE '001001%' "
                                       "ORDER BY ROOM_RECORD_ID")),
                 kept);
        QCOMPARE(Column(QStringLiteral("SELECT ROOM_RECORD_ID FROM QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE ORDER BY ROOM_RECORD_ID")),
                 yes ? QStringList{"R4"} : (QStringList{"R1", "R4"}));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_AWAKE_TABLE WHERE ROOM_RECORD_ID = 'R7'")), yes ? 0 : 1);
        QCOMPARE(b.Rooms().size(), kept.size());
        QVERIFY(!b->BatchDeleting);
    }

    // However a batch command ends (done, stopped with "停止", failed on a
    // save another workstation's delete makes fail, an import refused), the
    // room list takes clicks again: enabled, on its current row, and a click
    // on a row makes that room the current one.
    void listUsableAfterEveryBatch_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("end");
        QTest::newRow("verify done") << 1 << "done";
        QTest::newRow("verify stopped") << 1 << "stopped";
        QTest::newRow("verify failed") << 1 << "failed";
        QTest::newRow("move done") << 5 << "done";
        QTest::newRow("delete done") << 6 << "done";
        QTest::newRow("import refused") << 4 << "refused";
    }
    void listUsableAfterEveryBatch()
    {
        QFETCH(int, choice);
        QFETCH(QString, end);
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("rooms.xlsx"));
        WriteTestXlsx(book, {{QStringLiteral("房号"), QStringLiteral("建筑面积")}, {QStringLiteral("301"), QStringLiteral("很大")}});
        QVERIFY(StoreImportPairs(QStringLiteral("QZ_INTO_ROOM_FIELD_TABLE"),
                                 {{QStringLiteral("房号"), QStringLiteral("ROOM_ID")},
                                  {QStringLiteral("建筑面积"), QStringLiteral("BUILD_AREA")}}));
        m_messages->Recorder.DefaultAnswer = true;
        TCopyHand hand;
        TUser user = BatchUser(choice, hand);
        TBrowser b;
        user.Region = [](TSelectRegionForm& f) {
            f.RegionID = kFloor1; // the moved rooms stay listed
            return int(mrOk);
        };
        QStringList refusals;
        user.Other = [&](QDialog& d) -> int {
            if (auto* picker = dynamic_cast<TSelectRoomStatusForm*>(&d)) {
                if (end == QLatin1String("failed"))
                    Exec(QStringLiteral("DELETE FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R3'"));
                if (end == QLatin1String("stopped")) {
                    // "停止" pressed as soon as the progress window shows
                    auto* press = new QTimer(b.Form.get());
                    QObject::connect(press, &QTimer::timeout, press, [&b, press] {
                        TThreadForm* w = b->BatchThread()->Window();
                        if (w && w->isVisible()) {
                            w->button_close->click();
                            press->deleteLater();
                        }
                    });
                    press->start(0);
                }
                // chosen as a user chooses it: the row, then "确定[F3]"
                d.show();
                if (!picker->Query->Locate(QStringLiteral("ROOM_STATUS"), QStringLiteral("预售")))
                    return int(mrCancel);
                picker->button_Ok->click();
                d.hide();
                return d.result();
            }
            if (auto* w = dynamic_cast<TSelectRoomExcelIntoForm*>(&d)) {
                w->show();
                w->OpenWorkbook(book);
                w->Button_ok->click();
                w->hide();
                return w->result();
            }
            if (auto* m = dynamic_cast<TSelectRoomExcelFieldForm*>(&d)) {
                m->show();
                m->Button_ok->click();
                m->hide();
                return m->result();
            }
            if (auto* e = dynamic_cast<TErrorMsgForm*>(&d))
                refusals << e->Lines();
            return int(mrOk);
        };
        TScopedModalRunner runner(Runner(user));
        ListRooms(b, kBuilding);
        const QString presold = QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE ROOM_STATUS_ID = 'SS2007000002'");
        const int presoldBefore = Count(presold);
        b->button_save->click();
        if (end == QLatin1String("failed"))
            QCOMPARE(m_messages->Recorder.LastText(),
                     QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"));
        if (end == QLatin1String("stopped")) // before the first room
            QCOMPARE(Count(presold), presoldBefore);
        if (end == QLatin1String("refused")) {
            // the refused row, then the line that says nothing was imported
            QCOMPARE(refusals.size(), 2);
            QCOMPARE(refusals.last(), QStringLiteral("没有导入任何房产资料"));
            QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE ROOM_ID = '301'")), 0);
        }

        TQZNDBGrid* grid = b->DBGrid1;
        QVERIFY(grid->isEnabled());
        QVERIFY(!b->Query->IsEditing());
        QVERIFY(b->Query->RecordCount() >= 2);
        QCOMPARE(grid->currentIndex().row(), b->Query->RecNo() - 1);
        int column = 0;
        while (grid->isColumnHidden(column))
            ++column;
        const int other = b->Query->RecNo() == 2 ? 0 : 1;
        const QRect cell = grid->visualRect(grid->model()->index(other, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(b->Query->RecNo(), other + 1);
    }

    // The price adjustment and the import open their windows by name with
    // the browser's list (the import with the node); an empty list or the
    // root refuses first; outside the rooms mode the menu does not come up.
    void priceAndImportFromMenu()
    {
        int choice = 2;
        TCopyHand hand;
        TUser user = BatchUser(choice, hand);
        TScopedModalRunner runner(Runner(user));
        TScopedFormStandIn<TMoveRoomPriceInput> price;
        TScopedFormStandIn<TSelectRoomExcelIntoInput> import;
        TBrowser b;
        b.Select(kBuilding);
        b->button_save->click();
        QCOMPARE(user.Titles, QStringList{});
        ListRooms(b, kBuilding);
        b->button_save->click();
        QCOMPARE(price.Inputs().size(), 1);
        QCOMPARE(price.Last().QyRoom.data(), b->Query);
        QCOMPARE(price.Last().MoneyDecimalNumber, b->MoneyDecimals);
        QCOMPARE(price.Last().PriceSetAbandon, b->PriceRule);
        choice = 4;
        b->button_save->click();
        QCOMPARE(import.Inputs().size(), 1);
        QCOMPARE(import.Last().RoomQuery.data(), b->Query);
        QCOMPARE(import.Last().RegionID, kBuilding);
        QCOMPARE(import.Last().RegionName, QStringLiteral("1号楼"));
        QCOMPARE(m_messages->Recorder.Texts(), QStringList{});
        ListRooms(b, kTreeRootID);
        b->button_save->click();
        QCOMPARE(m_messages->Recorder.Texts(), QStringList{"必须选择一个房产项目节点"});
        choice = 2;
        ListRooms(b, QStringLiteral("001002"));
        b->button_save->click();
        QCOMPARE(m_messages->Recorder.LastText(), QStringLiteral("没有房产资料，不能调价"));
        QCOMPARE(price.Inputs().size(), 1);
        QCOMPARE(import.Inputs().size(), 1);
    }

    // With the project selected, 1栋 copied as 3栋: one new building of the
    // source's kind, its 15 regions below it in the source's structure, 200
    // rooms in the initial status on the new regions with their addresses,
    // their own keys and a fresh sale; the tree shows 3栋, ready to open.
    void copyBuilding()
    {
        int choice = 3;
        TCopyHand hand;
        hand.Source = QStringLiteral("003001");
        TUser user = BatchUser(choice, hand);
        TScopedModalRunner runner(Runner(user));
        TBrowser b;
        ListRooms(b, QStringLiteral("003"));
        b->QZTreeView->NodeByID(QStringLiteral("003"))->setExpanded(true);
        QCOMPARE(b->Query->RecordCount(), 200);
        user.Titles.clear();
        b->button_save->click();
        QCOMPARE(user.Titles, (QStringList{"操作选择", "房产复制选择窗口", "房产项目输入窗口"}));
        QCOMPARE(hand.OrderShown, QStringLiteral("3"));
        QCOMPARE(m_messages->Recorder.Texts(), QStringList{});

        const QString n = QStringLiteral("003003");
        QCOMPARE(Stored(QStringLiteral("SELECT PRIOR_ID || '|' || REGION_NAME || '|' || ORDER_ID || '|' || REGION_TYPE || "
                                       "'|' || CREATE_NAME FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"),
                        {n}),
                 QStringLiteral("003|3栋|3|楼宇|张三"));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID LIKE '003003%' AND "
                                      "REGION_RECORD_ID <> '003003'")),
                 15);
        QCOMPARE(Stored(QStringLiteral("SELECT PRIOR_ID || '|' || REGION_NAME || '|' || REGION_TYPE FROM QZ_REGION_TABLE "
                                       "WHERE REGION_RECORD_ID = '003003002004'")),
                 QStringLiteral("003003002|4层|楼层"));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID LIKE '003001%'")), 16);

        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE REGION_RECORD_ID LIKE '003003%' AND "
                                      "ROOM_STATUS_ID = ?"),
                       {kInitial}),
                 200);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE REGION_RECORD_ID = '003003'")), 4);
        // Room 5 as copied onto 1单元 1层: the same unit without its sale, the copier's stamps.
        QCOMPARE(Stored(QStringLiteral("SELECT REGION_RECORD_ID || '|' || HOUSE_ADD || '|' || HOUSE_ORDER_ID || '|' || "
                                       "COALESCE(CLIENT_NAME, '') || '|' || COALESCE(VERIFY_NAME, '') || '|' || "
                                       "COALESCE(EDIT_NAME, '') || '|' || CREATE_NAME || '|' || "
                                       "CASE WHEN SELL_DATE IS NULL THEN 'no sale date' ELSE 'dated' END "
                                       "FROM QZ_ROOM_TABLE WHERE ROOM_ID = '5' AND REGION_RECORD_ID LIKE '003003%'")),
                 QStringLiteral("003003001001|阳光花园3栋1单元1层|003003001001||||张三|no sale date"));
        const QStringList money = Column(QStringLiteral("SELECT REAL_ROOM_MONEY || '|' || REAL_ROOM_SUM_MONEY || '|' || "
                                                        "ROOM_PAY_MONEY || '|' || REAL_PERTAIN_ROOM_MONEY || '|' || BUILD_AREA "
                                                        "FROM QZ_ROOM_TABLE WHERE ROOM_ID = '5' AND REGION_RECORD_ID LIKE '003003%'"));
        // (Whole amounts, whatever scale a back-end shows them with.)
        QCOMPARE(QString(money.value(0)).remove(QRegularExpression(QStringLiteral("\\.0+(?=\\||$)"))),
                 QStringLiteral("500000|500000|0|0|90"));
        // The keys: one stamp, suffixes 1 … 200.
        const QStringList keys = Column(QStringLiteral("SELECT ROOM_RECORD_ID FROM QZ_ROOM_TABLE WHERE REGION_RECORD_ID "
                                                       "LIKE '003003%'"));
        QCOMPARE(keys.size(), 200);
        QSet<int> suffixes;
        for (const QString& k : keys) {
            QVERIFY2(k.startsWith(QLatin1Char('O')) && k.left(13) == keys.first().left(13), qPrintable(k));
            suffixes.insert(k.mid(13).toInt());
        }
        QCOMPARE(suffixes.size(), 200);
        QCOMPARE(*std::min_element(suffixes.begin(), suffixes.end()), 1);
        QCOMPARE(*std::max_element(suffixes.begin(), suffixes.end()), 200);
        // The source stays as it was.
        QCOMPARE(Stored(QStringLiteral("SELECT CLIENT_NAME FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'S005'")),
                 QStringLiteral("李四"));

        QTreeWidgetItem* node = b->QZTreeView->NodeByID(n);
        QVERIFY(node);
        QCOMPARE(node->text(0), QStringLiteral("3栋"));
        QCOMPARE(node->parent(), b->QZTreeView->NodeByID(QStringLiteral("003")));
        QCOMPARE(node->childCount(), 1); // the placeholder: it opens
        // The list was read again: the project lists the copies too.
        QCOMPARE(b->Query->RecordCount(), 400);
    }

    // The copy's refusals before it writes, as a table: the node selected in
    // the browser, what the user does, the messages shown.
    void copyRefusals_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("nameClosed");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("root") << kTreeRootID << "003001" << false << QStringList{"操作选择"}
                              << QStringList{"必须选择一个房产项目节点"};
        QTest::newRow("floor") << "003001001001" << "" << false << QStringList{"操作选择"}
                               << QStringList{"房产资料只能有四级节点"};
        QTest::newRow("copy dialog closed") << "003" << "" << false
                                            << QStringList{"操作选择", "房产复制选择窗口"} << QStringList{};
        QTest::newRow("name dialog closed")
            << "003" << "003001" << true << QStringList{"操作选择", "房产复制选择窗口", "房产项目输入窗口"}
            << QStringList{"没有输入新的房产项目，不能复制房产"};
    }
    void copyRefusals()
    {
        QFETCH(QString, node);
        QFETCH(QString, source);
        QFETCH(bool, nameClosed);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, messages);
        const int regions = Count(QStringLiteral("SELECT COUNT(*) FROM QZ_REGION_TABLE"));
        const int rooms = Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE"));
        int choice = 3;
        TCopyHand hand;
        hand.Source = source;
        hand.NameClosed = nameClosed;
        TUser user = BatchUser(choice, hand);
        TScopedModalRunner runner(Runner(user));
        TBrowser b;
        ListRooms(b, node);
        user.Titles.clear(); // the root's list asked for its order
        b->button_save->click();
        QCOMPARE(user.Titles, titles);
        QCOMPARE(m_messages->Recorder.Texts(), messages);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_REGION_TABLE")), regions);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE")), rooms);
        QVERIFY(!b->QyEdifice->IsEditing());
    }

    // A copy whose region or room cannot be stored writes nothing at all:
    // not the new building, no region, no room; the tree gains no node.
    void copyAllOrNothing_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QStringList>("messages");
        // A stored region where a copied one is to go.
        QTest::newRow("region") << "INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID) "
                                   "VALUES ('003003002', 'X', '占位', 1)"
                                << QStringList{"纪录编号重复", "房产项目复制过程发生错误"};
        // Room numbers kept unique per region, and one taken where room 150 goes.
        QTest::newRow("room") << "INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID) "
                                 "VALUES ('GHOST', '003003001002', '150')"
                              << QStringList{"房产资料复制过程发生错误"};
    }
    void copyAllOrNothing()
    {
        QFETCH(QString, obstacle);
        QFETCH(QStringList, messages);
        Exec(QStringLiteral("CREATE UNIQUE INDEX QZ_TEST_ROOM_NUMBER ON QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_ID)"));
        Exec(obstacle);
        const int regions = Count(QStringLiteral("SELECT COUNT(*) FROM QZ_REGION_TABLE"));
        const int rooms = Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE"));
        int choice = 3;
        TCopyHand hand;
        hand.Source = QStringLiteral("003001");
        TUser user = BatchUser(choice, hand);
        TScopedModalRunner runner(Runner(user));
        TBrowser b;
        ListRooms(b, QStringLiteral("003"));
        b->button_save->click();
        QCOMPARE(m_messages->Recorder.Texts(), messages);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_REGION_TABLE")), regions);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE")), rooms);
        QVERIFY(!b->QZTreeView->NodeByID(QStringLiteral("003003")));
        QVERIFY(!b->QyEdifice->UpdatesPending());
        QVERIFY(!b->QyInto->UpdatesPending());
        // The next copy goes through once the obstacle is gone.
        Exec(QStringLiteral("DELETE FROM QZ_REGION_TABLE WHERE PRIOR_ID = 'X'"));
        Exec(QStringLiteral("DELETE FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'GHOST'"));
        m_messages->Recorder.Clear();
        b->button_save->click();
        QCOMPARE(m_messages->Recorder.Texts(), QStringList{});
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE REGION_RECORD_ID LIKE '003003%'")), 200);
    }

    // The building chosen for the copy deleted by another workstation while
    // the copy's dialogs were open: the copy is refused in the stale-row
    // words alone, and nothing is stored under the deleted building.
    void copyUnderANodeDeletedElsewhere()
    {
        const int rooms = Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE"));
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        int choice = 3;
        TCopyHand hand;
        hand.Source = QStringLiteral("003001001");
        hand.Name = QStringLiteral("1单元");
        hand.Named = [&] {
            QVERIFY(ExecADOSQL(*other, QStringLiteral("DELETE FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = '003002'")));
        };
        TUser user = BatchUser(choice, hand);
        TScopedModalRunner runner(Runner(user));
        TBrowser b;
        ListRooms(b, QStringLiteral("003002"));
        b->button_save->click();
        QCOMPARE(m_messages->Recorder.Texts(), QStringList{QStringLiteral("该记录已被其它用户删除或在其它窗口被删除")});
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID LIKE '003002%'")), 0);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE")), rooms);
        QVERIFY(!b->QyEdifice->UpdatesPending());
        QVERIFY(!b->QyInto->UpdatesPending());
        QVERIFY(!b->QyEdifice->IsEditing());
    }

    // What the copy dialog accepts for the browser's node level, and how far
    // its tree opens.
    void copyDialogLevels_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("message");
        QTest::newRow("project: a building") << 1 << "003001" << "";
        QTest::newRow("project: a project") << 1 << "003" << "必须选择一个二级或三级或四级房产项目节点";
        QTest::newRow("project: the root") << 1 << "G001" << "必须选择一个房产项目节点";
        QTest::newRow("building: a unit") << 2 << "003001002" << "";
        QTest::newRow("building: a building") << 2 << "003002" << "必须选择一个三级或四级房产项目节点";
        QTest::newRow("unit: a floor") << 3 << "003001002003" << "";
        QTest::newRow("unit: a unit") << 3 << "003001002" << "必须选择一个四级房产项目节点";
    }
    void copyDialogLevels()
    {
        QFETCH(int, target);
        QFETCH(QString, chosen);
        QFETCH(QString, message);
        TSelectCopyRegionForm f;
        f.AllProjects = true;
        f.TargetLevel = target;
        f.show();
        TQZTreeView* tree = f.QZTreeView;
        tree->RootNode->setExpanded(true);
        for (int n = 3; n <= 9; n += 3)
            if (QTreeWidgetItem* node = tree->NodeByID(QStringLiteral("003001002").left(n)))
                node->setExpanded(true);
        // The tree opens down to the browser's level only.
        QCOMPARE(bool(tree->NodeByID(QStringLiteral("003001002003"))), target >= 3);
        QCOMPARE(bool(tree->NodeByID(QStringLiteral("003001002"))), target >= 2);
        if (QTreeWidgetItem* node = chosen == kTreeRootID ? tree->RootNode : tree->NodeByID(chosen))
            tree->setCurrentItem(node);
        f.Button_OK->click();
        QCOMPARE(m_messages->Recorder.Texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(f.result(), message.isEmpty() ? mrOk : 0);
        if (message.isEmpty()) {
            QCOMPARE(f.RegionID, chosen);
            QCOMPARE(f.SelectedLevel, target + 1);
        }
    }

    // The copy dialog's projects: every one for an administrator or the
    // holder of the management right, else only the user's own, whether
    // project rights are switched on or not.
    void copyDialogProjects_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("management");
        QTest::addColumn<QStringList>("projects");
        QTest::newRow("administrator") << true << false << QStringList{"晴川花园", "滨江苑", "阳光花园"};
        QTest::newRow("management right") << false << true << QStringList{"晴川花园", "滨江苑", "阳光花园"};
        QTest::newRow("own projects") << false << false << QStringList{"滨江苑"};
    }
    void copyDialogProjects()
    {
        QFETCH(bool, admin);
        QFETCH(bool, management);
        QFETCH(QStringList, projects);
        SessionIsAdmin = admin;
        SessionProjectRights = false;
        Exec(QStringLiteral("INSERT INTO SYS_USER_REGION_RIGHT_TABLE (USE_ID, REGION_RECORD_ID) VALUES ('U1', '002')"));
        TSelectCopyRegionForm f;
        f.AllProjects = management;
        f.TargetLevel = 1;
        f.show();
        f.QZTreeView->RootNode->setExpanded(true);
        QStringList shown;
        for (int i = 0; i < f.QZTreeView->RootNode->childCount(); ++i)
            shown << f.QZTreeView->RootNode->child(i)->text(0);
        QCOMPARE(shown, projects);
    }

    // The name dialog's checks, Esc included: it presses "保存".
    void nameDialogChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no name") << "  " << "3" << false << "必须输入房产项目" << "QZEdit2";
        QTest::newRow("no order") << "3栋" << " " << false << "必须有排列序号" << "QZEdit1";
        QTest::newRow("Esc checks too") << "" << "3" << true << "必须输入房产项目" << "QZEdit2";
        QTest::newRow("both given") << "3栋" << "3" << false << "" << "";
        QTest::newRow("both given, Esc") << "3栋" << "3" << true << "" << "";
    }
    void nameDialogChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, order);
        QFETCH(bool, escape);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TSetRoomTypeForm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.QZEdit2->setText(name);
        f.QZEdit1->setText(order);
        if (escape)
            QTest::keyClick(&f, Qt::Key_Escape);
        else
            f.Button_ok->click();
        QCOMPARE(m_messages->Recorder.Texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(f.result(), message.isEmpty() ? mrOk : 0);
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
    }

    // The receipts of a room print with the amount still owed after each,
    // in date order, on one date the larger amount first.
    void receiptsPrint()
    {
        Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET REAL_ROOM_SUM_MONEY = 100000 WHERE ROOM_RECORD_ID = 'R1'"));
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE, PAY_ROOM_DATE, "
                            "PAY_ROOM_MONEY, PAY_ROOM_ID) VALUES "
                            "('R1', 'P2', '按揭款', '2024-02-01 00:00:00', 10000, 'B2'), "
                            "('R1', 'P1', '首付款', '2024-01-05 00:00:00', 30000, 'B1'), "
                            "('R1', 'P3', '按揭款', '2024-02-01 00:00:00', 20000, 'B3'), "
                            "('R2', 'P4', '首付款', '2024-01-05 00:00:00', 99, 'B4')"));
        int choice = 2;
        TCopyHand hand;
        TUser user = BatchUser(choice, hand);
        TScopedModalRunner runner(Runner(user));
        TScopedFormStandIn<TSelectPrintTableInput> print;
        QStringList rows;
        print.SetAnswer([&](const TSelectPrintTableInput& p) {
            auto* detail = qobject_cast<TQZDataSet*>(FindNamedDataSet(p.DetailDataSetRef));
            if (!detail || detail != p.ExcelDataSet)
                return int(mrCancel);
            for (int r = 0; r < detail->RecordCount(); ++r)
                rows << QString(detail->RowText(r, detail->FieldByName(QStringLiteral("PAY_ROOM_MONEY")).Index())
                                + QLatin1Char('/')
                                + detail->RowText(r, detail->FieldByName(QStringLiteral("OWE_ROOM_MONEY")).Index()))
                            .replace(QStringLiteral(".00"), QString());
            return int(mrOk);
        });
        TBrowser b;
        ListRooms(b, kBuilding);
        QVERIFY(b->Query->Locate(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R1")));
        user.Titles.clear();
        b->button_print->click();
        QCOMPARE(user.Titles, QStringList{"操作选择窗口"});
        QCOMPARE(rows, (QStringList{"30000/70000", "20000/50000", "10000/40000"}));
        const TSelectPrintTableInput& p = print.Last();
        QCOMPARE(p.PrintIndex, QStringLiteral("EditRoomPayForm"));
        QCOMPARE(p.TemplateKind, 2);
        QCOMPARE(p.TemplateTable, QStringLiteral("SYS_PRINT_MONEY_TABLE"));
        QCOMPARE(p.MasterDataSetRef, QStringLiteral("M,EdificeForm.Query"));
        QCOMPARE(p.ExcelReportName, QStringLiteral("晴川花园1号楼099房产销售收款单据"));
        QCOMPARE(p.ExcelTitleLines.value(0).FieldName, QStringLiteral("晴川花园1号楼099"));
        QCOMPARE(p.ExcelColumns.size(), 9);
        // 16 receipt fields for the detail only, then the room's for the master only.
        const TPrintFieldsArray& fields = p.MasterDetailPrintFields;
        QCOMPARE(fields.size(), b->RoomColumns.PrintFields.size() + 16);
        QCOMPARE(fields[6].FieldName, QStringLiteral("OWE_ROOM_MONEY"));
        QCOMPARE(fields[6].Caption, QStringLiteral("未付金额"));
        for (size_t i = 0; i < fields.size(); ++i) {
            QCOMPARE(fields[i].DataSetName, i < 16 ? QStringLiteral("D") : b->RoomColumns.PrintFields[i - 16].DataSetName);
            QCOMPARE(fields[i].AsColumn, i < 16);
            if (i >= 16)
                QCOMPARE(fields[i].FieldName, b->RoomColumns.PrintFields[i - 16].FieldName);
        }
        // The copied rows are gone once the window has closed; nothing was written.
        QVERIFY(!qobject_cast<TQZDataSet*>(FindNamedDataSet(p.DetailDataSetRef))->Active());
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_PRINT_PAY_MONEY_TABLE")), 0);
        // A room without receipts: its master part with an empty detail.
        rows.clear();
        QVERIFY(b->Query->Locate(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R3")));
        b->button_print->click();
        QCOMPARE(print.Inputs().size(), 2);
        QCOMPARE(rows, QStringList{});
    }

    // The room list's and the reminder list's export titles by node, the
    // room list's footer only under area, money and number columns, and no
    // chooser in the reminders mode.
    void listPrints()
    {
        Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET INSIDE_AREA = 70, PUBLIC_AREA = 20"));
        int choice = 1;
        TCopyHand hand;
        TUser user = BatchUser(choice, hand);
        TScopedModalRunner runner(Runner(user));
        TScopedFormStandIn<TSelectPrintTableInput> print;
        TBrowser b;
        ListRooms(b, kTreeRootID);
        b->button_print->click();
        QCOMPARE(print.Inputs().size(), 1);
        QCOMPARE(print.Last().ExcelReportName, QStringLiteral("房产资料"));
        ListRooms(b, QStringLiteral("003001002003"));
        b->button_print->click();
        const TSelectPrintTableInput room = print.Last();
        QCOMPARE(room.ExcelReportName, QStringLiteral("阳光花园1栋2单元3层房产资料"));
        QCOMPARE(room.PrintIndex, QStringLiteral("EdificeFormRoom"));
        QCOMPARE(room.KindCaption, QStringLiteral("设置房产资料报表(单表报表模版)"));
        QCOMPARE(room.TemplateTable, QStringLiteral("SYS_PRINT_ROOM_TABLE"));
        QCOMPARE(room.MasterDataSetRef, QStringLiteral("M,EdificeForm.Query"));
        QVERIFY(room.ExportRowNumbers);
        QCOMPARE(room.ExcelColumns.size(), qsizetype(b->RoomColumns.PrintFields.size()));
        QCOMPARE(room.ExcelFooter.size(), room.ExcelColumns.size());
        QStringList footed;
        for (int i = 0; i < room.ExcelColumns.size(); ++i)
            if (!room.ExcelFooter[i].FieldName.isEmpty())
                footed << room.ExcelColumns[i].FieldName + QLatin1Char('=') + room.ExcelFooter[i].FieldName;
        for (const QString& f : footed)
            QVERIFY2(f.contains(QLatin1String("_AREA")) || f.contains(QLatin1String("_MONEY"))
                         || f.contains(QLatin1String("_NUMBER")),
                     qPrintable(f));
        const QString inside = GetGridFooterValue(b->DBGrid1, QStringLiteral("INSIDE_AREA"));
        QVERIFY(!inside.isEmpty());
        QVERIFY2(footed.contains(QStringLiteral("INSIDE_AREA=") + inside), qPrintable(footed.join(QLatin1Char(','))));

        user.Titles.clear();
        b->RadioButton4->click();
        b->button_print->click();
        QCOMPARE(user.Titles, QStringList{});
        QCOMPARE(print.Last().PrintIndex, QStringLiteral("EdificeFormAwake"));
        QCOMPARE(print.Last().MasterDataSetRef, QStringLiteral("M,EdificeForm.QyAwake"));
        QCOMPARE(print.Last().ExcelReportName, QStringLiteral("阳光花园1栋2单元3层房产资料"));
        QCOMPARE(print.Last().ExcelColumns.size(), 13);
        b.Select(kTreeRootID);
        b->button_print->click();
        QCOMPARE(print.Last().ExcelReportName, QStringLiteral("房产事务提醒资料"));
        QCOMPARE(print.Inputs().size(), 4);
        // The projects mode prints nothing.
        b->RadioButton1->click();
        b->button_print->click();
        QCOMPARE(print.Inputs().size(), 4);
    }

    // The two dialogs as a user sees them.
    void screens()
    {
        TSetRoomTypeForm names;
        names.setWindowTitle(QStringLiteral("房产项目输入窗口"));
        names.QZEdit1->setText(QStringLiteral("3"));
        names.show();
        QVERIFY(QTest::qWaitForWindowExposed(&names));
        QCOMPARE(names.size(), QSize(339, 192));
        const auto labelOf = [&](QWidget* buddy) {
            for (QLabel* l : names.findChildren<QLabel*>())
                if (l->buddy() == buddy)
                    return l;
            return static_cast<QLabel*>(nullptr);
        };
        QCOMPARE(labelOf(names.QZEdit2)->text(), QStringLiteral("房产项目"));
        QCOMPARE(labelOf(names.QZEdit1)->text(), QStringLiteral("排列序号"));
        QVERIFY(labelOf(names.QZEdit2)->y() < labelOf(names.QZEdit1)->y());
        QVERIFY(names.QZEdit2->x() > labelOf(names.QZEdit2)->x());
        QCOMPARE(names.Button_ok->text(), QStringLiteral("保存"));
        QCOMPARE(names.Button_Close->text(), QStringLiteral("关闭"));
        QVERIFY(names.Button_ok->x() < names.Button_Close->x());
        QVERIFY(names.Button_ok->y() > names.QZEdit1->y());
        QVERIFY(names.grab().save(QDir(Folder()).filePath(QStringLiteral("SetRoomTypeForm.png"))));

        SessionIsAdmin = true;
        TSelectCopyRegionForm chooser;
        chooser.TargetLevel = 1;
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        chooser.QZTreeView->RootNode->setExpanded(true);
        chooser.QZTreeView->NodeByID(QStringLiteral("003"))->setExpanded(true);
        chooser.QZTreeView->setCurrentItem(chooser.QZTreeView->NodeByID(QStringLiteral("003001")));
        QCOMPARE(chooser.windowTitle(), QStringLiteral("房产复制选择窗口"));
        QCOMPARE(chooser.RegionName, QStringLiteral("1栋"));
        QCOMPARE(chooser.Button_OK->text(), QStringLiteral("确定"));
        QVERIFY(chooser.QZTreeView->y() < chooser.Button_OK->y());
        QCOMPARE(chooser.QZTreeView->RootNode->text(0), QStringLiteral("房产项目"));
        QVERIFY(chooser.grab().save(QDir(Folder()).filePath(QStringLiteral("SelectCopyRegionForm.png"))));
    }
};

QTEST_MAIN(TestEdificeBatch)
#include "tst_edificebatch.moc"
