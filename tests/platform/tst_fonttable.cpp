// The font table: the Windows faces the windows, reports and templates name
// resolve to installed fonts of their style, one font for Chinese and Latin.
#include "QZFontTable.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QRawFont>
#include <QtTest>

class TestFontTable : public QObject {
    Q_OBJECT
private slots:
    // The test programs' application set-up has installed the table.
    void programFacesAreLoaded()
    {
        QCOMPARE(ProgramFontFamilies(),
                 QStringList({"QZ Sans CJK SC", "QZ Sans CJK TC", "QZ Serif CJK SC", "QZ Serif CJK TC"}));
        // Their character maps lack the radicals and compatibility
        // ideographs, whose glyphs are shared with ideographs: 用 U+7528 and
        // the radical ⽤ U+2F64, 页 U+9875 and ⻚ U+2EDA, 廊 U+5ECA and U+F928.
        for (const QString& family : ProgramFontFamilies()) {
            QFont font(family);
            font.setStyleStrategy(QFont::NoFontMerging);
            const QRawFont raw = QRawFont::fromFont(font);
            QVERIFY2(raw.isValid(), qPrintable(family));
            for (char32_t kept : {U'用', U'页', U'廊', U'A'})
                QVERIFY2(raw.supportsCharacter(kept), qPrintable(family));
            for (char32_t dropped : {U'\u2F64', U'\u2EDA', U'\uF928'})
                QVERIFY2(!raw.supportsCharacter(dropped), qPrintable(family));
        }
    }

    void faces_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("family");
        // The faces the windows and reports name.
        QTest::newRow("宋体, the simplified-Chinese face") << "宋体" << "QZ Serif CJK SC";
        QTest::newRow("新細明體, the traditional-Chinese face") << "新細明體" << "QZ Serif CJK TC";
        QTest::newRow("黑体") << "黑体" << "QZ Sans CJK SC";
        QTest::newRow("隶书, the property browser's panel") << "隶书" << "QZ Serif CJK SC";
        // Faces a stored template may name.
        QTest::newRow("楷体_GB2312") << "楷体_GB2312" << "QZ Serif CJK SC";
        QTest::newRow("仿宋_GB2312") << "仿宋_GB2312" << "QZ Serif CJK SC";
        QTest::newRow("SimSun, the English name") << "SimSun" << "QZ Serif CJK SC";
        QTest::newRow("標楷體") << "標楷體" << "QZ Serif CJK TC";
        QTest::newRow("微軟正黑體") << "微軟正黑體" << "QZ Sans CJK TC";
        QTest::newRow("Arial") << "Arial" << "QZ Sans CJK SC";
        QTest::newRow("MS Sans Serif") << "MS Sans Serif" << "QZ Sans CJK SC";
        QTest::newRow("Times New Roman") << "Times New Roman" << "QZ Serif CJK SC";
        QTest::newRow("Courier New") << "Courier New" << "Noto Sans Mono CJK SC";
        // Qt's own dialogs draw in the platform's default face.
        QTest::newRow("the platform's default face") << QGuiApplication::font().family() << "QZ Sans CJK SC";
    }
    void faces()
    {
        QFETCH(QString, face);
        QFETCH(QString, family);
        // One font draws both scripts, so that they share a baseline.
        QCOMPARE(DrawingFamilies(face, QStringLiteral("用户 日期 陳大文 ABC 2006-01-02")), QStringList{family});
        QCOMPARE(QFont(face).family(), face); // the stored name stays
    }
};

QTEST_MAIN(TestFontTable)
#include "tst_fonttable.moc"
