// QZ_DB_TEST: the contact-log editor opened from the viewing-client window's
// contact page: a new entry from the server's date and time with the node's
// position in the heading, the checks before a save, an entry without a
// client and no client list to pick it from, the client list asked again at
// every opening and answered by its keys, a verify that another workstation
// overtook, a new entry of a client's log cancelled, and the editor as rendered.
#include "ClientFormsUnit.h"
#include "EditClientDemandFormUnit.h"
#include "QZ3DLabelUnit.h"
#include "QZFormInputUnit.h"
#include "QZLayoutDesignerUnit.h"
#include "QZMessageService.h"
#include "QZTestPictures.h"
#include "SeeClientFixture.h"
#include "SeeClientRecordUnit.h"
#include "SelectClientDemandFormUnit.h"
#include "SelectClientPhoneFormUnit.h"
#include "SelectFormUnit.h"
#include "SelectPickersUnit.h"
#include "SelectSeeClientFormUnit.h"
#include "QZTestTyping.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>

#include <tuple>

namespace {

void Type(TEditClientDemandForm& f, const char* editor, const QString& text)
{
    auto* e = f.Editor<QLineEdit>(QString::fromLatin1(editor));
    QVERIFY2(e && e->isVisible(), editor);
    e->setFocus(Qt::OtherFocusReason);
    e->selectAll();
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, text);
}

QString Entry(const QString& id, const char* column)
{
    return Stored(QStringLiteral("SELECT ") + QString::fromLatin1(column) + QStringLiteral(" FROM QZ_CLIENT_DEMAND_TABLE WHERE DEMAND_ID = ?"),
                  {id});
}

} // namespace

class TestClientDemandEditor : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

    // The contact page of the window at the project 晴川花园, every right
    // granted; `drive` runs on the editor while it is up.
    // The user's answer in the client list.
    std::function<int(TSelectSeeClientForm&)> pick;

    void WithEditor(bool add, const std::function<void(TEditClientDemandForm&)>& drive,
                    const std::function<int(QDialog&)>& others = {})
    {
        GrantWindow(*m_db, QStringLiteral("YYYYYYY"));
        TUser user;
        user.Find = AllData;
        bool shown = false;
        user.Other = [&](QDialog& d) -> int {
            if (auto* editor = dynamic_cast<TEditClientDemandForm*>(&d)) {
                shown = true;
                d.show();
                drive(*editor);
                if (editor->EditQuery && editor->EditQuery->IsEditing())
                    editor->EditQuery->CancelRecord();
                d.hide();
                return int(mrCancel);
            }
            if (auto* list = dynamic_cast<TSelectSeeClientForm*>(&d))
                return pick ? pick(*list) : int(mrCancel);
            return others ? others(d) : int(mrCancel);
        };
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        w.Select(QStringLiteral("001"));
        w->RadioButton2->click();
        if (!add)
            QVERIFY(w->QyDemand->Locate(QStringLiteral("DEMAND_RECORD_ID"), QStringLiteral("D01")));
        if (add)
            w->button_addClick(nullptr);
        else
            w->DBGrid2DblClick();
        QVERIFY(shown);
    }

    // The contact log of client C01 opened from the window's client page;
    // `drive` runs on it while it is up, `others` answers the dialogs it opens.
    void WithLog(TUser& user, const std::function<void(TClientWindow&, TSelectClientDemandForm&)>& drive,
                 const std::function<int(QDialog&)>& others = {})
    {
        GrantWindow(*m_db, QStringLiteral("YYYYYYY"));
        TClientWindow* window = nullptr;
        bool shown = false;
        user.Other = [&](QDialog& d) -> int {
            auto* log = dynamic_cast<TSelectClientDemandForm*>(&d);
            if (!log)
                return others ? others(d) : int(mrCancel);
            shown = true;
            d.show();
            drive(*window, *log);
            d.hide();
            return int(mrCancel);
        };
        user.Find = AllData;
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        window = &w;
        w.Select(QStringLiteral("001"));
        QVERIFY(w->Query->Locate(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("C01")));
        w->SpeedButton3Click();
        QVERIFY(shown);
    }

private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        RegisterClientForms();
    }
    void init()
    {
        m_db = FreshClients();
        pick = {};
    }
    void cleanup() { EndClients(m_db); }

    // 增加F5: the new entry, the checks in order, no client, then a client given.
    void addChecksAndSaves()
    {
        TScopedMessageRecorder rec;
        WithEditor(true, [&](TEditClientDemandForm& f) {
            QCOMPARE(f.windowTitle(), QStringLiteral("看房客户往来资料录入编辑窗口"));
            QCOMPARE(f.Label24->Caption(), QStringLiteral("房产位置:晴川花园"));
            TQZQuery& q = *f.EditQuery;
            QVERIFY(q.IsEditing());
            // The server's date, as the add read it.
            QCOMPARE(q.FieldByName(QStringLiteral("DEMAND_DATE")).AsString().left(10), SessionWorkDate.left(10));
            QVERIFY(!q.FieldByName(QStringLiteral("DEMAND_TIME")).AsString().isEmpty());
            QVERIFY(f.Button_Client->isEnabled());
            QCOMPARE(f.Panel3->text(), QStringLiteral("未审核"));

            Type(f, "QZDBEdit41", QString());
            f.button_saveClick(nullptr);
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("必须输入往来编号"));
            Type(f, "QZDBEdit41", QStringLiteral("W09"));
            Type(f, "QZDBComboEdit_DEMAND_DATE", QString());
            f.button_saveClick(nullptr);
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("必须输入往来时间"));
            Type(f, "QZDBComboEdit_DEMAND_DATE", QStringLiteral("2024-03-05"));
            // No client, the client list closed: the entry stays in edit, nothing stored.
            pick = [](TSelectSeeClientForm&) { return int(mrCancel); };
            f.button_saveClick(nullptr);
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("必须选择一个客户"));
            QVERIFY(q.IsEditing());
            QCOMPARE(Entry(QStringLiteral("W09"), "DEMAND_RECORD_ID"), QString());
            // No client list at all (the log of one client): the same.
            QPointer<TSeeClientListForm> list = f.ClientPicker;
            f.ClientPicker = nullptr;
            f.button_saveClick(nullptr);
            QVERIFY(q.IsEditing());
            f.ClientPicker = list;
            // The client chosen in the list: copied, shown in the heading, saved.
            pick = [](TSelectSeeClientForm& l) {
                l.show();
                const bool found = l.Query->Locate(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("C01"));
                l.hide();
                return found ? int(mrOk) : int(mrCancel);
            };
            f.button_saveClick(nullptr);
            QCOMPARE(f.Label24->Caption(), QStringLiteral("房产位置:晴川花园 客户编号:K01  客户名称:张三"));
            QVERIFY(!q.IsEditing());
            QCOMPARE(Entry(QStringLiteral("W09"), "CLIENT_RECORD_ID"), QStringLiteral("C01"));
            QCOMPARE(Entry(QStringLiteral("W09"), "STATUS"), QStringLiteral("未审核"));
            QVERIFY(!f.Button_Client->isEnabled());
        });
    }

    // Another workstation stores the entry's note while its feedback is
    // edited here: the save writes the feedback alone, and the editor and
    // the contact page show the note as stored.
    void savedEntryShowsTheStoredRow()
    {
        TScopedMessageRecorder rec;
        auto other = m_db->OpenSecondLink(QStringLiteral("other"));
        QString note, listed;
        WithEditor(false, [&](TEditClientDemandForm& f) {
            f.button_editClick(nullptr);
            QVERIFY(f.EditQuery->IsEditing());
            QVERIFY(ExecADOSQL(*other, QStringLiteral("UPDATE QZ_CLIENT_DEMAND_TABLE SET DEMAND_TEXT_NOTE = '下周再来' "
                                                      "WHERE DEMAND_RECORD_ID = 'D01'")));
            Type(f, "QZDBEdit_DEMAND_TEXT_FIELD2", QStringLiteral("manyi"));
            f.button_saveClick(nullptr);
            QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
            QVERIFY(!f.EditQuery->IsEditing());
            auto* shown = f.Editor<QLineEdit>(QStringLiteral("QZDBEdit_DEMAND_TEXT_NOTE"));
            QVERIFY(shown);
            note = shown->text();
            listed = f.EditQuery->FieldByName(QStringLiteral("DEMAND_TEXT_NOTE")).AsString();
        });
        QCOMPARE(Entry(QStringLiteral("W01"), "DEMAND_TEXT_FIELD2"), QStringLiteral("manyi"));
        QCOMPARE(Entry(QStringLiteral("W01"), "DEMAND_TEXT_NOTE"), QStringLiteral("下周再来"));
        QCOMPARE(note, QStringLiteral("下周再来"));
        QCOMPARE(listed, QStringLiteral("下周再来"));
    }

    // The client another workstation deletes while this one's list still
    // shows it: the new entry is refused with the stale-row message and
    // stays in edit, never stored without its client.
    void clientDeletedMeanwhile()
    {
        TScopedMessageRecorder rec;
        auto other = m_db->OpenSecondLink(QStringLiteral("other"));
        WithEditor(true, [&](TEditClientDemandForm& f) {
            Type(f, "QZDBEdit41", QStringLiteral("W09"));
            pick = [&](TSelectSeeClientForm& l) {
                l.show();
                const bool found = l.Query->Locate(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("C08"));
                l.hide();
                [&] { QVERIFY(ExecADOSQL(*other, QStringLiteral("DELETE FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'C08'"))); }();
                return found ? int(mrOk) : int(mrCancel);
            };
            // Refused after its message, as every stale-row refusal is.
            QVERIFY_THROWS_EXCEPTION(EAbort, f.button_saveClick(nullptr));
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
            QVERIFY(f.EditQuery->IsEditing());
            QCOMPARE(Entry(QStringLiteral("W09"), "DEMAND_RECORD_ID"), QString());
        });
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_DEMAND_TABLE WHERE CLIENT_RECORD_ID = 'C08'")),
                 QStringLiteral("0"));
    }

    // A new entry typed as a clerk does: the number, Enter to the empty end
    // date, Enter opens the date picker (shown), Enter confirms it: the date
    // is written and the note typed next lands in the field after the date,
    // the number keeps what was typed.
    void enterThroughTheDatePicker()
    {
        QString opened;
        WithEditor(
            true,
            [&](TEditClientDemandForm& f) {
                // The editor is the user's window now.
                QVERIFY(QTest::qWaitForWindowExposed(&f));
                f.activateWindow();
                QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&f));
                Type(f, "QZDBEdit41", QStringLiteral("W001"));
                auto* date = f.Editor<QLineEdit>(QStringLiteral("QZDBComboEdit_TRANSACT_DATE"));
                QVERIFY(date && date->isVisible());
                f.EditQuery->FieldByName(QStringLiteral("TRANSACT_DATE")).SetAsString(QString());
                QVERIFY2(date->text().trimmed().isEmpty(), qPrintable(date->text()));
                date->setFocus(Qt::TabFocusReason);
                QTRY_VERIFY(date->hasFocus());
                PressKey(Qt::Key_Return);
                QCOMPARE(opened, QStringLiteral("日期选择窗口"));
                QCOMPARE(f.EditQuery->FieldByName(QStringLiteral("TRANSACT_DATE")).AsString().left(10),
                         SessionWorkDate.left(10));
                TypeWhereFocused(f, QStringLiteral("1030"));
                QWidget* now = QApplication::focusWidget();
                QVERIFY(now);
                QCOMPARE(now->objectName(), QStringLiteral("QZDBEdit_TRANSACT_TIME"));
                QCOMPARE(f.Editor<QLineEdit>(QStringLiteral("QZDBEdit41"))->text(), QStringLiteral("W001"));
            },
            [&](QDialog& d) {
                opened = d.windowTitle();
                return ExecAnsweredByKeys(d, [] { PressKey(Qt::Key_Return); });
            });
    }

    // 审核 in the editor: the status another workstation set meanwhile stops it.
    void verifyRereadsTheStoredStatus_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("unchanged") << "" << "" << "已审核";
        QTest::newRow("verified elsewhere") << "已审核"
                                            << "该看房客户往来的状态已经被其他用户审核成 已审核，请重新打开窗口刷新数据后再审核"
                                            << "已审核";
    }
    void verifyRereadsTheStoredStatus()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        TScopedMessageRecorder rec;
        auto status = [](QDialog& d) -> int {
            auto* dialog = dynamic_cast<TSetStatusForm*>(&d);
            if (!dialog)
                return int(mrCancel);
            d.show();
            dialog->QZComboBox1->setCurrentIndex(dialog->QZComboBox1->findText(QStringLiteral("已审核")));
            d.hide();
            return int(mrOk);
        };
        WithEditor(false, [&](TEditClientDemandForm& f) {
            QCOMPARE(f.Label24->Caption(), QStringLiteral("房产位置:晴川花园 客户编号:K01  客户名称:张三"));
            QVERIFY(!f.Button_Client->isEnabled());
            if (!elsewhere.isEmpty()) {
                auto other = m_db->OpenSecondLink(QStringLiteral("other"));
                QVERIFY(ExecSQL(QStringLiteral("other"),
                                QStringLiteral("UPDATE QZ_CLIENT_DEMAND_TABLE SET STATUS = ? WHERE DEMAND_RECORD_ID = 'D01'"),
                                {elsewhere}));
            }
            f.Button_CheckClick();
            QCOMPARE(rec.Recorder.LastText(), message);
            QCOMPARE(Entry(QStringLiteral("W01"), "STATUS"), stored);
            QCOMPARE(Entry(QStringLiteral("W01"), "VERIFY_NAME").isEmpty(), !message.isEmpty());
            QCOMPARE(f.Panel3->text(), message.isEmpty() ? QStringLiteral("已审核") : QStringLiteral("未审核"));
        }, status);
    }

    // 增加 on the contact page, 客户 (a button that takes no focus), the
    // entry cancelled; then the same once more. The client list is shown and
    // answered by its keys each time: every opening asks for the find
    // condition (全部数据) and lists every client under a new caption, the
    // first Down takes the second client, F3 copies it into the entry, and
    // the keys typed next go on in the entry's number.
    void clientListAtEveryOpening()
    {
        GrantWindow(*m_db, QStringLiteral("YYYYYYY"));
        TScopedMessageRecorder rec;
        TUser user;
        user.Find = AllData;
        struct TOpening {
            QStringList Listed;
            QString Caption;
            QString Client;
            QString Number;
        };
        QList<TOpening> openings;
        user.Other = [&](QDialog& d) -> int {
            if (auto* list = dynamic_cast<TSelectSeeClientForm*>(&d))
                return ExecAnsweredByKeys(d, [&, list] {
                    openings.last().Listed = TClientWindow::Column(list->Query, "CLIENT_RECORD_ID");
                    openings.last().Caption = list->Label24->Caption();
                    PressKey(Qt::Key_Down);
                    PressKey(Qt::Key_F3);
                });
            auto* editor = dynamic_cast<TEditClientDemandForm*>(&d);
            if (!editor)
                return int(mrCancel);
            d.show();
            [&] {
                QVERIFY(QTest::qWaitForWindowExposed(&d));
                d.activateWindow();
                QTRY_COMPARE(QApplication::activeWindow(), &d);
                auto* number = editor->Editor<QLineEdit>(QStringLiteral("QZDBEdit41"));
                QVERIFY(number);
                TypeInto(d, number, QStringLiteral("W01"));
                openings.append(TOpening{});
                QTest::mouseClick(editor->Button_Client, Qt::LeftButton);
                openings.last().Client = editor->EditQuery->FieldByName(QStringLiteral("CLIENT_RECORD_ID")).AsString();
                TypeWhereFocusReturns(d, QStringLiteral("7"));
                openings.last().Number = number->text();
                PressKey(Qt::Key_F9);
            }();
            if (editor->EditQuery && editor->EditQuery->IsEditing())
                editor->EditQuery->CancelRecord();
            d.hide();
            return int(mrCancel);
        };
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        w->RadioButton2->click();
        user.Titles.clear();
        for (int i = 0; i < 2; ++i)
            w->button_addClick(nullptr);
        QCOMPARE(user.Titles.count(QStringLiteral("客户资料查找窗口")), 2);
        QCOMPARE(openings.size(), 2);
        for (const TOpening& o : openings) {
            QCOMPARE(o.Listed.size(), 12);
            QCOMPARE(o.Caption, QStringLiteral("查找条件："));
            QCOMPARE(o.Client, o.Listed.value(1));
            QCOMPARE(o.Number, QStringLiteral("W017"));
        }
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_DEMAND_TABLE")), QStringLiteral("7"));
    }

    // The client list: a cancelled find lists nothing and confirms nothing; a
    // client with contact entries stays, counted when the delete runs.
    void clientListRefusals()
    {
        GrantWindow(*m_db, QStringLiteral("YYYYYYY"));
        TScopedMessageRecorder rec;
        TUser user;
        user.Find = AllData;
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        TSelectSeeClientForm* list = w->ClientPicker();
        user.Find = {};
        list->show();
        QCOMPARE(list->Label24->Caption(), QStringLiteral("不显示客户资料"));
        QVERIFY(list->Query->IsEmpty());
        list->button_Ok->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("必须选择一个客户"));
        // 查找 with 全部数据.
        user.Find = AllData;
        list->button_findClick();
        QCOMPARE(list->Query->RecordCount(), 12);
        const QString clients = QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_RECORD_ID = ?");
        for (const char* id : {"C01", "C08"}) {
            if (QByteArray(id) == "C08") {
                // Another workstation logs a contact with C08 after the list was read.
                auto other = m_db->OpenSecondLink(QStringLiteral("other"));
                QVERIFY(ExecSQL(QStringLiteral("other"),
                                QStringLiteral("INSERT INTO QZ_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, CLIENT_RECORD_ID, DEMAND_ID, "
                                               "STATUS) VALUES ('D99', 'C08', 'W99', '未审核')")));
            }
            QVERIFY(list->Query->Locate(QStringLiteral("CLIENT_RECORD_ID"), QString::fromLatin1(id)));
            try {
                list->Query->DeleteRecord();
            } catch (const std::exception&) {
            }
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("有该客户的看房客户往来资料,不能删除该客户资料"));
            QCOMPARE(GetSQLFloat(kDataBaseAlias, clients, {QString::fromLatin1(id)}), 1.0);
        }
        QVERIFY(list->Query->Locate(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("C05")));
        list->Query->DeleteRecord();
        QCOMPARE(GetSQLFloat(kDataBaseAlias, clients, {QStringLiteral("C05")}), 0.0);
        list->hide();
    }

    // The client list's find window has the client page's value buttons: the
    // telephone entry's number finds the clients holding it, as bound values;
    // a client status and a text column's listed value (under the layout's
    // caption) are chosen from their lists; the employees from the picker
    // the window handed over.
    void clientListFindPickers()
    {
        GrantWindow(*m_db, QStringLiteral("YYYYYYY"));
        Exec(QStringLiteral("INSERT INTO QZ_CLIENT_TEXT_FIELD1_TABLE (TEXT_FIELD1) VALUES ('一般'), ('重点')"));
        TScopedMessageRecorder rec;
        TUser user;
        user.Find = AllData;
        QString listTitle, choose;
        QDialog* shown = nullptr;
        user.Other = [&](QDialog& d) -> int {
            shown = &d;
            if (auto* phone = dynamic_cast<TSelectClientPhoneForm*>(&d)) {
                phone->PhoneEdit->setText(QStringLiteral(" 13900000001 "));
                return int(mrOk);
            }
            if (auto* f = dynamic_cast<TSelectForm*>(&d)) {
                listTitle = f->Query_Select->Fields(0)->DisplayLabel();
                return f->Query_Select->Locate(f->Query_Select->Fields(0)->FieldName(), choose) ? int(mrOk) : int(mrCancel);
            }
            return int(mrCancel);
        };
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        TSelectSeeClientForm* list = w->ClientPicker();
        user.Find = [](TQZFindForm& f) {
            const int i = f.ComboBox1->findText(ClientFieldCaption(QStringLiteral("CLIENT_PHONE")));
            QVERIFY(i >= 0);
            f.ComboBox1->setCurrentIndex(i);
            emit f.ComboBox1->activated(i);
            f.DateEdit->Button()->click();
            QCOMPARE(f.DateEdit->text(), QStringLiteral("13900000001"));
            f.DownButton->click();
            f.SureButton->click();
        };
        list->show();
        QCOMPARE(TClientWindow::Column(list->Query, "CLIENT_RECORD_ID"), QStringList{"C01"});
        QVERIFY(list->Query->Params().contains(QStringLiteral("% 13900000001 %")));
        QVERIFY(!list->Query->SQLText().contains(QStringLiteral("13900000001")));
        QVERIFY(list->grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("client_list.png"))));

        // The list's column, the row chosen, the list's caption, the id expected (empty: any).
        for (const auto& [column, chosen, caption, expectedId] :
             {std::tuple{"STATUS", QStringLiteral("已流失"), QStringLiteral("客户状态"), kLost},
              std::tuple{"TEXT_FIELD1", QStringLiteral("重点"), QStringLiteral("客户类别"), QString()}}) {
            choose = chosen;
            listTitle.clear();
            QString value, id, field = QString::fromLatin1(column);
            list->FindFormDialog->PopupWindow(value, id, field);
            QCOMPARE(listTitle, caption);
            QCOMPARE(value, chosen);
            QVERIFY(!id.isEmpty());
            if (!expectedId.isEmpty())
                QCOMPARE(id, expectedId);
        }
        QString value = QStringLiteral("张"), id, field = QStringLiteral("CLIENT_EMPLOYEE_NAME");
        list->FindFormDialog->PopupWindow(value, id, field);
        QCOMPARE(shown, static_cast<QDialog*>(w->EmployeePicker()));
        QCOMPARE(value, QStringLiteral("张")); // cancelled: unchanged
        list->hide();
        QVERIFY(list->findChild<QWidget*>(QStringLiteral("button_File")) && !list->button_File->isVisibleTo(list));
        QVERIFY(!list->button_Picture->isVisibleTo(list));
        QCOMPARE(list->button_Picture->text(), QStringLiteral("图片资料"));
    }

    // The contact-log button: nothing without a client; else the client's
    // entries by date, only unverified ones editable, and the client moves.
    void contactLogOfOneClient()
    {
        GrantWindow(*m_db, QStringLiteral("YYYYYYY"));
        TScopedMessageRecorder rec;
        TUser user;
        QStringList listed;
        QString title, verifiedEdit, lastMessage;
        bool stayed = false;
        user.Other = [&](QDialog& d) -> int {
            auto* log = dynamic_cast<TSelectClientDemandForm*>(&d);
            if (!log)
                return int(mrCancel);
            d.show();
            title = log->windowTitle();
            log->grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("client_demand_log.png")));
            listed = TClientWindow::Column(log->Query, "DEMAND_ID");
            if (log->Query->Locate(QStringLiteral("DEMAND_ID"), QStringLiteral("W02"))) {
                try {
                    log->Query->EditRecord();
                } catch (const std::exception&) {
                }
                verifiedEdit = log->Query->IsEditing() ? QStringLiteral("editing") : rec.Recorder.LastText();
                if (log->Query->IsEditing())
                    log->Query->CancelRecord();
            }
            log->MoveClient(3);
            const QString lastClient = log->Label24->Caption();
            log->MoveClient(2);
            lastMessage = rec.Recorder.LastText();
            stayed = log->Label24->Caption() == lastClient;
            d.hide();
            return int(mrCancel);
        };
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        w->SpeedButton3Click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有看客户记录,不能有看房客户往来资料"));
        user.Find = AllData;
        w->button_findClick(nullptr);
        w.Select(QStringLiteral("001"));
        QVERIFY(w->Query->Locate(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("C01")));
        w->SpeedButton3Click();
        QCOMPARE(title, QStringLiteral("看房客户往来录入编辑窗口"));
        QCOMPARE(listed, (QStringList{"W01", "W02"}));
        QVERIFY2(verifiedEdit.contains(QStringLiteral("已审核")), qPrintable(verifiedEdit));
        QCOMPARE(lastMessage, QStringLiteral("已到最后一个纪录"));
        QVERIFY(stayed);
        QVERIFY(w->SpeedButton3->isEnabled());
    }

    // 新增[F5] in the log of a client with two entries, then 取消[F9] and
    // 关闭[F12] in the editor, straight away or after a save refused for a
    // number in use: the log holds its two entries, nothing is left to save
    // and 合计 counts two.
    void cancelledEntryLeavesTheLog_data()
    {
        QTest::addColumn<QString>("number"); // typed and saved before the cancel; empty: none
        QTest::newRow("cancelled at once") << QString();
        QTest::newRow("cancelled after a refused save") << QStringLiteral("W01");
    }
    void cancelledEntryLeavesTheLog()
    {
        QFETCH(QString, number);
        TScopedMessageRecorder rec;
        TUser user;
        bool edited = false;
        WithLog(
            user,
            [&](TClientWindow&, TSelectClientDemandForm& log) {
                log.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&log));
                PressKey(Qt::Key_F5);
                QVERIFY(edited);
                if (!number.isEmpty())
                    QVERIFY2(rec.Recorder.LastText().endsWith(QStringLiteral("重复")), qPrintable(rec.Recorder.LastText()));
                QCOMPARE(log.Query->State(), TDataSetState::Browse);
                QCOMPARE(TClientWindow::Column(log.Query, "DEMAND_ID"), (QStringList{"W01", "W02"}));
                QVERIFY(!log.Query->UpdatesPending());
                QCOMPARE(log.DBGrid->model()->rowCount(), 2);
                log.DBGrid->grab();
                QCOMPARE(log.DBGrid->FooterDisplayText(log.DBGrid->ColumnOfField(QStringLiteral("DEMAND_ID"))),
                         QStringLiteral("2"));
            },
            [&](QDialog& d) {
                if (!dynamic_cast<TEditClientDemandForm*>(&d))
                    return int(mrCancel);
                d.show();
                d.activateWindow();
                [&] { QVERIFY(QTest::qWaitForWindowActive(&d)); }();
                if (!number.isEmpty()) {
                    TypeWhereFocused(d, number);
                    PressKey(Qt::Key_F8);
                }
                PressKey(Qt::Key_F9);
                PressKey(Qt::Key_F12);
                edited = !d.isVisible();
                d.hide();
                return int(mrCancel);
            });
    }

    // The log's bar: 设置 only for administrators, between cancel and verify,
    // the other commands moved to make room; the client moves below; an
    // unverified entry's row in its colour.
    void contactLogBar_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<QList<int>>("lefts"); // add, edit, delete, save, cancel, 设置 (-1 hidden), 审核, close
        QTest::newRow("user") << false << QList<int>{180, 256, 332, 408, 484, -1, 560, 636};
        QTest::newRow("administrator") << true << QList<int>{142, 218, 294, 370, 446, 522, 598, 674};
    }
    void contactLogBar()
    {
        QFETCH(bool, administrator);
        QFETCH(QList<int>, lefts);
        SessionIsAdmin = administrator;
        TScopedMessageRecorder rec;
        TUser user;
        WithLog(user, [&](TClientWindow&, TSelectClientDemandForm& log) {
            const QList<QWidget*> first{log.button_add,    log.button_edit, log.button_delete, log.button_save,
                                        log.button_cancel, log.button_Ok,   log.Button_Check,  log.button_close};
            for (int i = 0; i < first.size(); ++i) {
                QCOMPARE(first[i]->isVisible(), lefts[i] >= 0);
                if (lefts[i] >= 0)
                    QCOMPARE(first[i]->geometry(), QRect(lefts[i], 5, 76, 27));
            }
            QCOMPARE(log.button_Ok->text(), QStringLiteral("设置"));
            QVERIFY(!log.button_find->isVisible() && !log.Button_Print->isVisible());
            const QList<QWidget*> moves{log.button1_first, log.button1_prior, log.button1_next, log.button1_last};
            for (int i = 0; i < moves.size(); ++i)
                QCOMPARE(moves[i]->geometry(), QRect(294 + 76 * i, 33, 76, 27));
            QCOMPARE(log.DBGrid->size(), QSize(892, 391));
            QCOMPARE(log.Label24->geometry().width(), 892);
            if (!administrator) {
                log.button_OkClick(nullptr);
                QCOMPARE(rec.Recorder.LastText(), QStringLiteral("只有系统管理员才能设置"));
            } else {
                // Not while an entry is being edited.
                QVERIFY(log.button_Ok->isEnabled());
                QVERIFY(log.Query->Locate(QStringLiteral("DEMAND_ID"), QStringLiteral("W01")));
                log.Query->EditRecord();
                QVERIFY(!log.button_Ok->isEnabled());
                log.Query->CancelRecord();
                QVERIFY(log.button_Ok->isEnabled());
                log.Query->First();
            }

            // W01 is unverified, W02 verified.
            QCOMPARE(TClientWindow::Column(log.Query, "DEMAND_ID"), (QStringList{"W01", "W02"}));
            const QColor mark = ColorOf(kUnverifiedDemandColor);
            for (const auto& [row, state, brush, ink] :
                 {std::tuple{0, TGridDrawState{}, mark, ColorOf(clWindowText)},
                  std::tuple{0, TGridDrawState{TGridDrawFlag::gdSelected}, QColor(Qt::blue), mark},
                  std::tuple{1, TGridDrawState{}, QColor(Qt::blue), QColor(Qt::black)}}) {
                TCellCanvas canvas{QColor(Qt::blue), QFont(), QColor(Qt::black)};
                log.DBGrid->OnApplyCellAttr(log.DBGrid, nullptr, row, canvas, state);
                QCOMPARE(canvas.Brush, brush);
                QCOMPARE(canvas.FontColor, ink);
            }
            if (administrator)
                log.grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("client_demand_log_admin.png")));
        });
    }

    // 审核 of the log and of the client list follows the verify right the
    // window hands them.
    void verifyFollowsTheRight_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("verify right") << "YYYYYYN" << true;
        QTest::newRow("no verify right") << "YYYYYNN" << false;
    }
    void verifyFollowsTheRight()
    {
        QFETCH(QString, flags);
        QFETCH(bool, enabled);
        TUser user;
        bool logVerify = !enabled;
        GrantWindow(*m_db, flags);
        user.Find = AllData;
        user.Other = [&](QDialog& d) -> int {
            if (auto* log = dynamic_cast<TSelectClientDemandForm*>(&d)) {
                d.show();
                logVerify = log->Button_Check->isEnabled();
                d.hide();
            }
            return int(mrCancel);
        };
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        QCOMPARE(w->Rights.Verify, enabled);
        w.Select(QStringLiteral("001"));
        w->SpeedButton3Click();
        QCOMPARE(logVerify, enabled);
        TSelectSeeClientForm* list = w->ClientPicker();
        list->show();
        QCOMPARE(list->Button_Check->isEnabled(), enabled);
        list->hide();
    }

    // 设置 in the log: the designer (a stand-in that renames the log and,
    // when it changes the layout, a column's caption). Either way the
    // caller's contact-log button, its page option and the log take the new
    // title; a changed layout rebuilds the log's grid and drops every user's
    // layouts of the contact grids, and the log, when it closes, drops its
    // grid's once more (a layout saved meanwhile) and clears the flag.
    void contactLogDesigner_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("layout changed") << true;
        QTest::newRow("closed without a change") << false;
    }
    void contactLogDesigner()
    {
        QFETCH(bool, changed);
        SessionIsAdmin = true;
        TScopedMessageRecorder rec;
        const QList<QPair<QString, QString>> grids{{QStringLiteral("SYS_SELECT_CLIENT_DEMAND_TABLE"), QStringLiteral("SelectClientDemandForm")},
                                                   {QStringLiteral("SYS_CLIENT_DEMAND_TABLE"), QStringLiteral("SameTelephone")},
                                                   {QStringLiteral("SYS_SEE_CLIENT_DBGRID_TABLE"), QStringLiteral("SeeClientRoomForm2")}};
        auto saveLayout = [](const QString& table, const QString& form, const char* grid, const char* user = "U2") {
            Exec(QStringLiteral("INSERT INTO ") + table
                     + QStringLiteral(" (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH, FIELD_ORDER) "
                                      "VALUES (?, ?, ?, 'DEMAND_ID', 80, 1)"),
                 {QString::fromLatin1(user), form, QString::fromLatin1(grid)});
        };
        auto saved = [](const QString& table, const QString& form) {
            return GetSQLFloat(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE FORM_NAME = ?"),
                               {form});
        };
        for (const auto& [table, form] : grids)
            saveLayout(table, form, form == QLatin1String("SeeClientRoomForm2") ? "DBGrid2" : "DBGrid");
        RegisterFormOpener(QStringLiteral("SetClientDemandFieldForm"), [changed](QWidget* owner) {
            auto* d = new QDialog(owner);
            d->setProperty(kLayoutChangedProperty, changed);
            if (changed)
                Exec(QStringLiteral("UPDATE SYS_CLIENT_DEMAND_FIELD_TABLE SET FIELD_DISPLAY_NAME = '回访内容' "
                                    "WHERE FIELD_NAME = 'DEMAND_TEXT_FIELD1'"));
            SessionDemandShowName = QStringLiteral("客户回访");
            return d;
        });
        TUser user;
        QString button, option, title, caption;
        QList<double> left;
        bool flagWhileOpen = false;
        WithLog(user, [&](TClientWindow& w, TSelectClientDemandForm& log) {
            log.button_OkClick(nullptr);
            button = w->SpeedButton3->text();
            option = w->RadioButton2->text();
            title = log.windowTitle();
            caption = log.Query->FieldByName(QStringLiteral("DEMAND_TEXT_FIELD1")).DisplayLabel();
            for (const auto& [table, form] : grids)
                left << saved(table, form);
            flagWhileOpen = DemandLayoutChanged;
            QCOMPARE(TClientWindow::Column(log.Query, "DEMAND_ID"), (QStringList{"W01", "W02"}));
            QCOMPARE(log.Pages->currentWidget(), static_cast<QWidget*>(log.DBGrid));
            // Another user's log closed meanwhile.
            saveLayout(grids[0].first, grids[0].second, "DBGrid", "U3");
        });
        UnregisterFormOpener(QStringLiteral("SetClientDemandFieldForm"));
        QCOMPARE(button, QStringLiteral("客户回访资料"));
        QCOMPARE(option, QStringLiteral("显示编辑客户回访资料"));
        QCOMPARE(title, QStringLiteral("客户回访录入编辑窗口"));
        QCOMPARE(caption, changed ? QStringLiteral("回访内容") : QStringLiteral("往来情况"));
        QCOMPARE(left, changed ? (QList<double>{0, 0, 0}) : (QList<double>{1, 1, 1}));
        QCOMPARE(flagWhileOpen, changed);
        QVERIFY(!DemandLayoutChanged);
        QCOMPARE(saved(grids[0].first, grids[0].second), changed ? 0.0 : 2.0);
    }

    // Print on the contact page, the pictures, and the contact designer
    // (a stand-in that renames the log and moves a row).
    void windowCommands()
    {
        GrantWindow(*m_db, QStringLiteral("YYYYYYY"));
        TScopedMessageRecorder rec;
        TScopedFormStandIn<TSelectPrintTableInput> print;
        TScopedFormStandIn<TRoomModelEditInput> models;
        TUser user;
        user.Find = AllData;
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        // At the root.
        w->Model_Picture1->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("不能选择根节点，必须选择一个房产节点"));
        QCOMPARE(models.Inputs().size(), 0);
        w.Select(kBuilding);
        w->Model_Picture1->click();
        QCOMPARE(models.Inputs().size(), 1);
        QCOMPARE(models.Last().RegionRecordID, QStringLiteral("001"));
        QCOMPARE(models.Last().RegionName, QStringLiteral("晴川花园"));
        QVERIFY(models.Last().Rights.Add);
        QVERIFY(w->Model_Picture1->isEnabled());

        w->RadioButton2->click();
        w->button_printClick();
        QCOMPARE(print.Inputs().size(), 1);
        QCOMPARE(print.Last().PrintIndex, QStringLiteral("SeeClientRoomForm2"));
        QCOMPARE(print.Last().TemplateTable, QStringLiteral("SYS_PRINT_SEE_CLIENT_TABLE"));
        QCOMPARE(print.Last().KindCaption, QStringLiteral("设置看房客户往来报表(单表报表模版)"));
        QCOMPARE(print.Last().MasterDataSetRef, QStringLiteral("M,SeeClientRoomForm.QyDemand"));
        QCOMPARE(print.Last().ExcelDataSet.data(), static_cast<TQZDataSet*>(w->QyDemand));

        // The designer: only for administrators.
        SessionIsAdmin = false;
        w->Button_OtherClick();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("只有系统管理员才能设置"));
        SessionIsAdmin = true;
        for (const char* table : {"SYS_SELECT_CLIENT_DEMAND_TABLE", "SYS_CLIENT_DEMAND_TABLE", "SYS_SEE_CLIENT_DBGRID_TABLE"})
            Exec(QStringLiteral("INSERT INTO ") + QString::fromLatin1(table)
                 + QStringLiteral(" (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH, FIELD_ORDER) "
                                  "VALUES ('U2', 'SeeClientRoomForm2', 'DBGrid2', 'DEMAND_ID', 80, 1)"));
        RegisterFormOpener(QStringLiteral("SetClientDemandFieldForm"), [](QWidget* owner) {
            auto* d = new QDialog(owner);
            d->setProperty(kLayoutQueryProperty, QVariant::fromValue<QObject*>(nullptr));
            d->setProperty(kLayoutChangedProperty, true);
            Exec(QStringLiteral("UPDATE SYS_CLIENT_DEMAND_FIELD_TABLE SET FIELD_DISPLAY_NAME = '回访内容' WHERE FIELD_NAME = 'DEMAND_TEXT_FIELD1'"));
            SessionDemandShowName = QStringLiteral("客户回访");
            return d;
        });
        w->Button_OtherClick();
        UnregisterFormOpener(QStringLiteral("SetClientDemandFieldForm"));
        for (const char* table : {"SYS_SELECT_CLIENT_DEMAND_TABLE", "SYS_CLIENT_DEMAND_TABLE"})
            QCOMPARE(GetSQLFloat(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)), 0.0);
        QCOMPARE(GetSQLFloat(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM SYS_SEE_CLIENT_DBGRID_TABLE WHERE FORM_NAME = 'SeeClientRoomForm2'")),
                 0.0);
        QVERIFY(DemandLayoutChanged);
        QCOMPARE(w->RadioButton2->text(), QStringLiteral("显示编辑客户回访资料"));
        QCOMPARE(w->SpeedButton3->text(), QStringLiteral("客户回访资料"));
        QVERIFY(w->DBGrid2->ColumnOfField(QStringLiteral("DEMAND_TEXT_FIELD1")) >= 0);
        DemandLayoutChanged = false;
    }

    void rendered()
    {
        WithEditor(false, [&](TEditClientDemandForm& f) {
            const QString file = QDir(ScreenshotFolder()).filePath(QStringLiteral("client_demand_editor.png"));
            QVERIFY(f.grab().save(file));
            QCOMPARE(f.Editor(QStringLiteral("QZDBEdit_DEMAND_TEXT_FIELD2"))->width(), 738);
            QCOMPARE(f.size(), QSize(807, 264));
        });
    }
};

QTEST_MAIN(TestClientDemandEditor)
#include "tst_clientdemandeditor.moc"
