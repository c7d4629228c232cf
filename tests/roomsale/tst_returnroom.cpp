// QZ_DB_TEST: the return of a sold room from the room editor: the returned
// sale with its money rows under the old id, the room for sale again under a
// new one; the refusals before anything changes; the dialog's checks; a
// return that fails at the re-insert or at the returned row (stored before,
// refused by the server, or stored by another workstation meanwhile) leaving
// everything as it was.
#include "EditRoomFixture.h"
#include "ReturnRoomUnit.h"
#include "QZTestTyping.h"

namespace {

QString Count(const QString& sql) { return GetSQLString(kDataBaseAlias, sql); }

QString Returned(const char* column)
{
    const QString text = GetSQLString(
        kDataBaseAlias, QStringLiteral("SELECT %1 FROM QZ_RETURN_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R2'").arg(QLatin1String(column)));
    return QString::fromLatin1(column).contains(QLatin1String("MONEY")) && !text.isEmpty() ? MoneyTextToDecimal(text).ToString()
                                                                                          : text;
}

// R2 "102", sold to 李四, has paid 30000 in one receipt; its sale has a plan
// instalment, a staff row and an attached room.
void SaleOfR2()
{
    Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_PAY_MONEY = 30000, ROOM_OWE_MONEY = 510000, SELL_EMPLOYEE_NAME = '钱七', "
                        "SELL_EMPLOYEE_MONEY = 800, SURVEY_BUILD_AREA = 91.5, CREATE_NAME = '赵六', "
                        "VERIFY_DATE = '2024-02-01 00:00:00' WHERE ROOM_RECORD_ID = 'R2'"));
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE, PAY_ROOM_DATE, "
                        "PAY_ROOM_MONEY, STATUS) VALUES ('R2', 'P1', '首付款', '2024-03-01 00:00:00', 30000, '未审核')"));
    Exec(QStringLiteral("INSERT INTO QZ_CLIENT_OUGHT_MONEY_TABLE (ROOM_RECORD_ID, CHARGE_OUGHT_ID, CHARGE_ITEM_NAME) "
                        "VALUES ('R2', 'C1', '第1期')"));
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE (ROOM_RECORD_ID, MONEY_RECORD_ID, SELL_EMPLOYEE_NAME) VALUES ('R2', 'E1', '钱七')"));
    Exec(QStringLiteral("INSERT INTO QZ_REAL_PERTAIN_ROOM_TABLE (ROOM_RECORD_ID, PERTAIN_ROOM_NAME, REAL_PERTAIN_ROOM_MONEY) "
                        "VALUES ('R2', '车位', 0)"));
}

// What the user does in the return dialog: the penalty and the cause typed
// (no dialog answer: he closes it); what its remaining box showed. Meanwhile
// runs while the dialog is up, before 确定.
struct TReturnScript {
    bool Answer = true;
    QString Penalty;
    QString Cause = QStringLiteral("资金不足");
    std::function<void()> Meanwhile;
    QStringList Remaining;
    int Shown = 0;
    void Install()
    {
        SetModalRunner([this](QDialog& d) {
            auto* r = qobject_cast<TEditNewReturnRoomClientForm*>(&d);
            if (!r)
                return int(mrCancel);
            ++Shown;
            r->show();
            Remaining << r->QZLDBComboEdit191->text();
            if (!Answer)
                return int(mrCancel);
            r->QZLDBComboEdit211->setText(Penalty);
            Remaining << r->QZLDBComboEdit191->text();
            r->QZDBComboEdit80->setText(Cause);
            if (Meanwhile)
                Meanwhile();
            r->Button_ok->click();
            return r->result();
        });
    }
};

} // namespace

class TestReturnRoom : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    TReturnScript m_script;

    TQZFormPtr<TEditRoomForm> OpenOn(TRoomList& list, const QString& room)
    {
        list.Query.Locate(QStringLiteral("ROOM_RECORD_ID"), room);
        return Open(list.Input(false, false));
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = FreshSessionDb();
        Estate();
        SaleOfR2();
        m_script = {};
        m_script.Install();
    }
    void cleanup()
    {
        SetModalRunner(nullptr);
        m_db.reset();
    }

    // Paid 30000, penalty 1000: 29000 to refund; the sale under the old id
    // with all its rows, the room for sale again under a new one.
    void returnMovesTheSale()
    {
        m_script.Penalty = QStringLiteral("1000");
        TScopedMessageRecorder rec;
        TRoomList list;
        auto f = OpenOn(list, QStringLiteral("R2"));
        QVERIFY(f->Button_Return->isEnabled());
        f->Button_Return->click();
        QCOMPARE(m_script.Remaining, (QStringList{"30000", "29000"}));
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("客户退房完成"));
        QVERIFY(!SessionReturningRoom);

        QCOMPARE(Returned("CLIENT_NAME"), QStringLiteral("李四"));
        QCOMPARE(Returned("ROOM_STATUS_ID"), QStringLiteral("SS2007000001"));
        QCOMPARE(Returned("ROOM_PAY_MONEY"), QStringLiteral("30000"));
        QCOMPARE(Returned("RETURN_FELL_BACK_MONEY"), QStringLiteral("1000"));
        QCOMPARE(Returned("RETURN_OWE_MONEY"), QStringLiteral("29000"));
        QCOMPARE(Returned("RETURN_ROOM_CAUSE"), QStringLiteral("资金不足"));
        QVERIFY(Returned("RETURN_ROOM_DATE").startsWith(SessionWorkDate));
        for (const char* table : {"QZ_ROOM_PAY_MONEY_TABLE", "QZ_CLIENT_OUGHT_MONEY_TABLE", "QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE",
                                  "QZ_REAL_PERTAIN_ROOM_TABLE"})
            QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ROOM_RECORD_ID = 'R2'").arg(QLatin1String(table))),
                     QStringLiteral("1"));

        // The room: same number and place, a new id, for sale, no buyer, its sale reset.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R2'")), QStringLiteral("0"));
        const QString id = GetSQLString(kDataBaseAlias, QStringLiteral("SELECT ROOM_RECORD_ID FROM QZ_ROOM_TABLE WHERE ROOM_ID = '102'"));
        QVERIFY(!id.isEmpty());
        QCOMPARE(list.Field("ROOM_RECORD_ID"), id);
        QCOMPARE(Stored(id, "ROOM_STATUS_ID"), kForSale);
        QCOMPARE(Stored(id, "CLIENT_NAME"), QString());
        QCOMPARE(Stored(id, "SELL_EMPLOYEE_NAME"), QString());
        QCOMPARE(Stored(id, "REAL_ROOM_SUM_MONEY"), QStringLiteral("540000"));
        QCOMPARE(Stored(id, "ROOM_OWE_MONEY"), QStringLiteral("540000"));
        QCOMPARE(Stored(id, "ROOM_PAY_MONEY"), QStringLiteral("0"));
        QCOMPARE(Stored(id, "SELL_EMPLOYEE_MONEY"), QStringLiteral("0"));
        QCOMPARE(Stored(id, "VERIFY_NAME"), QString());
        QCOMPARE(Stored(id, "VERIFY_DATE"), QString());
        QCOMPARE(Stored(id, "CREATE_NAME"), QStringLiteral("赵六"));
        QCOMPARE(MoneyTextToDecimal(Stored(id, "SURVEY_BUILD_AREA")).ToString(), QStringLiteral("91.5"));
        QCOMPARE(MoneyTextToDecimal(Stored(id, "REAL_SELL_PRICE")).ToString(), QStringLiteral("6000"));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_PAY_MONEY_TABLE WHERE ROOM_RECORD_ID = '%1'").arg(id)),
                 QStringLiteral("0"));
        QCOMPARE(f->Panel3->text(), QStringLiteral("待售"));
    }

    // An empty penalty is stored as 0, the whole paid amount as still to refund.
    void emptyPenalty()
    {
        TRoomList list;
        auto f = OpenOn(list, QStringLiteral("R2"));
        TScopedMessageRecorder rec;
        f->Button_Return->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("客户退房完成"));
        QCOMPARE(Returned("RETURN_FELL_BACK_MONEY"), QStringLiteral("0"));
        QCOMPARE(Returned("RETURN_OWE_MONEY"), QStringLiteral("30000"));
    }

    // Nothing changes before the dialog has been confirmed.
    void refusals_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("dialogs");
        QTest::newRow("no buyer") << "R1" << "" << true << true << "没有购房客户名称，不能进行退房操作" << 0;
        QTest::newRow("the user answers no") << "R2" << "" << false << true << "" << 0;
        QTest::newRow("no initial returned status")
            << "R2" << "DELETE FROM QZ_RETURN_ROOM_STATUS_TABLE WHERE STATUS_TYPE = '初始状态'" << true << true
            << "请先在基本数据菜单下的退房客户状态录入编辑窗口里里录入一个初始状态" << 0;
        QTest::newRow("dialog closed") << "R2" << "" << true << false << "" << 1;
    }
    void refusals()
    {
        QFETCH(QString, room);
        QFETCH(QString, setup);
        QFETCH(bool, yes);
        QFETCH(bool, confirm);
        QFETCH(QString, message);
        QFETCH(int, dialogs);
        if (!setup.isEmpty())
            Exec(setup);
        m_script.Answer = confirm;
        TRoomList list;
        auto f = OpenOn(list, room);
        TScopedMessageRecorder rec;
        rec.Recorder.DefaultAnswer = yes;
        f->Button_Return->click();
        QStringList notices;
        for (const TMessageRequest& r : rec.Recorder.Shown)
            if (r.kind != TMsgKind::Question)
                notices << r.text;
        QCOMPARE(notices, message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(m_script.Shown, dialogs);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_RETURN_ROOM_TABLE")), QStringLiteral("0"));
        QCOMPARE(Stored(QStringLiteral("R2"), "CLIENT_NAME"), QStringLiteral("李四"));
    }

    // A return that fails anywhere stores nothing: the returned sales stay
    // empty of it, the room stays under its id with its buyer, the list shows
    // it. The returned row's save is refused by a row stored before, by the
    // server, or by another workstation's return committed while the dialog
    // was up.
    void failureRollsBack_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("the re-insert refused") << "insert";
        QTest::newRow("a returned row under the same id") << "returned";
        QTest::newRow("the returned row refused") << "refused";
        QTest::newRow("another workstation returned it meanwhile") << "elsewhere";
    }
    void failureRollsBack()
    {
        QFETCH(QString, cause);
        const QString otherReturn = QStringLiteral("INSERT INTO QZ_RETURN_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, "
                                                   "ROOM_ID, CLIENT_NAME) VALUES ('001001001', 'R2', '102', '孙八')");
        std::unique_ptr<TQZDatabase> other;
        if (cause == QLatin1String("insert"))
            m_db->RefuseInserts(QStringLiteral("QZ_ROOM_TABLE"), QStringLiteral("ROOM_ID"), QStringLiteral("102"));
        else if (cause == QLatin1String("returned"))
            Exec(otherReturn);
        else if (cause == QLatin1String("refused"))
            m_db->RefuseInserts(QStringLiteral("QZ_RETURN_ROOM_TABLE"), QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R2"));
        else {
            // Its returned row is committed while this workstation's dialog is up.
            other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
            m_script.Meanwhile = [&] { QVERIFY(ExecADOSQL(*other, otherReturn)); };
        }
        const QString returnedAfter = cause == QLatin1String("elsewhere") ? QStringLiteral("1")
                                                                          : Count(QStringLiteral("SELECT COUNT(*) FROM QZ_RETURN_ROOM_TABLE"));
        TRoomList list;
        auto f = OpenOn(list, QStringLiteral("R2"));
        TScopedMessageRecorder rec;
        f->Button_Return->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("退房客户资料移入退房客户数据库过程发生错误"));
        QVERIFY(!SessionReturningRoom);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_RETURN_ROOM_TABLE")), returnedAfter);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_RETURN_ROOM_TABLE WHERE CLIENT_NAME = '李四'")),
                 QStringLiteral("0"));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE")), QStringLiteral("2"));
        QCOMPARE(Stored(QStringLiteral("R2"), "CLIENT_NAME"), QStringLiteral("李四"));
        QCOMPARE(Stored(QStringLiteral("R2"), "ROOM_PAY_MONEY"), QStringLiteral("30000"));
        QCOMPARE(list.Query.RecordCount(), 2);
        QCOMPARE(list.Field("ROOM_RECORD_ID"), QStringLiteral("R2"));
        QCOMPARE(list.Query.State(), TDataSetState::Browse);
        if (cause == QLatin1String("insert")) {
            // Once the server takes rooms again, the same return goes through.
            m_db->AcceptInserts(QStringLiteral("QZ_ROOM_TABLE"));
            f->Button_Return->click();
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("客户退房完成"));
            QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_RETURN_ROOM_TABLE")), QStringLiteral("1"));
        }
    }

    // Another workstation gave R2's number to a new room of the floor while
    // the return dialog was open: the save of the re-listed room is refused
    // ("房号重复"), and nothing of the return is committed.
    void refusedRelistingCommitsNothing()
    {
        TRoomList list;
        auto f = OpenOn(list, QStringLiteral("R2"));
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        SetModalRunner([&](QDialog& d) {
            auto* r = qobject_cast<TEditNewReturnRoomClientForm*>(&d);
            if (!r)
                return int(mrCancel);
            r->show();
            r->QZDBComboEdit80->setText(QStringLiteral("资金不足"));
            ExecADOSQL(*other, QStringLiteral("INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, ROOM_ID) "
                                              "VALUES ('001001001', 'R9', '102')"));
            r->Button_ok->click();
            return r->result();
        });
        TScopedMessageRecorder rec;
        f->Button_Return->click();
        QVERIFY(rec.Recorder.Texts().contains(QStringLiteral("房号重复")));
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("退房客户资料移入退房客户数据库过程发生错误"));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_RETURN_ROOM_TABLE")), QStringLiteral("0"));
        QCOMPARE(Stored(QStringLiteral("R2"), "CLIENT_NAME"), QStringLiteral("李四"));
        QCOMPARE(Stored(QStringLiteral("R2"), "ROOM_PAY_MONEY"), QStringLiteral("30000"));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE ROOM_ID = '102'")), QStringLiteral("2"));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_PAY_MONEY_TABLE WHERE ROOM_RECORD_ID = 'R2'")),
                 QStringLiteral("1"));
        QCOMPARE(list.Field("ROOM_RECORD_ID"), QStringLiteral("R2"));
        QCOMPARE(list.Query.State(), TDataSetState::Browse);
    }

    // Users whose names take all 20 characters of a user's name created,
    // verified and last edited the sold room: the returned sale keeps their
    // names, on both back-ends (a narrower column refuses them on PostgreSQL).
    // The penalty is stored at its column's two decimals, as everywhere.
    void usersWithLongNames()
    {
        const QString name = QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
        SessionUserName = name;
        Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET CREATE_NAME = ?, VERIFY_NAME = ?, EDIT_NAME = ? WHERE ROOM_RECORD_ID = 'R2'"),
             {name, name, name});
        m_script.Penalty = QStringLiteral("1.005");
        TRoomList list;
        auto f = OpenOn(list, QStringLiteral("R2"));
        TScopedMessageRecorder rec;
        f->Button_Return->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("客户退房完成"));
        for (const char* column : {"CREATE_NAME", "VERIFY_NAME", "EDIT_NAME"})
            QCOMPARE(Returned(column), name);
        QCOMPARE(Returned("RETURN_FELL_BACK_MONEY"), QStringLiteral("1.01"));
        QCOMPARE(Returned("RETURN_OWE_MONEY"), QStringLiteral("29999"));
    }

    // The dialog's checks: a date, a valid one, a cause; it stays open on a
    // refusal, and Esc closes it without confirming.
    void dialogChecks_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("message");
        QTest::newRow("no date") << "  " << "资金不足" << "必须输入退房日期";
        QTest::newRow("no cause") << "2024-03-05" << " " << "必须输入退房原因";
        QTest::newRow("no valid date") << "2024-13-45" << "资金不足" << "";
    }
    void dialogChecks()
    {
        QFETCH(QString, date);
        QFETCH(QString, cause);
        QFETCH(QString, message);
        TScopedMessageRecorder rec;
        TEditNewReturnRoomClientForm d;
        d.PaidMoney = 30000;
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("购房客户退房管理窗口"));
        QCOMPARE(d.width(), 839);
        QCOMPARE(d.QZDBComboEdit100->text(), QStringLiteral("2024-03-05"));
        d.QZDBComboEdit100->setText(date);
        d.QZDBComboEdit80->setText(cause);
        d.Button_ok->click();
        QCOMPARE(rec.Recorder.Shown.size(), 1);
        if (!message.isEmpty())
            QCOMPARE(rec.Recorder.LastText(), message);
        QVERIFY(d.isVisible());
        d.QZDBComboEdit100->setText(QStringLiteral("2024-03-05"));
        d.QZDBComboEdit80->setText(QStringLiteral("资金不足"));
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QVERIFY(d.result() != mrOk);
    }

    // Typed through as a clerk does: Enter moves from field to field (the
    // read-only remainder is passed over), the penalty lands in its own box
    // and the date stays.
    void enterMovesFromFieldToField()
    {
        TScopedMessageRecorder rec;
        TEditNewReturnRoomClientForm d;
        d.PaidMoney = 30000;
        QStringList path;
        ExecAnsweredByKeys(d, [&] {
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.QZDBComboEdit100));
            PressKey(Qt::Key_Return);
            path << QApplication::focusWidget()->objectName();
            TypeWhereFocused(d, QStringLiteral("500"));
            PressKey(Qt::Key_Return);
            path << QApplication::focusWidget()->objectName();
            PressKey(Qt::Key_Return);
            path << QApplication::focusWidget()->objectName();
            PressKey(Qt::Key_Escape);
        });
        QCOMPARE(path, (QStringList{"QZLDBComboEdit211", "QZDBComboEdit111", "QZDBComboEdit80"}));
        QCOMPARE(d.QZDBComboEdit100->text(), QStringLiteral("2024-03-05"));
        QCOMPARE(d.QZLDBComboEdit211->text(), QStringLiteral("500"));
        QCOMPARE(d.QZLDBComboEdit191->text(), QStringLiteral("29500"));
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
    }

    // The dialog as a user sees it: the four boxes in one row, the cause under them.
    void screen()
    {
        TEditNewReturnRoomClientForm d;
        d.PaidMoney = 30000;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QStringList captions;
        for (QLabel* l : d.findChildren<QLabel*>())
            if (!l->text().isEmpty() && l->parentWidget() == &d)
                captions << l->text();
        QCOMPARE(captions, (QStringList{"退房日期", "违约罚金", "未退金额", "经办人员", "退房原因"}));
        QCOMPARE(d.QZLDBComboEdit211->ButtonCaption(), QStringLiteral("元"));
        QCOMPARE(d.QZLDBComboEdit191->text(), QStringLiteral("30000"));
        QVERIFY(d.QZLDBComboEdit191->isReadOnly());
        QCOMPARE(d.QZDBComboEdit80->width(), 770);
        QVERIFY(d.QZDBComboEdit80->y() > d.QZDBComboEdit100->y());
        QCOMPARE(d.Button_ok->text(), QStringLiteral("确定"));
        QCOMPARE(d.Button_Close->text(), QStringLiteral("关闭"));
        QVERIFY(d.grab().toImage().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("EditNewReturnRoomClientForm.png"))));
    }
};

QTEST_MAIN(TestReturnRoom)
#include "tst_returnroom.moc"
