// QZ_DB_TEST
// The value picker of the code tables: its column fitting, and choosing a
// row by a double click or closing with F12.
#include "QZModalRunner.h"
#include "QZTestDb.h"
#include "SelectFormUnit.h"

#include <QtTest>

class TestSelectForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }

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
        form.Query_Select->SetSQL(QStringLiteral("SELECT floor_name FROM floor_table ORDER BY floor_no"));
        form.Query_Select->Open();
        form.Query_Select->FieldByName(QStringLiteral("FLOOR_NAME")).SetDisplayWidth(20);
        form.Query_Select->FieldByName(QStringLiteral("FLOOR_NAME")).SetDisplayLabel(QStringLiteral("楼层"));
        int width = 0;
        bool gridFocused = false;
        TScopedModalRunner runner([&](QDialog& d) {
            d.show();
            QApplication::setActiveWindow(&d);
            width = form.Query_Select->FieldByName(QStringLiteral("FLOOR_NAME")).DisplayWidth();
            gridFocused = form.DBGrid->hasFocus();
            const QModelIndex cell = form.DBGrid->model()->index(1, 0);
            // the system sends a click before the double click
            const QPoint at = form.DBGrid->visualRect(cell).topLeft() + QPoint(4, 4);
            QTest::mouseClick(form.DBGrid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(form.DBGrid->viewport(), Qt::LeftButton, {}, at);
            const int result = d.isVisible() ? -1 : d.result();
            d.hide();
            return result;
        });
        QCOMPARE(RunModal(form), mrOk);
        QVERIFY(gridFocused);
        QCOMPARE(width, 101);
        QCOMPARE(form.Query_Select->FieldByName(QStringLiteral("FLOOR_NAME")).AsString(), QStringLiteral("二层"));

        TScopedModalRunner keys([](QDialog& d) {
            d.show();
            QTest::keyClick(&d, Qt::Key_F12);
            return d.isVisible() ? -1 : d.result();
        });
        QCOMPARE(RunModal(form), mrCancel);
    }
};

QTEST_MAIN(TestSelectForm)
#include "tst_selectform.moc"
