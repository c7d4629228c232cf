// QZ_DB_TEST: the sale-side room editor's body on the default room layout:
// editing and saving (the refusals, the columns the save leaves to their own
// writers), the money rules typed into the window's editors, the sums the
// windows of the sale leave (browsed or edited, changed or not), the side
// windows' rights, the verify against another workstation, the prints, and
// the window as a user sees it while the room is edited.
#include "QZColorUnit.h"
#include "QZComboEditUnit.h"
#include "QZEditUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZRoomFieldUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestPictures.h"
#include "QZTestRights.h"
#include "QZTestSession.h"
#include "QZUpdateSQL.h"
#include "SelectEditFormUnit.h"
#include "SelectItemFormUnit.h"
#include "SelectPickersUnit.h"
#include "ShowEditRoomFormUnit.h"

#include <QCalendarWidget>
#include <QDir>
#include <QtTest>

namespace {

const QString kR1 = QStringLiteral("R1"); // 已售, buyer 李四
const QString kR2 = QStringLiteral("R2"); // 待售, no buyer

void Exec(const QString& sql, const QVariantList& params = {})
{
    QVERIFY2(ExecSQL(kDataBaseAlias, sql, params), qPrintable(sql));
}

// A stored column of a room; amounts in their shortest form.
QString Stored(const QString& room, const QString& column)
{
    const QString text =
        GetSQLString(kDataBaseAlias, QStringLiteral("SELECT %1 FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = ?").arg(column), {room});
    return column.endsWith(QLatin1String("_MONEY")) && !text.isEmpty() ? MoneyTextToDecimal(text).ToString() : text;
}

void AddRooms()
{
    Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME) VALUES ('001', 'G001', '晴川花园')"));
    Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME) VALUES ('001001', '001', '1号楼')"));
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, ROOM_ID, HOUSE_ADD, ROOM_STATUS_ID, "
                        "CLIENT_NAME, SELL_AREA, REAL_ROOM_MONEY, REAL_ROOM_SUM_MONEY, ROOM_PAY_MONEY, ROOM_OWE_MONEY) VALUES "
                        "('001001', 'R1', '101', '晴川花园1号楼', 'SS2007000003', '李四', '按建筑面积', 300, 300, 150, 150), "
                        "('001001', 'R2', '102', '晴川花园1号楼', 'SS2007000001', NULL, '按建筑面积', 300000, 300000, NULL, NULL)"));
}

// The user's answers in the window's dialogs.
struct TUser {
    int Item = 0;           // the choice windows: 0 closes them
    QString Status;         // the status picker: the ROOM_STATUS_ID chosen, empty closes it
    QString Value;          // the value lists: the value chosen, empty closes them
    QString Date;           // the date picker: "yyyy-MM-dd", empty closes it
    QStringList Offered;
    TModalRunner Runner()
    {
        return [this](QDialog& d) {
            if (auto* choice = qobject_cast<TSelectItemForm*>(&d)) {
                Offered << choice->RadioGroup->Items();
                if (Item == 0)
                    return int(QDialog::Rejected);
                choice->RadioGroup->SetItemIndex(Item - 1);
                choice->Button_ok->click();
                return choice->result();
            }
            if (auto* list = qobject_cast<TSelectEditForm*>(&d)) {
                Offered << list->Caption();
                return !Value.isEmpty() && list->Query->Locate(list->ColumnName(), Value) ? int(mrOk) : int(mrCancel);
            }
            if (auto* calendar = d.findChild<QCalendarWidget*>()) {
                if (Date.isEmpty())
                    return int(mrCancel);
                calendar->setSelectedDate(QDate::fromString(Date, QStringLiteral("yyyy-MM-dd")));
                return int(mrOk);
            }
            if (auto* p = qobject_cast<TSelectRoomStatusForm*>(&d))
                return !Status.isEmpty() && p->Query->Locate(QStringLiteral("ROOM_STATUS_ID"), Status) ? int(mrOk)
                                                                                                      : int(mrCancel);
            return int(mrCancel);
        };
    }
};

struct TOpener {
    TQZQuery Layout;
    TQZUpdateSQL Writer;
    TShowEditRoomInput Input;
    TOpener()
    {
        SetupRoomLayoutQuery(Layout, Writer);
        EnsureDefaultRoomFields(Layout);
        Layout.OpenData();
        Input.QyFieldName = &Layout;
        Input.MoneyDecimalNumber = 2;
        Input.PriceDecimalNumber = 2;
    }
    TQZFormPtr<TShowEditRoomForm> Open(const QString& room)
    {
        Input.RoomRecordID = room;
        auto f = MakeForm<TShowEditRoomForm>(nullptr);
        f->TakeInput(Input);
        f->show();
        f->activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(f.get())); }();
        return f;
    }
};

QString Shown(const TShowEditRoomForm& f, const char* column)
{
    const QString text = f.QyShow->FieldByName(QString::fromLatin1(column)).AsString();
    return text.isEmpty() ? text : MoneyTextToDecimal(text).ToString();
}

// The user types into an editor of the field area, as at the keyboard (an empty text clears it).
void Type(TShowEditRoomForm& f, const QString& editor, const QString& text)
{
    auto* e = f.Editor<QLineEdit>(editor);
    QVERIFY2(e && e->isVisible(), qPrintable(editor));
    e->setFocus(Qt::OtherFocusReason);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

void PickBasis(TShowEditRoomForm& f, const QString& basis)
{
    auto* box = f.Editor<QComboBox>(QStringLiteral("QZDBComboBox_SELL_AREA"));
    QVERIFY(box);
    box->setFocus(Qt::OtherFocusReason);
    box->setCurrentIndex(box->findText(basis));
    emit box->textActivated(basis);
}

// Whether the editable one of a twin pair lies over its plain read-only twin.
bool EditableInFront(const TShowEditRoomForm& f, const char* editor, const char* twin)
{
    const QObjectList order = f.Panel1->children();
    return order.indexOf(f.Editor(QString::fromLatin1(editor))) > order.indexOf(f.Editor(QString::fromLatin1(twin)));
}

} // namespace

class TestShowEditRoom : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    TUser m_user;
    std::unique_ptr<TScopedModalRunner> m_runner;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = FreshSessionDb();
        AddRooms();
        GrantRights(*m_db, SessionUserID, 1, 1, QStringLiteral("YYYYYYY"));
        m_user = TUser();
        m_runner = std::make_unique<TScopedModalRunner>(m_user.Runner());
    }
    void cleanup()
    {
        m_runner.reset();
        m_db.reset();
    }

    // A completed room cannot be edited; an empty room number cannot be
    // saved; an edited room cannot be closed; the save writes the user's
    // columns, but keeps what the windows of a sale and the verify stored
    // meanwhile, the totals following it.
    void editAndSave()
    {
        TOpener opener;
        TScopedMessageRecorder rec;
        auto sold = opener.Open(kR1);
        sold->button_edit->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("状态为： “ 已售 ”  的记录不能编辑"));
        QVERIFY(!sold->QyShow->IsEditing());
        sold->close();

        auto f = opener.Open(kR2);
        QVERIFY(!EditableInFront(*f, "QZDBComboBox_SELL_AREA", "QZDBEdit_SELL_AREA"));
        QVERIFY(f->button_Ok->isEnabled());
        f->button_edit->click();
        QVERIFY(f->QyShow->IsEditing());
        QVERIFY(f->Editor(QStringLiteral("QZDBEdit_ROOM_ID"))->hasFocus());
        QVERIFY(EditableInFront(*f, "QZDBComboBox_SELL_AREA", "QZDBEdit_SELL_AREA"));
        QVERIFY(EditableInFront(*f, "QZDBComboEdit_REAL_PERTAIN_ROOM_MONEY", "QZDBEdit_REAL_PERTAIN_ROOM_MONEY"));
        // The verify would drop the edit: it waits until the room is saved or cancelled.
        QVERIFY(!f->button_Ok->isEnabled());

        Type(*f, QStringLiteral("QZDBEdit_ROOM_ID"), QString());
        f->button_save->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("房号字段必须输入"));
        QVERIFY(f->QyShow->IsEditing());
        f->close();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("必须先按“保存”或“取消”按钮后才能关闭窗口"));
        QVERIFY(f->isVisible());

        Type(*f, QStringLiteral("QZDBEdit_ROOM_ID"), QStringLiteral("102A"));
        Type(*f, QStringLiteral("QZDBEdit_REAL_ROOM_MONEY"), QStringLiteral("310000"));
        // Meanwhile another workstation takes a receipt and verifies the room.
        auto other = m_db->OpenSecondLink(QStringLiteral("other"));
        QVERIFY(ExecSQL(QStringLiteral("other"),
                        QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_PAY_MONEY = 1000, ROOM_STATUS_ID = 'SS2007000002', "
                                       "VERIFY_NAME = 'U9' WHERE ROOM_RECORD_ID = 'R2'")));
        f->button_save->click();
        QVERIFY(!f->QyShow->IsEditing());
        QVERIFY(!EditableInFront(*f, "QZDBComboBox_SELL_AREA", "QZDBEdit_SELL_AREA"));
        QCOMPARE(Stored(kR2, QStringLiteral("ROOM_ID")), QStringLiteral("102A"));
        QCOMPARE(Stored(kR2, QStringLiteral("REAL_ROOM_MONEY")), QStringLiteral("310000"));
        QCOMPARE(Stored(kR2, QStringLiteral("ROOM_PAY_MONEY")), QStringLiteral("1000"));
        QCOMPARE(Stored(kR2, QStringLiteral("ROOM_STATUS_ID")), QStringLiteral("SS2007000002"));
        QCOMPARE(Stored(kR2, QStringLiteral("VERIFY_NAME")), QStringLiteral("U9"));
        QCOMPARE(Stored(kR2, QStringLiteral("REAL_ROOM_SUM_MONEY")), QStringLiteral("310000"));
        QCOMPARE(Stored(kR2, QStringLiteral("ROOM_OWE_MONEY")), QStringLiteral("309000"));
        QCOMPARE(f->Panel3->text(), QStringLiteral("预售"));
    }

    // The money rules, typed into the window's editors of a room for sale
    // without a buyer (basis "按建筑面积", money 300000, no price), with two
    // decimals for money and for the price.
    void moneyRules_data()
    {
        QTest::addColumn<QString>("stored");   // columns set on the room first
        QTest::addColumn<QStringList>("steps"); // "EDITOR=text" typed, "basis=X" picked
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("areas and a price by the build area")
            << QString() << QStringList{"PUBLIC_AREA=20", "INSIDE_AREA=80.5", "REAL_SELL_PRICE=4999.99"}
            << QStringList{"PUBLIC_AREA=20", "BUILD_AREA=100.5", "REAL_ROOM_MONEY=502499", "REAL_ROOM_SUM_MONEY=502499",
                           "ROOM_OWE_MONEY="};
        QTest::newRow("a buyer owes the total")
            << QString() << QStringList{"CLIENT_NAME=WANG", "INSIDE_AREA=100", "REAL_SELL_PRICE=3000"}
            << QStringList{"BUILD_AREA=100", "REAL_ROOM_MONEY=300000", "ROOM_OWE_MONEY=300000"};
        QTest::newRow("something paid is owed without a buyer")
            << QStringLiteral("ROOM_PAY_MONEY = 1000") << QStringList{"REAL_ROOM_MONEY=250000"}
            << QStringList{"REAL_ROOM_SUM_MONEY=250000", "ROOM_OWE_MONEY=249000"};
        QTest::newRow("a room money typed gives the price back")
            << QStringLiteral("BUILD_AREA = 120") << QStringList{"REAL_ROOM_MONEY=250000"}
            << QStringList{"REAL_SELL_PRICE=2083.33", "REAL_ROOM_SUM_MONEY=250000"};
        QTest::newRow("sold as a whole: the price is cleared and typing one changes nothing")
            << QStringLiteral("REAL_SELL_PRICE = 2500, BUILD_AREA = 120")
            << QStringList{"basis=按房屋销售", "REAL_SELL_PRICE=5000", "REAL_ROOM_MONEY=280000"}
            << QStringList{"REAL_SELL_PRICE=", "REAL_ROOM_MONEY=280000", "REAL_ROOM_SUM_MONEY=280000"};
        QTest::newRow("the inside basis fills the missing price")
            << QStringLiteral("INSIDE_AREA = 70") << QStringList{"basis=按套内面积"}
            << QStringList{"REAL_SELL_PRICE=4285.71", "REAL_ROOM_MONEY=300000"};
        QTest::newRow("the inside basis without an inside area leaves the price empty")
            << QString() << QStringList{"basis=按套内面积"} << QStringList{"REAL_SELL_PRICE=", "REAL_ROOM_MONEY=300000"};
        QTest::newRow("an inside area of 0 keeps the build area")
            << QStringLiteral("PUBLIC_AREA = 20, INSIDE_AREA = 80, BUILD_AREA = 100") << QStringList{"INSIDE_AREA=0"}
            << QStringList{"BUILD_AREA=100", "PUBLIC_AREA=20"};
        QTest::newRow("the agency contract follows the total")
            << QStringLiteral("CONTRACT_RATE = 3, CONTRACT_MONEY = 5000") << QStringList{"REAL_ROOM_MONEY=200000"}
            << QStringList{"CONTRACT_REAL_MONEY=6000", "CONTRACT_OUT_MONEY=1000"};
    }
    void moneyRules()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        if (!stored.isEmpty())
            Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET %1 WHERE ROOM_RECORD_ID = 'R2'").arg(stored));
        TOpener opener;
        auto f = opener.Open(kR2);
        // Browsing, typing runs no rule (the editors are read-only too).
        emit f->Editor<QLineEdit>(QStringLiteral("QZDBEdit_REAL_ROOM_MONEY"))->textEdited(QStringLiteral("1"));
        QCOMPARE(Shown(*f, "REAL_ROOM_SUM_MONEY"), QStringLiteral("300000"));
        f->button_edit->click();
        for (const QString& step : steps) {
            const QString what = step.section(QLatin1Char('='), 0, 0), text = step.section(QLatin1Char('='), 1);
            if (what == QLatin1String("basis"))
                PickBasis(*f, text);
            else
                Type(*f, QStringLiteral("QZDBEdit_") + what, text);
        }
        f->Editor(QStringLiteral("QZDBEdit_ROOM_ID"))->setFocus();
        for (const QString& e : expected) {
            const QString column = e.section(QLatin1Char('='), 0, 0);
            QCOMPARE(Shown(*f, column.toLatin1().constData()), e.section(QLatin1Char('='), 1));
        }
        f->button_cancel->click();
    }

    // The pickers act only while the room is edited. Enter in a value-list
    // editor always opens its list (titled by the layout's caption); Enter in
    // a date opens the picker only when the date is empty, and a closed
    // picker keeps the focus there.
    void pickers()
    {
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_TEXT_FIELD1_TABLE (ROOM_TEXT_FIELD1) VALUES ('HT-001'), ('HT-002')"));
        Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_TEXT_FIELD1 = 'HT-001' WHERE ROOM_RECORD_ID = 'R2'"));
        TOpener opener;
        auto f = opener.Open(kR2);
        auto* contract = f->Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_ROOM_TEXT_FIELD1"));
        auto* sold = f->Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_SELL_DATE"));
        m_user.Value = QStringLiteral("HT-002");
        m_user.Date = QStringLiteral("2024-05-06");
        contract->OnButtonClick(nullptr);
        sold->OnButtonClick(nullptr);
        QVERIFY(m_user.Offered.isEmpty());
        QCOMPARE(f->QyShow->FieldByName(QStringLiteral("ROOM_TEXT_FIELD1")).AsString(), QStringLiteral("HT-001"));

        f->button_edit->click();
        bool keep = true;
        contract->OnSelect(keep);
        QVERIFY(!keep);
        QCOMPARE(m_user.Offered, QStringList{"合同编号"});
        QCOMPARE(f->QyShow->FieldByName(QStringLiteral("ROOM_TEXT_FIELD1")).AsString(), QStringLiteral("HT-002"));
        m_user.Value.clear();
        contract->OnSelect(keep);
        QVERIFY(keep);

        m_user.Date.clear();
        sold->OnSelect(keep); // empty, the picker closed: the focus stays
        QVERIFY(keep);
        m_user.Date = QStringLiteral("2024-05-06");
        sold->OnSelect(keep);
        QVERIFY(!keep);
        QVERIFY(f->QyShow->FieldByName(QStringLiteral("SELL_DATE")).AsString().startsWith(QStringLiteral("2024-05-06")));
        m_user.Date = QStringLiteral("2025-01-01");
        sold->OnSelect(keep); // filled: Enter moves on without the picker
        QVERIFY(!keep);
        QVERIFY(f->QyShow->FieldByName(QStringLiteral("SELL_DATE")).AsString().startsWith(QStringLiteral("2024-05-06")));
        f->button_save->click();
        QCOMPARE(Stored(kR2, QStringLiteral("ROOM_TEXT_FIELD1")), QStringLiteral("HT-002"));
    }

    // The sum an attached-rooms window leaves, taken into the room: browsed
    // or edited, with a new attached room or none. The stored row gets the
    // column and its totals from what is stored; an edit stays pending, its
    // total and owed amount following it, and its cancel keeps the stored sum.
    void takeOver_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("added");
        QTest::newRow("browsed, a room added") << false << true;
        QTest::newRow("browsed, nothing changed") << false << false;
        QTest::newRow("edited, a room added") << true << true;
        QTest::newRow("edited, nothing changed") << true << false;
    }
    void takeOver()
    {
        QFETCH(bool, editing);
        QFETCH(bool, added);
        Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET CLIENT_NAME = '王五', ROOM_OWE_MONEY = 1 WHERE ROOM_RECORD_ID = 'R2'"));
        TOpener opener;
        TScopedFormStandIn<TSelectClientRoomPertainRoomInput> attached;
        attached.SetAnswer([added](const TSelectClientRoomPertainRoomInput&) {
            if (added)
                Exec(QStringLiteral("INSERT INTO QZ_REAL_PERTAIN_ROOM_TABLE (ROOM_RECORD_ID, PERTAIN_ROOM_NAME, "
                                    "REAL_PERTAIN_ROOM_MONEY) VALUES ('R2', '车位', 80000)"));
            return int(mrOk);
        });
        auto f = opener.Open(kR2);
        if (editing) {
            f->button_edit->click();
            Type(*f, QStringLiteral("QZDBEdit_REAL_ROOM_MONEY"), QStringLiteral("310000"));
            f->Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_REAL_PERTAIN_ROOM_MONEY"))->OnButtonClick(nullptr);
        } else {
            // The money editor's button works only while the room is edited.
            f->Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_REAL_PERTAIN_ROOM_MONEY"))->OnButtonClick(nullptr);
            QVERIFY(attached.Inputs().isEmpty());
            f->SpeedButton3->click();
            QVERIFY(!attached.Last().Rights.Verify);
        }
        QCOMPARE(attached.Inputs().size(), 1);
        QCOMPARE(attached.Last().QyRoom.data(), f->QyShow);
        QCOMPARE(f->QyShow->IsEditing(), editing);
        QCOMPARE(Stored(kR2, QStringLiteral("REAL_ROOM_MONEY")), QStringLiteral("300000"));
        QCOMPARE(Stored(kR2, QStringLiteral("REAL_PERTAIN_ROOM_MONEY")), added ? QStringLiteral("80000") : QString());
        QCOMPARE(Stored(kR2, QStringLiteral("REAL_ROOM_SUM_MONEY")), added ? QStringLiteral("380000") : QStringLiteral("300000"));
        QCOMPARE(Stored(kR2, QStringLiteral("ROOM_OWE_MONEY")), added ? QStringLiteral("380000") : QStringLiteral("1"));
        const QString pertain = added ? QStringLiteral("80000") : QString();
        QCOMPARE(Shown(*f, "REAL_PERTAIN_ROOM_MONEY"), pertain);
        if (!editing)
            return;
        const QString total = added ? QStringLiteral("390000") : QStringLiteral("310000");
        QCOMPARE(Shown(*f, "REAL_ROOM_SUM_MONEY"), total);
        QCOMPARE(Shown(*f, "ROOM_OWE_MONEY"), total);
        f->button_cancel->click();
        QCOMPARE(Shown(*f, "REAL_PERTAIN_ROOM_MONEY"), pertain);
        QCOMPARE(Shown(*f, "REAL_ROOM_MONEY"), QStringLiteral("300000"));
    }

    // The side windows: a refusal without the browse right of their
    // program; the receipts without Add from the side button, with the
    // user's rights from the money editor; the sales staff on the editor's
    // print names.
    void sideWindows()
    {
        GrantRights(*m_db, SessionUserID, 1, 2, QStringLiteral("YYYYYYY"));
        TOpener opener;
        TScopedMessageRecorder rec;
        TScopedFormStandIn<TSelectRoomIntoMneyEditInput> receipts;
        TScopedFormStandIn<TSelectRoomEmployeeMoneyInput> staff;
        TScopedFormStandIn<TSelectClientOughtChargeItemInput> plan;
        TScopedFormStandIn<TSelectRoomClientCommissionInput> fees;
        auto f = opener.Open(kR2);
        f->SpeedButton4->click();
        QVERIFY(!receipts.Last().Rights.Add && receipts.Last().Rights.Edit);
        f->button_edit->click();
        f->Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_ROOM_PAY_MONEY"))->OnButtonClick(nullptr);
        QCOMPARE(receipts.Inputs().size(), 2);
        QVERIFY(receipts.Last().Rights.Add);
        f->button_cancel->click();

        const QList<QPair<QToolButton*, QString>> refused{
            {f->SpeedButton6, QStringLiteral("您没有房产付款计划资料的浏览权限")},
            {f->SpeedButton8, QStringLiteral("您没有房产销售人员佣金管理的浏览权限")}};
        for (const auto& [button, message] : refused) {
            button->click();
            QCOMPARE(rec.Recorder.LastText(), message);
        }
        QVERIFY(plan.Inputs().isEmpty() && staff.Inputs().isEmpty());
        GrantRights(*m_db, SessionUserID, 1, 6, QStringLiteral("YYYYYYY"));
        f->SpeedButton8->click();
        QCOMPARE(staff.Last().MasterName, QStringLiteral("M,ShowEditRoomForm.QyShow"));
        QCOMPARE(staff.Last().PrintFields.at(0).FieldName, QStringLiteral("STATUS"));

        // The fees: a closed choice opens nothing; the fees due without Add.
        f->SpeedButton7->click();
        QCOMPARE(m_user.Offered, (QStringList{"应收代办费用资料", "已收代办费用资料"}));
        QVERIFY(fees.Inputs().isEmpty());
        m_user.Item = 1;
        f->SpeedButton7->click();
        QVERIFY(!fees.Last().Rights.Add);
    }

    // The verify: the current status writes nothing; a status another
    // workstation set since the window opened refuses with that status; a
    // completed room can be verified to another status, which the status
    // panel shows and the opener reads back; a room deleted meanwhile refuses.
    void verify_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("elsewhere"); // a status set by another workstation, "GONE": deleted
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("the current status") << kR2 << "SS2007000001" << "" << "" << "SS2007000001";
        QTest::newRow("changed elsewhere")
            << kR2 << "SS2007000003" << "SS2007000002" << "该房产的状态已经被其他用户审核成 预售，请重新打开窗口刷新数据后再审核"
            << "SS2007000002";
        QTest::newRow("a completed room") << kR1 << "SS2007000002" << "" << "" << "SS2007000002";
        QTest::newRow("deleted elsewhere") << kR2 << "SS2007000002" << "GONE" << "该记录已被其它用户删除或在其它窗口被删除"
                                           << "";
    }
    void verify()
    {
        QFETCH(QString, room);
        QFETCH(QString, chosen);
        QFETCH(QString, elsewhere);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        TOpener opener;
        TScopedMessageRecorder rec;
        auto f = opener.Open(room);
        const QString before = f->Panel3->text();
        auto other = m_db->OpenSecondLink(QStringLiteral("other"));
        if (elsewhere == QLatin1String("GONE"))
            QVERIFY(ExecSQL(QStringLiteral("other"), QStringLiteral("DELETE FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = ?"), {room}));
        else if (!elsewhere.isEmpty())
            QVERIFY(ExecSQL(QStringLiteral("other"),
                            QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_STATUS_ID = ? WHERE ROOM_RECORD_ID = ?"), {elsewhere, room}));
        m_user.Status = chosen;
        QVERIFY(f->button_Ok->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QCOMPARE(rec.Recorder.Shown.isEmpty() ? QString() : rec.Recorder.LastText(), message);
        QCOMPARE(Stored(room, QStringLiteral("ROOM_STATUS_ID")), stored);
        const bool changed = message.isEmpty() && room == kR1;
        QCOMPARE(Stored(room, QStringLiteral("VERIFY_NAME")), changed ? SessionUserName : QString());
        QVERIFY(!f->QyShow->IsEditing());
        QCOMPARE(f->QyShow->UpdateObject(), f->RowWriter);
        QCOMPARE(f->Panel3->text(), changed ? QStringLiteral("预售") : before);
        f->close();
        // The opener recolours the room's cell by the status panel's colour
        // ("已售" has none, "待售" and "预售" the same one).
        QCOMPARE(*opener.Input.StatusColorBack, QStringLiteral("$00F0FFE1"));
    }

    // "打印[F11]": the room with the room editor's slot and this window's
    // room query; the receipts with the amounts still owed after each.
    void prints()
    {
        for (const auto& [id, money, bill] : {std::tuple{"P1", "100", "B1"}, std::tuple{"P2", "50", "B2"}})
            Exec(QStringLiteral("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE, PAY_ROOM_DATE, "
                                "PAY_ROOM_MONEY, STATUS, PAY_ROOM_ID) VALUES ('R1', ?, '房款', '2024-03-01 00:00:00', ?, '未审核', ?)"),
                 {QString::fromLatin1(id), QString::fromLatin1(money), QString::fromLatin1(bill)});
        TOpener opener;
        TScopedFormStandIn<TSelectPrintTableInput> print;
        QStringList owed;
        print.SetAnswer([&owed](const TSelectPrintTableInput& in) {
            if (TQZDataSet* pay = in.ExcelDataSet)
                for (pay->First(); !pay->Eof(); pay->Next())
                    owed << MoneyTextToDecimal(pay->FieldByName(QStringLiteral("OWE_ROOM_MONEY")).AsString()).ToString();
            return int(mrOk);
        });
        auto f = opener.Open(kR1);
        m_user.Item = 1;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
        QCOMPARE(m_user.Offered, (QStringList{"打印房产资料", "打印房产销售收款资料"}));
        QCOMPARE(print.Last().PrintIndex, QStringLiteral("EditRoomForm"));
        QCOMPARE(print.Last().TemplateTable, QStringLiteral("SYS_PRINT_ROOM_TABLE"));
        QCOMPARE(print.Last().MasterDataSetRef, QStringLiteral("M,ShowEditRoomForm.QyShow"));
        QVERIFY(!print.Last().PrintFields.at(5).AsColumn && print.Last().PrintFields.at(5).AsValue);
        m_user.Item = 2;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
        QCOMPARE(print.Last().PrintIndex, QStringLiteral("EditRoomPayForm"));
        QCOMPARE(print.Last().ExcelReportName, QStringLiteral("晴川花园1号楼101房产销售收款单据"));
        QCOMPARE(owed, (QStringList{"200", "150"}));
    }

    // The window as a user sees it, the room edited: the six buttons from
    // Left 196, the editable twins in front, the status in red on its colour.
    void screen()
    {
        TOpener opener;
        auto f = opener.Open(kR2);
        f->button_edit->click();
        const QList<QPair<QWidget*, int>> lefts{{f->button_edit, 196},  {f->button_save, 272}, {f->button_cancel, 348},
                                                {f->Button_Print, 424}, {f->button_Ok, 500},   {f->button_close, 576}};
        for (const auto& [button, left] : lefts)
            QCOMPARE(button->x(), left);
        QVERIFY(!f->button_edit->isEnabled() && f->button_save->isEnabled() && f->button_cancel->isEnabled());
        QCOMPARE(f->Panel3->text(), QStringLiteral("待售"));
        QCOMPARE(f->Panel3->palette().color(QPalette::WindowText), QColor(Qt::red));
        TColor colour = 0;
        QVERIFY(StringToColor(QStringLiteral("$00F0FFE1"), colour));
        QCOMPARE(f->Panel3->palette().color(QPalette::Window), ColorOf(colour));
        QCOMPARE(f->Label240->Caption(), QStringLiteral("晴川花园1号楼"));
        auto* basis = f->Editor<QComboBox>(QStringLiteral("QZDBComboBox_SELL_AREA"));
        QVERIFY(basis->isVisible() && basis->isEnabled());
        QCOMPARE(basis->currentText(), QStringLiteral("按建筑面积"));
        QCoreApplication::processEvents();
        QVERIFY(f->grab().toImage().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("ShowEditRoomFormEditing.png"))));
        f->button_cancel->click();
    }
};

QTEST_MAIN(TestShowEditRoom)
#include "tst_showeditroom.moc"
