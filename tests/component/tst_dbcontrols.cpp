// QZ_DB_TEST
// The data-aware controls on a real record: typing puts the data set into
// edit mode only where it may, Esc takes the typing back, a text the field
// cannot take keeps the focus, the page control's veto and the lookups.
#include "QZComboEditUnit.h"
#include "QZEditUnit.h"
#include "QZLEditUnit.h"
#include "QZLookupUnit.h"
#include "QZMessageService.h"
#include "QZDataSourceUnit.h"
#include "QZPageControlUnit.h"
#include "QZTestDb.h"

#include <QLabel>
#include <QTabBar>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Runs data-aware edits, combo boxes, lookups and a page control against a small room table,
// sending key and mouse events and comparing the control's text with the field and the data set's
// state. A test builds its own TRoomForm, which creates the tables, opens the query and shows a
// window; Bound then ties a control to the shared source and a field. Most checks start on the
// first record, R1. The unbound neighbour edit takes the focus when a test has to leave a control,
// because leaving is what sets off the date check and the combo box's write. DateTimeType covers
// the one column type that differs between the back ends.
QString DateTimeType()
{
    return TQZTestDb::Backend() == TBackend::PostgreSQL ? QStringLiteral("TIMESTAMP(0)") : QStringLiteral("DATETIME");
}

// Lays down the values the tests count on: R1 is 一号 with area 120.50 on floor 1, R2 is on floor 2.
// The third floor belongs to no room, so a lookup on R2 still has a row to step down to. The 20 of
// room_name comes back as the edit's MaxLength, so changing a width or a value here breaks checks
// further down.
void CreateTables(TQZTestDb& db)
{
    db.Exec(QStringLiteral("CREATE TABLE room_table (room_id VARCHAR(10) NOT NULL PRIMARY KEY, room_name VARCHAR(20), "
                           "area NUMERIC(14,2), floor_no INTEGER, sign_date %1)")
                .arg(DateTimeType()));
    db.Exec(QStringLiteral("INSERT INTO room_table VALUES ('R1','一号',120.50,1,'2008-03-01 00:00:00')"));
    db.Exec(QStringLiteral("INSERT INTO room_table VALUES ('R2','二号',80.25,2,'2008-03-02 00:00:00')"));
    db.Exec(QStringLiteral("CREATE TABLE floor_table (floor_no INTEGER NOT NULL PRIMARY KEY, floor_name VARCHAR(10))"));
    db.Exec(QStringLiteral("INSERT INTO floor_table VALUES (1,'一层')"));
    db.Exec(QStringLiteral("INSERT INTO floor_table VALUES (2,'二层')"));
    db.Exec(QStringLiteral("INSERT INTO floor_table VALUES (3,'三层')"));
}

// Types any text, one key press per character (as an input method would
// hand Chinese characters over).
void TypeText(QWidget* w, const QString& text)
{
    // The key code is 0 and the character travels as the event's text, so the control has to work
    // from the text. sendEvent delivers at once, so the field can be read as soon as this returns.
    // A QChar is one UTF-16 unit: a character beyond the basic plane would arrive as two presses.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// A window with the rooms open and a neighbour field to move to.
struct TRoomForm {
    // The order of the members matters: they are destroyed in reverse, so the window goes first
    // with its controls, then the source, then the data set and last the database they read from.
    TQZTestDb db;
    TQZDataSet rooms;
    TQZBaseDataSource source;
    QWidget window;
    // Owned by the window through Add; the pointer is kept for tests that need somewhere to move
    // the focus.
    QLineEdit* other = nullptr;
    TRoomForm()
    {
        // The tables must exist before the query is opened. Ordering by room_id puts R1 first, and
        // the tests take it as the current record.
        CreateTables(db);
        rooms.SetSQL(QStringLiteral("SELECT * FROM room_table ORDER BY room_id"));
        rooms.Open();
        source.SetDataSet(&rooms);
        // A layout built on a widget installs itself there, which is how Add finds it through
        // window.layout(); it has to come before the first Add.
        new QVBoxLayout(&window);
        other = Add(new QLineEdit);
        window.show();
        // Controls get their focus events while their window is the active one, and the checks on
        // entering and leaving depend on those events.
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowExposed(&window);
    }
    // Hands the control to the window, which owns and deletes it from then on. The show is needed
    // because a child added to a window already on the screen stays hidden until it is shown. The
    // same pointer comes back, so creating and binding fit in one expression.
    template <class T> T* Add(T* control)
    {
        control->setParent(&window);
        window.layout()->addWidget(control);
        control->show();
        return control;
    }
    // Places the control first, then sets the source and last the field name. On return the
    // control already shows the current record's value, which callers compare without touching the
    // data set.
    template <class T> T* Bound(T* control, const QString& field)
    {
        Add(control);
        control->SetDataSource(&source);
        control->SetDataField(field);
        return control;
    }
    // Reads the data set and not the control, so a check can tell a value that was written from
    // one that is merely displayed.
    QString Field(const QString& name) const { return rooms.FieldByName(name).AsString(); }
};
} // namespace

class TestDBControls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }

    // Follows one value through a whole cycle: 一号 while browsing, 一号楼 after one typed character,
    // 一号 again after Esc. Esc gives back the value without ending the edit; it takes Cancel to
    // return the control to read-only.
    void typingStartsTheEditAndEscTakesItBack()
    {
        TRoomForm f;
        auto* name = f.Bound(new TQZDBEdit, QStringLiteral("ROOM_NAME"));
        QCOMPARE(name->text(), QStringLiteral("一号"));
        QVERIFY(name->isReadOnly()); // browsing
        QCOMPARE(name->MaxLength(), 20); // the field's size
        name->setFocus();
        // Drops the selection and puts the cursor behind the text, so that 楼 is appended. With the
        // text still selected, the key would replace it.
        name->end(false);
        TypeText(name, QStringLiteral("楼"));
        QCOMPARE(int(f.rooms.State()), int(TDataSetState::Edit));
        QCOMPARE(name->text(), QStringLiteral("一号楼"));
        QCOMPARE(f.Field(QStringLiteral("ROOM_NAME")), QStringLiteral("一号楼")); // written while typing
        QTest::keyClick(name, Qt::Key_Escape);
        QCOMPARE(name->text(), QStringLiteral("一号"));
        QCOMPARE(f.Field(QStringLiteral("ROOM_NAME")), QStringLiteral("一号"));
        // The restored text is left selected, so the next key typed would replace it.
        QCOMPARE(name->selectedText(), QStringLiteral("一号"));
        QCOMPARE(int(f.rooms.State()), int(TDataSetState::Edit)); // the record stays in edit
        f.rooms.Cancel();
        QVERIFY(name->isReadOnly());
    }

    // Tries two separate brakes. With AutoEdit off, keys do not start an edit, but an explicit
    // Edit opens the control. The control's own ReadOnly holds even while the data set is in edit,
    // and clearing it makes the control writable again within the same edit.
    void noEditWithoutAutoEditOrWithReadOnly()
    {
        TRoomForm f;
        f.source.SetAutoEdit(false); // as the framework's data source has it
        auto* name = f.Bound(new TQZDBEdit, QStringLiteral("ROOM_NAME"));
        name->setFocus();
        // One key would add a character and the other would delete one; both the text and the
        // Browse state have to survive them.
        QTest::keyClicks(name, QStringLiteral("x"));
        QTest::keyClick(name, Qt::Key_Backspace);
        QCOMPARE(name->text(), QStringLiteral("一号"));
        QCOMPARE(int(f.rooms.State()), int(TDataSetState::Browse));

        f.rooms.Edit();
        QVERIFY(!name->isReadOnly());
        name->SetReadOnly(true); // the control's own ReadOnly
        QVERIFY(name->isReadOnly());
        QTest::keyClicks(name, QStringLiteral("x"));
        QCOMPARE(f.Field(QStringLiteral("ROOM_NAME")), QStringLiteral("一号"));
        name->SetReadOnly(false);
        name->end(false);
        QTest::keyClicks(name, QStringLiteral("x"));
        QCOMPARE(f.Field(QStringLiteral("ROOM_NAME")), QStringLiteral("一号x"));
    }

    void theFieldRefusesWhatItCannotHold()
    {
        TRoomForm f;
        auto* floor = f.Bound(new TQZDBEdit, QStringLiteral("FLOOR_NO"));
        floor->setFocus();
        floor->end(false);
        // No edit type is set here, so the filter follows from the bound field. Starting from 1, a
        // is dropped, 2 makes 12 and the point is dropped, which leaves 12 in the control and in
        // the field.
        QTest::keyClicks(floor, QStringLiteral("a2.")); // a number field: letters and points dropped
        QCOMPARE(floor->text(), QStringLiteral("12"));
        QCOMPARE(f.rooms.FieldByName(QStringLiteral("FLOOR_NO")).AsInteger(), 12);

        // in an integer field Esc is filtered first and takes nothing back
        floor->SetEditType(etInteger);
        // The cursor still stands behind 12, so this makes 123. After Esc the text must still be
        // 123 and not the record's 1.
        QTest::keyClicks(floor, QStringLiteral("3"));
        QTest::keyClick(floor, Qt::Key_Escape);
        QCOMPARE(floor->text(), QStringLiteral("123"));
    }

    // Both kinds of edit hold back the bad date in the same way and differ in the boxes shown, so
    // one test body serves both with the expected count as a column.
    void aBadDateKeepsTheFocus_data()
    {
        QTest::addColumn<bool>("comboEdit");
        QTest::addColumn<int>("messages");
        QTest::newRow("combo edit: quietly") << true << 0;
        QTest::newRow("plain edit: with the message") << false << 1;
    }
    // Leaves the edit twice, first with month 13 and then with a real date. The first attempt must
    // bring the focus back, select the bad text, keep the old field value and leave OnExit
    // uncalled. The second moves on, calls OnExit once and writes the field.
    void aBadDateKeepsTheFocus()
    {
        QFETCH(bool, comboEdit);
        QFETCH(int, messages);
        TScopedMessageRecorder rec;
        TRoomForm f;
        // The branches create different classes, so both are cast to the common base to give the
        // conditional one type; the rest of the test works through that base.
        TQZEditBase* edit = comboEdit ? static_cast<TQZEditBase*>(f.Bound(new TQZDBComboEdit, "SIGN_DATE"))
                                      : static_cast<TQZEditBase*>(f.Bound(new TQZDBEdit, "SIGN_DATE"));
        edit->SetEditType(etDate);
        int exits = 0;
        edit->OnExit = [&exits](QObject*) { ++exits; };
        edit->setFocus();
        // The row was stored as 2008-03-01 00:00:00; the midnight time does not appear in the
        // text.
        QCOMPARE(edit->text(), QStringLiteral("2008-03-01"));
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("2024-13-45"));
        f.other->setFocus();
        // The focus is waited for, as it may come back through the event loop and not inside
        // setFocus.
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->selectedText(), QStringLiteral("2024-13-45"));
        QCOMPARE(rec.Recorder.Shown.size(), messages);
        QCOMPARE(exits, 0); // no exit handling ran
        QCOMPARE(f.Field(QStringLiteral("SIGN_DATE")), QStringLiteral("2008-03-01"));

        // The refused text is still selected, so the new date replaces it without another
        // selectAll.
        QTest::keyClicks(edit, QStringLiteral("2024-03-05"));
        f.other->setFocus();
        QVERIFY(f.other->hasFocus());
        QCOMPARE(exits, 1);
        QCOMPARE(f.Field(QStringLiteral("SIGN_DATE")), QStringLiteral("2024-03-05"));
    }

    void comboEditOnARecord()
    {
        TRoomForm f;
        auto* id = f.Bound(new TQZDBComboEdit, QStringLiteral("ROOM_ID"));
        int picks = 0;
        id->OnButtonClick = [&picks](QObject*) { ++picks; };
        id->setFocus();
        QVERIFY(id->hasSelectedText()); // entered with the text selected
        // A disabled button loses its width and its shortcut together: Alt+Down leaves picks at 0.
        // Once enabled, the same key calls the handler once and the width is 21 again.
        id->SetButtonEnabled(false);
        QTest::keyClick(id, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(picks, 0);
        QCOMPARE(id->ButtonWidth(), 0);
        id->SetButtonEnabled(true);
        QTest::keyClick(id, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(picks, 1);
        QCOMPARE(id->ButtonWidth(), 21);

        // a picker that sets the text: the field takes it
        id->OnButtonClick = [id](QObject*) { id->ApplyValue(QStringLiteral("R9")); };
        // ApplyValue brings R9 into the field without the control losing the focus, and it counts
        // as a change that Esc can take back to R1.
        QTest::keyClick(id, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(f.Field(QStringLiteral("ROOM_ID")), QStringLiteral("R9"));
        QTest::keyClick(id, Qt::Key_Escape);
        QCOMPARE(f.Field(QStringLiteral("ROOM_ID")), QStringLiteral("R1"));
        QCOMPARE(id->text(), QStringLiteral("R1"));
    }

    void moneyFieldFollowsTheTyping()
    {
        TRoomForm f;
        auto* area = f.Bound(new TQZLDBComboEdit, QStringLiteral("AREA"));
        area->SetEditType(etFloat);
        area->SetButtonCaption(QStringLiteral("平米"));
        QStringList seen;
        // Records the field's value at every change notice, so the steps in between are checked
        // along with the final value.
        f.rooms.FieldByName(QStringLiteral("AREA")).OnChange = [&seen](TQZField& field) { seen << field.AsString(); };
        area->setFocus();
        area->selectAll();
        // The selected 120.50 is replaced by 9; the comma becomes a point, and 9. still reads as
        // 9; the 5 makes 9.5. That gives three notices, the middle one with an unchanged number.
        QTest::keyClicks(area, QStringLiteral("9,5"));
        QCOMPARE(seen, QStringList({"9", "9", "9.5"}));
        QCOMPARE(area->text(), QStringLiteral("9.5"));
    }

    void comboBoxWritesOnLeaving()
    {
        TRoomForm f;
        auto* name = f.Add(new TQZDBComboBox);
        name->addItems({QStringLiteral("一号"), QStringLiteral("二号"), QStringLiteral("三号")});
        name->SetDataSource(&f.source);
        name->SetDataField(QStringLiteral("ROOM_NAME"));
        QCOMPARE(name->currentText(), QStringLiteral("一号"));
        name->setFocus();
        // On the closed box Down steps from 一号 to 二号. The edit starts at once, while the field is
        // compared after the focus has moved on.
        QTest::keyClick(name, Qt::Key_Down);
        QCOMPARE(name->currentText(), QStringLiteral("二号"));
        QCOMPARE(int(f.rooms.State()), int(TDataSetState::Edit));
        f.other->setFocus();
        QCOMPARE(f.Field(QStringLiteral("ROOM_NAME")), QStringLiteral("二号"));

        // Without the lock the next Down would step on to 三号.
        name->SetReadOnly(true);
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Down);
        QCOMPARE(name->currentText(), QStringLiteral("二号"));
    }

    // A choice from the shown list, by its keys or by the mouse, is in the
    // field at once, the box keeping the focus; Esc takes it back.
    void comboBoxStoresAChoiceAtOnce()
    {
        TRoomForm f;
        auto* name = f.Bound(new TQZDBComboBox, QStringLiteral("ROOM_NAME"));
        name->addItems({QStringLiteral("一号"), QStringLiteral("二号"), QStringLiteral("三号")});
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(name->view()->isVisible());
        // While the list is shown its keys go to the view and not to the box. Down moves from 一号
        // to 二号 and Return takes it and closes the list.
        QTest::keyClick(name->view(), Qt::Key_Down);
        QTest::keyClick(name->view(), Qt::Key_Return);
        QTRY_VERIFY(!name->view()->isVisible());
        QCOMPARE(f.Field(QStringLiteral("ROOM_NAME")), QStringLiteral("二号"));
        QCOMPARE(int(f.rooms.State()), int(TDataSetState::Edit));
        f.window.activateWindow(); // the offscreen platform gives nothing back after a pop-up
        QTRY_VERIFY(name->hasFocus());
        QTest::keyClick(name, Qt::Key_Escape);
        QCOMPARE(f.Field(QStringLiteral("ROOM_NAME")), QStringLiteral("一号"));
        QCOMPARE(name->currentText(), QStringLiteral("一号"));

        QTest::keyClick(name, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(name->view()->isVisible());
        // Row 2, counted from 0, is 三号. The rectangle is in viewport coordinates, so the click has
        // to go to the viewport as well.
        const QRect third = name->view()->visualRect(name->model()->index(2, 0));
        QTest::mouseClick(name->view()->viewport(), Qt::LeftButton, {}, third.center());
        QTRY_VERIFY(!name->view()->isVisible());
        QCOMPARE(f.Field(QStringLiteral("ROOM_NAME")), QStringLiteral("三号"));
    }

    // The bound field holds a floor number while the controls show the name found for it in a
    // second data set. Choosing a name must write the number back, and moving to another room or
    // cancelling must bring the matching name up again.
    void lookupWritesTheKey()
    {
        TRoomForm f;
        TQZDataSet floors;
        floors.SetSQL(QStringLiteral("SELECT floor_no, floor_name FROM floor_table ORDER BY floor_no"));
        floors.Open();
        TQZBaseDataSource floorSource;
        floorSource.SetDataSet(&floors);
        auto* lookup = f.Add(new TQZDBLookupComboBox);
        lookup->SetListSource(&floorSource);
        lookup->SetKeyField(QStringLiteral("FLOOR_NO"));
        lookup->SetListField(QStringLiteral("FLOOR_NAME"));
        lookup->SetDataSource(&f.source);
        lookup->SetDataField(QStringLiteral("FLOOR_NO"));
        QCOMPARE(lookup->currentText(), QStringLiteral("一层"));
        f.rooms.Next();
        QCOMPARE(lookup->currentText(), QStringLiteral("二层"));
        lookup->setFocus();
        // From 二层, the floor of R2, Down goes to 三层 and key 3 is in the field with the focus still
        // on the box.
        QTest::keyClick(lookup, Qt::Key_Down);
        QCOMPARE(f.rooms.FieldByName(QStringLiteral("FLOOR_NO")).AsInteger(), 3);
        f.rooms.Cancel();
        QCOMPARE(lookup->currentText(), QStringLiteral("二层"));

        // The state is checked along with the text, because a refused key must not leave the data
        // set in edit either.
        lookup->SetReadOnly(true);
        QTest::keyClick(lookup, Qt::Key_Down);
        QCOMPARE(int(f.rooms.State()), int(TDataSetState::Browse));
        QCOMPARE(lookup->currentText(), QStringLiteral("二层"));

        auto* list = f.Add(new TQZDBLookupListBox);
        list->SetListSource(&floorSource);
        list->SetKeyField(QStringLiteral("FLOOR_NO"));
        list->SetListField(QStringLiteral("FLOOR_NAME"));
        list->SetDataSource(&f.source);
        list->SetDataField(QStringLiteral("FLOOR_NO"));
        QCOMPARE(list->currentIndex().data().toString(), QStringLiteral("二层"));
        // A list view shows one column of its model, and visualRect is empty for an index in
        // another column. The click on the first row writes key 1 over R2's 2.
        const QRect first = list->visualRect(list->model()->index(0, list->modelColumn()));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(f.rooms.FieldByName(QStringLiteral("FLOOR_NO")).AsInteger(), 1);
    }

    // The framework's data source dresses these controls by the data set's state.
    void dressedByTheDataSource()
    {
        TRoomForm f;
        TQZDataSource dressing(&f.window);
        dressing.SetDataSet(&f.rooms);
        // This edit hangs on the plain source while the other two use the dressing one. The loops
        // below expect the same state on all three, so the dressing also reaches a control bound
        // through another source of the same data set.
        auto* name = f.Bound(new TQZDBEdit, QStringLiteral("ROOM_NAME"));
        auto* id = f.Add(new TQZDBComboEdit);
        id->SetDataSource(&dressing);
        id->SetDataField(QStringLiteral("ROOM_ID"));
        auto* area = f.Add(new TQZLDBComboEdit);
        area->SetDataSource(&dressing);
        area->SetDataField(QStringLiteral("AREA"));
        dressing.ActiveColor = true;
        dressing.BrowseColor = 0x00E2FCF8;
        dressing.EditColor = 0x00FFFFFF;
        dressing.ColorOnFocus = 0x00FFFF00;
        // Called after the controls are bound and the colours set. The data set does not change
        // state before the first checks, so hooking must apply the current Browse look by itself.
        dressing.HookStateChange();
        for (TQZEditBase* e : std::initializer_list<TQZEditBase*>{name, id, area}) {
            QVERIFY(e->GetReadOnly());
            QVERIFY(e->isReadOnly());
            QCOMPARE(e->Color(), TColor(0x00E2FCF8));
        }
        QCOMPARE(id->ButtonWidth(), 0); // the picker only while editing
        id->setFocus();
        QTest::keyClicks(id, QStringLiteral("x"));
        QCOMPARE(int(f.rooms.State()), int(TDataSetState::Browse)); // no edit by typing

        // One state change has to release all three controls, bring the picker button back and
        // switch the colour; Cancel at the end locks them again.
        f.rooms.Edit();
        for (TQZEditBase* e : std::initializer_list<TQZEditBase*>{name, id, area}) {
            QVERIFY(!e->GetReadOnly());
            QVERIFY(!e->isReadOnly());
            QCOMPARE(e->ColorOnFocus(), TColor(0x00FFFF00));
        }
        QCOMPARE(name->Color(), TColor(0x00FFFFFF));
        QCOMPARE(id->ButtonWidth(), 21);
        id->end(false);
        QTest::keyClicks(id, QStringLiteral("x"));
        QCOMPARE(f.Field(QStringLiteral("ROOM_ID")), QStringLiteral("R1x"));
        f.rooms.Cancel();
        QVERIFY(id->isReadOnly());
        QCOMPARE(id->text(), QStringLiteral("R1"));
    }

    // Three things can decide a page change: an open edit in DataSource1, the form's OnChanging
    // handler and an empty QyMaster. They are brought in one after another, and asked shows
    // whether the handler was reached.
    void pageChangeGuard()
    {
        TScopedMessageRecorder rec;
        TRoomForm f;
        TQZDataSet master;
        // No room has this id, so the data set opens without a row and can play the empty master
        // later.
        master.SetSQL(QStringLiteral("SELECT * FROM room_table WHERE room_id = 'none'"));
        master.Open();
        auto* pages = f.Add(new TQZPageControl);
        for (const char* title : {"用户", "权限", "状态"})
            pages->addTab(new QLabel(QString::fromUtf8(title)), QString::fromUtf8(title));
        int asked = 0;
        bool allow = true;
        // Both variables are captured by reference, so the answer can be switched between two
        // clicks by setting allow.
        pages->OnChanging = [&](QObject*, bool& allowChange) {
            ++asked;
            allowChange = allow;
        };
        pages->InstallChangeGuard();
        pages->DataSource1 = &f.source;
        QTabBar* tabs = pages->tabBar();
        // Clicks the tab where it is drawn, so the change comes in as a user's click.
        auto clickTab = [&](int index) { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center()); };

        f.rooms.Edit();
        clickTab(1);
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("必须先保存或取消新增的数据或修改后的数据")});
        f.rooms.Cancel();

        clickTab(1); // the form's handler decides
        QCOMPARE(pages->currentIndex(), 1);
        // Two clicks have been made and asked is 1: the one refused because of the open edit did
        // not get as far as the handler.
        QCOMPARE(asked, 1);
        allow = false;
        clickTab(2);
        QCOMPARE(pages->currentIndex(), 1);
        QCOMPARE(asked, 2);

        // an empty master: any page but the first may be left at once
        pages->QyMaster = &master;
        // allow is still false and asked stays at 2, so with an empty master the handler has no
        // say. Going back to the first page works, and leaving it is refused with a message.
        clickTab(0);
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(asked, 2);
        clickTab(2);
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有主档数据记录，不能改变页面"));
        pages->setFocus();
        // Ctrl+Tab is the keyboard's way to the next page and has to meet the same refusal as a
        // click.
        QTest::keyClick(pages, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages->currentIndex(), 0);
    }
};

QTEST_MAIN(TestDBControls)
#include "tst_dbcontrols.moc"
