// QZ_DB_TEST
// Receipts booked at the same moment by several workstations: child
// processes of this program, each a workstation with its own number and
// connection, book receipts through the receipts window on the rooms of one
// floor. Every save goes through, every receipt key (and every bill number
// the windows draw) is used once, and each room's paid and owed amounts are
// those of its stored receipts. A bill number a window drew and found taken
// is drawn again without a question.
#include "QZIdTableUnit.h"
#include "QZMessageService.h"
#include "QZSessionUnit.h"
#include "QZTestSession.h"
#include "QZTestWorkstations.h"
#include "QZTransaction.h"
#include "SaleMoneyFixtures.h"
#include "SelectRoomIntoMneyEditFormUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QtTest>

namespace {

const char* const kWorkerSwitch = "--receipt-worker";

// One workstation: waits for the start signal (a file), then books `count`
// receipts of 100.01 on its room, printing every message it was shown and
// how many were saved.
int RunWorker(const QStringList& args)
{
    // workstation, backend, server, database, user, password, room, count, go-file
    if (args.size() < 10)
        return 2;
    const TConnectionParams p = TTestWorkstations::LinkFrom(args, 2);
    const QString room = args[7];
    const int count = args[8].toInt();
    const QString go = args[9];
    QTextStream out(stdout);

    InitSessionValues();
    SessionComputerID = args[1];
    SessionUserID = QStringLiteral("U1");
    SessionUserName = QStringLiteral("张三");
    SessionWorkDate = QStringLiteral("2024-03-05");
    TQZDatabase link(kDataBaseAlias);
    if (!link.Open(p)) {
        out << "cannot open: " << link.LastError() << Qt::endl;
        return 3;
    }
    TScopedMessageRecorder messages;
    int saved = 0;
    {
        TRoomList rooms;
        if (!rooms.Query.Locate(QStringLiteral("ROOM_RECORD_ID"), room)) {
            out << "no room " << room << Qt::endl;
            return 4;
        }
        TSelectRoomIntoMneyEditForm window;
        window.QyRoom = &rooms.Query;
        window.Rights.Add = window.Rights.Edit = window.Rights.Delete = window.Rights.Browse = true;
        window.show();
        TTestWorkstations::WaitForStart(go);
        for (int i = 0; i < count; ++i) {
            window.button_add->click();
            if (window.Query->State() != TDataSetState::Insert) {
                out << "not inserting" << Qt::endl;
                continue;
            }
            window.Query->FieldByName(QStringLiteral("PAY_TYPE")).SetAsString(QStringLiteral("分期付款"));
            window.Query->FieldByName(QStringLiteral("PAY_ROOM_MONEY")).SetAsString(QStringLiteral("100.01"));
            window.button_save->click();
            if (window.Query->Saved && !window.Query->IsEditing())
                ++saved;
            else if (window.Query->IsEditing())
                window.button_cancel->click();
        }
    }
    for (const QString& text : messages.Recorder.Texts())
        out << "message: " << text << Qt::endl;
    out << "saved " << saved << Qt::endl;
    return saved == count ? 0 : 1;
}

// The receipts window of room R1, drawing its bill numbers ("收款编号"),
// on a fresh database with the two rooms, and another workstation's link.
struct TNumberedReceipts {
    TNumberedReceipts()
    {
        window.QyRoom = &rooms.Query;
        window.Rights.Add = window.Rights.Browse = true;
        window.show();
    }
    // The other workstation stores a receipt of room R2 with the bill number.
    void TakeElsewhere(const QString& bill)
    {
        ++taken;
        QVERIFY(ExecSQL(QStringLiteral("OTHER"),
                        QStringLiteral("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE, "
                                       "PAY_ROOM_MONEY, STATUS, PAY_ROOM_ID) VALUES ('R2', ?, '首付款', 1, '未审核', ?)"),
                        {QStringLiteral("X%1").arg(taken), bill}));
    }
    static std::unique_ptr<TQZTestDb> Seeded()
    {
        auto db = FreshSessionDb();
        AddRooms();
        SaveAutoID(QStringLiteral("收款编号"), QStringLiteral("是"));
        return db;
    }

    std::unique_ptr<TQZTestDb> db = Seeded();
    std::unique_ptr<TQZDatabase> other = db->OpenSecondLink(QStringLiteral("OTHER"));
    int taken = 0;
    TRoomList rooms;
    TSelectRoomIntoMneyEditForm window;
};

} // namespace

class TestReceiptWorkstations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }

    // Two workstations on one room, twelve on the two rooms of a floor, and
    // twelve sessions of one terminal server (one workstation number, so
    // that keys of the same second meet) on the two rooms.
    void receiptsAtOnce_data()
    {
        QTest::addColumn<int>("workstations");
        QTest::addColumn<int>("each");
        QTest::addColumn<int>("rooms");
        QTest::addColumn<bool>("oneHost");
        QTest::addColumn<bool>("numbered"); // "收款编号": the windows draw the bill numbers
        QTest::newRow("two workstations, one room") << 2 << 20 << 1 << false << false;
        QTest::newRow("twelve workstations, two rooms") << 12 << 8 << 2 << false << false;
        QTest::newRow("twelve sessions of one host, two rooms") << 12 << 10 << 2 << true << false;
        QTest::newRow("twelve sessions of one host, bill numbers drawn") << 12 << 10 << 2 << true << true;
    }
    void receiptsAtOnce()
    {
        QFETCH(int, workstations);
        QFETCH(int, each);
        QFETCH(int, rooms);
        QFETCH(bool, oneHost);
        QFETCH(bool, numbered);
        auto db = FreshSessionDb();
        AddRooms();
        if (numbered)
            QVERIFY(SaveAutoID(QStringLiteral("收款编号"), QStringLiteral("是")));
        const TConnectionParams& p = db->Params();
        QList<QStringList> arguments;
        for (int w = 1; w <= workstations; ++w)
            arguments << QStringList{QString::number(oneHost ? 5 : w)} + TTestWorkstations::LinkArguments(p)
                             + QStringList{QStringLiteral("R%1").arg(1 + w % rooms), QString::number(each)};
        TTestWorkstations children(kWorkerSwitch, arguments);
        QString failure;
        QVERIFY2(children.Start(&failure), qPrintable(failure));
        QList<QByteArray> outputs;
        QVERIFY2(children.Finish(240000, &outputs, &failure), qPrintable(failure));
        for (const QByteArray& output : outputs)
            QVERIFY2(!output.contains("message: "), output.constData());

        QSqlQuery q(db->Link().Handle());
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT PAY_RECORD_ID), COUNT(DISTINCT PAY_ROOM_ID) FROM "
                                      "QZ_ROOM_PAY_MONEY_TABLE")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), workstations * each);
        QCOMPARE(q.value(1).toInt(), workstations * each);
        QCOMPARE(q.value(2).toInt(), numbered ? workstations * each : 0);
        // Each key carries its workstation's number after the "R".
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_PAY_MONEY_TABLE WHERE PAY_RECORD_ID NOT LIKE 'R%'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        for (int r = 1; r <= rooms; ++r) {
            const QString room = QStringLiteral("R%1").arg(r);
            int booked = 0;
            for (int w = 1; w <= workstations; ++w)
                booked += 1 + w % rooms == r ? 1 : 0;
            const TQZDecimal paid = TQZDecimal::FromInteger(booked * each) * MoneyTextToDecimal(QStringLiteral("100.01"));
            QCOMPARE(RoomMoney(room, QStringLiteral("ROOM_PAY_MONEY")), paid.ToString());
            QCOMPARE(RoomMoney(room, QStringLiteral("ROOM_PAY_MONEY")),
                     MoneyTextToDecimal(Stored(QStringLiteral("SELECT SUM(PAY_ROOM_MONEY) FROM QZ_ROOM_PAY_MONEY_TABLE WHERE "
                                                              "ROOM_RECORD_ID = ?"),
                                               {room}))
                         .ToString());
            QCOMPARE(MoneyTextToDecimal(RoomMoney(room, QStringLiteral("REAL_ROOM_SUM_MONEY")))
                         - MoneyTextToDecimal(RoomMoney(room, QStringLiteral("ROOM_PAY_MONEY"))),
                     MoneyTextToDecimal(RoomMoney(room, QStringLiteral("ROOM_OWE_MONEY"))));
        }
    }

    // A bill number the window drew is its own. Taken by another workstation
    // since it was drawn, it is drawn again inside the save and never asked
    // about, also when the other workstation takes each number as soon as it
    // is drawn outside the save's lock. A number the clerk typed is asked
    // about.
    void drawnBillNumberIsDrawnAgain()
    {
        TNumberedReceipts desk;
        TSelectRoomIntoMneyEditForm& window = desk.window;
        QVERIFY(window.AutoNumbering());
        TQZQuery& q = *window.Query;
        auto book = [&](const QString& money) {
            q.FieldByName(QStringLiteral("PAY_TYPE")).SetAsString(QStringLiteral("首付款"));
            q.FieldByName(QStringLiteral("PAY_ROOM_MONEY")).SetAsString(money);
            window.button_save->click();
        };
        TScopedMessageRecorder rec;
        rec.Recorder.DefaultAnswer = false;
        const QString bill = QStringLiteral("PAY_ROOM_ID");

        window.button_add->click();
        const QString drawn = q.FieldByName(bill).AsString();
        QCOMPARE(drawn, QStringLiteral("2024000001"));
        desk.TakeElsewhere(drawn);
        q.FieldByName(bill).OnChange = [&](TQZField& f) {
            if (f.AsString() != drawn && !TQZTransaction::Active(q.Database()))
                desk.TakeElsewhere(f.AsString());
        };
        book(QStringLiteral("10"));
        q.FieldByName(bill).OnChange = nullptr;
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QVERIFY(q.Saved && !q.IsEditing());
        const QString first = Stored(QStringLiteral("SELECT PAY_ROOM_ID FROM QZ_ROOM_PAY_MONEY_TABLE WHERE ROOM_RECORD_ID = 'R1'"));
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_PAY_MONEY_TABLE WHERE PAY_ROOM_ID = ?"), {first}),
                 QStringLiteral("1"));

        // A typed number that is taken is asked about; no keeps the receipt.
        window.button_add->click();
        q.FieldByName(bill).SetAsString(drawn);
        book(QStringLiteral("30"));
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("票据编号重复,是否保存 ?"));
        QVERIFY(q.IsEditing());
        QCOMPARE(q.FieldByName(bill).AsString(), drawn);
        window.button_cancel->click();
    }

    // A receipt the server refused was never stored. Saved again once
    // corrected, it is saved as a new receipt: its bill number, drawn by the
    // window and drawn again inside the refused save, is drawn again once
    // more when another workstation took it meanwhile, without a question,
    // and no bill number is stored twice. Between the saves the receipt
    // stays on screen as typed.
    void refusedReceiptIsSavedAsNew()
    {
        TNumberedReceipts desk;
        TSelectRoomIntoMneyEditForm& window = desk.window;
        QVERIFY(window.AutoNumbering());
        desk.db->RefuseInserts(QStringLiteral("QZ_ROOM_PAY_MONEY_TABLE"), QStringLiteral("NOTE"), QStringLiteral("拒绝"));
        TQZQuery& q = *window.Query;
        TScopedMessageRecorder rec;
        rec.Recorder.DefaultAnswer = false;
        const QString bill = QStringLiteral("PAY_ROOM_ID");

        window.button_add->click();
        QCOMPARE(q.FieldByName(bill).AsString(), QStringLiteral("2024000001"));
        desk.TakeElsewhere(QStringLiteral("2024000001"));
        q.FieldByName(QStringLiteral("PAY_TYPE")).SetAsString(QStringLiteral("首付款"));
        q.FieldByName(QStringLiteral("PAY_ROOM_MONEY")).SetAsString(QStringLiteral("10"));
        q.FieldByName(QStringLiteral("NOTE")).SetAsString(QStringLiteral("拒绝"));
        window.button_save->click();
        QVERIFY(!q.Saved);
        QVERIFY(!rec.Recorder.Shown.isEmpty());
        QCOMPARE(q.State(), TDataSetState::Insert);
        QCOMPARE(q.FieldByName(bill).AsString(), QStringLiteral("2024000002"));
        QCOMPARE(q.FieldByName(QStringLiteral("PAY_ROOM_MONEY")).AsString(), QStringLiteral("10"));
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_PAY_MONEY_TABLE WHERE ROOM_RECORD_ID = 'R1'")),
                 QStringLiteral("0"));

        desk.TakeElsewhere(QStringLiteral("2024000002"));
        rec.Recorder.Clear();
        q.FieldByName(QStringLiteral("NOTE")).SetAsString(QStringLiteral("改好"));
        window.button_save->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QVERIFY(q.Saved && !q.IsEditing());
        QCOMPARE(Stored(QStringLiteral("SELECT PAY_ROOM_ID FROM QZ_ROOM_PAY_MONEY_TABLE WHERE ROOM_RECORD_ID = 'R1'")),
                 QStringLiteral("2024000003"));
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_PAY_MONEY_TABLE")), QStringLiteral("3"));
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(DISTINCT PAY_ROOM_ID) FROM QZ_ROOM_PAY_MONEY_TABLE")),
                 QStringLiteral("3"));
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("ROOM_PAY_MONEY")), QStringLiteral("10"));
    }

    // A key taken within the second (another window of the same
    // workstation, say) gives way to the next free suffix at once.
    void takenKeyTakesTheNextSuffix()
    {
        auto db = FreshSessionDb();
        AddRooms();
        SessionComputerID = QStringLiteral("7");
        TRoomList rooms;
        TSelectRoomIntoMneyEditForm window;
        window.QyRoom = &rooms.Query;
        window.Rights.Add = window.Rights.Browse = true;
        window.show();
        window.button_add->click();
        const QString drawn = window.Query->FieldByName(QStringLiteral("PAY_RECORD_ID")).AsString();
        QVERIFY2(drawn.startsWith(QLatin1String("R7")) && drawn.size() == 14, qPrintable(drawn));
        // Taken meanwhile, and its first suffix too.
        AddReceipt(QStringLiteral("R1"), drawn, QStringLiteral("首付款"), QStringLiteral("1"));
        AddReceipt(QStringLiteral("R1"), drawn + QLatin1Char('0'), QStringLiteral("首付款"), QStringLiteral("1"));
        window.Query->FieldByName(QStringLiteral("PAY_TYPE")).SetAsString(QStringLiteral("首付款"));
        window.Query->FieldByName(QStringLiteral("PAY_ROOM_MONEY")).SetAsString(QStringLiteral("5"));
        TScopedMessageRecorder rec;
        QElapsedTimer took;
        took.start();
        window.button_save->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QVERIFY(window.Query->Saved);
        QCOMPARE(window.Query->FieldByName(QStringLiteral("PAY_RECORD_ID")).AsString(), drawn + QLatin1Char('1'));
        QVERIFY(took.elapsed() < 900);
        QCOMPARE(RoomMoney(QStringLiteral("R1"), QStringLiteral("ROOM_PAY_MONEY")), QStringLiteral("7"));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], kWorkerSwitch) == 0)
        return RunWorker(app.arguments().mid(1));
    TestReceiptWorkstations test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_receiptworkstations.moc"
