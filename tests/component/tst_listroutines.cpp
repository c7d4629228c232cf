// QZ_DB_TEST
// The choice, sort and search routines of the lists: the option dialogs and
// the sort picker answered with real keys and clicks (every option's row
// shown whole), a search behind the progress window, and the footer values
// of a list grid.
#include "QZListRoutinesUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZNDBGridUnit.h"
#include "QZQueryUnit.h"
#include "QZTestDb.h"
#include "QZTestPictures.h"
#include "QZThreadUnit.h"
#include "SelectItemFormUnit.h"

#include <QDir>
#include <QRadioButton>
#include <QtTest>

namespace {

// What the runner returns when the answer leaves the picker on screen. It lies outside QDialog's
// own Rejected (0) and Accepted (1), so a picker that refused to close is not taken for a
// cancelled one.
constexpr int kStillOpen = -1;

// What the user does in the picker.
enum class TAnswer { OkAtOnce, ThirdThenOk, LastThenEsc, Close, OkWithNone };

// What the picker looked like and said, copied out while it is on screen. Answer fills it inside
// the routine's modal call and the test reads it once the routine has returned.
struct TSeen {
    QString className;
    QString title;
    QStringList items;
    // Starts at -2 because -1 already stands for no option checked; a -2 left over means the
    // runner was never called.
    int checkedAtOpen = -2;
    int groupHeight = 0;
    int groupNeed = 0; // the height its options need
    QStringList messages;
    // Options whose row does not show whole in the group (clipped at its top or bottom).
    QStringList clipped;
    QImage picture;
};

// Builds the runner that plays the user: it shows the dialog, records it into seen, gives the
// answer and returns a result. The answer is copied, but seen and rec are held by reference, so
// both must outlive the runner; the tests declare them before it for that reason.
TModalRunner Answer(TAnswer answer, TSeen& seen, TRecordingMessageService& rec)
{
    return [answer, &seen, &rec](QDialog& d) {
        // Clears the result first, so that what d.result() gives at the end comes from this answer
        // alone.
        d.setResult(0);
        d.show();
        // The key clicks below go to QApplication::focusWidget(), which is null unless a window of
        // the program is active.
        QApplication::setActiveWindow(&d);
        // The cast is not checked at run time, so this runner may only meet dialogs that are a
        // TSelectItemForm or derive from it. The class name recorded next tells the plain picker
        // from the query one.
        auto& form = static_cast<TSelectItemForm&>(d);
        seen.className = QString::fromLatin1(d.metaObject()->className());
        seen.title = d.windowTitle();
        seen.items = form.RadioGroup->Items();
        // Read before any key is sent, since the arrow keys move the choice. The index counts from
        // 0, while the routines' results count from 1.
        seen.checkedAtOpen = form.RadioGroup->ItemIndex();
        seen.groupHeight = form.RadioGroup->height();
        seen.groupNeed = form.RadioGroup->minimumSizeHint().height();
        // as laid out once shown: each row whole inside the group, the group
        // inside the window above its buttons
        QCoreApplication::processEvents();
        // In the group's own coordinates, to be compared with each button's geometry(); the checks
        // against the window and the OK button use positions mapped to the dialog instead.
        const QRect inside = form.RadioGroup->contentsRect();
        const int buttonsTop = form.Button_ok->mapTo(&d, QPoint(0, 0)).y();
        for (int i = 0; i < form.RadioGroup->Count(); ++i) {
            const QAbstractButton* b = form.RadioGroup->Button(i);
            const QRect inWindow(b->mapTo(&d, QPoint(0, 0)), b->size());
            // A row counts as clipped if it leaves the group, is squeezed below its size hint,
            // leaves the window or reaches the OK button. QRect::bottom() is the last pixel
            // inside, hence >=: with the button's top at 300, a row ending at 299 is clear and one
            // ending at 300 overlaps.
            if (!inside.contains(b->geometry()) || b->height() < b->sizeHint().height() || !d.rect().contains(inWindow)
                || inWindow.bottom() >= buttonsTop)
                seen.clipped << b->text();
        }
        // Grabbed before the answer, so the picture shows the choice as offered and not a closing
        // window.
        seen.picture = d.grab().toImage();
        switch (answer) {
        case TAnswer::OkAtOnce: QTest::mouseClick(form.Button_ok, Qt::LeftButton); break;
        case TAnswer::ThirdThenOk:
            // The arrow keys move the choice on from the first option.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            // The focus widget is asked for again because the first press moves the focus along
            // with the choice. From index 0 the two presses lead to 1 and then 2, the third
            // option, which the routines report as 3.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::mouseClick(form.Button_ok, Qt::LeftButton);
            break;
        case TAnswer::LastThenEsc:
            // One press fewer than there are options, counted from the first: with six options,
            // five presses lead from index 0 to 5. This relies on the first option being checked
            // at open.
            for (int i = 1; i < form.RadioGroup->Count(); ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        case TAnswer::Close: d.close(); break;
        case TAnswer::OkWithNone:
            // Takes the choice away, so that OK is pressed with nothing selected.
            form.RadioGroup->SetItemIndex(-1);
            QTest::mouseClick(form.Button_ok, Qt::LeftButton);
            break;
        }
        // Collected after the answer, because pressing OK is what can bring up a message.
        seen.messages = rec.Texts();
        // Must be read before hide(), after which every picker would look closed.
        const bool open = d.isVisible();
        d.hide();
        return open ? kStillOpen : d.result();
    };
}

// Turns the routine name of a data row into the call, with the preset as part of the name. The
// options are passed in the order 甲, 乙, 丙 and so on, so a result of 3 means 丙.
int Run(const QString& routine)
{
    const QString a = QStringLiteral("甲"), b = QStringLiteral("乙"), c = QStringLiteral("丙"),
                  d = QStringLiteral("丁"), e = QStringLiteral("戊"), f = QStringLiteral("己"),
                  t = QStringLiteral("操作选择窗口");
    if (routine == QLatin1String("SelectRadioItem 2"))
        return SelectRadioItem(2, a, b, t);
    if (routine == QLatin1String("SelectRadioItem 0"))
        return SelectRadioItem(0, a, b, t);
    // Here the title comes before the third option, unlike in the other routines, where it is
    // last.
    if (routine == QLatin1String("SelectItemDialog 1"))
        return SelectItemDialog(1, a, b, t, c);
    if (routine == QLatin1String("SelectItemDialog2"))
        return SelectItemDialog2(a, b, c, d, t);
    if (routine == QLatin1String("SelectItemQuery"))
        return SelectItemQuery(a, b, t);
    if (routine == QLatin1String("SelectItemQueryDialog"))
        return SelectItemQueryDialog(a, b, c, t);
    if (routine == QLatin1String("SelectItemQueryDialog2"))
        return SelectItemQueryDialog2(a, b, c, d, t);
    if (routine == QLatin1String("SelectItemQueryDialog3"))
        return SelectItemQueryDialog3(a, b, c, d, e, f, t);
    // Ends the program on a misspelt name, so that a wrong data row cannot pass for a result; it
    // also means no return value is needed here.
    qFatal("unknown routine");
}

// A column definition whose label equals its name. The caller sets anything beyond these four
// members afterwards, as gridFooterValue does with the decimals and the rounding rule.
TFieldsData Def(const QString& name, const QString& footer, const QString& type = QStringLiteral("C"))
{
    TFieldsData r;
    r.FieldName = name;
    r.DisplayLabel = name;
    r.Footer = footer;
    r.TypeCode = type;
    return r;
}

} // namespace

// Lets QTest carry a TAnswer in its data table. The macro specialises a template of the global
// namespace, so it has to stand outside the unnamed one.
Q_DECLARE_METATYPE(TAnswer)

class TestListRoutines : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }

    // --- option dialogs --------------------------------------------------------------

    void options_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<TAnswer>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("checkedAtOpen");
        const QString plain = QStringLiteral("TSelectItemForm"), query = QStringLiteral("TSelectItemQueryForm");
        // Preset and result count from 1, checkedAtOpen from 0: preset 2 opens with index 1
        // checked, and OK at once returns 2.
        QTest::newRow("radio, preset 2, OK at once") << "SelectRadioItem 2" << TAnswer::OkAtOnce << 2 << plain << 2 << 1;
        QTest::newRow("radio without preset: the first") << "SelectRadioItem 0" << TAnswer::OkAtOnce << 1 << plain << 2
                                                         << 0;
        // One Down moves the choice from index 0 to 1; Esc then returns 2, where a cancelled
        // dialog would give 0.
        QTest::newRow("radio: Esc presses OK") << "SelectRadioItem 0" << TAnswer::LastThenEsc << 2 << plain << 2 << 0;
        // Closing the window gives 0 even though the preset had an option checked.
        QTest::newRow("radio closed") << "SelectRadioItem 2" << TAnswer::Close << 0 << plain << 2 << 1;
        QTest::newRow("three, preset 1, the third") << "SelectItemDialog 1" << TAnswer::ThirdThenOk << 3 << plain << 3
                                                    << 0;
        QTest::newRow("four") << "SelectItemDialog2" << TAnswer::ThirdThenOk << 3 << plain << 4 << 0;
        QTest::newRow("query two") << "SelectItemQuery" << TAnswer::OkAtOnce << 1 << query << 2 << 0;
        QTest::newRow("query three closed") << "SelectItemQueryDialog" << TAnswer::Close << 0 << query << 3 << 0;
        QTest::newRow("query four") << "SelectItemQueryDialog2" << TAnswer::ThirdThenOk << 3 << query << 4 << 0;
        QTest::newRow("query six, the last") << "SelectItemQueryDialog3" << TAnswer::LastThenEsc << 6 << query << 6
                                             << 0;
    }
    void options()
    {
        QFETCH(QString, routine);
        QFETCH(TAnswer, answer);
        QFETCH(int, result);
        QFETCH(QString, picker);
        QFETCH(int, items);
        QFETCH(int, checkedAtOpen);
        TScopedMessageRecorder rec;
        TSeen seen;
        // Has to be in place before the routine is called, because the picker is answered from
        // within that call.
        TScopedModalRunner runner(Answer(answer, seen, rec.Recorder));
        QCOMPARE(Run(routine), result);
        QCOMPARE(seen.className, picker);
        QCOMPARE(seen.title, QStringLiteral("操作选择窗口"));
        QCOMPARE(seen.items.size(), items);
        QCOMPARE(seen.items.first(), QStringLiteral("甲"));
        QCOMPARE(seen.checkedAtOpen, checkedAtOpen);
        QVERIFY(seen.messages.isEmpty());
        QCOMPARE(seen.clipped, QStringList{});
        // Named by the number of options alone, so rows with equally many share one picture and
        // the last one run remains.
        seen.picture.save(QDir(ScreenshotFolder()).filePath(QStringLiteral("options-%1.png").arg(items)));
    }

    void okWithoutChoiceStaysOpen()
    {
        TScopedMessageRecorder rec;
        TSeen seen;
        TScopedModalRunner runner(Answer(TAnswer::OkWithNone, seen, rec.Recorder));
        // The picker stays open; the routine reports no choice.
        QCOMPARE(SelectItemQuery(QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("打印选择窗口")), 0);
        QCOMPARE(seen.messages, QStringList{QStringLiteral("必须选择一个选项")});
    }

    // --- sort order ------------------------------------------------------------------

    void sortOrder_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<TAnswer>("answer");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("offered");
        QTest::addColumn<bool>("taller");
        // Of 14 captions only the first 12 are offered. The expected order starts with a space, so
        // it can be appended directly to a statement.
        QTest::newRow("14 captions: 12 options, taller, the third")
            << 14 << "B" << TAnswer::ThirdThenOk << " ORDER BY B.K3" << 12 << true;
        QTest::newRow("without alias") << 3 << "" << TAnswer::ThirdThenOk << " ORDER BY K3" << 3 << false;
        // Eight presses lead from index 0 to 8, which is K9. Nine options are one more than the
        // lower picker takes.
        QTest::newRow("the last of nine, Esc") << 9 << "R" << TAnswer::LastThenEsc << " ORDER BY R.K9" << 9 << true;
        QTest::newRow("closed: no order") << 5 << "B" << TAnswer::Close << "" << 5 << false;
    }
    void sortOrder()
    {
        QFETCH(int, count);
        QFETCH(QString, alias);
        QFETCH(TAnswer, answer);
        QFETCH(QString, order);
        QFETCH(int, offered);
        QFETCH(bool, taller);
        QStringList captions, keys;
        // Numbered from 1 so that caption, key and position agree: the third option is 列3 and must
        // give K3.
        for (int i = 1; i <= count; ++i) {
            captions << QStringLiteral("列%1").arg(i);
            keys << QStringLiteral("K%1").arg(i);
        }
        TScopedMessageRecorder rec;
        TSeen seen;
        TScopedModalRunner runner(Answer(answer, seen, rec.Recorder));
        QCOMPARE(SelectSortOrder(captions, keys, alias, QStringLiteral("排序选择窗口")), order);
        QCOMPARE(seen.title, QStringLiteral("排序选择窗口"));
        QCOMPARE(seen.items.size(), offered);
        QCOMPARE(seen.items.first(), QStringLiteral("按列1排序"));
        // the taller picker for more than eight, a lower one (as its options
        // need) for fewer; every option whole
        QCOMPARE(seen.groupHeight >= 166, taller || seen.groupNeed >= 166);
        QVERIFY(seen.groupHeight >= seen.groupNeed);
        QCOMPARE(seen.clipped, QStringList{});
    }

    // Only the query's own columns are offered: keys → the keys kept.
    void sortChoicesOfTheQuerysColumns_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("a column the query lacks") << QStringList{"A", "NOPE", "C"} << QStringList{"A", "C"};
        // A key may name several columns, separated by commas and each with an alias. It stays
        // only if every column, without its alias, is one of the query's: A,B.C needs A and C,
        // while A,B.NOPE fails on its second part. Kept keys retain their aliases.
        QTest::newRow("aliased and joined") << QStringList{"A,B.C", "A,B.NOPE", "X.A"} << QStringList{"A,B.C", "X.A"};
        // An empty part is no column, so "A," is dropped although A itself is known.
        QTest::newRow("an empty key") << QStringList{"", "A,"} << QStringList{};
    }
    void sortChoicesOfTheQuerysColumns()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, kept);
        QStringList captions;
        for (const QString& k : keys)
            captions << QStringLiteral("按") + k;
        // Edits both lists in place. They are matched by position, so a dropped key must take its
        // caption with it, or the later captions would sort by the wrong column.
        OfferOnlyQuerySortColumns(captions, keys, {"A", "C"});
        QCOMPARE(keys, kept);
        QStringList keptCaptions;
        for (const QString& k : kept)
            keptCaptions << QStringLiteral("按") + k;
        QCOMPARE(captions, keptCaptions);
    }

    // --- search behind the progress window -------------------------------------------

    void openQueryWithProgress()
    {
        TQZTestDb db;
        db.Exec({QStringLiteral("CREATE TABLE T_USER (USE_ID VARCHAR(10) NOT NULL PRIMARY KEY, USE_NAME VARCHAR(20))"),
                 QStringLiteral("INSERT INTO T_USER VALUES ('U1', '张三')"),
                 QStringLiteral("INSERT INTO T_USER VALUES ('U2', '张四')"),
                 QStringLiteral("INSERT INTO T_USER VALUES ('U3', '王五')")});
        TScopedMessageRecorder rec;
        QWidget form;
        // Declared after form and so destroyed before it, while the widget it was given still
        // exists.
        TQZQuery query(&form);
        QStringList duringOpen;
        // The progress window can only be seen from inside the call, so the titles of the visible
        // ones are collected at the moment the data set reports itself open.
        query.AfterOpen = [&](TQZDataSet&) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<TThreadForm*>(w) && w->isVisible())
                    duringOpen << w->windowTitle();
        };
        const QString sql = QStringLiteral("SELECT USE_ID, USE_NAME FROM T_USER WHERE USE_NAME LIKE ? ORDER BY USE_ID");

        OpenQueryWithProgress(query, sql, {QStringLiteral("张%")});
        QCOMPARE(duringOpen, QStringList{QStringLiteral("正在读取数据，请稍候.....")});
        QCOMPARE(query.RecordCount(), 2);
        // The search leaves the query on its first record, counted from 1.
        QCOMPARE(query.RecNo(), 1);
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("共找到 2 个符合条件的纪录")});
        QVERIFY(!QApplication::overrideCursor());

        // Without this the message of the first search would still be in the list compared below.
        rec.Recorder.Clear();
        OpenQueryWithProgress(query, sql, {QStringLiteral("李%")});
        QCOMPARE(query.RecordCount(), 0);
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("没有找到符合条件的纪录")});

        // A failure passes to the caller; the progress window and the cursor are gone.
        rec.Recorder.Clear();
        bool failed = false;
        try {
            OpenQueryWithProgress(query, QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
        } catch (const std::exception&) {
            failed = true;
        }
        QVERIFY(failed);
        QVERIFY(!QApplication::overrideCursor());
        // Qt lists hidden top-level windows too, so one that still exists is allowed here as long
        // as it is not visible.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!(qobject_cast<TThreadForm*>(w) && w->isVisible()));
        // A search that failed must not be reported as one that found nothing.
        QVERIFY(!rec.Recorder.Texts().contains(QStringLiteral("没有找到符合条件的纪录")));
    }

    // --- footer values -----------------------------------------------------------------

    void gridFooterValue()
    {
        TQZTestDb db;
        db.Exec({QStringLiteral("CREATE TABLE T_PAY (PAY_ID VARCHAR(10) NOT NULL PRIMARY KEY, PAY_MONEY NUMERIC(14,2), "
                                "AREA NUMERIC(12,4), NOTE VARCHAR(10))"),
                 QStringLiteral("INSERT INTO T_PAY VALUES ('P1', 4096.50, 10.1234, 'a')"),
                 QStringLiteral("INSERT INTO T_PAY VALUES ('P2', -0.50, 20.0011, NULL)"),
                 QStringLiteral("INSERT INTO T_PAY VALUES ('P3', 0.10, NULL, 'b')")});
        TFieldsDataArray fields{Def(QStringLiteral("PAY_ID"), QStringLiteral("合计:")),
                                Def(QStringLiteral("PAY_MONEY"), QStringLiteral("@Sum"), QStringLiteral("N")),
                                Def(QStringLiteral("AREA"), QStringLiteral("@Sum"), QStringLiteral("N")),
                                Def(QStringLiteral("NOTE"), QStringLiteral("@Count"))};
        // Index 2 is AREA. Its sum is 10.1234 + 20.0011 = 30.1245, the NULL adding nothing, and
        // two decimals make it 30.12.
        fields[2].FooterDecimals = QStringLiteral("2");
        fields[2].FooterRoundRule = QStringLiteral("四舍五入");
        TQZDataSet ds;
        TQZBaseDataSource source;
        TQZNDBGrid grid;
        // Points the same grid at another select, so that both halves of the test share one set of
        // column definitions, including those for columns the second select lacks.
        auto open = [&](const QString& select) {
            ds.Close();
            ds.SetSQL(select);
            ds.Open();
            source.SetDataSet(&ds);
            grid.SetFieldsData(fields);
            grid.SetFooterRowCount(1);
            grid.SetSumListActive(true);
            grid.SetDataSource(&source);
            grid.SetupColumns();
        };
        open(QStringLiteral("SELECT PAY_ID, PAY_MONEY, AREA, NOTE FROM T_PAY ORDER BY PAY_ID"));
        // 4096.50 - 0.50 + 0.10 is 4096.10; the closing zero is not shown.
        QCOMPARE(GetGridFooterValue(&grid, QStringLiteral("PAY_MONEY")), QStringLiteral("4096.1"));
        QCOMPARE(GetGridFooterValue(&grid, QStringLiteral("AREA")), QStringLiteral("30.12")); // as the footer shows it
        // The count is of rows, so the one whose NOTE is NULL is included.
        QCOMPARE(GetGridFooterValue(&grid, QStringLiteral("NOTE")), QStringLiteral("3"));
        QCOMPARE(GetGridFooterValue(&grid, QStringLiteral("PAY_ID")), QString()); // a text, no value
        QCOMPARE(GetGridFooterValue(&grid, QStringLiteral("pay_money")), QString()); // exact name only
        QCOMPARE(GetGridFooterValue(&grid, QStringLiteral("NO_SUCH")), QString());
        QCOMPARE(GetGridFooterValue(nullptr, QStringLiteral("PAY_MONEY")), QString());

        // A grid of one column gives nothing, footer or not.
        open(QStringLiteral("SELECT PAY_MONEY FROM T_PAY"));
        // Shows that the footer does hold a sum, so the empty answer below comes from the grid
        // having a single column and not from a missing value.
        QCOMPARE(grid.FooterDisplayText(0), QStringLiteral("4096.1"));
        QCOMPARE(GetGridFooterValue(&grid, QStringLiteral("PAY_MONEY")), QString());
    }
};

QTEST_MAIN(TestListRoutines)
#include "tst_listroutines.moc"
