// QZ_DB_TEST: Qt's own texts read Chinese: the standard buttons of the real
// message boxes (the logon's refusal, a yes/no question) and Qt's file,
// colour, font, print and page dialogs.
#include "LogonFormUnit.h"
#include "QZDataBaseUnit.h"
#include "QZEditUnit.h"
#include "QZMsgUnit.h"
#include "QZSessionUnit.h"
#include "QZSettingsStore.h"
#include "QZTestDb.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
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
