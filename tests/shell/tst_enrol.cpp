// QZ_DB_TEST: first-run enrolment and the numbering-scheme dialog.
#include "EnrolFormUnit.h"
#include "QZDataBaseUnit.h"
#include "QZEditUnit.h"
#include "QZFormRegistry.h"
#include "QZIdTableUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZPasswordUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZSettingsStore.h"
#include "QZTestDb.h"
#include "ReportDefaultsUnit.h"
#include "ReportStoreUnit.h"
#include "SetAutoIDFormUnit.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

// Every test starts from new tables and a redirected settings file. Dialogs opened along the way
// are accepted by a runner that only notes their names, so enrolment runs to its end without a
// user.
class TestEnrol : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    // Lives as long as the test object and holds the settings file; the directory is removed with
    // it, so the user's own settings are not touched.
    QTemporaryDir m_dir;
    // Object names of the dialogs that were run, in order. Emptied in init(), so a test sees only
    // its own.
    QStringList m_modal;

    // Fills the seven required fields and leaves postcode and fax alone. The blanks around the
    // company name are deliberate: enrolsTheAdministrator checks where they are kept and where
    // they are trimmed.
    void Fill(TEnrolForm& f)
    {
        f.Edit_CompanyName->setText(QStringLiteral(" 晴川置业 "));
        f.Edit_Phone->setText(QStringLiteral("027-1"));
        f.Edit_Address->setText(QStringLiteral("武汉"));
        f.Edit_UserID->clear();
        // Sent as key presses because setText would bypass the edit's key handling; the tests
        // expect the id to arrive as ADM. The field is cleared first, since typed keys are added
        // to what is already there.
        QTest::keyClicks(f.Edit_UserID, QStringLiteral("adm")); // typed in lower case
        f.Edit_UserName->setText(QStringLiteral("管理员"));
        f.Edit_Password->setText(QStringLiteral("pw"));
        f.Edit_Password2->setText(QStringLiteral("pw"));
    }
    // The count comes back as a double, hence literals such as 22.0: QCOMPARE wants both sides of
    // the same type, and counts this small are exact.
    double Count(const QString& sql) { return GetSQLFloat(kDataBaseAlias, sql); }
private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    // The settings file is redirected before the session is initialised, so whatever follows works
    // on the temporary one. The opener is registered by name because enrolment ends by opening the
    // numbering dialog, and the runner then accepts it unseen.
    void init()
    {
        TSettingsStore::SetFileOverride(m_dir.filePath(QStringLiteral("QZSOFTWARE.conf")));
        InitSessionValues();
        m_db = std::make_unique<TQZTestDb>();
        QVERIFY(CreateTables(m_db->Link()));
        m_modal.clear();
        RegisterFormOpener(QStringLiteral("SetAutoIDForm"), [](QWidget* o) { return new TSetAutoIDForm(o); });
        SetModalRunner([this](QDialog& d) {
            m_modal << d.objectName();
            return int(QDialog::Accepted);
        });
    }
    // Undoes what init() set outside this object. The runner captures this, so it must be gone
    // before the test object is.
    void cleanup()
    {
        SetModalRunner(nullptr);
        m_db.reset();
        TSettingsStore::SetFileOverride(QString());
    }

    void requiredFieldsInOrder()
    {
        TScopedMessageRecorder rec;
        TEnrolForm f;
        const QList<QPair<TQZEdit*, QString>> order = {
            {f.Edit_CompanyName, QStringLiteral("必须输入公司名称")}, {f.Edit_Phone, QStringLiteral("必须输入电话")},
            {f.Edit_Address, QStringLiteral("必须输入地址")},       {f.Edit_UserID, QStringLiteral("必须输入用户编号")},
            {f.Edit_UserName, QStringLiteral("必须输入用户姓名")},  {f.Edit_Password, QStringLiteral("必须输入用户口令")},
            {f.Edit_Password2, QStringLiteral("必须确认用户口令")}};
        // Each round presses OK, expects the message of the first field still empty, then fills
        // that field so the next round gets one step further. The list must therefore follow the
        // order in which the form checks.
        for (const auto& step : order) {
            f.Button_OkClick();
            QCOMPARE(rec.Recorder.LastText(), step.second);
            step.first->setText(QStringLiteral("x"));
        }
        // After the loop both passwords are "x", so changing one leaves the mismatch as the only
        // fault. The two counts then show that none of the refused attempts wrote a user or a
        // company.
        f.Edit_Password2->setText(QStringLiteral("y"));
        f.Button_OkClick();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("口令确认错误"));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE")), 0.0);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE")), 0.0);
    }

    // Esc runs the checks of "确认F3": nothing typed is lost; "关闭F4" ends.
    void escapeRunsTheChecks()
    {
        TScopedMessageRecorder rec;
        TEnrolForm f;
        f.show();
        // Focus and key handling depend on an active window, so the test waits for it before
        // asking which edit has the focus.
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(QApplication::focusWidget(), f.Edit_CompanyName);
        QTest::keyClick(f.Edit_CompanyName, Qt::Key_Escape);
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("必须输入公司名称")});
        // Visibility is the real proof that the dialog is still open: its result is 0 before it
        // ends, and QDialog::Rejected is 0 as well.
        QVERIFY(f.isVisible());
        QCOMPARE(f.result(), 0);
        Fill(f);
        f.Edit_Phone->setFocus();
        // Pressed in a different edit this time, with all checks satisfied: the same key now
        // completes the enrolment.
        QTest::keyClick(f.Edit_Phone, Qt::Key_Escape);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(SessionUserID, QStringLiteral("ADM"));

        TEnrolForm closed;
        closed.show();
        QTest::keyClick(&closed, Qt::Key_F4);
        QCOMPARE(closed.result(), int(QDialog::Rejected));
    }

    // The window as a user meets it: the picture on the left, the hint and
    // the edits beside it, the two buttons at the bottom right.
    void layoutWithPicture()
    {
        TEnrolForm f;
        f.show();
        // The layout gives the widgets their final places when the window is shown, so positions
        // are read only after it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QImage shot = f.grab().toImage();
        shot.save(QDir::temp().filePath(QStringLiteral("qz-enrol.png")));
        const QRect picture = f.Image1->geometry();
        QVERIFY(picture.width() >= 150);
        // mapTo turns the edit's position into form coordinates, which is needed when it sits
        // inside another container; its own x() would be relative to that container.
        QVERIFY(picture.right() < f.Edit_CompanyName->mapTo(&f, QPoint(0, 0)).x());
        QVERIFY(picture.height() > f.height() / 2);
        // drawn: the sky above, the lawn below
        const QColor sky = shot.pixelColor(picture.center().x(), picture.top() + 5);
        // The samples are taken a few pixels inside the picture's edges, away from a border. The
        // tests compare colour channels, not exact colours, so small changes to the drawing do not
        // break them.
        const QColor lawn = shot.pixelColor(picture.center().x(), picture.bottom() - 3);
        QVERIFY(sky.blue() > sky.red() + 60);
        QVERIFY(lawn.green() > lawn.red());
        QCOMPARE(f.Button_Ok->text(), QStringLiteral("确认F3"));
        QCOMPARE(f.Button_Close->text(), QStringLiteral("关闭F4"));
        QVERIFY(f.Button_Ok->mapTo(&f, QPoint(0, 0)).x() > picture.right());
        QVERIFY(f.Button_Close->mapTo(&f, QPoint(0, 0)).x() > f.Button_Ok->mapTo(&f, QPoint(0, 0)).x());
    }

    void enrolsTheAdministrator()
    {
        // the rights rows of other users stay
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                                                       "VALUES ('OLD', '旧', 'x', '否', '有效')")));
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID) VALUES ('OLD', 1, 1)")));
        TScopedMessageRecorder rec;
        TEnrolForm f;
        Fill(f);
        f.Button_OkClick();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // Comparing the whole list shows that this is the only message: the templates are written
        // without one. The id appears in upper case although it was typed in lower case.
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("您的用户名称是：管理员\n\r用户编号是：ADM")});
        QCOMPARE(m_modal, QStringList{QStringLiteral("SetAutoIDForm")});
        QCOMPARE(SessionUserID, QStringLiteral("ADM"));
        QVERIFY(SessionIsAdmin);
        // The session keeps the name as typed, blanks included, while the stored company name is
        // trimmed.
        QCOMPARE(SessionCompanyName, QStringLiteral(" 晴川置业 "));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID='G001'")),
                 QStringLiteral("晴川置业"));
        // The stored password is checked with VerifyPassword and not compared as text.
        QVERIFY(VerifyPassword(QStringLiteral("pw"),
                               GetSQLString(kDataBaseAlias, QStringLiteral("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID='ADM'"))));
        // 29 rows for the administrator, one per program, plus the single row of OLD, which
        // enrolment must not remove.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE")), 30.0);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID='ADM'")), 29.0);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID='ADM' AND DELETE_RIGHT='是' AND BROWSE_RIGHT='是'")), 29.0);
        // the default templates, without a word
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), 22.0);
        // a second OK updates the company and renews the user
        TEnrolForm again;
        // The same user id as before, with a new company name. Both counts must stay at 1, so a
        // repeated enrolment replaces the rows and does not add to them.
        Fill(again);
        again.Edit_CompanyName->setText(QStringLiteral("新公司"));
        again.Button_OkClick();
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE")), 1.0);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID='ADM'")), 1.0);
    }

    void theAdministratorsRowsCarryEveryColumn()
    {
        // Set before OK is pressed, because this work date is what CREATE_DATE is expected to
        // hold.
        SessionWorkDate = QStringLiteral("2026-03-05");
        TScopedMessageRecorder rec;
        TEnrolForm f;
        Fill(f);
        f.Edit_Postcode->setText(QStringLiteral("430000"));
        f.Edit_Fax->setText(QStringLiteral("027-2"));
        f.Button_OkClick();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        const TSqlDialect& dialect = m_db->Link().Dialect();
        // Gives the first row's columns as text, or an empty list when there is no row, so a
        // missing row fails the comparison instead of reading from nothing.
        auto row = [](const QString& sql) {
            auto q = OpenQuery(kDataBaseAlias, sql);
            QStringList out;
            for (int i = 0; q->isValid() && i < q->record().count(); ++i)
                out << VariantToText(q->value(i), true);
            return out;
        };
        // The date column goes through the dialect's DateText, so the result can be compared as
        // plain text.
        QCOMPARE(row(QStringLiteral("SELECT USE_ID, USE_NAME, SYS_USER, STOP_RIGHT, CREATE_NAME, %1 FROM SYS_USER_TABLE")
                         .arg(dialect.DateText(QStringLiteral("CREATE_DATE")))),
                 QStringList({"ADM", "管理员", "是", "有效", "管理员", "2026-03-05"}));
        QCOMPARE(row(QStringLiteral("SELECT COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME, COMPANY_POSTCODE, COMPANY_FAX, "
                                    "COMPANY_PHONE, COMPANY_ADDRESS, CREATE_NAME FROM SYS_COMPANY_TABLE")),
                 QStringList({"G001", "G002", "1", "晴川置业", "430000", "027-2", "027-1", "武汉", "管理员"}));

        // One row per program of the catalogue (groups of 13, 7, 6 and 3),
        // every flag "是".
        QStringList expected;
        const int programs[] = {13, 7, 6, 3};
        // Builds the lines from "1-1" to "4-3", 13 + 7 + 6 + 3 = 29 in all, numbering the programs
        // from 1 within each group.
        for (int g = 0; g < 4; ++g)
            for (int p = 1; p <= programs[g]; ++p)
                expected << QStringLiteral("%1-%2 是是是是是是是").arg(g + 1).arg(p);
        QStringList rights;
        auto q = OpenQuery(kDataBaseAlias,
                           QStringLiteral("SELECT COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DElETE_RIGHT, BROWSE_RIGHT, "
                                          "PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT FROM SYS_RIGHT_TABLE "
                                          "WHERE USE_ID = 'ADM' ORDER BY COMPOSE_ID, PROGRAM_ID"));
        // OpenQuery already stands on the first row, so the loop tests isValid() before it calls
        // next(); beginning with next() would skip that row.
        for (bool more = q->isValid(); more; more = q->next()) {
            QString flags;
            // Columns 0 and 1 are the two ids; 2 to 8 are the seven flags, matching the seven "是"
            // expected.
            for (int i = 2; i < 9; ++i)
                flags += q->value(i).toString();
            rights << QStringLiteral("%1-%2 %3").arg(q->value(0).toInt()).arg(q->value(1).toInt()).arg(flags);
        }
        // Comparing complete lists catches missing, extra and wrong rows at once, but relies on
        // the ORDER BY giving the same order as the loops above.
        QCOMPARE(rights, expected);
    }

    // Each row as the defaults give it, each body in its slot's table as
    // the engine builds it; the two receipt slips start as equal copies.
    void writesTheDefaultTemplates()
    {
        TScopedMessageRecorder rec;
        QVERIFY(TEnrolForm::LoadDefaultTemplates());
        QVERIFY(rec.Recorder.Shown.isEmpty());
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), 22.0);
        for (const TDefaultTemplate& t : DefaultTemplates()) {
            auto row = OpenQuery(kDataBaseAlias,
                                 QStringLiteral("SELECT PRINT_INDEX, PRINT_NAME, PRINT_TYPE FROM SYS_PRINT_NAME_TABLE "
                                                "WHERE PRINT_ID = ?"),
                                 {t.PrintId});
            QVERIFY2(row->isValid(), qPrintable(t.PrintId));
            QCOMPARE(QStringList({row->value(0).toString(), row->value(1).toString(), row->value(2).toString()}),
                     QStringList({t.PrintIndex, t.PrintName, t.PrintType}));
            // The body is read from the table named in the template's own entry. Its presence is
            // checked before it is dereferenced, and the print id in the failure text tells which
            // template is at fault.
            const std::optional<QByteArray> body = ReadTemplateBody(t.BodyTable, t.PrintId);
            QVERIFY2(body && !body->isEmpty(), qPrintable(t.PrintId));
            QVERIFY2(*body == DefaultTemplateBody(t.PrintId), qPrintable(t.PrintId));
        }
        QCOMPARE(*ReadTemplateBody(QStringLiteral("SYS_PRINT_MONEY_TABLE"), QStringLiteral("200700000114")),
                 *ReadTemplateBody(QStringLiteral("SYS_PRINT_MONEY_TABLE"), QStringLiteral("200700000102")));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_ROOM_TABLE")), 2.0);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_EMPLOYEE_TABLE")), 0.0);
    }

    // One body the server refuses (the twelfth): nothing of the 22 is stored.
    void aRefusedTemplateWritesNone()
    {
        TScopedMessageRecorder rec;
        // Makes the database refuse a single PRINT_ID, so the failure comes after other templates
        // have been handled and the rollback has something to undo.
        m_db->RefuseInserts(QStringLiteral("SYS_PRINT_SUM_MONEY_TABLE"), QStringLiteral("PRINT_ID"),
                            QStringLiteral("200700000013"));
        QVERIFY(!TEnrolForm::LoadDefaultTemplates());
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("报表建立过程发生错误")});
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), 0.0);
        // A second table, not the one that refused, to show that bodies written elsewhere are
        // undone too.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_ROOM_TABLE")), 0.0);
        // With the refusal lifted the same call stores all 22, so the failed run left nothing
        // behind that would block another attempt.
        m_db->AcceptInserts(QStringLiteral("SYS_PRINT_SUM_MONEY_TABLE"));
        QVERIFY(TEnrolForm::LoadDefaultTemplates());
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")), 22.0);
    }

    void numberingScheme()
    {
        // Must be set before FormShow, which builds the caption of CheckBox6 from it.
        SessionDemandShowName = QStringLiteral("客户来访");
        // A stored "是" must come up as a ticked first box; the second box has no such value and
        // stays clear.
        SaveAutoID(kIdAccountFormat, QStringLiteral("是"));
        TSetAutoIDForm form;
        form.FormShow();
        QVERIFY(form.CheckBox1->isChecked());
        QVERIFY(!form.CheckBox2->isChecked());
        QCOMPARE(form.CheckBox6->text(), QStringLiteral("系统自动填写客户来访编号"));
        // Ticks the agency-rooms option next to the account format that was already on. OK must
        // then update the session values and the stored settings alike.
        form.CheckBox3->setChecked(true);
        form.Button_okClick();
        QVERIFY(SessionAccountFormat);
        QVERIFY(SessionShowAgencyRooms);
        // Options left unticked are written as an explicit "否".
        for (const QString& key : {kIdReceiptNumbers, kIdEmployeeNumbers, kIdSeeClientNumbers, kIdDemandNumbers})
            QCOMPARE(GetAutoIDValue(key), QStringLiteral("否"));
        QCOMPARE(GetAutoIDValue(kIdShowAgencyRooms), QStringLiteral("是"));
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }
};

// Supplies main() with a QApplication for the dialogs; the moc include below is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestEnrol)
#include "tst_enrol.moc"
