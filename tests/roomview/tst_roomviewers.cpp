// QZ_DB_TEST: the room viewer and the sale-side room editor: their layout
// (the remark rules, the measured-area row, the black model caption), the
// room they load and step along, the status bar, the commands they offer,
// the side windows' rights, the write-back of an attached-rooms sum, the
// receipts print's running unpaid amount, the ROOM_DATE_FIELD1 picker, and
// both windows as a user sees them.
#include "QZComboEditUnit.h"
#include "QZDataSourceUnit.h"
#include "QZFooterUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZRoomFieldUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZSlotLayoutUnit.h"
#include "QZTestPictures.h"
#include "QZTestRights.h"
#include "QZTestSession.h"
#include "QZUpdateSQL.h"
#include "SelectItemFormUnit.h"
#include "ShowEditRoomFormUnit.h"
#include "ShowRoomFormUnit.h"

#include <QCalendarWidget>
#include <QDir>
#include <QtTest>

namespace {

void Exec(const QString& sql, const QVariantList& params = {})
{
    QVERIFY2(ExecSQL(kDataBaseAlias, sql, params), qPrintable(sql));
}

QString Stored(const QString& sql, const QVariantList& params = {})
{
    const QString text = GetSQLString(kDataBaseAlias, sql, params);
    return text.isEmpty() ? text : MoneyTextToDecimal(text).ToString();
}

// Layout rows "FIELD_NAME caption mode slot".
void AddLayout(const QStringList& rows)
{
    for (const QString& row : rows) {
        const QStringList p = row.split(QLatin1Char(' '));
        Exec(QStringLiteral("INSERT INTO SYS_ROOM_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, "
                            "FIELD_DISPLAY_WIDTH, FIELD_ORDER) VALUES (?, ?, 'String', ?, 10, ?)"),
             {p[0], p[1], p[2], p[3].toInt()});
    }
}

// Number columns (mode T) in the given slots, and the remark.
QStringList SlotRows(const QList<int>& used)
{
    QStringList rows{QStringLiteral("ROOM_TEXT_NOTE 备注 T 33")};
    const QStringList numbers{"ROOM_NUMBER_FIELD1", "ROOM_NUMBER_FIELD2", "PUBLIC_AREA", "INSIDE_AREA", "BUILD_AREA",
                              "REAL_SELL_PRICE", "REAL_ROOM_MONEY", "REAL_ROOM_SUM_MONEY", "ROOM_OWE_MONEY",
                              "COMMISSION_OWE_MONEY", "ROOM_PAY_MONEY", "ROOM_FIRST_PAY_MONEY", "COMMISSION_MONEY",
                              "COMMISSION_PAY_MONEY", "REAL_PERTAIN_ROOM_MONEY", "REAL_PERTAIN_FACILITY_MONEY"};
    for (int i = 0; i < used.size(); ++i)
        rows << QStringLiteral("%1 列%2 T %3").arg(numbers.value(i)).arg(i).arg(used[i]);
    return rows;
}

// Two rooms of one floor: R1 sold (total 100000), R2 for sale without a status colour.
void AddRooms()
{
    Exec(QStringLiteral("UPDATE QZ_ROOM_STATUS_TABLE SET STATUS_COLOR = 'clYellow' WHERE ROOM_STATUS_ID = 'SS2007000003'"));
    Exec(QStringLiteral("UPDATE QZ_ROOM_STATUS_TABLE SET STATUS_COLOR = NULL WHERE ROOM_STATUS_ID = 'SS2007000001'"));
    Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME) VALUES ('001', 'G001', '晴川花园')"));
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, ROOM_ID, HOUSE_ADD, ROOM_STATUS_ID, "
                        "CLIENT_NAME, REAL_ROOM_MONEY, REAL_ROOM_SUM_MONEY, ROOM_PAY_MONEY, ROOM_OWE_MONEY, ROOM_DATE_FIELD1) VALUES "
                        "('001001', 'R1', '101', '晴川花园1号楼', 'SS2007000003', '李四', 100000, 100000, 50000, 50000, NULL), "
                        "('001001', 'R2', '102', '晴川花园1号楼', 'SS2007000001', NULL, 300000, 300000, NULL, 300000, '2024-01-02 00:00:00')"));
}

QString Text(QWidget* w) { return CaptionText(w); }

// The opener's list: the rooms' ids (a reminder list or a report holds more).
struct TSourceList {
    TQZQuery Query;
    TQZQuery Layout;
    TSourceList()
    {
        Query.SetSQL(QStringLiteral("SELECT ROOM_RECORD_ID FROM QZ_ROOM_TABLE ORDER BY ROOM_RECORD_ID"));
        Query.OpenData();
        Layout.SetSQL(kRoomLayoutSQL);
        Layout.OpenData();
    }
};

template <class TForm> TQZFormPtr<TForm> OpenViewer(TSourceList& list, const QString& roomId = {})
{
    auto f = MakeForm<TForm>(nullptr);
    if constexpr (std::is_same_v<TForm, TShowRoomForm>) {
        TShowRoomInput in;
        in.SourceQuery = &list.Query;
        in.QyFieldName = &list.Layout;
        in.MoneyDecimalNumber = 2;
        in.Rights.Print = true;
        f->TakeInput(in);
    } else {
        TShowEditRoomInput in;
        in.RoomRecordID = roomId;
        in.SourceQuery = &list.Query;
        in.QyFieldName = &list.Layout;
        f->TakeInput(in);
    }
    f->show();
    return f;
}

QColor Background(QLabel* l) { return l->palette().color(QPalette::Window); }

int ButtonLeft(QWidget* f, const char* name) { return f->findChild<QWidget*>(QString::fromLatin1(name))->x(); }

void Save(QWidget& w, const QString& name)
{
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
    QVERIFY(w.grab().toImage().save(QDir(ScreenshotFolder()).filePath(name + QStringLiteral(".png"))));
}

} // namespace

class TestRoomViewers : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    // The choice the user makes in the item dialogs (0: he closes them), and what they offered.
    int m_choice = 0;
    QStringList m_offered;
    QString m_date;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = FreshSessionDb();
        AddRooms();
        m_choice = 0;
        m_offered.clear();
        m_date.clear();
        SetModalRunner([this](QDialog& d) {
            if (auto* choice = qobject_cast<TSelectItemForm*>(&d)) {
                m_offered << choice->RadioGroup->Items();
                if (m_choice == 0)
                    return int(QDialog::Rejected);
                choice->RadioGroup->SetItemIndex(m_choice - 1);
                choice->Button_ok->click();
                return choice->result();
            }
            if (auto* calendar = d.findChild<QCalendarWidget*>()) {
                if (m_date.isEmpty())
                    return int(mrCancel);
                calendar->setSelectedDate(QDate::fromString(m_date, QStringLiteral("yyyy-MM-dd")));
                return int(mrOk);
            }
            return int(mrCancel);
        });
    }
    void cleanup()
    {
        SetModalRunner(nullptr);
        m_db.reset();
    }

    // The remark goes into the first empty row from the bottom; the viewer's
    // measured-area row follows it; the model caption keeps its design colour.
    void layout_data()
    {
        QTest::addColumn<QList<int>>("used");
        QTest::addColumn<int>("remarkTop");
        QTest::newRow("rows 1 to 3 used") << QList<int>{1, 5, 9} << 70;
        QTest::newRow("all eight rows used") << QList<int>{1, 5, 9, 13, 17, 21, 25, 29} << 170;
        QTest::newRow("rows 2 and 3 empty, 4 to 8 used") << QList<int>{13, 17, 21, 25, 29} << 30;
        QTest::newRow("row 7 empty, rows 6 and 8 used") << QList<int>{1, 5, 9, 13, 17, 21, 29} << 130;
        QTest::newRow("no layout row but the remark") << QList<int>{} << 30;
    }
    void layout()
    {
        QFETCH(QList<int>, used);
        QFETCH(int, remarkTop);
        QStringList rows = SlotRows(used);
        rows << QStringLiteral("ROOM_MODEL 户型 ES 4") << QStringLiteral("ROOM_OWE_MONEY 欠款 T 3");
        AddLayout(rows);
        TSourceList list;
        auto viewer = OpenViewer<TShowRoomForm>(list);
        auto editor = OpenViewer<TShowEditRoomForm>(list, QStringLiteral("R1"));
        for (QWidget* f : {static_cast<QWidget*>(viewer.get()), static_cast<QWidget*>(editor.get())}) {
            auto* remark = f->findChild<QWidget*>(QStringLiteral("QZDBEdit_ROOM_TEXT_NOTE"));
            QCOMPARE(remark->y(), remarkTop);
            QCOMPARE(f->findChild<QWidget*>(QStringLiteral("Label33"))->y(), remarkTop + 4);
            auto* model = f->findChild<QLabel*>(QStringLiteral("Label4"));
            QCOMPARE(model->text(), QStringLiteral("户型"));
            QVERIFY(model->palette().color(QPalette::WindowText) != QColor(Qt::blue));
            QCOMPARE(f->findChild<QLabel*>(QStringLiteral("Label3"))->palette().color(QPalette::WindowText), QColor(Qt::blue));
        }
        // The viewer's measured-area row stands one row below the remark; the editor has none.
        auto* measured = viewer->findChild<QWidget*>(QStringLiteral("QZLDBComboEdit_BUILD_AREA"));
        QCOMPARE(measured->y(), remarkTop + 20);
        QCOMPARE(viewer->findChild<QWidget*>(QStringLiteral("Label59"))->y(), remarkTop + 24);
        QVERIFY(!editor->findChild<QWidget*>(QStringLiteral("QZLDBComboEdit_BUILD_AREA")));
    }

    // The room of the opener's current row, stepped along its list; the
    // status bar in the status colour (the user's form colour for none), the
    // status name in red; the title the room's address.
    void viewerStepsAlongTheList()
    {
        AddLayout(SlotRows({1, 2}) << QStringLiteral("CLIENT_NAME 客户 T 5"));
        TSourceList list;
        TScopedMessageRecorder rec;
        auto f = OpenViewer<TShowRoomForm>(list);
        QCOMPARE(f->QyShow->FieldByName(QStringLiteral("ROOM_ADD")).AsString(), QStringLiteral("晴川花园1号楼101"));
        QCOMPARE(f->Label240->Caption(), QStringLiteral("晴川花园1号楼"));
        QCOMPARE(f->Panel3->text(), QStringLiteral("已售"));
        QCOMPARE(f->Panel3->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(Background(f->Panel3), QColor(Qt::yellow));
        QCOMPARE(f->findChild<TQZDBEdit*>(QStringLiteral("QZDBEdit_CLIENT_NAME"))->text(), QStringLiteral("李四"));
        f->button1_next->click();
        QCOMPARE(f->QyShow->FieldByName(QStringLiteral("ROOM_ID")).AsString(), QStringLiteral("102"));
        QCOMPARE(f->Panel3->text(), QStringLiteral("待售"));
        QCOMPARE(Background(f->Panel3), ColorOf(SessionFormColor));
        f->button1_next->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("已到最后一个纪录"));
        QCOMPARE(f->QyShow->FieldByName(QStringLiteral("ROOM_ID")).AsString(), QStringLiteral("102"));
        f->button1_first->click();
        QCOMPARE(f->QyShow->FieldByName(QStringLiteral("ROOM_ID")).AsString(), QStringLiteral("101"));
        // The templates reach the room by the window's name while it is shown.
        QCOMPARE(FindNamedDataSet(QStringLiteral("ShowRoomForm.QyShow")), f->QyShow);
        f->close();
        QVERIFY(!FindNamedDataSet(QStringLiteral("ShowRoomForm.QyShow")));
    }

    // F5 to F9 and F3 do nothing; F11 offers the two prints; the viewer's
    // buttons stand where they are designed.
    void viewerKeys()
    {
        TSourceList list;
        TScopedMessageRecorder rec;
        TScopedFormStandIn<TSelectPrintTableInput> print;
        auto f = OpenViewer<TShowRoomForm>(list);
        for (Qt::Key key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F3})
            QTest::keyClick(f.get(), key);
        QVERIFY(rec.Recorder.Shown.isEmpty());
        QVERIFY(!f->QyShow->IsEditing());
        QVERIFY(m_offered.isEmpty());
        m_choice = 1;
        QTest::keyClick(f.get(), Qt::Key_F11);
        QVERIFY(m_offered.contains(QStringLiteral("打印房产资料")));
        QVERIFY(m_offered.contains(QStringLiteral("打印房产销售收款资料")));
        QCOMPARE(print.Inputs().size(), 1);
        QCOMPARE(print.Last().PrintIndex, QStringLiteral("EditRoomForm"));
        QCOMPARE(print.Last().TemplateTable, QStringLiteral("SYS_PRINT_ROOM_TABLE"));
        QCOMPARE(print.Last().MasterDataSetRef, QStringLiteral("M,ShowRoomForm.QyShow"));
        QStringList offered;
        for (const TPrintFields& p : print.Last().PrintFields)
            if (!p.FieldName.isEmpty())
                offered << p.FieldName;
        // With no layout rows: the status, the position and the address.
        QCOMPARE(offered, (QStringList{"STATUS", "ROOM_ADD", "HOUSE_ADD"}));
        const QList<QPair<const char*, int>> lefts{{"button1_first", 196}, {"button1_prior", 272}, {"button1_next", 348},
                                                   {"button1_last", 424},  {"Button_Print", 500},  {"button_close", 576}};
        for (const auto& [name, left] : lefts)
            QCOMPARE(ButtonLeft(f.get(), name), left);
        QTest::keyClick(f.get(), Qt::Key_F12);
        QVERIFY(!f->isVisible());
    }

    // The receipts print: receipts in the order paid (same date: the larger
    // first), each with the amount still unpaid after it; nothing stored.
    void receiptsPrint()
    {
        for (const auto& [id, money, bill] : {std::tuple{"P1", "20000", "B1"}, std::tuple{"P2", "30000", "B2"}})
            Exec(QStringLiteral("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE, PAY_ROOM_DATE, "
                                "PAY_ROOM_MONEY, STATUS, PAY_ROOM_ID) VALUES ('R1', ?, '房款', '2024-03-01 00:00:00', ?, '未审核', ?)"),
                 {QString::fromLatin1(id), QString::fromLatin1(money), QString::fromLatin1(bill)});
        TSourceList list;
        TScopedFormStandIn<TSelectPrintTableInput> print;
        QStringList rows;
        print.SetAnswer([&rows](const TSelectPrintTableInput& in) {
            TQZDataSet& pay = *in.ExcelDataSet;
            for (pay.First(); !pay.Eof(); pay.Next())
                rows << MoneyTextToDecimal(pay.FieldByName(QStringLiteral("PAY_ROOM_MONEY")).AsString()).ToString() + QLatin1Char('/')
                            + MoneyTextToDecimal(pay.FieldByName(QStringLiteral("OWE_ROOM_MONEY")).AsString()).ToString();
            return int(mrOk);
        });
        auto f = OpenViewer<TShowRoomForm>(list);
        m_choice = 2;
        f->Button_Print->click();
        QCOMPARE(rows, (QStringList{"30000/70000", "20000/50000"}));
        const TSelectPrintTableInput& in = print.Last();
        QCOMPARE(in.PrintIndex, QStringLiteral("EditRoomPayForm"));
        QCOMPARE(in.TemplateKind, 2);
        QCOMPARE(in.ExcelReportName, QStringLiteral("晴川花园1号楼101房产销售收款单据"));
        QCOMPARE(in.ExcelColumns.size(), 9);
        QCOMPARE(in.MasterDetailPrintFields.at(6).FieldName, QStringLiteral("OWE_ROOM_MONEY"));
        QVERIFY(!in.MasterDetailPrintFields.at(6).AsValue && in.MasterDetailPrintFields.at(6).AsColumn);
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_PRINT_PAY_MONEY_TABLE")), QStringLiteral("0"));
        QVERIFY(!f->QyPay->Active());
    }

    // The side windows: the receipts window keeps only print, verify and
    // currency; no browse right refuses; a new attached-rooms sum is written
    // into the room (also a sold one), an equal one is not.
    void sideWindows()
    {
        GrantRights(*m_db, QStringLiteral("U1"), 1, 2, QStringLiteral("YYYYYYY"));
        GrantRights(*m_db, QStringLiteral("U1"), 1, 6, QStringLiteral("YYYNYYY"));
        Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET CONTRACT_RATE = 2, CONTRACT_MONEY = 1000 WHERE ROOM_RECORD_ID = 'R1'"));
        TSourceList list;
        TScopedMessageRecorder rec;
        TScopedFormStandIn<TSelectRoomIntoMneyEditInput> receipts;
        TScopedFormStandIn<TShowRoomEmployeeMoneyInput> staff;
        TScopedFormStandIn<TSelectClientRoomPertainRoomInput> attached;
        auto f = OpenViewer<TShowRoomForm>(list);
        f->SpeedButton4->click();
        QCOMPARE(receipts.Inputs().size(), 1);
        const TProgramRights r = receipts.Last().Rights;
        QVERIFY(!r.Add && !r.Edit && !r.Delete && !r.Browse);
        QVERIFY(r.Print && r.Verify && r.Currency);
        QCOMPARE(receipts.Last().QyRoom.data(), f->QyShow);
        f->SpeedButton8->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("您没有房产销售人员佣金资料的浏览权限"));
        QVERIFY(staff.Inputs().isEmpty());

        attached.SetAnswer([](const TSelectClientRoomPertainRoomInput&) {
            Exec(QStringLiteral("INSERT INTO QZ_REAL_PERTAIN_ROOM_TABLE (ROOM_RECORD_ID, PERTAIN_ROOM_NAME, REAL_PERTAIN_ROOM_MONEY) "
                                "VALUES ('R1', '车位', 80000)"));
            return int(mrOk);
        });
        f->SpeedButton3->click();
        QVERIFY(!attached.Last().Rights.Verify);
        QCOMPARE(Stored(QStringLiteral("SELECT REAL_PERTAIN_ROOM_MONEY FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R1'")),
                 QStringLiteral("80000"));
        QCOMPARE(Stored(QStringLiteral("SELECT REAL_ROOM_SUM_MONEY FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R1'")),
                 QStringLiteral("180000"));
        QCOMPARE(Stored(QStringLiteral("SELECT ROOM_OWE_MONEY FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R1'")),
                 QStringLiteral("130000"));
        // The agency-contract commission follows the new total.
        QCOMPARE(Stored(QStringLiteral("SELECT CONTRACT_REAL_MONEY FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R1'")),
                 QStringLiteral("3600"));
        QCOMPARE(Stored(QStringLiteral("SELECT CONTRACT_OUT_MONEY FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R1'")),
                 QStringLiteral("2600"));
        QCOMPARE(MoneyTextToDecimal(f->QyShow->FieldByName(QStringLiteral("REAL_ROOM_SUM_MONEY")).AsString()).ToString(),
                 QStringLiteral("180000"));
        QCOMPARE(MoneyTextToDecimal(f->QyShow->FieldByName(QStringLiteral("CONTRACT_REAL_MONEY")).AsString()).ToString(),
                 QStringLiteral("3600"));
        // The same sum again: the room is not written.
        Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_OWE_MONEY = 1 WHERE ROOM_RECORD_ID = 'R1'"));
        attached.SetAnswer({});
        f->SpeedButton3->click();
        QCOMPARE(Stored(QStringLiteral("SELECT ROOM_OWE_MONEY FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R1'")),
                 QStringLiteral("1"));
    }

    // Opened by a room's id: no moving, the six remaining buttons from Left 196
    // in steps of 76; without the user's rights its commands are off.
    void saleSideEditorById()
    {
        AddLayout({QStringLiteral("ROOM_DATE_FIELD1 签约日期 D 2")});
        TSourceList list;
        auto f = OpenViewer<TShowEditRoomForm>(list, QStringLiteral("R2"));
        QCOMPARE(f->QyShow->FieldByName(QStringLiteral("ROOM_ID")).AsString(), QStringLiteral("102"));
        for (QWidget* b : {f->button1_first, f->button1_prior, f->button1_next, f->button1_last})
            QVERIFY(b->isHidden());
        const QList<QPair<const char*, int>> lefts{{"button_edit", 196}, {"button_save", 272}, {"button_cancel", 348},
                                                   {"Button_Print", 424}, {"button_Ok", 500},  {"button_close", 576}};
        for (const auto& [name, left] : lefts)
            QCOMPARE(ButtonLeft(f.get(), name), left);
        for (QWidget* b : {static_cast<QWidget*>(f->button_edit), static_cast<QWidget*>(f->Button_Print),
                           static_cast<QWidget*>(f->button_Ok)})
            QVERIFY(!b->isEnabled());

        // The ROOM_DATE_FIELD1 picker acts only while the room is edited.
        auto* date = f->findChild<TQZDBComboEdit*>(QStringLiteral("QZDBComboEdit_ROOM_DATE_FIELD1"));
        m_date = QStringLiteral("2024-05-06");
        f->QZDBComboEdit_ROOM_DATE_FIELD1ButtonClick();
        QVERIFY(f->QyShow->FieldByName(QStringLiteral("ROOM_DATE_FIELD1")).AsString().startsWith(QStringLiteral("2024-01-02")));
        f->QyShow->Edit();
        bool keep = false;
        f->QZDBComboEdit_ROOM_DATE_FIELD1Select(keep); // filled: Enter moves on, no picker
        QVERIFY(!keep);
        QVERIFY(f->QyShow->FieldByName(QStringLiteral("ROOM_DATE_FIELD1")).AsString().startsWith(QStringLiteral("2024-01-02")));
        f->QZDBComboEdit_ROOM_DATE_FIELD1ButtonClick();
        QVERIFY(f->QyShow->FieldByName(QStringLiteral("ROOM_DATE_FIELD1")).AsString().startsWith(QStringLiteral("2024-05-06")));
        f->QyShow->FieldByName(QStringLiteral("ROOM_DATE_FIELD1")).SetAsString(QString());
        QVERIFY(date->text().isEmpty());
        m_date.clear();
        f->QZDBComboEdit_ROOM_DATE_FIELD1Select(keep); // empty, picker cancelled: the focus stays
        QVERIFY(keep);
        f->QyShow->Cancel();
    }

    // Without a room id the sale-side editor steps along the opener's list.
    void saleSideEditorAlongTheList()
    {
        TSourceList list;
        auto f = OpenViewer<TShowEditRoomForm>(list);
        QVERIFY(!f->button1_next->isHidden());
        QCOMPARE(ButtonLeft(f.get(), "button1_next"), 425);
        f->button1_next->click();
        QCOMPARE(f->QyShow->FieldByName(QStringLiteral("ROOM_ID")).AsString(), QStringLiteral("102"));
    }

    // Both windows with the default layout, as a user sees them.
    void screens()
    {
        TQZQuery layout;
        TQZUpdateSQL writer;
        SetupRoomLayoutQuery(layout, writer);
        EnsureDefaultRoomFields(layout);
        TSourceList list;
        auto viewer = OpenViewer<TShowRoomForm>(list);
        QCOMPARE(viewer->windowTitle(), QStringLiteral("房产和客户资料显示窗口"));
        QCOMPARE(viewer->size(), QSize(849, 372));
        QCOMPARE(viewer->SpeedButton1->text(), QStringLiteral("相关文档资料"));
        QCOMPARE(viewer->SpeedButton8->x(), 7 * 105);
        QVERIFY(viewer->findChild<QWidget*>(QStringLiteral("QZLDBComboEdit_INSIDE_AREA"))->isVisible());
        QCOMPARE(viewer->findChild<QLabel*>(QStringLiteral("Label44"))->text(), QStringLiteral("实测套内面积"));
        Save(*viewer, QStringLiteral("ShowRoomForm"));
        auto editor = OpenViewer<TShowEditRoomForm>(list, QStringLiteral("R1"));
        QCOMPARE(editor->windowTitle(), QStringLiteral("房产和客户资料编辑显示窗口"));
        QCOMPARE(editor->size(), QSize(849, 348));
        QCOMPARE(editor->button_Ok->text(), QStringLiteral("审核[F3]"));
        Save(*editor, QStringLiteral("ShowEditRoomForm"));
    }
};

QTEST_MAIN(TestRoomViewers)
#include "tst_roomviewers.moc"
