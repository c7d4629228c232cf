// QZ_DB_TEST
// The room import as a user drives it: a workbook of both forms opened in the
// import window, the columns paired in the mapping dialog, the rooms that
// arrive in the node (keys, status, address, totals, mapped values), the
// values that are refused (then nothing at all is written), a node deleted
// elsewhere meanwhile, blank rows, keys
// past a thousand rooms of one stamp, the mapping dialog's own rules, the
// window's refusals before an import, the window by its keys, and both
// windows as they look.
#include "EdificeFormUnit.h"
#include "ErrorMsgFormUnit.h"
#include "QZComboEditUnit.h"
#include "QZNDBGridUnit.h"
#include "QZEditUnit.h"
#include "QZExcelImportUnit.h"
#include "QZFormInputUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZRoomFieldUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestEstate.h"
#include "QZTestPictures.h"
#include "QZTestImportKeys.h"
#include "QZTestRoomList.h"
#include "QZTestTyping.h"
#include "QZTestSession.h"
#include "QZTestSheets.h"
#include "QZTreeViewUnit.h"
#include "QZXlsxWriter.h"
#include "PropertyFormsUnit.h"
#include "RoomExcelImportUnit.h"
#include "SelectRoomExcelFieldFormUnit.h"
#include "SelectRoomExcelIntoFormUnit.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

const QString kNode = QStringLiteral("001001001");
const QString kInitial = QStringLiteral("SS2007000001");
const QString kHeader = QStringLiteral("房号,户型,建筑面积,销售金额,累计付款,销售日期,客户名称,说明");

// The pairs stored before most cases: every header but the last.
const TImportPairs kPairs{{QStringLiteral("房号"), QStringLiteral("ROOM_ID")},
                          {QStringLiteral("户型"), QStringLiteral("ROOM_MODEL")},
                          {QStringLiteral("建筑面积"), QStringLiteral("BUILD_AREA")},
                          {QStringLiteral("销售金额"), QStringLiteral("REAL_ROOM_MONEY")},
                          {QStringLiteral("累计付款"), QStringLiteral("ROOM_PAY_MONEY")},
                          {QStringLiteral("销售日期"), QStringLiteral("SELL_DATE")},
                          {QStringLiteral("客户名称"), QStringLiteral("CLIENT_NAME")}};

// A sheet row from comma-separated texts ("" leaves a cell empty).
QVariantList Cells(const QString& line)
{
    QVariantList cells;
    for (const QString& c : line.split(QLatin1Char(',')))
        cells << (c.isEmpty() ? QVariant() : QVariant(c));
    return cells;
}

// The three rooms of the main case, with a number and a date as the sheet
// stores them where the form can hold them.
TTestRows ThreeRooms()
{
    return {Cells(kHeader),
            {QStringLiteral("201"), QStringLiteral("A户型"), 88.5, 500000.0, 100000.0, QDate(2024, 1, 5),
             QStringLiteral("李四"), QStringLiteral("不导入")},
            Cells(QStringLiteral("202,,90.25,,,,,")),
            {QStringLiteral("203"), QVariant(), QVariant(), 300000.5, QVariant(), QStringLiteral("2024-02-01"),
             QStringLiteral("王五")}};
}

// The stored rooms of the node, one line each in key order.
QStringList StoredRooms()
{
    QStringList out;
    auto q = OpenQuery(kDataBaseAlias,
                       QStringLiteral("SELECT ROOM_RECORD_ID, ROOM_ID, MODEL_RECORD_ID, BUILD_AREA, REAL_ROOM_MONEY, "
                                      "ROOM_PAY_MONEY, REAL_ROOM_SUM_MONEY, ROOM_OWE_MONEY, COMMISSION_OWE_MONEY, "
                                      "SELL_DATE, CLIENT_NAME, SELL_AREA, ROOM_STATUS_ID, REGION_RECORD_ID, HOUSE_ADD, "
                                      "HOUSE_ORDER_ID, CREATE_NAME FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID <> 'OLD' "
                                      "ORDER BY ROOM_RECORD_ID"));
    for (bool more = q->isValid(); more; more = q->next()) {
        QStringList row;
        for (int c = 0; c < 17; ++c)
            row << FieldText(*q, c);
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

int RoomCount() { return int(GetSQLFloat(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE"))); }

// What one press of "开始导入" showed and how the window ended.
struct TImportSeen {
    bool MappingShown = false;
    QStringList ErrorLines;
    bool Closed = false;
    int Result = 0;
};

} // namespace

class TestRoomImport : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    std::unique_ptr<TScopedMessageRecorder> m_messages;
    std::unique_ptr<TTestRoomList> m_rooms;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString Path(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<TSelectRoomExcelIntoForm> OpenWindow()
    {
        auto w = std::make_unique<TSelectRoomExcelIntoForm>();
        TSelectRoomExcelIntoInput input;
        input.RoomQuery = &m_rooms->Query;
        input.RegionID = kNode;
        input.RegionName = QStringLiteral("1单元");
        w->TakeInput(input);
        w->show();
        return w;
    }

    // Presses "开始导入": `mapping` plays the mapping dialog (by default it
    // presses "确定" on what it shows); the message window's lines are kept.
    TImportSeen Start(TSelectRoomExcelIntoForm& w, std::function<void(TSelectRoomExcelFieldForm&)> mapping = {},
                      std::function<void()> press = {})
    {
        TImportSeen seen;
        TScopedModalRunner runner([&](QDialog& d) {
            d.show();
            if (auto* m = qobject_cast<TSelectRoomExcelFieldForm*>(&d)) {
                seen.MappingShown = true;
                if (mapping)
                    mapping(*m);
                else
                    m->Button_ok->click();
                if (m->isVisible())
                    m->Button_Close->click();
                return m->result();
            }
            if (auto* e = qobject_cast<TErrorMsgForm*>(&d)) {
                seen.ErrorLines = e->Lines();
                return int(mrOk);
            }
            return int(mrCancel);
        });
        if (press)
            press();
        else
            w.Button_ok->click();
        seen.Closed = !w.isVisible();
        seen.Result = w.result();
        return seen;
    }

    void Import(const QString& path, const TImportSeen& expected = {})
    {
        auto w = OpenWindow();
        w->OpenWorkbook(path);
        QVERIFY(w->SheetOpen());
        const TImportSeen seen = Start(*w);
        QVERIFY(seen.MappingShown);
        QCOMPARE(seen.ErrorLines, expected.ErrorLines);
    }

private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        RegisterPropertyForms();
    }
    void init()
    {
        m_db = FreshSessionDb();
        m_messages = std::make_unique<TScopedMessageRecorder>();
        m_dir = std::make_unique<QTemporaryDir>();
        AddRegion("001", "G001", "阳光花园", 1);
        AddRegion("001001", "001", "1栋", 1);
        AddRegion("001001001", "001001", "1单元", 2);
        m_db->Exec({QStringLiteral("INSERT INTO QZ_ROOM_MODEL_TABLE (MODEL_RECORD_ID, REGION_RECORD_ID, ROOM_MODEL) "
                                   "VALUES ('M1', '001', 'A户型')"),
                    QStringLiteral("INSERT INTO QZ_ROOM_MODEL_TABLE (MODEL_RECORD_ID, REGION_RECORD_ID, ROOM_MODEL) "
                                   "VALUES ('M2', '002', 'B户型')"),
                    // A room the node has already.
                    QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID) VALUES "
                                   "('OLD', '001001001', '101')")});
        TQZQuery layout;
        TQZUpdateSQL writer;
        SetupRoomLayoutQuery(layout, writer);
        EnsureDefaultRoomFields(layout);
        QVERIFY(StoreImportPairs(QStringLiteral("QZ_INTO_ROOM_FIELD_TABLE"), kPairs));
        m_rooms = std::make_unique<TTestRoomList>();
        m_rooms->Open(kNode);
        QCOMPARE(m_rooms->Query.RecordCount(), 1);
    }
    void cleanup()
    {
        m_rooms.reset();
        m_messages.reset();
        m_db.reset();
        m_dir.reset();
    }

    // Three rows of a workbook the program's own writer made, and the same
    // rows in the older form: three rooms under the node.
    void threeRooms_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("xlsx") << "xlsx";
        QTest::newRow("xls") << "xls";
        QTest::newRow("xls, the money from formulas") << "xls formulas";
    }
    void threeRooms()
    {
        QFETCH(QString, form);
        const QString path = Path(QStringLiteral("rooms.") + form.section(QLatin1Char(' '), 0, 0));
        TTestRows rows = ThreeRooms();
        if (form == QLatin1String("xls formulas")) {
            // The file keeps each formula's result: that is the money stored.
            rows[1][3] = QVariant::fromValue(TTestFormula{500000.0, {}});
            rows[3][3] = QVariant::fromValue(TTestFormula{300000.5, {}});
        }
        if (form.startsWith(QLatin1String("xls"))) {
            WriteTestXls(path, rows);
        } else {
            TXlsxWriter w;
            QVERIFY(w.Open(path, QStringLiteral("房源")));
            for (int r = 0; r < rows.size(); ++r)
                for (int c = 0; c < rows[r].size(); ++c) {
                    const QVariant& v = rows[r][c];
                    if (v.typeId() == QMetaType::Double)
                        QVERIFY(w.WriteNumber(r + 1, c + 1, v.toDouble()));
                    else if (v.typeId() == QMetaType::QDate)
                        QVERIFY(w.WriteText(r + 1, c + 1, v.toDate().toString(Qt::ISODate)));
                    else if (v.isValid())
                        QVERIFY(w.WriteText(r + 1, c + 1, v.toString()));
                }
            QVERIFY(w.Close());
        }
        auto w = OpenWindow();
        w->OpenWorkbook(path);
        QCOMPARE(w->Sheet().Rows.size(), size_t(3));
        const TImportSeen seen = Start(*w);
        QVERIFY(seen.MappingShown);
        QVERIFY(seen.ErrorLines.isEmpty());
        QCOMPARE(m_messages->Recorder.Texts(), (QStringList{QStringLiteral("是否开始导入 ?"), QStringLiteral("房产资料导入完成")}));
        QVERIFY(seen.Closed);
        QCOMPARE(seen.Result, int(mrOk));

        const QStringList stored = StoredRooms();
        QCOMPARE(stored.size(), 3);
        QString stamp;
        for (int k = 0; k < 3; ++k) {
            const QString id = stored[k].section(QLatin1Char('|'), 0, 0);
            QCOMPARE(id.size(), 14);
            QVERIFY(id.startsWith(QLatin1Char('O')));
            QCOMPARE(id.right(1), QString::number(k));
            if (k == 0)
                stamp = id.mid(1, 12);
            QCOMPARE(id.mid(1, 12), stamp);
        }
        const QString tail = QStringLiteral("|") + kInitial + QStringLiteral("|001001001|阳光花园1栋1单元|001001002|张三");
        QCOMPARE(stored[0].section(QLatin1Char('|'), 1),
                 QStringLiteral("201|M1|88.5|500000|100000|500000|400000|0|2024-01-05|李四|按建筑面积") + tail);
        QCOMPARE(stored[1].section(QLatin1Char('|'), 1),
                 QStringLiteral("202||90.25|||0|0|0|||按建筑面积") + tail);
        QCOMPARE(stored[2].section(QLatin1Char('|'), 1),
                 QStringLiteral("203|||300000.5||300000.5|300000.5|0|2024-02-01|王五|按建筑面积") + tail);
        // The browser's list has them, with the status word and the model name.
        QCOMPARE(m_rooms->Query.RecordCount(), 4);
        QVERIFY(!m_rooms->Query.UpdatesPending());
        QVERIFY(m_rooms->Query.Locate(QStringLiteral("ROOM_ID"), QStringLiteral("201")));
        QCOMPARE(m_rooms->Query.FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("待售"));
        QCOMPARE(m_rooms->Query.FieldByName(QStringLiteral("ROOM_MODEL")).AsString(), QStringLiteral("A户型"));
    }

    // The property browser's own room list of the node takes the rooms: its
    // insert values and lookups serve the import as they serve a typed room.
    void intoTheBrowsersList()
    {
        SessionIsAdmin = true;
        auto browser = MakeForm<TEdificeForm>(nullptr);
        browser->show();
        QVERIFY(QTest::qWaitForWindowExposed(browser.get()));
        TQZTreeView* tree = browser->QZTreeView;
        tree->RootNode->setExpanded(true);
        for (int n = 3; n < kNode.size(); n += 3)
            if (QTreeWidgetItem* parent = tree->NodeByID(kNode.left(n)))
                parent->setExpanded(true);
        QTreeWidgetItem* node = tree->NodeByID(kNode);
        QVERIFY(node);
        tree->setCurrentItem(node);
        browser->RadioButton2->click();
        QCOMPARE(browser->Query->RecordCount(), 1);

        const QString path = Path(QStringLiteral("browser.xlsx"));
        WriteTestXlsx(path, ThreeRooms());
        TSelectRoomExcelIntoInput input;
        input.RoomQuery = browser->Query;
        input.RegionID = kNode;
        input.RegionName = QStringLiteral("1单元");
        auto opened = CreateFormWithInput(input, browser.get());
        auto* w = qobject_cast<TSelectRoomExcelIntoForm*>(opened.get());
        QVERIFY(w);
        w->show();
        w->OpenWorkbook(path);
        const TImportSeen seen = Start(*w);
        QVERIFY(seen.ErrorLines.isEmpty());
        QVERIFY(seen.Closed);
        const QStringList stored = StoredRooms();
        QCOMPARE(stored.size(), 3);
        for (int k = 0; k < 3; ++k) {
            const QStringList cells = stored[k].split(QLatin1Char('|'));
            QCOMPARE(cells[0].size(), 14);
            QCOMPARE(cells[0].right(1), QString::number(k));
            QCOMPARE(cells[12], kInitial);
            QCOMPARE(cells[14], QStringLiteral("阳光花园1栋1单元"));
            QCOMPARE(cells[16], SessionUserName);
        }
        QCOMPARE(browser->Query->RecordCount(), 4);
        QVERIFY(!browser->Query->UpdatesPending());
        QVERIFY(browser->Query->Locate(QStringLiteral("ROOM_ID"), QStringLiteral("201")));
        QCOMPARE(browser->Query->FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("待售"));
        QCOMPARE(browser->Query->FieldByName(QStringLiteral("ROOM_MODEL")).AsString(), QStringLiteral("A户型"));
        QCOMPARE(browser->Query->FieldByName(QStringLiteral("ROOM_ADD")).AsString(), QStringLiteral("阳光花园1栋1单元201"));
    }

    // One refused value, or one room the server refuses: nothing is written,
    // the list is as it was, the window stays open for another try.
    void refusedImportLeavesNoRow_data()
    {
        QTest::addColumn<QString>("row2");
        QTest::addColumn<QString>("row3");
        QTest::addColumn<QStringList>("lines");
        const QString good = QStringLiteral("301,A户型,80,1,0,2024-03-01,赵六,");
        QTest::newRow("a text in the date column")
            << good << QStringLiteral("302,,80,1,0,明天,钱七,") << QStringList{"第3行“销售日期”列：不是日期"};
        QTest::newRow("a text in a number column")
            << good << QStringLiteral("302,,八十,1,0,,,") << QStringList{"第3行“建筑面积”列：不是数字"};
        QTest::newRow("a number beyond its column")
            << good << QStringLiteral("302,,123456789012345678901,1,0,,,") << QStringList{"第3行“建筑面积”列：太长"};
        QTest::newRow("a name beyond its column")
            << good << QStringLiteral("302,,,,,,") + QString(51, QChar(0x540D)) + QStringLiteral(",")
            << QStringList{"第3行“客户名称”列：太长"};
        QTest::newRow("a room number the node has")
            << good << QStringLiteral("101,,,,,,,") << QStringList{"第3行“房号”列：房号重复"};
        QTest::newRow("a room number twice in the sheet")
            << good << QStringLiteral(" 301 ,,,,,,,") << QStringList{"第3行“房号”列：房号重复"};
        QTest::newRow("a model of another project")
            << good << QStringLiteral("302,B户型,,,,,,") << QStringList{"第3行“户型”列：不是本房产项目的户型"};
        QTest::newRow("every refusal of a row listed")
            << QStringLiteral("101,X户型,大,1,0,2024-13-01,,") << good
            << QStringList{"第2行“房号”列：房号重复", "第2行“户型”列：不是本房产项目的户型", "第2行“建筑面积”列：不是数字",
                           "第2行“销售日期”列：不是日期"};
        QTest::newRow("the server refuses the second room") << good << QStringLiteral("REFUSED,,,,,,,") << QStringList{};
    }
    void refusedImportLeavesNoRow()
    {
        QFETCH(QString, row2);
        QFETCH(QString, row3);
        QFETCH(QStringList, lines);
        const QString path = Path(QStringLiteral("bad.xlsx"));
        WriteTestXlsx(path, {Cells(kHeader), Cells(row2), Cells(row3)});
        const bool serverRefuses = row3.startsWith(QLatin1String("REFUSED"));
        if (serverRefuses)
            m_db->RefuseInserts(QStringLiteral("QZ_ROOM_TABLE"), QStringLiteral("ROOM_ID"), QStringLiteral("REFUSED"));
        const QStringList listBefore{m_rooms->Query.FieldByName(QStringLiteral("ROOM_ID")).AsString()};
        auto w = OpenWindow();
        w->OpenWorkbook(path);
        const TImportSeen seen = Start(*w);
        // The list ends by saying that nothing was imported.
        QCOMPARE(seen.ErrorLines, lines.isEmpty() ? lines : lines + QStringList{QStringLiteral("没有导入任何房产资料")});
        QVERIFY(!seen.Closed);
        QCOMPARE(RoomCount(), 1);
        QCOMPARE(m_rooms->Query.RecordCount(), 1);
        QVERIFY(!m_rooms->Query.UpdatesPending());
        QVERIFY(!m_rooms->Query.IsEditing());
        QVERIFY(!m_messages->Recorder.Texts().contains(QStringLiteral("房产资料导入完成")));
        if (serverRefuses) {
            // The server's refusal is reported in the program's words.
            QCOMPARE(m_messages->Recorder.Shown.last().kind, TMsgKind::Error);
            m_db->AcceptInserts(QStringLiteral("QZ_ROOM_TABLE"));
        }
        // With the sheet put right, the same window imports it.
        WriteTestXlsx(path, {Cells(kHeader), Cells(QStringLiteral("301,A户型,80,1,0,2024-03-01,赵六,")),
                             Cells(QStringLiteral("302,,,,,,,"))});
        w->OpenWorkbook(path);
        QVERIFY(Start(*w).Closed);
        QCOMPARE(RoomCount(), 3);
    }

    // The node deleted by another workstation while the import window was
    // open: the run is refused whole in the stale-row words, nothing is
    // written, the list is as it was and the window stays open.
    void intoANodeDeletedElsewhere()
    {
        const QString path = Path(QStringLiteral("gone.xlsx"));
        WriteTestXlsx(path, {Cells(kHeader), Cells(QStringLiteral("301,A户型,80,1,0,2024-03-01,赵六,")),
                             Cells(QStringLiteral("302,,,,,,,"))});
        auto w = OpenWindow();
        w->OpenWorkbook(path);
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        QSqlQuery q(other->Handle());
        QVERIFY(other->Exec(q, QStringLiteral("DELETE FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"), {kNode}));
        const TImportSeen seen = Start(*w);
        QVERIFY(seen.MappingShown);
        QVERIFY(seen.ErrorLines.isEmpty());
        QVERIFY(!seen.Closed);
        QCOMPARE(m_messages->Recorder.Texts(),
                 (QStringList{QStringLiteral("是否开始导入 ?"), QStringLiteral("该记录已被其它用户删除或在其它窗口被删除")}));
        QCOMPARE(RoomCount(), 1);
        QCOMPARE(m_rooms->Query.RecordCount(), 1);
        QVERIFY(!m_rooms->Query.UpdatesPending());
    }

    // A room the list's own save rule refuses (as the browser's rules may):
    // the row is listed with its first three cells and nothing is written.
    void roomRefusedBySaveRule()
    {
        m_rooms = std::make_unique<TTestRoomList>();
        m_rooms->Query.BeforePost = [](TQZDataSet& room) {
            if (room.FieldByName(QStringLiteral("ROOM_ID")).AsString() == QLatin1String("702"))
                throw EAbort();
        };
        m_rooms->Open(kNode);
        const QString path = Path(QStringLiteral("rule.xls"));
        WriteTestXls(path, {Cells(kHeader), Cells(QStringLiteral("701,,80,,,,,")), Cells(QStringLiteral("702,,81.5,,,,,"))});
        Import(path, {false,
                      {QStringLiteral("房产资料:702"), QString(), QStringLiteral("81.5"),
                       QStringLiteral("该房产资料导入过程发生错误，没能导入到房产资料库中"), QString(50, QLatin1Char('-')),
                       QStringLiteral("没有导入任何房产资料")}});
        QCOMPARE(RoomCount(), 1);
        QCOMPARE(m_rooms->Query.RecordCount(), 1);
    }

    // What the database would refuse is found as each row is staged and
    // listed by its row and column (the run's write would only name the
    // column): a number beyond the 15 digits SQLite keeps exactly, and a
    // room's total derived from such amounts. A formula's float noise
    // (0.1 + 0.2 as the workbook stores it) is imported at its column's scale.
    void databaseRefusalsListedByRow()
    {
        const bool sqlite = m_db->Link().Backend() == TBackend::SQLite;
        TWorkbookSheet sheet;
        sheet.Columns = {QStringLiteral("房号"), QStringLiteral("建筑面积"), QStringLiteral("销售金额"), QStringLiteral("自定义"),
                         QStringLiteral("附属金额")};
        sheet.Rows.push_back({2, {{0, QStringLiteral("501")}, {1, QStringLiteral("1234567890123.4567")}}});
        sheet.Rows.push_back({3, {{0, QStringLiteral("502")}, {2, QStringLiteral("0.30000000000000004")}}});
        sheet.Rows.push_back({4, {{0, QStringLiteral("503")}, {3, QStringLiteral("1234567890123456")}}});
        sheet.Rows.push_back({5, {{0, QStringLiteral("504")}, {2, QStringLiteral("99999999999999.5")}, {4, QStringLiteral("0.01")}}});
        const TImportPairs pairs{{QStringLiteral("房号"), QStringLiteral("ROOM_ID")},
                                 {QStringLiteral("建筑面积"), QStringLiteral("BUILD_AREA")},
                                 {QStringLiteral("销售金额"), QStringLiteral("REAL_ROOM_MONEY")},
                                 {QStringLiteral("自定义"), QStringLiteral("ROOM_NUMBER_FIELD1")},
                                 {QStringLiteral("附属金额"), QStringLiteral("REAL_PERTAIN_ROOM_MONEY")}};
        const TExcelImportResult result = RunExcelImport(RoomExcelImport(), m_rooms->Query, kNode, sheet, pairs);
        if (sqlite) {
            // Row 5's amounts fit their columns; the total derived from them
            // is beyond what SQLite keeps, and is named by its caption.
            const QString total = m_rooms->Query.FieldByName(QStringLiteral("REAL_ROOM_SUM_MONEY")).DisplayLabel();
            QCOMPARE(result.Errors.mid(0, 2), (QStringList{QStringLiteral("第2行“建筑面积”列：太长"), QStringLiteral("第4行“自定义”列：太长")}));
            QVERIFY2(result.Errors.contains(QStringLiteral("第5行“") + total + QStringLiteral("”列：太长")), qPrintable(result.Errors.join('\n')));
            QVERIFY(!result.Errors.contains(QStringLiteral("第5行“销售金额”列：太长")));
            QVERIFY(!result.Errors.join(QString()).contains(QStringLiteral("第3行")));
            QCOMPARE(RoomCount(), 1);
            QVERIFY(!m_rooms->Query.UpdatesPending());
            sheet.Rows = {sheet.Rows[1]};
            const TExcelImportResult again = RunExcelImport(RoomExcelImport(), m_rooms->Query, kNode, sheet, pairs);
            QVERIFY(again.Errors.isEmpty());
        } else {
            QVERIFY(result.Errors.isEmpty());
            QCOMPARE(RoomCount(), 5);
        }
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT REAL_ROOM_MONEY * 100 FROM QZ_ROOM_TABLE WHERE ROOM_ID = '502'")).toDouble(),
                 30.0);
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT REAL_ROOM_SUM_MONEY * 100 FROM QZ_ROOM_TABLE WHERE ROOM_ID = '502'")).toDouble(),
                 30.0);
    }

    // Blank rows, also 120 of them inside the sheet and rows of blanks only,
    // are passed over; every row with data is imported.
    void blankRowsPassedOver()
    {
        TTestRows rows{Cells(kHeader), Cells(QStringLiteral("401,,,,,,,"))};
        for (int k = 0; k < 120; ++k)
            rows << QVariantList{};
        rows << QVariantList{QStringLiteral("   "), QStringLiteral(" ")} << Cells(QStringLiteral("402,,,,,,,"));
        for (int k = 0; k < 30; ++k)
            rows << QVariantList{};
        rows << Cells(QStringLiteral(",,,,,,,只有说明"));
        const QString path = Path(QStringLiteral("blank.xls"));
        WriteTestXls(path, rows);
        Import(path);
        QCOMPARE(RoomCount(), 4);
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE ROOM_ID IS NULL")),
                 QStringLiteral("1"));
    }

    // Past the thousandth room of one time stamp the next second's stamp is
    // taken; a stamp other rooms' keys already begin with is passed over.
    void keysPastAThousand()
    {
        const QDateTime now = QDateTime::fromString(
            GetSQLString(kDataBaseAlias, AliasDataBase(kDataBaseAlias).Dialect().ServerDateTimeSql()).left(19),
            QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY(now.isValid());
        // Another import took the next few seconds' stamps.
        QSet<QString> otherStamps;
        for (int s = 0; s < 6; ++s) {
            const QString stamp = now.addSecs(s).toString(QStringLiteral("yyMMddHHmmss"));
            otherStamps << stamp;
            m_db->Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID) VALUES ('O%1%2', '002')")
                           .arg(stamp)
                           .arg(s % 2 ? QString() : QStringLiteral("7")));
        }
        TWorkbookSheet sheet;
        sheet.Columns = {QStringLiteral("房号")};
        for (int k = 0; k < 1002; ++k)
            sheet.Rows.push_back({k + 2, {{0, QStringLiteral("R%1").arg(k)}}});
        const TExcelImportResult result =
            RunExcelImport(RoomExcelImport(), m_rooms->Query, kNode, sheet, {{QStringLiteral("房号"), QStringLiteral("ROOM_ID")}});
        QVERIFY(result.Errors.isEmpty());
        QCOMPARE(result.Imported, 1002);
        auto q = OpenQuery(kDataBaseAlias, QStringLiteral("SELECT ROOM_RECORD_ID, ROOM_ID FROM QZ_ROOM_TABLE WHERE "
                                                          "REGION_RECORD_ID = ? AND ROOM_RECORD_ID <> 'OLD'"),
                           {kNode});
        QHash<QString, QString> keyOfRoom;
        QSet<QString> keys;
        for (bool more = q->isValid(); more; more = q->next()) {
            keys << FieldText(*q, 0);
            keyOfRoom.insert(FieldText(*q, 1), FieldText(*q, 0));
        }
        QCOMPARE(keys.size(), 1002);
        const QString first = keyOfRoom.value(QStringLiteral("R0"));
        const QDateTime firstStamp = QDateTime::fromString(QStringLiteral("20") + first.mid(1, 12), QStringLiteral("yyyyMMddHHmmss"));
        QVERIFY2(!otherStamps.contains(first.mid(1, 12)), qPrintable(first));
        QVERIFY(firstStamp > now);
        QCOMPARE(first, QStringLiteral("O") + first.mid(1, 12) + QStringLiteral("0"));
        QCOMPARE(keyOfRoom.value(QStringLiteral("R999")), first.left(13) + QStringLiteral("999"));
        QCOMPARE(keyOfRoom.value(QStringLiteral("R1000")),
                 QStringLiteral("O") + firstStamp.addSecs(1).toString(QStringLiteral("yyMMddHHmmss")) + QStringLiteral("0"));
        QCOMPARE(keyOfRoom.value(QStringLiteral("R1001")).right(1), QStringLiteral("1"));
    }

    // The mapping dialog as a user works it: what it offers, its refusals,
    // what "确定" stores, and that "关闭" and Esc store nothing and end the import.
    void mappingDialog_data()
    {
        QTest::addColumn<QStringList>("steps"); // "add 户型 销售日期", "remove 1", "ok", "close", "escape"
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("stored");    // the pairs afterwards, "sheet=FIELD;..."
        QTest::addColumn<bool>("imported");
        const QString before = QStringLiteral("房号=ROOM_ID;户型=ROOM_MODEL;建筑面积=BUILD_AREA;销售金额=REAL_ROOM_MONEY;"
                                              "累计付款=ROOM_PAY_MONEY;销售日期=SELL_DATE;客户名称=CLIENT_NAME");
        // Nothing stored: the old pairs, with the one whose column left the layout.
        const QString kept = before + QStringLiteral(";交房日期=ROOM_DATE_FIELD1");
        QTest::newRow("a sheet column twice")
            << QStringList{"add 户型 备注", "close"} << QStringList{"已有此项EXCEL导入字段"} << kept << false;
        QTest::newRow("a room column twice")
            << QStringList{"add 说明 户型", "close"} << QStringList{"已有此项房产资料导入字段"} << kept << false;
        QTest::newRow("a new pair stored")
            << QStringList{"add 说明 备注", "ok"} << QStringList{"是否开始导入 ?", "房产资料导入完成"}
            << before + QStringLiteral(";说明=ROOM_TEXT_NOTE") << true;
        QTest::newRow("pairs removed and stored in their new order")
            << QStringList{"remove 0", "remove 5", "add 房号 房号", "ok"} << QStringList{"是否开始导入 ?", "房产资料导入完成"}
            << QStringLiteral("户型=ROOM_MODEL;建筑面积=BUILD_AREA;销售金额=REAL_ROOM_MONEY;累计付款=ROOM_PAY_MONEY;"
                              "销售日期=SELL_DATE;房号=ROOM_ID")
            << true;
        QTest::newRow("no pair left")
            << QStringList{"remove 0", "remove 0", "remove 0", "remove 0", "remove 0", "remove 0", "remove 0", "ok", "close"}
            << QStringList{"没有设置要导入的字段"} << kept << false;
        QTest::newRow("Esc stores nothing") << QStringList{"remove 0", "escape"} << QStringList{} << kept << false;
        QTest::newRow("the old pairs cannot go")
            << QStringList{"drop", "ok", "close"} << QStringList{"旧的要导入的字段设置删除过程发生错误"} << QString() << false;
    }
    void mappingDialog()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, messages);
        QFETCH(QString, stored);
        QFETCH(bool, imported);
        // A pair whose room column the layout no longer has is not offered.
        m_db->Exec(QStringLiteral("INSERT INTO QZ_INTO_ROOM_FIELD_TABLE VALUES ('ROOM_DATE_FIELD1', '交房日期', 9)"));
        const QString path = Path(QStringLiteral("map.xlsx"));
        // A value far to the right, 32 empty columns after the header's: it
        // is offered, the empty columns are not.
        QVariantList row = Cells(QStringLiteral("501,A户型,70,,,,孙八,东边"));
        while (row.size() < 40)
            row << QVariant();
        row << QStringLiteral("远处");
        WriteTestXlsx(path, {Cells(kHeader), row});
        auto w = OpenWindow();
        w->OpenWorkbook(path);
        QStringList offeredSheet, offeredRooms, shownPairs;
        const TImportSeen seen = Start(*w, [&](TSelectRoomExcelFieldForm& m) {
            for (int k = 0; k < m.QZComboBox1->count(); ++k)
                offeredSheet << m.QZComboBox1->itemText(k);
            for (int k = 0; k < m.QZComboBox2->count(); ++k)
                offeredRooms << m.QZComboBox2->itemText(k);
            for (int k = 0; k < m.QZListBox1->count(); ++k)
                shownPairs << m.QZListBox1->item(k)->text() + QLatin1Char('=') + m.QZListBox2->item(k)->text();
            for (const QString& step : steps) {
                const QStringList part = step.split(QLatin1Char(' '));
                if (part[0] == QLatin1String("add")) {
                    m.QZComboBox1->setCurrentText(part[1]);
                    m.QZComboBox2->setCurrentText(part[2]);
                    m.Button_Right1->click();
                } else if (part[0] == QLatin1String("remove")) {
                    m.QZListBox2->setCurrentRow(part[1].toInt());
                    m.SpeedButton1->click();
                } else if (part[0] == QLatin1String("drop")) {
                    m_db->Exec(QStringLiteral("DROP TABLE QZ_INTO_ROOM_FIELD_TABLE"));
                } else if (part[0] == QLatin1String("ok")) {
                    m.Button_ok->click();
                } else if (part[0] == QLatin1String("close")) {
                    m.Button_Close->click();
                } else {
                    QTest::keyClick(m.QZListBox1, Qt::Key_Escape);
                }
            }
        });
        QCOMPARE(offeredSheet, kHeader.split(QLatin1Char(',')) + QStringList{QStringLiteral("F41")});
        QCOMPARE(offeredRooms.size(), 26);
        QCOMPARE(offeredRooms.mid(0, 3), (QStringList{QStringLiteral("房号"), QStringLiteral("户型"), QStringLiteral("公摊面积")}));
        QCOMPARE(shownPairs.size(), 7);
        QCOMPARE(shownPairs.first(), QStringLiteral("房号=房号"));
        QCOMPARE(shownPairs.last(), QStringLiteral("客户名称=客户名称"));
        QCOMPARE(m_messages->Recorder.Texts(), messages);
        if (!stored.isNull()) {
            QStringList pairs;
            auto q = OpenQuery(kDataBaseAlias, QStringLiteral("SELECT EXCEL_FIELD_NAME, TABLE_FIELD_NAME, FIELD_ORDER FROM "
                                                              "QZ_INTO_ROOM_FIELD_TABLE ORDER BY FIELD_ORDER"));
            QStringList orders;
            for (bool more = q->isValid(); more; more = q->next()) {
                orders << FieldText(*q, 2);
                pairs << FieldText(*q, 0) + QLatin1Char('=') + FieldText(*q, 1);
            }
            // Stored pairs are numbered from 0 in their order.
            if (imported)
                for (int k = 0; k < orders.size(); ++k)
                    QCOMPARE(orders[k], QString::number(k));
            QCOMPARE(pairs.join(QLatin1Char(';')), stored);
        }
        // The mapping dialog closed without "确定" ends the import window too.
        QVERIFY(seen.Closed);
        QCOMPARE(RoomCount(), imported ? 2 : 1);
    }

    // What the window refuses before the mapping is asked for, and "否".
    void refusedBeforeImport_data()
    {
        QTest::addColumn<QString>("content"); // what the chosen file holds
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("nothing chosen") << "" << QStringList{"必须选择要导入房产资料的Excel文件"};
        QTest::newRow("not a workbook")
            << "text" << QStringList{"Excel文件:%1\n该文件打开过程发生错误,数据不能导入", "没有打开Excel文件"};
        QTest::newRow("a header only") << "header" << QStringList{"Excel文件里没有房产资料"};
        QTest::newRow("rows of blanks") << "blanks" << QStringList{"打开的Excel文件里没有房产资料"};
        QTest::newRow("the question answered no") << "rows" << QStringList{"是否开始导入 ?"};
    }
    void refusedBeforeImport()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, messages);
        const QString path = Path(QStringLiteral("chosen.xlsx"));
        if (content == QLatin1String("text")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("房号\n101\n");
        } else if (content == QLatin1String("header")) {
            WriteTestXlsx(path, {Cells(kHeader)});
        } else if (content == QLatin1String("blanks")) {
            WriteTestXlsx(path, {Cells(kHeader), {QStringLiteral("  "), QStringLiteral("\t")}});
        } else if (content == QLatin1String("rows")) {
            WriteTestXlsx(path, {Cells(kHeader), Cells(QStringLiteral("601,,,,,,,"))});
        }
        auto w = OpenWindow();
        if (!content.isEmpty()) {
            // Chosen in the open dialog.
            TScopedModalRunner runner([&](QDialog& d) {
                auto& dialog = static_cast<QFileDialog&>(d);
                [&] { QCOMPARE(dialog.windowTitle(), QStringLiteral("选择记录客户资料的Excel文件")); }();
                dialog.selectFile(path);
                static_cast<QDialog&>(dialog).accept();
                return dialog.result();
            });
            w->QZComboEdit1->Button()->click();
        }
        QCOMPARE(w->QZComboEdit1->text(), content.isEmpty() ? QString() : path);
        QCOMPARE(w->GridPlace->currentWidget(),
                 content.isEmpty() || content == QLatin1String("text") ? static_cast<QWidget*>(w->DBGridShow)
                                                                       : static_cast<QWidget*>(w->DBGrid1));
        m_messages->Recorder.DefaultAnswer = false;
        const TImportSeen seen = Start(*w);
        for (QString& m : messages)
            if (m.contains(QLatin1String("%1")))
                m = m.arg(path);
        QCOMPARE(m_messages->Recorder.Texts(), messages);
        QCOMPARE(seen.MappingShown, content == QLatin1String("rows"));
        QVERIFY(!seen.Closed);
        QCOMPARE(RoomCount(), 1);
        // Esc presses "开始导入" (which asks before it imports anything).
        m_messages->Recorder.Clear();
        Start(*w, {}, [&] { QTest::keyClick(w->QZComboEdit1, Qt::Key_Escape); });
        QCOMPARE(m_messages->Recorder.Texts(), messages.mid(messages.size() - 1));
    }

    // The windows as a user sees them.
    void windowsAsShown()
    {
        const QString path = Path(QStringLiteral("shown.xlsx"));
        WriteTestXlsx(path, ThreeRooms());
        auto w = OpenWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("房产资料从Excel文件导入窗口"));
        QCOMPARE(w->size(), QSize(880, 480));
        QVERIFY(w->Label56->text().startsWith(QStringLiteral("选择记录房产资料的Excel文件(为防止导入错误")));
        QCOMPARE(w->Button_ok->text(), QStringLiteral("开始导入"));
        QCOMPARE(w->Button_Close->text(), QStringLiteral("关闭"));
        w->OpenWorkbook(path);
        QCoreApplication::processEvents();
        const QTableView* grid = w->DBGrid1;
        QVERIFY(grid->isVisible());
        QCOMPARE(grid->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("销售日期"));
        QCOMPARE(grid->model()->index(0, 5).data().toString(), QStringLiteral("2024-01-05"));
        QCOMPARE(grid->model()->headerData(2, Qt::Vertical).toString(), QStringLiteral("4"));
        // Label and path above the sheet, the sheet above the bar, the bar above the buttons.
        auto top = [](const QWidget* c) { return c->mapTo(c->window(), QPoint(0, 0)).y(); };
        QVERIFY(top(w->Label56) < top(w->QZComboEdit1));
        QVERIFY(top(w->QZComboEdit1) + w->QZComboEdit1->height() <= top(grid));
        QVERIFY(top(grid) + grid->height() <= top(w->ProgressBar1));
        QVERIFY(top(w->ProgressBar1) + w->ProgressBar1->height() <= top(w->Button_ok));
        QCOMPARE(top(w->Button_ok), top(w->Button_Close));
        QVERIFY(w->Button_ok->x() + w->Button_ok->width() < w->Button_Close->x());
        QCOMPARE(w->ProgressBar1->width(), 869);
        QVERIFY(w->grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("SelectRoomExcelIntoForm.png"))));

        bool looked = false;
        Start(*w, [&](TSelectRoomExcelFieldForm& m) {
            looked = true;
            QCoreApplication::processEvents();
            QCOMPARE(m.windowTitle(), QStringLiteral("EXCEL导入字段设置窗口"));
            QCOMPARE(m.Label1->text(), QStringLiteral("EXCEL字段"));
            QCOMPARE(m.Label2->text(), QStringLiteral("房产字段"));
            QCOMPARE(m.Button_Right1->toolTip(), QStringLiteral("增加导入字段"));
            QCOMPARE(m.SpeedButton1->toolTip(), QStringLiteral("删除导入字段"));
            QCOMPARE(m.Label3->text() + m.Label4->text(),
                     QStringLiteral("注意: 房产的日期字段只能导入Excel 里的日期资料,数据字段只能导入Excel 里"
                                    "的数据资料,字符字段可以导入任意类型的资料,包括日期和数据资料。"));
            QCOMPARE(m.QZListBox1->item(0)->textAlignment() & Qt::AlignRight, int(Qt::AlignRight));
            QVERIFY(m.QZComboBox1->x() < m.QZComboBox2->x());
            QCOMPARE(m.QZComboBox1->y(), m.QZComboBox2->y());
            QVERIFY(m.QZComboBox1->y() + m.QZComboBox1->height() <= m.QZListBox1->y());
            QVERIFY(m.QZListBox2->x() + m.QZListBox2->width() <= m.Button_Right1->x());
            QVERIFY(m.QZListBox1->y() + m.QZListBox1->height() <= m.Label3->y());
            QVERIFY(m.Label4->y() + m.Label4->height() <= m.Button_ok->y());
            for (QWidget* c : std::initializer_list<QWidget*>{m.Label3, m.Label4, m.Button_ok, m.Button_Close, m.QZListBox2})
                QVERIFY(m.rect().contains(QRect(c->pos(), c->size())));
            QVERIFY(m.grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("SelectRoomExcelFieldForm.png"))));
            m.Button_Close->click();
        });
        QVERIFY(looked);
    }

    // The window by its keys, run as the browser runs it: the focus in the
    // file box, the workbook chosen in the file dialog, then Tab from the
    // sheet's preview on to 开始导入 and 关闭; Space on 关闭 closes it.
    void theWindowByKeys()
    {
        const QString path = Path(QStringLiteral("keys.xlsx"));
        WriteTestXlsx(path, ThreeRooms());
        QStringList walked;
        bool sheetShown = false;
        TScopedModalRunner runner([&](QDialog& d) -> int {
            auto* into = qobject_cast<TSelectRoomExcelIntoForm*>(&d);
            if (!into)
                return int(mrCancel);
            return ExecAnsweredByKeys(d, [&] {
                walked = WalkImportWindowByKeys(*into, path);
                sheetShown = into->SheetOpen() && into->GridPlace->currentWidget() == into->DBGrid1;
                PressKey(Qt::Key_Tab, Qt::ShiftModifier);
                PressKey(Qt::Key_Space);
            });
        });
        TSelectRoomExcelIntoInput input;
        input.RoomQuery = &m_rooms->Query;
        input.RegionID = kNode;
        input.RegionName = QStringLiteral("1单元");
        QCOMPARE(RunFormWithInput(input, nullptr), int(mrCancel));
        QCOMPARE(walked, (QStringList{"QZComboEdit1", "QZComboEdit1", "DBGrid1", "Button_ok", "Button_Close", "QZComboEdit1"}));
        QVERIFY(sheetShown);
        QCOMPARE(RoomCount(), 1);
    }

    // The browser opens the window by name with its list and node.
    void openedByName()
    {
        TSelectRoomExcelIntoInput input;
        input.RoomQuery = &m_rooms->Query;
        input.RegionID = kNode;
        auto w = CreateFormWithInput(input, nullptr);
        auto* window = qobject_cast<TSelectRoomExcelIntoForm*>(w.get());
        QVERIFY(window);
        QCOMPARE(window->TargetQuery.data(), &m_rooms->Query);
        QCOMPARE(window->RegionID, kNode);
    }
};

QTEST_MAIN(TestRoomImport)
#include "tst_roomimport.moc"
