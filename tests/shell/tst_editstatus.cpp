// QZ_DB_TEST: the three status-table editors driven through their buttons on
// a new database: the one-initial-status rule (renaming that status allowed),
// the order number from the type, the time-stamped id, the duplicate and the
// in-use refusals of each table, the colours as stored text and as painted,
// and the add right of each editor's own program.
#include "EditStatusFormUnit.h"
#include "QZColorUnit.h"
#include "QZComboEditUnit.h"
#include "QZDataBaseUnit.h"
#include "QZEditUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZNDBGridUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"

#include <QColorDialog>
#include <QStackedWidget>
#include <QtTest>

namespace {

// Returns void because QVERIFY leaves the function with a bare return. On a failed insert only
// this helper ends: the test is marked failed and the caller goes on. The id serves as the name
// too.
void AddUser(const QString& id)
{
    QVERIFY(ExecSQL(kDataBaseAlias,
                    QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                                   "VALUES (?, ?, 'x', '否', '有效')"),
                    {id, id}));
}

// Copies COMPOSE_ID and PROGRAM_ID from the catalogue row with this PROGRAM_NAME, so callers need
// no numbers. The first placeholder takes the user, the second the program. A name the catalogue
// lacks selects no row, and then no right is inserted.
void GrantAdd(const QString& user, const QString& program)
{
    QVERIFY(ExecSQL(kDataBaseAlias,
                    QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT) "
                                   "SELECT ?, COMPOSE_ID, PROGRAM_ID, '是', '是' FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME = ?"),
                    {user, program}));
}

// Reads straight from the database, past the editor's dataset, so a test sees what was really
// saved. Numbers come back as text, hence comparisons with "2" or "3".
QString Stored(const QString& sql, const QVariantList& params = {}) { return GetSQLString(kDataBaseAlias, sql, params); }

// The editor, created and shown as the main window does.
template <class T> TQZFormPtr<T> OpenEditor()
{
    auto form = MakeForm<T>(nullptr);
    form->show();
    return form;
}

// Takes the name column from Member(), so the same call works whether the table calls it
// ROOM_STATUS or CLIENT_STATUS. Callers wrap it in QVERIFY, otherwise a missing name would let the
// next click act on another row.
bool Locate(TEditStatusForm& f, const QString& name)
{
    return f.Query->Locate(f.Member().NameColumn, name);
}

// Writes through the dataset instead of typing into a widget. Call it only after Button_add or
// button_edit has been clicked, while a record is open for change.
void SetField(TEditStatusForm& f, const QString& field, const QString& value)
{
    f.Query->FieldByName(field).SetAsString(value);
}

} // namespace

// Each test function, and each data row, runs on a database of its own: init() builds the tables,
// a user with the three program rights and the session, and cleanup() drops them. The tests click
// the real buttons, then compare three things: the recorded messages, the dataset state and the
// stored rows.
class TestEditStatus : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    // InitSessionValues comes first, so the user, name and work date assigned at the end are the
    // ones the tests see. The name 张三 is what the CREATE_NAME and EDIT_NAME checks expect later.
    void init()
    {
        InitSessionValues();
        m_db = std::make_unique<TQZTestDb>();
        QVERIFY(CreateTables(m_db->Link()));
        AddUser(QStringLiteral("U1"));
        // One program per editor. An editor whose program has no right opens with add, edit and
        // delete disabled, as addRightOfEachProgram shows, and the clicks of the other tests would
        // do nothing.
        for (const char* p : {"房产状态颜色录入编辑", "看房客户状态录入编辑", "退房客户状态录入编辑"})
            GrantAdd(QStringLiteral("U1"), QString::fromUtf8(p));
        SessionUserID = QStringLiteral("U1");
        SessionUserName = QStringLiteral("张三");
        SessionWorkDate = QStringLiteral("2024-03-05");
    }
    // Also runs after a failed test. The runner installed by colours() holds references to that
    // function's locals, so it must not outlive the test.
    void cleanup()
    {
        SetModalRunner(nullptr);
        m_db.reset();
    }

    // The numbers hold blue in the high byte and red in the low one: 0x0000FF is red, and 0xF0FFE1
    // is blue F0, green FF, red E1. A colour with a name gives that name; the others give "$" and
    // eight hex digits, so 1 becomes $00000001.
    void colourTexts_data()
    {
        QTest::addColumn<quint32>("color");
        QTest::addColumn<QString>("text");
        QTest::newRow("red") << quint32(0x0000FF) << QStringLiteral("clRed");
        QTest::newRow("money green") << quint32(0xC0DCC0) << QStringLiteral("clMoneyGreen");
        QTest::newRow("medium gray") << quint32(0xA4A0A0) << QStringLiteral("clMedGray");
        QTest::newRow("other") << quint32(0xF0FFE1) << QStringLiteral("$00F0FFE1");
        QTest::newRow("near black") << quint32(0x000001) << QStringLiteral("$00000001");
    }
    // Checks the round trip. The start value 0x123456 matches no row, so a reader that reported
    // success without writing its result would be caught.
    void colourTexts()
    {
        QFETCH(quint32, color);
        QFETCH(QString, text);
        QCOMPARE(ColorToString(color), text);
        TColor back = 0x123456;
        QVERIFY(StringToColor(text, back));
        QCOMPARE(back, color);
    }
    // Three accepted forms besides the padded hex: a system colour name, a plain decimal (255 is
    // 0xFF, red in the low byte) and hex with fewer than eight digits ($FF0000 has only the blue
    // byte set).
    void colourReading()
    {
        TColor c = 0;
        QVERIFY(StringToColor(QStringLiteral("clWindowText"), c));
        QCOMPARE(c, clWindowText);
        QVERIFY(StringToColor(QStringLiteral("255"), c));
        QCOMPARE(c, clRed);
        QVERIFY(StringToColor(QStringLiteral("$FF0000"), c));
        QCOMPARE(c, clBlue);
        // A value none of the reads would give: a refused text must return false and leave the
        // caller's variable at 7. A name without the "cl" prefix and digits followed by letters
        // are both refused.
        c = 7;
        for (const char* bad : {"", "red", "$XYZ", "12abc"})
            QVERIFY(!StringToColor(QString::fromLatin1(bad), c));
        QCOMPARE(c, TColor(7));
    }

    // One continuous story on the three statuses a new database starts with, 待售, 预售 and 已售. The
    // steps depend on each other: 认购, added first, is edited again near the end, so they cannot be
    // reordered freely.
    void listAndInitialRule()
    {
        TScopedMessageRecorder rec;
        auto f = OpenEditor<TEditRoomStatusForm>();
        QCOMPARE(f->windowTitle(), QStringLiteral("房屋状态录入编辑选择窗口"));
        QCOMPARE(f->Query->RecordCount(), 3);
        QVERIFY(f->Button_add->isEnabled());
        // isVisibleTo asks whether the button would show if the form did, so the result does not
        // depend on the window system having mapped the window yet.
        QVERIFY(!f->button_find->isVisibleTo(f.get()));
        QVERIFY(!f->button_Ok->isVisibleTo(f.get()));

        // a second initial status is refused and the record stays open
        f->Button_add->click();
        QCOMPARE(f->Query->State(), TDataSetState::Insert);
        // The type has two widgets in one stack: the combo box while a record is being entered,
        // and the plain edit QZDBEdit3 once the dataset is back to browsing, as checked after the
        // save.
        QCOMPARE(f->TypeStack->currentWidget(), f->QZDBComboBox1);
        SetField(*f, QStringLiteral("ROOM_STATUS"), QStringLiteral("认购"));
        SetField(*f, QStringLiteral("STATUS_TYPE"), QStringLiteral("初始状态"));
        f->button_save->click();
        const QString refused = QStringLiteral("已有状态类别是\"初始状态\"的房屋状态,\"初始状态\"只能有一个");
        QCOMPARE(rec.Recorder.LastText(), refused);
        // Still inserting, so the typed name is kept; the next step changes only the type and
        // saves the same record again.
        QCOMPARE(f->Query->State(), TDataSetState::Insert);

        // as an intermediate status it is stored with order 2 and a stamped id
        SetField(*f, QStringLiteral("STATUS_TYPE"), QStringLiteral("中间状态"));
        f->button_save->click();
        QCOMPARE(f->Query->State(), TDataSetState::Browse);
        QCOMPARE(f->TypeStack->currentWidget(), f->QZDBEdit3);
        QCOMPARE(Stored(QStringLiteral("SELECT STATUS_ORDER FROM QZ_ROOM_STATUS_TABLE WHERE ROOM_STATUS = ?"),
                        {QStringLiteral("认购")}),
                 QStringLiteral("2"));
        const QString id = Stored(QStringLiteral("SELECT ROOM_STATUS_ID FROM QZ_ROOM_STATUS_TABLE WHERE ROOM_STATUS = ?"),
                                  {QStringLiteral("认购")});
        // Only the shape is checked, since the digits depend on the time of the run. The supplied
        // id SS2007000001 would not match, because its second character is a letter.
        QVERIFY2(QRegularExpression(QStringLiteral("^S\\d{12}$")).match(id).hasMatch(), qPrintable(id));
        QCOMPARE(Stored(QStringLiteral("SELECT CREATE_NAME FROM QZ_ROOM_STATUS_TABLE WHERE ROOM_STATUS = ?"),
                        {QStringLiteral("认购")}),
                 QStringLiteral("张三"));

        // changing "预售" to the initial type is refused
        QVERIFY(Locate(*f, QStringLiteral("预售")));
        f->button_edit->click();
        SetField(*f, QStringLiteral("STATUS_TYPE"), QStringLiteral("初始状态"));
        // The expected text is the same as in the earlier refusal, so without clearing, LastText
        // could pass on the old message.
        rec.Recorder.Clear();
        f->button_save->click();
        QCOMPARE(rec.Recorder.LastText(), refused);
        // Drops the refused change, so that the next Locate does not start from a record still
        // being edited.
        f->button_cancel->click();

        // the initial status itself may be renamed and changed
        QVERIFY(Locate(*f, QStringLiteral("待售")));
        f->button_edit->click();
        SetField(*f, QStringLiteral("ROOM_STATUS"), QStringLiteral("在售"));
        SetField(*f, QStringLiteral("NOTE"), QStringLiteral("可售房屋"));
        rec.Recorder.Clear();
        // The type is still 初始状态 here, so the save passes only if the search for another initial
        // status leaves out the row being edited. An empty recorder shows that it does.
        f->button_save->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.Texts().join('|')));
        // Looked up by id because the name has just changed; this also proves that the existing
        // row was updated and not replaced by a new one.
        QCOMPARE(Stored(QStringLiteral("SELECT ROOM_STATUS FROM QZ_ROOM_STATUS_TABLE WHERE ROOM_STATUS_ID = 'SS2007000001'")),
                 QStringLiteral("在售"));
        QCOMPARE(Stored(QStringLiteral("SELECT EDIT_NAME FROM QZ_ROOM_STATUS_TABLE WHERE ROOM_STATUS_ID = 'SS2007000001'")),
                 QStringLiteral("张三"));

        // completed: order 3 whatever it held
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("UPDATE QZ_ROOM_STATUS_TABLE SET STATUS_ORDER = 9 WHERE ROOM_STATUS = '已售'")));
        QVERIFY(Locate(*f, QStringLiteral("认购")));
        f->button_edit->click();
        SetField(*f, QStringLiteral("STATUS_TYPE"), QStringLiteral("完成状态"));
        // 认购 was stored with order 2 as an intermediate status; saving it as 完成状态 derives the
        // order again and gives 3.
        f->button_save->click();
        QCOMPARE(Stored(QStringLiteral("SELECT STATUS_ORDER FROM QZ_ROOM_STATUS_TABLE WHERE ROOM_STATUS = ?"),
                        {QStringLiteral("认购")}),
                 QStringLiteral("3"));

        // an empty name is refused by the field rule
        f->Button_add->click();
        // The type is filled in so that the missing name is the only thing left to refuse.
        SetField(*f, QStringLiteral("STATUS_TYPE"), QStringLiteral("中间状态"));
        rec.Recorder.Clear();
        f->button_save->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("房产状态必须有一个值"));
        f->button_cancel->click();
    }

    // Each table: its duplicate-name message, and its in-use refusal against
    // the records that use it.
    void duplicateAndInUse_data()
    {
        // The number in "member" picks the editor in the test body. Each insert has a single
        // placeholder, which receives the id of the existing status and so makes that status used.
        QTest::addColumn<int>("member");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("usingInsert");
        QTest::newRow("room") << 0 << QStringLiteral("已售")
                              << QStringLiteral("INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, ROOM_STATUS_ID) "
                                                "VALUES ('001', 'R1', ?)");
        QTest::newRow("viewing client") << 1 << QStringLiteral("已购房")
                                        << QStringLiteral("INSERT INTO QZ_SEE_CLIENT_TABLE (REGION_RECORD_ID, CLIENT_RECORD_ID, "
                                                          "CLIENT_ID, CLIENT_STATUS_ID) VALUES ('001', 'C1', 'C1', ?)");
        QTest::newRow("returned room") << 2 << QStringLiteral("已审核")
                                       << QStringLiteral("INSERT INTO QZ_RETURN_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, "
                                                         "ROOM_STATUS_ID) VALUES ('001', 'R1', ?)");
    }
    void duplicateAndInUse()
    {
        QFETCH(int, member);
        QFETCH(QString, existing);
        QFETCH(QString, usingInsert);
        TScopedMessageRecorder rec;
        // Held through the base class, so everything after the choice of editor is the same code
        // for the three tables.
        TQZFormPtr<TEditStatusForm> f;
        if (member == 0)
            f = OpenEditor<TEditRoomStatusForm>();
        else if (member == 1)
            f = OpenEditor<TEditSeeClientStatusForm>();
        else
            f = OpenEditor<TEditReturnRoomStatusForm>();
        // Table, columns and messages come from the editor's own description. The test therefore
        // checks which message appears and when, not its wording.
        const TStatusTableMember& m = f->Member();

        f->Button_add->click();
        SetField(*f, m.NameColumn, existing);
        // An intermediate type keeps the one-initial-status rule out of the way, so the refusal
        // can only concern the name.
        SetField(*f, QStringLiteral("STATUS_TYPE"), QStringLiteral("中间状态"));
        f->button_save->click();
        QCOMPARE(rec.Recorder.LastText(), m.DuplicateMessage);
        f->button_cancel->click();

        QVERIFY(Locate(*f, existing));
        const QString id = f->Query->FieldByName(m.IdColumn).AsString();
        QVERIFY(ExecSQL(kDataBaseAlias, usingInsert, {id}));
        // The reference for both deletions: the refused one must leave this count as it is, the
        // accepted one must lower it by exactly one. The table itself is counted as well, in case
        // dataset and database disagree.
        const int before = f->Query->RecordCount();
        rec.Recorder.Clear();
        f->button_delete->click();
        QCOMPARE(rec.Recorder.LastText(), m.DeleteRefusedMessage);
        QCOMPARE(f->Query->RecordCount(), before);
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(m.Table, m.IdColumn), {id}),
                 QStringLiteral("1"));

        // no longer used: deleted after the confirmation
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("DELETE FROM %1").arg(m.UsingTable)));
        rec.Recorder.Clear();
        f->button_delete->click();
        // Exactly one message, and a question: the refusal no longer appears, and the recorder's
        // answer lets the deletion go ahead.
        QCOMPARE(rec.Recorder.Shown.size(), 1);
        QCOMPARE(rec.Recorder.Shown.first().kind, TMsgKind::Question);
        QCOMPARE(f->Query->RecordCount(), before - 1);
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(m.Table, m.IdColumn), {id}),
                 QStringLiteral("0"));
    }

    // The middle entry of the three-item type list must be selectable for returned rooms too, and
    // saving it must give order 2, as in the room table.
    void returnedRoomsOfferTheIntermediateType()
    {
        TScopedMessageRecorder rec;
        auto f = OpenEditor<TEditReturnRoomStatusForm>();
        QCOMPARE(f->QZDBComboBox1->count(), 3);
        QCOMPARE(f->QZDBComboBox1->itemText(1), QStringLiteral("中间状态"));
        f->Button_add->click();
        SetField(*f, QStringLiteral("ROOM_STATUS"), QStringLiteral("复核中"));
        SetField(*f, QStringLiteral("STATUS_TYPE"), QStringLiteral("中间状态"));
        f->button_save->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.Texts().join('|')));
        QCOMPARE(Stored(QStringLiteral("SELECT STATUS_ORDER FROM QZ_RETURN_ROOM_STATUS_TABLE WHERE ROOM_STATUS = ?"),
                        {QStringLiteral("复核中")}),
                 QStringLiteral("2"));
    }

    void colours()
    {
        TScopedMessageRecorder rec;
        // Set before the editor opens, because the colour box is expected to fall back on it for a
        // status without a colour, which 已售 still is at first.
        SessionFormColor = 0xE2FCF8;
        auto f = OpenEditor<TEditRoomStatusForm>();
        QColor pick;
        int runs = 0;
        // Stands in for running the dialog: it sets the colour and returns the result a user's
        // click would give. It works on pick and runs by reference, so each step steers it by
        // assigning pick beforehand. An invalid pick, or a dialog of another class, counts as
        // cancelled.
        SetModalRunner([&](QDialog& d) {
            ++runs;
            auto* dialog = qobject_cast<QColorDialog*>(&d);
            if (!dialog || !pick.isValid())
                return int(QDialog::Rejected);
            dialog->setCurrentColor(pick);
            return int(QDialog::Accepted);
        });
        // browsing: the button does nothing
        QVERIFY(Locate(*f, QStringLiteral("已售")));
        QCOMPARE(f->QZComboEdit2->Color(), SessionFormColor);
        f->QZComboEdit2->OnButtonClick(f->QZComboEdit2);
        QCOMPARE(runs, 0);

        struct TCase {
            QString Name;
            QColor Pick;
            QString Text;
        };
        // One colour with a name and one without. QColor(225, 255, 240) is E1, FF, F0 in hex;
        // written with blue first, that becomes $00F0FFE1.
        const QList<TCase> cases{{QStringLiteral("已售"), QColor(255, 0, 0), QStringLiteral("clRed")},
                                 {QStringLiteral("预售"), QColor(225, 255, 240), QStringLiteral("$00F0FFE1")}};
        for (const TCase& c : cases) {
            QVERIFY(Locate(*f, c.Name));
            f->button_edit->click();
            pick = c.Pick;
            f->QZComboEdit2->OnButtonClick(f->QZComboEdit2);
            // The box shows the new colour before the save; the stored text is compared only after
            // it.
            QCOMPARE(f->QZComboEdit2->Color(), TColorOf(c.Pick));
            f->button_save->click();
            QCOMPARE(Stored(QStringLiteral("SELECT STATUS_COLOR FROM QZ_ROOM_STATUS_TABLE WHERE ROOM_STATUS = ?"), {c.Name}),
                     c.Text);
        }
        // cancelling the dialog changes nothing
        f->button_edit->click();
        // A default QColor is invalid, which makes the runner answer Rejected. The current row is
        // still 预售 from the last case, hence the expected $00F0FFE1.
        pick = QColor();
        f->QZComboEdit2->OnButtonClick(f->QZComboEdit2);
        QCOMPARE(f->Query->FieldByName(QStringLiteral("STATUS_COLOR")).AsString(), QStringLiteral("$00F0FFE1"));
        f->button_cancel->click();

        // the colour box follows the current row; a status without colour
        // shows the form colour, and its row keeps the grid's colours
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("UPDATE QZ_ROOM_STATUS_TABLE SET STATUS_COLOR = '' WHERE ROOM_STATUS = '待售'")));
        // The update went past the dataset, so the rows must be read again before the colour box
        // can show the change.
        f->Query->Refresh();
        QVERIFY(Locate(*f, QStringLiteral("已售")));
        QCOMPARE(f->QZComboEdit2->Color(), clRed);
        QVERIFY(Locate(*f, QStringLiteral("待售")));
        QCOMPARE(f->QZComboEdit2->Color(), SessionFormColor);

        // every cell of a coloured row is painted
        TQZDataSet* d = f->Query;
        for (int row = 0; row < d->RecordCount(); ++row) {
            const QString name = d->RowText(row, d->FieldByName(QStringLiteral("ROOM_STATUS")).Index());
            for (int col = 0; col < d->FieldCount(); ++col) {
                TCellCanvas canvas;
                // White is the starting mark: ApplyCellAttr must replace it for 已售 and 预售 and
                // leave it alone for 待售.
                canvas.Brush = Qt::white;
                f->DBGrid1->ApplyCellAttr(d->Fields(col), row, canvas, {});
                if (name == QStringLiteral("已售"))
                    QCOMPARE(canvas.Brush, QColor(255, 0, 0));
                else if (name == QStringLiteral("预售"))
                    QCOMPARE(canvas.Brush, QColor(225, 255, 240));
                else
                    QCOMPARE(canvas.Brush, QColor(Qt::white));
            }
        }
    }

    // All rights are removed and one is given back, for the viewing-client program only. That row
    // sets just the add and browse rights, yet it enables edit and delete as well as add, so the
    // three buttons follow the add right together.
    void addRightOfEachProgram()
    {
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("DELETE FROM SYS_RIGHT_TABLE")));
        GrantAdd(QStringLiteral("U1"), QStringLiteral("看房客户状态录入编辑"));
        TScopedMessageRecorder rec;
        {
            auto f = OpenEditor<TEditRoomStatusForm>();
            QVERIFY(!f->Button_add->isEnabled());
            QVERIFY(!f->button_edit->isEnabled());
            QVERIFY(!f->button_delete->isEnabled());
        }
        auto f = OpenEditor<TEditSeeClientStatusForm>();
        QVERIFY(f->Button_add->isEnabled());
        QVERIFY(f->button_edit->isEnabled());
        QVERIFY(f->button_delete->isEnabled());
        // Goes on to a real edit and save, so the right is shown to work and not merely to enable
        // the buttons.
        QVERIFY(Locate(*f, QStringLiteral("已流失")));
        f->button_edit->click();
        SetField(*f, QStringLiteral("NOTE"), QStringLiteral("三个月未联系"));
        f->button_save->click();
        QCOMPARE(Stored(QStringLiteral("SELECT NOTE FROM QZ_SEE_CLIENT_STATUS_TABLE WHERE CLIENT_STATUS = ?"),
                        {QStringLiteral("已流失")}),
                 QStringLiteral("三个月未联系"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestEditStatus)
#include "tst_editstatus.moc"
