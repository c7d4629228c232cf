// QZ_DB_TEST
// The room status analysis chart: the grouped status rows on one fixture
// (statuses with and without a name, empty areas and amounts, finds on the
// room's columns, project rights at the root), the series, marks and title
// of every measure and kind read from the chart, the cancelled find,
// printing through the printer seam and the window as a user sees it.
//
//   甲 001                                   乙 002
//     1号楼 001001                             R5 "SS9" (no status row)
//       R1 待售  inside 80.1234 build 60        build 30, O'Neil
//       R2 待售  inside -      build 40
//       R3 预售  inside 40     build 50
//       R4 已售  inside 40     build 50
//     2号楼 001002
//       R6 已售  inside 10     build 20
#include "MoneyFixture.h"
#include "QZ3DLabelUnit.h"
#include "QZChartUnit.h"
#include "QZFindFormUnit.h"
#include "QZFormRegistry.h"
#include "QZMessageService.h"
#include "QZPrinters.h"
#include "QZSessionUnit.h"
#include "QZTestPdf.h"
#include "QZTestPictures.h"
#include "QZTestSession.h"
#include "QZTreeViewUnit.h"
#include "ReportRunTimeUnit.h"
#include "SalesReportFormsUnit.h"
#include "SelectFormUnit.h"
#include "SellRoomSumPictureFormUnit.h"

#include <QDir>
#include <QPainter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The chart's statement orders by the status id, so these ids fix the row order the tests expect:
// 待售, 预售, 已售, and then "SS9", which sorts after every "SS2007…" id.
const QString kOnSale = QStringLiteral("SS2007000001");  // 待售
const QString kReserved = QStringLiteral("SS2007000002"); // 预售
const QString kSold = QStringLiteral("SS2007000003");     // 已售

// Empty texts are stored as NULL.
void StatusRoom(const QString& id, const QString& region, const QString& status, const QString& inside,
                const QString& build, const QString& money, const QString& pay, const QString& client = {})
{
    // Only the client, the areas and the amounts pass through here. The region and the status are
    // bound as given, so an empty status would not become NULL; a room without a status needs its
    // own INSERT, as in roomsWithoutAStatusComeFirst.
    auto value = [](const QString& v) { return v.isEmpty() ? QVariant() : QVariant(v); };
    // `pay` is bound twice, as the paid and as the owed amount, which is why those two columns are
    // equal in every expected row. The figures travel as text and are cast to a fixed scale in the
    // statement, so no binary floating point value takes part.
    MoneyExec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ADD, "
                             "HOUSE_ORDER_ID, ROOM_STATUS_ID, CLIENT_NAME, INSIDE_AREA, BUILD_AREA, "
                             "REAL_ROOM_SUM_MONEY, ROOM_PAY_MONEY, ROOM_OWE_MONEY) VALUES (?,?,?,?,?,?,?,"
                             "CAST(? AS NUMERIC(24,4)),CAST(? AS NUMERIC(24,4)),CAST(? AS NUMERIC(20,2)),"
                             "CAST(? AS NUMERIC(20,2)),CAST(? AS NUMERIC(20,2)))"),
              {id, region, id, QStringLiteral("楼") + region, region, status, value(client), value(inside),
               value(build), value(money), value(pay), value(pay)});
}

void StatusFixture()
{
    // Ids nest by prefix: the buildings 001001 and 001002 lie under project 001, while 002 is a
    // second project under the root G001. Selecting 001 must therefore gather the rooms of both
    // buildings.
    AddRegion(QStringLiteral("001"), QStringLiteral("G001"), QStringLiteral("甲"), 1);
    AddRegion(QStringLiteral("001001"), QStringLiteral("001"), QStringLiteral("1号楼"), 1);
    AddRegion(QStringLiteral("001002"), QStringLiteral("001"), QStringLiteral("2号楼"), 2);
    AddRegion(QStringLiteral("002"), QStringLiteral("G001"), QStringLiteral("乙"), 2);
    // the payments 0.1 and 0.2 of the two rooms on sale sum to 0.30 only as decimals
    StatusRoom("R1", "001001", kOnSale, "80.1234", "60", "1000000.10", "0.1");
    // R2 has neither an inside area nor an amount, but it still counts as a room on sale and adds
    // 40 to the build area.
    StatusRoom("R2", "001001", kOnSale, {}, "40", {}, "0.2");
    // No room with this status has a payment, so the group sums nothing but NULLs; the tests
    // expect 0.00 there, not an empty value.
    StatusRoom("R3", "001001", kReserved, "40", "50", "300000.05", {});
    StatusRoom("R4", "001001", kSold, "40", "50", "0.15", {});
    // R6 is the second sold room, in the other building. It separates the two expected sums of 已售:
    // 0.15 for 001001 alone and 0.15 + 5 = 5.15 for the whole project.
    StatusRoom("R6", "001002", kSold, "10", "20", "5", {});
    // R5 serves three cases at once: a status id that has no name, the only room of project 002
    // for the project rights, and a client name with a quote for the find.
    StatusRoom("R5", "002", QStringLiteral("SS9"), "1", "30", "7", {}, QStringLiteral("O'Neil"));
}

// The window opened as the main menu opens it, with the user's answers.
struct TStatusChart {
    // Without own `answers` the dialogs are answered by `user`. The tests change `user` after the
    // window is open and expect later dialogs to follow, so it must outlive this object.
    explicit TStatusChart(TMoneyUser& user, TModalRunner answers = {})
        : runner(answers ? std::move(answers) : user.Runner()), form(MakeForm<TSellRoomSumPictureForm>())
    {
        form->show();
        ActivateWindow(form.get());
    }
    // Members are built in this order and destroyed in reverse. The runner has to be in place
    // before the form exists, because opening the window already brings up the find dialog, and it
    // has to stay until the form is gone.
    TScopedModalRunner runner;
    TQZFormPtr<TSellRoomSumPictureForm> form;

    TQZQuery* Query() const { return form->Query; }
    // "status|rooms|inside|build|amount|paid|owed" per row, the sums as decimals.
    QStringList Rows() const
    {
        // Rows are read by index from 0 through RowText, while RecNo and SetRecNo count from 1.
        QStringList rows;
        TQZQuery* q = Query();
        auto text = [q](int r, const char* f) { return q->RowText(r, q->FieldByName(QString::fromLatin1(f)).Index()); };
        // A text that does not parse as a decimal comes out in angle brackets, so an empty sum
        // would read "<>" and fail against an expected "0.00" instead of passing as zero.
        auto fixed = [&](int r, const char* f, int scale) {
            const auto d = TQZDecimal::Parse(text(r, f));
            return d ? d->ToFixed(scale) : QStringLiteral("<%1>").arg(text(r, f));
        };
        for (int r = 0; r < q->RecordCount(); ++r)
            rows << QStringList{text(r, "STATUS"),        text(r, "SUM_ROOM"),
                                fixed(r, "INSIDE_AREA", 4), fixed(r, "BUILD_AREA", 4),
                                fixed(r, "REAL_ROOM_SUM_MONEY", 2), fixed(r, "ROOM_PAY_MONEY", 2),
                                fixed(r, "ROOM_OWE_MONEY", 2)}
                        .join(QLatin1Char('|'));
        return rows;
    }
    static QStringList Marks(const TChartSeries* s)
    {
        QStringList marks;
        for (int i = 0; i < s->Count(); ++i)
            marks << s->MarkText(i);
        return marks;
    }
    // Compares the whole caption and gives nullptr when no measure button carries it.
    QRadioButton* Measure(const QString& caption) const
    {
        for (QRadioButton* b : form->MeasureButtons)
            if (b->text() == caption)
                return b;
        return nullptr;
    }
    void Select(const QString& nodeId) const { SelectNode(form->QZTreeView, nodeId); }
};

// The find of one status: the status column takes no typed value, so the
// user picks it in the chooser the find window opens; the rest as `user`.
TModalRunner FindStatus(const QString& status, TMoneyUser& user)
{
    // One runner answers several kinds of dialog, told apart by their type. The status and the
    // runner of `user` are copied into the lambda; dialogs that are neither the find window nor
    // the chooser go on to `others`.
    return [status, others = user.Runner()](QDialog& d) {
        if (auto* f = qobject_cast<TQZFindForm*>(&d)) {
            // The lists have to be filled before the findText calls below, since findText gives -1
            // for an entry that is not there.
            if (f->FirstShow)
                f->FillLists();
            f->ClearConditions();
            f->ComboBox1->setCurrentIndex(f->ComboBox1->findText(QStringLiteral("状态")));
            // The reaction to the new field is called by hand: the hook if one is set, otherwise
            // the form's own FieldChange. The operator and the value are chosen only after that.
            if (f->OnFieldListChange)
                f->OnFieldListChange();
            else
                f->FieldChange();
            f->ComboBox2->setCurrentIndex(f->ComboBox2->findText(QStringLiteral("等于")));
            // The click opens the chooser as a nested dialog, so this same runner is entered again
            // and takes the TSelectForm branch before mouseClick returns. Only then is the value
            // there for DownButtonClick to add the condition and SureButtonClick to close the
            // find.
            QTest::mouseClick(f->DateEdit->Button(), Qt::LeftButton);
            f->DownButtonClick();
            f->SureButtonClick();
            return d.result();
        }
        if (auto* picker = qobject_cast<TSelectForm*>(&d)) {
            // Looks for the status name in the first column and makes its row the current one
            // before answering OK. The index r starts at 0 and the record number at 1, hence r +
            // 1.
            TQZQuery& q = *picker->Query_Select;
            for (int r = 0; r < q.RecordCount(); ++r)
                if (q.RowText(r, 0) == status) {
                    q.SetRecNo(r + 1);
                    return int(mrOk);
                }
            // A status that is not in the list cancels the chooser, so no other row is taken in
            // its place.
            return int(mrCancel);
        }
        return others(d);
    };
}

} // namespace

// Each test function, and each data row of one, runs on a database built anew by init, so a test
// may delete rooms or rights without touching the next one.
class TestStatusChart : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        // Has to come first: StatusFixture and MoneyExec are given no database and work on the one
        // set up here.
        m_db = FreshSessionDb();
        StatusFixture();
        // browse and print; no management right
        GrantRights(*m_db, QStringLiteral("U1"), 2, 1, QStringLiteral("NNNYYNN"));
        // Gives U1 project 002 alone. It matters only when the project rights are switched on, and
        // then R5 is the one room left to him.
        MoneyExec(QStringLiteral("INSERT INTO SYS_USER_REGION_RIGHT_TABLE (USE_ID, REGION_RECORD_ID) VALUES ('U1','002')"));
    }
    // The windows are locals of the test functions, so they are already destroyed when the
    // database goes.
    void cleanup() { m_db.reset(); }

    // A row describes its find in one of two ways: with `status` empty the conditions in `find`
    // are answered by the user, otherwise FindStatus picks that status in the chooser and `find`
    // stays empty.
    void statusRows_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QList<TMoneyFind>>("find");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("projectRights");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QStringList>("rows");
        // One default condition stands for a confirmed find that restricts nothing.
        const QList<TMoneyFind> all{TMoneyFind{}};
        // R1 and R2 together: 2 rooms, 80.1234 + nothing inside, 60 + 40 = 100 build, 0.1 + 0.2 =
        // 0.30 paid and the same owed.
        const QString onSale = QStringLiteral("待售|2|80.1234|100.0000|1000000.10|0.30|0.30");
        const QString reserved = QStringLiteral("预售|1|40.0000|50.0000|300000.05|0.00|0.00");
        const QString soldHere = QStringLiteral("已售|1|40.0000|50.0000|0.15|0.00|0.00");
        // R4 and R6 together: 40 + 10 = 50 inside, 50 + 20 = 70 build and 0.15 + 5 = 5.15.
        const QString soldAll = QStringLiteral("已售|2|50.0000|70.0000|5.15|0.00|0.00");
        // The row of R5 starts with the separator because its status name is empty; the group
        // itself must not be lost.
        const QString unnamed = QStringLiteral("|1|1.0000|30.0000|7.00|0.00|0.00");
        QTest::newRow("a building: empty values count as 0")
            << "001001" << all << QString() << false << false << QStringList{onSale, reserved, soldHere};
        QTest::newRow("the root: a status without a row has no name")
            << "G001" << all << QString() << false << false << QStringList{onSale, reserved, soldAll, unnamed};
        QTest::newRow("the root under project rights: his project only")
            << "G001" << all << QString() << true << false << QStringList{unnamed};
        QTest::newRow("the root under project rights: an administrator sees all")
            << "G001" << all << QString() << true << true << QStringList{onSale, reserved, soldAll, unnamed};
        QTest::newRow("a find on the status within a project")
            << "001" << QList<TMoneyFind>() << "已售" << false << false << QStringList{soldAll};
        QTest::newRow("a find on a layout column with a quote")
            << "G001" << QList<TMoneyFind>{{"客户名称", "等于", "O'Neil"}} << QString() << false << false << QStringList{unnamed};
        // Both sold rooms lie in project 001 and the user may see 002 only, so the two conditions
        // leave no row at all. If one of them replaced the other, rows would appear.
        QTest::newRow("a find and the project rights together")
            << "G001" << QList<TMoneyFind>() << "已售" << true << false << QStringList();
    }
    void statusRows()
    {
        QFETCH(QString, node);
        QFETCH(QList<TMoneyFind>, find);
        QFETCH(QString, status);
        QFETCH(bool, projectRights);
        QFETCH(bool, admin);
        QFETCH(QStringList, rows);
        // The session flags are set before the window is made, so the find at opening and the
        // loading of the node both run under them.
        SessionProjectRights = projectRights;
        SessionIsAdmin = admin;
        TScopedMessageRecorder rec;
        TMoneyUser user;
        // The answers must be ready before the window is built, because its construction already
        // asks for the find.
        user.FindOk = true;
        user.Find = find;
        TStatusChart w(user, status.isEmpty() ? TModalRunner() : FindStatus(status, user));
        w.Select(node);
        QCOMPARE(w.Rows(), rows);
        QCOMPARE(rec.Recorder.Texts(), QStringList());
        QCOMPARE(user.SortShown, 0);
        // the node, the user and the find values travel as bound values
        const QString sql = w.Query()->SQL().join(QLatin1Char(' '));
        // The grouping is by id and not by name, and the order puts NULL first on either back-end;
        // the expected row lists rely on that order.
        QVERIFY2(sql.endsWith(QStringLiteral(" GROUP BY B.ROOM_STATUS_ID  ORDER BY B.ROOM_STATUS_ID NULLS FIRST")),
                 qPrintable(sql));
        // The opening quote in '001 looks for the node id written as a literal, since the bare
        // digits could also occur elsewhere. "Neil" without its prefix would also catch the name
        // with its quote doubled.
        for (const QString& value : {QStringLiteral("'001"), QStringLiteral("U1"), QStringLiteral("Neil")})
            QVERIFY2(!sql.contains(value), qPrintable(sql));
    }

    // The marks are shares of the total of the node's rows. For 001001 the rooms give 2 of 4 =
    // 50%, and 1 of 4 = 25% twice.
    void measuresAndKindsWithoutAStatement_data()
    {
        QTest::addColumn<QString>("measure");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("marks");
        QTest::newRow("rooms") << "按房产数量显示" << "SUM_ROOM" << "房产销售数量分析图" << QStringList{"2", "1", "1"}
                               << QStringList{"待售 50%", "预售 25%", "已售 25%"};
        // The total is 80.1234 + 40 + 40 = 160.1234, so 80.1234 is 50.04% and each 40 is 24.98%.
        QTest::newRow("inside area: empty areas count as 0")
            << "按房产套内面积显示" << "INSIDE_AREA" << "房产销售套内面积分析图" << QStringList{"80.1234", "40", "40"}
            << QStringList{"待售 50.04%", "预售 24.98%", "已售 24.98%"};
        QTest::newRow("build area") << "按房产建筑面积显示" << "BUILD_AREA" << "房产销售建筑面积分析图"
                                    << QStringList{"100", "50", "50"} << QStringList{"待售 50%", "预售 25%", "已售 25%"};
        // The total is 1300000.30, of which 0.15 is about 0.00001%; rounded to two places nothing
        // is left and the mark reads "0%". The point itself still holds 0.15.
        QTest::newRow("sales amount: a tiny share shows 0")
            << "按房产销售金额显示" << "REAL_ROOM_SUM_MONEY" << "房产销售销售金额分析图" << QStringList{"1000000.1", "300000.05", "0.15"}
            << QStringList{"待售 76.92%", "预售 23.08%", "已售 0%"};
    }
    void measuresAndKindsWithoutAStatement()
    {
        QFETCH(QString, measure);
        QFETCH(QString, column);
        QFETCH(QString, title);
        QFETCH(QStringList, values);
        QFETCH(QStringList, marks);
        TScopedMessageRecorder rec;
        TMoneyUser user = AllDataUser();
        TStatusChart w(user);
        w.Select(QStringLiteral("001001"));
        QCOMPARE(w.Query()->RecordCount(), 3);
        // what the chart shows from here on comes from the rows already read
        MoneyExec(QStringLiteral("DELETE FROM QZ_ROOM_TABLE"));
        TSellRoomSumPictureForm& f = *w.form;
        QRadioButton* button = w.Measure(measure);
        QVERIFY(button);
        button->click();
        QVERIFY(button->isChecked());
        QCOMPARE(f.MeasureColumn(), column);
        QCOMPARE(f.DBChartSum1->Title(), title);
        // Both series are checked although one is hidden: a change of measure has to refill the
        // pie and the bars alike, so that switching the kind needs no reload.
        for (TChartSeries* s : {f.Series1, f.Series2}) {
            QStringList shown;
            for (const TChartPoint& p : s->Points)
                shown << p.Value.ToString();
            QCOMPARE(shown, values);
            QCOMPARE(TStatusChart::Marks(s), marks);
        }
        // Series1, the pie, is shown first. The kind buttons only swap which series is active;
        // marks and title must stay those of the chosen measure.
        QVERIFY(f.Series1->Active && !f.Series2->Active);
        f.RadioButton2->click();
        QVERIFY(!f.Series1->Active && f.Series2->Active);
        QCOMPARE(TStatusChart::Marks(f.Series2), marks);
        QCOMPARE(f.DBChartSum1->Title(), title);
        f.RadioButton1->click();
        QVERIFY(f.Series1->Active && !f.Series2->Active);
        // The rooms were deleted above, so a query opened again by one of the clicks would show 0
        // rows here.
        QCOMPARE(w.Query()->RecordCount(), 3);
        QCOMPARE(rec.Recorder.Texts(), QStringList());
    }

    // Rooms without a status are the first slice, in the first colour, on
    // both back-ends (PostgreSQL sorts NULL last unless told).
    void roomsWithoutAStatusComeFirst()
    {
        // R7 gets no status, inside area or amounts, so these are NULL; only its build area of 12
        // shows in the expected first row.
        MoneyExec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ORDER_ID, "
                                 "BUILD_AREA) VALUES ('R7','001002','R7','001002',CAST('12' AS NUMERIC(24,4)))"));
        TScopedMessageRecorder rec;
        TMoneyUser user = AllDataUser();
        TStatusChart w(user);
        w.Select(QStringLiteral("001"));
        QCOMPARE(w.Rows(), (QStringList{QStringLiteral("|1|0.0000|12.0000|0.00|0.00|0.00"),
                                        QStringLiteral("待售|2|80.1234|100.0000|1000000.10|0.30|0.30"),
                                        QStringLiteral("预售|1|40.0000|50.0000|300000.05|0.00|0.00"),
                                        QStringLiteral("已售|2|50.0000|70.0000|5.15|0.00|0.00")}));
        const TSellRoomSumPictureForm& f = *w.form;
        QCOMPARE(f.Series1->Count(), 4);
        // The chart opens on the number of rooms, so the value of the first slice is the single
        // room R7.
        QCOMPARE(f.Series1->Points.front().Value, TQZDecimal::FromInteger(1));
        QCOMPARE(rec.Recorder.Texts(), QStringList());
    }

    void theBarsAndThePieAsDrawn()
    {
        TScopedMessageRecorder rec;
        TMoneyUser user = AllDataUser();
        TStatusChart w(user);
        w.Select(QStringLiteral("001001"));
        TSellRoomSumPictureForm& f = *w.form;
        QCOMPARE(f.Series1->ArrowLength, 8);
        QCOMPARE(f.Series2->ArrowLength, 20);
        QVERIFY(f.Series1->ColorEachPoint);
        QCOMPARE(f.Series1->PointColor(0) == f.Series1->PointColor(1), false);
        QCOMPARE(f.Series2->PointColor(2), QColor(Qt::red));
        QCOMPARE(f.DBChartSum1->TitleFont.family(), QStringLiteral("宋体"));
        QCOMPARE(f.DBChartSum1->TitleFont.pixelSize(), 21);
        QVERIFY(f.DBChartSum1->TitleFont.bold());
        // Samples every second pixel in both directions, about a quarter of the picture: 600 x 400
        // gives 60000 samples, and a count of 100 stands for roughly 400 pixels. Only exact
        // matches count, so blended edge pixels are left out.
        auto colourShare = [](const QImage& image, const QColor& c) {
            int n = 0;
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2)
                    n += QColor(image.pixel(x, y)) == c;
            return n;
        };
        // The pie has to be drawn before RadioButton2 is clicked, since the picture shows the
        // series that is active at that moment.
        const QImage pie = f.DBChartSum1->Picture(QSize(600, 400));
        f.RadioButton2->click();
        const QImage bars = f.DBChartSum1->Picture(QSize(600, 400));
        // the pie in the colours of its points, the bars in red alone
        for (int i = 0; i < 3; ++i)
            QVERIFY2(colourShare(pie, f.Series1->PointColor(i)) > 100, qPrintable(QString::number(i)));
        QVERIFY(colourShare(bars, Qt::red) > 1000);
        QCOMPARE(colourShare(bars, f.Series1->PointColor(1)), 0);
        QVERIFY(pie.save(QDir(ScreenshotFolder()).filePath(QStringLiteral("SellRoomSumPictureForm-pie.png"))));
        QVERIFY(bars.save(QDir(ScreenshotFolder()).filePath(QStringLiteral("SellRoomSumPictureForm-bars.png"))));
    }

    void cancelledFindShowsAnEmptyChart()
    {
        TScopedMessageRecorder rec;
        TMoneyUser user;
        TStatusChart w(user);
        TSellRoomSumPictureForm& f = *w.form;
        // A default TMoneyUser cancels the find. The count shows that opening the window asks once
        // by itself.
        QCOMPARE(user.FindShown, 1);
        QCOMPARE(f.QZ3DLabel1->Caption(), QStringLiteral("查找条件：不显示资料"));
        // After a cancelled find the query is open with no rows, not closed; a missing node
        // further down closes it.
        QVERIFY(w.Query()->Active());
        QCOMPARE(w.Query()->RecordCount(), 0);
        QCOMPARE(f.Series1->Count(), 0);
        QVERIFY(f.RadioButton1->isChecked());
        QVERIFY(f.MeasureButtons.first()->isChecked());
        QCOMPARE(f.DBChartSum1->Title(), QStringLiteral("房产销售数量分析图"));
        // Choosing a node does not lift the cancelled find: the chart stays empty until a find is
        // confirmed.
        w.Select(QStringLiteral("001001"));
        QCOMPARE(f.Series1->Count(), 0);
        // a later find reloads the node, also when it did not change
        user.Find = {TMoneyFind{}};
        user.FindOk = true;
        f.button_find->click();
        QCOMPARE(TStatusChart::Marks(f.Series1), QStringList({"待售 50%", "预售 25%", "已售 25%"}));
        // Nothing follows the colon, because the confirmed find has no condition to name.
        QCOMPARE(f.QZ3DLabel1->Caption(), QStringLiteral("查找条件："));
        // a cancelled find changes nothing
        user.FindOk = false;
        f.button_find->click();
        QCOMPARE(f.Series1->Count(), 3);
        // without a node the find is refused
        f.QZTreeView->setCurrentItem(nullptr);
        QVERIFY(!w.Query()->Active());
        QCOMPARE(f.Series1->Count(), 0);
        // The count is taken before the click, so an equal count afterwards shows that the find
        // window was not opened at all.
        const int shown = user.FindShown;
        f.button_find->click();
        QCOMPARE(user.FindShown, shown);
        // The recorder has run since before the window opened, so this single message also shows
        // that the cancelled finds said nothing.
        QCOMPARE(rec.Recorder.Texts(), QStringList{"必须选择一个房产项目(节点)"});
    }

    void printsTheChartOnOnePage()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
        TScopedMessageRecorder rec;
        {
            // nothing to print: no job, no message
            TMoneyUser user;
            TStatusChart w(user);
            TScopedPrinterService printer(std::make_unique<TPdfPrinterService>(pdf));
            w.form->button_print->click();
            QVERIFY(!QFile::exists(pdf));
            QCOMPARE(rec.Recorder.Texts(), QStringList());
        }
        TMoneyUser user = AllDataUser();
        TStatusChart w(user);
        w.Select(QStringLiteral("001001"));
        QVERIFY(w.form->button_print->isEnabled());
        {
            // The printer service ends with its block, before the PDF service is installed below.
            TScopedPrinterService none(std::make_unique<TNoPrinterService>());
            w.form->button_print->click();
            QCOMPARE(rec.Recorder.Texts(), QStringList{ReportMsg::NoPrinter});
        }
        // Drops the message just checked, so the later comparison with an empty list covers the
        // real print alone.
        rec.Recorder.Shown.clear();
        // Prints a measure other than the first one, so the page must show what the user has
        // chosen and not the state at opening.
        w.Measure(QStringLiteral("按房产建筑面积显示"))->click();
        TScopedPrinterService printer(std::make_unique<TPdfPrinterService>(pdf));
        // The last print dialog sent a statistics report to a file (its
        // "打印到文件(PDF)" points the current printer there): the chart
        // goes to the default printer and leaves that file as it is.
        const QString report = dir.filePath(QStringLiteral("statistics.pdf"));
        {
            QPrinter* chosen = printer.Service().CurrentPrinter();
            chosen->setOutputFileName(report);
            // The painter ends with this block, which completes the PDF; it must be finished
            // before PdfTextPages reads it.
            QPainter painter(chosen);
            painter.drawText(100, 100, QStringLiteral("房产销售数据统计报表"));
        }
        // Kept to compare with the same file after the chart is printed: a job sent to the chosen
        // printer would replace this page.
        const QList<QStringList> saved = PdfTextPages(report);
        QCOMPARE(saved.size(), 1);
        w.form->button_print->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList());
        QCOMPARE(PdfTextPages(report), saved);
        QCOMPARE(PdfTitle(pdf), QStringLiteral("房产销售数据分析图表窗口"));
        const QList<QStringList> pages = PdfTextPages(pdf);
        QCOMPARE(pages.size(), 1);
        // a font may map a glyph to its radical's compatibility character
        const QString text = pages.first().join(QLatin1Char('\n')).normalized(QString::NormalizationForm_KC);
        for (const QString& seen : {QStringLiteral("房产销售建筑面积分析图"), QStringLiteral("待售 50%"),
                                    QStringLiteral("预售 25%"), QStringLiteral("已售 25%")})
            QVERIFY2(text.contains(seen), qPrintable(text));
    }

    void withoutThePrintRightNoPrint()
    {
        // init has already granted rights, so they are removed first. The new string differs from
        // the one in init only in its fifth letter, N for Y, and is in place before the window
        // opens.
        MoneyExec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE"));
        GrantRights(*m_db, QStringLiteral("U1"), 2, 1, QStringLiteral("NNNYNNN"));
        TScopedMessageRecorder rec;
        TMoneyUser user = AllDataUser();
        TStatusChart w(user);
        QVERIFY(!w.form->button_print->isEnabled());
    }

    void theWindowAsAUserSeesIt()
    {
        // Set before the window is made, as its size follows from them: 1024 - 10 = 1014 wide and
        // 768 - 35 = 733 high.
        SessionClientWidth = 1024;
        SessionClientHeight = 768;
        TScopedMessageRecorder rec;
        TMoneyUser user = AllDataUser();
        RegisterSalesReportForms();
        // Checks that the registered name yields this window class. The temporary pointer destroys
        // that instance at the end of the statement, before the window under test is made.
        QVERIFY(qobject_cast<TSellRoomSumPictureForm*>(
            std::unique_ptr<QWidget>(CreateRegisteredForm(QStringLiteral("SellRoomSumPictureForm"), nullptr)).get()));
        TStatusChart w(user);
        TSellRoomSumPictureForm& f = *w.form;
        w.Select(QStringLiteral("001001"));
        QCOMPARE(f.windowTitle(), QStringLiteral("房产销售数据分析图表窗口"));
        QCOMPARE(f.size(), QSize(1014, 733));
        QStringList shown;
        // isVisibleTo asks whether a button would show along with the form, so buttons hidden on
        // purpose drop out of the list.
        for (auto* b : f.ToolBar1->findChildren<TQZToolButton*>())
            if (b->isVisibleTo(&f))
                shown << b->text();
        QCOMPARE(shown, QStringList({"查找F10", "打印F11", "头一条", "前一条 ", "下一条", "末一条", "关闭F12"}));
        QCOMPARE(f.Panel2->width(), 220);
        QVERIFY(!f.DBGrid1->isVisibleTo(&f));
        QVERIFY(f.DBChartSum1->isVisibleTo(&f));
        // the chart fills the room right of the tree, above the measures' bar
        QCOMPARE(f.DBChartSum1->x(), f.Panel2->geometry().right() + 3);
        QCOMPARE(f.DBChartSum1->geometry().bottom() + 1, f.Panel27->y());
        QStringList measures;
        for (QRadioButton* b : f.MeasureButtons)
            measures << b->text();
        QCOMPARE(measures, QStringList({"按房产数量显示", "按房产套内面积显示", "按房产建筑面积显示", "按房产销售金额显示"}));
        QCOMPARE(f.RadioButton1->text(), QStringLiteral("显示饼状图"));
        QCOMPARE(f.RadioButton2->text(), QStringLiteral("显示柱状图"));
        // both groups stay in the middle of their bars, also after a resize
        auto centred = [](QWidget* inner, QWidget* outer) {
            // The position is mapped because `inner` need not be a direct child of `outer`. The
            // left and right margins may differ by 1, as an odd remainder cannot be halved: 201 in
            // 500 leaves 149 and 150.
            const QRect r(inner->mapTo(outer, QPoint()), inner->size());
            return qAbs(r.left() - (outer->width() - r.right() - 1)) <= 1;
        };
        auto kindsCentred = [&] {
            // The two kind buttons have no panel of their own, so the rectangle around both is
            // measured instead.
            const QRect both = f.RadioButton1->geometry().united(f.RadioButton2->geometry());
            return qAbs(both.left() - (f.Panel4->width() - both.right() - 1)) <= 1;
        };
        QVERIFY(centred(f.Panel28, f.Panel27));
        QVERIFY(kindsCentred());
        // Panel4 is measured in the chart's own coordinates: its last row is the last row of the
        // chart, so the kinds' bar lies along the bottom inside the chart.
        QVERIFY(f.Panel4->geometry().bottom() == f.DBChartSum1->height() - 1);
        // An odd change of width also flips whether the margins divide evenly. The events are
        // processed before measuring, so that delayed layout work is done.
        f.Panel27->resize(f.Panel27->width() - 101, f.Panel27->height());
        f.Panel4->resize(f.Panel4->width() - 101, f.Panel4->height());
        QApplication::processEvents();
        QVERIFY(centred(f.Panel28, f.Panel27));
        QVERIFY(kindsCentred());
        // the navigation steps through the status rows
        QCOMPARE(w.Query()->RecNo(), 1);
        f.button_next->click();
        f.button_next->click();
        QCOMPARE(w.Query()->FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("已售"));
        f.button_First->click();
        QCOMPARE(w.Query()->RecNo(), 1);
        QCOMPARE(SessionHelpContext, 22);
        QCOMPARE(rec.Recorder.Texts(), QStringList());
        f.resize(f.size());
        QApplication::processEvents();
        QVERIFY(f.grab().toImage().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("SellRoomSumPictureForm.png"))));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated moc code has to be included
// at the end, after the declaration.
QTEST_MAIN(TestStatusChart)
#include "tst_statuschart.moc"
