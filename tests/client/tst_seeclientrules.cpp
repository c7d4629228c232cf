// QZ_DB_TEST: a viewing client saved, verified and deleted through the
// viewing-client window's client query: which stored telephones count as the
// same (real LIKE on the back-end), the same-telephone list with its two
// answers, a telephone cleared or typed with a blank, the editor's refusals
// (a used client number among them) and the position of a new client (chosen
// after its refusal, the typing going on where it was), a
// status another workstation changed meanwhile (save and verify), the contact
// log going with its client in one transaction, and the read-only viewer.
#include "EditSeeClientFormUnit.h"
#include "QZ3DLabelUnit.h"
#include "QZComboEditUnit.h"
#include "QZMessageService.h"
#include "QZTestPictures.h"
#include "SelectClientPhoneFormUnit.h"
#include "SeeClientFixture.h"
#include "SeeClientRulesUnit.h"
#include "SelectPickersUnit.h"
#include "SelectSeeClientStatusFormUnit.h"
#include "SelectShowSeeClientFormUnit.h"
#include "QZTestTyping.h"

#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

void Type(TEditSeeClientForm& f, const char* editor, const QString& text)
{
    auto* e = f.Editor<QLineEdit>(QString::fromLatin1(editor));
    QVERIFY2(e && e->isVisible(), editor);
    e->setFocus(Qt::OtherFocusReason);
    e->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(e, Qt::Key_Delete);
        return;
    }
    // Chinese comes from the input method as one committed text.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(e, &commit);
}

TQZFormPtr<TEditSeeClientForm> Show(TQZFormPtr<TEditSeeClientForm> f)
{
    f->show();
    f->activateWindow();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(f.get())); }();
    return f;
}

QString ClientText(const char* record, const char* column)
{
    return Stored(QStringLiteral("SELECT ") + QString::fromLatin1(column)
                      + QStringLiteral(" FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_RECORD_ID = ?"),
                  {QString::fromLatin1(record)});
}

int Count(const QString& sql, const QVariantList& params = {})
{
    return int(GetSQLFloat(kDataBaseAlias, sql, params));
}

// The user who confirms the opening find with 全部数据; the other windows cancelled.
TUser FindingAll()
{
    TUser user;
    user.Find = AllData;
    return user;
}

// The status picker answered with the status `id`; the other windows cancelled.
TUser Verifier(const QString& id)
{
    TUser user = FindingAll();
    user.Other = [id](QDialog& d) {
        auto* picker = dynamic_cast<TSelectSeeClientStatusForm*>(&d);
        if (!picker)
            return int(mrCancel);
        return picker->Query->Locate(QStringLiteral("CLIENT_STATUS_ID"), id) ? int(mrOk) : int(mrCancel);
    };
    return user;
}

// The user's answers installed before the window is made: it asks the
// opening find as it opens.
struct TAnswering {
    explicit TAnswering(TUser& user) : Modal(Runner(user)) {}
    TScopedModalRunner Modal;
};

// The viewing-client window opened by `user`, who answers the windows it
// opens, with the project 001 selected.
struct TAtProject : TAnswering, TClientWindow {
    explicit TAtProject(TUser& user) : TAnswering(user) { Select(QStringLiteral("001")); }

    void Current(const QString& record) const
    {
        QVERIFY((*this)->Query->Locate(QStringLiteral("CLIENT_RECORD_ID"), record));
    }
    // The client made current and the editor shown on it, to edit it or
    // (`edit` false) as it opens.
    TQZFormPtr<TEditSeeClientForm> OpenClient(const QString& record, bool edit) const
    {
        Current(record);
        return Show((*this)->MakeClientEditor(false, edit));
    }
};

} // namespace

class TestSeeClientRules : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = FreshClients();
        SessionIsAdmin = true;
        GrantWindow(*m_db, QStringLiteral("YYYYYYN"));
    }
    void cleanup() { EndClients(m_db); }

    // (stored telephone, typed telephone) → listed as the same.
    void sameTelephone_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("listed");
        QTest::newRow("equal") << "13800001111" << "13800001111" << true;
        QTest::newRow("typed with blanks") << "13800001111" << " 13800001111 " << true;
        QTest::newRow("stored begins with it") << "13800001111" << "1380000" << true;
        QTest::newRow("only its end") << "13800001111" << "00001111" << false;
        QTest::newRow("inside") << "13800001111" << "800001" << false;
        QTest::newRow("first of two, slash") << "5551234/5559876" << "5551234" << true;
        QTest::newRow("second of two, slash") << "5551234/5559876" << "5559876" << false;
        QTest::newRow("second of two, blank") << "5551234 5559876" << "5559876" << true;
        QTest::newRow("percent typed") << "13800001111" << "%" << false;
        QTest::newRow("percent stored") << "12%34" << "12%3" << true;
        QTest::newRow("underscore typed") << "13800001111" << "1_8" << false;
    }
    void sameTelephone()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, listed);
        Exec(QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_PHONE = ?, CLIENT_PHONE_NEW = ? WHERE CLIENT_RECORD_ID = 'C02'"),
             {stored, TelephoneSearchText(stored)});
        QCOMPARE(SameTelephoneCount(TrimmedTelephone(typed), {}) == 1, listed);
        // The row itself never counts.
        QCOMPARE(SameTelephoneCount(TrimmedTelephone(typed), QStringLiteral("C02")), 0);
        // A run of saves tests the telephones it read in memory, by the same rule.
        TClientSaveRun run({TrimmedTelephone(typed)});
        QCOMPARE(run.SameTelephoneCount(TrimmedTelephone(typed), {}) == 1, listed);
        QCOMPARE(run.SameTelephoneCount(TrimmedTelephone(typed), QStringLiteral("C02")), 0);
    }

    // A stored client's telephone typed anew in the editor: (client, typed)
    // → the search text stored, and how many clients a later lookup of
    // `lookup` finds. No same-telephone list in any of them: an empty
    // telephone is looked up nowhere, and these numbers are no one else's.
    void telephoneTypedAnew_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("searchText");
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<int>("found");
        QTest::newRow("a stored telephone cleared") << "C01" << "" << "  " << "13900000001" << 0;
        QTest::newRow("a trailing blank typed") << "C03" << "13800001111 " << " 13800001111 " << "13800001111" << 1;
        QTest::newRow("a leading blank typed") << "C03" << " 13800001111" << " 13800001111 " << "13800001111" << 1;
    }
    void telephoneTypedAnew()
    {
        QFETCH(QString, record);
        QFETCH(QString, typed);
        QFETCH(QString, searchText);
        QFETCH(QString, lookup);
        QFETCH(int, found);
        TScopedMessageRecorder rec;
        TUser user = FindingAll();
        TAtProject w(user);
        auto f = w.OpenClient(record, true);
        QCOMPARE(w->Query->State(), TDataSetState::Edit);
        user.Titles.clear();
        Type(*f, "QZDBEdit_CLIENT_PHONE", typed);
        f->button_save->click();
        QCOMPARE(user.Titles, QStringList());
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(w->Query->State(), TDataSetState::Browse);
        // The telephone as typed; its search text trimmed between two blanks.
        QCOMPARE(Stored(QStringLiteral("SELECT COALESCE(CLIENT_PHONE, '') FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_RECORD_ID = ?"),
                        {record}),
                 typed);
        QCOMPARE(Stored(QStringLiteral("SELECT CLIENT_PHONE_NEW FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_RECORD_ID = ?"), {record}),
                 searchText);
        QCOMPARE(SameTelephoneCount(TrimmedTelephone(lookup), {}), found);
    }

    // A new client with another client's number: the list under its
    // condition; 不保存 keeps the row unsaved with what was typed, 保存 saves.
    void newClientWithAUsedTelephone()
    {
        TScopedMessageRecorder rec;
        int answer = mrCancel;
        QString caption, title;
        QStringList listed;
        TUser user = FindingAll();
        user.Other = [&](QDialog& d) {
            title = d.windowTitle();
            if (auto* list = dynamic_cast<TSelectShowSeeClientForm*>(&d)) {
                caption = list->Label24->Caption();
                listed = TClientWindow::Column(list->Query, "CLIENT_RECORD_ID");
                if (answer == mrCancel) // the user reads the list and presses 不保存[F12]
                    return ExecAnsweredByKeys(d, [&] {
                        QVERIFY(d.grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("seeclient-sametelephone.png"))));
                        PressKey(Qt::Key_F12);
                    });
            }
            return answer;
        };
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        w.Select(kBuilding);
        auto f = Show(w->MakeClientEditor(true, false));
        QCOMPARE(w->Query->State(), TDataSetState::Insert);
        // The new client takes the position of the row that was current.
        QCOMPARE(w->Query->FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString(), kBuilding);
        Type(*f, "QZDBEdit41", QStringLiteral("K99"));
        Type(*f, "QZDBEdit5", QStringLiteral("新客户"));
        w->Query->FieldByName(QStringLiteral("CLIENT_PHONE")).SetAsString(QStringLiteral("13900000001"));
        f->button_save->click();
        QCOMPARE(title, QStringLiteral("电话号码相同客户资料显示窗口"));
        QCOMPARE(caption, QStringLiteral("查找条件：") + ClientFieldCaption(QStringLiteral("CLIENT_PHONE"))
                              + QStringLiteral(" 等于 13900000001"));
        QCOMPARE(listed, QStringList{"C01"});
        QCOMPARE(w->Query->State(), TDataSetState::Insert);
        QCOMPARE(w->Query->FieldByName(QStringLiteral("CLIENT_NAME")).AsString(), QStringLiteral("新客户"));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_ID = 'K99'")), 0);
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        // The user goes on at the telephone: what is typed next lands there.
        auto* phone = f->Editor<QLineEdit>(QStringLiteral("QZDBEdit_CLIENT_PHONE"));
        QVERIFY(phone && phone->isVisible());
        TypeWhereFocused(*f, QStringLiteral("2"));
        QCOMPARE(QApplication::focusWidget(), phone);
        QVERIFY2(phone->text().contains(QLatin1Char('2')), qPrintable(phone->text()));
        w->Query->FieldByName(QStringLiteral("CLIENT_PHONE")).SetAsString(QStringLiteral("13900000001"));

        answer = mrOk;
        f->button_save->click();
        QCOMPARE(w->Query->State(), TDataSetState::Browse);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_ID = 'K99' AND "
                                      "REGION_RECORD_ID = ? AND CLIENT_PHONE_NEW = ' 13900000001 '"),
                       {kBuilding}),
                 1);
        // An unchanged telephone asks no more.
        title.clear();
        f->button_edit->click();
        Type(*f, "QZDBEdit5", QStringLiteral("新客户二"));
        f->button_save->click();
        QVERIFY(title.isEmpty());
        QCOMPARE(w->Query->State(), TDataSetState::Browse);
    }

    // The client commands' own checks: projects must exist, and edit needs a client.
    void commandChecks()
    {
        TScopedMessageRecorder rec;
        TUser user; // the opening find cancelled: no client listed
        TScopedModalRunner runner(Runner(user));
        {
            TClientWindow w;
            w.Select(QStringLiteral("001"));
            QVERIFY(w.Clients().isEmpty());
            w->button_editClick(nullptr);
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有看房客户资料"));
        }
        Exec(QStringLiteral("DELETE FROM QZ_REGION_TABLE"));
        rec.Recorder.Clear();
        TClientWindow w;
        for (auto command : {&TSeeClientRoomForm::button_addClick, &TSeeClientRoomForm::button_editClick}) {
            (w.Form.get()->*command)(nullptr);
            QCOMPARE(rec.Recorder.LastText(),
                     QStringLiteral("必须先关闭这个窗口，然后打开“房产和客户资料录入编辑”窗口输入房产项目资料"));
        }
        QCOMPARE(user.Titles.count(QStringLiteral("看房客户资料录入编辑窗口")), 0);
    }

    // The save's refusals, each leaving the row in its state.
    void editorRefusals()
    {
        TScopedMessageRecorder rec;
        TUser user = FindingAll();
        TAtProject w(user);
        QWidget* before = w->ClientCheckData.empty() ? nullptr : w->ClientCheckData[0].FocusControl.data();
        auto f = Show(w->MakeClientEditor(true, false));
        Type(*f, "QZDBEdit41", QStringLiteral("   "));
        f->button_save->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("必须输入") + ClientFieldCaption(QStringLiteral("CLIENT_ID")));
        Type(*f, "QZDBEdit41", QStringLiteral("K98"));
        f->button_save->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("必须输入") + ClientFieldCaption(QStringLiteral("CLIENT_NAME")));
        Type(*f, "QZDBEdit5", QStringLiteral("某人"));
        w->Query->FieldByName(QStringLiteral("REGION_RECORD_ID")).SetAsString(kTreeRootID);
        f->button_save->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("必须选择一个房产位置"));
        QCOMPARE(w->Query->State(), TDataSetState::Insert);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_ID = 'K98'")), 0);
        // Numbering is off: another client's number is refused, and the
        // focus goes back to the number in this dialog.
        QVERIFY(!w->AutoClientID);
        w->Query->FieldByName(QStringLiteral("REGION_RECORD_ID")).SetAsString(QStringLiteral("001"));
        Type(*f, "QZDBEdit41", QStringLiteral("K01"));
        Type(*f, "QZDBEdit5", QStringLiteral("某人")); // the focus left in the name
        f->button_save->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("客户编号重复"));
        QCOMPARE(QApplication::focusWidget(), f->Editor(QStringLiteral("QZDBEdit41")));
        QCOMPARE(w->Query->State(), TDataSetState::Insert);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_ID = 'K01'")), 1);
        f->button_cancel->click();
        // The caller's first check points into the editor while it is up,
        // and back to its own control once it is closed.
        QVERIFY(!w->ClientCheckData.empty());
        QCOMPARE(w->ClientCheckData[0].FocusControl.data(), f->Editor(QStringLiteral("QZDBEdit41")));
        f->close();
        f.reset();
        QCOMPARE(w->ClientCheckData[0].FocusControl.data(), before);
    }

    // Another workstation changed other columns of the client meanwhile: the
    // save writes what was changed here and keeps what was stored there.
    void saveWritesOnlyWhatChanged()
    {
        TScopedMessageRecorder rec;
        TUser user = FindingAll();
        TAtProject w(user);
        auto f = w.OpenClient(QStringLiteral("C01"), true);
        Type(*f, "QZDBEdit5", QStringLiteral("张三丰"));
        auto other = m_db->OpenSecondLink(QStringLiteral("other"));
        QVERIFY(ExecSQL(QStringLiteral("other"),
                        QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET TEXT_FIELD2 = '别处', NUMBER_FIELD1 = 9 "
                                       "WHERE CLIENT_RECORD_ID = 'C01'")));
        f->button_save->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(w->Query->State(), TDataSetState::Browse);
        QCOMPARE(ClientText("C01", "CLIENT_NAME"), QStringLiteral("张三丰"));
        QCOMPARE(ClientText("C01", "TEXT_FIELD2"), QStringLiteral("别处"));
        QCOMPARE(ClientText("C01", "NUMBER_FIELD1").toDouble(), 9.0);
    }

    // Two workstations on one client: the other stores a note and a price
    // remark and moves the client into the building; this one's own note is
    // refused, and after the cancel its information source is saved alone.
    // The editor (its heading too), the list and the editor opened again
    // show the client as stored.
    void savedClientShowsTheStoredRow()
    {
        TScopedMessageRecorder rec;
        TUser user = FindingAll();
        TAtProject w(user);
        auto f = w.OpenClient(QStringLiteral("C01"), true);
        auto other = m_db->OpenSecondLink(QStringLiteral("other"));
        QVERIFY(ExecSQL(QStringLiteral("other"),
                        QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET TEXT_NOTE = '已看三次', TEXT_FIELD5 = '偏高', "
                                       "REGION_RECORD_ID = ?, REGION_ADD = '晴川花园3号楼' WHERE CLIENT_RECORD_ID = 'C01'"),
                        {kBuilding}));
        Type(*f, "QZDBEdit_TEXT_NOTE", QStringLiteral("想要南向"));
        f->button_save->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"));
        f->button_cancel->click();
        f->button_edit->click();
        Type(*f, "QZDBComboEdit_TEXT_FIELD9", QStringLiteral("朋友介绍"));
        rec.Recorder.Clear();
        f->button_save->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(w->Query->State(), TDataSetState::Browse);
        QCOMPARE(ClientText("C01", "TEXT_FIELD9"), QStringLiteral("朋友介绍"));
        QCOMPARE(ClientText("C01", "TEXT_NOTE"), QStringLiteral("已看三次"));
        QCOMPARE(ClientText("C01", "TEXT_FIELD5"), QStringLiteral("偏高"));
        auto shows = [](TEditSeeClientForm& e, const char* editor) {
            auto* edit = e.Editor<QLineEdit>(QString::fromLatin1(editor));
            return edit ? edit->text() : QStringLiteral("<no %1>").arg(QLatin1String(editor));
        };
        const QList<std::pair<const char*, QString>> stored{{"QZDBEdit_TEXT_NOTE", QStringLiteral("已看三次")},
                                                            {"QZDBComboEdit_TEXT_FIELD5", QStringLiteral("偏高")},
                                                            {"QZDBComboEdit_TEXT_FIELD9", QStringLiteral("朋友介绍")}};
        for (const auto& [editor, text] : stored)
            QCOMPARE(shows(*f, editor), text);
        QCOMPARE(f->Label240->Caption(), QStringLiteral("晴川花园3号楼"));
        QVERIFY(f->grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("client_editor_saved.png"))));
        QCOMPARE(w->Query->FieldByName(QStringLiteral("TEXT_NOTE")).AsString(), QStringLiteral("已看三次"));
        QCOMPARE(w->Query->FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString(), kBuilding);
        f->close();
        f.reset();
        auto again = w.OpenClient(QStringLiteral("C01"), false);
        for (const auto& [editor, text] : stored)
            QCOMPARE(shows(*again, editor), text);
    }

    // Another workstation completed the client meanwhile: the edit is not saved.
    void savedAgainstACompletedStatus()
    {
        TScopedMessageRecorder rec;
        TUser user = FindingAll();
        TAtProject w(user);
        auto f = w.OpenClient(QStringLiteral("C01"), true);
        QCOMPARE(w->Query->State(), TDataSetState::Edit);
        Type(*f, "QZDBEdit5", QStringLiteral("张三丰"));
        auto other = m_db->OpenSecondLink(QStringLiteral("other"));
        QVERIFY(ExecSQL(QStringLiteral("other"),
                        QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_STATUS_ID = ? WHERE CLIENT_RECORD_ID = 'C01'"),
                        {kBought}));
        f->button_save->click();
        QCOMPARE(rec.Recorder.LastText(),
                 QStringLiteral("该客户的状态类别已经被其他用户修改成 完成状态，不能保存您修改后的数据"));
        QCOMPARE(w->Query->State(), TDataSetState::Edit);
        QCOMPARE(ClientText("C01", "CLIENT_NAME"), QStringLiteral("张三"));
        f->button_cancel->click();
        f->close();
        f.reset();

        // Completed between the edit and the write, saved past the editor:
        // the save reads the stored status again and refuses it before
        // anything is written. (An edit begun after the completion is
        // refused at once, by the stored status.)
        rec.Recorder.Clear();
        const QString setStatus = QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_STATUS_ID = ? WHERE CLIENT_RECORD_ID = 'C01'");
        QVERIFY(ExecSQL(QStringLiteral("other"), setStatus, {kFollowing}));
        w->Query->EditRecord();
        QCOMPARE(w->Query->State(), TDataSetState::Edit);
        w->Query->FieldByName(QStringLiteral("CLIENT_NAME")).SetAsString(QStringLiteral("张三丰"));
        QVERIFY(ExecSQL(QStringLiteral("other"), setStatus, {kBought}));
        try {
            w->Query->SaveRecord();
        } catch (const EAbort&) {
        }
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("状态为： “ 已购房 ”  的记录不能编辑"));
        QCOMPARE(ClientText("C01", "CLIENT_NAME"), QStringLiteral("张三"));
        w->Query->CancelRecord();
    }

    // A client in a completed status is not edited, but it can be verified.
    void completedClientIsVerifiedNotEdited()
    {
        TScopedMessageRecorder rec;
        TUser user = Verifier(kFollowing);
        TAtProject w(user);
        auto f = w.OpenClient(QStringLiteral("C02"), true);
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("状态为： “ 已购房 ”  的记录不能编辑"));
        QCOMPARE(w->Query->State(), TDataSetState::Browse);
        f->Button_Check->click();
        QCOMPARE(ClientText("C02", "CLIENT_STATUS_ID"), kFollowing);
        QCOMPARE(ClientText("C02", "VERIFY_NAME"), SessionUserName);
        QCOMPARE(f->Panel3->text(), QStringLiteral("在跟进"));
    }

    // Verify: (status the row is given elsewhere meanwhile, chosen) → message, stored status.
    void verifyClient_data()
    {
        QTest::addColumn<QString>("elsewhere"); // empty: nothing changed; "-": the row deleted
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("changed") << QString() << kLost << QString() << kLost;
        QTest::newRow("same status writes nothing") << QString() << kFollowing << QString() << kFollowing;
        QTest::newRow("verified elsewhere") << kLost << kBought
                                            << QStringLiteral("该客户已经被其他用户审核成 已流失，请重新打开窗口刷新数据后再审核")
                                            << kLost;
        QTest::newRow("completed elsewhere") << kBought << kLost
                                             << QStringLiteral("该客户已经被其他用户审核成 已购房，请重新打开窗口刷新数据后再审核")
                                             << kBought;
        QTest::newRow("deleted elsewhere") << QStringLiteral("-") << kLost
                                           << QStringLiteral("该记录已被其它用户删除或在其它窗口被删除") << QString();
    }
    void verifyClient()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, chosen);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        TScopedMessageRecorder rec;
        TUser user = Verifier(chosen);
        TAtProject w(user);
        w.Current(QStringLiteral("C01"));
        if (!elsewhere.isEmpty()) {
            auto other = m_db->OpenSecondLink(QStringLiteral("other"));
            if (elsewhere == QLatin1String("-"))
                QVERIFY(ExecSQL(QStringLiteral("other"), QStringLiteral("DELETE FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'C01'")));
            else
                QVERIFY(ExecSQL(QStringLiteral("other"),
                                QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_STATUS_ID = ? WHERE CLIENT_RECORD_ID = 'C01'"),
                                {elsewhere}));
        }
        try {
            w->button_checkClick(nullptr);
        } catch (const EAbort&) {
            // a refused write, already shown
        }
        QCOMPARE(rec.Recorder.LastText(), message);
        QCOMPARE(ClientText("C01", "CLIENT_STATUS_ID"), stored);
        const bool written = message.isEmpty() && chosen != kFollowing && elsewhere != chosen;
        QCOMPARE(ClientText("C01", "VERIFY_NAME").isEmpty(), !written);
        QCOMPARE(w->Query->State(), TDataSetState::Browse);
    }

    // The contact verify: (entry, stored meanwhile, chosen) → message, stored status.
    void verifyContact_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("elsewhere"); // empty: unchanged; "-": deleted
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        const QString stale = QStringLiteral("，请重新打开窗口刷新数据后再审核");
        QTest::newRow("verified") << "D01" << "" << "已审核" << "" << "已审核";
        QTest::newRow("taken back") << "D02" << "" << "未审核" << "" << "未审核";
        QTest::newRow("same word writes nothing") << "D01" << "" << "未审核" << "" << "未审核";
        QTest::newRow("verified elsewhere") << "D01" << "已审核" << "已审核"
                                            << "该" + SessionDemandShowName + "的状态已经被其他用户审核成 已审核" + stale
                                            << "已审核";
        QTest::newRow("deleted elsewhere") << "D01" << "-" << "已审核"
                                           << "该" + SessionDemandShowName + "的状态已经被其他用户审核成 " + stale << "";
    }
    void verifyContact()
    {
        QFETCH(QString, entry);
        QFETCH(QString, elsewhere);
        QFETCH(QString, chosen);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        TScopedMessageRecorder rec;
        QString proposed;
        TUser user = FindingAll();
        user.Other = [&](QDialog& d) {
            auto* dialog = dynamic_cast<TSetStatusForm*>(&d);
            if (!dialog)
                return int(mrCancel);
            d.show();
            proposed = dialog->QZComboBox1->currentText();
            dialog->QZComboBox1->setCurrentIndex(dialog->QZComboBox1->findText(chosen));
            d.hide();
            return int(mrOk);
        };
        TAtProject w(user);
        w->RadioButton2->click();
        QVERIFY(w->QyDemand->Locate(QStringLiteral("DEMAND_RECORD_ID"), entry));
        const QString before = w->QyDemand->FieldByName(QStringLiteral("STATUS")).AsString();
        if (!elsewhere.isEmpty()) {
            auto other = m_db->OpenSecondLink(QStringLiteral("other"));
            QVERIFY(ExecSQL(QStringLiteral("other"),
                            elsewhere == QLatin1String("-")
                                ? QStringLiteral("DELETE FROM QZ_CLIENT_DEMAND_TABLE WHERE DEMAND_RECORD_ID = ?")
                                : QStringLiteral("UPDATE QZ_CLIENT_DEMAND_TABLE SET STATUS = '") + elsewhere
                                      + QStringLiteral("' WHERE DEMAND_RECORD_ID = ?"),
                            {entry}));
        }
        w->button_checkClick(nullptr);
        // The dialog proposes the other word.
        QCOMPARE(proposed, before == QStringLiteral("未审核") ? QStringLiteral("已审核") : QStringLiteral("未审核"));
        QCOMPARE(rec.Recorder.LastText(), message);
        QCOMPARE(Stored(QStringLiteral("SELECT STATUS FROM QZ_CLIENT_DEMAND_TABLE WHERE DEMAND_RECORD_ID = ?"), {entry}), stored);
        QCOMPARE(Stored(QStringLiteral("SELECT VERIFY_NAME FROM QZ_CLIENT_DEMAND_TABLE WHERE DEMAND_RECORD_ID = ?"), {entry})
                     .isEmpty(),
                 !(message.isEmpty() && chosen != before));
    }

    // A client deleted from the window takes its contact log with it, or
    // nothing is deleted.
    void deleteTakesTheContactLog()
    {
        TScopedMessageRecorder rec;
        TUser user = FindingAll();
        TAtProject w(user);
        const QString contacts = QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_DEMAND_TABLE WHERE CLIENT_RECORD_ID = 'C01'");
        QCOMPARE(Count(contacts), 2);
        m_db->RefuseDeletes(QStringLiteral("QZ_SEE_CLIENT_TABLE"), QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("C01"));
        QVERIFY(w->Query->Locate(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("C01")));
        try {
            w->Query->DeleteRecord();
        } catch (const std::exception&) {
        }
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'C01'")), 1);
        QCOMPARE(Count(contacts), 2);
        m_db->AcceptDeletes(QStringLiteral("QZ_SEE_CLIENT_TABLE"));
        QVERIFY(w->Query->Locate(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("C01")));
        w->Query->DeleteRecord();
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'C01'")), 0);
        QCOMPARE(Count(contacts), 0);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_DEMAND_TABLE")), 5);
    }

    // 查找 on the client page by the telephone entry: the chooser's
    // condition (a whole number of the stored telephone) comes with the
    // typed number bound, and its own "%" matches itself.
    void findByTelephone()
    {
        Exec(QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_PHONE = '1390000 7777', CLIENT_PHONE_NEW = ' 1390000 7777 ' "
                            "WHERE CLIENT_RECORD_ID = 'C08'"));
        Exec(QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_PHONE = '1390000%', CLIENT_PHONE_NEW = ' 1390000% ' "
                            "WHERE CLIENT_RECORD_ID = 'C02'"));
        TScopedMessageRecorder rec;
        int finds = 0;
        QString number;
        TUser user;
        user.Find = [&](TQZFindForm& f) {
            if (finds++ == 0)
                return AllData(f);
            // The last find's condition is offered again: the user takes it out.
            while (f.ListBox1->count() > 0) {
                f.ListBox1->item(0)->setSelected(true);
                f.ClearButton->click();
            }
            const int i = f.ComboBox1->findText(ClientFieldCaption(QStringLiteral("CLIENT_PHONE")));
            QVERIFY(i >= 0);
            f.ComboBox1->setCurrentIndex(i);
            emit f.ComboBox1->activated(i);
            QVERIFY(f.DateEdit->OnButtonClick);
            f.DateEdit->OnButtonClick(f.DateEdit);
            f.DownButton->click();
            f.SureButton->click();
        };
        user.Other = [&](QDialog& d) {
            auto* phone = dynamic_cast<TSelectClientPhoneForm*>(&d);
            if (!phone)
                return int(mrCancel);
            phone->PhoneEdit->setText(number);
            return int(mrOk);
        };
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        w.Select(kTreeRootID);
        const QList<QPair<QString, QStringList>> cases{{QStringLiteral("1390000"), {"C08"}},
                                                       {QStringLiteral("7777"), {"C08"}},
                                                       {QStringLiteral("1390000%"), {"C02"}},
                                                       {QStringLiteral("13900000001"), {"C01"}},
                                                       {QStringLiteral("139"), {}}};
        for (const auto& [typed, listed] : cases) {
            number = typed;
            w->button_findClick(nullptr);
            QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
            QVERIFY2(w.Clients() == listed, qPrintable(typed + QLatin1Char(':') + w.Clients().join(QLatin1Char(','))));
        }
    }

    // The viewer shows one client read-only with the region's name as it is now.
    void viewer()
    {
        Exec(QStringLiteral("UPDATE QZ_REGION_TABLE SET REGION_NAME = '三号楼' WHERE REGION_RECORD_ID = ?"), {kBuilding});
        TQZQuery layout;
        layout.SetDatabaseName(kDataBaseAlias);
        layout.SetSQL(QStringLiteral("SELECT * FROM SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER"));
        EnsureDefaultClientFields(layout);
        layout.OpenData();
        auto f = MakeForm<TShowSeeClientForm>(nullptr);
        f->ClientRecordID = QStringLiteral("C03");
        f->LayoutQuery = &layout;
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QCOMPARE(f->windowTitle(), QStringLiteral("看房客户资料显示窗口"));
        QCOMPARE(f->Label24->Caption(), QStringLiteral("晴川花园三号楼"));
        auto* name = f->Editor<QLineEdit>(QStringLiteral("QZDBEdit5"));
        QCOMPARE(name->text(), QStringLiteral("王五"));
        QVERIFY(name->isReadOnly());
        QTest::keyClicks(name, QStringLiteral("x"));
        QTest::keyClick(f.get(), Qt::Key_F5);
        QTest::keyClick(f.get(), Qt::Key_F6);
        QCOMPARE(f->QyMaster->State(), TDataSetState::Browse);
        QCOMPARE(ClientText("C03", "CLIENT_NAME"), QStringLiteral("王五"));
        QVERIFY(f->button_close->isVisible());
        QVERIFY(!f->Button_add->isVisible());
        QVERIFY(f->grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("seeclient-viewer.png"))));
    }

    // Enter in a date edit opens the date picker only while it is empty, in a
    // pick-list edit always; a cancelled picker keeps the focus there. Out
    // of editing no picker opens.
    void enterInThePickerEdits()
    {
        QStringList opened;
        TUser user = FindingAll();
        user.Other = [&](QDialog& d) {
            opened << d.metaObject()->className();
            return int(mrCancel);
        };
        TAtProject w(user);
        auto f = w.OpenClient(QStringLiteral("C01"), false);
        auto* date = f->Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_DATE_FIELD1"));
        auto* list = f->Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_TEXT_FIELD1"));
        QVERIFY(date && date->isVisible() && list && list->isVisible());
        bool stay = false;
        list->OnSelect(stay);
        QVERIFY(!stay);
        QVERIFY(opened.isEmpty()); // browse state

        f->button_edit->click();
        date->OnSelect(stay);
        QVERIFY(stay);
        QCOMPARE(opened.size(), 1);
        stay = false;
        w->Query->FieldByName(QStringLiteral("DATE_FIELD1")).SetAsString(QStringLiteral("2024-03-01"));
        date->OnSelect(stay);
        QVERIFY(!stay);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(list->text(), QStringLiteral("一般"));
        list->OnSelect(stay);
        QVERIFY(stay);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened.last(), QStringLiteral("TSelectEditForm"));
        QCOMPARE(w->Query->FieldByName(QStringLiteral("TEXT_FIELD1")).AsString(), QStringLiteral("一般"));
        f->button_cancel->click();
    }

    // Enter in a picker edit opens its picker, shown; the user answers it
    // with its own key, the value is written, and what is typed next lands
    // in the field after the one that opened it.
    void enterThroughAPickerMovesOn_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("value"); // empty: the work date
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("typed");
        // The list sorted by pinyin: 普通 (pu) before 一般 (yi) and 重要 (zhong).
        QTest::newRow("value list, F3") << "QZDBComboEdit_TEXT_FIELD1" << "TEXT_FIELD1" << int(Qt::Key_F3) << "普通"
                                        << "QZDBComboEdit_DATE_FIELD1" << "2024";
        QTest::newRow("date, Enter") << "QZDBComboEdit_DATE_FIELD1" << "DATE_FIELD1" << int(Qt::Key_Return) << ""
                                     << "QZDBComboEdit_CLIENT_EMPLOYEE_NAME" << "Li";
    }
    void enterThroughAPickerMovesOn()
    {
        QFETCH(QString, edit);
        QFETCH(QString, column);
        QFETCH(int, answer);
        QFETCH(QString, value);
        QFETCH(QString, next);
        QFETCH(QString, typed);
        for (const char* v : {"一般", "普通", "重要"})
            Exec(QStringLiteral("INSERT INTO QZ_CLIENT_TEXT_FIELD1_TABLE (TEXT_FIELD1) VALUES (?)"), {QString::fromUtf8(v)});
        QString opened;
        TUser user = FindingAll();
        user.Other = [&](QDialog& d) {
            opened = d.windowTitle();
            return ExecAnsweredByKeys(d, [&] { PressKey(Qt::Key(answer)); });
        };
        TAtProject w(user);
        auto f = w.OpenClient(QStringLiteral("C01"), true);
        w->Query->FieldByName(column).SetAsString(QString());
        auto* e = f->Editor<QLineEdit>(edit);
        auto* after = f->Editor<QLineEdit>(next);
        QVERIFY(e && e->isVisible() && after && after->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        e->setFocus(Qt::TabFocusReason);
        PressKey(Qt::Key_Return);
        QVERIFY(!opened.isEmpty());
        QCOMPARE(w->Query->FieldByName(column).AsString().left(10),
                 value.isEmpty() ? SessionWorkDate.left(10) : value);
        TypeWhereFocused(*f, typed);
        QCOMPARE(QApplication::focusWidget(), after);
        QVERIFY2(after->text().contains(typed), qPrintable(after->text()));
        f->button_cancel->click();
    }


    // A new client of a project without clients has no position: F8 says
    // so; the clerk clicks 房产位置 (a button that takes no focus) and
    // chooses 西湖花园 in the picker by its keys. The keys typed next go on
    // in the name he was typing, the client number keeps its text, and F8
    // saves the client there.
    void positionChosenAfterTheRefusal()
    {
        AddRegion("003", kTreeRootID, "西湖花园", 3, "项目");
        TScopedMessageRecorder rec;
        TUser user = FindingAll();
        QString picked;
        user.Other = [&](QDialog& d) {
            return ExecAnsweredByKeys(d, [&] {
                // From 房产项目 down to the third project; Esc runs 确定.
                for (int i = 0; i < 3; ++i)
                    PressKey(Qt::Key_Down);
                if (auto* region = dynamic_cast<TSelectRegionForm*>(&d))
                    picked = region->RegionName;
                PressKey(Qt::Key_Escape);
            });
        };
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        w.Select(QStringLiteral("003"));
        QVERIFY(w->Query->IsEmpty());
        auto f = Show(w->MakeClientEditor(true, false));
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        auto* number = f->Editor<QLineEdit>(QStringLiteral("QZDBEdit41"));
        auto* name = f->Editor<QLineEdit>(QStringLiteral("QZDBEdit5"));
        QVERIFY(number && name);
        TypeInto(*f, number, QStringLiteral("K99"));
        TypeInto(*f, name, QStringLiteral("Zhang"));
        PressKey(Qt::Key_F8);
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("必须选择一个房产位置"));
        QCOMPARE(w->Query->State(), TDataSetState::Insert);

        QTest::mouseClick(f->Button_Client, Qt::LeftButton);
        QCOMPARE(picked, QStringLiteral("西湖花园"));
        QCOMPARE(f->Label240->Caption(), QStringLiteral("西湖花园"));
        TypeWhereFocusReturns(*f, QStringLiteral("San"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(name));
        QCOMPARE(name->text(), QStringLiteral("ZhangSan"));
        QCOMPARE(number->text(), QStringLiteral("K99"));
        QVERIFY(f->grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("seeclient-editor-position-chosen.png"))));
        rec.Recorder.Clear();
        PressKey(Qt::Key_F8);
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(w->Query->State(), TDataSetState::Browse);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_ID = 'K99' AND "
                                      "CLIENT_NAME = 'ZhangSan' AND REGION_RECORD_ID = '003'")),
                 1);
    }

    void editorAsSeen()
    {
        TUser user = FindingAll();
        TAtProject w(user);
        auto f = w.OpenClient(QStringLiteral("C01"), false);
        QCOMPARE(f->windowTitle(), QStringLiteral("看房客户资料录入编辑窗口"));
        QCOMPARE(f->size(), QSize(807, 283));
        QCOMPARE(f->Panel3->text(), QStringLiteral("在跟进"));
        QCOMPARE(f->Label240->Caption(), QStringLiteral("晴川花园"));
        QVERIFY(f->Button_Check->isEnabled());
        QVERIFY(!f->button_save->isEnabled());
        QVERIFY(f->grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("seeclient-editor.png"))));
    }
};

QTEST_MAIN(TestSeeClientRules)
#include "tst_seeclientrules.moc"
