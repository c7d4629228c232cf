/*
 * Builds the main window of the program and carries out its commands. A table of menu rows becomes
 * a hash of commands keyed by caption, and the menu actions, the tool bar and the icon panels all
 * reach a command by handing its caption to Run. Run gives the command to a handler of its own, or
 * opens its form as a child window in the MDI area or as a modal dialog, with the user's rights
 * asked on the way. Construction builds the widgets first and then starts the program manager,
 * reads the settings and takes a workstation number; the first show event brings the start-up
 * prompts. What is learned on the way is kept in the shared Session variables.
 */
#include "MainFormUnit.h"

#include "PlaceholderFormUnit.h"
#include "QZAwakeRangeUnit.h"
#include "QZButtonUnit.h"
#include "QZChildMessages.h"
#include "QZChildUnit.h"
#include "QZClock.h"
#include "QZDataBaseUnit.h"
#include "QZErrorUnit.h"
#include "QZFormRegistry.h"
#include "QZIconTheme.h"
#include "QZIdTableUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZMainUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZRegUnit.h"
#include "QZSQLUnit.h"
#include "QZServerLinkUnit.h"
#include "QZSessionUnit.h"
#include "QZStartupUnit.h"
#include "QZTableChanges.h"
#include "QZTag.h"
#include "QZTransaction.h"
#include "SelectImesFormUnit.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kSale = QStringLiteral("房产销售管理");
const QString kReport = QStringLiteral("房产销售统计报表");
const QString kBase = QStringLiteral("基本数据录入编辑");
const QString kSystem = QStringLiteral("系统管理");
// Red 0x00, green 0x80 and blue 0xC0; the figure beside it holds the same three bytes in blue,
// green, red order. This is the colour of the window area until a saved setting or ChooseColor
// replaces it.
const QColor kPanelColor(0x00, 0x80, 0xC0); // $C08000

// The background picture, stretched over the area it is given.
class TBackgroundLabel : public QLabel {
public:
    using QLabel::QLabel;
    void SetPicture(const QPixmap& p)
    {
        // The pixmap is kept apart from QLabel's own one, because paintEvent here draws it without
        // calling the base class.
        m_picture = p;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_picture.isNull())
            return;
        QPainter painter(this);
        // Drawing into rect() scales the picture to the whole label without keeping its
        // proportions: a 400 by 300 picture on a 1600 by 800 label is stretched four times across
        // and about 2.7 times down.
        painter.drawPixmap(rect(), m_picture);
    }

private:
    QPixmap m_picture;
};
} // namespace

// --- the two-option dialog ------------------------------------------------

TSelectItemsForm::TSelectItemsForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectItemsForm"));
    setWindowTitle(QStringLiteral("备份路径选择窗口"));
    auto* box = new QGroupBox(this);
    auto* boxLayout = new QVBoxLayout(box);
    // Both buttons share the group box as parent, which makes them exclude each other. Their texts
    // stay empty here; the caller sets them, and may replace the window title too, before running
    // the dialog.
    RadioButton1 = new QRadioButton(box);
    RadioButton2 = new QRadioButton(box);
    RadioButton1->setChecked(true);
    boxLayout->addWidget(RadioButton1);
    boxLayout->addWidget(RadioButton2);
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    auto* top = new QVBoxLayout(this);
    top->addWidget(box);
    top->addLayout(buttons);
    connect(Button_ok, &QPushButton::clicked, this, &TSelectItemsForm::Button_okClick);
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
}

void TSelectItemsForm::Button_okClick()
{
    // The dialog is accepted only with an option chosen, so after acceptance a caller needs to
    // test just one button: if RadioButton2 is not checked, RadioButton1 is.
    if (!RadioButton1->isChecked() && !RadioButton2->isChecked()) {
        ShowMsg(QStringLiteral("必须选择一个选项"));
        return;
    }
    accept();
}

void TSelectItemsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
}

// --- the main window ----------------------------------------------------------

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("房地产销售管理系统"));
    // The program manager comes first, since the steps below and the handlers they install use it.
    m_qzMain = new TQZMain(this);
    m_qzMain->IsHidePanel = false;
    m_qzMain->HideToolBar = false;
    // Counted from 0 along the menu bar: the five titles made from the rows of BuildMenus take 0
    // to 4, so the window menu added after them is 5. A new title in those rows moves it, and this
    // number must follow.
    m_qzMain->MainMenuIndex = 5;
    m_qzMain->ImageFile = QStringLiteral("Brickvale");
    BuildMenus();
    BuildSpecialCommands();
    // Handed over after BuildMenus, when the menus that MainMenuIndex counts exist.
    m_qzMain->MainMenu = menuBar();
    BuildToolBar();
    BuildPanels();
    // The host needs the MDI area made by BuildPanels. It holds a bare pointer to this window, so
    // FormDestroy takes it away again.
    SetChildWindowHost([this](QWidget* child) { HostChild(child); });
    // Comes last: it writes to the status labels, measures the bars and colours the MDI area, all
    // of which the steps above create.
    FormCreate();
}

TMainForm::~TMainForm() { FormDestroy(); }

bool TMainForm::TerminationRequested() const { return m_qzMain->TerminationRequested(); }

namespace {
// The icon of each command, chosen for its meaning: its name in the icon
// theme and Qt's standard icon for a machine without the theme. The menu,
// the tool bar and the icon panels all show the command's icon; no two
// commands of one panel or of the tool bar share one.
QIcon CommandIcon(const QString& command)
{
    struct Row {
        const char* command;
        const char* theme;
        QStyle::StandardPixmap fallback;
    };
    static const Row rows[] = {
        {"房产和客户资料录入编辑", "go-home", QStyle::SP_DirHomeIcon},
        {"房产销售销控图表资料", "x-office-spreadsheet", QStyle::SP_FileDialogListView},
        {"退房客户资料录入编辑", "edit-undo", QStyle::SP_ArrowBack},
        {"看房客户资料录入编辑", "x-office-address-book", QStyle::SP_FileDialogContentsView},
        {"房产销售已收帐款查询", "emblem-default", QStyle::SP_DialogApplyButton},
        {"房产销售付款计划查询", "x-office-calendar", QStyle::SP_FileDialogDetailedView},
        {"房产销售代办费用查询", "task-due", QStyle::SP_FileDialogInfoView},
        {"房产已收代办费用查询", "emblem-downloads", QStyle::SP_ArrowDown},
        {"销售人员销售佣金查询", "trophy-gold", QStyle::SP_DialogYesButton},
        {"房产事务提醒资料管理", "appointment-soon", QStyle::SP_MessageBoxInformation},
        {"按揭贷款月供计算", "accessories-calculator", QStyle::SP_DialogOpenButton},
        {"房产销售数据分析图表", "x-office-presentation", QStyle::SP_DriveDVDIcon},
        {"房产销售数据统计报表", "x-office-document", QStyle::SP_FileIcon},
        {"房产销售已收帐款统计报表", "emblem-documents", QStyle::SP_DialogOkButton},
        {"房产销售付款计划统计报表", "document-open-recent", QStyle::SP_FileDialogToParent},
        {"房产销售代办费用统计报表", "edit-paste", QStyle::SP_FileLinkIcon},
        {"房产已收代办费用统计报表", "folder-download", QStyle::SP_ArrowRight},
        {"销售人员销售佣金统计报表", "trophy-silver", QStyle::SP_DialogNoButton},
        {"金额小数位数及进位方式设置", "applications-engineering", QStyle::SP_DialogResetButton},
        {"房产状态颜色录入编辑", "preferences-desktop-theme", QStyle::SP_DriveCDIcon},
        {"退房客户状态录入编辑", "user-busy", QStyle::SP_TitleBarUnshadeButton},
        {"看房客户状态录入编辑", "user-available", QStyle::SP_TitleBarShadeButton},
        {"公司部门资料录入编辑", "network-workgroup", QStyle::SP_FileDialogNewFolder},
        {"公司员工资料录入编辑", "contact-new", QStyle::SP_DialogSaveButton},
        {"用户管理", "system-users", QStyle::SP_DirLinkIcon},
        {"用户口令修改", "dialog-password", QStyle::SP_MessageBoxWarning},
        {"数据备份", "media-tape", QStyle::SP_DriveHDIcon},
        {"数据恢复", "document-revert", QStyle::SP_BrowserReload},
        {"过时数据删除", "user-trash-full", QStyle::SP_TrashIcon},
        {"设置输入法", "preferences-desktop-keyboard", QStyle::SP_TitleBarMenuButton},
        {"设置主窗口图像", "preferences-desktop-wallpaper", QStyle::SP_FileDialogStart},
        {"改变主窗口颜色", "applications-graphics", QStyle::SP_FileDialogEnd},
        {"编号方式设置和修改", "input-dialpad", QStyle::SP_TitleBarMaxButton},
        {"数据库连接参数设置", "network-server", QStyle::SP_DriveNetIcon},
        {"退出[T]", "application-exit", QStyle::SP_DialogCloseButton},
        {"退出系统", "application-exit", QStyle::SP_DialogCloseButton}, // the tool bar's own exit button
        {"帮助", "help-browser", QStyle::SP_DialogHelpButton},
        {"关于", "help-about", QStyle::SP_MessageBoxQuestion},
    };
    // The caption must match a row exactly. A caption reworded in BuildMenus but not here raises
    // no error; the command just loses its icon.
    for (const Row& row : rows)
        if (command == QString::fromUtf8(row.command))
            return ThemeIcon(QString::fromUtf8(row.theme), row.fallback);
    return {};
}
} // namespace

void TMainForm::BuildMenus()
{
    // One menu entry. The group and program name the right to ask for, and an empty group means
    // that no right is asked through RightGranted. The group is kept apart from the menu title
    // because the two can differ, as they do for the basic data menu.
    struct Row {
        const char* menu;
        const char* caption;
        const char* form;
        TKind kind;
        const char* group;
        const char* program;
    };
    // The menu of the program: caption, window, kind and the right it needs.
    static const Row rows[] = {
        {"房产销售管理", "房产和客户资料录入编辑", "EdificeForm", TKind::Child, "房产销售管理", "房产和客户资料录入编辑"},
        {"房产销售管理", "房产销售销控图表资料", "SellRoomPictureForm", TKind::Child, "房产销售管理", "房产销售销控图表资料"},
        {"房产销售管理", "退房客户资料录入编辑", "SellReturnClientRoomForm", TKind::Child, "房产销售管理", "退房客户资料录入编辑"},
        {"房产销售管理", "看房客户资料录入编辑", "SeeClientRoomForm", TKind::Child, "房产销售管理", "看房客户资料录入编辑"},
        {"房产销售管理", "房产销售已收帐款查询", "SellRoomMoneyForm", TKind::Child, "房产销售管理", "房产销售已收帐款查询"},
        {"房产销售管理", "房产销售付款计划查询", "SellClientOughtMoneyForm", TKind::Child, "房产销售管理", "房产销售付款计划查询"},
        {"房产销售管理", "房产销售代办费用查询", "SellCommissionMoneyForm", TKind::Child, "房产销售管理", "房产销售代办费用查询"},
        {"房产销售管理", "房产已收代办费用查询", "PayCommissionMoneyForm", TKind::Child, "房产销售管理", "房产已收代办费用查询"},
        {"房产销售管理", "销售人员销售佣金查询", "SellRoomEmployeeMoneyForm", TKind::Child, "房产销售管理", "销售人员销售佣金查询"},
        {"房产销售管理", "房产事务提醒资料管理", "ClientAwakeForm", TKind::Child, "房产销售管理", "房产事务提醒资料管理"},
        {"房产销售管理", "按揭贷款月供计算", "MoneyAccrualCalculateForm", TKind::Child, "", ""},
        {"房产销售统计报表", "房产销售数据分析图表", "SellRoomSumPictureForm", TKind::Child, "房产销售统计报表", "房产销售数据分析图表"},
        {"房产销售统计报表", "房产销售数据统计报表", "SellRoomSumForm", TKind::Child, "房产销售统计报表", "房产销售数据统计报表"},
        {"房产销售统计报表", "房产销售已收帐款统计报表", "SellRoomMoneySumForm", TKind::Child, "房产销售统计报表", "房产销售已收帐款统计报表"},
        {"房产销售统计报表", "房产销售付款计划统计报表", "SellClientOughtMoneySumForm", TKind::Child, "房产销售统计报表", "房产销售付款计划统计报表"},
        {"房产销售统计报表", "房产销售代办费用统计报表", "SellCommissionSumForm", TKind::Child, "房产销售统计报表", "房产销售代办费用统计报表"},
        {"房产销售统计报表", "房产已收代办费用统计报表", "PayCommissionMoneySumForm", TKind::Child, "房产销售统计报表", "房产已收代办费用统计报表"},
        {"房产销售统计报表", "销售人员销售佣金统计报表", "SellRoomEmployeeMoneySumForm", TKind::Child, "房产销售统计报表", "销售人员销售佣金统计报表"},
        {"基本数据输入编辑", "金额小数位数及进位方式设置", "DecimalForm", TKind::Child, "基本数据录入编辑", "金额小数位数及进位方式设置"},
        {"基本数据输入编辑", "房产状态颜色录入编辑", "EditRoomStatusForm", TKind::Modal, "基本数据录入编辑", "房产状态颜色录入编辑"},
        {"基本数据输入编辑", "退房客户状态录入编辑", "EditReturnRoomStatusForm", TKind::Modal, "基本数据录入编辑", "退房客户状态录入编辑"},
        {"基本数据输入编辑", "看房客户状态录入编辑", "EditSeeClientStatusForm", TKind::Modal, "基本数据录入编辑", "看房客户状态录入编辑"},
        {"基本数据输入编辑", "公司部门资料录入编辑", "DeptForm", TKind::Child, "基本数据录入编辑", "公司部门资料录入编辑"},
        {"基本数据输入编辑", "公司员工资料录入编辑", "EmployeeForm", TKind::Child, "基本数据录入编辑", "公司员工资料录入编辑"},
        {"系统管理", "用户管理", "UserForm", TKind::Child, "", ""},
        {"系统管理", "用户口令修改", "PasswordChangeForm", TKind::ModalApp, "", ""},
        {"系统管理", "数据备份", "", TKind::Routine, "系统管理", "数据备份"},
        {"系统管理", "数据恢复", "", TKind::Routine, "", ""},
        {"系统管理", "过时数据删除", "DeleteDataForm", TKind::ModalApp, "系统管理", "过时数据删除"},
        {"系统管理", "设置输入法", "SelectImesForm", TKind::Routine, "", ""},
        {"系统管理", "设置主窗口图像", "", TKind::Routine, "", ""},
        {"系统管理", "改变主窗口颜色", "", TKind::Routine, "", ""},
        {"系统管理", "编号方式设置和修改", "SetAutoIDForm", TKind::Modal, "", ""},
        {"系统管理", "数据库连接参数设置", "", TKind::Routine, "系统管理", "数据库连接参数设置"},
        {"系统管理", "退出[T]", "", TKind::Routine, "", ""},
        {"帮助[F1]", "帮助", "", TKind::Routine, "", ""},
        {"帮助[F1]", "关于", "AboutForm", TKind::Routine, "", ""},
    };
    QMenuBar* bar = menuBar();
    QHash<QString, QMenu*> menus;
    for (const Row& row : rows) {
        const QString menuName = QString::fromUtf8(row.menu);
        // Looking up a new title inserts a null pointer, and the reference lets the next lines
        // fill that slot in place. A later insertion may move the slots, so the reference is used
        // only within this turn. Titles appear in the order in which the rows first name them.
        QMenu*& menu = menus[menuName];
        if (!menu)
            menu = bar->addMenu(menuName);
        TCommand c;
        c.Menu = menuName;
        c.Caption = QString::fromUtf8(row.caption);
        c.FormName = QString::fromUtf8(row.form);
        // Run looks at the kind only for commands without a handler in m_special. A Routine row
        // therefore needs such a handler: without one it would fall through to RunModalCommand, in
        // many cases with an empty form name.
        c.Kind = row.kind;
        c.Group = QString::fromUtf8(row.group);
        c.Program = QString::fromUtf8(row.program);
        c.Action = menu->addAction(CommandIcon(c.Caption), c.Caption);
        c.Action->setObjectName(c.Caption);
        const QString caption = c.Caption;
        // The lambda keeps the caption, not the local command, which is gone after this turn. Run
        // finds the stored command by it when the action fires.
        connect(c.Action, &QAction::triggered, this, [this, caption] { QZGuard([&] { Run(caption); }, this); });
        // Captions must be unique over all menus, since a second insert under the same caption
        // replaces the first command.
        m_commands.insert(c.Caption, c);
    }
    // Commands that a window of the property browser's group switches off.
    SetQZTag(m_commands[QStringLiteral("房产和客户资料录入编辑")].Action, 100);
    // These lookups with [] would insert an empty command for a caption that is not among the
    // rows, so the captions here must be spelled exactly as they are above.
    SetQZTag(m_commands[QStringLiteral("房产状态颜色录入编辑")].Action, 100);
    // Commands kept from sight, reached from the keyboard.
    for (const char* hidden : {"设置输入法", "设置主窗口图像", "改变主窗口颜色"})
        m_commands[QString::fromUtf8(hidden)].Action->setVisible(false);
    m_commands[QStringLiteral("退出[T]")].Action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    m_commands[QStringLiteral("帮助")].Action->setShortcut(QKeySequence(Qt::Key_F1));
    // Index 5: the window menu kept by the program manager.
    m_windowMenu = bar->addMenu(QString());
    // A hidden menu keeps its place among the menu bar's actions, so the index given to the
    // program manager still holds.
    m_windowMenu->menuAction()->setVisible(false);
}

// Returns null for an unknown caption, which callers must test, as RunPanelCommand does.
QAction* TMainForm::MenuCommand(const QString& caption) const
{
    auto it = m_commands.find(caption);
    return it == m_commands.end() ? nullptr : it->Action;
}

QStringList TMainForm::ChildWindowCommands() const
{
    QStringList captions;
    // The menus are walked instead of m_commands because a hash has no order: the result follows
    // the menus from left to right and top to bottom. Entries whose text is not a known command
    // are passed over, which keeps out whatever the window menu lists.
    for (QAction* menu : menuBar()->actions())
        if (menu->menu())
            for (QAction* a : menu->menu()->actions())
                if (auto it = m_commands.find(a->text()); it != m_commands.end() && it->Kind == TKind::Child)
                    captions << it->Caption;
    return captions;
}

void TMainForm::BuildToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    // A button is given by its object name, its tool tip and the caption of the command it runs.
    // An empty command means that the button closes the main window.
    struct Button {
        const char* name;
        const char* hint;
        const char* command;
    };
    static const Button buttons[] = {
        {"ToolButton2", "房产和客户资料录入编辑", "房产和客户资料录入编辑"},
        {"ToolButton4", "房产销售数据统计报表", "房产销售销控图表资料"},
        {"ToolButton3", "房产销售已收帐款查询", "房产销售已收帐款查询"},
        {"ToolButton1", "房产事务提醒资料管理", "房产事务提醒资料管理"},
        {"ToolButton6", "按揭贷款月供计算", "按揭贷款月供计算"},
        {"ToolButton8", "数据备份", "数据备份"},
        {"ToolButton9", "退出系统", ""},
    };
    for (const Button& b : buttons) {
        auto* tb = new QToolButton(ToolBar1);
        const QString command = QString::fromUtf8(b.command);
        tb->setObjectName(QString::fromUtf8(b.name));
        tb->setToolTip(QString::fromUtf8(b.hint));
        // Without a command the tool tip serves as the key for the icon. ToolButton9 is such a
        // case: its tip has a row of its own in CommandIcon, although no menu command bears that
        // caption.
        tb->setIcon(CommandIcon(command.isEmpty() ? tb->toolTip() : command));
        tb->setCursor(Qt::PointingHandCursor);
        ToolBar1->addWidget(tb);
        if (command.isEmpty())
            connect(tb, &QToolButton::clicked, this, [this] { close(); });
        else
            connect(tb, &QToolButton::clicked, this, [this, command] { QZGuard([&] { Run(command); }, this); });
    }
    // The same tag as on the two menu actions marked in BuildMenus; this button runs the first of
    // them, so both ways to that command carry it.
    SetQZTag(ToolBar1->findChild<QToolButton*>(QStringLiteral("ToolButton2")), 100);
}

void TMainForm::BuildPanels()
{
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("Panel1"));
    m_mdi->setBackground(kPanelColor);
    setCentralWidget(m_mdi);
    {
        // The frame the area gives a child window, as it gives it.
        QMdiSubWindow* probe = m_mdi->addSubWindow(new QWidget);
        // Measured once on a throw-away window, because UpdateChildArea needs the frame's size
        // before a real child window exists.
        m_childFrame = probe->contentsMargins();
        m_mdi->removeSubWindow(probe);
        // removeSubWindow takes the window out of the area but does not delete it, so it is
        // deleted here, and the widget inside goes with it.
        delete probe;
    }
    // The home area lies under the child windows.
    m_home = new QWidget(m_mdi->viewport());
    // This widget is a plain child of the viewport and belongs to no layout, so eventFilter and
    // ArrangePanels have to give it its size.
    m_home->setObjectName(QStringLiteral("PanelHome"));
    // Created before the two panels beside it, so it lies beneath them. It stays out of the layout
    // and is stretched over the whole home area by eventFilter. Image1 must remain a
    // TBackgroundLabel, because FormCreate and ChooseBackground cast it to that type unchecked.
    Image1 = new TBackgroundLabel(m_home);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->hide();
    auto* layout = new QHBoxLayout(m_home);
    auto* left = new QWidget(m_home);
    left->setObjectName(QStringLiteral("Panel4"));
    auto* leftLayout = new QVBoxLayout(left);
    // With the stretch of 4 added after the buttons, the spare height is split 1 to 4: of 500
    // spare pixels, 100 lie above the buttons and 400 below.
    leftLayout->addStretch(1);
    auto makeButton = [&](const QString& name, const QString& caption, int group) {
        auto* b = new TQZButton(left);
        b->setObjectName(name);
        b->SetCaption(caption);
        b->SetColor(0xC08000);
        b->setMinimumSize(150, 40);
        leftLayout->addWidget(b);
        // The group number is captured by value, since the button outlives this call. It is the
        // same number, 1 to 3, that ShowPanelGroup takes.
        connect(b, &TQZButton::clicked, this, [this, group] { ShowPanelGroup(group); });
        return b;
    };
    QZButton1 = makeButton(QStringLiteral("QZButton1"), kSale, 1);
    QZButton2 = makeButton(QStringLiteral("QZButton2"), kReport, 2);
    QZButton3 = makeButton(QStringLiteral("QZButton3"), QStringLiteral("基本数据录入编辑"), 3);
    leftLayout->addStretch(4);
    layout->addWidget(left);

    PanelShow = new QWidget(m_home);
    PanelShow->setObjectName(QStringLiteral("PanelShow"));
    PanelShow->setAutoFillBackground(true);
    QPalette white = PanelShow->palette();
    white.setColor(QPalette::Window, Qt::white);
    // The white fill hides the background picture behind this panel; the picture can still be seen
    // where neither the panel nor the buttons cover it.
    PanelShow->setPalette(white);
    auto* showLayout = new QVBoxLayout(PanelShow);
    m_panels = new QStackedWidget(PanelShow);
    showLayout->addWidget(m_panels);
    layout->addWidget(PanelShow, 1);

    auto makePanel = [&](const QString& name, const QStringList& commands) {
        auto* panel = new QListWidget(m_panels);
        panel->setObjectName(name);
        panel->setViewMode(QListView::IconMode);
        panel->setMovement(QListView::Static);
        panel->setResizeMode(QListView::Adjust);
        panel->setIconSize(QSize(48, 48));
        panel->setGridSize(QSize(150, 96));
        panel->setWordWrap(true);
        for (const QString& c : commands) {
            // The item's text is both what the user sees and the key of the command: a double
            // click passes it to RunPanelCommand. It must therefore equal a caption from
            // BuildMenus.
            auto* item = new QListWidgetItem(CommandIcon(c), c, panel);
            item->setToolTip(QStringLiteral("用鼠标左键双击图标"));
        }
        connect(panel, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem* item) { QZGuard([&] { RunPanelCommand(item->text()); }, this); });
        // The first page added becomes the current one, so PanelPay shows until ShowPanelGroup is
        // called.
        m_panels->addWidget(panel);
        return panel;
    };
    const QString awake = QStringLiteral("房产事务提醒资料管理");
    const QString loan = QStringLiteral("按揭贷款月供计算");
    PanelPay = makePanel(QStringLiteral("PanelPay"),
                         {QStringLiteral("房产和客户资料录入编辑"), QStringLiteral("房产销售销控图表资料"),
                          QStringLiteral("房产销售已收帐款查询"), QStringLiteral("房产销售付款计划查询"),
                          QStringLiteral("房产销售代办费用查询"), QStringLiteral("房产已收代办费用查询"),
                          QStringLiteral("销售人员销售佣金查询"), QStringLiteral("看房客户资料录入编辑"),
                          QStringLiteral("退房客户资料录入编辑"), awake, loan});
    PanelReport = makePanel(QStringLiteral("PanelReport"),
                            {QStringLiteral("房产销售数据分析图表"), QStringLiteral("房产销售数据统计报表"),
                             QStringLiteral("房产销售已收帐款统计报表"), QStringLiteral("房产销售付款计划统计报表"),
                             QStringLiteral("房产销售代办费用统计报表"), QStringLiteral("房产已收代办费用统计报表"),
                             QStringLiteral("销售人员销售佣金统计报表"), awake, loan});
    PanelBase = makePanel(QStringLiteral("PanelBase"),
                          {QStringLiteral("金额小数位数及进位方式设置"), QStringLiteral("房产状态颜色录入编辑"),
                           QStringLiteral("退房客户状态录入编辑"), QStringLiteral("看房客户状态录入编辑"),
                           QStringLiteral("公司部门资料录入编辑"), QStringLiteral("公司员工资料录入编辑"), awake, loan});
    // Installed after the home area and the picture exist, because the filter uses both without
    // testing them.
    m_mdi->viewport()->installEventFilter(this);

    auto* bar = statusBar();
    bar->setObjectName(QStringLiteral("QZStatusBar"));
    StatusPanel0 = new QLabel(bar);
    StatusPanel1 = new QLabel(bar);
    // The stretch factors 3 and 2 divide the width: of 1000 pixels the first label gets about 600
    // and the second about 400.
    bar->addWidget(StatusPanel0, 3);
    bar->addWidget(StatusPanel1, 2);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mdi->viewport() && event->type() == QEvent::Resize) {
        // On each resize of the viewport the home area and the picture are fitted by hand, and the
        // home area is put back beneath the child windows. The event then goes on to the base
        // class, so the area still does its own work with it.
        m_home->setGeometry(m_mdi->viewport()->rect());
        Image1->setGeometry(m_home->rect());
        m_home->lower();
        UpdateChildArea();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::FormCreate()
{
    // 1. The window fills the screen; its window area holds the child windows.
    setWindowState(Qt::WindowMaximized);
    // The window is not yet visible here, so this gives the estimate made from the screen;
    // showEvent and later resizes replace it with the real size.
    UpdateChildArea();
    // 3. Status bar.
    StatusPanel0->setText(SessionStatusCaption);
    StatusPanel1->setText(LocalNow().date().toString(QStringLiteral("yyyy年MM月dd日")));
    // 4, 6. The program manager and the single-instance guard.
    m_qzMain->DataBaseName = kDataBaseAlias;
    // The alias has to be set before the start. When Start returns false, nothing below runs: no
    // settings are read, no workstation number is taken and no table is created.
    if (!m_qzMain->Start(QStringLiteral("晴川房地产销售管理系统")))
        return;
    // 7-9, 13-15: what the database says of the company and its settings.
    ReadDatabaseSettings();
    // 10. This workstation's number.
    RegisterWorkstation();
    // 11. Background picture.
    const QString picture = m_qzMain->LoadBackgroundImage();
    // An empty path means that there is no picture, and Image1 stays hidden so that the panel
    // colour shows.
    if (!picture.isEmpty()) {
        static_cast<TBackgroundLabel*>(Image1)->SetPicture(QPixmap(picture));
        Image1->show();
    }
    // 12. Colour.
    const QString colour = ReadRegInteger(QStringLiteral("QZMintwoldColor"));
    // The setting is a decimal number as ChooseColor writes it, for example 12615680 for 0xC08000.
    // With no setting the area keeps kPanelColor.
    if (!colour.isEmpty())
        SetPanelColor(TColorToQColor(colour.toUInt()));
    SessionTempPath = GetTempDirectory();
    // 16. The import mapping table of the viewing clients (the tables as the
    // link has listed them at its opening).
    TQZDatabase& link = AliasDataBase(kDataBaseAlias);
    // The table is created just when the list lacks it. Its key is TABLE_FIELD_NAME, so one table
    // field can be paired with at most one EXCEL_FIELD_NAME.
    if (!link.Tables().contains(QStringLiteral("QZ_INTO_CLIENT_FIELD_TABLE")))
        ExecSQL(kDataBaseAlias,
                QStringLiteral("CREATE TABLE QZ_INTO_CLIENT_FIELD_TABLE (TABLE_FIELD_NAME VARCHAR(30) NOT NULL, "
                               "EXCEL_FIELD_NAME VARCHAR(30) NOT NULL, FIELD_ORDER INTEGER NULL, "
                               "CONSTRAINT PK_QZ_INTO_CLIENT_FIELD_TABLE PRIMARY KEY (TABLE_FIELD_NAME))"));
}

// Three small reads are joined into one statement, and the first column tells which read a row
// came from: 1 the company, 2 a field caption, 3 a switch. The two other columns are a name and
// its value. A name without a row is simply absent from the result, and the caller supplies the
// default.
TMainForm::TSessionStart TMainForm::ReadSessionStart()
{
    // The keys are the program's own: they travel as literals.
    const QStringList switches{kIdProjectRights, kIdAccountFormat, kIdDemandShowName};
    QStringList keys;
    for (const QString& k : switches)
        keys << QuotedStr(k);
    const QString sql =
        QStringLiteral("SELECT 1 AS KIND, COMPANY_ID AS NAME, COMPANY_NAME AS VALUE FROM SYS_COMPANY_TABLE "
                       "WHERE COMPANY_ID = 'G001' "
                       "UNION ALL SELECT 2, FIELD_NAME, FIELD_DISPLAY_NAME FROM SYS_EMPLOYEE_FIELD_TABLE "
                       "WHERE FIELD_NAME IN ('EMPLOYEE_ID', 'EMPLOYEE_NAME') "
                       "UNION ALL SELECT 3, NAME_ID, AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID IN (%1)")
            .arg(keys.join(QStringLiteral(", ")));
    TSessionStart start;
    auto q = OpenQuery(kDataBaseAlias, sql);
    // The loop tests isValid() before the first next(), as the query is taken to stand on its
    // first row already; calling next() first would skip that row. With no rows the loop does not
    // run.
    for (bool row = q->isValid(); row; row = q->next()) {
        const int kind = q->value(0).toInt();
        const QString name = FieldText(*q, 1), value = FieldText(*q, 2);
        if (kind == 1)
            start.CompanyName = value;
        else if (kind == 2 && !start.Captions.contains(name))
            start.Captions.insert(name, value);
        else if (kind == 3 && !start.Switches.contains(name))
            start.Switches.insert(name, value);
    }
    return start;
}

void TMainForm::ReadDatabaseSettings()
{
    // 7, 8, 9, 13, 14, 15: the company, the switches and the captions of the
    // employee number and name, in one round trip.
    const TSessionStart start = ReadSessionStart();
    SessionCompanyName = start.CompanyName;
    // A switch is on for this one value alone; a missing row gives an empty text and so counts as
    // off.
    SessionProjectRights = start.Switches.value(kIdProjectRights) == QStringLiteral("是");
    auto caption = [&](const QString& field, const QString& fallback) {
        const QString text = start.Captions.value(field);
        // Trimming serves the test only: a caption of mere spaces gives way to the fallback, while
        // any other text is used as stored, with its outer spaces.
        return text.trimmed().isEmpty() ? fallback : text;
    };
    SessionEmployeeIdCaption = caption(QStringLiteral("EMPLOYEE_ID"), QStringLiteral("员工编号"));
    SessionEmployeeNameCaption = caption(QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("员工姓名"));
    SessionAccountFormat = start.Switches.value(kIdAccountFormat) == QStringLiteral("是");
    SessionDemandShowName = start.Switches.value(kIdDemandShowName);
    if (SessionDemandShowName.isEmpty())
        SessionDemandShowName = QStringLiteral("看房客户往来");
}

// The order matters: kept reads are dropped before anything is read anew, and the company name is
// read before the title that shows it. The session dialog comes after the settings have been
// replaced.
void TMainForm::AfterRestore()
{
    // The database is another one now: its workstations, its company and
    // settings, and its users. This workstation's row went with the old
    // database; it takes its row again, by its name, with a number none of
    // the restored rows holds. What was kept of the old one's tables and
    // reads is read again.
    QZTableChanges::NoteAll();
    RegisterWorkstation();
    ReadDatabaseSettings();
    UpdateTitle();
    // Whoever goes on working is one of the restored database's users.
    if (RunSessionDialog() != QDialog::Accepted) {
        EndProgram();
        return;
    }
    // Asked after the dialog, because another user may have come in by then: group 3 for an
    // administrator, group 1 for others.
    ShowPanelGroup(SessionIsAdmin ? 3 : 1);
}

// Works out the room left for a child window's contents and shares it in SessionClientWidth and
// SessionClientHeight. It runs at creation, at the first show and on each viewport resize.
void TMainForm::UpdateChildArea()
{
    // The window area without menu, tool bar and status bar, once it is laid
    // out; before, what the screen will leave it: the screen less the frame
    // of a window of its own and the bars.
    QSize area = m_mdi->viewport()->size();
    // Before the window is visible the viewport's size means nothing yet. Example: a free screen
    // of 1920 by 1040, a title of 30 and bars of 80 together give 1912 by 922.
    if (!m_mdi->isVisible() || area.isEmpty()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
        int bars = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
        if (ToolBar1)
            bars += ToolBar1->sizeHint().height();
        area = QSize(available.width() - 8, available.height() - title - 8 - bars);
    }
    // The measured frame comes off last. With margins of 4 at the left, right and bottom and 30 at
    // the top, 1912 by 922 becomes 1904 by 888. The lower limit of 0 keeps a very small window
    // from giving negative sizes.
    SessionClientWidth = std::max(0, area.width() - m_childFrame.left() - m_childFrame.right());
    SessionClientHeight = std::max(0, area.height() - m_childFrame.top() - m_childFrame.bottom());
}

void TMainForm::RegisterWorkstation()
{
    // Cleared first, so that a failed attempt leaves no old number behind; FormDestroy takes an
    // empty value to mean that there is nothing to give back.
    SessionComputerID.clear();
    TQZDatabase& link = AliasDataBase(kDataBaseAlias);
    // Three tries at most. If the first two throw a database error and the third returns 7, the
    // number is "7". After three errors the method ends without a message and the number stays
    // empty. A result of 0 means that no number is free, and trying again would not help.
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            const int number = TakeWorkstationNumber(link, m_session);
            if (number == 0) {
                ShowMsgOn(nullptr, QStringLiteral("同时运行本系统的工作站已有99台，不能为本工作站分配编号"));
                return;
            }
            SessionComputerID = QString::number(number);
            return;
        } catch (const EDatabaseError&) {
            // another session came first: read again
        }
    }
}

void TMainForm::FormDestroy()
{
    // Done before anything else, so that no later request for a child window calls into a main
    // window that is being destroyed.
    SetChildWindowHost(nullptr);
    // Only this session's own row goes, and its host's number only with the
    // host's last session; a server away leaves the row to the host's next
    // session.
    TQZDatabase* link = TQZDatabase::Find(kDataBaseAlias);
    if (!SessionComputerID.isEmpty() && link && link->Connected()) {
        // This runs from the destructor, where an exception that escapes would end the program at
        // once, so a database error is dropped here.
        try {
            GiveBackWorkstationNumber(*link, m_session);
        } catch (const EDatabaseError&) {
        }
    }
}

void TMainForm::UpdateTitle() { setWindowTitle(SessionCompanyName + QStringLiteral("房地产销售管理系统")); }

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    // Set before FormShow, because its prompts run dialogs and another show event can arrive
    // meanwhile. Later shows, such as a return from being hidden, stop at the test above and do
    // not repeat the prompts.
    m_shown = true;
    // The windows the start-up prompts open take the area as it is shown.
    if (layout())
        layout()->activate();
    UpdateChildArea();
    QZGuard([this] { FormShow(); }, this);
}

void TMainForm::changeEvent(QEvent* event)
{
    // The event comes both when the window gains activation and when it loses it; isActiveWindow()
    // narrows it to the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        SessionHelpContext = 2;
    QMainWindow::changeEvent(event);
}

void TMainForm::FormShow()
{
    UpdateTitle();
    ArrangePanels();
    ShowPanelGroup(SessionIsAdmin ? 3 : 1);
    // The payment-due prompt.
    GetPayDatePrompt(SessionUserID, SessionPayPromptOn, SessionPayPromptDays);
    if (SessionPayPromptOn) {
        TProgramRights rights;
        // The right is asked silently here, unlike in RightGranted: a user who lacks it should see
        // no refusal at start-up for something they did not ask for.
        m_qzMain->GetProgramRights(kSale, QStringLiteral("房产销售付款计划查询"), rights, SessionUserID);
        if (rights.Browse) {
            const QString condition = GetPayDueCondition();
            if (condition != QLatin1String("NOT")) {
                // value() returns a copy, so clearing its group below lifts the check for this one
                // opening and leaves the stored command as it was.
                TCommand c = m_commands.value(QStringLiteral("房产销售付款计划查询"));
                c.Group.clear(); // the right was checked above
                // The properties are set by this callback because OpenChild calls it after
                // creating the window and before showing it, so they are in place at the first
                // show.
                OpenChild(c, [&](QWidget* w) {
                    w->setProperty("StartupPrompt", true);
                    w->setProperty("Condition", condition);
                    w->setProperty("PromptDays", SessionPayPromptDays);
                });
            }
        }
    }
    // Reminders.
    if (GetAwakeFlag(SessionUserID, kAwakeAtStartup)
        && m_qzMain->HasBrowseRight(kSale, QStringLiteral("房产事务提醒资料管理"), SessionUserID)) {
        // The value is a node from kAwakeStartupRanges, or -1 when the user chose none or nothing
        // matched.
        const int range = ChooseAwakeRange();
        if (range != -1) {
            TCommand c = m_commands.value(QStringLiteral("房产事务提醒资料管理"));
            c.Group.clear();
            // The window is listed under the name passed as the last argument instead of the
            // command's caption.
            OpenChild(c, [&](QWidget* w) {
                // The condition travels with its bound value.
                w->setProperty("Condition", QStringLiteral("STATUS = ?"));
                w->setProperty("ConditionParams", QVariantList{QStringLiteral("有效提醒")});
                w->setProperty("RangeIndex", range);
                w->setProperty("StartupPrompt", true);
            }, QStringLiteral("事务提醒资料管理"));
        }
    }
}

QString TMainForm::GetPayDueCondition()
{
    const TSqlDialect& d = AliasDataBase(kDataBaseAlias).Dialect();
    // The three values go in through one arg() call, so a percent sign inside an inserted
    // expression is not taken for a place marker. The text names columns through the alias A, so a
    // query that uses it must give the payment table that alias. With 7 prompt days the last part
    // ends in "<= 7", and no lower bound is set.
    const QString condition =
        QStringLiteral("((COALESCE(A.CHARGE_OWE_MONEY,0) > 0) AND (A.CHARGE_LIMIT_DATE IS NOT NULL) AND "
                       "(%1 <> '') AND (%2 <= %3))")
            .arg(d.ToText(QStringLiteral("A.CHARGE_LIMIT_DATE")),
                 d.DaysBetween(d.NowExpr(), QStringLiteral("A.CHARGE_LIMIT_DATE")),
                 QString::number(SessionPayPromptDays));
    // The opening bracket after WHERE is closed by the character added at the end. Through the
    // join, just payments whose room exists are counted.
    const double count = GetSQLFloat(
        kDataBaseAlias, QStringLiteral("SELECT COUNT(A.CHARGE_OUGHT_ID) FROM QZ_CLIENT_OUGHT_MONEY_TABLE A, QZ_ROOM_TABLE B "
                                       "WHERE ((A.ROOM_RECORD_ID = B.ROOM_RECORD_ID) AND ")
                            + condition + QLatin1Char(')'));
    if (count != 0)
        return condition;
    ShowMsg(QStringLiteral("没有符合提醒条件的付款计划"));
    // A marker, not SQL: FormShow compares with it and opens no window. The user has already been
    // told that nothing matched.
    return QStringLiteral("NOT");
}

int TMainForm::ChooseAwakeRange()
{
    const int answer = SelectItemQueryDialog2(QStringLiteral("到期事务"), QStringLiteral("今日事务"),
                                              QStringLiteral("本周事务"), QStringLiteral("本月事务"),
                                              QStringLiteral("事务提醒范围选择"));
    // Answers count from 1 and the table from 0, so answer 2 takes kAwakeStartupRanges[1]. An
    // answer outside the table, such as a cancelled dialog may give, ends here without a message.
    if (answer < 1 || answer > int(std::size(kAwakeStartupRanges)))
        return -1;
    // The reminder window's node of that range, counted as that window lists it.
    const int node = kAwakeStartupRanges[answer - 1];
    const TBoundSQL range = AwakeRangeCondition(AwakeRange(node, LocalNow().date()), QStringLiteral("AWAKE_DATE"),
                                                AliasDataBase(kDataBaseAlias).Dialect());
    // Values are bound in the order of their question marks: the status comes first in the text,
    // so it heads the list, and those of the range follow.
    const double count = GetSQLFloat(kDataBaseAlias,
                                     QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_AWAKE_TABLE WHERE STATUS = ? AND ")
                                         + range.Sql,
                                     QVariantList{QStringLiteral("有效提醒")} + range.Params);
    if (count == 0) {
        ShowMsg(QStringLiteral("没有符合条件的事务提醒记录"));
        return -1;
    }
    return node;
}

void TMainForm::ArrangePanels()
{
    if (m_home)
        m_home->setGeometry(m_mdi->viewport()->rect());
}

// Marks the button of group n as pressed with yellow text, the others as raised with white text,
// and brings up the matching panel. For n = 2 these are QZButton2 and PanelReport. A number
// outside 1 to 3 raises all three buttons and leaves the panel as it is.
void TMainForm::ShowPanelGroup(int n)
{
    TQZButton* buttons[] = {QZButton1, QZButton2, QZButton3};
    for (int i = 0; i < 3; ++i) {
        const bool current = i + 1 == n;
        buttons[i]->SetBevelStyle(current ? bbLowered : bbRaised);
        QPalette p = buttons[i]->palette();
        p.setColor(QPalette::ButtonText, current ? QColor(0xFF, 0xFF, 0x00) : QColor(Qt::white));
        p.setColor(QPalette::WindowText, current ? QColor(0xFF, 0xFF, 0x00) : QColor(Qt::white));
        buttons[i]->setPalette(p);
    }
    QListWidget* panels[] = {PanelPay, PanelReport, PanelBase};
    if (n >= 1 && n <= 3)
        m_panels->setCurrentWidget(panels[n - 1]);
}

// The reverse of ShowPanelGroup, read from the visible panel; PanelPay, like anything unexpected,
// counts as 1.
int TMainForm::CurrentPanelGroup() const
{
    if (m_panels->currentWidget() == PanelReport)
        return 2;
    if (m_panels->currentWidget() == PanelBase)
        return 3;
    return 1;
}

void TMainForm::RunPanelCommand(const QString& caption)
{
    QAction* action = MenuCommand(caption);
    // A double click on an icon does not pass through the action, so a command switched off in the
    // menu has to be stopped here.
    if (action && action->isEnabled())
        Run(caption);
}

// Tells the user when it refuses, so callers just stop on false. An empty group asks nothing and
// passes.
bool TMainForm::RightGranted(const TCommand& c)
{
    if (c.Group.isEmpty())
        return true;
    if (m_qzMain->HasBrowseRight(c.Group, c.Program, SessionUserID))
        return true;
    ShowMsgOn(nullptr, QStringLiteral("您没有在程序\"") + c.Program + QStringLiteral("\"中的权限"));
    return false;
}

// Asked before work that must not run beside open windows, such as backup and restore. It relies
// on the program manager's list, which OpenChild adds to, and shows its own message on false.
bool TMainForm::NoChildWindowOpen()
{
    if (m_qzMain->OpenForms().isEmpty())
        return true;
    ShowMsgOn(nullptr, QStringLiteral("请先关闭其它的窗口"));
    return false;
}

// Puts a window into the MDI area, or shows it again if it is there already. A child found in a
// frame keeps that frame, so calling this twice does not wrap it a second time.
void TMainForm::HostChild(QWidget* child)
{
    QMdiSubWindow* sub = nullptr;
    for (QMdiSubWindow* s : m_mdi->subWindowList())
        if (s->widget() == child)
            sub = s;
    if (!sub) {
        child->setAttribute(Qt::WA_DeleteOnClose);
        sub = m_mdi->addSubWindow(child);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(child->windowTitle());
        // a window that closes itself takes its frame with it
        QPointer<QMdiSubWindow> frame = sub;
        connect(child, &QObject::destroyed, this, [frame] {
            if (frame)
                frame->close();
        });
    }
    // Frame and child are shown separately, since either may have been hidden on its own.
    sub->show();
    child->show();
    m_mdi->setActiveSubWindow(sub);
}

// Returns the new window, or null when the form was already open or the right was refused. In
// neither of those cases is the prepare callback called. An open form is brought forward before
// rights are asked.
QWidget* TMainForm::OpenChild(const TCommand& c, const std::function<void(QWidget*)>& prepare, const QString& listed)
{
    if (m_qzMain->ActivateOpenForm(c.FormName)) {
        // shown again through its rights component
        for (const auto& entry : m_qzMain->OpenForms())
            if (entry.FormName == c.FormName)
                ShowChildForm(FindChildWindow(entry.Handle), SessionChildShowMode);
        return nullptr;
    }
    if (!RightGranted(c))
        return nullptr;
    // A form that is not registered is replaced by a placeholder bearing its name and caption, so
    // the command still opens something.
    QWidget* window = CreateRegisteredForm(c.FormName, this);
    if (!window)
        window = new TPlaceholderForm(c.FormName, c.Caption, this);
    window->setProperty("NotTopShow", true);
    if (c.FormName == QLatin1String("EdificeForm")) {
        window->setProperty("MainToolPanel", QVariant::fromValue<QObject*>(ToolBar1));
        window->setProperty("MainMenuRef", QVariant::fromValue<QObject*>(menuBar()));
    }
    if (prepare)
        prepare(window);
    ShowChildForm(window, SessionChildShowMode);
    const QString caption = c.Caption;
    // The callback holds the caption by value because c may be a caller's local copy, as in
    // FormShow. Run then comes back to this method, finds the form open and brings it forward.
    m_qzMain->RegisterOpenForm(c.FormName, ChildWindowId(window), [this, caption] { QZGuard([&] { Run(caption); }, this); },
                               listed.isEmpty() ? c.Caption : listed);
    return window;
}

// Asks for no right itself, so callers must have done that. The dialog is owned here and deleted
// on return; of a window that is not a QDialog nothing is shown. A ModalApp form gets no parent, a
// Modal one has the main window.
void TMainForm::RunModalCommand(const TCommand& c)
{
    std::unique_ptr<QWidget> window(CreateRegisteredForm(c.FormName, c.Kind == TKind::ModalApp ? nullptr : this));
    if (!window)
        window = std::make_unique<TPlaceholderDialog>(c.FormName, c.Caption, c.Kind == TKind::ModalApp ? nullptr : this);
    window->setProperty("NotTopShow", true);
    if (auto* dialog = qobject_cast<QDialog*>(window.get()))
        RunModal(*dialog);
}

void TMainForm::BuildSpecialCommands()
{
    // Commands with rules of their own; every other one opens its window.
    auto s = [this](const char* caption, std::function<void(const TCommand&)> run) {
        // The caption must be the one used in BuildMenus, since Run looks here with it. A handler
        // found here replaces Run's usual path and its check of rights, so it has to ask
        // RightGranted or SessionIsAdmin itself where that is wanted.
        m_special.insert(QString::fromUtf8(caption), std::move(run));
    };
    s("用户管理", [this](const TCommand& c) {
        if (m_qzMain->ActivateOpenForm(c.FormName))
            return;
        if (!SessionIsAdmin) {
            ShowMsgOn(nullptr, QStringLiteral("您没有在程序\"人员管理\"中的权限"));
            return;
        }
        OpenChild(c);
    });
    s("数据备份", [this](const TCommand& c) {
        // The tests run from left to right and stop at the first failure, so the user sees one
        // message at most.
        if (NoChildWindowOpen() && RightGranted(c))
            BackupDatabase(AliasDataBase(kDataBaseAlias));
    });
    s("数据恢复", [this](const TCommand&) {
        if (!SessionIsAdmin) {
            ShowMsg(QStringLiteral("只有系统管理员才能有恢复数据库的权限"));
            // Called for its message alone; the command stops here whatever the answer.
            NoChildWindowOpen();
            return;
        }
        // AfterRestore follows only a restore that reported success; otherwise the session goes on
        // with the settings it has.
        if (NoChildWindowOpen() && RestoreDatabase(AliasDataBase(kDataBaseAlias)))
            AfterRestore();
    });
    s("过时数据删除", [this](const TCommand& c) {
        // If the window is already open it is brought forward and nothing more is asked; otherwise
        // the other windows must be closed and the right held before the dialog runs.
        if (!m_qzMain->ActivateOpenForm(c.FormName) && NoChildWindowOpen() && RightGranted(c))
            RunModalCommand(c);
    });
    s("用户口令修改", [this](const TCommand& c) {
        if (!m_qzMain->ActivateOpenForm(c.FormName))
            RunModalCommand(c);
    });
    s("编号方式设置和修改", [this](const TCommand& c) {
        if (!SessionIsAdmin) {
            ShowMsg(QStringLiteral("只有系统管理员才能有设置修改编号方式的权限"));
            return;
        }
        if (NoChildWindowOpen())
            RunModalCommand(c);
    });
    s("数据库连接参数设置", [this](const TCommand& c) {
        if (RightGranted(c))
            ChangeServerLink();
    });
    s("设置输入法", [this](const TCommand&) { ChooseIme(); });
    s("设置主窗口图像", [this](const TCommand&) { ChooseBackground(); });
    s("改变主窗口颜色", [this](const TCommand&) { ChooseColor(); });
    s("帮助", [this](const TCommand&) { OpenHelp(); });
    s("关于", [this](const TCommand&) {
        std::unique_ptr<QWidget> about(CreateRegisteredForm(QStringLiteral("AboutForm"), this));
        // There is no placeholder here: if no form is registered under that name, the command does
        // nothing.
        if (auto* dialog = qobject_cast<QDialog*>(about.get()))
            RunModal(*dialog);
    });
    s("退出[T]", [this](const TCommand&) { close(); });
}

// The common end of menu, tool bar and panels. An unknown caption is ignored.
void TMainForm::Run(const QString& caption)
{
    auto it = m_commands.find(caption);
    if (it == m_commands.end())
        return;
    const TCommand& c = *it;
    // A handler of its own goes before the kind: the user management row is a Child, yet its
    // handler runs first and asks for an administrator.
    if (auto special = m_special.find(caption); special != m_special.end()) {
        special.value()(c);
        return;
    }
    // OpenChild asks for the right itself, after looking for an open window, while RunModalCommand
    // does not, so for modal commands it is asked here.
    if (c.Kind == TKind::Child)
        OpenChild(c);
    else if (RightGranted(c))
        RunModalCommand(c);
}

void TMainForm::ChooseIme()
{
    TSelectImesForm picker(this);
    if (RunModal(picker) != QDialog::Accepted)
        return;
    // Kept in the session for use now and in the registry for later; a cancelled dialog changes
    // neither.
    SessionImeName = picker.ChosenName();
    WriteRegString(QStringLiteral("QZMintwoldImes"), SessionImeName);
}

void TMainForm::ChooseBackground()
{
    TSelectItemsForm form(this);
    form.setWindowTitle(QStringLiteral("操作选择窗口"));
    form.RadioButton1->setText(QStringLiteral("设置新的窗口背景图像"));
    form.RadioButton2->setText(QStringLiteral("清除窗口背景图像"));
    if (RunModal(form) != QDialog::Accepted)
        return;
    // Clearing removes the stored picture and hides the label, which lets the panel colour show
    // again.
    if (form.RadioButton2->isChecked()) {
        m_qzMain->ClearBackgroundImage();
        Image1->hide();
        return;
    }
    const QString path = m_qzMain->ChooseBackgroundImage();
    // An empty path means that no picture was chosen, and the present one stays.
    if (!path.isEmpty()) {
        static_cast<TBackgroundLabel*>(Image1)->SetPicture(QPixmap(path));
        Image1->show();
    }
}

void TMainForm::ChooseColor()
{
    const QColor colour = QColorDialog::getColor(m_mdi->background().color(), this);
    // Cancelling the colour dialog gives an invalid colour, and then neither the window nor the
    // setting changes.
    if (!colour.isValid())
        return;
    ShowMsgOn(nullptr, QStringLiteral("如果有主窗口图像，只有在\"改变主窗口图像\"菜单里清除窗口背景图像，才能看到主窗口颜色"));
    SetPanelColor(colour);
    // Saved as a decimal text, the form in which FormCreate reads it back at the next start.
    WriteRegString2(QStringLiteral("QZMintwoldColor"), QString::number(QColorToTColor(colour)));
}

void TMainForm::SetPanelColor(const QColor& color) { m_mdi->setBackground(color); }

void TMainForm::OpenHelp()
{
    // The help file lies beside the program unless the setting names a path;
    // when the desktop cannot show it, the user is told which file failed.
    const QString file = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(SessionHelpFile);
    // The file is tested before the desktop is asked to open it, so a missing file gives the same
    // message as a failed opening. A relative setting is resolved against the program's folder:
    // help.pdf for a program in C:/App becomes C:/App/help.pdf, while an absolute path stays as it
    // is.
    if (!QFileInfo(file).isFile() || !QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        ShowMsgOn(this, QStringLiteral("帮助文件打开过程发生错误：") + QDir::toNativeSeparators(file));
}
