// QZ_DB_TEST: the room models of a project: the area rules as a table and as
// typed, the list order asked once in a run, the structure picked from its
// value list, the model a room editor gets back (and what it writes into the
// room), the models' pictures, and a delete that a room refuses or that takes
// the model's pictures with it, all in one transaction.
#include "QZDataBaseUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZNDBGridUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"
#include "QZTestEstate.h"
#include "QZTestPictures.h"
#include "QZTestSession.h"
#include "QZTestTyping.h"
#include "RoomModelEditFormUnit.h"
#include "RoomSaleFormsUnit.h"
#include "SelectEditFormUnit.h"
#include "SelectItemFormUnit.h"

#include <QDir>
#include <QHeaderView>
#include <QRegularExpression>
#include <QtTest>

namespace {

// QVERIFY2 returns from this helper only: a failed statement marks the case as failed, but the
// calling case runs on with its next line.
void Exec(const QString& sql, const QVariantList& params = {}) { QVERIFY2(ExecSQL(kDataBaseAlias, sql, params), qPrintable(sql)); }
QString Stored(const QString& sql, const QVariantList& params = {}) { return GetSQLString(kDataBaseAlias, sql, params); }
// Table name and condition are pasted into the SQL text, as a table name cannot be bound as a
// parameter. The default 1 = 1 lets one statement serve with and without a condition.
int Count(const QString& table, const QString& where = QStringLiteral("1 = 1"))
{
    return Stored(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
}

// The areas are variants so that a case can pass QVariant() and store NULL, which is not the same
// as an area of 0. Structure and note stay unset; a case that needs them writes them afterwards.
void Model(const QString& id, const QString& project, const QString& name, const QVariant& shared,
           const QVariant& inside, const QVariant& built)
{
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_MODEL_TABLE (MODEL_RECORD_ID, REGION_RECORD_ID, ROOM_MODEL, PUBLIC_AREA, "
                        "INSIDE_AREA, BUILD_AREA) VALUES (?, ?, ?, ?, ?, ?)"),
         {id, project, name, shared, inside, built});
}

// A picture is two rows under the same id: the master row names the model, the detail row holds
// the bytes. Only the master row leads from a model to its stored files, so a delete has to find
// them through it. P1 gets the title P1.jpg.
void Picture(const QString& id, const QString& model)
{
    Exec(QStringLiteral("INSERT INTO QZ_MODEL_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, MODEL_RECORD_ID, PICTURE_TITLE_NAME, "
                        "PICTURE_ORDER) VALUES (?, ?, ?, 1)"),
         {id, model, id + QStringLiteral(".jpg")});
    Exec(QStringLiteral("INSERT INTO QZ_MODEL_DETAIL_PICTURE_TABLE (PICTURE_RECORD_ID, PICTURE_SAVE_NAME) VALUES (?, ?)"),
         {id, QByteArrayLiteral("\xff\xd8 plan")});
}

QString Field(TQZDataSet& q, const char* name) { return q.FieldByName(QString::fromLatin1(name)).AsString(); }

// The number a NUMERIC column reads as, without its trailing zeros.
QString Number(const QString& text) { return text.isEmpty() ? text : QString::number(text.toDouble()); }

} // namespace

// Each case fills the tables, drives a real window through its buttons and boxes, then checks both
// the window and the stored rows. Dialogs do not block: the runner set in init() hands them to
// m_dialog, so a case must set its handler before the step that opens the dialog.
class TestRoomModels : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    // The user's part in the dialogs the window opens.
    std::function<void(QDialog&)> m_dialog;
    // Titles are noted even when no handler is set and the dialog is turned down, so an empty list
    // proves that nothing opened.
    QStringList m_dialogs; // the titles of the dialogs opened

    // Project, name and rights are set before show(), so they are in place when the window first
    // appears. The window is shown directly and does not pass through the modal runner. With an
    // empty RoomModelListOrder the order question comes up inside this call.
    TQZFormPtr<TRoomModelEditForm> Window(const QString& project = QStringLiteral("001"),
                                         const QString& name = QStringLiteral("晴川花园"))
    {
        auto f = MakeForm<TRoomModelEditForm>(nullptr);
        f->RegionRecordID = project;
        f->RegionName = name;
        f->Rights.Add = true;
        f->show();
        return f;
    }
    // Walks the window's own query, so the names come in the order of its list. The walk moves the
    // current row; it ends on the first row, not on the one that was current before.
    QStringList Models(TRoomModelEditForm& f)
    {
        QStringList names;
        for (f.Query->First(); !f.Query->Eof(); f.Query->Next())
            names << Field(*f.Query, "ROOM_MODEL");
        f.Query->First();
        return names;
    }

private slots:
    // Runs once, before the first init(). The backend check stands first because every init()
    // needs a database.
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        RegisterRoomSaleForms();
    }
    // Qt Test calls this before every case and before every row of a data table, so rows never see
    // records of the row before.
    void init()
    {
        m_db = FreshSessionDb();
        // The order as if asked before in this run, unless a case asks it itself.
        RoomModelListOrder = QStringLiteral("ROOM_MODEL");
        // Two projects, so that a case can show that a list holds only the models of its own
        // project.
        AddRegion("001", "G001", "晴川花园", 1, "项目");
        AddRegion("002", "G001", "滨江苑", 2, "项目");
        // A handler of the case before may hold references to that case's locals, which are gone
        // by now; it must not be called again.
        m_dialog = nullptr;
        m_dialogs.clear();
        SetModalRunner([this](QDialog& d) {
            m_dialogs << d.windowTitle();
            // Without a handler a dialog counts as cancelled, so an unexpected one cannot hang the
            // run.
            if (!m_dialog)
                return int(QDialog::Rejected);
            // show() returns at once and no event loop runs, so the handler must finish its work
            // before it returns. The result is what its clicks left behind; a dialog nobody
            // accepted still has 0, which is QDialog::Rejected.
            d.show();
            m_dialog(d);
            d.hide();
            return d.result();
        });
    }
    void cleanup()
    {
        // The runner captures this object, so it is removed after each case. The windows are
        // locals of the cases and are already destroyed when the database is dropped here.
        SetModalRunner(nullptr);
        m_db.reset();
    }

    // Which area changed and which box is being typed in are separate columns, because a rule that
    // writes an area changes it too. Typing 0 means neither the shared nor the built box.
    void areaRules_data()
    {
        QTest::addColumn<int>("changed"); // 0 shared, 1 inside, 2 built
        QTest::addColumn<double>("shared");
        QTest::addColumn<double>("inside");
        QTest::addColumn<double>("built");
        QTest::addColumn<int>("typing");  // 1 shared, 2 built
        // An empty column name means that no area follows; the value of such a row is not
        // compared.
        QTest::addColumn<QString>("column");
        QTest::addColumn<double>("value");
        // Shared plus inside gives built: 20.5 + 80 = 100.5.
        QTest::newRow("shared typed") << 0 << 20.5 << 80.0 << 0.0 << 1 << "BUILD_AREA" << 100.5;
        QTest::newRow("shared typed, inside 0") << 0 << 20.5 << 0.0 << 0.0 << 1 << "" << 0.0;
        // The shared area changed while the built box is being typed in, so the change came from
        // the rule itself. Answering it would write back into the box the user is still typing in.
        QTest::newRow("shared written by a rule") << 0 << 20.5 << 80.0 << 0.0 << 2 << "" << 0.0;
        // A change of the inside area needs no typing flag: it leads to the built area whenever
        // both parts are there.
        QTest::newRow("inside changed") << 1 << 20.5 << 80.0 << 0.0 << 0 << "BUILD_AREA" << 100.5;
        QTest::newRow("inside changed, shared 0") << 1 << 0.0 << 80.0 << 0.0 << 0 << "" << 0.0;
        // Typing the built area works backwards: 110 - 80 = 30 goes to the shared area.
        QTest::newRow("built typed") << 2 << 20.5 << 80.0 << 110.0 << 2 << "PUBLIC_AREA" << 30.0;
        QTest::newRow("built typed, inside 0") << 2 << 20.5 << 0.0 << 110.0 << 2 << "" << 0.0;
        QTest::newRow("built written by a rule") << 2 << 20.5 << 80.0 << 110.0 << 1 << "" << 0.0;
        // In binary doubles 0.1 + 0.2 comes to 0.30000000000000004. QCOMPARE compares doubles with
        // a small relative tolerance and takes that as 0.3.
        QTest::newRow("sum of decimals as typed") << 1 << 0.1 << 0.2 << 0.0 << 0 << "BUILD_AREA" << 0.3;
        // 60 - 80 = -20 is handed back as it is, not cut off at 0. The shared area of 0 does not
        // stop the rule in this direction, unlike in the row where the inside area changed.
        QTest::newRow("built below inside") << 2 << 0.0 << 80.0 << 60.0 << 2 << "PUBLIC_AREA" << -20.0;
    }
    void areaRules()
    {
        QFETCH(int, changed);
        QFETCH(double, shared);
        QFETCH(double, inside);
        QFETCH(double, built);
        QFETCH(int, typing);
        QFETCH(QString, column);
        QFETCH(double, value);
        const auto result = ModelAreaRule(TModelArea(changed), shared, inside, built, typing == 1, typing == 2);
        // Whether a rule applies is checked first; column and value are read only from a result
        // that exists.
        QCOMPARE(result.has_value(), !column.isEmpty());
        if (result) {
            QCOMPARE(result->Column, column);
            QCOMPARE(result->Value, value);
        }
    }

    void modelTypedAndSaved()
    {
        TScopedMessageRecorder rec;
        auto f = Window();
        f->Button_add->click();
        // The three boxes are shared, inside and built area in this order, as the columns read
        // back after saving show.
        TypeInto(*f, f->QZLDBComboEdit1, QStringLiteral("20.5"));
        QCOMPARE(f->QZLDBComboEdit3->text(), QString()); // no inside area yet: nothing follows
        TypeInto(*f, f->QZLDBComboEdit2, QStringLiteral("80"));
        QCOMPARE(Number(f->QZLDBComboEdit3->text()), QStringLiteral("100.5"));
        // 110 - 80 gives 30 for the shared area. That is a change as well, but it must not disturb
        // the 110 just typed, which the last check of this step looks at.
        TypeInto(*f, f->QZLDBComboEdit3, QStringLiteral("110"));
        QCOMPARE(Number(f->QZLDBComboEdit1->text()), QStringLiteral("30"));
        QCOMPARE(Number(f->QZLDBComboEdit3->text()), QStringLiteral("110"));

        // the name is required
        f->button_save->click();
        // A refused save leaves the new record open for editing: the name can be added and the
        // same button pressed again without a new start.
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("户型必须有一个值")});
        QVERIFY(!f->Choice->ListChanged);
        TypeInto(*f, f->QZDBEdit1, QStringLiteral("A1"));
        f->button_save->click();
        // Still the one message of the first attempt, so the second save went through silently.
        QCOMPARE(rec.Recorder.Texts().size(), 1);
        QVERIFY(f->Choice->ListChanged);
        // The id is made by the window, an M and twelve digits. It is read from the current row
        // and then used as the key, so the checks below look at the stored record and not at the
        // boxes.
        const QString id = Field(*f->Query, "MODEL_RECORD_ID");
        QVERIFY2(QRegularExpression(QStringLiteral("^M\\d{12}$")).match(id).hasMatch(), qPrintable(id));
        const QVariantList key{id};
        QCOMPARE(Stored(QStringLiteral("SELECT REGION_RECORD_ID FROM QZ_ROOM_MODEL_TABLE WHERE MODEL_RECORD_ID = ?"), key),
                 QStringLiteral("001"));
        QCOMPARE(Number(Stored(QStringLiteral("SELECT PUBLIC_AREA FROM QZ_ROOM_MODEL_TABLE WHERE MODEL_RECORD_ID = ?"), key)),
                 QStringLiteral("30"));
        QCOMPARE(Number(Stored(QStringLiteral("SELECT BUILD_AREA FROM QZ_ROOM_MODEL_TABLE WHERE MODEL_RECORD_ID = ?"), key)),
                 QStringLiteral("110"));
        QCOMPARE(Stored(QStringLiteral("SELECT CREATE_NAME FROM QZ_ROOM_MODEL_TABLE WHERE MODEL_RECORD_ID = ?"), key),
                 QStringLiteral("张三"));

        // editing: the inside area alone, with a shared area, gives the built area
        f->button_edit->click();
        TypeInto(*f, f->QZLDBComboEdit2, QStringLiteral("90"));
        // The shared area is still the 30 worked out before, so 90 + 30 = 120.
        QCOMPARE(Number(f->QZLDBComboEdit3->text()), QStringLiteral("120"));
        f->button_cancel->click();
        // and outside editing nothing follows a change of the row
        QCOMPARE(Number(f->QZLDBComboEdit3->text()), QStringLiteral("110"));
    }

    void orderAskedAtTheFirstOpeningOnly()
    {
        // Undoes the preset of init(); this must come before the first Window(), which asks only
        // when the order is empty.
        RoomModelListOrder.clear();
        // The areas run against the names: by name A comes before B, by built area B with 70 comes
        // before A with 120. The list thus shows which order is in force.
        Model(QStringLiteral("M1"), QStringLiteral("001"), QStringLiteral("A户型"), 20, 100, 120);
        Model(QStringLiteral("M2"), QStringLiteral("001"), QStringLiteral("B户型"), 10, 60, 70);
        Model(QStringLiteral("M3"), QStringLiteral("002"), QStringLiteral("C户型"), 10, 50, 60);
        QStringList offered;
        int preset = -1;
        m_dialog = [&](QDialog& d) {
            auto* choice = qobject_cast<TSelectItemForm*>(&d);
            // A failed check in here leaves only the handler. The dialog then closes without a
            // choice and the case goes on, which is why the values are copied out and compared
            // outside.
            QVERIFY(choice);
            offered = choice->RadioGroup->Items();
            preset = choice->RadioGroup->ItemIndex();
            choice->RadioGroup->SetItemIndex(1);
            choice->Button_ok->click();
        };
        {
            auto f = Window();
            QCOMPARE(m_dialogs, QStringList{QStringLiteral("户型排序方式选择")});
            QCOMPARE(offered, (QStringList{QStringLiteral("按户型名称排序"), QStringLiteral("按户型建筑面积排序")}));
            QCOMPARE(preset, 0);
            QCOMPARE(Models(*f), (QStringList{QStringLiteral("B户型"), QStringLiteral("A户型")}));
        }
        // The first window is gone by the end of the block above, so the order can only come from
        // RoomModelListOrder, which outlives it.
        auto again = Window();
        QCOMPARE(m_dialogs.size(), 1);
        QCOMPARE(RoomModelListOrder, QStringLiteral("BUILD_AREA"));
        QCOMPARE(Models(*again), (QStringList{QStringLiteral("B户型"), QStringLiteral("A户型")}));
        auto other = Window(QStringLiteral("002"), QStringLiteral("滨江苑"));
        QCOMPARE(Models(*other), QStringList{QStringLiteral("C户型")});
    }

    void structurePickedFromItsList()
    {
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT) VALUES ('两室一厅'), ('三室两厅')"));
        Model(QStringLiteral("M1"), QStringLiteral("001"), QStringLiteral("A户型"), 20, 100, 120);
        auto f = Window();
        // outside editing the button opens nothing
        f->QZDBComboEdit1->Button()->click();
        QVERIFY(m_dialogs.isEmpty());
        m_dialog = [](QDialog& d) {
            auto* picker = qobject_cast<TSelectEditForm*>(&d);
            QVERIFY(picker);
            QCOMPARE(picker->Caption(), QStringLiteral("房间结构"));
            // The second entry is picked on purpose: taking the first row by default would not
            // pass.
            QVERIFY(picker->Query->Locate(QStringLiteral("ROOM_FORMAT"), QStringLiteral("三室两厅")));
            picker->button_Ok->click();
        };
        f->button_edit->click();
        f->QZDBComboEdit1->Button()->click();
        QCOMPARE(m_dialogs.size(), 1);
        QCOMPARE(Field(*f->Query, "ROOM_FORMAT"), QStringLiteral("三室两厅"));
        // focusWidget() names the child that last took the focus inside the window, so this holds
        // even when the window is not the active one.
        QCOMPARE(f->focusWidget(), f->QZLDBComboEdit1);
        // Enter in an empty structure box picks too; with a text it moves on
        f->Query->FieldByName(QStringLiteral("ROOM_FORMAT")).Clear();
        bool stay = true;
        // The flag goes in as true and comes back false after a pick. The row is still being
        // edited from the button above, which the clearing of the field needs as well.
        f->QZDBComboEdit1->OnSelect(stay);
        QVERIFY(!stay);
        QCOMPARE(m_dialogs.size(), 2);
        stay = true;
        // The pick before has filled the field again, so this call finds a text and the dialog
        // count stays at 2.
        f->QZDBComboEdit1->OnSelect(stay);
        QCOMPARE(m_dialogs.size(), 2);
    }

    void pickerHandsBackTheModel()
    {
        TScopedMessageRecorder rec;
        Model(QStringLiteral("M1"), QStringLiteral("001"), QStringLiteral("A户型"), 20.5, 80, 100.5);
        Model(QStringLiteral("M2"), QStringLiteral("001"), QStringLiteral("B户型"), QVariant(), QVariant(), QVariant());
        TRoomModelEditInput input;
        input.RegionRecordID = QStringLiteral("001");
        input.RegionName = QStringLiteral("晴川花园");
        input.Rights.Add = true;
        QString heading;
        // The order is preset in init(), so the first dialog to arrive is the model window and not
        // the order question.
        m_dialog = [&](QDialog& d) {
            auto* f = qobject_cast<TRoomModelEditForm*>(&d);
            QVERIFY(f);
            heading = f->Label1->text();
            f->button_Ok->click();
        };
        QCOMPARE(RunFormWithInput(input, nullptr), int(mrOk));
        QCOMPARE(heading, QStringLiteral("晴川花园"));
        // The window writes into the Choice object the input points to, so the result can be read
        // after the window has closed. M1 is the first row by name.
        QCOMPARE(input.Choice->ModelRecordID, QStringLiteral("M1"));
        QCOMPARE(input.Choice->RoomModel, QStringLiteral("A户型"));
        QCOMPARE(Number(input.Choice->BuildArea.toString()), QStringLiteral("100.5"));
        QVERIFY(!input.Choice->ListChanged);

        // a double click on a row chooses it as OK does
        TRoomModelEditInput second = input;
        // Copying the input copies only the pointer. Without a new object the second choice would
        // overwrite the first.
        second.Choice = std::make_shared<TRoomModelChoice>();
        m_dialog = [](QDialog& d) {
            auto* f = qobject_cast<TRoomModelEditForm*>(&d);
            f->Query->Last();
            emit f->DBGrid1->doubleClicked(f->DBGrid1->currentIndex());
        };
        QCOMPARE(RunFormWithInput(second, nullptr), int(mrOk));
        QCOMPARE(second.Choice->ModelRecordID, QStringLiteral("M2"));
        // M2 was stored without areas; the choice carries a null, so a room can tell a missing
        // area from 0.
        QVERIFY(second.Choice->BuildArea.isNull());

        // OK on a project without models
        TRoomModelEditInput empty;
        empty.RegionRecordID = QStringLiteral("002");
        m_dialog = [](QDialog& d) { qobject_cast<TRoomModelEditForm*>(&d)->button_Ok->click(); };
        // OK with no row only gives the message and does not accept, so the result stays at
        // Rejected and the choice stays empty.
        QCOMPARE(RunFormWithInput(empty, nullptr), int(QDialog::Rejected));
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("必须选择一个记录"));
        QVERIFY(empty.Choice->ModelRecordID.isEmpty());
    }

    void choiceWrittenIntoTheRoom_data()
    {
        QTest::addColumn<bool>("withAreas");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("built");  // the room's built area afterwards
        QTest::addColumn<QString>("money");  // its room money after the money rules
        // The money is 100.5 * 5000 = 502500. In the other rows the room keeps its own 90 and its
        // money stays NULL, because the money rules do not run.
        QTest::newRow("a model with its areas") << true << true << true << "100.5" << "502500";
        QTest::newRow("a model without a built area") << false << true << true << "90" << "";
        QTest::newRow("a room not being edited") << true << false << false << "90" << "";
    }
    void choiceWrittenIntoTheRoom()
    {
        QFETCH(bool, withAreas);
        QFETCH(bool, editing);
        QFETCH(bool, applied);
        QFETCH(QString, built);
        QFETCH(QString, money);
        Model(QStringLiteral("M1"), QStringLiteral("001"), QStringLiteral("A户型"), 20.5, 80, 100.5);
        // The room starts with areas of its own and no model, so a value left alone can be told
        // from one taken over.
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, ROOM_ID, PUBLIC_AREA, INSIDE_AREA, "
                            "BUILD_AREA, REAL_SELL_PRICE) VALUES ('001', 'R1', '101', 10, 80, 90, 5000)"));
        // The room editor's room row: the model's name a lookup of its id.
        TQZDataSet models;
        models.SetDatabaseName(kDataBaseAlias);
        models.SetSQL(QStringLiteral("SELECT MODEL_RECORD_ID, ROOM_MODEL FROM QZ_ROOM_MODEL_TABLE"));
        models.Open();
        TQZDataSet room;
        room.SetDatabaseName(kDataBaseAlias);
        room.AddLookupField(QStringLiteral("ROOM_MODEL"), QStringLiteral("MODEL_RECORD_ID"), &models,
                            QStringLiteral("MODEL_RECORD_ID"), QStringLiteral("ROOM_MODEL"));
        room.SetSQL(QStringLiteral("SELECT ROOM_RECORD_ID, MODEL_RECORD_ID, PUBLIC_AREA, INSIDE_AREA, BUILD_AREA, "
                                   "REAL_SELL_PRICE, REAL_ROOM_MONEY FROM QZ_ROOM_TABLE"));
        room.Open();
        if (editing)
            room.Edit();
        TRoomModelChoice choice;
        choice.ModelRecordID = QStringLiteral("M1");
        choice.RoomModel = QStringLiteral("A户型");
        if (withAreas) {
            choice.PublicArea = 20.5;
            choice.InsideArea = 80;
            choice.BuildArea = 100.5;
        }
        int follows = 0;
        // The callback plays the room editor's money rules. It must run after the areas are
        // written: run earlier, it would reckon with 90 and give 450000.
        const bool done = ApplyRoomModelChoice(choice, room, [&] {
            ++follows;
            room.FieldByName(QStringLiteral("REAL_ROOM_MONEY"))
                .SetAsFloat(room.FieldByName(QStringLiteral("BUILD_AREA")).AsFloat()
                            * room.FieldByName(QStringLiteral("REAL_SELL_PRICE")).AsFloat());
        });
        QCOMPARE(done, applied);
        // One call for the whole choice, not one for each of the three areas, and none when no
        // areas came along.
        QCOMPARE(follows, withAreas && applied ? 1 : 0);
        QCOMPARE(Field(room, "MODEL_RECORD_ID"), applied ? QStringLiteral("M1") : QString());
        // Nothing writes this name into the room row; it follows from the model id through the
        // lookup.
        QCOMPARE(Field(room, "ROOM_MODEL"), applied ? QStringLiteral("A户型") : QString());
        QCOMPARE(Number(Field(room, "BUILD_AREA")), built);
        QCOMPARE(Number(Field(room, "REAL_ROOM_MONEY")), money);
        // A choice without a model is refused even while the room is being edited. The callback
        // can be left out.
        QVERIFY(!ApplyRoomModelChoice(TRoomModelChoice{}, room));
    }

    void modelPicturesOpened()
    {
        // Takes the place of the picture window and keeps the inputs it would have been opened
        // with.
        TScopedFormStandIn<TSelectRoomModelPictureInput> pictures;
        auto f = Window();
        f->button_find->click(); // nothing on an empty list
        QCOMPARE(pictures.Inputs().size(), 0);
        Model(QStringLiteral("M1"), QStringLiteral("001"), QStringLiteral("A户型"), 20, 100, 120);
        // The first window loaded its list before M1 was inserted, so a second one is opened to
        // see the row.
        auto g = Window();
        QCOMPARE(g->button_find->text(), QStringLiteral("户型图片"));
        g->button_find->click();
        QCOMPARE(pictures.Inputs().size(), 1);
        QCOMPARE(pictures.Last().OwnerID, QStringLiteral("M1"));
        QCOMPARE(pictures.Last().TitleText, QStringLiteral("晴川花园 A户型"));
        QVERIFY(pictures.Last().Rights.Add);
    }

    void deleteRefusedForAModelInUse()
    {
        TScopedMessageRecorder rec;
        Model(QStringLiteral("M1"), QStringLiteral("001"), QStringLiteral("A户型"), 20, 100, 120);
        Picture(QStringLiteral("P1"), QStringLiteral("M1"));
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, MODEL_RECORD_ID) VALUES ('001', 'R1', 'M1')"));
        auto f = Window();
        f->button_delete->click();
        // The confirmation comes first and is taken as given; the search for rooms using the model
        // follows, and its refusal is the second text.
        QCOMPARE(rec.Recorder.Texts(), (QStringList{QStringLiteral("请确认是否删除 ?"),
                                                    QStringLiteral("有该户型的房屋记录，不能删除该户型")}));
        QCOMPARE(Count(QStringLiteral("QZ_ROOM_MODEL_TABLE")), 1);
        QCOMPARE(Count(QStringLiteral("QZ_MODEL_MASTER_PICTURE_TABLE")), 1);
        QCOMPARE(f->Query->RecordCount(), 1);
    }

    void deleteTakesThePicturesOrNothing()
    {
        TScopedMessageRecorder rec;
        Model(QStringLiteral("M1"), QStringLiteral("001"), QStringLiteral("A户型"), 20, 100, 120);
        Model(QStringLiteral("M2"), QStringLiteral("001"), QStringLiteral("B户型"), 20, 100, 120);
        Picture(QStringLiteral("P1"), QStringLiteral("M1"));
        Picture(QStringLiteral("P2"), QStringLiteral("M1"));
        Picture(QStringLiteral("P3"), QStringLiteral("M2"));
        // a returned sale of the model does not keep it: only rooms count
        Exec(QStringLiteral("INSERT INTO QZ_RETURN_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, MODEL_RECORD_ID) "
                            "VALUES ('001', 'R9', 'M1')"));
        // a stored file left behind by an earlier delete
        Exec(QStringLiteral("INSERT INTO QZ_MODEL_DETAIL_PICTURE_TABLE (PICTURE_RECORD_ID, PICTURE_SAVE_NAME) VALUES ('P9', ?)"),
             {QByteArrayLiteral("old")});
        auto f = Window();

        // a clean-up that fails keeps the model and every picture row
        m_db->Exec(QStringLiteral("ALTER TABLE QZ_MODEL_DETAIL_PICTURE_TABLE RENAME TO QZ_MODEL_PICTURES_AWAY"));
        f->button_delete->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("户型图片删除过程发生错误"));
        QCOMPARE(Count(QStringLiteral("QZ_ROOM_MODEL_TABLE")), 2);
        QCOMPARE(Count(QStringLiteral("QZ_MODEL_MASTER_PICTURE_TABLE")), 3);
        QCOMPARE(f->Query->RecordCount(), 2);
        m_db->Exec(QStringLiteral("ALTER TABLE QZ_MODEL_PICTURES_AWAY RENAME TO QZ_MODEL_DETAIL_PICTURE_TABLE"));

        // The texts of the failed attempt are dropped, so the next comparison sees only the second
        // delete.
        rec.Recorder.Clear();
        // The failed delete must leave the list on the same row, or the next click would delete
        // the other model.
        QCOMPARE(Field(*f->Query, "MODEL_RECORD_ID"), QStringLiteral("M1"));
        f->button_delete->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
        QCOMPARE(Count(QStringLiteral("QZ_ROOM_MODEL_TABLE")), 1);
        QCOMPARE(Stored(QStringLiteral("SELECT PICTURE_RECORD_ID FROM QZ_MODEL_MASTER_PICTURE_TABLE")), QStringLiteral("P3"));
        QCOMPARE(Stored(QStringLiteral("SELECT PICTURE_RECORD_ID FROM QZ_MODEL_DETAIL_PICTURE_TABLE")), QStringLiteral("P3"));
        // Stored() gives back a single value, so the count is needed to show that P3 is the only
        // row. P1 and P2 went with the model, and P9, which has no master row, was swept out too.
        QCOMPARE(Count(QStringLiteral("QZ_MODEL_DETAIL_PICTURE_TABLE")), 1);
        QCOMPARE(f->Query->RecordCount(), 1);
    }

    void renderedAsDesigned()
    {
        Model(QStringLiteral("M1"), QStringLiteral("001"), QStringLiteral("A户型"), 20.5, 80, 100.5);
        // No condition is needed, as M1 is the only model in the fresh database.
        Exec(QStringLiteral("UPDATE QZ_ROOM_MODEL_TABLE SET ROOM_FORMAT = '三室两厅', NOTE = '南北通透'"));
        auto f = Window();
        // Positions and widths are final only once the window is on screen and its pending events
        // are handled, so both come before the measuring.
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QCoreApplication::processEvents();
        QCOMPARE(f->windowTitle(), QStringLiteral("户型资料录入编辑窗口"));
        QVERIFY(f->width() <= 758 && f->height() <= 430);
        QCOMPARE(f->Label1->text(), QStringLiteral("晴川花园"));
        QCOMPARE(f->Label1->width(), 726);
        QStringList commands;
        QList<QAbstractButton*> buttons;
        for (QAbstractButton* b : f->Panel2->findChildren<QAbstractButton*>())
            if (b->isVisible())
                buttons << b;
        // findChildren() gives the buttons in the order of the object tree, not as they stand on
        // the panel, so they are sorted by their x position. Hidden ones were left out before.
        std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
        for (QAbstractButton* b : buttons)
            commands << b->text();
        QCOMPARE(commands, (QStringList{QStringLiteral("确定[F3]"), QStringLiteral("新增[F5]"), QStringLiteral("编辑[F6]"),
                                        QStringLiteral("删除[F7]"), QStringLiteral("保存[F8]"), QStringLiteral("取消[F9]"),
                                        QStringLiteral("户型图片"), QStringLiteral("关闭[F12]")}));
        QStringList titles;
        QHeaderView* header = f->DBGrid1->horizontalHeader();
        for (int v = 0; v < header->count(); ++v) {
            // The loop counts positions on screen; logicalIndex() turns each into the model's
            // column. Hidden columns and those of width 0 are skipped, so the titles are what a
            // user sees from left to right.
            const int c = header->logicalIndex(v);
            if (!header->isSectionHidden(c) && header->sectionSize(c) > 0)
                titles << f->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
        }
        QCOMPARE(titles, (QStringList{QStringLiteral("户型"), QStringLiteral("房间结构"), QStringLiteral("公摊面积"),
                                      QStringLiteral("套内面积"), QStringLiteral("建筑面积"), QStringLiteral("备注"),
                                      QStringLiteral("建档人员"), QStringLiteral("建档日期"), QStringLiteral("修改人员"),
                                      QStringLiteral("修改日期")}));
        QCOMPARE(f->QZDBEdit1->text(), QStringLiteral("A户型"));
        QCOMPARE(f->QZLDBComboEdit3->ButtonCaption(), QStringLiteral("平米"));
        // heading, then the editors, then the list
        QVERIFY(f->Label1->y() < f->Panel1->y());
        QVERIFY(f->Panel1->y() + f->Panel1->height() <= f->DBGrid1->y());
        QVERIFY(f->DBGrid1->y() + f->DBGrid1->height() <= f->Panel2->y());
        // save() returns false when the picture cannot be written, so a missing or locked folder
        // fails the case.
        QVERIFY(f->grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("RoomModelEditForm.png"))));
    }
};

// Creates the application object that the windows need before any case runs. The class is declared
// in a .cpp file, so the code generated for Q_OBJECT has to be included after it.
QTEST_MAIN(TestRoomModels)
#include "tst_roommodels.moc"
