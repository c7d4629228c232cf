// QZ_DB_TEST: the enrolment, logon and main windows as a user sees them:
// rendered with the Chinese font, their captions, the texts of their main
// controls and where the controls stand to one another. The pictures go to
// the test's own temporary folder (QZ_SCREENSHOT_DIR keeps them elsewhere,
// for a person to look at).
#include "EnrolFormUnit.h"
#include "LogonFormUnit.h"
#include "MainFormUnit.h"
#include "QZButtonUnit.h"
#include "QZClock.h"
#include "QZComboEditUnit.h"
#include "QZDataBaseUnit.h"
#include "QZEditUnit.h"
#include "QZMessageService.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZSettingsStore.h"
#include "QZTestDb.h"
#include "QZTestPictures.h"

#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// The control's place in its window.
QRect At(const QWidget* w)
{
    // mapTo adds up the offsets of all parents between, so controls nested in different panels can
    // be compared in one coordinate system, that of the window.
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Text for failure messages: the object name, or the class name when none is set, then position
// and size, such as "QLabel at 12,40 60x18".
QString Where(const QWidget* w)
{
    const QRect r = At(w);
    return QStringLiteral("%1 at %2,%3 %4x%5")
        .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// Shown, whole, inside its window.
void Visible(const QWidget* w)
{
    // In a helper, QVERIFY2 records the failure and returns from the helper only. The calling test
    // goes on to its next line, so pointers have to be checked in the test itself.
    QVERIFY2(w->isVisible(), qPrintable(Where(w)));
    // isVisible() says nothing about position: a control pushed past the window's edge still
    // counts as visible, so the rectangle is checked too.
    QVERIFY2(w->window()->rect().contains(At(w)), qPrintable(Where(w)));
}

// a stands left of b on the same line.
void LeftOf(const QWidget* a, const QWidget* b)
{
    const QRect ra = At(a), rb = At(b);
    // QRect::right() is left + width - 1, so touching controls pass: a at x 10, 50 wide, ends at
    // 59, and b may start at 60.
    QVERIFY2(ra.right() < rb.left(), qPrintable(Where(a) + QStringLiteral(" / ") + Where(b)));
    // "Same line" means that b's vertical centre falls within a's height. This allows different
    // heights, but it isn't symmetric, so the order of the arguments matters.
    QVERIFY2(ra.top() <= rb.center().y() && rb.center().y() <= ra.bottom(),
             qPrintable(Where(a) + QStringLiteral(" / ") + Where(b)));
}

// a stands above b.
void Above(const QWidget* a, const QWidget* b)
{
    QVERIFY2(At(a).bottom() < At(b).top(), qPrintable(Where(a) + QStringLiteral(" / ") + Where(b)));
}

// The shown label of that text.
QLabel* Label(QWidget& window, const QString& text)
{
    // The search goes through nested children and wants the exact text, so "口令" does not find
    // "口令确认". Hidden labels are passed over.
    for (QLabel* l : window.findChildren<QLabel*>())
        if (l->text() == text && l->isVisible())
            return l;
    // Callers test for null before they hand the result to Fits or Visible, which dereference it
    // at once.
    return nullptr;
}

// Its whole text has room.
void Fits(const QLabel* l)
{
    // The text is measured as a single line, against the label's width without its frame.
    QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width(), qPrintable(Where(l)));
}

// The picture holds drawn text (pixels far from the area's ground) where the control is.
int Ink(const QImage& image, const QWidget* w)
{
    // Window coordinates are used directly as picture pixels, which holds at a device pixel ratio
    // of 1.
    const QRect r = At(w).intersected(image.rect());
    // The ground is sampled one pixel in from the corner, so a one-pixel border isn't taken for
    // it. The control must overlap the picture.
    const QRgb ground = image.pixel(r.topLeft() + QPoint(1, 1));
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // On the 0 to 255 grey scale, black text (0) on a ground of 240 counts, while a grey
            // of 160 differs by only 80 and does not. Faint smoothing at glyph edges is mostly
            // left out that way.
            if (qAbs(qGray(p) - qGray(ground)) > 96)
                ++ink;
        }
    return ink;
}

} // namespace

// Qt Test runs initTestCase once, then init and cleanup around each of the three window tests, so
// each test starts with its own database object and newly made tables.
class TestScreens : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    QTemporaryDir m_dir;

    // Shows the window and saves its picture.
    QImage Render(QWidget& w, const QString& name)
    {
        // An empty image reports that the window never got exposed. QVERIFY can't be used here
        // because it returns without a value, so each test checks isNull() itself.
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return {};
        // Lets pending layout and paint events run first, so that the picture and the later
        // geometry checks see the settled window.
        QCoreApplication::processEvents();
        const QImage image = w.grab().toImage();
        if (!image.isNull())
            image.save(QDir(ScreenshotFolder()).filePath(name + QStringLiteral(".png")));
        return image;
    }

private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        // a font that has the Chinese characters of the captions
        const QFont font = QApplication::font();
        const QFontMetrics metrics(font);
        // Missing glyphs are often drawn as boxes, which Ink would count as text. Checking each
        // character here keeps the later ink counts meaningful.
        for (QChar c : QStringLiteral("房地产销售管理系统注册窗口用户登陆"))
            QVERIFY2(metrics.inFont(c), "no Chinese font installed");
    }
    void init()
    {
        // The override comes before the session values are set and before any window is built. The
        // folder belongs to the test object, so all tests use the same path.
        TSettingsStore::SetFileOverride(m_dir.filePath(QStringLiteral("QZSOFTWARE.conf")));
        InitSessionValues();
        m_db = std::make_unique<TQZTestDb>();
        QVERIFY(CreateTables(m_db->Link()));
    }
    // Runs after a failed test as well. The windows are locals of the test functions, so they are
    // already destroyed when the database object goes.
    void cleanup() { m_db.reset(); }

    void enrolment()
    {
        TEnrolForm form;
        const QImage image = Render(form, QStringLiteral("enrol"));
        QVERIFY(!image.isNull());
        QCOMPARE(form.windowTitle(), QStringLiteral("注册窗口"));
        QLabel* hint = Label(form, QStringLiteral("自己输入:公司名称、 用户编号、用户姓名、口令等！"));
        QVERIFY(hint);
        Fits(hint);
        // The edits one below the other, each with its label on its left.
        const QList<QPair<QString, TQZEdit*>> rows = {
            {QStringLiteral("公司名称"), form.Edit_CompanyName}, {QStringLiteral("邮编"), form.Edit_Postcode},
            {QStringLiteral("传真"), form.Edit_Fax},             {QStringLiteral("电话"), form.Edit_Phone},
            {QStringLiteral("公司地址"), form.Edit_Address},     {QStringLiteral("用户编号"), form.Edit_UserID},
            {QStringLiteral("用户姓名"), form.Edit_UserName},    {QStringLiteral("口令"), form.Edit_Password},
            {QStringLiteral("口令确认"), form.Edit_Password2}};
        // Starting with the hint makes the first edit prove that it stands below the hint. After
        // that each edit is compared with the one before, which fixes the order of the whole
        // column.
        QWidget* previous = hint;
        for (const auto& [text, edit] : rows) {
            QLabel* label = Label(form, text);
            QVERIFY2(label, qPrintable(text));
            Visible(label);
            Fits(label);
            Visible(edit);
            LeftOf(label, edit);
            Above(previous, edit);
            // A low threshold: it shows that something was drawn there, not that the glyphs are
            // the right ones. The text itself was matched by Label.
            QVERIFY2(Ink(image, label) > 20, qPrintable(text));
            previous = edit;
        }
        QVERIFY(!form.ComboBox_Ime->isVisible());
        // The two buttons under the edits, OK first.
        QCOMPARE(form.Button_Ok->text(), QStringLiteral("确认F3"));
        QCOMPARE(form.Button_Close->text(), QStringLiteral("关闭F4"));
        for (QPushButton* b : {form.Button_Ok, form.Button_Close}) {
            Visible(b);
            // Edit_Password2 is the last row of the column checked above, so being below it means
            // being below every edit.
            Above(form.Edit_Password2, b);
            QVERIFY(Ink(image, b) > 20);
        }
        LeftOf(form.Button_Ok, form.Button_Close);
    }

    void logon()
    {
        TLogonForm form;
        const QImage image = Render(form, QStringLiteral("logon"));
        QVERIFY(!image.isNull());
        QCOMPARE(form.windowTitle(), QStringLiteral("用户登陆窗口"));
        QLabel* user = Label(form, QStringLiteral("用户名称"));
        QLabel* password = Label(form, QStringLiteral("用户口令"));
        QVERIFY(user && password);
        Fits(user);
        Fits(password);
        QCOMPARE(form.UserIDBox->isEditable(), true);
        QCOMPARE(form.PasswordEdit->echoMode(), QLineEdit::Password);
        // The list type is spelled out because the pointers have different classes, from which no
        // common element type can be deduced.
        for (QWidget* w : std::initializer_list<QWidget*>{user, password, form.UserIDBox, form.PasswordEdit})
            Visible(w);
        LeftOf(user, form.UserIDBox);
        LeftOf(password, form.PasswordEdit);
        Above(form.UserIDBox, form.PasswordEdit);
        QVERIFY(Ink(image, user) > 20 && Ink(image, password) > 20);
        // The two lines inside one lowered panel; the buttons below it.
        const QFrame* panel = nullptr;
        // Climbs from the user box through its parents and stops at the first sunken frame. The
        // form itself is excluded, so a frame inside it has to be found.
        for (QWidget* p = form.UserIDBox->parentWidget(); p && p != &form && !panel; p = p->parentWidget())
            if (auto* f = qobject_cast<QFrame*>(p); f && f->frameShadow() == QFrame::Sunken)
                panel = f;
        QVERIFY(panel);
        for (QWidget* w : std::initializer_list<QWidget*>{user, password, form.UserIDBox, form.PasswordEdit})
            QVERIFY2(At(panel).contains(At(w)), qPrintable(Where(w)));
        QCOMPARE(form.ButtonOK->text(), QStringLiteral("确定[F3]"));
        QCOMPARE(form.ButtonCancel->text(), QStringLiteral("取消[F12]"));
        for (QPushButton* b : {form.ButtonOK, form.ButtonCancel}) {
            Visible(b);
            Above(panel, b);
            QVERIFY(Ink(image, b) > 20);
        }
        LeftOf(form.ButtonOK, form.ButtonCancel);
    }

    void mainWindow()
    {
        // A fixed clock makes the date in the status bar predictable: 5 March 2026 has to read
        // 2026年03月05日.
        SetLocalClock([] { return QDateTime(QDate(2026, 3, 5), QTime(9, 0)); });
        // A failing QVERIFY returns early from the test, so the clock is reset in a destructor.
        // Being declared before the window, this object also outlives it.
        struct TClockBack {
            ~TClockBack() { SetLocalClock(nullptr); }
        } clockBack;
        // The company name has to be stored before the window is built, as the expected title is
        // this name followed by 房地产销售管理系统.
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) "
                                                       "VALUES ('G001', 'G002', '晴川置业')")));
        TScopedMessageRecorder rec;
        TMainForm main;
        // Set before Render shows the window, because the panel expected further down is the one
        // an administrator starts on.
        SessionIsAdmin = true;
        main.resize(1280, 800);
        const QImage image = Render(main, QStringLiteral("main"));
        QVERIFY(!image.isNull());
        QCOMPARE(main.windowTitle(), QStringLiteral("晴川置业房地产销售管理系统"));

        QStringList menus;
        for (QAction* a : main.menuBar()->actions())
            if (a->isVisible() && !a->text().isEmpty())
                menus << a->text();
        QCOMPARE(menus, QStringList({"房产销售管理", "房产销售统计报表", "基本数据输入编辑", "系统管理", "帮助[F1]"}));

        // The tool bar's seven buttons in a row at the top, told apart by their hints.
        QList<QToolButton*> tools;
        for (QToolButton* b : main.ToolBar1->findChildren<QToolButton*>())
            if (b->isVisible() && !b->toolTip().isEmpty())
                tools << b;
        // findChildren returns the buttons in object tree order, not by place, so they are sorted
        // by x before hints and neighbours are compared.
        std::sort(tools.begin(), tools.end(), [](QToolButton* a, QToolButton* b) { return At(a).x() < At(b).x(); });
        QStringList hints;
        for (int i = 0; i < tools.size(); ++i) {
            hints << tools.at(i)->toolTip();
            Visible(tools.at(i));
            Above(tools.at(i), main.QZButton1);
            if (i > 0)
                LeftOf(tools.at(i - 1), tools.at(i));
        }
        QCOMPARE(hints, QStringList({"房产和客户资料录入编辑", "房产销售数据统计报表", "房产销售已收帐款查询",
                                     "房产事务提醒资料管理", "按揭贷款月供计算", "数据备份", "退出系统"}));

        // The three group buttons one below the other, left of the white display area.
        QCOMPARE(main.QZButton1->Caption(), QStringLiteral("房产销售管理"));
        QCOMPARE(main.QZButton2->Caption(), QStringLiteral("房产销售统计报表"));
        QCOMPARE(main.QZButton3->Caption(), QStringLiteral("基本数据录入编辑"));
        for (TQZButton* b : {main.QZButton1, main.QZButton2, main.QZButton3}) {
            Visible(b);
            // LeftOf doesn't suit here: it would want the centre of the display area within the
            // height of each button.
            QVERIFY(At(b).right() < At(main.PanelShow).left());
            QVERIFY(Ink(image, b) > 20);
        }
        Above(main.QZButton1, main.QZButton2);
        Above(main.QZButton2, main.QZButton3);
        QCOMPARE(At(main.QZButton1).x(), At(main.QZButton3).x());
        Visible(main.PanelShow);

        // An administrator starts on the basic-data panel: its commands, in
        // their order, row by row, the panel centred in the display area.
        QCOMPARE(main.CurrentPanelGroup(), 3);
        QVERIFY(main.PanelBase->isVisible());
        QVERIFY(!main.PanelPay->isVisible() && !main.PanelReport->isVisible());
        const QRect show = At(main.PanelShow), panel = At(main.PanelBase);
        // The margins may differ by one pixel, since an odd remainder can't be halved: 299 spare
        // pixels give 149 and 150.
        QVERIFY(qAbs((panel.left() - show.left()) - (show.right() - panel.right())) <= 1);
        QVERIFY(qAbs((panel.top() - show.top()) - (show.bottom() - panel.bottom())) <= 1);
        QStringList captions;
        QRect last;
        for (int i = 0; i < main.PanelBase->count(); ++i) {
            QListWidgetItem* item = main.PanelBase->item(i);
            captions << item->text();
            const QRect r = main.PanelBase->visualItemRect(item);
            // visualItemRect is in viewport coordinates, so it is held against the viewport and
            // not the window. Each command must show whole without scrolling.
            QVERIFY2(main.PanelBase->viewport()->rect().contains(r), qPrintable(item->text()));
            // Reading order: the next item starts lower, or at the same top and further right.
            // After an item at 0,0 sized 100x30, both 100,0 and 0,30 pass.
            if (i > 0)
                QVERIFY2(r.top() > last.top() || (r.top() == last.top() && r.left() > last.right()), qPrintable(item->text()));
            last = r;
        }
        QCOMPARE(captions, QStringList({"金额小数位数及进位方式设置", "房产状态颜色录入编辑", "退房客户状态录入编辑",
                                        "看房客户状态录入编辑", "公司部门资料录入编辑", "公司员工资料录入编辑",
                                        "房产事务提醒资料管理", "按揭贷款月供计算"}));

        // The status bar: the status text on three fifths of it, then today's date.
        QCOMPARE(main.StatusPanel0->text(), SessionStatusCaption);
        QCOMPARE(main.StatusPanel1->text(), QStringLiteral("2026年03月05日"));
        Visible(main.StatusPanel0);
        Visible(main.StatusPanel1);
        LeftOf(main.StatusPanel0, main.StatusPanel1);
        // The first panel's width over the span from its left edge to the second one's right edge.
        // For example 768 of 1275 gives 0.602, and anything between 0.55 and 0.65 passes. The cast
        // avoids integer division.
        const double share = double(At(main.StatusPanel0).width())
                             / (At(main.StatusPanel1).right() - At(main.StatusPanel0).left());
        QVERIFY2(qAbs(share - 0.6) < 0.05, qPrintable(QString::number(share)));
        QVERIFY(Ink(image, main.StatusPanel1) > 20);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
