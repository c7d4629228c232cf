// QZ_DB_TEST: the property browser's commands on the estate of the browser's
// tests: adding, editing and deleting nodes (the kind chosen, the delete
// checks as a table, the cascade, and a failing step taking everything
// back), the room editor's roles, the room list's save rule as a table of
// amounts, the lost update another workstation's verify and sale windows are
// kept from, the room delete's checks and cascade, the room verify with a
// second connection, the reminder commands, and the side buttons' rights and
// the totals they write back, with recording stand-ins for the windows of
// other folders.
#include "EdificeFixture.h"
#include "EditFloorFormUnit.h"
#include "QZClock.h"
#include "QZColorUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZMessageService.h"
#include "QZMoneyUnit.h"
#include "QZTestActingRecorder.h"
#include "QZTestHeldDelete.h"
#include "QZTestSession.h"
#include "RegionEditFormUnit.h"

#include <QRegularExpression>
#include <QTextEdit>
#include <QtTest>

namespace {

const QString kLeafBuilding = QStringLiteral("001002"); // 2号楼: no rooms, no children
constexpr int kReceiptsProgram = 2;
constexpr int kPlanProgram = 3;
constexpr int kStaffProgram = 6;

QString RoomValue(const char* room, const QString& column)
{
    return Stored(QStringLiteral("SELECT %1 FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = ?").arg(column),
                  {QString::fromLatin1(room)});
}
// A stored amount as a plain decimal ("" for null).
QString RoomMoney(const char* room, const QString& column)
{
    const QString text = RoomValue(room, column);
    return text.isEmpty() ? text : MoneyTextToDecimal(text).ToString();
}
int Count(const QString& table, const QString& where = QStringLiteral("1 = 1"))
{
    return int(GetSQLFloat(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)));
}

// Puts a view in place of a table: its one row still counts, but no delete
// can run on it.
void BreakDeletes(TQZTestDb& db, const QString& table, const QString& column, const QString& value)
{
    db.Exec(QStringLiteral("DROP TABLE ") + table);
    db.Exec(QStringLiteral("CREATE VIEW %1 AS SELECT CAST('%2' AS VARCHAR(16)) AS %3").arg(table, value, column));
}

// What a user's choice does with the windows an add or an edit opens.
QString EditorOf(QDialog& d)
{
    if (auto* e = dynamic_cast<TRegionEditForm*>(&d))
        return e->IsProject ? QStringLiteral("project") : QStringLiteral("building");
    if (auto* e = dynamic_cast<TEditFloorForm*>(&d))
        return e->IsFloor ? QStringLiteral("floor") : QStringLiteral("unit");
    return d.windowTitle();
}

// Everything hung on a room: attached room and facility, fee charged, plan,
// sales staff, reminder, picture and document with their bodies.
void HangOnRoom(const char* room)
{
    const QString r = QString::fromLatin1(room);
    Exec(QStringLiteral("INSERT INTO QZ_REAL_PERTAIN_ROOM_TABLE (ROOM_RECORD_ID, PERTAIN_ROOM_NAME) VALUES (?, '车位')"), {r});
    Exec(QStringLiteral("INSERT INTO QZ_REAL_PERTAIN_FACILITY_TABLE (ROOM_RECORD_ID, PERTAIN_FACILITY_NAME) VALUES (?, '空调')"),
         {r});
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_COMMISSION_MONEY_TABLE (ROOM_RECORD_ID, COMMISSION_NAME) VALUES (?, '契税')"), {r});
    Exec(QStringLiteral("INSERT INTO QZ_CLIENT_OUGHT_MONEY_TABLE (CHARGE_OUGHT_ID, ROOM_RECORD_ID) VALUES (?, ?)"), {r + "P", r});
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE (MONEY_RECORD_ID, ROOM_RECORD_ID, SELL_EMPLOYEE_NAME) "
                        "VALUES (?, ?, '王五')"),
         {r + "S", r});
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_AWAKE_TABLE (AWAKE_ID, ROOM_RECORD_ID, REGION_RECORD_ID, ROOT_REGION_RECORD_ID) "
                        "VALUES (?, ?, '001001001', '001')"),
         {QStringLiteral("2024009") + r, r});
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_MASTER_PICTURE_TABLE (ROOM_RECORD_ID, PICTURE_RECORD_ID, PICTURE_TITLE_NAME) "
                        "VALUES (?, ?, 'a.jpg')"),
         {r, r + "PIC"});
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_DETAIL_PICTURE_TABLE (PICTURE_RECORD_ID) VALUES (?)"), {r + "PIC"});
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_MASTER_FILE_TABLE (ROOM_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME) "
                        "VALUES (?, ?, 'a.doc')"),
         {r, r + "DOC"});
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_DETAIL_FILE_TABLE (FILE_RECORD_ID) VALUES (?)"), {r + "DOC"});
}
// How many rows of the tables HangOnRoom fills belong to the room (bodies by their ids).
int HangingRows(const char* room)
{
    const QString r = QString::fromLatin1(room);
    const QString of = QStringLiteral("ROOM_RECORD_ID = '%1'").arg(r);
    int n = 0;
    for (const char* t : {"QZ_REAL_PERTAIN_ROOM_TABLE", "QZ_REAL_PERTAIN_FACILITY_TABLE", "QZ_ROOM_COMMISSION_MONEY_TABLE",
                          "QZ_CLIENT_OUGHT_MONEY_TABLE", "QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE", "QZ_ROOM_AWAKE_TABLE",
                          "QZ_ROOM_MASTER_PICTURE_TABLE", "QZ_ROOM_MASTER_FILE_TABLE"})
        n += Count(QString::fromLatin1(t), of);
    n += Count(QStringLiteral("QZ_ROOM_DETAIL_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID = '%1PIC'").arg(r));
    n += Count(QStringLiteral("QZ_ROOM_DETAIL_FILE_TABLE"), QStringLiteral("FILE_RECORD_ID = '%1DOC'").arg(r));
    return n;
}

// A third project with everything a node keeps: a picture and a document
// with their bodies, a room model with a picture, its description, a
// reminder without a room and a user's right on it; and one orphaned body of
// every attachment table, left by an older delete.
const QString kProject3 = QStringLiteral("003");
void ThirdProject()
{
    Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID, REGION_TYPE) "
                        "VALUES ('003', 'G001', '翠湖居', 3, '项目')"));
    Exec(QStringLiteral("INSERT INTO QZ_REGION_MASTER_PICTURE_TABLE (REGION_RECORD_ID, PICTURE_RECORD_ID, PICTURE_TITLE_NAME) "
                        "VALUES ('003', 'GP1', 'site.jpg')"));
    Exec(QStringLiteral("INSERT INTO QZ_REGION_MASTER_FILE_TABLE (REGION_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME) "
                        "VALUES ('003', 'GF1', 'plan.doc')"));
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_MODEL_TABLE (MODEL_RECORD_ID, REGION_RECORD_ID, ROOM_MODEL) "
                        "VALUES ('M3', '003', '两室')"));
    Exec(QStringLiteral("INSERT INTO QZ_MODEL_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, MODEL_RECORD_ID, PICTURE_TITLE_NAME) "
                        "VALUES ('MP1', 'M3', 'm.jpg')"));
    Exec(QStringLiteral("INSERT INTO QZ_REGION_TEXT_TABLE (REGION_RECORD_ID, REGION_TEXT) VALUES ('003', NULL)"));
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_AWAKE_TABLE (AWAKE_ID, ROOM_RECORD_ID, REGION_RECORD_ID, ROOT_REGION_RECORD_ID) "
                        "VALUES ('2024000009', 'G001', '003', '003')"));
    Exec(QStringLiteral("INSERT INTO SYS_USER_REGION_RIGHT_TABLE (USE_ID, REGION_RECORD_ID) VALUES ('U1', '003')"));
    for (const char* body : {"GP1", "OLD1"})
        Exec(QStringLiteral("INSERT INTO QZ_REGION_DETAIL_PICTURE_TABLE (PICTURE_RECORD_ID) VALUES (?)"), {QString::fromLatin1(body)});
    for (const char* body : {"GF1", "OLD2"})
        Exec(QStringLiteral("INSERT INTO QZ_REGION_DETAIL_FILE_TABLE (FILE_RECORD_ID) VALUES (?)"), {QString::fromLatin1(body)});
    for (const char* body : {"MP1", "OLD3"})
        Exec(QStringLiteral("INSERT INTO QZ_MODEL_DETAIL_PICTURE_TABLE (PICTURE_RECORD_ID) VALUES (?)"), {QString::fromLatin1(body)});
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_DETAIL_PICTURE_TABLE (PICTURE_RECORD_ID) VALUES ('OLD4')"));
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_DETAIL_FILE_TABLE (FILE_RECORD_ID) VALUES ('OLD5')"));
}
// The rows ThirdProject made, table by table.
QList<int> ThirdProjectRows()
{
    return {Count(QStringLiteral("QZ_REGION_TABLE"), QStringLiteral("REGION_RECORD_ID = '003'")),
            Count(QStringLiteral("QZ_REGION_MASTER_PICTURE_TABLE")), Count(QStringLiteral("QZ_REGION_DETAIL_PICTURE_TABLE")),
            Count(QStringLiteral("QZ_REGION_MASTER_FILE_TABLE")), Count(QStringLiteral("QZ_REGION_DETAIL_FILE_TABLE")),
            Count(QStringLiteral("QZ_ROOM_MODEL_TABLE"), QStringLiteral("REGION_RECORD_ID = '003'")),
            Count(QStringLiteral("QZ_MODEL_MASTER_PICTURE_TABLE")), Count(QStringLiteral("QZ_MODEL_DETAIL_PICTURE_TABLE")),
            Count(QStringLiteral("QZ_REGION_TEXT_TABLE"), QStringLiteral("REGION_RECORD_ID = '003'")),
            Count(QStringLiteral("QZ_ROOM_AWAKE_TABLE"), QStringLiteral("REGION_RECORD_ID = '003'")),
            Count(QStringLiteral("SYS_USER_REGION_RIGHT_TABLE"), QStringLiteral("REGION_RECORD_ID = '003'")),
            Count(QStringLiteral("QZ_ROOM_DETAIL_PICTURE_TABLE")), Count(QStringLiteral("QZ_ROOM_DETAIL_FILE_TABLE"))};
}

// The windows of other folders the browser opens by name, each recording
// what it was given.
struct TOpenedWindows {
    TScopedFormStandIn<TEditRoomInput> Room;
    TScopedFormStandIn<TRoomModelEditInput> Models;
    TScopedFormStandIn<TEditContractCompanyInput> Company;
    TScopedFormStandIn<TEditContractRoomInput> Contract;
    TScopedFormStandIn<TSelectRoomPictureInput> RoomPictures;
    TScopedFormStandIn<TSelectRoomModelPictureInput> ModelPictures;
    TScopedFormStandIn<TSelectRoomFileInput> RoomFiles;
    TScopedFormStandIn<TSelectClientRoomPertainRoomInput> PertainRooms;
    TScopedFormStandIn<TSelectClientRoomPertainFacilityInput> PertainFacilities;
    TScopedFormStandIn<TSelectClientOughtChargeItemEditInput> Plan;
    TScopedFormStandIn<TSelectRoomIntoMneyEditInput> Receipts;
    TScopedFormStandIn<TSelectRoomClientCommissionInput> FeesDue;
    TScopedFormStandIn<TSelectRoomClientCommissionPayMoneyInput> FeesReceived;
    TScopedFormStandIn<TSelectRoomEmployeeMoneyInput> Staff;
    TScopedFormStandIn<TShowEditRoomAwakeInput> Awake;
    TScopedFormStandIn<TShowRoomInput> ShowRoom;

    // The names of the windows opened, with the rights each was given.
    QStringList Opened() const
    {
        QStringList out;
        auto add = [&](const auto& s) {
            using TInput = std::decay_t<decltype(s.Last())>;
            for (int i = 0; i < s.Inputs().size(); ++i)
                out << TInput::FormName;
        };
        add(Room), add(Models), add(Company), add(Contract), add(RoomPictures), add(ModelPictures), add(RoomFiles);
        add(PertainRooms), add(PertainFacilities), add(Plan), add(Receipts), add(FeesDue), add(FeesReceived), add(Staff);
        add(Awake), add(ShowRoom);
        return out;
    }
};

} // namespace

class TestEdificeCommands : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

    // The browser in the rooms mode on a node, its list on the room.
    static void OnRoom(TBrowser& b, const QString& node, const char* room)
    {
        b.Select(node);
        b->RadioButton2->click();
        QVERIFY(b->Query->Locate(QStringLiteral("ROOM_RECORD_ID"), QString::fromLatin1(room)));
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = FreshEstate();
        GrantWindow(*m_db, QStringLiteral("YYYYYYN"));
        GrantAwake(*m_db, QStringLiteral("YYYYYYN"));
    }
    void cleanup() { EndEstate(m_db); }

    // --- the nodes ------------------------------------------------------------------------------

    // What add makes below a node: the choice offered (none: no question),
    // the answer, and the editor that opens.
    void addNode_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("message");
        QTest::newRow("root: a project") << "G001" << QStringList{"增加一个房产项目", "增加一个楼宇资料"} << 1 << "project" << "";
        QTest::newRow("root: a building") << "G001" << QStringList{"增加一个房产项目", "增加一个楼宇资料"} << 2 << "building"
                                          << "";
        QTest::newRow("root: cancelled") << "G001" << QStringList{"增加一个房产项目", "增加一个楼宇资料"} << 0 << "" << "";
        QTest::newRow("project: a building") << "001" << QStringList{} << 0 << "building" << "";
        QTest::newRow("building: a unit") << kBuilding << QStringList{"增加楼层资料", "增加单元资料"} << 2 << "unit" << "";
        QTest::newRow("floor: a unit") << kFloor1 << QStringList{} << 0 << "unit" << "";
        QTest::newRow("unit: a floor") << "001001003" << QStringList{} << 0 << "floor" << "";
        QTest::newRow("untyped at level 2") << "001003" << QStringList{"增加一个楼宇资料", "增加楼层资料", "增加单元资料"} << 3
                                            << "unit" << "";
        QTest::newRow("level 4") << "001001003001" << QStringList{} << 0 << "" << "房产资料只能有四级节点";
    }
    void addNode()
    {
        QFETCH(QString, node);
        QFETCH(QStringList, offered);
        QFETCH(int, answer);
        QFETCH(QString, editor);
        QFETCH(QString, message);
        Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID, REGION_TYPE) VALUES "
                            "('001001003', '001001', '一单元', 3, '单元'), ('001001003001', '001001003', '顶层', 1, '楼层'), "
                            "('001003', '001', '会所', 3, '')"));
        TScopedMessageRecorder rec;
        TUser user;
        QStringList shown, opened;
        user.Choice = [&](TSelectItemForm& f) {
            shown << f.RadioGroup->Items();
            f.SelectItem = answer;
            return answer ? mrOk : mrCancel;
        };
        user.Other = [&](QDialog& d) {
            opened << EditorOf(d);
            return mrCancel;
        };
        TScopedModalRunner runner(Runner(user));
        TBrowser b;
        b.Select(node);
        b->button_add->click();
        QCOMPARE(shown, offered);
        QCOMPARE(opened, editor.isEmpty() ? QStringList{} : QStringList{editor});
        QCOMPARE(rec.Recorder.LastText(), message);
        // Whatever happened, the region query is left as the browser keeps it.
        QVERIFY(!b->QyEdifice->IsEditing());
    }

    // The root refuses edit, delete and the project windows; the rich
    // description goes into the region editor and back.
    void rootRefusalsAndTheDescription()
    {
        TScopedMessageRecorder rec;
        TUser user;
        QString given;
        user.Other = [&](QDialog& d) {
            if (auto* e = dynamic_cast<TRegionEditForm*>(&d)) {
                given = e->Editor->toPlainText();
                e->Editor->setHtml(QStringLiteral("<p><b>临江</b>，地铁口。</p>"));
            }
            return mrOk;
        };
        TScopedModalRunner runner(Runner(user));
        TBrowser b;
        b.Select(kTreeRootID);
        for (QToolButton* button : {b->button_edit, b->button_delete})
            QMetaObject::invokeMethod(b.Form.get(), [&] { button == b->button_edit ? b->button_editClick(button) : b->button_deleteClick(button); });
        QCOMPARE(rec.Recorder.Shown.size(), 2);
        for (const TMessageRequest& m : rec.Recorder.Shown)
            QCOMPARE(m.text, QStringLiteral("必须选择一个房产项目或楼宇资料节点"));
        rec.Recorder.Clear();
        for (QToolButton* button : {b->SpeedButton1, b->SpeedButton2, b->SpeedButton3, b->SpeedButton5, b->SpeedButton13}) {
            b->SideButtonClick(button);
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("不能选择根节点，必须选择一个房产节点"));
        }
        QVERIFY(user.Titles.isEmpty());

        b.Select(QStringLiteral("001"));
        b->button_editClick(nullptr);
        QCOMPARE(given, QStringLiteral("交通便利，临江。"));
        QCOMPARE(b->RegionEditor->toPlainText(), QStringLiteral("临江，地铁口。"));
        QVERIFY(b->RegionEditor->toHtml().contains(QStringLiteral("font-weight")));
    }

    // The checks of a node delete in their order, on 2号楼 unless said.
    void deleteNodeChecks_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("deleted");
        const QString question = QStringLiteral("该房产删除时,该房产的房型等资料同时被删除,是否删除该房产 ?");
        QTest::newRow("children in the tree") << kBuilding << "" << "YYYYYYN" << true
                                              << QStringList{"请先删除该房产的下级房产"} << false;
        QTest::newRow("children stored since") << kLeafBuilding
                                               << "INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME) "
                                                  "VALUES ('001002001', '001002', '一层')"
                                               << "YYYYYYN" << true << QStringList{"请先删除该房产的下级房产"} << false;
        QTest::newRow("rooms") << kLeafBuilding
                               << "INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID) VALUES ('R9', '001002')"
                               << "YYYYYYN" << true << QStringList{"请先删除该房产下的房屋资料"} << false;
        QTest::newRow("a returned room") << kLeafBuilding
                                         << "INSERT INTO QZ_RETURN_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID) "
                                            "VALUES ('R8', '001002')"
                                         << "YYYYYYN" << true << QStringList{"请先删除该房产下的退房客户资料"} << false;
        QTest::newRow("a viewing client") << kLeafBuilding
                                          << "INSERT INTO QZ_SEE_CLIENT_TABLE (REGION_RECORD_ID, CLIENT_RECORD_ID, CLIENT_ID) "
                                             "VALUES ('001002', 'C1', 'K1')"
                                          << "YYYYYYN" << true << QStringList{"请先删除该房产下的看房客户资料"} << false;
        QTest::newRow("no verify right") << kLeafBuilding << "" << "YYYYYNN" << true
                                         << QStringList{"您没有审核权限.不可以删除有房屋资料的房产项目"} << false;
        QTest::newRow("answered no") << kLeafBuilding << "" << "YYYYYYN" << false << QStringList{question} << false;
        QTest::newRow("deleted") << kLeafBuilding << "" << "YYYYYYN" << true << QStringList{question} << true;
    }
    void deleteNodeChecks()
    {
        QFETCH(QString, node);
        QFETCH(QString, setup);
        QFETCH(QString, rights);
        QFETCH(bool, answer);
        QFETCH(QStringList, messages);
        QFETCH(bool, deleted);
        GrantWindow(*m_db, rights);
        TScopedMessageRecorder rec;
        rec.Recorder.DefaultAnswer = answer;
        TBrowser b;
        b.Select(node);
        if (!setup.isEmpty())
            Exec(setup); // another workstation, after the tree was read
        b->button_delete->click();
        QStringList texts;
        for (const TMessageRequest& m : rec.Recorder.Shown)
            texts << m.text;
        QCOMPARE(texts, messages);
        QCOMPARE(Count(QStringLiteral("QZ_REGION_TABLE"), QStringLiteral("REGION_RECORD_ID = '%1'").arg(node)), deleted ? 0 : 1);
        QCOMPARE(b->QZTreeView->NodeByID(node) == nullptr, deleted);
    }

    // While the delete's question is open, another workstation records a
    // room with a receipt under the node: the checks run again inside the
    // delete's transaction, and the node keeps them.
    void deleteNodeAgainstAnotherWorkstation()
    {
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        TActingRecorder rec;
        rec.OnQuestion = [&] {
            QVERIFY(ExecADOSQL(*other, QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID) "
                                                      "VALUES ('R9', ?, '201')"),
                               {kLeafBuilding}));
            QVERIFY(ExecADOSQL(*other, QStringLiteral("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE, "
                                                      "PAY_ROOM_MONEY) VALUES ('R9', 'P9', '首付款', 1000)")));
        };
        TBrowser b;
        b.Select(kLeafBuilding);
        b->button_delete->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("请先删除该房产下的房屋资料"));
        QCOMPARE(Count(QStringLiteral("QZ_REGION_TABLE"), QStringLiteral("REGION_RECORD_ID = '%1'").arg(kLeafBuilding)), 1);
        QCOMPARE(Count(QStringLiteral("QZ_ROOM_TABLE"), QStringLiteral("ROOM_RECORD_ID = 'R9'")), 1);
        QCOMPARE(Count(QStringLiteral("QZ_ROOM_PAY_MONEY_TABLE"), QStringLiteral("ROOM_RECORD_ID = 'R9'")), 1);
        QVERIFY(b->QZTreeView->NodeByID(kLeafBuilding));
    }

    // A project goes with what it keeps, and with every orphaned body; the
    // reminders of other nodes and their texts stay. A step that fails takes
    // every delete back and leaves the node in the tree.
    void deleteNodeCascade_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("message");
        QTest::newRow("all goes") << "" << "";
        QTest::newRow("the rights step fails") << "SYS_USER_REGION_RIGHT_TABLE" << "该房产的用户权限资料删除过程发生错误";
        QTest::newRow("the description step fails") << "QZ_REGION_TEXT_TABLE" << "该房产的描述资料删除过程发生错误";
    }
    void deleteNodeCascade()
    {
        QFETCH(QString, broken);
        QFETCH(QString, message);
        ThirdProject();
        const QList<int> before = ThirdProjectRows();
        TScopedMessageRecorder rec;
        TBrowser b;
        b.Select(kProject3);
        if (!broken.isEmpty())
            BreakDeletes(*m_db, broken, QStringLiteral("REGION_RECORD_ID"), kProject3);
        b->button_delete->click();
        if (broken.isEmpty()) {
            QCOMPARE(ThirdProjectRows(), (QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
            QVERIFY(!b->QZTreeView->NodeByID(kProject3));
            // the other projects' reminders and descriptions stay
            QCOMPARE(Count(QStringLiteral("QZ_ROOM_AWAKE_TABLE")), 4);
            QCOMPARE(Count(QStringLiteral("QZ_REGION_TEXT_TABLE")), 1);
            return;
        }
        QCOMPARE(rec.Recorder.LastText(), message);
        QCOMPARE(ThirdProjectRows(), before);
        QVERIFY(b->QZTreeView->NodeByID(kProject3));
    }

    // The node is held from the start of its delete: a picture or document
    // that another workstation saves under it while the delete is open
    // (here: waiting at the description's step, after the pictures and
    // documents went) waits, gives up and is refused, and nothing is left
    // under the deleted node. (On SQLite the delete's transaction holds the
    // whole database from its start.)
    void deleteNodeHoldsTheNodeFirst_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("table");
        QTest::newRow("a picture") << "INSERT INTO QZ_REGION_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, REGION_RECORD_ID, "
                                      "PICTURE_TITLE_NAME) VALUES ('NEW1', '003', '新.jpg')"
                                   << "QZ_REGION_MASTER_PICTURE_TABLE";
        QTest::newRow("a document") << "INSERT INTO QZ_REGION_MASTER_FILE_TABLE (FILE_RECORD_ID, REGION_RECORD_ID, "
                                       "FILE_TITLE_NAME) VALUES ('NEW1', '003', '新.pdf')"
                                    << "QZ_REGION_MASTER_FILE_TABLE";
    }
    void deleteNodeHoldsTheNodeFirst()
    {
        if (TQZTestDb::Backend() != TBackend::PostgreSQL)
            QSKIP("SQLite's write transaction holds the whole database from its start");
        QFETCH(QString, insert);
        QFETCH(QString, table);
        ThirdProject();
        HoldDeletesAt(*m_db, QStringLiteral("QZ_REGION_TEXT_TABLE"));
        TSaveWhileDeleting other(m_db->Params(),
                                 QStringLiteral("SELECT 1 FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = '003' FOR UPDATE"),
                                 insert);
        QVERIFY2(other.Begin(), qPrintable(other.Failure));
        TScopedMessageRecorder rec;
        rec.Recorder.DefaultAnswer = true;
        TBrowser b;
        b.Select(kProject3);
        b->button_delete->click();
        QVERIFY(other.wait(20000));
        QVERIFY2(other.Waited, qPrintable(other.Failure));
        QVERIFY2(!other.Saved, "a row was stored under the node while its delete was open");
        QCOMPARE(Count(QStringLiteral("QZ_REGION_TABLE"), QStringLiteral("REGION_RECORD_ID = '003'")), 0);
        QCOMPARE(Count(table), 0);
    }

    // --- the rooms ------------------------------------------------------------------------------

    // The room editor in its three roles, and what it is handed.
    void roomEditorRoles()
    {
        TScopedMessageRecorder rec;
        TOpenedWindows windows;
        TBrowser b;
        OnRoom(b, kFloor1, "R3");
        b->button_add->click();
        QCOMPARE(windows.Room.Inputs().size(), 1);
        TEditRoomInput in = windows.Room.Last();
        QVERIFY(in.IsAdd && !in.IsEdit);
        QCOMPARE(in.RegionRecordID, kFloor1);
        QCOMPARE(in.HouseAdd, QStringLiteral("晴川花园1号楼一层"));
        QCOMPARE(in.HouseOrderID, QStringLiteral("001001001"));
        QCOMPARE(in.SourceQuery.data(), b->Query);
        QCOMPARE(in.UpdateSQL1.data(), b->UpdateSQL1);
        QCOMPARE(in.UpRoomStatus.data(), b->UpRoomStatus);
        QCOMPARE(in.MasterName, QStringLiteral("M,EdificeForm.Query"));
        QVERIFY(in.Rights.Verify);
        QVERIFY(in.RegionPicker && in.EmployeePicker && in.QyFieldName && in.QyStatusColor && in.QyRoomModel);
        b->button_edit->click();
        QVERIFY(!windows.Room.Last().IsAdd && windows.Room.Last().IsEdit);
        b->DBGrid1DblClick();
        QVERIFY(!windows.Room.Last().IsAdd && !windows.Room.Last().IsEdit);
        QCOMPARE(windows.Room.Inputs().size(), 3);
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));

        // an empty list: edit and double click open nothing; the root refuses the add
        b.Select(kLeafBuilding);
        b->button_edit->click();
        b->DBGrid1DblClick();
        QCOMPARE(windows.Room.Inputs().size(), 3);
        b.Select(kTreeRootID);
        b->button_add->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("必须选择一个房产项目或楼宇资料节点"));
        QCOMPARE(windows.Room.Inputs().size(), 3);
    }

    void addWithOnlyTheRoot()
    {
        Exec(QStringLiteral("DELETE FROM QZ_REGION_TABLE"));
        TScopedMessageRecorder rec;
        TOpenedWindows windows;
        TUser user;
        TScopedModalRunner runner(Runner(user));
        TBrowser b;
        b.Select(kTreeRootID);
        b->RadioButton2->click();
        b->button_add->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("请先用鼠标点击\"显示编辑房产项目资料\"，录入房产项目和楼宇资料"));
        QVERIFY(windows.Opened().isEmpty());
        QCOMPARE(user.Titles, QStringList{"排序方式选择"}); // the rooms mode at the root asks for the order only
    }

    // A room added through the editor starts in the initial status on the
    // node, with the node's address and order key, and the save rule's sums.
    void addedRoom()
    {
        TScopedMessageRecorder rec;
        TOpenedWindows windows;
        windows.Room.SetAnswer([](const TEditRoomInput& in) {
            TQZQuery& q = *in.SourceQuery;
            q.AppendRecord();
            q.FieldByName(QStringLiteral("ROOM_RECORD_ID")).SetAsString(QStringLiteral("240305100000"));
            q.FieldByName(QStringLiteral("ROOM_ID")).SetAsString(QStringLiteral("103"));
            q.FieldByName(QStringLiteral("REAL_ROOM_MONEY")).SetAsString(QStringLiteral("800"));
            q.SaveRecord();
            return mrOk;
        });
        TBrowser b;
        OnRoom(b, kFloor1, "R3");
        b->button_add->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(RoomValue("240305100000", QStringLiteral("ROOM_STATUS_ID")), InitialRoomStatusID);
        QVERIFY(!InitialRoomStatusID.isEmpty());
        QCOMPARE(RoomValue("240305100000", QStringLiteral("REGION_RECORD_ID")), kFloor1);
        QCOMPARE(RoomValue("240305100000", QStringLiteral("HOUSE_ADD")), QStringLiteral("晴川花园1号楼一层"));
        QCOMPARE(RoomValue("240305100000", QStringLiteral("HOUSE_ORDER_ID")), QStringLiteral("001001001"));
        QCOMPARE(RoomMoney("240305100000", QStringLiteral("REAL_ROOM_SUM_MONEY")), QStringLiteral("800"));
        QCOMPARE(RoomMoney("240305100000", QStringLiteral("ROOM_OWE_MONEY")), QStringLiteral("800"));
        QCOMPARE(RoomValue("240305100000", QStringLiteral("SELL_AREA")), QStringLiteral("按建筑面积"));
    }

    // 2号楼 deleted on another workstation while this one's browser still
    // shows it: a room added there is refused in the stale-row words and
    // stays in the editor, nothing is stored under the freed id.
    void addedRoomUnderABuildingDeletedElsewhere()
    {
        TScopedMessageRecorder rec;
        TOpenedWindows windows;
        bool refused = false;
        windows.Room.SetAnswer([&](const TEditRoomInput& in) {
            TQZQuery& q = *in.SourceQuery;
            q.AppendRecord();
            q.FieldByName(QStringLiteral("ROOM_RECORD_ID")).SetAsString(QStringLiteral("240305100000"));
            q.FieldByName(QStringLiteral("ROOM_ID")).SetAsString(QStringLiteral("101"));
            try {
                q.SaveRecord();
            } catch (const EAbort&) {
                refused = q.State() == TDataSetState::Insert;
                q.CancelRecord();
            }
            return mrOk;
        });
        TBrowser b;
        b.Select(kLeafBuilding);
        b->RadioButton2->click();
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        QVERIFY(ExecADOSQL(*other, QStringLiteral("DELETE FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"), {kLeafBuilding}));
        b->button_add->click();
        QVERIFY(refused);
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("该记录已被其它用户删除或在其它窗口被删除")});
        QCOMPARE(Count(QStringLiteral("QZ_ROOM_TABLE"), QStringLiteral("REGION_RECORD_ID = '001002'")), 0);
        QCOMPARE(b->Query->RecordCount(), 0);
    }

    // The save rule on amounts as the user typed them, whatever the
    // measured-area top-up holds.
    void saveRule_data()
    {
        QTest::addColumn<QStringList>("amounts"); // room, attached rooms, facilities, paid, fees, fees paid, top-up
        QTest::addColumn<QString>("sellArea");
        QTest::addColumn<QStringList>("stored"); // sum, owed, fees owed, SELL_AREA
        QTest::newRow("empty facility, top-up aside")
            << QStringList{"1000", "200", "", "300", "", "", "77"} << "" << QStringList{"1200", "900", "0", "按建筑面积"};
        QTest::newRow("exact cents") << QStringList{"0.1", "0.2", "0.3", "0.6", "0.3", "0.1", ""} << "按套内面积"
                                     << QStringList{"0.6", "0", "0.2", "按套内面积"};
        QTest::newRow("paid more than due") << QStringList{"100", "", "", "150.5", "10", "20", ""} << ""
                                            << QStringList{"100", "-50.5", "-10", "按建筑面积"};
        QTest::newRow("nothing at all") << QStringList{"", "", "", "", "", "", ""} << ""
                                        << QStringList{"0", "0", "0", "按建筑面积"};
    }
    void saveRule()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, sellArea);
        QFETCH(QStringList, stored);
        const QStringList columns{"REAL_ROOM_MONEY", "REAL_PERTAIN_ROOM_MONEY", "REAL_PERTAIN_FACILITY_MONEY", "ROOM_PAY_MONEY",
                                  "COMMISSION_MONEY", "COMMISSION_PAY_MONEY", "SURVEY_DIFFERENCE_MONEY"};
        // The sale windows' columns are stored ones: the row takes them as stored.
        for (int i = 1; i < 6; ++i)
            Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET %1 = ? WHERE ROOM_RECORD_ID = 'R2'").arg(columns[i]),
                 {amounts[i].isEmpty() ? QVariant() : QVariant(amounts[i])});
        Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET HOUSE_ADD = '旧地址', HOUSE_ORDER_ID = '9' WHERE ROOM_RECORD_ID = 'R2'"));
        TScopedMessageRecorder rec;
        TBrowser b;
        OnRoom(b, kFloor1, "R2");
        b->Query->EditRecord();
        for (const int i : {0, 6})
            b->Query->FieldByName(columns[i]).SetAsString(amounts[i]);
        b->Query->FieldByName(QStringLiteral("SELL_AREA")).SetAsString(sellArea);
        b->Query->SaveRecord();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE((QStringList{RoomMoney("R2", QStringLiteral("REAL_ROOM_SUM_MONEY")), RoomMoney("R2", QStringLiteral("ROOM_OWE_MONEY")),
                              RoomMoney("R2", QStringLiteral("COMMISSION_OWE_MONEY")), RoomValue("R2", QStringLiteral("SELL_AREA"))}),
                 stored);
        QCOMPARE(RoomValue("R2", QStringLiteral("HOUSE_ADD")), QStringLiteral("晴川花园1号楼一层"));
        QCOMPARE(RoomValue("R2", QStringLiteral("HOUSE_ORDER_ID")), QStringLiteral("001001001"));
        QCOMPARE(b->Query->FieldByName(QStringLiteral("REAL_ROOM_SUM_MONEY")).AsFloat(), MoneyStrToFloat(stored[0]));
    }

    // A room saved with what was read long ago keeps what another
    // workstation's verify and sale windows stored since.
    void noLostUpdate()
    {
        TScopedMessageRecorder rec;
        TBrowser b;
        OnRoom(b, kFloor1, "R2");
        auto other = m_db->OpenSecondLink(QStringLiteral("other"));
        QVERIFY(ExecSQL(QStringLiteral("other"),
                        QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_STATUS_ID = 'SS2007000001', VERIFY_NAME = '李四', "
                                       "REAL_PERTAIN_ROOM_MONEY = 500, ROOM_PAY_MONEY = 100 WHERE ROOM_RECORD_ID = 'R2'")));
        b->Query->EditRecord();
        b->Query->FieldByName(QStringLiteral("REAL_ROOM_MONEY")).SetAsString(QStringLiteral("1000"));
        b->Query->FieldByName(QStringLiteral("CLIENT_NAME")).SetAsString(QStringLiteral("赵六"));
        b->Query->SaveRecord();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(RoomValue("R2", QStringLiteral("ROOM_STATUS_ID")), QStringLiteral("SS2007000001"));
        QCOMPARE(RoomValue("R2", QStringLiteral("VERIFY_NAME")), QStringLiteral("李四"));
        QCOMPARE(RoomValue("R2", QStringLiteral("CLIENT_NAME")), QStringLiteral("赵六"));
        QCOMPARE(RoomMoney("R2", QStringLiteral("REAL_PERTAIN_ROOM_MONEY")), QStringLiteral("500"));
        QCOMPARE(RoomMoney("R2", QStringLiteral("REAL_ROOM_SUM_MONEY")), QStringLiteral("1500"));
        QCOMPARE(RoomMoney("R2", QStringLiteral("ROOM_OWE_MONEY")), QStringLiteral("1400"));
        // The row writer never sets them, also where the save rule's re-read
        // cannot help (the room editor's own writes through the list).
        const QString modify = b->UpdateSQL1->ModifySQL.join(QLatin1Char(' '));
        QVERIFY(modify.contains(QStringLiteral("REAL_ROOM_MONEY")));
        for (const QString& kept : RoomKeptColumns())
            QVERIFY2(!modify.contains(QRegularExpression(QStringLiteral("\\b%1\\s*=").arg(kept))), qPrintable(kept));
    }

    // The room delete's refusals come after the question, whether another
    // workstation changed the room after the list was read or while the
    // question is open; a room the list shows closed is refused at once; the
    // batch delete and the return of a room run none of them.
    void deleteRoomChecks_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("setup");  // what another workstation does
        QTest::addColumn<bool>("meanwhile"); // while the question is open
        QTest::addColumn<int>("skip");       // 0 none, 1 BatchDeleting, 2 SessionReturningRoom
        QTest::addColumn<QStringList>("messages");
        const QString question = QStringLiteral("请确认是否删除 ?");
        const QString receipt = QStringLiteral("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE) "
                                               "VALUES ('R2', 'P1', '首付款')");
        const QString sold = QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_STATUS_ID = 'SS2007000003' WHERE ROOM_RECORD_ID = 'R2'");
        const QString soldRefusal = QStringLiteral("该房产的状态类别已经被其他用户修改成 完成状态，不能删除该房产");
        QTest::newRow("a receipt") << "R2" << receipt << false << 0
                                   << QStringList{question, QStringLiteral("有该房屋的销售收款资料，不能删除该房产")};
        QTest::newRow("a receipt meanwhile") << "R2" << receipt << true << 0
                                             << QStringList{question, QStringLiteral("有该房屋的销售收款资料，不能删除该房产")};
        QTest::newRow("an agency-fee receipt")
            << "R2"
            << "INSERT INTO QZ_ROOM_COMMISSION_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID) VALUES ('R2', 'C1')" << false << 0
            << QStringList{question, QStringLiteral("有该房屋的代办费用收取资料，不能删除该房产")};
        // The stored status is read again by the delete rule, on the locked row.
        QTest::newRow("sold elsewhere") << "R2" << sold << false << 0 << QStringList{question, soldRefusal};
        QTest::newRow("sold elsewhere meanwhile") << "R2" << sold << true << 0 << QStringList{question, soldRefusal};
        QTest::newRow("listed as sold") << "R3" << "" << false << 0
                                        << QStringList{QStringLiteral("状态为：  “ 已售 ”   的记录不能删除")};
        QTest::newRow("batch delete") << "R2" << receipt << false << 1 << QStringList{question};
        QTest::newRow("returning the room") << "R2" << receipt << false << 2 << QStringList{question};
    }
    void deleteRoomChecks()
    {
        QFETCH(QString, room);
        QFETCH(QString, setup);
        QFETCH(bool, meanwhile);
        QFETCH(int, skip);
        QFETCH(QStringList, messages);
        const QByteArray id = room.toLatin1();
        HangOnRoom(id.constData());
        const int hanging = HangingRows(id.constData());
        TActingRecorder rec;
        TBrowser b;
        OnRoom(b, kFloor1, id.constData());
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        auto elsewhere = [&] {
            if (!setup.isEmpty())
                QVERIFY(ExecSQL(QStringLiteral("OTHER"), setup));
        };
        if (meanwhile)
            rec.OnQuestion = elsewhere;
        else
            elsewhere(); // after the list was read
        b->BatchDeleting = skip == 1;
        SessionReturningRoom = skip == 2;
        b->button_delete->click();
        SessionReturningRoom = false;
        QCOMPARE(rec.Recorder.Texts(), messages);
        const bool deleted = messages.size() == 1 && messages.first() == QStringLiteral("请确认是否删除 ?");
        QCOMPARE(Count(QStringLiteral("QZ_ROOM_TABLE"), QStringLiteral("ROOM_RECORD_ID = '%1'").arg(room)), deleted ? 0 : 1);
        // skipped or refused, nothing hung on the room went
        QCOMPARE(HangingRows(id.constData()), hanging);
        QCOMPARE(b->Query->Locate(QStringLiteral("ROOM_RECORD_ID"), room), !deleted);
    }

    // The delete takes everything hung on the room with it; a step that
    // fails, the picture and document steps too, takes it all back.
    void deleteRoomCascade_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("all goes") << "" << "" << "" << "";
        QTest::newRow("sales staff fails") << "QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE" << "ROOM_RECORD_ID" << "R2"
                                           << "该房屋的销售代表佣金资料删除过程发生错误";
        QTest::newRow("picture bodies fail") << "QZ_ROOM_DETAIL_PICTURE_TABLE" << "PICTURE_RECORD_ID" << "R2PIC"
                                             << "该房产的房屋图片资料删除过程发生错误";
        QTest::newRow("documents fail") << "QZ_ROOM_DETAIL_FILE_TABLE" << "FILE_RECORD_ID" << "R2DOC"
                                        << "该房产的房屋文档资料删除过程发生错误";
    }
    void deleteRoomCascade()
    {
        QFETCH(QString, broken);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        HangOnRoom("R2");
        HangOnRoom("R3");
        TScopedMessageRecorder rec;
        TBrowser b;
        OnRoom(b, kFloor1, "R2");
        const int before = HangingRows("R2");
        QVERIFY(before > 10); // with the fixture's reminder
        if (!broken.isEmpty())
            BreakDeletes(*m_db, broken, column, value);
        b->button_delete->click();
        if (broken.isEmpty()) {
            QCOMPARE(rec.Recorder.Shown.size(), 1);
            QCOMPARE(Count(QStringLiteral("QZ_ROOM_TABLE"), QStringLiteral("ROOM_RECORD_ID = 'R2'")), 0);
            QCOMPARE(HangingRows("R2"), 0);
        } else {
            QCOMPARE(rec.Recorder.LastText(), message);
            QCOMPARE(Count(QStringLiteral("QZ_ROOM_TABLE"), QStringLiteral("ROOM_RECORD_ID = 'R2'")), 1);
            QCOMPARE(HangingRows("R2"), before);
            QVERIFY(b->Query->Locate(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R2")));
        }
        // the other room keeps what it has
        QCOMPARE(Count(QStringLiteral("QZ_REAL_PERTAIN_ROOM_TABLE"), QStringLiteral("ROOM_RECORD_ID = 'R3'")), 1);
    }

    // The verify: the status picker's choice, the re-read through another
    // connection, the status writer alone, the normal writer back after.
    void verifyRoom_data()
    {
        QTest::addColumn<QString>("chosen");     // "" cancels
        QTest::addColumn<QString>("elsewhere");  // the status another workstation stored first
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("to another status") << "预售" << "" << "" << "SS2007000002";
        QTest::newRow("to its own status") << "已售" << "" << "" << "SS2007000003";
        QTest::newRow("cancelled") << "" << "" << "" << "SS2007000003";
        QTest::newRow("changed elsewhere") << "预售" << "SS2007000001" << "该房产的状态已经被其他用户审核成 待售，请重新打开窗口刷新数据后再审核"
                                           << "SS2007000001";
        QTest::newRow("status row gone") << "预售" << "GONE" << "" << "SS2007000002";
    }
    void verifyRoom()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, elsewhere);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        // a user name wider than ten characters fits the verifier's column
        SessionUserName = QStringLiteral("张三丰李四光王五郎赵六顺");
        TScopedMessageRecorder rec;
        TUser user;
        user.Other = [&](QDialog& d) {
            auto* picker = dynamic_cast<TSelectRoomStatusForm*>(&d);
            if (!picker || chosen.isEmpty())
                return int(mrCancel);
            return picker->Query->Locate(QStringLiteral("ROOM_STATUS"), chosen) ? int(mrOk) : int(mrCancel);
        };
        TScopedModalRunner runner(Runner(user));
        TBrowser b;
        OnRoom(b, kFloor1, "R3"); // 已售, completed
        b->DBGrid1->resize(900, 300);
        const int row = b->Query->RecNo() - 1;
        auto colour = [&] {
            b->DBGrid1->clearSelection();
            return TBrowser::RowColor(b->DBGrid1, row, "ROOM_ADD");
        };
        QCOMPARE(colour(), ColorOf(clRed));
        auto other = m_db->OpenSecondLink(QStringLiteral("other"));
        // another workstation's change of the money, never written back by the verify
        QVERIFY(ExecSQL(QStringLiteral("other"),
                        QStringLiteral("UPDATE QZ_ROOM_TABLE SET REAL_ROOM_MONEY = 4321 WHERE ROOM_RECORD_ID = 'R3'")));
        if (!elsewhere.isEmpty())
            QVERIFY(ExecSQL(QStringLiteral("other"),
                            QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_STATUS_ID = ? WHERE ROOM_RECORD_ID = 'R3'"), {elsewhere}));
        b->button_check->click();
        QCOMPARE(user.Titles, QStringList{"房产状态选择窗口"});
        QCOMPARE(rec.Recorder.LastText(), message);
        QCOMPARE(RoomValue("R3", QStringLiteral("ROOM_STATUS_ID")), elsewhere == "GONE" && stored != "SS2007000002" ? elsewhere : stored);
        QCOMPARE(RoomMoney("R3", QStringLiteral("REAL_ROOM_MONEY")), QStringLiteral("4321"));
        const bool written = stored == QStringLiteral("SS2007000002");
        QCOMPARE(RoomValue("R3", QStringLiteral("VERIFY_NAME")), written ? SessionUserName : QString());
        QCOMPARE(b->Query->UpdateObject(), b->UpdateSQL1);
        QVERIFY(!b->Query->IsEditing());
        if (written) {
            QCOMPARE(b->Query->FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("预售"));
            QTRY_COMPARE(colour(), ColorOf(clYellow));
        } else {
            QCOMPARE(colour(), ColorOf(clRed));
        }
    }

    // --- the reminders --------------------------------------------------------------------------

    void reminderCommands()
    {
        // the window's management right does not decide for the reminders
        GrantWindow(*m_db, QStringLiteral("YYYYYYY"));
        TScopedMessageRecorder rec;
        TOpenedWindows windows;
        TUser user;
        TScopedModalRunner runner(Runner(user));
        TBrowser b;
        b.Select(QStringLiteral("002"));
        b->RadioButton4->click();
        b->button_add->click();
        b->button_edit->click();
        QCOMPARE(windows.Awake.Inputs().size(), 2);
        QVERIFY(windows.Awake.Inputs()[0].AddOnShow && !windows.Awake.Inputs()[0].EditOnShow);
        QVERIFY(!windows.Awake.Inputs()[1].AddOnShow && windows.Awake.Inputs()[1].EditOnShow);
        QCOMPARE(windows.Awake.Last().Query.data(), b->QyAwake);
        QCOMPARE(windows.Awake.Last().PrintDataSetName, QStringLiteral("M,EdificeForm.QyAwake"));
        QVERIFY(!windows.Awake.Last().Rights.Currency);
        // 李四's reminder, to 张三 without the reminders' management right
        QCOMPARE(b->QyAwake->FieldByName(QStringLiteral("CREATE_NAME")).AsString(), QStringLiteral("李四"));
        b->button_check->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("您没有管理权限，不能修改其他用户录入的事务提醒资料"));
        b->button_delete->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("您没有管理权限，不能删除其他用户录入的事务提醒资料"));
        QVERIFY(user.Titles.isEmpty());
        QCOMPARE(Count(QStringLiteral("QZ_ROOM_AWAKE_TABLE"), QStringLiteral("AWAKE_ID = '2024000004'")), 1);
    }

    // --- the side buttons -----------------------------------------------------------------------

    // The rights read at the click (granted after the window was shown), the
    // refusals as written, and the window that opens.
    void sideButtonRights_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("program"); // granted browsing after the window was shown; 0 none
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("opened");
        QTest::newRow("plan refused") << "Client_Ought_Button" << 0 << 0 << kFloor1 << "您没有房产房产付款计划资料的浏览权限" << "";
        QTest::newRow("plan") << "Client_Ought_Button" << kPlanProgram << 0 << kFloor1 << ""
                              << "SelectClientOughtChargeItemEditForm";
        QTest::newRow("receipts refused") << "SpeedButton7" << kPlanProgram << 0 << kFloor1 << "您没有房产销售收付款资料的浏览权限" << "";
        QTest::newRow("receipts") << "SpeedButton7" << kReceiptsProgram << 0 << kFloor1 << "" << "SelectRoomIntoMneyEditForm";
        QTest::newRow("fees due, no right asked") << "Room_Client_Button" << 0 << 1 << kFloor1 << ""
                                                  << "SelectRoomClientCommissionForm";
        QTest::newRow("fees received refused") << "Room_Client_Button" << 0 << 2 << kFloor1
                                               << "您没有房产销售收付款资料的浏览权限" << "";
        QTest::newRow("fees received") << "Room_Client_Button" << kReceiptsProgram << 2 << kFloor1 << ""
                                       << "SelectRoomClientCommissionPayMoneyForm";
        QTest::newRow("staff on an empty list") << "SpeedButton9" << kStaffProgram << 0 << kLeafBuilding << ""
                                                << "SelectRoomEmployeeMoneyForm";
        QTest::newRow("staff refused") << "SpeedButton9" << 0 << 0 << kFloor1 << "您没有房产销售人员佣金管理的浏览权限" << "";
        QTest::newRow("documents of no room") << "SpeedButton8" << 0 << 0 << kLeafBuilding << "没有房产记录，不能有房产电子文档" << "";
        QTest::newRow("documents") << "SpeedButton8" << 0 << 0 << kFloor1 << "" << "SelectRoomFileForm";
        QTest::newRow("pictures of no room") << "SpeedButton4" << 0 << 1 << kLeafBuilding << "" << "";
        QTest::newRow("room pictures") << "SpeedButton4" << 0 << 1 << kFloor1 << "" << "SelectRoomPictureForm";
        QTest::newRow("model pictures without a model") << "SpeedButton4" << 0 << 2 << kFloor1 << "该房产没有选择一个户型" << "";
        QTest::newRow("attached rooms cancelled") << "Model_Picture_Button" << 0 << 0 << kFloor1 << "" << "";
        QTest::newRow("agency contract on an empty list") << "SpeedButton12" << 0 << 0 << kLeafBuilding << ""
                                                          << "EditContractRoomForm";
    }
    void sideButtonRights()
    {
        QFETCH(QString, button);
        QFETCH(int, program);
        QFETCH(int, choice);
        QFETCH(QString, node);
        QFETCH(QString, refusal);
        QFETCH(QString, opened);
        TScopedMessageRecorder rec;
        TOpenedWindows windows;
        TUser user;
        QStringList offered;
        user.Choice = [&](TSelectItemForm& f) {
            offered << f.windowTitle();
            f.SelectItem = choice;
            return choice ? mrOk : mrCancel;
        };
        TScopedModalRunner runner(Runner(user));
        TBrowser b;
        b.Select(node);
        b->RadioButton2->click();
        if (b->Query->RecordCount() > 0)
            QVERIFY(b->Query->Locate(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R2")));
        if (program)
            GrantRights(*m_db, QStringLiteral("U1"), 1, program, QStringLiteral("NNNYNNN"));
        auto* clicked = b->findChild<QToolButton*>(button);
        QVERIFY(clicked);
        b->SideButtonClick(clicked);
        QCOMPARE(rec.Recorder.LastText(), refusal);
        QCOMPARE(windows.Opened(), opened.isEmpty() ? QStringList{} : QStringList{opened});
        QVERIFY(clicked->isEnabled());
        if (opened == QStringLiteral("SelectRoomIntoMneyEditForm"))
            QVERIFY(windows.Receipts.Last().Rights.Browse && !windows.Receipts.Last().Rights.Add);
        if (opened == QStringLiteral("SelectRoomFileForm"))
            QCOMPARE(windows.RoomFiles.Last().OwnerID, QStringLiteral("R2"));
    }

    // The attached rooms' window, disabled while open: 500 added there is
    // the room's REAL_PERTAIN_ROOM_MONEY, with its sum and owed following.
    // The fees window without a change writes nothing.
    void sideWindowTotals()
    {
        Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET REAL_ROOM_MONEY = 1000, ROOM_PAY_MONEY = 300, REAL_ROOM_SUM_MONEY = 1, "
                            "COMMISSION_MONEY = 0 WHERE ROOM_RECORD_ID = 'R2'"));
        TScopedMessageRecorder rec;
        TOpenedWindows windows;
        TUser user;
        int choice = 1;
        user.Choice = [&](TSelectItemForm& f) {
            f.SelectItem = choice;
            return mrOk;
        };
        TScopedModalRunner runner(Runner(user));
        TBrowser b;
        OnRoom(b, kFloor1, "R2");
        windows.FeesDue.SetAnswer([&](const TSelectRoomClientCommissionInput&) {
            [&] { QVERIFY(!b->Room_Client_Button->isEnabled()); }();
            return mrOk;
        });
        b->SideButtonClick(b->Room_Client_Button);
        QCOMPARE(windows.FeesDue.Inputs().size(), 1);
        QCOMPARE(RoomMoney("R2", QStringLiteral("REAL_ROOM_SUM_MONEY")), QStringLiteral("1")); // not written
        QVERIFY(b->Room_Client_Button->isEnabled());

        windows.PertainRooms.SetAnswer([&](const TSelectClientRoomPertainRoomInput& in) {
            [&] {
                QVERIFY(!b->Model_Picture_Button->isEnabled());
                QCOMPARE(in.QyRoom.data(), b->Query);
            }();
            Exec(QStringLiteral("INSERT INTO QZ_REAL_PERTAIN_ROOM_TABLE (ROOM_RECORD_ID, PERTAIN_ROOM_NAME, REAL_PERTAIN_ROOM_MONEY) "
                                "VALUES ('R2', '车位', 500)"));
            return mrOk;
        });
        b->SideButtonClick(b->Model_Picture_Button);
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(RoomMoney("R2", QStringLiteral("REAL_PERTAIN_ROOM_MONEY")), QStringLiteral("500"));
        QCOMPARE(RoomMoney("R2", QStringLiteral("REAL_ROOM_SUM_MONEY")), QStringLiteral("1500"));
        QCOMPARE(RoomMoney("R2", QStringLiteral("ROOM_OWE_MONEY")), QStringLiteral("1200"));
        QCOMPARE(MoneyTextToDecimal(b->Query->FieldByName(QStringLiteral("REAL_ROOM_SUM_MONEY")).AsString()).ToString(),
                 QStringLiteral("1500"));
        QVERIFY(b->Model_Picture_Button->isEnabled());
    }

    // The project's windows: the room models by name with the project, the
    // agency company by the project the tree gives, looked up once per node.
    void projectWindows()
    {
        TScopedMessageRecorder rec;
        TOpenedWindows windows;
        TUser user;
        TScopedModalRunner runner(Runner(user));
        TBrowser b;
        b.Select(kFloor1);
        b->SideButtonClick(b->SpeedButton3);
        QCOMPARE(windows.Models.Inputs().size(), 1);
        QCOMPARE(windows.Models.Last().RegionRecordID, QStringLiteral("001"));
        QCOMPARE(windows.Models.Last().RegionName, QStringLiteral("晴川花园"));
        b->SideButtonClick(b->SpeedButton13);
        QCOMPARE(windows.Company.Last().ProjectID, QStringLiteral("001"));
        QCOMPARE(windows.Company.Last().TitleText, QStringLiteral("一层"));
        b->SideButtonClick(b->SpeedButton1);
        b->SideButtonClick(b->SpeedButton5);
        QCOMPARE(user.Titles.size(), 2);
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        for (QToolButton* button : {b->SpeedButton1, b->SpeedButton3, b->SpeedButton5})
            QVERIFY(button->isEnabled());
    }
};

QTEST_MAIN(TestEdificeCommands)
#include "tst_edificecommands.moc"
