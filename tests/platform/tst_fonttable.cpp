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
        for (const QString& family : ProgramFontFamilies()) {
            QFont font(family);
            font.setStyleStrategy(QFont::NoFontMerging);
            const QRawFont raw = QRawFont::fromFont(font);
            QVERIFY2(raw.isValid(), qPrintable(family));
            // The PDF writer names a glyph by the lowest character reaching
            // it: each glyph is reached by one character only. In the
            // installed faces 用 U+7528 shares its glyph with the radical
            // U+2F64, 页 U+9875 with U+2EDA, 廊 U+5ECA with U+F928, the
            // ideographic space U+3000 with the em space U+2003. (Qt itself
            // draws control characters and a missing no-break space with the
            // blank.)
            QString bmp;
            for (char16_t c = 0x20; c < 0xD800; ++c)
                if (c != 0xA0)
                    bmp += QChar(c);
            for (char16_t c = 0xE000; c != 0; ++c)
                bmp += QChar(c);
            const QList<quint32> glyphs = raw.glyphIndexesForString(bmp);
            QHash<quint32, QChar> first;
            for (qsizetype i = 0; i < bmp.size(); ++i) {
                if (glyphs[i] == 0)
                    continue;
                const auto seen = first.constFind(glyphs[i]);
                if (seen != first.cend())
                    QFAIL(qPrintable(QStringLiteral("%1: U+%2 and U+%3 share a glyph")
                                         .arg(family)
                                         .arg(seen->unicode(), 4, 16, QLatin1Char('0'))
                                         .arg(bmp[i].unicode(), 4, 16, QLatin1Char('0'))));
                first.insert(glyphs[i], bmp[i]);
            }
            for (char16_t kept : {u'用', u'页', u'廊', u'\u3000', u'／', u'A', u'0'})
                QVERIFY2(raw.supportsCharacter(kept), qPrintable(family));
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
