// QZ_DB_TEST
// The value picker of the code tables: its column fitting, and choosing a
// row by a double click or closing with F12.
#include "QZModalRunner.h"
#include "QZTestDb.h"
#include "SelectFormUnit.h"

#include <QHeaderView>
#include <QScreen>
#include <QtTest>

// Checks the value picker first as bare width arithmetic on lists of numbers, then as a real form
// whose grid shows a query's rows. The database tests each build their own table, open the form's
// query and only then set widths and labels on its fields, before the form fits them. The form is
// run modally where its result matters and simply shown where its layout does. The value picked is
// read back from the form's query after the dialog has ended.
class TestSelectForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }

    // The two-field narrow rows total 99 and 97, so 1 and 3 are missing to 100. Shared by two,
    // that is 0.5, which rounds to 0 and leaves 50 and 49, and 1.5, which rounds to 2 and makes 48
    // and 49 into 50 and 51.
    void columnFitting_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<int>>("fitted");
        QTest::newRow("one narrow field") << QList<int>{20} << QList<int>{101};
        QTest::newRow("narrow, a half to the even 0") << QList<int>{50, 49} << QList<int>{50, 49};
        QTest::newRow("narrow, a half to the even 2") << QList<int>{48, 49} << QList<int>{50, 51};
        QTest::newRow("wide") << QList<int>{40, 60, 30} << QList<int>{32, 44, 22};
        QTest::newRow("wide with a narrow field") << QList<int>{200, 10} << QList<int>{147, 10};
    }
    void columnFitting()
    {
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, fitted);
        QCOMPARE(FittedColumnWidths(widths), fitted);
    }

    void valuePicker()
    {
        TQZTestDb db;
        db.Exec(QStringLiteral("CREATE TABLE floor_table (floor_no INTEGER NOT NULL PRIMARY KEY, floor_name VARCHAR(10))"));
        db.Exec(QStringLiteral("INSERT INTO floor_table VALUES (1,'一层')"));
        db.Exec(QStringLiteral("INSERT INTO floor_table VALUES (2,'二层')"));
        TSelectForm form;
        // The unselected floor_no fixes the order, so grid row 1, counted from 0, is floor 2.
        form.Query_Select->SetSQL(QStringLiteral("SELECT floor_name FROM floor_table ORDER BY floor_no"));
        form.Query_Select->Open();
        form.Query_Select->FieldByName(QStringLiteral("FLOOR_NAME")).SetDisplayWidth(20);
        form.Query_Select->FieldByName(QStringLiteral("FLOOR_NAME")).SetDisplayLabel(QStringLiteral("楼层"));
        int width = 0;
        bool gridFocused = false;
        TScopedModalRunner runner([&](QDialog& d) {
            d.show();
            QApplication::setActiveWindow(&d);
            // Read while the dialog is up: the 20 set above has become 101 by now, as in the "one
            // narrow field" row.
            width = form.Query_Select->FieldByName(QStringLiteral("FLOOR_NAME")).DisplayWidth();
            gridFocused = form.DBGrid->hasFocus();
            const QModelIndex cell = form.DBGrid->model()->index(1, 0);
            // the system sends a click before the double click
            const QPoint at = form.DBGrid->visualRect(cell).topLeft() + QPoint(4, 4);
            QTest::mouseClick(form.DBGrid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(form.DBGrid->viewport(), Qt::LeftButton, {}, at);
            // A dialog still open yields -1, so a double click that fails to close it cannot pass
            // as mrOk. The result is taken before hide() so that hiding cannot influence it.
            const int result = d.isVisible() ? -1 : d.result();
            d.hide();
            return result;
        });
        QCOMPARE(RunModal(form), mrOk);
        QVERIFY(gridFocused);
        QCOMPARE(width, 101);
        QCOMPARE(form.Query_Select->FieldByName(QStringLiteral("FLOOR_NAME")).AsString(), QStringLiteral("二层"));

        // This second runner has to answer the next RunModal although the first is still in scope;
        // the first would double-click and end with mrOk.
        TScopedModalRunner keys([](QDialog& d) {
            d.show();
            QTest::keyClick(&d, Qt::Key_F12);
            return d.isVisible() ? -1 : d.result();
        });
        QCOMPARE(RunModal(form), mrCancel);
    }

    // Two fitted columns (a user's number and name): the window is as wide as
    // they are, the screen permitting, so both titles stand over their
    // columns in sight.
    void titlesOverTheirColumns()
    {
        TQZTestDb db;
        db.Exec(QStringLiteral("CREATE TABLE user_table (use_id VARCHAR(6) NOT NULL PRIMARY KEY, use_name VARCHAR(20))"));
        db.Exec(QStringLiteral("INSERT INTO user_table VALUES ('ADMC01', '李销售')"));
        TSelectForm form;
        form.Query_Select->SetSQL(QStringLiteral("SELECT use_id, use_name FROM user_table"));
        form.Query_Select->Open();
        form.Query_Select->FieldByName(QStringLiteral("USE_ID")).SetDisplayWidth(6);
        form.Query_Select->FieldByName(QStringLiteral("USE_NAME")).SetDisplayWidth(20);
        form.Query_Select->FieldByName(QStringLiteral("USE_ID")).SetDisplayLabel(QStringLiteral("用户编号"));
        form.Query_Select->FieldByName(QStringLiteral("USE_NAME")).SetDisplayLabel(QStringLiteral("用户姓名"));
        // Called directly because this test shows the form without RunModal; the display widths it
        // fits must be set before.
        form.FitColumnWidths();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect screen = form.screen()->availableGeometry();
        QVERIFY(screen.contains(form.frameGeometry()));
        const QHeaderView* header = form.DBGrid->horizontalHeader();
        // A title's middle must lie inside the viewport, so a column scrolled or pushed out of
        // sight fails, and the message names its index.
        for (int column = 0; column < 2; ++column) {
            const int middle = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
            QVERIFY2(middle > 0 && middle < form.DBGrid->viewport()->width(), qPrintable(QString::number(column)));
        }
        QCOMPARE(form.Button_Cancel->text(), QStringLiteral("关闭[F12]"));
        QVERIFY(screen.contains(form.Button_Cancel->mapToGlobal(form.Button_Cancel->rect().bottomRight())));
    }
};

QTEST_MAIN(TestSelectForm)
#include "tst_selectform.moc"
