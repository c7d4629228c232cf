// QZ_DB_TEST: Qt's own texts read Chinese: the standard buttons of the real
// message boxes (the logon's refusal, a yes/no question), Qt's file, colour,
// font, print and page dialogs, and its calendar's days, months and dates;
// the windows carry the program's own icon.
#include "LogonFormUnit.h"
#include "QZDataBaseUnit.h"
#include "QZEditUnit.h"
#include "QZIconTheme.h"
#include "QZMsgUnit.h"
#include "QZSessionUnit.h"
#include "QZSettingsStore.h"
#include "QZTestDb.h"

#include <QCalendarWidget>
#include <QColorDialog>
#include <QFileIconProvider>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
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

    // The file dialog's 修改日期 column in the Chinese format, whatever the
    // desktop's locale (Qt writes it in the system locale's).
    void fileDialogDatesAreChinese()
    {
        QFile file(m_dir.filePath(QStringLiteral("a.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QDateTime stamp(QDate(2026, 12, 28), QTime(9, 5));
        QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
        file.close();
        QFileDialog dialog(nullptr, QStringLiteral("打开"), m_dir.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        QString shown;
        QTRY_VERIFY([&] {
            QAbstractItemModel* m = view->model();
            const QModelIndex root = view->rootIndex();
            for (int r = 0; r < m->rowCount(root); ++r)
                if (m->index(r, 0, root).data().toString() == QLatin1String("a.txt"))
                    shown = m->index(r, 3, root).data().toString();
            return !shown.isEmpty();
        }());
        QCOMPARE(shown, QLocale(QLocale::Chinese, QLocale::China).toString(stamp, QLocale::ShortFormat));
        QCOMPARE(shown, QStringLiteral("2026/12/28 09:05"));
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
