// QZ_DB_TEST: Qt's own texts read Chinese: the standard buttons of the real
// message boxes (the logon's refusal, a yes/no question), Qt's file, colour,
// font, print and page dialogs, and its calendar's days, months and dates;
// the file dialog's sizes and dates, and its texts whole on the office's
// screen; the windows carry the program's own icon.
#include "LogonFormUnit.h"
#include "QZDataBaseUnit.h"
#include "QZEditUnit.h"
#include "QZIconTheme.h"
#include "QZMsgUnit.h"
#include "QZSessionUnit.h"
#include "QZSettingsStore.h"
#include "QZTestDb.h"
#include "QZTestOfficeScreen.h"
#include "QZTestPictures.h"

#include <QCalendarWidget>
#include <QColorDialog>
#include <QFileIconProvider>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QListView>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>

namespace {
// The texts a user reads on a button (the "&" of the mnemonic is not shown).
QStringList ButtonTexts(const QList<QPushButton*>& buttons)
{
    QStringList texts;
    for (const QPushButton* b : buttons)
        texts << QString(b->text()).remove(QLatin1Char('&'));
    return texts;
}
} // namespace

Q_DECLARE_METATYPE(std::function<QDialog*(QPrinter*)>)

class TestChineseTexts : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_boxText;
    QStringList m_boxButtons;

    // Waits for the next real message box, keeps its text and the texts of
    // its buttons and closes it with the button of the text `click`.
    void AnswerNextBox(const QString& click)
    {
        m_boxText.clear();
        m_boxButtons.clear();
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, timer, click] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            timer->stop();
            timer->deleteLater();
            m_boxText = box->text();
            QList<QPushButton*> buttons;
            for (QAbstractButton* b : box->buttons())
                buttons << qobject_cast<QPushButton*>(b);
            m_boxButtons = ButtonTexts(buttons);
            const qsizetype i = m_boxButtons.indexOf(click);
            if (i >= 0)
                buttons[i]->click();
            else
                box->reject(); // a wrong button list fails below, not by hanging
        });
        timer->start(10);
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        TSettingsStore::SetFileOverride(m_dir.filePath(QStringLiteral("QZSOFTWARE.conf")));
        InitSessionValues();
    }
    void cleanup() { TSettingsStore::SetFileOverride(QString()); }

    void logonRefusalHasChineseOK()
    {
        TQZTestDb db;
        QVERIFY(CreateTables(db.Link()));
        TLogonForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.UserIDBox->setEditText(QStringLiteral("001"));
        form.PasswordEdit->setText(QStringLiteral("wrong"));
        AnswerNextBox(QStringLiteral("确定"));
        form.ButtonOK->click();
        QCOMPARE(m_boxText, QStringLiteral("错误的用户编号或错误的口令"));
        QCOMPARE(m_boxButtons, QStringList{QStringLiteral("确定")});
        QVERIFY(form.isVisible()); // the box closed, the logon goes on
    }

    void questionHasChineseYesAndNo()
    {
        AnswerNextBox(QStringLiteral("否(N)"));
        QVERIFY(!AskYesNo(QStringLiteral("是否删除该记录")));
        QCOMPARE(m_boxText, QStringLiteral("是否删除该记录 ?"));
        QCOMPARE(m_boxButtons, (QStringList{QStringLiteral("是(Y)"), QStringLiteral("否(N)")}));
        AnswerNextBox(QStringLiteral("是(Y)"));
        QVERIFY(AskYesNo(QStringLiteral("是否删除该记录")));
    }

    // Qt's calendar names its days and months in Chinese, a date reads as a
    // Chinese reader writes it, and the file dialog calls a folder a folder.
    void calendarAndFileTypesAreChinese()
    {
        QCalendarWidget calendar;
        calendar.setSelectedDate(QDate(2026, 12, 27));
        auto* days = calendar.findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(days);
        QStringList heading;
        for (int c = 1; c <= 7; ++c)
            heading << days->model()->index(0, c).data().toString();
        QCOMPARE(heading, (QStringList{"周日", "周一", "周二", "周三", "周四", "周五", "周六"}));
        auto* month = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(month);
        QCOMPARE(month->text(), QStringLiteral("十二月"));
        QCOMPARE(QLocale().toString(QDate(2026, 12, 27), QLocale::LongFormat), QStringLiteral("2026年12月27日星期日"));
        QCOMPARE(QFileIconProvider().type(QFileInfo(m_dir.path())), QStringLiteral("文件夹"));
    }

    // The file dialogs (backup, restore, import, export) as the office sees
    // them on its screen: sizes and dates in Chinese whatever the desktop's
    // locale (Qt writes them in the system locale's), and at the size the
    // dialog opens with, no heading and no text of its list cut short.
    void fileDialogShowsItsTextsWhole()
    {
        QTemporaryDir folder;
        const QDateTime stamp(QDate(2026, 12, 28), QTime(9, 5));
        auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
        };
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("备份")));
        write(QStringLiteral("a.txt"), QByteArray(335, 'x'));
        write(QStringLiteral("空.txt"), {});
        write(QStringLiteral("看房客户资料.xlsx"), QByteArray("PK\x03\x04", 4) + QByteArray(2000, 0));
        write(QStringLiteral("晴川置业20261228093000.sqlite"), QByteArray(123456, 0));
        // A name longer than the dialog's first width leaves: the dialog grows for it.
        write(QStringLiteral("晴川置业房地产开发有限公司滨江苑二期看房客户资料.xlsx"), QByteArray("PK\x03\x04", 4));
        QFileDialog dialog(nullptr, QStringLiteral("打开"), folder.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        QAbstractItemModel* m = view->model();
        // The texts of a file's row, once the folder has been read.
        auto row = [&](const QString& name) {
            const QModelIndex root = view->rootIndex();
            for (int r = 0; r < m->rowCount(root); ++r)
                if (m->index(r, 0, root).data().toString() == name) {
                    QStringList texts;
                    for (int c = 0; c < m->columnCount(root); ++c)
                        texts << m->index(r, c, root).data().toString();
                    return texts;
                }
            return QStringList();
        };
        QTRY_VERIFY(!row(QStringLiteral("看房客户资料.xlsx")).value(2).isEmpty());
        QCOMPARE(row(QStringLiteral("a.txt")), (QStringList{"a.txt", "335 字节", "纯文本文档", "2026/12/28 09:05"}));
        QCOMPARE(row(QStringLiteral("空.txt")).value(1), QStringLiteral("0 字节"));
        QCOMPARE(row(QStringLiteral("晴川置业20261228093000.sqlite")).value(1), QStringLiteral("120.56 KiB"));
        QCOMPARE(row(QStringLiteral("备份")).value(1), QString()); // a folder has no size
        QCOMPARE(row(QStringLiteral("备份")).value(2), QStringLiteral("文件夹"));
        QCOMPARE(dialog.screen()->geometry().size(), QSize(TQZOfficeScreen::Width, TQZOfficeScreen::Height));

        // What does not fit where the dialog shows it: a heading wider than
        // its section, a text wider than its cell (less the view's insets and,
        // for a name, its icon), a column that runs out of the view, a place
        // wider than the list of places.
        const int inset = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view) + inset;
        auto cut = [&] {
            QStringList cut;
            QHeaderView* header = view->header();
            const QModelIndex root = view->rootIndex();
            for (int c = 0; c < header->count(); ++c) {
                if (header->isSectionHidden(c))
                    continue;
                const QString heading = m->headerData(c, Qt::Horizontal).toString();
                if (header->sectionSizeHint(c) > header->sectionSize(c))
                    cut << heading;
                if (header->sectionViewportPosition(c) + header->sectionSize(c) > view->viewport()->width())
                    cut << heading + QStringLiteral(" beyond the view");
                for (int r = 0; r < m->rowCount(root); ++r) {
                    const QModelIndex cell = m->index(r, c, root);
                    const QString text = cell.data().toString();
                    const int need = view->fontMetrics().horizontalAdvance(text) + inset + (c == 0 ? icon : 0);
                    if (need > view->visualRect(cell).width())
                        cut << text;
                }
            }
            // The places beside the list.
            if (auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar")))
                for (int r = 0; r < places->model()->rowCount(); ++r) {
                    const QString text = places->model()->index(r, 0).data().toString();
                    if (places->fontMetrics().horizontalAdvance(text) + inset + icon > places->viewport()->width())
                        cut << text;
                }
            return cut;
        };
        QTRY_VERIFY2(cut().isEmpty(), qPrintable(cut().join(QStringLiteral(" | "))));
        QCoreApplication::processEvents();
        QVERIFY(dialog.grab().toImage().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("file-dialog.png"))));
        QVERIFY(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
        dialog.hide();
    }

    // The program's windows carry its own icon (drawn by the program), not Qt's.
    void programIcon()
    {
        const QIcon icon = QApplication::windowIcon();
        QCOMPARE(icon.cacheKey(), ProgramIcon().cacheKey());
        QWidget window;
        QCOMPARE(window.windowIcon().cacheKey(), icon.cacheKey());
        for (int size : {16, 32, 48}) {
            const QImage picture = icon.pixmap(size).toImage();
            QCOMPARE(picture.size(), QSize(size, size));
            // a white house on the main window's blue (points of a 64-pixel grid)
            auto at = [&](int x, int y) { return picture.pixelColor(x * size / 64, y * size / 64).rgb(); };
            QCOMPARE(at(46, 48), QColor(Qt::white).rgb());
            QCOMPARE(at(6, 45), QColor(0x00, 0x80, 0xC0).rgb());
        }
    }

    void qtDialogsAreChinese_data()
    {
        QTest::addColumn<std::function<QDialog*(QPrinter*)>>("make");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("file") << std::function<QDialog*(QPrinter*)>([](QPrinter*) {
            auto* d = new QFileDialog;
            d->setOption(QFileDialog::DontUseNativeDialog);
            return d;
        }) << "打开" << QStringList{"打开(O)", "取消"};
        QTest::newRow("colour") << std::function<QDialog*(QPrinter*)>([](QPrinter*) {
            auto* d = new QColorDialog;
            d->setOption(QColorDialog::DontUseNativeDialog);
            return d;
        }) << "选择颜色" << QStringList{"拾取屏幕颜色(P)", "添加到自定义颜色(A)", "确定", "取消"};
        QTest::newRow("font") << std::function<QDialog*(QPrinter*)>([](QPrinter*) {
            auto* d = new QFontDialog;
            d->setOption(QFontDialog::DontUseNativeDialog);
            return d;
        }) << "选择字体" << QStringList{"确定", "取消"};
        QTest::newRow("print") << std::function<QDialog*(QPrinter*)>([](QPrinter* p) { return new QPrintDialog(p); })
                               << "打印" << QStringList{"属性(R)", "打印(P)", "取消", "选项(O) >>"};
        QTest::newRow("page") << std::function<QDialog*(QPrinter*)>([](QPrinter* p) { return new QPageSetupDialog(p); })
                              << "页面设置" << QStringList{"确定", "取消"};
    }
    void qtDialogsAreChinese()
    {
        QFETCH(std::function<QDialog*(QPrinter*)>, make);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        QPrinter printer;
        std::unique_ptr<QDialog> dialog(make(&printer));
        QCOMPARE(dialog->windowTitle(), title);
        QCOMPARE(ButtonTexts(dialog->findChildren<QPushButton*>()), buttons);
    }
};

QTEST_MAIN(TestChineseTexts)
#include "tst_chinesetexts.moc"
