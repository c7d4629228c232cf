// The frame of the tree windows: the tree panel beside the body's panel, the
// heading's label as the window is resized and as its text changes, the
// inner panels kept centred by each rule, the view switch's choices, the
// tab order the frame leaves to the window's own controls and the tree
// walked by its keys.
#include "QZ3DLabelUnit.h"
#include "QZChildUnit.h"
#include "QZTestTyping.h"
#include "QZTreeFormUnit.h"
#include "QZTreeViewUnit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest>

namespace {

// A tree window with one pane (an edit) and a view switch of two choices.
class TTreeWindow : public TQZTreeForm {
public:
    TTreeFrame Frame;
    TViewSwitch View;
    QLineEdit* PaneEdit = nullptr;
    QStringList Chosen;

    explicit TTreeWindow(bool labelSpans) : TQZTreeForm(nullptr)
    {
        Frame = BuildTreeFrame({.TreePanel = "TreePanel", .TreeWidth = 180, .TreeColor = clWhite,
                                .Heading = "Heading", .HeadingHeight = 22, .Label = {5, 2, 120, 18},
                                .LabelSpans = labelSpans, .Pages = "Pages"});
        PaneEdit = new QLineEdit(Frame.Pages);
        PaneEdit->setObjectName(QStringLiteral("PaneEdit"));
        Frame.Pages->addWidget(PaneEdit);
        View = AddViewSwitch({.Bar = "Bar", .Inner = "Inner",
                              .Choices = {{"First", QStringLiteral("第一"), [this] { Chosen << QStringLiteral("First"); }},
                                          {"Second", QStringLiteral("第二"), [this] { Chosen << QStringLiteral("Second"); }}}});
    }
    using TQZTreeForm::KeepCentred;
    using TQZTreeForm::ShowHeading;
};

} // namespace

class TestTreeForm : public QObject {
    Q_OBJECT
private slots:
    // The tree panel takes the left of the body at its width; Panel1 keeps
    // the rest and holds the heading over the panes and the bar.
    void frameStandsBesideTheBody()
    {
        TTreeWindow w(true);
        w.resize(700, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.QZTreeView->parentWidget(), w.Frame.TreePanel);
        QCOMPARE(w.QZTreeView->objectName(), QStringLiteral("QZTreeView"));
        QCOMPARE(w.Frame.TreePanel->width(), 180);
        QCOMPARE(w.Frame.TreePanel->geometry().right() + 1, w.Panel1->geometry().left());
        QCOMPARE(w.Frame.TreePanel->height(), w.Panel1->height());
        for (QWidget* c : {static_cast<QWidget*>(w.Frame.Heading), static_cast<QWidget*>(w.Frame.Pages),
                           static_cast<QWidget*>(w.View.Bar)})
            QCOMPARE(c->parentWidget(), w.Panel1);
        QVERIFY(w.Frame.Heading->geometry().bottom() < w.Frame.Pages->geometry().top());
        QVERIFY(w.Frame.Pages->geometry().bottom() < w.View.Bar->geometry().top());
        QCOMPARE(w.View.Bar->geometry().bottom(), w.Panel1->contentsRect().bottom());
        QCOMPARE(w.Frame.Heading->height(), 22);
        QCOMPARE(w.QZ3DLabel1->parentWidget(), w.Frame.Heading);
    }

    // A spanning label keeps 5 pixels from either end of its heading as the
    // window is resized and when its text changes (it sizes its height to
    // the text); a fixed one keeps its place and size whatever its text.
    void headingLabel()
    {
        const QString caption = QStringLiteral("查找条件：") + QString(80, QChar(0x623F));
        for (const bool spans : {true, false}) {
            TTreeWindow w(spans);
            w.resize(700, 400);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            const auto span = [&] { return qMakePair(w.QZ3DLabel1->x(), w.QZ3DLabel1->width()); };
            const auto expected = [&] { return qMakePair(5, spans ? w.Frame.Heading->width() - 10 : 120); };
            w.resize(900, 400);
            QTRY_COMPARE(span(), expected());
            QCOMPARE(w.Frame.Heading->width(), w.Panel1->contentsRect().width());
            w.ShowHeading(caption);
            QCOMPARE(w.QZ3DLabel1->Caption(), caption);
            QCOMPARE(span(), expected());
            if (!spans)
                QCOMPARE(w.QZ3DLabel1->geometry(), QRect(5, 2, 120, 18));
        }
    }

    // Each rule's place for the inner panel: (rule, outer, inner) → the inner's top left.
    void centring_data()
    {
        QTest::addColumn<int>("centring");
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QSize>("inner");
        QTest::addColumn<QPoint>("at");
        const int across = int(TCentring::Across), both = int(TCentring::Both), fromTop = int(TCentring::BothFromTop);
        QTest::newRow("across: the top kept") << across << QSize(301, 40) << QSize(100, 20) << QPoint(101, 7);
        QTest::newRow("across: wider inner") << across << QSize(100, 40) << QSize(139, 20) << QPoint(-20, 7);
        QTest::newRow("both: half rounded up") << both << QSize(300, 531) << QSize(100, 380) << QPoint(100, 76);
        QTest::newRow("both: taller inner") << both << QSize(300, 24) << QSize(100, 26) << QPoint(100, -1);
        QTest::newRow("from top: half rounded down") << fromTop << QSize(300, 531) << QSize(100, 380) << QPoint(100, 75);
        QTest::newRow("from top: taller inner") << fromTop << QSize(300, 24) << QSize(100, 26) << QPoint(100, 0);
    }
    void centring()
    {
        QFETCH(int, centring);
        QFETCH(QSize, outer);
        QFETCH(QSize, inner);
        QFETCH(QPoint, at);
        TTreeWindow w(true);
        auto* o = new QWidget(&w);
        auto* i = new QWidget(o);
        i->setGeometry(QRect(QPoint(0, 7), inner));
        w.KeepCentred(o, i, TCentring(centring));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        o->resize(outer);
        QCOMPARE(i->pos(), at);
    }

    // The first choice is shown at the start without its handler; choosing
    // runs the chosen one's handler once.
    void viewSwitch()
    {
        TTreeWindow w(true);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.View.Buttons.size(), 2);
        QVERIFY(w.View.Buttons[0]->isChecked());
        QVERIFY(w.Chosen.isEmpty());
        QTest::mouseClick(w.View.Buttons[1], Qt::LeftButton);
        QTest::mouseClick(w.View.Buttons[1], Qt::LeftButton);
        QTest::mouseClick(w.View.Buttons[0], Qt::LeftButton);
        QCOMPARE(w.Chosen, (QStringList{"Second", "First"}));
        const int centre = w.View.Inner->geometry().center().x();
        QVERIFY(qAbs(centre - w.View.Bar->rect().center().x()) <= 1);
    }

    // The tree walked by its keys keeps the focus: neither the form's Down
    // and Up (a move to the next control elsewhere) nor a window that puts
    // the focus on its pane when the node changes take it away, so every key
    // goes on from the node the one before reached.
    void treeWalkedByKeysKeepsTheFocus()
    {
        TTreeWindow w(true);
        w.QZChild->AttachForm();
        w.QZTreeView->HookEvents();
        auto* root = new QTreeWidgetItem(w.QZTreeView, {QStringLiteral("公司")});
        for (const char* name : {"销售部", "财务部", "工程部"})
            new QTreeWidgetItem(root, {QString::fromUtf8(name)});
        new QTreeWidgetItem(root->child(1), {QStringLiteral("会计组")});
        root->setExpanded(true);
        QStringList changes;
        connect(w.QZTreeView, &TQZTreeView::Change, &w, [&](QTreeWidgetItem* node) {
            changes << node->text(0);
            w.PaneEdit->setFocus(); // the window's lists of the node take the focus
        });
        w.resize(700, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.QZTreeView->setCurrentItem(root->child(0));
        w.QZTreeView->setFocus(Qt::MouseFocusReason);
        changes.clear();
        const std::pair<Qt::Key, const char*> walk[] = {{Qt::Key_Down, "财务部"}, {Qt::Key_Right, "财务部"},
                                                        {Qt::Key_Down, "会计组"}, {Qt::Key_Up, "财务部"},
                                                        {Qt::Key_Left, "财务部"}, {Qt::Key_Down, "工程部"}};
        for (const auto& [key, node] : walk) {
            PressKey(key);
            QCOMPARE(w.QZTreeView->currentItem()->text(0), QString::fromUtf8(node));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.QZTreeView));
        }
        QCOMPARE(changes, (QStringList{"财务部", "会计组", "财务部", "工程部"}));
        QVERIFY(!root->child(1)->isExpanded()); // Left closed it again
    }

    // Tab goes from the tree to the window's own panes, then to the view switch.
    void tabOrder()
    {
        TTreeWindow w(true);
        QList<QWidget*> chain;
        for (QWidget* c = w.nextInFocusChain(); c && c != &w; c = c->nextInFocusChain())
            chain << c;
        const qsizetype tree = chain.indexOf(w.QZTreeView), pane = chain.indexOf(w.PaneEdit),
                        choice = chain.indexOf(w.View.Buttons[0]);
        QVERIFY(tree >= 0 && pane >= 0 && choice >= 0);
        QVERIFY(tree < pane);
        QVERIFY(pane < choice);
    }
};

QTEST_MAIN(TestTreeForm)
#include "tst_treeform.moc"
