// QZ_DB_TEST: the user administration: a new user with a password of its own
// that logs on and can be changed, the duplicate and administrator
// refusals, deleting a user with all his rights, the program rights stored
// box by box and their effect on a real window of that user, project and
// status rights with their switches, the purge on close, the printed list.
#include "DecimalFormUnit.h"
#include "LogonFormUnit.h"
#include "PasswordChangeFormUnit.h"
#include "PrevFormUnit.h"
#include "QZComboEditUnit.h"
#include "QZDataBaseUnit.h"
#include "QZEditUnit.h"
#include "QZExcelUnit.h"
#include "QZNDBGridUnit.h"
#include "QZFormRegistry.h"
#include "QZIdTableUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZPageControlUnit.h"
#include "QZPasswordUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"
#include "QZTestPdf.h"
#include "QZTreeViewUnit.h"
#include "SelectFormUnit.h"
#include "UserFormUnit.h"

#include <QDir>
#include <QHeaderView>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The value the rights and administrator columns hold for yes. The opposite, "否", is written out
// where it is needed.
const QString kYes = QStringLiteral("是");

// A window of the program "房产和客户资料录入编辑": its buttons follow the rights.
class TSaleWindow : public TQZDForm {
public:
    explicit TSaleWindow(QWidget* owner = nullptr) : TQZDForm(owner) {}

protected:
    void FormCreate() override
    {
        TQZDForm::FormCreate();
        ComposeName = QStringLiteral("房产销售管理");
        ProgramName = QStringLiteral("房产和客户资料录入编辑");
    }
};

// Activates the window as well as showing it, because setFocus and simulated keys depend on an
// active window. The QtTest check macros return from the function they stand in without a value,
// so a helper that uses them has to return void.
void Show(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Reads one value as text from the test database, with the parameters bound in order to the
// question marks.
QString Text(const QString& sql, const QVariantList& params = {}) { return GetSQLString(kDataBaseAlias, sql, params); }
// Goes through the float reader, so expected counts are written as doubles such as 2.0.
double Count(const QString& sql, const QVariantList& params = {}) { return GetSQLFloat(kDataBaseAlias, sql, params); }
} // namespace

// Each test starts from a new database with two users, the administrator A01 and the ordinary user
// U01, and drives the real form by clicks, keys and field values. Results are then read back by
// SQL, so a check does not rest on what the form shows. Expected row counts such as 2.0 build on
// these two users.
class TestUserForm : public QObject {
    Q_OBJECT
private:
    // Created in init and released in cleanup, so rows written by one test cannot reach the next.
    std::unique_ptr<TQZTestDb> m_db;

    // Writes the user straight into the table, past the form and its checks. The password is
    // stored as a hash, since Logon goes through the real logon dialog with the clear text. Users
    // added this way start as "有效" and have no note or creation date set here.
    void AddUser(const QString& id, const QString& name, const QString& admin, const QString& password = QStringLiteral("pw"))
    {
        QVERIFY(ExecSQL(kDataBaseAlias,
                        QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                                       "VALUES (?, ?, ?, ?, '有效')"),
                        {id, name, HashPassword(password), admin}));
    }
    // The caller owns the returned form. Tests that check what closing does, such as the purge of
    // leftover rows, call close() themselves and look at the tables afterwards.
    TQZFormPtr<TUserForm> OpenForm()
    {
        auto form = MakeForm<TUserForm>();
        Show(*form);
        return form;
    }
    // Runs the logon dialog without showing it: the click handler runs within click(), and a
    // QDialog's result stays Rejected until the dialog is accepted. A refused logon therefore
    // comes back as false.
    static bool Logon(const QString& user, const QString& password)
    {
        TLogonForm form;
        form.UserIDBox->setEditText(user);
        form.PasswordEdit->setText(password);
        form.ButtonOK->click();
        return form.result() == QDialog::Accepted;
    }
    // Chooses user, group and program on the rights page.
    static void Choose(TUserForm& form, const QString& userName, int compose, const QString& program)
    {
        // The choice goes from user to group to program. The program is searched last because the
        // list has to offer the programs of the chosen group: the tests look for different
        // programs under groups 1 and 3.
        form.PageControl1->setCurrentWidget(form.SheetUserRight);
        const auto users = form.QZDBListBoxUser->findItems(userName, Qt::MatchExactly);
        // Exactly one match is required, so first() below is neither called on an empty list nor
        // ambiguous.
        QCOMPARE(users.size(), 1);
        form.QZDBListBoxUser->setCurrentItem(users.first());
        // The group is found by its number kept as text in the item data, so the visible caption
        // does not matter here.
        form.QZDBComboBoxCompose->setCurrentIndex(form.QZDBComboBoxCompose->findData(QString::number(compose)));
        const auto programs = form.QZDBListBoxProgram->findItems(program, Qt::MatchExactly);
        QCOMPARE(programs.size(), 1);
        form.QZDBListBoxProgram->setCurrentItem(programs.first());
    }
    // Reads one column of the rights row for a user, group and program. A column name cannot be a
    // bound parameter in SQL, so it is put into the statement with arg(); callers pass column
    // names fixed in this test.
    static QString Right(const QString& user, int compose, int program, const char* column)
    {
        return Text(QStringLiteral("SELECT %1 FROM SYS_RIGHT_TABLE WHERE USE_ID = ? AND COMPOSE_ID = ? AND PROGRAM_ID = ?")
                        .arg(QString::fromLatin1(column)),
                    {user, compose, program});
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    // QtTest calls this before each test function, and for each data row of the data-driven ones.
    // The order counts: the tables must exist before users are added, and the session values are
    // initialised before the administrator's are put in.
    void init()
    {
        m_db = std::make_unique<TQZTestDb>();
        QVERIFY(CreateTables(m_db->Link()));
        InitSessionValues();
        AddUser(QStringLiteral("A01"), QStringLiteral("管理员"), kYes);
        AddUser(QStringLiteral("U01"), QStringLiteral("李四"), QStringLiteral("否"));
        // The session variables are globals that outlive a test, and the program rights test ends
        // as the plain user U01. Setting the administrator here again keeps the tests independent
        // of their order.
        SessionUserID = QStringLiteral("A01");
        SessionUserName = QStringLiteral("管理员");
        SessionIsAdmin = true;
        // The work date is held twice, as text and as a date, and both have to name the same day.
        SessionWorkDate = QStringLiteral("2026-12-21");
        SessionWorkDateValue = QDate(2026, 12, 21);
    }
    void cleanup() { m_db.reset(); }

    // The user list as a user reads it: every title and user number whole.
    void columnTitlesReadWhole()
    {
        // A six-character number and a six-character name, longer than those of the two standard
        // users, put the column widths to the test.
        AddUser(QStringLiteral("ADMC01"), QStringLiteral("欧阳销售经理"), QStringLiteral("否"));
        auto form = OpenForm();
        TQZNDBGrid* grid = form->DBGrid1;
        // Titles and cells are measured with their own fonts, as the header may use another one
        // than the rows.
        const QFontMetrics header(grid->horizontalHeader()->font());
        const QFontMetrics cells(grid->font());
        // The style's header margin counts once on each side of the title, hence the factor two.
        const int margins = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->horizontalHeader());
        int shown = 0;
        for (int c = 0; c < grid->ColumnCount(); ++c) {
            if (!grid->ColumnVisible(c))
                continue;
            ++shown;
            const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(grid->ColumnWidth(c) >= header.horizontalAdvance(title) + margins, qPrintable(title));
        }
        // Without this check the loop would also pass if no column were visible.
        QVERIFY(shown >= 4);
        const int id = grid->ColumnOfField(QStringLiteral("USE_ID"));
        QCOMPARE(grid->model()->headerData(id, Qt::Horizontal).toString(), QStringLiteral("用户编号"));
        // Four pixels are added to the text width as room for the cell's edges.
        QVERIFY(grid->ColumnWidth(id) >= cells.horizontalAdvance(QStringLiteral("ADMC01")) + 4);
        // Leaves a picture of the window in the temporary directory for looking at; the result of
        // saving is not checked, so it cannot fail the test.
        form->grab().save(QDir::temp().filePath(QStringLiteral("qz-userform.png")));
    }

    // Follows one user from entry to logon: the number and name are entered, the generated
    // password is taken from the notice, and that password is used to log on and to set a new one.
    void newUserGetsOwnPasswordAndLogsOn()
    {
        // Messages raised during the test are collected here, so their texts can be compared and
        // cleared between steps.
        TScopedMessageRecorder rec;
        auto form = OpenForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("户管理窗口"));
        QVERIFY(!form->button_find->isVisible());
        form->button_add->click();
        QVERIFY(form->Query->State() == TDataSetState::Insert);
        form->DBEditUseId->setFocus();
        // The leading blank and the small letter are deliberate: the record is looked up as U02
        // below, so the input has to be trimmed and put in capitals before it is stored.
        QTest::keyClicks(form->DBEditUseId, QStringLiteral(" u02"));
        // Moving the focus on makes the number edit lose it, as it would when a user goes to the
        // next field. The name's trailing blank has to be gone in the table as well.
        form->DBEditUseName->setFocus();
        form->DBEditUseName->setText(QStringLiteral("王五 "));
        form->button_save->click();
        // If saving was refused, the recorded messages are printed with the failure and show the
        // reason.
        QVERIFY2(!form->Query->IsEditing(), qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
        QCOMPARE(rec.Recorder.Texts().size(), 1);
        const QString notice = rec.Recorder.Texts().first();
        QVERIFY(notice.startsWith(QStringLiteral("新用户的口令是: ")));
        QVERIFY(notice.endsWith(QLatin1Char(' ')));
        // The fixed text before the password is nine characters long, with its colon and blank, so
        // mid(9) starts at the password. trimmed() then drops the blank at the end that the check
        // above asks for. If the wording changes, this number has to change too.
        const QString password = notice.mid(9).trimmed();
        QVERIFY(password.size() >= 6);

        QCOMPARE(Text(QStringLiteral("SELECT USE_NAME FROM SYS_USER_TABLE WHERE USE_ID = 'U02'")), QStringLiteral("王五"));
        // State, administrator mark and creator were not entered in this test, so these checks
        // cover what the form fills in by itself.
        QCOMPARE(Text(QStringLiteral("SELECT STOP_RIGHT FROM SYS_USER_TABLE WHERE USE_ID = 'U02'")), QStringLiteral("有效"));
        QCOMPARE(Text(QStringLiteral("SELECT SYS_USER FROM SYS_USER_TABLE WHERE USE_ID = 'U02'")), QStringLiteral("否"));
        QCOMPARE(Text(QStringLiteral("SELECT CREATE_NAME FROM SYS_USER_TABLE WHERE USE_ID = 'U02'")), QStringLiteral("管理员"));
        const QString stored = Text(QStringLiteral("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = 'U02'"));
        // The table must hold a hash, and the clear text must not appear in it, so the notice is
        // the one place where the test can learn the password.
        QVERIFY(IsPasswordHash(stored));
        QVERIFY(!stored.contains(password));

        // Editing the user again shows no notice, and the number stays.
        rec.Recorder.Clear();
        QVERIFY(form->Query->Locate(QStringLiteral("USE_ID"), QStringLiteral("U02")));
        form->button_edit->click();
        QVERIFY(form->DBEditUseId->GetReadOnly());
        // While a record is edited, the options are expected to be moEnter and nothing else. After
        // saving, moUpDn has to be back.
        QCOMPARE(form->QZChild->Options, TMoveOptions(moEnter));
        form->button_save->click();
        QVERIFY(rec.Recorder.Texts().isEmpty());
        QVERIFY(form->QZChild->Options & moUpDn);
        form->close();

        // A second user gets another password.
        QVERIFY(Logon(QStringLiteral("U02"), password));
        auto change = MakeForm<TPasswordChangeForm>();
        Show(*change);
        // QZEdit3 takes the present password, the other two the new one and its repetition.
        change->QZEdit3->setText(password);
        change->QZEdit1->setText(QStringLiteral("mine"));
        change->QZEdit2->setText(QStringLiteral("mine"));
        change->Button_ok->click();
        QVERIFY(rec.Recorder.Texts().contains(QStringLiteral("口令改变成功")));
        QVERIFY(Logon(QStringLiteral("U02"), QStringLiteral("mine")));
        // The generated password must stop working once it has been replaced.
        QVERIFY(!Logon(QStringLiteral("U02"), password));
    }

    void duplicates_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // Each row breaks just one rule: here the number is taken and the name is free, in the
        // next row it is the other way round. The expected message then shows which check refused
        // the record.
        QTest::newRow("number") << "U01" << "赵六" << "用户编号重复";
        QTest::newRow("name") << "U09" << "李四" << "用户名称重复";
    }
    void duplicates()
    {
        // The names must match the columns added in duplicates_data, since QFETCH looks the values
        // up by name.
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, message);
        TScopedMessageRecorder rec;
        auto form = OpenForm();
        form->button_add->click();
        form->DBEditUseId->setText(id);
        form->DBEditUseName->setText(name);
        // The fields are set directly as well, so the duplicate check gets these values whether or
        // not the edits have handed on a text set from code.
        form->Query->FieldByName(QStringLiteral("USE_ID")).SetAsString(id);
        form->Query->FieldByName(QStringLiteral("USE_NAME")).SetAsString(name);
        form->button_save->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList{message});
        // A refused record stays open for correction and nothing is written, so the count remains
        // at the two standard users.
        QVERIFY(form->Query->IsEditing());
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE")), 2.0);
        // The refused record is dropped first, so that the window is not closed in the middle of
        // an insert.
        form->button_cancel->click();
        form->close();
    }

    void administratorIsNeitherStoppedNorDeleted()
    {
        TScopedMessageRecorder rec;
        auto form = OpenForm();
        QVERIFY(form->Query->Locate(QStringLiteral("USE_ID"), QStringLiteral("A01")));
        form->button_edit->click();
        form->DBComboBoxStop->setFocus();
        // One step down in the list leads from "有效" to "停用"; the next line makes sure of it before
        // saving.
        QTest::keyClick(form->DBComboBoxStop, Qt::Key_Down);
        QCOMPARE(form->DBComboBoxStop->currentText(), QStringLiteral("停用"));
        form->button_save->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("该用户是系统管理员,不能被停用")});
        QCOMPARE(Text(QStringLiteral("SELECT STOP_RIGHT FROM SYS_USER_TABLE WHERE USE_ID = 'A01'")), QStringLiteral("有效"));

        // Administrators' rows are drawn in their own colour.
        auto cell = [&](int row, TGridDrawState state) {
            TCellCanvas canvas;
            form->DBGrid1->OnApplyCellAttr(form->DBGrid1, nullptr, row, canvas, state);
            return canvas;
        };
        QCOMPARE(cell(0, {}).Brush, ColorOf(0xD6FFC8));
        QCOMPARE(cell(0, TGridDrawFlag::gdSelected).FontColor, ColorOf(0xE6FFE6));
        // An invalid brush means that the handler set no colour, so an ordinary user's row keeps
        // the grid's own.
        QVERIFY(!cell(1, {}).Brush.isValid());
        rec.Recorder.Clear();
        form->button_delete->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("该用户是系统管理员，不能被删除")});
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = 'A01'")), 1.0);

        // Another user can be stopped, and then cannot log on.
        rec.Recorder.Clear();
        QVERIFY(form->Query->Locate(QStringLiteral("USE_ID"), QStringLiteral("U01")));
        form->button_edit->click();
        form->DBComboBoxStop->setFocus();
        QTest::keyClick(form->DBComboBoxStop, Qt::Key_Down);
        form->button_save->click();
        QVERIFY(rec.Recorder.Texts().isEmpty());
        QCOMPARE(Text(QStringLiteral("SELECT STOP_RIGHT FROM SYS_USER_TABLE WHERE USE_ID = 'U01'")), QStringLiteral("停用"));
        form->close();
        // "pw" is the password U01 was created with, so the refusal comes from the stopped state
        // and not from a wrong password.
        QVERIFY(!Logon(QStringLiteral("U01"), QStringLiteral("pw")));
    }

    void deletingUserRemovesAllHisRights()
    {
        // U01 gets a row in each of the three rights tables. SYS_AWAKE_TABLE gets one row for U01
        // and one for A01, to tell leftovers from rows that must stay.
        for (const QString& sql :
             {QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT) VALUES ('U01', 1, 1, '是')"),
              QStringLiteral("INSERT INTO SYS_USER_REGION_RIGHT_TABLE (USE_ID, REGION_RECORD_ID) VALUES ('U01', 'R1')"),
              QStringLiteral("INSERT INTO SYS_USER_STATUS_RIGHT_TABLE (USE_ID, ROOM_STATUS_ID) VALUES ('U01', 'SS2007000001')"),
              QStringLiteral("INSERT INTO SYS_AWAKE_TABLE (USE_ID, NAME_ID, AUTO_ID) VALUES ('U01', 'X', '是')"),
              QStringLiteral("INSERT INTO SYS_AWAKE_TABLE (USE_ID, NAME_ID, AUTO_ID) VALUES ('A01', 'X', '是')")})
            QVERIFY(ExecSQL(kDataBaseAlias, sql));
        TScopedMessageRecorder rec;
        auto form = OpenForm();
        QVERIFY(form->Query->Locate(QStringLiteral("USE_ID"), QStringLiteral("U01")));
        // Sets the answer to the next question beforehand. With false the question is asked, but
        // both users must still be there.
        rec.Recorder.Answers = {false};
        form->button_delete->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE")), 2.0);
        rec.Recorder.Answers = {true};
        form->button_delete->click();
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE")), 1.0);
        // The open list must have lost the row too, not just the table.
        QCOMPARE(form->Query->RecordCount(), 1);
        for (const char* table : {"SYS_RIGHT_TABLE", "SYS_USER_REGION_RIGHT_TABLE", "SYS_USER_STATUS_RIGHT_TABLE"})
            QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE USE_ID = 'U01'").arg(QString::fromLatin1(table))), 0.0);
        // The rows of users that no longer exist go when the window closes.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_AWAKE_TABLE")), 2.0);
        form->close();
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_AWAKE_TABLE")), 1.0);
        QCOMPARE(Text(QStringLiteral("SELECT USE_ID FROM SYS_AWAKE_TABLE")), QStringLiteral("A01"));
    }

    // Three parts build on each other: rights are set box by box for group 1, then for a program
    // of group 3 that has fewer rights, and at last U01 opens both windows with what was stored.
    void programRightsBoxByBoxAndTheirEffect()
    {
        TScopedMessageRecorder rec;
        auto form = OpenForm();
        // Until a user and a program are chosen there is nothing the boxes could belong to, so the
        // group is disabled.
        QVERIFY(!form->GroupBoxRight->isEnabled());
        Choose(*form, QStringLiteral("李四"), 1, QStringLiteral("房产和客户资料录入编辑"));
        QVERIFY(form->GroupBoxRight->isEnabled());
        for (QCheckBox* b : {form->CB1, form->CB2, form->CB3, form->CB4, form->CB5}) {
            QVERIFY(b->isEnabled());
            QVERIFY(!b->isChecked());
        }
        // Choosing alone must not write a rights row; the first click on a box does that.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE")), 0.0);
        // The command bar is off on this page.
        QVERIFY(!form->button_add->isEnabled());
        QVERIFY(!form->button_print->isEnabled());

        // Print takes browse along, stored at once; browse cannot go alone.
        form->CB3->click();
        QVERIFY(form->CB2->isChecked());
        QCOMPARE(Right(QStringLiteral("U01"), 1, 1, "PRINT_RIGHT"), kYes);
        QCOMPARE(Right(QStringLiteral("U01"), 1, 1, "BROWSE_RIGHT"), kYes);
        // Print is still checked and needs browse, so this click has to leave the box checked and
        // the stored value at "是".
        form->CB2->click();
        QVERIFY(form->CB2->isChecked());
        QCOMPARE(Right(QStringLiteral("U01"), 1, 1, "BROWSE_RIGHT"), kYes);
        QCOMPARE(Right(QStringLiteral("U01"), 1, 1, "ADD_RIGHT"), QStringLiteral("否"));

        // Back on the user page the command bar follows the window's rights.
        form->PageControl1->setCurrentWidget(form->SheetUser);
        QVERIFY(form->button_add->isEnabled());
        QVERIFY(form->button_edit->isEnabled());
        QVERIFY(form->button_delete->isEnabled());
        QVERIFY(form->button_print->isEnabled());

        // The stored rights are loaded again for the same choice.
        Choose(*form, QStringLiteral("李四"), 1, QStringLiteral("房产和客户资料录入编辑"));
        QVERIFY(form->CB3->isChecked());
        QVERIFY(!form->CB1->isChecked());

        // A program without the verify and print rights shows those boxes
        // disabled whatever the rights table holds; "全选" takes the others.
        QVERIFY(ExecSQL(kDataBaseAlias,
                        QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, VERIFY_RIGHT, PRINT_RIGHT) "
                                       "VALUES ('U01', 3, 1, '是', '是')")));
        Choose(*form, QStringLiteral("李四"), 3, QStringLiteral("金额小数位数及进位方式设置"));
        QVERIFY(!form->CB4->isEnabled());
        QVERIFY(!form->CB4->isChecked());
        QVERIFY(!form->CB3->isEnabled());
        QVERIFY(form->CB1->isEnabled());
        // Selects the boxes this program offers; SpeedButton4 below clears them again, and both
        // store at once. Clearing also leaves ADD_RIGHT at "否" for the decimal window at the end
        // of the test.
        form->SpeedButton3->click();
        QVERIFY(form->CB1->isChecked());
        QVERIFY(form->CB2->isChecked());
        QCOMPARE(Right(QStringLiteral("U01"), 3, 1, "ADD_RIGHT"), kYes);
        form->SpeedButton4->click();
        QVERIFY(!form->CB1->isChecked());
        QVERIFY(!form->CB2->isChecked());
        QCOMPARE(Right(QStringLiteral("U01"), 3, 1, "ADD_RIGHT"), QStringLiteral("否"));
        QCOMPARE(Right(QStringLiteral("U01"), 3, 1, "BROWSE_RIGHT"), QStringLiteral("否"));
        QVERIFY(rec.Recorder.Texts().isEmpty());
        form->close();

        // That user's window: print on, add (and so edit and delete) off.
        SessionUserID = QStringLiteral("U01");
        SessionUserName = QStringLiteral("李四");
        SessionIsAdmin = false;
        auto window = MakeForm<TSaleWindow>();
        Show(*window);
        QVERIFY(window->button_print->isEnabled());
        QVERIFY(!window->button_add->isEnabled());
        QVERIFY(!window->button_edit->isEnabled());
        QVERIFY(!window->button_delete->isEnabled());
        window->close();
        // And the decimal window without the edit right offers no edit.
        auto decimals = MakeForm<TDecimalForm>();
        Show(*decimals);
        QVERIFY(!decimals->button_edit->isEnabled());
        decimals->close();
    }

    // box is the position in the list CB1 to CB5. browseAlong tells whether the click must set
    // BROWSE_RIGHT as well: edit, print and verify do so, while the management right stands alone.
    // For browse it is false because its own column already is BROWSE_RIGHT.
    void eachRightBoxStoresItsOwnColumn_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("browseAlong");
        QTest::newRow("edit") << 0 << " 编辑" << "ADD_RIGHT" << true;
        QTest::newRow("browse") << 1 << " 浏览" << "BROWSE_RIGHT" << false;
        QTest::newRow("print") << 2 << " 打印" << "PRINT_RIGHT" << true;
        QTest::newRow("verify") << 3 << " 审核" << "VERIFY_RIGHT" << true;
        QTest::newRow("currency") << 4 << " 管理" << "CURRENCY_RIGHT" << false;
    }
    void eachRightBoxStoresItsOwnColumn()
    {
        QFETCH(int, box);
        QFETCH(QString, caption);
        QFETCH(QString, column);
        QFETCH(bool, browseAlong);
        // The order matters: index 3 has to be BROWSE_RIGHT, and indexes 1 and 2 have to be the
        // two columns without a box, because the code below works with these positions.
        static const char* const columns[] = {"ADD_RIGHT",   "EDIT_RIGHT",   "DElETE_RIGHT",  "BROWSE_RIGHT",
                                              "PRINT_RIGHT", "VERIFY_RIGHT", "CURRENCY_RIGHT"};
        // What the rights row holds, "是" as Y.
        auto stored = [] {
            QString out;
            for (const char* c : columns)
                out += Right(QStringLiteral("U01"), 1, 1, c) == kYes ? QLatin1Char('Y') : QLatin1Char('N');
            return out;
        };
        // For "print" with browse along, positions 3 and 4 become Y and the result is NNNYYNN. For
        // "edit" it is YNNYNNN: the edit box stores ADD_RIGHT and leaves the edit and delete
        // columns alone.
        QString expected(7, QLatin1Char('N'));
        for (int i = 0; i < 7; ++i)
            if (QLatin1String(columns[i]) == column || (browseAlong && i == 3))
                expected[i] = QLatin1Char('Y');
        auto boxes = [](TUserForm& f) { return QList<QCheckBox*>{f.CB1, f.CB2, f.CB3, f.CB4, f.CB5}; };

        TScopedMessageRecorder rec;
        {
            // This form lives in a block of its own and is gone before the next one opens, so the
            // boxes checked later can only come from the table.
            auto form = OpenForm();
            Choose(*form, QStringLiteral("李四"), 1, QStringLiteral("房产和客户资料录入编辑"));
            QCheckBox* b = boxes(*form).at(box);
            QCOMPARE(b->text(), caption);
            b->click();
            QCOMPARE(stored(), expected);
            form->close();
        }
        // Loaded again, only the stored boxes are checked.
        auto form = OpenForm();
        Choose(*form, QStringLiteral("李四"), 1, QStringLiteral("房产和客户资料录入编辑"));
        QString shown;
        for (QCheckBox* b : boxes(*form))
            shown += b->isChecked() ? QLatin1Char('Y') : QLatin1Char('N');
        // Dropping two letters from position 1 turns NNNYYNN into NYYNN, one letter for each box
        // from CB1 to CB5.
        QCOMPARE(shown, QString(expected).remove(1, 2)); // the boxes have no edit and delete columns
        // Unchecked, its own column goes back to "否".
        boxes(*form).at(box)->click();
        QCOMPARE(Right(QStringLiteral("U01"), 1, 1, qPrintable(column)), QStringLiteral("否"));
        QVERIFY(rec.Recorder.Texts().isEmpty());
        form->close();
    }

    void projectAndStatusRights()
    {
        // R2 is inserted before R1 but has the higher ORDER_ID, so the tree must sort by that and
        // not by insertion. R11 lies below R1 and gives the tree a deeper level that it must not
        // show.
        for (const QString& sql :
             {QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID) "
                             "VALUES ('R2', 'G001', '东区', 2)"),
              QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID) "
                             "VALUES ('R1', 'G001', '西区', 1)"),
              QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID) "
                             "VALUES ('R11', 'R1', '一号楼', 1)")})
            QVERIFY(ExecSQL(kDataBaseAlias, sql));
        TScopedMessageRecorder rec;
        auto form = OpenForm();
        form->PageControl1->setCurrentWidget(form->SheetCompanyRight);
        TQZTreeView* tree = form->QZTreeView;
        QVERIFY(tree->RootNode);
        QCOMPARE(tree->currentItem(), tree->RootNode);
        // The projects in their order, without further levels.
        QCOMPARE(tree->RootNode->childCount(), 2);
        QCOMPARE(tree->RootNode->child(0)->text(0), QStringLiteral("西区"));
        // Opening the node would bring in children that are loaded on demand, so the count of zero
        // also covers those.
        tree->RootNode->child(0)->setExpanded(true);
        QCOMPARE(tree->RootNode->child(0)->childCount(), 0);
        QCOMPARE(form->ProjectId(), QStringLiteral("G001"));
        QVERIFY(form->EditProjectName->text().isEmpty());
        QVERIFY(!form->button_print->isEnabled());

        // The root stands for G001 and not for a single project, so adding is refused before an
        // insert begins.
        form->button_add->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("必须选择一个房产项目节点")});
        QVERIFY(!form->QyRight->IsEditing());

        tree->setCurrentItem(tree->RootNode->child(0));
        QCOMPARE(form->ProjectId(), QStringLiteral("R1"));
        QCOMPARE(form->EditProjectName->text(), QStringLiteral("西区"));
        rec.Recorder.Clear();
        form->button_add->click();
        QVERIFY(form->QyRight->State() == TDataSetState::Insert);
        // The tree is locked during the insert, so the project cannot change under a record that
        // belongs to it. It is released after saving.
        QVERIFY(!tree->isEnabled());
        // A user that does not exist is refused.
        form->QyRight->FieldByName(QStringLiteral("USE_ID")).SetAsString(QStringLiteral("X9"));
        form->QyRight->FieldByName(QStringLiteral("USE_NAME")).SetAsString(QStringLiteral("无名"));
        form->button_save->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("用户资料数据库中无该名称或该编号的用户")});
        QVERIFY(form->QyRight->IsEditing());
        // The picker takes the user (list shown, first row chosen).
        rec.Recorder.Clear();
        {
            // Answers the modal dialog from code while the runner lives. Any dialog other than the
            // picker is cancelled; in the picker U01 is made the current row, and mrOk takes it
            // over.
            TScopedModalRunner runner([](QDialog& dialog) {
                auto* picker = qobject_cast<TSelectForm*>(&dialog);
                if (!picker)
                    return int(mrCancel);
                picker->Query_Select->Locate(QStringLiteral("USE_ID"), QStringLiteral("U01"));
                return int(mrOk);
            });
            // Calls the edit's button handler directly with the edit as sender. The insert refused
            // above is still open, so the picked user replaces X9 in the same record.
            form->EditRightUserName->OnButtonClick(form->EditRightUserName);
        }
        QCOMPARE(form->QyRight->FieldByName(QStringLiteral("USE_ID")).AsString(), QStringLiteral("U01"));
        QCOMPARE(form->EditRightUserName->text(), QStringLiteral("李四"));
        form->button_save->click();
        QVERIFY2(!form->QyRight->IsEditing(), qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
        QVERIFY(tree->isEnabled());
        QCOMPARE(Text(QStringLiteral("SELECT REGION_RECORD_ID FROM SYS_USER_REGION_RIGHT_TABLE WHERE USE_ID = 'U01'")),
                 QStringLiteral("R1"));
        QCOMPARE(Text(QStringLiteral("SELECT CREATE_NAME FROM SYS_USER_REGION_RIGHT_TABLE WHERE USE_ID = 'U01'")),
                 QStringLiteral("管理员"));
        QCOMPARE(form->QyRight->RecordCount(), 1);
        // The same user twice for one project is refused.
        form->button_add->click();
        // U01 already has his row for R1, so the pair of user and project is a duplicate although
        // both exist.
        form->QyRight->FieldByName(QStringLiteral("USE_ID")).SetAsString(QStringLiteral("U01"));
        form->QyRight->FieldByName(QStringLiteral("USE_NAME")).SetAsString(QStringLiteral("李四"));
        form->button_save->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("该楼盘项目已有该用户权限记录,记录重复")});
        form->button_cancel->click();
        // The other project lists nobody.
        tree->setCurrentItem(tree->RootNode->child(1));
        QCOMPARE(form->QyRight->RecordCount(), 0);

        // The switch is stored and in force at once.
        QVERIFY(!form->CheckBox1->isChecked());
        form->CheckBox1->click();
        // The session value shows that the switch acts at once, and IsAutoID shows that it was
        // stored.
        QVERIFY(SessionProjectRights);
        QVERIFY(IsAutoID(kIdProjectRights));

        // Status rights on their own page.
        rec.Recorder.Clear();
        form->PageControl1->setCurrentWidget(form->SheetStatusRight);
        TQZTreeView* statuses = form->QZTreeView1;
        QCOMPARE(statuses->RootNode->childCount(), 3);
        QCOMPARE(statuses->RootNode->child(0)->text(0), QStringLiteral("待售"));
        form->button_add->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("必须选择一个房屋状态节点")});
        // The second status is chosen; its number SS2007000002 must be the one in the stored row
        // below.
        statuses->setCurrentItem(statuses->RootNode->child(1));
        rec.Recorder.Clear();
        form->button_add->click();
        // Enter in the name edit takes the only matching user without a list:
        // here there are two users, so the list is shown.
        int shown = 0;
        {
            TScopedModalRunner runner([&shown](QDialog& dialog) {
                ++shown;
                auto* picker = qobject_cast<TSelectForm*>(&dialog);
                picker->Query_Select->Locate(QStringLiteral("USE_ID"), QStringLiteral("U01"));
                return int(mrOk);
            });
            // Starts as false so that the check below proves the handler itself set it.
            bool keep = false;
            form->EditStatusUserName->OnSelect(keep);
            QVERIFY(keep);
        }
        QCOMPARE(shown, 1);
        form->button_save->click();
        QVERIFY2(!form->QyStatusRight->IsEditing(), qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
        QCOMPARE(Text(QStringLiteral("SELECT ROOM_STATUS_ID FROM SYS_USER_STATUS_RIGHT_TABLE WHERE USE_ID = 'U01'")),
                 QStringLiteral("SS2007000002"));
        form->CheckBox2->click();
        QVERIFY(SessionStatusRights);
        QVERIFY(IsAutoID(kIdStatusRights));
        form->close();
    }

    void printedUserList()
    {
        // Adds 79 users, U02 to U80; the number is padded to two digits. With U81 and the two
        // standard users this makes the 82 rows expected below, enough for more than one page.
        for (int i = 2; i <= 80; ++i)
            AddUser(QStringLiteral("U%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("用户%1").arg(i),
                    QStringLiteral("否"));
        // The highest number puts this user at the end of the list, so the name has to be found on
        // the last page of the PDF.
        AddUser(QStringLiteral("U81"), QStringLiteral("陳大文"), QStringLiteral("否"));
        // Stored with a time of day, but the report must show just 2026-01-02.
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("UPDATE SYS_USER_TABLE SET NOTE = '销售部', "
                                                       "CREATE_DATE = '2026-01-02 00:00:00' WHERE USE_ID = 'U01'")));
        TScopedMessageRecorder rec;
        auto form = OpenForm();
        const TQZListReport report = form->UserReport();
        QCOMPARE(report.Title, QStringLiteral("用户列表"));
        QStringList titles;
        for (const TReportColumn& c : report.Columns)
            titles << c.Title;
        QCOMPARE(titles, QStringList({QStringLiteral("用户编号"), QStringLiteral("用户姓名"), QStringLiteral("用户状态"),
                                      QStringLiteral("注册日期"), QStringLiteral("备注")}));
        QCOMPARE(report.Rows.size(), 82);
        // Row 0 is A01, so U01 stands at index 1.
        QCOMPARE(report.Rows[1], QStringList({QStringLiteral("U01"), QStringLiteral("李四"), QStringLiteral("有效"),
                                              QStringLiteral("2026-01-02"), QStringLiteral("销售部")}));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("users.pdf"));
        QVERIFY(report.ExportPdf(file));
        // This printer serves for the page division alone. Its paper and margins have to agree
        // with those of the export, because the page count from here is compared with the PDF's.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("probe.pdf")));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        const auto pages = report.Paginate(printer);
        QVERIFY(pages.size() >= 2);
        // Adds up the rows of the pages, so a row lost or repeated at a page break shows as a
        // total other than 82.
        int rows = 0;
        for (const auto& p : pages)
            rows += int(p.size());
        QCOMPARE(rows, 82);
        // The list is dated with the server's work date, refreshed when the window opened.
        QCOMPARE(report.FooterText(1, int(pages.size())),
                 QStringLiteral("共:%1页    第:1页    打印日期:%2")
                     .arg(pages.size())
                     .arg(SessionWorkDateValue.toString(QStringLiteral("yyyy-MM-dd"))));
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // Counts the page objects in the raw file. The [^s] keeps out /Pages, the node that groups
        // them, which would otherwise add to the count.
        const auto count = QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")));
        QCOMPARE(count, int(pages.size()));
        // A reader of the PDF gets back, page by page, the texts printed on it
        // (用户, 日期, 陳大文, the footer), character for character.
        const QList<QStringList> extracted = PdfTextPages(file);
        QCOMPARE(extracted.size(), pages.size());
        for (int p = 0; p < pages.size(); ++p) {
            // Title and column heads are expected at the top of each page, not just the first.
            QStringList printed{report.Title, QStringLiteral("用户编号 用户姓名 用户状态 注册日期 备注")};
            // A page holds indexes into report.Rows, not the rows themselves.
            for (int r : pages[p])
                printed << report.Rows[r].join(QLatin1Char(' ')).simplified();
            printed << report.FooterText(p + 1, int(pages.size())).simplified();
            QCOMPARE(extracted[p], printed);
        }
        QVERIFY(extracted.last().contains(QStringLiteral("U81 陳大文 有效")));
        // The print button shows the preview beside the window; it offers the
        // export of the list.
        QString exported;
        {
            // Takes the path of the exported file instead of opening it, and returns true to
            // report success.
            TScopedExcelOpener opener([&exported](const QString& path) {
                exported = path;
                return true;
            });
            QVERIFY(form->button_print->isEnabled());
            form->button_print->click();
            // PrevForm is a global pointer. The QPointer turns null when the window is destroyed,
            // so the wait after close() can see the deletion without touching a dead object.
            QPointer<TPrevForm> preview = PrevForm;
            QVERIFY(preview && preview->isVisible());
            QCOMPARE(preview->Report().Name, QStringLiteral("RepUser"));
            QCOMPARE(preview->Report().Title, QStringLiteral("用户列表"));
            QVERIFY(preview->ExportButton()->isVisible());
            preview->ExportButton()->click();
            preview->close();
            QTRY_VERIFY(!preview);
        }
        QVERIFY2(!exported.isEmpty() && QFile::exists(exported), qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
        QVERIFY(rec.Recorder.Texts().isEmpty());
        form->close();
    }

    void openersAreRegistered()
    {
        // The openers are looked up by name, so they have to be registered before the checks
        // below.
        RegisterAdminForms();
        for (const char* name : {"UserForm", "PasswordChangeForm", "DecimalForm"})
            QVERIFY(HasFormOpener(QString::fromLatin1(name)));
        // Created without an owner, so the unique_ptr has to delete it. The cast proves that the
        // name leads to the right class and not just to some window.
        std::unique_ptr<QWidget> w(CreateRegisteredForm(QStringLiteral("UserForm"), nullptr));
        QVERIFY(qobject_cast<TUserForm*>(w.get()));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include below belongs to
// it, because the class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestUserForm)
#include "tst_userform.moc"
