// QZ_DB_TEST
// The sales-control chart on a small estate: the rooms laid out source by
// source, the cell colours of the status rules, the sale-side editor opened
// from a cell (and the cell recoloured from it), room-status rights and the
// hover hint, the settings dialog and the re-layout, the reminder pane's
// colours, verify, print and room, each pane's own find, the side windows,
// and the window as a user sees it.
//
//   甲 001 (no rooms of its own)
//     A楼 001001  A1..A5          S1 红 clRed, S2 no colour, S3 "绿色?" unreadable,
//     B楼 001002  none            S4 no status row, 已售 seeded
//     C楼 001003  C01..C06, its floor 001003001 C07..C12
//   乙 002        Z1 (S1, 王五), Z2 (no status), Z3 (已售, 赵六), Z4 (S2), Z5 (S3), Z6 (S4)
#include "../property/AwakeFixtures.h"
#include "MainFormUnit.h"
#include "MoneyFixture.h"
#include "QZ3DLabelUnit.h"
#include "QZAttachmentUnit.h"
#include "QZFindDialogUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZMessageService.h"
#include "QZNDBGridUnit.h"
#include "QZSessionUnit.h"
#include "QZTestPictures.h"
#include "QZTestSession.h"
#include "SelectRoomAwakeFormUnit.h"
#include "SalesReportFormsUnit.h"
#include "SellRoomPictureFormUnit.h"
#include "SetRoomPictureFormUnit.h"

#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest>

namespace {

// Z3 carries this status, and one test later grants it to the user. Estate inserts no row for it:
// it expects the fresh database to hold 已售 already.
const QString kSold = QStringLiteral("SS2007000003");
// TColor keeps blue in the high byte and red in the low one, so 0x0000FF is red, the value clRed
// of status S1 must come out as.
constexpr TColor kRed = 0x0000FF;

// The room's record ID doubles as its number, so a cell's text can be compared with the key
// directly. The address is 楼 plus the region, for example 楼002, which the find tests and picture
// titles rely on. An empty status or client is passed as an invalid QVariant, meaning NULL rather
// than an empty string.
void Room(const QString& id, const QString& region, const QString& status, const QString& client = {})
{
    AddRow(QStringLiteral("QZ_ROOM_TABLE"),
           {{"ROOM_RECORD_ID", id}, {"REGION_RECORD_ID", region}, {"ROOM_ID", id}, {"HOUSE_ADD", QStringLiteral("楼") + region},
            {"HOUSE_ORDER_ID", region}, {"ROOM_STATUS_ID", status.isEmpty() ? QVariant() : QVariant(status)},
            {"CLIENT_NAME", client.isEmpty() ? QVariant() : QVariant(client)}});
}

// The tests count on these exact numbers: 17 rooms under 001 (5 in A楼, 12 in C楼) and 6 under 002.
// Adding a room here shifts the expected rows, sizes and selected index in many of them.
void Estate()
{
    AddRegion(QStringLiteral("001"), QStringLiteral("G001"), QStringLiteral("甲"), 1);
    AddRegion(QStringLiteral("001001"), QStringLiteral("001"), QStringLiteral("A楼"), 1);
    AddRegion(QStringLiteral("001002"), QStringLiteral("001"), QStringLiteral("B楼"), 2);
    AddRegion(QStringLiteral("001003"), QStringLiteral("001"), QStringLiteral("C楼"), 3);
    AddRegion(QStringLiteral("001003001"), QStringLiteral("001003"), QStringLiteral("一层"), 1);
    AddRegion(QStringLiteral("002"), QStringLiteral("G001"), QStringLiteral("乙"), 2);
    // S4 is left out on purpose although Z6 uses it, which gives a room whose status has no row.
    // S2 has an empty colour and S3 one that is no colour name, so the three fallbacks can be told
    // apart.
    MoneyExec(QStringLiteral("INSERT INTO QZ_ROOM_STATUS_TABLE (ROOM_STATUS_ID, ROOM_STATUS, STATUS_TYPE, STATUS_COLOR, "
                             "STATUS_ORDER) VALUES ('S1','红','中间状态','clRed',4), ('S2','无色','中间状态','',5), "
                             "('S3','怪色','中间状态','绿色?',6)"));
    for (int i = 1; i <= 5; ++i)
        Room(QStringLiteral("A%1").arg(i), QStringLiteral("001001"), QStringLiteral("S1"));
    // The number is padded to two digits so that text order equals numeric order: C02 sorts before
    // C10. Rooms 1 to 6 belong to C楼 itself and 7 to 12 to its floor.
    for (int i = 1; i <= 12; ++i)
        Room(QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), i <= 6 ? QStringLiteral("001003") : QStringLiteral("001003001"),
             QStringLiteral("S1"));
    Room(QStringLiteral("Z1"), QStringLiteral("002"), QStringLiteral("S1"), QStringLiteral("王五"));
    Room(QStringLiteral("Z2"), QStringLiteral("002"), {});
    Room(QStringLiteral("Z3"), QStringLiteral("002"), kSold, QStringLiteral("赵六"));
    Room(QStringLiteral("Z4"), QStringLiteral("002"), QStringLiteral("S2"));
    Room(QStringLiteral("Z5"), QStringLiteral("002"), QStringLiteral("S3"));
    Room(QStringLiteral("Z6"), QStringLiteral("002"), QStringLiteral("S4"));
}

// Writes the layout row of user U1. Tests that leave this out exercise the chart's defaults.
void StoreSetting(int count, int width)
{
    MoneyExec(QStringLiteral("INSERT INTO SYS_ROOM_PICTURE_TABLE (USE_ID, COL_COUNT, COL_WIDTH) VALUES ('U1', ?, ?)"),
              {count, width});
}

// Gives "rows|count|width" for U1. The row count tells an update from a second insert, and MAX
// over no rows is NULL, so with nothing stored the text is "0||".
QString StoredSetting()
{
    auto q = OpenQuery(kDataBaseAlias, QStringLiteral("SELECT COUNT(*), MAX(COL_COUNT), MAX(COL_WIDTH) FROM "
                                                      "SYS_ROOM_PICTURE_TABLE WHERE USE_ID = 'U1'"));
    return FieldText(*q, 0) + QLatin1Char('|') + FieldText(*q, 1) + QLatin1Char('|') + FieldText(*q, 2);
}

// The rooms of each row of a chart up to the last used one, blank-separated.
QStringList ChartRows(const TSellRoomPictureForm& form)
{
    // Starting from -1 makes a chart without rooms return an empty list instead of one blank row.
    int last = -1;
    for (const TRoomCell& c : form.RoomCells)
        last = std::max(last, c.Row);
    QStringList rows;
    for (int r = 0; r <= last; ++r) {
        QStringList cells;
        // Empty cells are skipped, so a gap inside a row would not show in the joined text. A row
        // with no text at all stays in the list as "", which is how a source without rooms
        // appears.
        for (int c = 0; c < form.QZStrGrid1->ColCount(); ++c)
            if (!form.QZStrGrid1->Cells(c, r).isEmpty())
                cells << form.QZStrGrid1->Cells(c, r);
        rows << cells.join(QLatin1Char(' '));
    }
    return rows;
}

// The window activated as a window of its own; every dialog is cancelled
// unless `answers` says otherwise.
struct TChart {
    // The runner is declared before the form and so is installed first and removed last. Dialogs
    // raised while the form is being built or destroyed are therefore answered too and cannot
    // block the test.
    explicit TChart(TModalRunner answers = {})
        : runner(answers ? std::move(answers) : TModalRunner([](QDialog&) { return int(mrCancel); })),
          form(MakeForm<TSellRoomPictureForm>())
    {
        form->show();
        ActivateWindow(form.get());
    }
    TScopedModalRunner runner;
    TQZFormPtr<TSellRoomPictureForm> form;

    void Select(const QString& node) const { SelectNode(form->QZTreeView, node); }
    QStringList Rows() const { return ChartRows(*form); }
    // Returns a pointer into the form's own RoomCells. It is good only until the chart is filled
    // again, so tests copy the position or call this again after selecting a node or changing the
    // settings.
    const TRoomCell* Find(const QString& roomId) const
    {
        for (const TRoomCell& c : form->RoomCells)
            if (c.RoomID == roomId)
                return &c;
        return nullptr;
    }
    // Hovers over the room's cell and clicks its button.
    void Click(const QString& roomId) const
    {
        const TRoomCell* c = Find(roomId);
        QVERIFY2(c, qPrintable(roomId));
        form->QZStrGrid1MouseEnterCell(c->Col, c->Row);
        QVERIFY(form->RoomButton->isVisible());
        form->RoomButtonClick();
    }
    // Asks the grid's colour handler directly, so no painting is needed. Mind the argument order:
    // row then column here and in the handler, but column then row in Cells, CellRect and
    // QZStrGrid1MouseEnterCell.
    TCellCanvas Canvas(int row, int col) const
    {
        TCellCanvas canvas;
        TCellAlignment alignment = caCenter;
        bool multiLine = false;
        form->QZStrGrid1->OnGetCellColor(form->QZStrGrid1, row, col, TGridDrawState(), alignment, multiLine, canvas);
        return canvas;
    }
};

} // namespace

// Each slot works on a database of its own and builds its charts as local variables, so the forms
// are gone before cleanup drops the database they read from.
class TestSellRoomPicture : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    // Qt Test runs this before each test and before each data row. The flag strings are read by
    // position: in YNNYYNN the first, fourth and fifth letters grant add, browse and print, while
    // the sixth (verify) and the seventh (management) are refused.
    void init()
    {
        m_db = FreshSessionDb();
        Estate();
        AwakeFixture::SetToday(AwakeFixture::kToday);
        // add, browse, print; no verify, no management right
        GrantRights(*m_db, QStringLiteral("U1"), 1, 7, QStringLiteral("YNNYYNN"));
        // This comes after the grant for the window itself. Tests that depend on the window's own
        // flags call GrantRights again instead of counting on the earlier line.
        AwakeFixture::GrantAwakeRights(QStringLiteral("YNNYYNN"));
    }
    // Runs after a failed test as well. The clock goes back first, so a date set by init or moved
    // on by a test does not stay set once the database is gone.
    void cleanup()
    {
        SetLocalClock({});
        m_db.reset();
    }

    // Each source starts on a new row. With 9 columns the five rooms of A楼 fill part of row 0, the
    // empty B楼 takes blank row 1, and the twelve rooms of C楼 wrap as 9 and 3 over rows 2 and 3.
    void roomsSourceBySource()
    {
        StoreSetting(9, 83);
        TScopedMessageRecorder rec;
        TChart w;
        TSellRoomPictureForm& f = *w.form;
        QVERIFY(f.RadioButton2->isChecked());
        QCOMPARE(f.PanelMain->currentWidget(), f.PanelChart);
        QCOMPARE(f.QZStrGrid1->RowCount(), 100);
        QVERIFY(f.RoomCells.empty());
        w.Select(QStringLiteral("001"));
        // the floor's rooms come within C楼's sub-tree, after its own
        QCOMPARE(w.Rows(), (QStringList{"A1 A2 A3 A4 A5", "", "C01 C02 C03 C04 C05 C06 C07 C08 C09", "C10 C11 C12"}));
        QCOMPARE(f.QZStrGrid1->ColCount(), 9);
        // Four used rows are far below 100, so the grid keeps its minimum height.
        QCOMPARE(f.QZStrGrid1->RowCount(), 100);
        QCOMPARE(int(f.RoomCells.size()), 17);
        const TRoomCell* c = w.Find(QStringLiteral("C07"));
        QCOMPARE(c->RegionID, QStringLiteral("001003001"));
        QCOMPARE(c->Address, QStringLiteral("楼001003001"));
        QCOMPARE(c->StatusID, QStringLiteral("S1"));
        QCOMPARE(c->Kind, 1);
        QVERIFY(!c->NotSelectable);
        // a building: its own rooms only
        w.Select(QStringLiteral("001001"));
        QCOMPARE(w.Rows(), QStringList{"A1 A2 A3 A4 A5"});
        // the root: 100 blank rows
        w.Select(QStringLiteral("G001"));
        QVERIFY(f.RoomCells.empty());
        QCOMPARE(f.QZStrGrid1->RowCount(), 100);
        // RoomCells being empty does not prove that the grid's text was wiped, so the cell that
        // held A1 a moment ago is read as well.
        QCOMPARE(f.QZStrGrid1->Cells(0, 0), QString());
        QCOMPARE(rec.Recorder.Texts(), QStringList());
    }

    // Opened from the menu, the chart is a child of the main window,
    // activated there (never as a window of its own): every node chosen
    // shows its rooms at once, the root none.
    void followsTheTreeOpenedFromTheMenu()
    {
        StoreSetting(9, 83);
        // the menu's right (the reminders' grant of init replaced the user's rows)
        GrantRights(*m_db, QStringLiteral("U1"), 1, 7, QStringLiteral("YNNYYNN"));
        // The forms have to be registered before the menu command is triggered, since that command
        // is what creates the chart here.
        RegisterSalesReportForms();
        TScopedMessageRecorder rec;
        TScopedModalRunner runner([](QDialog&) { return int(mrCancel); });
        TMainForm main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.MenuCommand(QStringLiteral("房产销售销控图表资料"))->trigger();
        // The form is reached through the MDI frame because the test did not build it. The main
        // window owns it, so it must not be deleted here.
        QMdiSubWindow* frame = main.MdiArea()->activeSubWindow();
        QVERIFY(frame);
        auto* f = qobject_cast<TSellRoomPictureForm*>(frame->widget());
        QVERIFY(f);
        // The grouping depends on the node chosen. From 001 the floor's rooms run on after those
        // of C楼 in the same block, but from C楼 itself the floor is a source of its own and starts
        // a new row, so the split is 6 and 6 instead of 9 and 3.
        const QStringList ownAndFloor{"C01 C02 C03 C04 C05 C06", "C07 C08 C09 C10 C11 C12"};
        // The order matters: nodes without rooms follow nodes with rooms, so a chart that failed
        // to refill would still show the previous node's rows.
        const std::pair<const char*, QStringList> steps[] = {
            {"001", {"A1 A2 A3 A4 A5", "", "C01 C02 C03 C04 C05 C06 C07 C08 C09", "C10 C11 C12"}},
            {"001001", {"A1 A2 A3 A4 A5"}},
            {"001003001", {"C07 C08 C09 C10 C11 C12"}},
            {"G001", {}},
            {"001003", ownAndFloor},
            {"001002", {}},
        };
        for (const auto& [node, rows] : steps) {
            SelectNode(f->QZTreeView, QString::fromLatin1(node));
            QCOMPARE(f->NodeID, QString::fromLatin1(node));
            QCOMPARE(ChartRows(*f), rows);
        }
        // ChartRows stops at the last row named in RoomCells and so cannot see text left behind in
        // the grid. After the empty 001002 the first cell must be blank as well.
        QCOMPARE(f->QZStrGrid1->Cells(0, 0), QString());
        QCOMPARE(rec.Recorder.Texts(), QStringList());
    }

    // Rooms under the node whose region is no child's are not shown.
    void roomsOfNoChild()
    {
        StoreSetting(9, 83);
        // 001099 begins with 001 but has no region row, so O1 belongs to no source and must be
        // missing from the result.
        Room(QStringLiteral("O1"), QStringLiteral("001099"), QStringLiteral("S1"));
        // N1 sits in the chosen node itself. The node's own rooms come first, in a row of their
        // own, which is absent when the node has none, as in the other layouts of 001.
        Room(QStringLiteral("N1"), QStringLiteral("001"), QStringLiteral("S1"));
        TChart w;
        w.Select(QStringLiteral("001"));
        const QStringList estate{"A1 A2 A3 A4 A5", "", "C01 C02 C03 C04 C05 C06 C07 C08 C09", "C10 C11 C12"};
        QCOMPARE(w.Rows(), QStringList{"N1"} + estate);
    }

    void aFindThatMatchesNoRoomLeavesBlankRows()
    {
        StoreSetting(9, 83);
        TScopedMessageRecorder rec;
        TMoneyUser user;
        user.FindOk = true;
        // The value ends in a single quote, so the condition must also survive a character that
        // closes a string in SQL.
        user.Find = {{QStringLiteral("房产地址"), QStringLiteral("等于"), QStringLiteral("无此地址'")}};
        TChart w(user.Runner());
        w.Select(QStringLiteral("001"));
        // Shows that the chart was filled before the find; otherwise the empty chart afterwards
        // would prove nothing.
        QCOMPARE(int(w.form->RoomCells.size()), 17);
        ClickCommandButton(w.form->button_find, w.form.get());
        QCOMPARE(user.FindShown, 1);
        QVERIFY(w.form->RoomCells.empty());
        QCOMPARE(w.form->QZStrGrid1->RowCount(), 100);
        QVERIFY(w.form->QZ3DLabel1->Caption().startsWith(QStringLiteral("查找条件：")));
        QVERIFY(w.form->QZ3DLabel1->Caption().contains(QStringLiteral("无此地址")));
    }

    // The grid has to grow beyond its usual 100 rows: 950 rooms at 9 a row make 105 full rows and
    // 5 rooms over, so 106 rows are needed.
    void manyRoomsInOneSource()
    {
        StoreSetting(9, 83);
        // Adding 1000 keeps all the numbers at four digits, M1001 to M1950, so that sorting them
        // as text gives the numeric order.
        MoneyExec(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 950) "
                                 "INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ORDER_ID) "
                                 "SELECT 'M' || (1000 + I), '001002', 'M' || (1000 + I), '001002' FROM N"));
        TChart w;
        w.Select(QStringLiteral("001002"));
        QCOMPARE(int(w.form->RoomCells.size()), 950);
        QCOMPARE(w.form->QZStrGrid1->RowCount(), 106);
        // The last row has index 105 and holds five rooms in columns 0 to 4. M1950 is therefore in
        // column 4, and column 5 is blank.
        QCOMPARE(w.form->QZStrGrid1->Cells(4, 105), QStringLiteral("M1950"));
        QCOMPARE(w.form->QZStrGrid1->Cells(5, 105), QString());
    }

    // Without a stored row the column count follows from the width of the grid, so the expected
    // value is worked out here and not written down.
    void noSettingsRowFitsTheGrid()
    {
        TChart w;
        TSellRoomPictureForm& f = *w.form;
        w.Select(QStringLiteral("001"));
        QCOMPARE(f.QZStrGrid1->DefaultColWidth(), 83);
        QCOMPARE(f.QZStrGrid1->DefaultRowHeight(), 27);
        // A column takes 83 pixels plus one for the grid line. A viewport 900 pixels wide, for
        // instance, would hold 900 / 84 = 10 whole columns.
        const int fit = f.QZStrGrid1->viewport()->width() / 84;
        QVERIFY2(fit > 5, qPrintable(QString::number(fit)));
        QCOMPARE(f.QZStrGrid1->ColCount(), fit);
        // every column whole in sight
        QVERIFY(f.QZStrGrid1->CellRect(fit - 1, 0).right() <= f.QZStrGrid1->viewport()->width() + f.QZStrGrid1->frameWidth());
    }

    // Two fallbacks are kept apart. A missing status, status row or colour gives the form colour,
    // but a colour that is present and cannot be read gives the chart's background, the same as a
    // cell without a room.
    void cellColours_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<quint32>("brush");
        QTest::addColumn<quint32>("text");
        const quint32 black = 0;
        QTest::newRow("a colour name") << "Z1" << false << quint32(kRed) << black;
        QTest::newRow("a status without a colour: the form colour") << "Z4" << false << quint32(SessionFormColor) << black;
        QTest::newRow("an unreadable colour: the chart's background") << "Z5" << false << quint32(0xFEFCDA) << black;
        QTest::newRow("a status without a row: the form colour") << "Z6" << false << quint32(SessionFormColor) << black;
        QTest::newRow("no status: the form colour") << "Z2" << false << quint32(SessionFormColor) << black;
        QTest::newRow("the selected cell: black, its colour as text") << "Z1" << true << black << quint32(kRed);
        QTest::newRow("no room in the cell") << QString() << false << quint32(0xFEFCDA) << black;
    }
    void cellColours()
    {
        QFETCH(QString, room);
        QFETCH(bool, selected);
        QFETCH(quint32, brush);
        QFETCH(quint32, text);
        TScopedFormStandIn<TShowEditRoomInput> editor;
        TChart w;
        w.Select(QStringLiteral("002"));
        // Six rooms come nowhere near row 50, so this position serves as the cell without a room.
        int row = 50, col = 0;
        if (!room.isEmpty()) {
            const TRoomCell* c = w.Find(room);
            QVERIFY(c);
            // The position is copied before the click, so nothing later depends on the pointer
            // into RoomCells.
            row = c->Row;
            col = c->Col;
            if (selected)
                w.Click(room);
        }
        const TCellCanvas canvas = w.Canvas(row, col);
        QCOMPARE(TColorOf(canvas.Brush), TColor(brush));
        QCOMPARE(TColorOf(canvas.FontColor), TColor(text));
    }

    // The editor reports a new colour through a pointer in its input, and the chart repaints that
    // one cell without reading the rooms again. The test follows this from a click on the cell,
    // then from the button below, and last with no cell selected.
    void theEditorOpensOnTheRoomAndRecoloursItsCell()
    {
        // The two decimal settings get different values, 2 for money and 0 for price, so the check
        // of the editor's input would notice if they were swapped.
        MoneyExec(QStringLiteral("UPDATE QZ_DECIMAL_TABLE SET DECIMAL_NUMBER = 2 WHERE FORM_NAME = '房产销售管理'"));
        MoneyExec(QStringLiteral("UPDATE QZ_DECIMAL_TABLE SET DECIMAL_NUMBER = 0, SET_ABANDON = '全部进位' "
                                 "WHERE FORM_NAME = '房产销售单价'"));
        TScopedMessageRecorder rec;
        TScopedFormStandIn<TShowEditRoomInput> editor;
        // verified to 已售 in the editor: the status panel takes the sold colour
        editor.SetAnswer([](const TShowEditRoomInput& in) {
            *in.StatusColorBack = QStringLiteral("$0000FF00");
            return int(mrOk);
        });
        TChart w;
        TSellRoomPictureForm& f = *w.form;
        w.Select(QStringLiteral("002"));
        // rooms another workstation adds are not read until the next fill
        Room(QStringLiteral("Z7"), QStringLiteral("002"), {});
        w.Click(QStringLiteral("Z1"));
        QCOMPARE(editor.Inputs().size(), 1);
        const TShowEditRoomInput& in = editor.Last();
        QCOMPARE(in.RoomRecordID, QStringLiteral("Z1"));
        QCOMPARE(in.QyFieldName.data(), static_cast<TQZDataSet*>(f.QyFieldName));
        QVERIFY(in.QyFieldName->Active());
        QVERIFY(in.EmployeePicker);
        QCOMPARE(in.MoneyDecimalNumber, 2);
        QCOMPARE(in.PriceDecimalNumber, 0);
        QCOMPARE(in.PriceSetAbandon, QStringLiteral("全部进位"));
        // Z1 is the first room of node 002, so its index in RoomCells is 0 and its cell is at row
        // 0, column 0, the one read by Canvas(0, 0) below.
        QCOMPARE(f.SelectedIndex, 0);
        // SelectedColour still holds the red from the moment of the click, while the cell's own
        // Color has become green. The two are separate values, and only the second follows the
        // editor.
        QCOMPARE(f.SelectedColour, kRed);
        QCOMPARE(w.Find(QStringLiteral("Z1"))->Color, TColor(0x00FF00));
        // Still six although Z7 is now in the table, which shows that recolouring did not refill
        // the chart.
        QCOMPARE(int(f.RoomCells.size()), 6);
        // the selected cell is drawn black with the new colour
        QCOMPARE(TColorOf(w.Canvas(0, 0).FontColor), TColor(0x00FF00));
        QCOMPARE(TColorOf(f.RoomButton->Color()), clBlack);

        // the button opens the selected room the same way; an unchanged panel keeps the colour
        editor.SetAnswer({});
        f.Model_Button1->click();
        QCOMPARE(editor.Inputs().size(), 2);
        QCOMPARE(editor.Last().RoomRecordID, QStringLiteral("Z1"));
        QVERIFY(f.Model_Button1->isEnabled());
        QCOMPARE(w.Find(QStringLiteral("Z1"))->Color, TColor(0x00FF00));
        QCOMPARE(rec.Recorder.Texts(), QStringList());

        // without a selected cell it says so
        w.Select(QStringLiteral("001001"));
        f.Model_Button1->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList{"没有选择房产资料"});
        QCOMPARE(editor.Inputs().size(), 2);
    }

    // Two separate rights are at work. The status rights decide whether a room opens, and the
    // verify flag, the sixth letter, decides whether its buyer appears in the hint. In the second
    // row the buyer of Z3 is therefore shown although the room itself stays closed.
    void statusRightsAndTheHint_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("verifyFlags");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("hintOfZ3");
        QTest::newRow("status rights, no rows: only the room without a status opens")
            << false << "YNNYYNN" << QStringList{"Z2"}
            << QStringList{"您没有查看房屋状态是 红 的房屋的权限", "您没有查看房屋状态是 已售 的房屋的权限"} << QString();
        QTest::newRow("with the verify right the buyer shows")
            << false << "YNNYYYN" << QStringList{"Z2"}
            << QStringList{"您没有查看房屋状态是 红 的房屋的权限", "您没有查看房屋状态是 已售 的房屋的权限"}
            << QStringLiteral("赵六");
        QTest::newRow("an administrator is never restricted")
            << true << "YNNYYNN" << QStringList{"Z1", "Z2", "Z3"} << QStringList() << QStringLiteral("赵六");
    }
    void statusRightsAndTheHint()
    {
        QFETCH(bool, admin);
        QFETCH(QString, verifyFlags);
        QFETCH(QStringList, opened);
        QFETCH(QStringList, messages);
        QFETCH(QString, hintOfZ3);
        // This setting switches the status restriction on. Other tests open Z1 without the row and
        // without any status right. The user has no right rows here, so a room with a status is
        // refused.
        MoneyExec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('房屋状态管理', '是')"));
        GrantRights(*m_db, QStringLiteral("U1"), 1, 7, verifyFlags);
        // Set in each data row, false as well as true, and before the chart is built.
        SessionIsAdmin = admin;
        TScopedMessageRecorder rec;
        TScopedFormStandIn<TShowEditRoomInput> editor;
        TChart w;
        w.Select(QStringLiteral("002"));
        // every room stays on the chart; the rights govern opening only
        QCOMPARE(int(w.form->RoomCells.size()), 6);
        // The order of the clicks fixes the order of the expected messages: Z1 is refused for 红
        // first, then Z3 for 已售.
        for (const char* room : {"Z1", "Z2", "Z3"})
            w.Click(QString::fromLatin1(room));
        QStringList got;
        for (const TShowEditRoomInput& in : editor.Inputs())
            got << in.RoomRecordID;
        QCOMPARE(got, opened);
        QCOMPARE(rec.Recorder.Texts(), messages);
        w.form->QZStrGrid1MouseEnterCell(w.Find(QStringLiteral("Z3"))->Col, w.Find(QStringLiteral("Z3"))->Row);
        QCOMPARE(w.form->RoomButton->toolTip(), hintOfZ3);
        QCOMPARE(w.form->RoomButton->Caption(), QStringLiteral("Z3"));
        // a room without a buyer has no hint
        w.form->QZStrGrid1MouseEnterCell(w.Find(QStringLiteral("Z2"))->Col, w.Find(QStringLiteral("Z2"))->Row);
        QCOMPARE(w.form->RoomButton->toolTip(), QString());
    }

    // The count is checked before the width and the first failure ends the check, so two bad
    // values give one message. An empty box counts as zero. Only the last row of the table reaches
    // the database.
    void settingsDialog_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("stored");
        QTest::newRow("both 0: only the count is named") << "0" << "0" << QStringList{"每行房屋数量必须大于零"} << "0||";
        QTest::newRow("empty boxes") << "" << "" << QStringList{"每行房屋数量必须大于零"} << "0||";
        QTest::newRow("a negative count") << "-3" << "90" << QStringList{"每行房屋数量必须大于零"} << "0||";
        QTest::newRow("no width yet") << "6" << "0" << QStringList{"每个显示宽度必须大于零"} << "0||";
        QTest::newRow("stored") << "6" << "90" << QStringList() << "1|6|90";
    }
    void settingsDialog()
    {
        QFETCH(QString, count);
        QFETCH(QString, width);
        QFETCH(QStringList, messages);
        QFETCH(QString, stored);
        TScopedMessageRecorder rec;
        TSetRoomPictureForm d;
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("房产销控图设置窗口"));
        // focusWidget names the child that has the focus within the dialog even if the dialog is
        // not the active window, so the check does not depend on the window manager.
        QCOMPARE(d.focusWidget(), static_cast<QWidget*>(d.QZEdit1));
        d.QZEdit1->setText(count);
        d.QZEdit2->setText(width);
        // Esc presses 确定
        QTest::keyClick(&d, Qt::Key_Escape);
        QCOMPARE(rec.Recorder.Texts(), messages);
        // A refused value leaves the dialog open, which shows as a result still at 0.
        QCOMPARE(d.result(), messages.isEmpty() ? int(mrOk) : 0);
        QCOMPARE(StoredSetting(), stored);
    }

    // The first confirmation inserts the user's row and the second updates it, so the stored row
    // count must stay at 1. The chart has to lay itself out again each time without a node being
    // chosen anew.
    void settingsInsertThenUpdateAndTheChartFollows()
    {
        TScopedMessageRecorder rec;
        int shown = 0;
        QString count = QStringLiteral("3"), width = QStringLiteral("100");
        QStringList offered;
        // The lambda captures count and width by reference, so changing count further down changes
        // what is typed at the second opening. Dialogs of another kind are cancelled and not
        // counted.
        TChart w([&](QDialog& d) {
            auto* s = qobject_cast<TSetRoomPictureForm*>(&d);
            if (!s)
                return int(mrCancel);
            ++shown;
            offered << s->QZEdit1->text() + QLatin1Char('/') + s->QZEdit2->text();
            s->QZEdit1->setText(count);
            s->QZEdit2->setText(width);
            s->Button_ok->click();
            return s->result();
        });
        TSellRoomPictureForm& f = *w.form;
        w.Select(QStringLiteral("001"));
        // The fitted column count is taken before the first change because the dialog is expected
        // to offer exactly that number.
        const int fit = f.QZStrGrid1->ColCount();
        ClickCommandButton(f.Button_Other, &f);
        QCOMPARE(StoredSetting(), QStringLiteral("1|3|100"));
        QCOMPARE(f.QZStrGrid1->DefaultColWidth(), 100);
        // At three a row the five rooms of A楼 take two rows, the empty B楼 one blank row, and the
        // twelve rooms of C楼 four rows.
        QCOMPARE(w.Rows(), (QStringList{"A1 A2 A3", "A4 A5", "", "C01 C02 C03", "C04 C05 C06", "C07 C08 C09", "C10 C11 C12"}));
        count = QStringLiteral("4");
        ClickCommandButton(f.Button_Other, &f);
        QCOMPARE(StoredSetting(), QStringLiteral("1|4|100"));
        QCOMPARE(f.QZStrGrid1->ColCount(), 4);
        // the dialog opened on the columns shown and the width stored (0: none yet)
        QCOMPARE(offered, (QStringList{QString::number(fit) + QStringLiteral("/0"), QStringLiteral("3/100")}));
        QCOMPARE(shown, 2);
        // "关闭" stores nothing and changes nothing
        TSetRoomPictureForm d;
        d.QZEdit1->setText(QStringLiteral("8"));
        d.QZEdit2->setText(QStringLiteral("50"));
        d.Button_Close->click();
        QCOMPARE(d.result(), int(mrCancel));
        QCOMPARE(StoredSetting(), QStringLiteral("1|4|100"));
        // the next opening reads the user's row
        TChart again;
        QCOMPARE(again.form->QZStrGrid1->DefaultColWidth(), 100);
        again.Select(QStringLiteral("001001"));
        QCOMPARE(again.form->QZStrGrid1->ColCount(), 4);
        QCOMPARE(rec.Recorder.Texts(), QStringList());
    }

    // Row colours depend on date and state: overdue, due today, or none for a void reminder.
    // Verifying someone else's reminder also needs the management right, which is tried first
    // without and then with it.
    void reminderPaneColoursAndVerify()
    {
        using namespace AwakeFixture;
        const QDate today = kToday;
        Add({QStringLiteral("2024000001"), QStringLiteral("Z1"), QStringLiteral("002"), QStringLiteral("002"), today.addDays(-1)});
        Add({QStringLiteral("2024000002"), QStringLiteral("Z2"), QStringLiteral("002"), QStringLiteral("002"), today});
        // Nine days late but void, so it must stay white: the state counts before the date.
        Add({QStringLiteral("2024000003"), QStringLiteral("G001"), QStringLiteral("002"), QStringLiteral("002"),
             today.addDays(-9), QStringLiteral("作废提醒")});
        // Entered by 王五, while the session's user is 张三. That makes it another user's reminder and
        // brings the management right into play.
        Add({QStringLiteral("2024000004"), QStringLiteral("A1"), QStringLiteral("001001"), QStringLiteral("001"), today,
             QStringLiteral("有效提醒"), QStringLiteral("王五")});
        TScopedMessageRecorder rec;
        int statusShown = 0;
        const TModalRunner answers = [&](QDialog& d) {
            if (auto* s = qobject_cast<TSetStatusForm*>(&d)) {
                ++statusShown;
                s->QZComboBox1->setCurrentIndex(s->QZComboBox1->findText(QStringLiteral("作废提醒")));
                s->Button_OK->click();
                return s->result();
            }
            return int(mrCancel);
        };
        TChart w(answers);
        TSellRoomPictureForm& f = *w.form;
        w.Select(QStringLiteral("002"));
        // The reminder list is not read until its pane is shown, so choosing a node on the chart
        // pane leaves the query closed.
        QVERIFY(!f.QyAwake->Active());
        QVERIFY(!f.button_check->isEnabled() && !f.button_print->isEnabled() && f.Button_Other->isEnabled());
        f.RadioButton4->click();
        QCOMPARE(f.PanelMain->currentWidget(), f.PanelAwake);
        QVERIFY(f.button_check->isEnabled() && f.button_print->isEnabled() && !f.Button_Other->isEnabled());
        QCOMPARE(f.QyAwake->RecordCount(), 3);
        QCOMPARE(f.DBGrid4->FormName, QStringLiteral("SellClientRoomForm4"));
        QCOMPARE(f.DBGrid4->LayoutTable, QStringLiteral("SYS_EDIFICE_AWAKE_TABLE"));
        QCOMPARE(int(f.AwakeFields.size()), 15);
        // Finds the row by its ID and runs the grid's own colour handler on a canvas that starts
        // white, so a row the handler leaves alone comes back as white. An ID that is not in the
        // list gives 1, which equals none of the expected colours.
        auto brushOf = [&](const QString& id) {
            for (int r = 0; r < f.QyAwake->RecordCount(); ++r)
                if (f.QyAwake->RowText(r, f.QyAwake->FieldByName(QStringLiteral("AWAKE_ID")).Index()) == id) {
                    TCellCanvas canvas;
                    canvas.Brush = Qt::white;
                    f.DBGrid4->OnApplyCellAttr(f.DBGrid4, nullptr, r, canvas, TGridDrawState());
                    return TColorOf(canvas.Brush);
                }
            return TColor(1);
        };
        QCOMPARE(brushOf(QStringLiteral("2024000001")), TColor(0xD9D9FF));
        QCOMPARE(brushOf(QStringLiteral("2024000002")), TColor(0xD7FFEB));
        QCOMPARE(brushOf(QStringLiteral("2024000003")), TColor(0xFFFFFF));
        // a day later today's reminder is overdue too
        SetToday(kToday.addDays(1));
        QCOMPARE(brushOf(QStringLiteral("2024000002")), TColor(0xD9D9FF));

        // the root: every reminder (no project rights in force)
        w.Select(QStringLiteral("G001"));
        QCOMPARE(f.QyAwake->RecordCount(), 4);
        f.QyAwake->Locate(QStringLiteral("AWAKE_ID"), QStringLiteral("2024000004"));
        ClickCommandButton(f.button_check, &f);
        QCOMPARE(rec.Recorder.Texts(), QStringList{"您没有管理权限，不能修改其他用户录入的事务提醒资料"});
        QCOMPARE(statusShown, 0);
        // with the window's management right the status dialog opens and the row is written
        GrantRights(*m_db, QStringLiteral("U1"), 1, 7, QStringLiteral("YNNYYNY"));
        // A new window is opened after the grant, so the result does not depend on when an open
        // window reads its rights.
        TChart manager(answers);
        // Only reminder 2024000004 belongs to this node, so it is the current row without a call
        // to Locate.
        manager.Select(QStringLiteral("001001"));
        manager.form->RadioButton4->click();
        ClickCommandButton(manager.form->button_check, manager.form.get());
        QCOMPARE(statusShown, 1);
        QCOMPARE(Stored(QStringLiteral("SELECT STATUS FROM QZ_ROOM_AWAKE_TABLE WHERE AWAKE_ID = '2024000004'")),
                 QStringLiteral("作废提醒"));
        QCOMPARE(Stored(QStringLiteral("SELECT VERIFY_NAME FROM QZ_ROOM_AWAKE_TABLE WHERE AWAKE_ID = '2024000004'")),
                 QStringLiteral("张三"));
    }

    // Each pane has its own condition and caption, and switching panes brings back both. The same
    // find dialog serves the two, so its columns and title must change with the pane in view.
    void eachPaneKeepsItsFind()
    {
        using namespace AwakeFixture;
        Add({QStringLiteral("2024000001"), QStringLiteral("Z1"), QStringLiteral("002"), QStringLiteral("002"), kToday});
        Add({QStringLiteral("2024000002"), QStringLiteral("Z2"), QStringLiteral("002"), QStringLiteral("002"), kToday,
             QStringLiteral("有效提醒"), QStringLiteral("张三"), QStringLiteral("签约")});
        TScopedMessageRecorder rec;
        // Declared before the chart because the chart's runner answers from it. Later assignments
        // to user.Find change what the next find dialog returns.
        TMoneyUser user;
        user.FindOk = true;
        user.Find = {{QStringLiteral("房产地址"), QStringLiteral("等于"), QStringLiteral("楼002")}};
        TChart w(user.Runner());
        TSellRoomPictureForm& f = *w.form;
        w.Select(QStringLiteral("002"));
        ClickCommandButton(f.button_find, &f);
        const QString chartCaption = f.QZ3DLabel1->Caption();
        QVERIFY(chartCaption.contains(QStringLiteral("楼002")));
        QCOMPARE(int(f.RoomCells.size()), 6);
        f.RadioButton4->click();
        QCOMPARE(f.QZ3DLabel1->Caption(), QStringLiteral("查找条件："));
        // Both reminders are listed, so the address condition entered on the chart has not carried
        // over to this pane.
        QCOMPARE(f.QyAwake->RecordCount(), 2);
        user.Find = {{QStringLiteral("提醒内容"), QStringLiteral("等于"), QStringLiteral("签约")}};
        ClickCommandButton(f.button_find, &f);
        QCOMPARE(f.FindFormDialog->Caption, QStringLiteral("房产事务提醒资料"));
        QCOMPARE(f.QyAwake->RecordCount(), 1);
        const QString awakeCaption = f.QZ3DLabel1->Caption();
        QVERIFY(awakeCaption.contains(QStringLiteral("签约")));
        // the same find again reloads the list for the same node
        Add({QStringLiteral("2024000003"), QStringLiteral("Z3"), QStringLiteral("002"), QStringLiteral("002"), kToday,
             QStringLiteral("有效提醒"), QStringLiteral("张三"), QStringLiteral("签约")});
        ClickCommandButton(f.button_find, &f);
        QCOMPARE(f.QyAwake->RecordCount(), 2);
        f.RadioButton2->click();
        QCOMPARE(f.QZ3DLabel1->Caption(), chartCaption);
        QCOMPARE(int(f.RoomCells.size()), 6);
        f.RadioButton4->click();
        QCOMPARE(f.QZ3DLabel1->Caption(), awakeCaption);
        // the find dialog takes the room columns again on the chart
        f.RadioButton2->click();
        user.Find = {{QStringLiteral("房产地址"), QStringLiteral("等于"), QStringLiteral("楼001001")}};
        w.Select(QStringLiteral("001"));
        ClickCommandButton(f.button_find, &f);
        QCOMPARE(f.FindFormDialog->Caption, QStringLiteral("房产资料"));
        // The other sources have no match left, and ChartRows ends at the last used row, so blank
        // rows after A楼 do not appear here.
        QCOMPARE(w.Rows(), QStringList{"A1 A2 A3 A4 A5"});
        QCOMPARE(rec.Recorder.Texts(), QStringList());
    }

    // Printing belongs to the reminder pane, and the room of a reminder opens under the same
    // status rights as a cell of the chart.
    void printAndTheRoomOfAReminder()
    {
        using namespace AwakeFixture;
        Add({QStringLiteral("2024000001"), QStringLiteral("G001"), QStringLiteral("002"), QStringLiteral("002"), kToday});
        Add({QStringLiteral("2024000002"), QStringLiteral("Z3"), QStringLiteral("002"), QStringLiteral("002"), kToday});
        // Switches the status restriction on. Z3 is sold and the user has no right to that status
        // yet, so its first opening has to fail.
        MoneyExec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('房屋状态管理', '是')"));
        TScopedMessageRecorder rec;
        TScopedFormStandIn<TSelectPrintTableInput> print;
        TScopedFormStandIn<TShowEditRoomInput> editor;
        TChart w;
        TSellRoomPictureForm& f = *w.form;
        w.Select(QStringLiteral("002"));
        // the chart pane prints nothing, even with the button forced on
        f.button_print->setEnabled(true);
        ClickCommandButton(f.button_print, &f);
        QCOMPARE(print.Inputs().size(), 0);
        f.RadioButton4->click();
        ClickCommandButton(f.button_print, &f);
        QCOMPARE(print.Inputs().size(), 1);
        const TSelectPrintTableInput& p = print.Last();
        QCOMPARE(p.PrintIndex, QStringLiteral("EdificeFormAwake"));
        QCOMPARE(p.TemplateKind, 1);
        QCOMPARE(p.TemplateTable, QStringLiteral("SYS_PRINT_ROOM_TABLE"));
        QCOMPARE(p.MasterDataSetRef, QStringLiteral("M,SellRoomPictureForm.QyAwake"));
        // The print window receives its data by name, so the form's object name and the query's
        // name together must lead back to this very query. Renaming either would break the link.
        QCOMPARE(FindNamedDataSet(p.MasterDataSetRef), static_cast<QObject*>(f.QyAwake));
        // Fewer than the 15 fields of the pane: two of them are not offered for printing.
        QCOMPARE(int(p.PrintFields.size()), 13);
        for (const TPrintFields& field : p.PrintFields)
            QVERIFY(field.AsColumn && !field.AsValue);
        QCOMPARE(p.ExcelReportName, QStringLiteral("房屋资料"));
        QCOMPARE(int(p.ExcelColumns.size()), 13);
        QVERIFY(p.ExcelEnabled);
        w.Select(QStringLiteral("G001"));
        ClickCommandButton(f.button_print, &f);
        // The report name follows the node: 房屋资料 for a region, another title for the root.
        QCOMPARE(print.Last().ExcelReportName, QStringLiteral("房屋事务提醒资料"));

        // the room of a reminder: none for a region's reminder; the status rights first
        w.Select(QStringLiteral("002"));
        f.QyAwake->Locate(QStringLiteral("AWAKE_ID"), QStringLiteral("2024000001"));
        f.SpeedButton2->click();
        f.QyAwake->Locate(QStringLiteral("AWAKE_ID"), QStringLiteral("2024000002"));
        f.SpeedButton2->click();
        QCOMPARE(rec.Recorder.Texts(), (QStringList{"没有该事务提醒资料的相关房产资料", "您没有查看房屋状态是 已售 的房屋的权限"}));
        QCOMPARE(editor.Inputs().size(), 0);
        // One row for 已售 is enough to let Z3 open, and the chart built next is the one expected to
        // honour it.
        MoneyExec(QStringLiteral("INSERT INTO SYS_USER_STATUS_RIGHT_TABLE (USE_ID, ROOM_STATUS_ID) VALUES ('U1', ?)"), {kSold});
        TChart allowed;
        allowed.Select(QStringLiteral("002"));
        allowed.form->RadioButton4->click();
        allowed.form->QyAwake->Locate(QStringLiteral("AWAKE_ID"), QStringLiteral("2024000002"));
        allowed.form->SpeedButton2->click();
        QCOMPARE(editor.Inputs().size(), 1);
        QCOMPARE(editor.Last().RoomRecordID, QStringLiteral("Z3"));
        QVERIFY(allowed.form->SpeedButton2->isEnabled());
        // an empty list
        allowed.Select(QStringLiteral("001002"));
        allowed.form->SpeedButton2->click();
        QCOMPARE(rec.Recorder.Texts().last(), QStringLiteral("没有事务提醒资料,不能有相关房产资料"));
    }

    // The picture button first asks which kind is wanted (room, model or region) and then opens
    // the window for it. The reminder button opens its window directly, provided the user may
    // browse reminders.
    void sideWindowsOfTheSelectedRoom()
    {
        MoneyExec(QStringLiteral("INSERT INTO QZ_ROOM_MODEL_TABLE (MODEL_RECORD_ID, REGION_RECORD_ID, ROOM_MODEL) "
                                 "VALUES ('MD1', '002', '两室一厅')"));
        MoneyExec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET MODEL_RECORD_ID = 'MD1' WHERE ROOM_RECORD_ID = 'Z1'"));
        TScopedMessageRecorder rec;
        // The editor answers with cancel, yet the clicked room stays selected; the side buttons
        // below depend on that.
        TScopedFormStandIn<TShowEditRoomInput> editor(mrCancel);
        TScopedFormStandIn<TSelectRoomPictureInput> roomPictures;
        TScopedFormStandIn<TSelectRoomModelPictureInput> modelPictures;
        int choice = 1;
        QString awakeOf, regionPictures;
        // This runner answers the real dialogs and notes what they were given. The choice dialog
        // is confirmed with the current choice, which counts from 1 while the radio group counts
        // from 0. The others are recorded and cancelled.
        TChart w([&](QDialog& d) {
            if (auto* items = qobject_cast<TSelectItemForm*>(&d)) {
                items->RadioGroup->SetItemIndex(choice - 1);
                items->Button_ok->click();
                return items->result();
            }
            if (auto* a = qobject_cast<TSelectRoomAwakeForm*>(&d))
                awakeOf = a->RoomRecordID + QLatin1Char('|') + a->RootRegionRecordID + QLatin1Char('|') + a->ClientName;
            if (auto* r = qobject_cast<TQZAttachmentListForm*>(&d))
                regionPictures = r->OwnerID + QLatin1Char('|') + r->TitleText + QLatin1Char('|')
                                 + (r->Rights.Add ? QStringLiteral("add") : QStringLiteral("browse"));
            return int(mrCancel);
        });
        TSellRoomPictureForm& f = *w.form;
        w.Select(QStringLiteral("002"));
        f.Region_Picture1->click();
        f.SpeedButton6->click();
        // Nothing has been clicked yet, so each of the two buttons gives its own message and no
        // choice dialog is needed.
        QCOMPARE(rec.Recorder.Texts(), (QStringList{"没有选择房产资料", "没有选择房产资料"}));
        w.Click(QStringLiteral("Z1"));
        f.Region_Picture1->click();
        QCOMPARE(roomPictures.Inputs().size(), 1);
        QCOMPARE(roomPictures.Last().OwnerID, QStringLiteral("Z1"));
        // The title is the address 楼002 followed directly by the room number Z1.
        QCOMPARE(roomPictures.Last().TitleText, QStringLiteral("楼002Z1"));
        QVERIFY(!roomPictures.Last().Rights.Add);
        choice = 2;
        f.Region_Picture1->click();
        QCOMPARE(modelPictures.Inputs().size(), 1);
        QCOMPARE(modelPictures.Last().OwnerID, QStringLiteral("MD1"));
        QCOMPARE(modelPictures.Last().TitleText, QStringLiteral("乙 两室一厅"));
        choice = 3;
        f.Region_Picture1->click();
        QCOMPARE(regionPictures, QStringLiteral("002|乙|browse"));
        QVERIFY(f.Region_Picture1->isEnabled());
        // Z2 has no model, so the second choice ends in a message and the count of model windows
        // stays at 1.
        w.Click(QStringLiteral("Z2"));
        choice = 2;
        f.Region_Picture1->click();
        QCOMPARE(rec.Recorder.Texts().last(), QStringLiteral("该房产没有户型资料"));
        QCOMPARE(modelPictures.Inputs().size(), 1);
        w.Click(QStringLiteral("Z3"));
        f.SpeedButton6->click();
        // Reads as room, root region and buyer, the three values handed to the reminder window.
        QCOMPARE(awakeOf, QStringLiteral("Z3|002|赵六"));
        // The fourth letter is now N, which withdraws browsing. The new chart then refuses to open
        // the reminder window for the same room.
        AwakeFixture::GrantAwakeRights(QStringLiteral("YNNNYNN"));
        TChart noBrowse;
        noBrowse.Select(QStringLiteral("002"));
        noBrowse.Click(QStringLiteral("Z3"));
        noBrowse.form->SpeedButton6->click();
        QCOMPARE(rec.Recorder.Texts().last(), QStringLiteral("您没有浏览事务提醒资料的权限"));
    }

    // Checks captions and relative positions instead of fixed coordinates, so fonts and styles may
    // differ, and saves a picture of each pane and of the settings dialog.
    void theWindowAsAUserSeesIt()
    {
        StoreSetting(9, 83);
        TScopedMessageRecorder rec;
        TScopedFormStandIn<TShowEditRoomInput> editor;
        TChart w;
        TSellRoomPictureForm& f = *w.form;
        QCOMPARE(f.windowTitle(), QStringLiteral("房产销售销控图表窗口"));
        QCOMPARE(f.objectName(), QStringLiteral("SellRoomPictureForm"));
        QCOMPARE(f.Button_Other->text(), QStringLiteral("设置"));
        QVERIFY(f.Button_Other->isVisible() && f.button_check->isVisible() && f.button_find->isEnabled());
        for (QWidget* hidden : {static_cast<QWidget*>(f.button_add), static_cast<QWidget*>(f.button_edit),
                                static_cast<QWidget*>(f.button_delete)})
            QVERIFY(!hidden->isVisible());
        w.Select(QStringLiteral("001"));
        // Selects a room so that the saved picture also shows a black cell.
        w.Click(QStringLiteral("C03"));
        // the tree on the left, the chart right of it under the condition line, the switches centred below
        QVERIFY(f.QZTreeView->mapTo(&f, QPoint()).x() < f.QZStrGrid1->mapTo(&f, QPoint()).x());
        QVERIFY(f.QZ3DLabel1->mapTo(&f, QPoint()).y() < f.QZStrGrid1->mapTo(&f, QPoint()).y());
        const QRect bar(f.Panel27->mapTo(&f, QPoint()), f.Panel27->size());
        const QRect switches(f.Panel28->mapTo(&f, QPoint()), f.Panel28->size());
        // QRect::center rounds to whole pixels, so two truly centred panels can differ by one.
        QVERIFY(qAbs(bar.center().x() - switches.center().x()) <= 1);
        QVERIFY(f.Panel5->mapTo(&f, QPoint()).y() > f.QZStrGrid1->mapTo(&f, QPoint()).y());
        QCOMPARE(f.Model_Button1->text(), QStringLiteral("房产和客户资料"));
        QCOMPARE(f.RadioButton2->text(), QStringLiteral("显示房产项目销控图"));
        // the hover button lies over its cell
        const TRoomCell* c = w.Find(QStringLiteral("C05"));
        f.QZStrGrid1MouseEnterCell(c->Col, c->Row);
        const QRect cell = f.QZStrGrid1->CellRect(c->Col, c->Row);
        // The button's position is measured in the grid's parent, while CellRect is measured in
        // the grid. The grid's own offset has to be added to compare them.
        QCOMPARE(f.RoomButton->geometry().topLeft(), f.QZStrGrid1->geometry().topLeft() + cell.topLeft());
        QCOMPARE(f.RoomButton->size(), QSize(83, 27));
        QVERIFY(f.grab().toImage().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("SellRoomPictureForm.png"))));
        f.RadioButton4->click();
        QCOMPARE(f.SpeedButton8->text(), QStringLiteral("事务提醒编辑"));
        QVERIFY(f.grab().toImage().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("SellRoomPictureForm-awake.png"))));

        TSetRoomPictureForm d;
        // Typed in only to give the saved picture sensible contents; the dialog is never
        // confirmed, so nothing is stored.
        d.QZEdit1->setText(QStringLiteral("9"));
        d.QZEdit2->setText(QStringLiteral("83"));
        d.show();
        QCOMPARE(d.frameGeometry().size().width() <= 328, true);
        QCOMPARE(d.Label1->text(), QStringLiteral("每行房屋数量"));
        QCOMPARE(d.Label2->text(), QStringLiteral("每个显示宽度"));
        QVERIFY(d.Label1->geometry().right() < d.QZEdit1->geometry().left());
        QVERIFY(d.QZEdit1->geometry().bottom() < d.QZEdit2->geometry().top());
        QVERIFY(d.QZEdit2->geometry().bottom() < d.Button_ok->geometry().top());
        QCOMPARE(d.Button_ok->text(), QStringLiteral("确定"));
        QCOMPARE(d.Button_Close->text(), QStringLiteral("关闭"));
        QVERIFY(d.Button_ok->geometry().right() < d.Button_Close->geometry().left());
        QVERIFY(d.grab().toImage().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("SetRoomPictureForm.png"))));
        QCOMPARE(rec.Recorder.Texts(), QStringList());
    }
};

// Supplies main with the QApplication that widgets need. The moc output is included after it
// because a class with Q_OBJECT defined in a source file needs its generated code in that same
// file.
QTEST_MAIN(TestSellRoomPicture)
#include "tst_sellroompicture.moc"
