// QZ_DB_TEST: the enrolment, logon and main windows rendered with the
// Chinese font, saved as pictures (QZ_SCREENSHOT_DIR, else the temporary
// folder) for a person to look at.
#include "EnrolFormUnit.h"
#include "LogonFormUnit.h"
#include "MainFormUnit.h"
#include "QZDataBaseUnit.h"
#include "QZMessageService.h"
#include "QZSessionUnit.h"
#include "QZSettingsStore.h"
#include "QZTestDb.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QtTest>

class TestScreens : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    QTemporaryDir m_dir;

    QString Folder() const
    {
        const QString env = qEnvironmentVariable("QZ_SCREENSHOT_DIR");
        const QString folder = env.isEmpty() ? QDir::temp().filePath(QStringLiteral("qz-screens")) : env;
        QDir().mkpath(folder);
        return folder;
    }

    // Renders the window; true when it holds drawn text, not one flat colour.
    void Render(QWidget& w, const QString& name)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCoreApplication::processEvents();
        const QImage image = w.grab().toImage();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(QDir(Folder()).filePath(name + QStringLiteral(".png"))));
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() > 8, qPrintable(name));
    }

private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        // a font that has the Chinese characters of the captions
        const QFont font = QApplication::font();
        const QFontMetrics metrics(font);
        for (QChar c : QStringLiteral("房地产销售管理系统注册窗口用户登陆"))
            QVERIFY2(metrics.inFont(c), "no Chinese font installed");
    }
    void init()
    {
        TSettingsStore::SetFileOverride(m_dir.filePath(QStringLiteral("QZSOFTWARE.conf")));
        InitSessionValues();
        m_db = std::make_unique<TQZTestDb>();
        QVERIFY(CreateTables(m_db->Link()));
    }
    void cleanup() { m_db.reset(); }

    void enrolment()
    {
        TEnrolForm form;
        Render(form, QStringLiteral("enrol"));
    }
    void logon()
    {
        TLogonForm form;
        Render(form, QStringLiteral("logon"));
    }
    void mainWindow()
    {
        TScopedMessageRecorder rec;
        TMainForm main;
        SessionIsAdmin = true;
        main.resize(1280, 800);
        Render(main, QStringLiteral("main"));
    }
};

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
