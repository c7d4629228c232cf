// QZ_DB_TEST: the main window rendered as a user sees it: on the tool bar and
// in each of the three icon panels every command shows an icon of its own,
// from the icon theme, and from Qt's standard icons where the theme is
// missing; never a blank. The pictures are saved (QZ_SCREENSHOT_DIR, else the
// temporary folder) for a person to look at.
#include "MainFormUnit.h"
#include "QZDataBaseUnit.h"
#include "QZMessageService.h"
#include "QZSessionUnit.h"
#include "QZSettingsStore.h"
#include "QZTestDb.h"
#include "QZTestPictures.h"

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QProxyStyle>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {
struct TShownIcon {
    QString Command;
    QImage Picture; // the icon's part of the rendered window
};

// A blank: nothing, or one flat colour, as a missing icon leaves the background.
bool Blank(const QImage& picture)
{
    if (picture.isNull())
        return true;
    const QRgb first = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != first)
                return false;
    return true;
}

// A style without standard icons: with it, every icon shown comes from the
// theme, and a name the theme lacks leaves a blank.
class TNoStandardIcons : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap, const QStyleOption*, const QWidget*) const override { return {}; }
};
} // namespace

class TestCommandIcons : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    QTemporaryDir m_dir;
    QString m_theme;
    QString m_style;

    // No blank, and no two commands of one place with the same picture.
    static void CheckOwnIcons(const QString& place, const QList<TShownIcon>& shown)
    {
        QVERIFY2(!shown.isEmpty(), qPrintable(place));
        for (qsizetype i = 0; i < shown.size(); ++i) {
            QVERIFY2(!Blank(shown[i].Picture), qPrintable(place + QStringLiteral(": no icon for ") + shown[i].Command));
            for (qsizetype j = 0; j < i; ++j)
                QVERIFY2(shown[i].Picture != shown[j].Picture,
                         qPrintable(place + QStringLiteral(": ") + shown[j].Command + QStringLiteral(" and ")
                                    + shown[i].Command + QStringLiteral(" share an icon")));
        }
    }

    // The icon of each entry of a panel, cut from the panel as drawn.
    static QList<TShownIcon> PanelIcons(QListWidget* panel)
    {
        panel->setCurrentItem(nullptr);
        panel->clearSelection();
        const QImage shot = panel->viewport()->grab().toImage();
        QList<TShownIcon> shown;
        for (int i = 0; i < panel->count(); ++i) {
            QListWidgetItem* item = panel->item(i);
            // the icon sits centred at the top of the entry, its caption below
            const QRect cell = panel->visualItemRect(item);
            const QSize size = panel->iconSize();
            const QRect icon(cell.x() + (cell.width() - size.width()) / 2, cell.y(), size.width(), size.height());
            // an entry without an icon draws its caption there instead
            shown.append({item->text(), item->icon().isNull() ? QImage() : shot.copy(icon)});
        }
        return shown;
    }

private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        m_theme = QIcon::themeName(); // as the start-up set it
        m_style = QApplication::style()->name();
    }
    void init()
    {
        TSettingsStore::SetFileOverride(m_dir.filePath(QStringLiteral("QZSOFTWARE.conf")));
        InitSessionValues();
        m_db = std::make_unique<TQZTestDb>();
        QVERIFY(CreateTables(m_db->Link()));
    }
    void cleanup()
    {
        m_db.reset();
        QIcon::setThemeName(m_theme);
        if (dynamic_cast<TNoStandardIcons*>(QApplication::style()))
            QApplication::setStyle(m_style);
    }

    void everyCommandHasAnIconOfItsOwn_data()
    {
        QTest::addColumn<bool>("themeInstalled");
        QTest::newRow("icon theme") << true;
        QTest::newRow("theme missing") << false;
    }
    void everyCommandHasAnIconOfItsOwn()
    {
        QFETCH(bool, themeInstalled);
        QVERIFY2(!QIcon::fromTheme(QStringLiteral("go-home")).isNull(), "the icon theme is not installed");
        if (themeInstalled)
            QApplication::setStyle(new TNoStandardIcons);
        else
            QIcon::setThemeName(QStringLiteral("qz-no-such-theme"));
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));

        TScopedMessageRecorder rec;
        TMainForm main;
        SessionIsAdmin = true;
        main.resize(1280, 800);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        int group = 0;
        for (QListWidget* panel : {main.PanelPay, main.PanelReport, main.PanelBase}) {
            main.ShowPanelGroup(++group);
            QCoreApplication::processEvents();
            QVERIFY(main.grab().save(QDir(ScreenshotFolder()).filePath(
                QStringLiteral("main-%1-%2.png").arg(tag, panel->objectName()))));
            CheckOwnIcons(panel->objectName(), PanelIcons(panel));
            if (QTest::currentTestFailed())
                return;
        }

        QList<TShownIcon> tools;
        for (QToolButton* b : main.ToolBar1->findChildren<QToolButton*>())
            if (b->objectName().startsWith(QLatin1String("ToolButton")))
                tools.append({b->toolTip(), b->icon().pixmap(b->iconSize()).toImage()});
        QCOMPARE(tools.size(), 7);
        CheckOwnIcons(QStringLiteral("ToolBar1"), tools);

        // the menu shows each command's icon too
        for (QAction* menu : main.menuBar()->actions())
            for (QAction* command : menu->menu() ? menu->menu()->actions() : QList<QAction*>())
                QVERIFY2(!command->icon().isNull(), qPrintable(command->text()));
    }
};

QTEST_MAIN(TestCommandIcons)
#include "tst_commandicons.moc"
