// QZ_DB_TEST
// The find windows and their components, driven as the user drives them:
// the field and relation chosen with the arrow keys, values typed, Enter to
// move on, buttons clicked, F3 and F12; the message recorder in place of the
// boxes. A small list window searches a table on the back-end in force.
#include "DateFormUnit.h"
#include "QZFindDialogUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZQueryUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Each test gives a find component its field records, installs a runner that plays a script on the
// window in place of a modal loop, and then compares conditions, messages, focus and rows found.
// Scripts enter conditions through Enter and Add, and TRoomList applies the outcome to a query the
// way a list window would. The runner and the message recorder have to exist before a window runs.
// A script that ends with its window still showing yields the value below, which sets a refused
// close apart from a dialog result.
constexpr int kStillOpen = -1;

// The user in front of the modal windows: one script per kind of window.
struct TUser {
    // A script that is not set is skipped, so the window ends up reported as still open. Both
    // members can be replaced between runs, and even while a window is showing.
    std::function<void(TQZFindBaseForm&)> find;
    std::function<void(TDateForm&)> date;
};

// The returned function keeps a reference to the user, not a copy. The TUser therefore has to
// outlive the runner, and a new script assigned to it takes effect at the next window.
TModalRunner Runner(TUser& user)
{
    return [&user](QDialog& d) {
        QWidget* before = QApplication::activeWindow();
        // The same form is run several times, so a result left from an earlier run is cleared
        // first. The window is shown without an event loop of its own: the script runs straight
        // through and sends its events directly.
        d.setResult(0);
        d.show();
        // Keys go to the application's focus widget, which exists only within an active window, so
        // the dialog is activated before its script starts.
        QApplication::setActiveWindow(&d);
        if (auto* f = qobject_cast<TQZFindBaseForm*>(&d)) {
            if (user.find)
                user.find(*f);
        } else if (auto* p = qobject_cast<TDateForm*>(&d)) {
            if (user.date)
                user.date(*p);
        }
        // The visibility has to be read before hide, since accepting or rejecting a dialog hides
        // it and this is the sign that the script closed it.
        const bool open = d.isVisible();
        d.hide();
        if (before)
            QApplication::setActiveWindow(before); // as the window system does after a modal window
        return open ? kStillOpen : d.result();
    };
}

QWidget* Focused() { return QApplication::focusWidget(); }

// Climbs from the focused widget to the nearest one with an object name, and answers an empty
// string when nothing has the focus.
QString FocusedName()
{
    QWidget* w = Focused();
    // An inner part of a combo box reports the box.
    while (w && w->objectName().isEmpty())
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

// The target is looked up anew for each key, because a key such as Enter can move the focus.
// Without a focused control the run is aborted, as the key would have nowhere to go.
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* w = Focused();
    if (!w)
        qFatal("no control has the focus");
    QTest::keyClick(w, Qt::Key(key), modifiers);
}

// Types the text into the focused control, one key per character (Chinese
// characters too, as an input method delivers them).
void Type(const QString& text)
{
    for (const QChar c : text) {
        QWidget* w = Focused();
        if (!w)
            qFatal("no control has the focus");
        // ASCII characters get their real key code; others, such as Chinese ones, have none and
        // travel as the text of the event alone.
        const Qt::Key code = c.unicode() < 128 ? QTest::asciiToKey(char(c.unicode())) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, w, code, QString(c), Qt::NoModifier);
    }
}

// Picks an entry of the focused list box with the arrow keys.
bool ArrowTo(QComboBox* box, const QString& text)
{
    if (Focused() != box && !box->isAncestorOf(Focused()))
        return false;
    // Down selects the first entry when none is chosen yet, and Home goes back to the first
    // otherwise. From there Down is pressed at most once per entry, so a missing text ends the
    // loop and gives false. Each entry passed on the way is really selected, with all the effects
    // that has on the window.
    Key(box->currentIndex() < 0 ? Qt::Key_Down : Qt::Key_Home);
    for (int i = 0; i < box->count() && box->currentText() != text; ++i)
        Key(Qt::Key_Down);
    return box->currentText() == text;
}

void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// One condition as the user enters it. The value goes into whatever editor
// the field shows; "YYYY-MM" fills the year and the month edits.
struct TStep {
    QString join; // "并且", "或者" or none
    QString field;
    QString relation;
    QString value;
};

// Chooses the field and the relation and enters the value; false when the
// window did not let the user get there.
bool Enter(TQZFindBaseForm& f, const TStep& s)
{
    // Starting from the field list makes the step independent of where the previous one left the
    // focus.
    f.ComboBox1->setFocus();
    if (!ArrowTo(f.ComboBox1, s.field))
        return false;
    Key(Qt::Key_Return);
    // For a find type with a fixed relation the relation list is disabled and Enter goes past it,
    // so the second Enter is sent just when the list did get the focus.
    if (Focused() == f.ComboBox2) {
        if (!s.relation.isEmpty() && !ArrowTo(f.ComboBox2, s.relation))
            return false;
        Key(Qt::Key_Return);
    }
    // The visible editor tells which kind of value is wanted. For "2000-08" the parts are 2000 and
    // 08; "-08" gives an empty year and "2000-" an empty month, which the refusal tests use.
    if (f.YearEdit->isVisible()) {
        const QStringList ym = s.value.split(QLatin1Char('-'));
        if (Focused() != f.YearEdit)
            return false;
        Type(ym.value(0));
        Key(Qt::Key_Return);
        Type(ym.value(1));
    } else if (f.ComboBox3->isVisible()) {
        if (!s.value.isEmpty() && !ArrowTo(f.ComboBox3, s.value))
            return false;
    } else {
        // Reaching neither editor means that Enter did not lead to the value, and the step fails
        // rather than typing somewhere else.
        if (Focused() != f.TextEdit && Focused() != f.DateEdit)
            return false;
        Type(s.value);
    }
    // The one-condition window has no joining buttons, so the cast skips this part there. The
    // button is clicked after the value, and an empty join clicks none.
    if (auto* multi = qobject_cast<TQZFindForm*>(&f)) {
        if (s.join == QStringLiteral("并且"))
            Click(multi->AndButton);
        else if (s.join == QStringLiteral("或者"))
            Click(multi->OrButton);
    }
    return true;
}

// True means that the value was entered and the button clicked, not that the window took the
// condition. A refusal shows in the message recorder and in the number of conditions.
bool Add(TQZFindForm& f, const TStep& s)
{
    if (!Enter(f, s))
        return false;
    Click(f.DownButton);
    return true;
}

TFieldsData Field(const QString& type, const QString& code, const QString& name, const QString& label,
                  const QString& valueList = {})
{
    TFieldsData f;
    f.FindType = type;
    f.TypeCode = code;
    f.FieldName = name;
    f.DisplayLabel = label;
    f.ValueList = valueList;
    return f;
}

// The order matters: the arrow keys pass the fields in this order and a preset FieldIndex counts
// in it. SELL_DATE appears twice, as a day and as a year with month, and the last record has no
// find type, so it is not offered.
TFieldsDataArray RoomFields()
{
    return {Field("T", "C", "ROOM_ID", "房号"),
            Field("T", "N", "BUILD_AREA", "面积"),
            Field("D", "D", "SELL_DATE", "销售日期"),
            Field("Y", "D", "SELL_DATE", "年月", "销售年月"),
            Field("B", "C", "STATUS", "状态", "未售;已售;;预留"),
            Field("ES", "C", "CLIENT_NAME", "客户", "CLIENT_ID"),
            Field("BS", "C", "PROJECT_ID", "项目"),
            Field("BF", "C", "NOTE", "楼层"),
            Field("BT", "C", "NOTE", "说明"),
            Field("S", "C", "BUILDING", "楼盘"),
            Field("", "C", "NOTE", "备注")};
}

void CreateRooms(TQZTestDb& db)
{
    // On PostgreSQL the column must be a real timestamp, because the date conditions use date
    // functions there; elsewhere text of 19 characters holds "2000-08-08 10:00:00" and is cut with
    // substr.
    const QString dt =
        TQZTestDb::Backend() == TBackend::PostgreSQL ? QStringLiteral("TIMESTAMP(0)") : QStringLiteral("VARCHAR(19)");
    db.Exec(QStringLiteral("CREATE TABLE FIND_ROOM (ROOM_ID VARCHAR(20) NOT NULL PRIMARY KEY, "
                           "BUILD_AREA NUMERIC(10,2), SELL_DATE %1, STATUS VARCHAR(10), CLIENT_ID VARCHAR(10), "
                           "NOTE VARCHAR(40))")
                .arg(dt));
    // The rows serve the expected results: four room numbers contain 12, one has no area and no
    // date, and one holds a quote and a percent sign.
    db.Exec(QStringList{
        QStringLiteral("INSERT INTO FIND_ROOM VALUES ('0112', 85, '2000-08-08 10:00:00', '已售', 'C1', '一层')"),
        QStringLiteral("INSERT INTO FIND_ROOM VALUES ('1201', 79.5, '2000-09-01 00:00:00', '未售', NULL, '二层')"),
        QStringLiteral("INSERT INTO FIND_ROOM VALUES ('1202', 120, '2001-01-15 00:00:00', '已售', 'C2', '二层')"),
        QStringLiteral("INSERT INTO FIND_ROOM VALUES ('3012', NULL, NULL, '预留', NULL, NULL)"),
        QStringLiteral("INSERT INTO FIND_ROOM VALUES ('A''12%', 60, '2000-08-08 00:00:00', '未售', NULL, NULL)")});
}

// There is no WHERE and no ORDER BY here, so that a condition can be put between the two.
const QString kRoomSelect = QStringLiteral("SELECT ROOM_ID, BUILD_AREA, STATUS FROM FIND_ROOM");

// A list window as the list windows search: F10 runs the find dialog; on OK
// the query reopens with the dialog's condition and the heading shows it.
class TRoomList : public QWidget {
public:
    TRoomList()
    {
        fields = RoomFields();
        query = new TQZQuery(this);
        query->SetSQL(kRoomSelect + QStringLiteral(" ORDER BY ROOM_ID"));
        query->SetFieldsData(fields);
        heading = new QLabel(QStringLiteral("查找条件："), this);
        button_find = new QPushButton(QStringLiteral("查找F10"), this);
        // The dialog component belongs to the list window and lives as long as it does, which is
        // why the conditions are still there when F10 opens it again.
        find = new TFindFormDialog(this);
        find->ShowAllDataButton = true;
        find->SetFieldsData(fields);
        connect(button_find, &QPushButton::clicked, this, [this] { Find(); });
    }

    // Although const, this moves the query's cursor and leaves it at the end. The order is that of
    // the query, so the expected lists are sorted by room number.
    QStringList Rooms() const
    {
        QStringList ids;
        for (query->First(); !query->Eof(); query->Next())
            ids << query->FieldByName(QStringLiteral("ROOM_ID")).AsString();
        return ids;
    }

    TFieldsDataArray fields;
    TQZQuery* query;
    QLabel* heading;
    QPushButton* button_find;
    TFindFormDialog* find;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The key goes through the button, so a disabled button also blocks F10 and both ways
        // share one search path. Other keys keep their normal handling.
        if (event->key() == Qt::Key_F10 && button_find->isEnabled())
            button_find->click();
        else
            QWidget::keyPressEvent(event);
    }

private:
    void Find()
    {
        // After a cancel nothing below runs, so rows and heading stay as the previous search left
        // them.
        if (!find->Execute())
            return;
        TFindCondition condition;
        // When all data is asked for, the condition stays empty, and the statement further down is
        // then built without WHERE.
        if (!find->GetAllData())
            condition = find->Condition();
        QString shown;
        // The call fills the string with the readable text of the conditions; it takes no query
        // in. After "all data" it comes back empty and the heading shows its label alone.
        find->SetQuery(shown);
        heading->setText(QStringLiteral("查找条件：") + shown);
        query->CloseData();
        // The condition comes without the word WHERE and already in brackets, so it can be
        // followed directly by ORDER BY.
        query->SetSQL(kRoomSelect + (condition.Sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition.Sql)
                      + QStringLiteral(" ORDER BY ROOM_ID"));
        // The parameters are set even when the list is empty; otherwise values of an earlier
        // search could remain for a statement that has no place for them.
        query->SetParams(condition.Params);
        query->OpenData();
    }
};

// Runs the find dialog of a bare component with a script.
bool Execute(TFindDialogBase& dialog, TUser& user)
{
    // The runner lives just for this call, so a test can use the helper several times with other
    // scripts in between.
    TScopedModalRunner runner(Runner(user));
    return dialog.Execute();
}

} // namespace

// Steps travel as columns of the test tables, singly and as lists, so both types are declared at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(TStep)
Q_DECLARE_METATYPE(QList<TStep>)

class TestFindForm : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this once, before the other slots. If it skips or fails, none of them is run.
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    // QtTest calls init before each test function and again before each row of a table, so session
    // values changed by one test are set up anew for the next.
    void init() { InitSessionValues(); }

    // --- the list window ---------------------------------------------------------------

    void listWindowSearch()
    {
        TQZTestDb db;
        CreateRooms(db);
        TScopedMessageRecorder rec;
        TRoomList list;
        list.show();
        list.query->OpenData();
        QCOMPARE(list.Rooms().size(), 5);

        TUser user;
        int result = 0;
        QStringList shownAgain;
        // The usual runner is wrapped to note what each window returned, which the list window
        // does not pass on. The user is shared by reference, so changing user.find below is enough
        // to script the next window.
        TScopedModalRunner runner([&](QDialog& d) {
            const TModalRunner inner = Runner(user);
            return result = inner(d);
        });

        // A QVERIFY that fails inside a script leaves the script alone, not the test. The window
        // is then reported as open and the checks after it still run.
        user.find = [&](TQZFindBaseForm& f) {
            auto& w = static_cast<TQZFindForm&>(f);
            QCOMPARE(w.windowTitle(), QStringLiteral("查找窗口"));
            QCOMPARE(FocusedName(), QStringLiteral("ComboBox1"));
            QVERIFY(!w.SureButton->isEnabled());
            QVERIFY(Add(w, {{}, QStringLiteral("房号"), QStringLiteral("相似"), QStringLiteral("12")}));
            QVERIFY(Add(w, {QStringLiteral("并且"), QStringLiteral("面积"), QStringLiteral("大于等于"),
                            QStringLiteral("80")}));
            QVERIFY(w.SureButton->isEnabled());
            Key(Qt::Key_F3);
        };
        // The key press returns after the whole dialog has been played, since the runner works
        // synchronously; the result can be checked on the next line without waiting.
        QTest::keyClick(&list, Qt::Key_F10);
        QCOMPARE(result, int(mrOk));
        // Room 1201 also contains 12 but has 79.5, 3012 has no area and counts as 0, and A'12% has
        // 60, so two of the five rows remain.
        QCOMPARE(list.Rooms(), (QStringList{"0112", "1202"}));
        QCOMPARE(list.heading->text(), QStringLiteral("查找条件： 房号 相似 12 并且 面积 大于等于 80"));

        // Opened again: the same conditions; F12 leaves the list as it is.
        user.find = [&](TQZFindBaseForm& f) {
            // The texts are copied out of the script and compared afterwards, where a failed check
            // ends the test itself.
            shownAgain = static_cast<TQZFindForm&>(f).DisplayTexts();
            Key(Qt::Key_F12);
        };
        QTest::keyClick(&list, Qt::Key_F10);
        QCOMPARE(result, int(mrCancel));
        QCOMPARE(shownAgain, (QStringList{" 房号 相似 12", " 并且 面积 大于等于 80"}));
        QCOMPARE(list.Rooms(), (QStringList{"0112", "1202"}));

        // "全部数据" shows every row and empties the conditions.
        user.find = [&](TQZFindBaseForm& f) { Click(f.AllDataButton); };
        QTest::keyClick(&list, Qt::Key_F10);
        QCOMPARE(list.Rooms().size(), 5);
        QCOMPARE(list.heading->text(), QStringLiteral("查找条件："));
        user.find = [&](TQZFindBaseForm& f) {
            shownAgain = static_cast<TQZFindForm&>(f).DisplayTexts();
            Key(Qt::Key_F12);
        };
        QTest::keyClick(&list, Qt::Key_F10);
        QVERIFY(shownAgain.isEmpty());
        QVERIFY(rec.Recorder.Texts().isEmpty());
    }

    void searches_data()
    {
        QTest::addColumn<QList<TStep>>("steps");
        QTest::addColumn<QStringList>("rooms");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a quote is only a quote")
            << QList<TStep>{{{}, "房号", "等于", "A'12%"}} << QStringList{"A'12%"} << " 房号 等于 A'12%";
        QTest::newRow("a percent sign matches itself")
            << QList<TStep>{{{}, "房号", "相似", "%"}} << QStringList{"A'12%"} << " 房号 相似 %";
        QTest::newRow("SQL in the value finds nothing and changes nothing")
            << QList<TStep>{{{}, "房号", "等于", "1'OR'1'='1"}} << QStringList{} << " 房号 等于 1'OR'1'='1";
        // The two sold rooms 0112 and 1202 come from the first condition and 3012 from the second;
        // none satisfies both.
        QTest::newRow("or, from a value list")
            << QList<TStep>{{{}, "状态", "等于", "已售"}, {"或者", "房号", "相似", "30"}}
            << QStringList{"0112", "1202", "3012"} << " 状态 等于 已售 或着 房号 相似 30";
        // Room 3012 has no area and is found as 0, next to the 60 of A'12%.
        QTest::newRow("a missing number counts 0")
            << QList<TStep>{{{}, "面积", "小于等于", "70"}} << QStringList{"3012", "A'12%"} << " 面积 小于等于 70";
        QTest::newRow("a date") << QList<TStep>{{{}, "销售日期", "等于", "2000-08-08"}}
                                << QStringList{"0112", "A'12%"} << " 销售日期 等于 2000-08-08";
        // September 2000 is compared as 200009: room 1201 is equal, 1202 with 200101 is larger,
        // and the August rooms with 200008 are left out.
        QTest::newRow("a year and month") << QList<TStep>{{{}, "销售年月", "大于等于", "2000-09"}}
                                          << QStringList{"1201", "1202"} << " 销售年月 大于等于 2000年09月";
    }
    void searches()
    {
        QFETCH(QList<TStep>, steps);
        QFETCH(QStringList, rooms);
        QFETCH(QString, shown);
        TQZTestDb db;
        CreateRooms(db);
        TScopedMessageRecorder rec;
        TRoomList list;
        list.show();
        TUser user;
        user.find = [&](TQZFindBaseForm& f) {
            for (const TStep& s : steps)
                QVERIFY2(Add(static_cast<TQZFindForm&>(f), s), qPrintable(s.field));
            Click(f.SureButton);
        };
        TScopedModalRunner runner(Runner(user));
        QTest::keyClick(&list, Qt::Key_F10);
        // Messages are checked first, because an unexpected refusal explains a wrong row list
        // better than the rows do.
        QCOMPARE(rec.Recorder.Texts(), QStringList());
        QCOMPARE(list.Rooms(), rooms);
        QCOMPARE(list.heading->text(), QStringLiteral("查找条件：") + shown);
        // The table is as it was.
        list.query->CloseData();
        // The query is closed and given the plain statement with no parameters, so the count
        // covers the whole table and shows that no value was run as SQL.
        list.query->SetSQL(kRoomSelect);
        list.query->SetParams({});
        list.query->OpenData();
        QCOMPARE(list.query->RecordCount(), 5);
    }

    // --- refusals ------------------------------------------------------------------------

    void refusals_data()
    {
        QTest::addColumn<QList<TStep>>("before");
        QTest::addColumn<TStep>("step");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QList<TStep> none;
        // An empty step means that no field is chosen at all: the script clicks the add button at
        // once.
        QTest::newRow("no field") << none << TStep{} << "必须有一个查找字段" << "ComboBox1";
        QTest::newRow("no relation") << none << TStep{{}, "房号", {}, "1"} << "必须有一个查找关系" << "ComboBox2";
        QTest::newRow("no value") << none << TStep{{}, "房号", "等于", "   "} << "必须有一个查找的值" << "TextEdit";
        QTest::newRow("no date") << none << TStep{{}, "销售日期", "等于", ""} << "必须有一个查找的日期" << "DateEdit";
        QTest::newRow("a date without leading zeros")
            << none << TStep{{}, "销售日期", "等于", "2000-8-8"}
            << "错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”" << "DateEdit";
        QTest::newRow("an impossible date")
            << none << TStep{{}, "销售日期", "等于", "2000-02-30"}
            << "错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”" << "DateEdit";
        // The year part before the hyphen is empty, so the year edit is left blank and the check
        // stops there although the month is given.
        QTest::newRow("no year") << none << TStep{{}, "销售年月", "等于", "-08"} << "必须有一个查找的年份" << "YearEdit";
        QTest::newRow("a short year") << none << TStep{{}, "销售年月", "等于", "200-08"}
                                      << "错误的年份,正确的年份如2000年是:“2000”" << "YearEdit";
        QTest::newRow("no month") << none << TStep{{}, "销售年月", "等于", "2000-"} << "必须有一个查找的月份"
                                  << "MonthEdit";
        QTest::newRow("a one-digit month") << none << TStep{{}, "销售年月", "等于", "2000-8"}
                                           << "错误的月份,正确的月份如8月是:“08”" << "MonthEdit";
        // The name is typed into the pop-up editor and the chooser is not run, so there is no key
        // behind the text.
        QTest::newRow("a typed value where a choice is needed")
            << none << TStep{{}, "客户", "等于", "张三"} << "必须从弹出的窗口里选择一个值" << "DateEdit";
        QTest::newRow("a second condition without 并且 or 或者")
            << QList<TStep>{{{}, "房号", "相似", "1"}} << TStep{{}, "面积", "等于", "80"} << "必须有一个查找逻辑"
            << "AndButton";
        // "<F3>" is no field but a mark for the script to press F3 with an empty list instead of
        // adding a condition.
        QTest::newRow("OK with no condition (F3)") << none << TStep{{}, "<F3>", {}, {}} << "没有查找表达式"
                                                   << "ComboBox1";
    }
    void refusals()
    {
        QFETCH(QList<TStep>, before);
        QFETCH(TStep, step);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TScopedMessageRecorder rec;
        TFindFormDialog dialog;
        dialog.SetFieldsData(RoomFields());
        TUser user;
        QString focused;
        int listed = -1;
        user.find = [&](TQZFindBaseForm& f) {
            auto& w = static_cast<TQZFindForm&>(f);
            for (const TStep& s : before)
                QVERIFY(Add(w, s));
            if (step.field == QStringLiteral("<F3>"))
                Key(Qt::Key_F3);
            else if (step.field.isEmpty())
                Click(w.DownButton);
            else
                QVERIFY(Add(w, step));
            focused = FocusedName();
            listed = int(w.Conditions.size());
        };
        TScopedModalRunner runner(Runner(user));
        // The form is run directly, not through Execute, because the exact value is needed: a
        // refusal must leave the window open, which a plain true or false would hide.
        QCOMPARE(RunModal(*dialog.Form()), kStillOpen);
        QCOMPARE(rec.Recorder.Texts(), QStringList{message});
        QCOMPARE(rec.Recorder.Shown.first().caption, QStringLiteral("提示信息"));
        QCOMPARE(focused, focus);
        // A refused condition must not reach the list, so the count equals the conditions added
        // before.
        QCOMPARE(listed, int(before.size()));
    }

    // --- the editors of the find types ---------------------------------------------------

    void fieldEditors_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QStringList>("relations");
        // The relation chosen for the number field stays unless the type fixes
        // it; the arrow keys pass the fields in between, BS..BT among them.
        QTest::addColumn<QString>("relation");
        QTest::addColumn<bool>("relationsEnabled");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QColor>("ink");
        const QStringList all{"相似", "等于", "不等于", "小于等于", "大于等于"};
        const QStringList noLike = all.mid(1);
        const QColor normal = ColorOf(clWindowText);
        const QColor blue(0, 0, 255), red(255, 0, 0);
        // The first field is reached with Home alone, without passing a type that fixes the
        // relation, so the chosen 不等于 survives and the pattern search returns above it.
        QTest::newRow("T text: 相似 comes back at the top")
            << "房号" << "TextEdit" << all << "不等于" << true << false << normal;
        QTest::newRow("T number") << "面积" << "TextEdit" << noLike << "不等于" << true << false << normal;
        QTest::newRow("D") << "销售日期" << "DateEdit" << noLike << "不等于" << true << false << normal;
        QTest::newRow("Y") << "销售年月" << "YearEdit" << noLike << "不等于" << true << false << normal;
        QTest::newRow("B") << "状态" << "ComboBox3" << noLike << "不等于" << true << false << normal;
        QTest::newRow("ES: red") << "客户" << "DateEdit" << noLike << "不等于" << true << false << red;
        QTest::newRow("BS: fixed 等于, blue, read-only") << "项目" << "DateEdit" << all << "等于" << false << true << blue;
        QTest::newRow("BF: 等于, list enabled") << "楼层" << "DateEdit" << all << "等于" << true << true << blue;
        QTest::newRow("BT: fixed 等于, editable") << "说明" << "DateEdit" << all << "等于" << false << false << normal;
        // The way to this field leads through 项目 and 说明, which set the relation to 等于, and it
        // stays so here although the list is enabled.
        QTest::newRow("S") << "楼盘" << "ComboBox3" << all << "等于" << true << false << normal;
    }
    void fieldEditors()
    {
        QFETCH(QString, field);
        QFETCH(QString, editor);
        QFETCH(QStringList, relations);
        QFETCH(QString, relation);
        QFETCH(bool, relationsEnabled);
        QFETCH(bool, readOnly);
        QFETCH(QColor, ink);
        TScopedMessageRecorder rec;
        TFindFormDialog dialog;
        dialog.SetFieldsData(RoomFields());
        TUser user;
        user.find = [&](TQZFindBaseForm& f) {
            QStringList fields;
            for (int i = 0; i < f.ComboBox1->count(); ++i)
                fields << f.ComboBox1->itemText(i);
            // The year and month field appears under its value list text instead of its label, and
            // the record without a find type is missing.
            QCOMPARE(fields, (QStringList{"房号", "面积", "销售日期", "销售年月", "状态", "客户", "项目", "楼层",
                                          "说明", "楼盘"}));
            // A number field first: it takes "相似" away, and the relation chosen for it.
            f.ComboBox1->setFocus();
            QVERIFY(ArrowTo(f.ComboBox1, QStringLiteral("面积")));
            Key(Qt::Key_Return);
            QVERIFY(ArrowTo(f.ComboBox2, QStringLiteral("不等于")));
            f.ComboBox1->setFocus();
            QVERIFY(ArrowTo(f.ComboBox1, field));
            QStringList shown;
            for (int i = 0; i < f.ComboBox2->count(); ++i)
                shown << f.ComboBox2->itemText(i);
            QCOMPARE(shown, relations);
            QCOMPARE(f.ComboBox2->currentText(), relation);
            QCOMPARE(f.ComboBox2->isEnabled(), relationsEnabled);
            // All visible editors are collected in this order and the first is compared. For the
            // year and month type the year edit comes before the month edit, so it is the one
            // expected.
            QStringList visible;
            for (QWidget* w : {static_cast<QWidget*>(f.TextEdit), static_cast<QWidget*>(f.DateEdit),
                               static_cast<QWidget*>(f.ComboBox3), static_cast<QWidget*>(f.YearEdit),
                               static_cast<QWidget*>(f.MonthEdit)})
                if (w->isVisible())
                    visible << w->objectName();
            QCOMPARE(visible.value(0), editor);
            QCOMPARE(f.DateEdit->GetReadOnly(), readOnly);
            QCOMPARE(f.Label3->palette().color(QPalette::WindowText), ink);
            Key(Qt::Key_F12);
        };
        QVERIFY(!Execute(dialog, user));
        QVERIFY(rec.Recorder.Texts().isEmpty());
    }

    // The room list describes the commission twice under one caption: it is
    // offered once and searched as its later record says (text, so "相似"
    // stays); one field under two captions stays two entries.
    void aFieldDescribedTwiceUnderOneCaption()
    {
        TScopedMessageRecorder rec;
        TFindFormDialog dialog;
        // The two commission records differ in their type code, N first and C second, so the
        // relations offered tell which of them is in force.
        dialog.SetFieldsData({Field("T", "N", "SELL_EMPLOYEE_MONEY", "销售佣金"),
                              Field("T", "C", "SELL_EMPLOYEE_MONEY", "销售佣金"), Field("D", "D", "SELL_DATE", "销售日期"),
                              Field("Y", "D", "SELL_DATE", "年月", "销售年月")});
        TUser user;
        user.find = [&](TQZFindBaseForm& f) {
            QStringList fields;
            for (int i = 0; i < f.ComboBox1->count(); ++i)
                fields << f.ComboBox1->itemText(i);
            QCOMPARE(fields, (QStringList{"销售佣金", "销售日期", "销售年月"}));
            f.ComboBox1->setFocus();
            QVERIFY(ArrowTo(f.ComboBox1, QStringLiteral("销售佣金")));
            QStringList relations;
            for (int i = 0; i < f.ComboBox2->count(); ++i)
                relations << f.ComboBox2->itemText(i);
            // The pattern search is not offered for a T field with code N, so finding it here
            // proves that the later text record is used.
            QVERIFY(relations.contains(QStringLiteral("相似")));
            Key(Qt::Key_F12);
        };
        QVERIFY(!Execute(dialog, user));
        QVERIFY(rec.Recorder.Texts().isEmpty());
    }

    void valueListsAndNumbers()
    {
        TScopedMessageRecorder rec;
        TFindFormDialog dialog;
        dialog.SetFieldsData(RoomFields());
        QString askedFor;
        TUser user;
        user.find = [&](TQZFindBaseForm& f) {
            f.ComboBox1->setFocus();
            QVERIFY(ArrowTo(f.ComboBox1, QStringLiteral("状态")));
            QStringList items;
            for (int i = 0; i < f.ComboBox3->count(); ++i)
                items << f.ComboBox3->itemText(i);
            // The list "未售;已售;;预留" has an empty part between two semicolons, which must not become
            // an entry.
            QCOMPARE(items, (QStringList{"未售", "已售", "预留"}));
            // Without a filler the value list of an S field stays empty.
            f.ComboBox1->setFocus();
            QVERIFY(ArrowTo(f.ComboBox1, QStringLiteral("楼盘")));
            QCOMPARE(f.ComboBox3->count(), 0);
            // A number field takes digits only.
            f.ComboBox1->setFocus();
            QVERIFY(ArrowTo(f.ComboBox1, QStringLiteral("面积")));
            f.TextEdit->setFocus();
            // The letter is rejected key by key while the decimal point is accepted, so 8x0.5
            // leaves 80.5 in the edit.
            Type(QStringLiteral("8x0.5"));
            QCOMPARE(f.TextEdit->text(), QStringLiteral("80.5"));
            Key(Qt::Key_F12);
        };
        QVERIFY(!Execute(dialog, user));

        // The callback receives the field name through its first argument and fills the box
        // itself. It is asked when the field is chosen, so setting it between two runs is early
        // enough.
        dialog.SelectSQL = [&](QString& value, QComboBox* box) {
            askedFor = value;
            box->addItems({QStringLiteral("一号楼"), QStringLiteral("二号楼")});
        };
        user.find = [&](TQZFindBaseForm& f) {
            f.ComboBox1->setFocus();
            QVERIFY(ArrowTo(f.ComboBox1, QStringLiteral("楼盘")));
            QCOMPARE(f.ComboBox3->count(), 2);
            Key(Qt::Key_F12);
        };
        QVERIFY(!Execute(dialog, user));
        QCOMPARE(askedFor, QStringLiteral("BUILDING"));
    }

    void typedTextRule()
    {
        TScopedMessageRecorder rec;
        TFindFormDialog multi;
        TFindSimpleFormDialog simple;
        multi.SetFieldsData(RoomFields());
        simple.SetFieldsData(RoomFields());
        QStringList texts;
        TUser user;
        user.find = [&](TQZFindBaseForm& f) {
            // Types a text, puts the caret in the middle and then types the separator, so that the
            // rule meets text on both sides: "abcd" with ";" at 2 becomes "ab;cd" for a moment and
            // ends as "cd".
            auto typed = [&](const QString& text, int caret, const QString& inserted) {
                f.TextEdit->clear();
                f.TextEdit->setFocus();
                Type(text);
                Key(Qt::Key_Home);
                for (int i = 0; i < caret; ++i)
                    f.TextEdit->cursorForward(false);
                Type(inserted);
                texts << f.TextEdit->text();
            };
            f.ComboBox1->setFocus();
            QVERIFY(ArrowTo(f.ComboBox1, QStringLiteral("房号")));
            typed(QStringLiteral("abcd"), 2, QStringLiteral(";"));
            typed(QStringLiteral("abcd"), 2, QStringLiteral("?"));
            typed(QStringLiteral("abcd"), 2, QStringLiteral("；"));
            typed(QStringLiteral("abcd"), 2, QStringLiteral("？"));
            Key(Qt::Key_F12);
        };
        Execute(multi, user);
        // The two windows differ in the last entry alone: the full-width question mark cuts the
        // text in the one-condition window and is kept in the multi-condition one.
        QCOMPARE(texts, (QStringList{"cd", "ab", "cd", "ab？cd"}));
        texts.clear();
        Execute(simple, user);
        QCOMPARE(texts, (QStringList{"cd", "ab", "cd", "ab"}));
    }

    // --- the list of conditions ----------------------------------------------------------

    void conditionList()
    {
        TScopedMessageRecorder rec;
        TFindFormDialog dialog;
        dialog.SetFieldsData(RoomFields());
        QStringList afterRemoval;
        TUser user;
        user.find = [&](TQZFindBaseForm& f) {
            auto& w = static_cast<TQZFindForm&>(f);
            QVERIFY(Add(w, {{}, "房号", "相似", "1"}));
            QVERIFY(Add(w, {"并且", "面积", "大于等于", "80"}));
            QVERIFY(Add(w, {"或者", "状态", "等于", "已售"}));
            QCOMPARE(w.DisplayTexts(), (QStringList{" 房号 相似 1", " 并且 面积 大于等于 80", " 或着 状态 等于 已售"}));
            QVERIFY(!w.ClearButton->isEnabled());
            const QRect first = w.ListBox1->visualItemRect(w.ListBox1->item(0));
            // Item rectangles are measured in the viewport of the list, so the click has to go
            // there and not to the list widget. It selects the entry, which enables the removal
            // button.
            QTest::mouseClick(w.ListBox1->viewport(), Qt::LeftButton, {}, first.center());
            QVERIFY(w.ClearButton->isEnabled());
            Click(w.ClearButton);
            QVERIFY(!w.ClearButton->isEnabled());
            afterRemoval = w.DisplayTexts();
            QVERIFY(w.SureButton->isEnabled());
            Key(Qt::Key_F3);
        };
        QVERIFY(Execute(dialog, user));
        QCOMPARE(afterRemoval, (QStringList{" 面积 大于等于 80", " 或着 状态 等于 已售"}));
        // These are the single texts, the later ones with their joining word; Condition() further
        // down gives the same list joined and in brackets. The first has lost its "and" because
        // the condition before it was removed.
        QCOMPARE(dialog.GetSelectSQL(), (QStringList{"COALESCE(BUILD_AREA,0) >= ?", " or STATUS = ?"}));
        QCOMPARE(dialog.GetSelectParams(), (QVariantList{qlonglong(80), QStringLiteral("已售")}));
        QString shown;
        dialog.SetQuery(shown);
        QCOMPARE(shown, QStringLiteral(" 面积 大于等于 80 或着 状态 等于 已售"));
        QCOMPARE(dialog.Condition().Sql, QStringLiteral("(COALESCE(BUILD_AREA,0) >= ? or STATUS = ?)"));
        QVERIFY(!dialog.GetAllData());

        // Removing every condition disables OK again.
        user.find = [&](TQZFindBaseForm& f) {
            auto& w = static_cast<TQZFindForm&>(f);
            // Each pass removes the first entry, after focus and current row are set so that the
            // button has something to act on. The loop ends when the list is empty.
            while (w.ListBox1->count() > 0) {
                w.ListBox1->setFocus();
                w.ListBox1->setCurrentRow(0);
                Click(w.ClearButton);
            }
            QVERIFY(!w.SureButton->isEnabled());
            Key(Qt::Key_Escape); // runs OK's checks: OK is disabled, so the window stays
        };
        // This runner stays until the end of the function and serves the next two runs as well; it
        // picks up the new script through its reference to the user.
        TScopedModalRunner runner(Runner(user));
        QCOMPARE(RunModal(*dialog.Form()), kStillOpen);

        // New field records empty the window.
        user.find = [&](TQZFindBaseForm& f) { QVERIFY(Add(static_cast<TQZFindForm&>(f), {{}, "房号", "相似", "1"})); };
        QCOMPARE(RunModal(*dialog.Form()), kStillOpen);
        // The condition stays in the form although the window was not confirmed, which gives
        // SetFieldsData something to clear.
        QCOMPARE(dialog.Form()->Conditions.size(), 1);
        dialog.SetFieldsData(RoomFields());
        QVERIFY(dialog.Form()->Conditions.isEmpty());
        QCOMPARE(dialog.Form()->ListBox1->count(), 0);
        // The field list is empty right after new records are set and is filled again when the
        // window is opened.
        QCOMPARE(dialog.Form()->ComboBox1->count(), 0);
    }

    // --- the pop-up editor -----------------------------------------------------------------

    void choosers()
    {
        TScopedMessageRecorder rec;
        TFindFormDialog dialog;
        dialog.SetFieldsData(RoomFields());
        QStringList asked; // value | id | field name as the chooser saw them
        QString answerValue, answerId;
        // All three arguments are references: the chooser reads what the editor holds and answers
        // by overwriting value and id. With an empty answer it changes nothing, like a user who
        // closes the window.
        dialog.PopupWindow = [&](QString& value, QString& id, QString& fieldName) {
            asked << value + QLatin1Char('|') + id + QLatin1Char('|') + fieldName;
            if (!answerId.isEmpty()) {
                value = answerValue;
                id = answerId;
            }
        };
        TUser user;
        user.find = [&](TQZFindBaseForm& f) {
            auto& w = static_cast<TQZFindForm&>(f);
            // ES: Enter in the pop-up editor runs the chooser.
            QVERIFY(Enter(w, {{}, "客户", "等于", "张"}));
            answerValue = QStringLiteral("张三");
            answerId = QStringLiteral("C1");
            Key(Qt::Key_Return);
            QCOMPARE(w.DateEdit->text(), QStringLiteral("张三"));
            // A chooser that chooses nothing leaves the text.
            answerId.clear();
            Click(w.DateEdit->Button());
            QCOMPARE(w.DateEdit->text(), QStringLiteral("张三"));
            // The text is unchanged but the second run chose nothing, so the key from the first
            // choice no longer counts and the condition is refused.
            Click(w.DownButton);
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("必须从弹出的窗口里选择一个值"));
            answerId = QStringLiteral("C1");
            Click(w.DateEdit->Button());
            w.DateEdit->setFocus();
            // The caret goes to the end so that the character is appended: 张三 becomes 张三丰 and no
            // longer equals the chosen text.
            Key(Qt::Key_End);
            Type(QStringLiteral("丰"));
            Click(w.DownButton);
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("选择出来的值不能改变"));
            Key(Qt::Key_End); // entering the editor selected its text
            Key(Qt::Key_Backspace);
            // After Backspace the text equals the chosen value again and the condition is taken
            // without another choice, so the key was kept through the refusal.
            Click(w.DownButton);
            QCOMPARE(w.Conditions.size(), 1);

            // BS: the chooser's ID is the whole condition.
            QVERIFY(Enter(w, {"并且", "项目", {}, {}}));
            answerValue = QStringLiteral("一期");
            answerId = QStringLiteral("PROJECT_ID = 'P1'");
            Click(w.DateEdit->Button());
            Click(w.DownButton);

            // BF: a template; "@" fixes the relation.
            QVERIFY(Enter(w, {"或者", "楼层", "不等于", {}}));
            answerValue = QStringLiteral("一层");
            // The star marks where the comparison goes and the @ at the end forces 等于 in place of
            // the 不等于 entered above.
            answerId = QStringLiteral("ROOM_ID IN (SELECT ROOM_ID FROM FIND_ROOM WHERE *)@");
            Click(w.DateEdit->Button());
            QVERIFY(w.ComboBox2->isEnabled());
            Click(w.DownButton);
            // The relation list is switched when the condition is added, not when the chooser
            // answers, which is why it was still enabled two lines earlier.
            QVERIFY(!w.ComboBox2->isEnabled());
            QCOMPARE(w.ComboBox2->currentText(), QStringLiteral("等于"));
            Key(Qt::Key_F3);
        };
        QVERIFY(Execute(dialog, user));
        // The id part is empty in every entry, even after a successful choice, so each run of the
        // chooser starts without the old key. The first entry shows the typed text, the later ones
        // the chosen one.
        QCOMPARE(asked, (QStringList{"张||CLIENT_NAME", "张三||CLIENT_NAME", "张三||CLIENT_NAME", "||PROJECT_ID",
                                     "||NOTE"}));
        QCOMPARE(dialog.GetSelectSQL(),
                 (QStringList{"CLIENT_ID = ?", " and PROJECT_ID = 'P1'",
                              " or ROOM_ID IN (SELECT ROOM_ID FROM FIND_ROOM WHERE NOTE = ? )"}));
        // Three conditions give two parameters: the project condition is finished SQL from the
        // chooser and binds nothing.
        QCOMPARE(dialog.GetSelectParams(), (QVariantList{QStringLiteral("C1"), QStringLiteral("一层")}));
        QString shown;
        dialog.SetQuery(shown);
        QCOMPARE(shown, QStringLiteral(" 客户 等于 张三 并且  项目 等于 一期 或着  楼层 等于 一层"));
    }

    void datePicker()
    {
        TScopedMessageRecorder rec;
        TFindFormDialog dialog;
        dialog.Color = clYellow;
        dialog.SetFieldsData(RoomFields());
        QStringList seen;
        TUser user;
        // This script plays the date picker, which opens inside the running find window; the
        // runner gives the activation back to the find window afterwards.
        user.date = [&](TDateForm& p) {
            seen << p.windowTitle() << p.button_ok->text() << p.button_close->text();
            QCOMPARE(p.Calendar->palette().color(QPalette::Base), QColor(255, 255, 0));
            p.SetDate(QDate(2000, 8, 8));
            QTest::keyClick(&p, Qt::Key_F3);
        };
        user.find = [&](TQZFindBaseForm& f) {
            QVERIFY(Enter(f, {{}, "销售日期", "等于", {}}));
            Key(Qt::Key_Return); // runs the pop-up: the date picker
            QCOMPARE(f.DateEdit->text(), QStringLiteral("2000-08-08"));
            // The date script is replaced while the find script is still running. This works
            // because the runner looks it up for each window.
            user.date = [&](TDateForm& p) {
                p.SetDate(QDate(2001, 1, 1));
                QTest::keyClick(&p, Qt::Key_F12);
            };
            Click(f.DateEdit->Button());
            // Closing the picker with F12 must leave the date of the first choice in the editor,
            // although another day was set in the calendar.
            QCOMPARE(f.DateEdit->text(), QStringLiteral("2000-08-08"));
            Click(static_cast<TQZFindForm&>(f).DownButton);
            Key(Qt::Key_F3);
        };
        QVERIFY(Execute(dialog, user));
        // One set of three texts is expected, since the second date script does not add to the
        // list.
        QCOMPARE(seen, (QStringList{"日期选择窗口", "确认[F3]", "关闭[F12]"}));
        QCOMPARE(dialog.GetSelectParams(), QVariantList{QStringLiteral("2000-08-08")});
    }

    // --- the one-condition window -----------------------------------------------------

    void simpleWindow()
    {
        TScopedMessageRecorder rec;
        TFindSimpleFormDialog dialog;
        dialog.SetFieldsData(RoomFields());
        TUser user;
        QStringList order;
        user.find = [&](TQZFindBaseForm& f) {
            QVERIFY(!f.AllDataButton->isVisible());
            // Right and Left move between the controls.
            QCOMPARE(FocusedName(), QStringLiteral("ComboBox1"));
            Key(Qt::Key_Right);
            order << FocusedName();
            Key(Qt::Key_Left);
            order << FocusedName();
            QVERIFY(Enter(f, {{}, "面积", "大于等于", ""}));
            // F3 with an empty value is refused and the window stays, with the focus back in the
            // value edit. The next keys rely on that, as they are typed without setting the focus.
            Key(Qt::Key_F3);
            order << rec.Recorder.LastText() << FocusedName();
            Type(QStringLiteral("80"));
            Key(Qt::Key_F3);
        };
        QVERIFY(Execute(dialog, user));
        QCOMPARE(order, (QStringList{"ComboBox2", "ComboBox1", "必须有一个查找的值", "TextEdit"}));
        QString sql;
        dialog.GetSelectSQL(sql);
        // The one-condition window never puts a null rule on numbers.
        QCOMPARE(sql, QStringLiteral("BUILD_AREA >= ?"));
        QCOMPARE(dialog.GetSelectParams(), QVariantList{qlonglong(80)});
        QVERIFY(!dialog.GetAllData());

        // The next search opens on the same field, relation and value.
        QStringList kept;
        user.find = [&](TQZFindBaseForm& f) {
            // The values are those of the last confirmed search, so pressing F3 at once repeats
            // it.
            kept << f.ComboBox1->currentText() << f.ComboBox2->currentText() << f.TextEdit->text();
            Key(Qt::Key_F3);
        };
        QVERIFY(Execute(dialog, user));
        QCOMPARE(kept, (QStringList{"面积", "大于等于", "80"}));
        dialog.GetSelectSQL(sql);
        QCOMPARE(sql, QStringLiteral("BUILD_AREA >= ?"));

        // "全部数据" sets the flag and leaves the old condition readable.
        dialog.ShowAllDataButton = true;
        user.find = [&](TQZFindBaseForm& f) { Click(f.AllDataButton); };
        // The run counts as confirmed although no new condition was built. A caller has to ask
        // GetAllData before it reads the SQL, or it would search by the old condition.
        QVERIFY(Execute(dialog, user));
        QVERIFY(dialog.GetAllData());
        dialog.GetSelectSQL(sql);
        QCOMPARE(sql, QStringLiteral("BUILD_AREA >= ?"));

        // F12 closes with cancel.
        user.find = [&](TQZFindBaseForm&) { Key(Qt::Key_F12); };
        QVERIFY(!Execute(dialog, user));
    }

    // --- the component's settings --------------------------------------------------------

    void componentSettings()
    {
        TScopedMessageRecorder rec;
        QWidget form;
        // The component is created as a child of the form and is deleted with it at the end of the
        // test, so it is not deleted here.
        auto* dialog = new TFindFormDialog(&form);
        dialog->setObjectName(QStringLiteral("FindDialog"));
        dialog->SetFieldsData(RoomFields());
        // What the window's rights and input-method components set.
        QVERIFY(dialog->setProperty("SqlType", int(urStandard)));
        QVERIFY(dialog->setProperty("ImeName", QStringLiteral("五笔")));
        dialog->Caption = QStringLiteral("房产资料");
        dialog->Color = clYellow;
        dialog->ColorNotOnFocus = clWhite;
        dialog->ColorOnFocus = clLime;
        TUser user;
        QString title;
        user.find = [&](TQZFindBaseForm& f) {
            title = f.windowTitle();
            QCOMPARE(f.TextEdit->ImeName(), QStringLiteral("五笔"));
            QCOMPARE(f.ComboBox1->ColorOnFocus(), clLime);
            // The field list has the focus when the window opens and therefore shows the focus
            // colour, while the text edit without focus shows the plain one.
            QCOMPARE(f.ComboBox1->Color(), clLime); // it has the focus
            QCOMPARE(f.TextEdit->Color(), clYellow);
            QCOMPARE(f.TextEdit->ExitColor(), clWhite);
            QVERIFY(!f.AllDataButton->isVisible());
            QVERIFY(Add(static_cast<TQZFindForm&>(f), {{}, "面积", "大于等于", "80"}));
            Key(Qt::Key_F3);
        };
        QVERIFY(Execute(*dialog, user));
        QCOMPARE(title, QStringLiteral("房产资料查找窗口"));
        // With the standard SQL type, set by property above, the number is compared without
        // COALESCE, so the setting did reach the builder.
        QCOMPARE(dialog->GetSelectSQL(), QStringList{"BUILD_AREA >= ?"});

        // A preselected field and relation.
        TFindFormDialog preset;
        preset.SetFieldsData(RoomFields());
        preset.FieldIndex = 2;
        // Both indexes count from 0. Field 2 is 销售日期, whose relation list lacks 相似, so index 1
        // means 不等于; in the full list it would be 等于.
        preset.ConnectionIndex = 1;
        user.find = [&](TQZFindBaseForm& f) {
            QCOMPARE(f.ComboBox1->currentText(), QStringLiteral("销售日期"));
            QVERIFY(f.DateEdit->isVisible());
            QCOMPARE(f.ComboBox2->currentText(), QStringLiteral("不等于"));
            Key(Qt::Key_F12);
        };
        QVERIFY(!Execute(preset, user));
    }
};

// Provides main with the application object that widgets need and runs the private slots. The moc
// file is included after it because the class with Q_OBJECT is defined in this source and not in a
// header.
QTEST_MAIN(TestFindForm)
#include "tst_findform.moc"
