/*
 * Lets a user design a report template on a page control and moves the template between that page
 * and a database table, a file or a stream lent by the caller. Menus, tool bar and pop-up are
 * built from command rows whose actions act on the page, mostly on its current or selected cells,
 * and the format bar writes its settings into the same cells. DatabaseMode, FileMode and
 * StreamMode decide where a plain save goes, and Saved decides whether closing asks first.
 * TakeInput comes before the window is shown, because FormShow fills the field lists from the
 * stored input. Preview and print run on a serialized copy of the page, so unsaved edits are
 * included.
 */
#include "ReportDesignFormUnit.h"

#include "MarginkFormUnit.h"
#include "QZErrorUnit.h"
#include "QZIconTheme.h"
#include "QZListRoutinesUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZPrinters.h"
#include "QZSessionUnit.h"
#include "ReportControlUnit.h"
#include "ReportDialogsUnit.h"
#include "ReportRunTimeUnit.h"
#include "ReportStoreUnit.h"
#include "SavePrintTableEditFormUnit.h"
#include "SavePrintTableFormUnit.h"

#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {
// The window, the scroll viewport and the page holder share this colour, so the area round the
// page looks like one surface.
const QColor kBackground(64, 128, 128);
// The strips beside the scroll box.
constexpr int kLeftStrip = 8;
// With the left strip this narrows the scroll box: in a window 1024 wide it gets 1024 - 8 - 7 =
// 1009.
constexpr int kRightStrip = 7;
// The tool bar and the format bar together.
constexpr int kBarsHeight = 68;
// The size used when the size box holds no positive whole number, or when a chosen font carries no
// point size.
constexpr int kDefaultPoints = 9;

// A bar of the window in the application's colours, not the window's own.
void KeepApplicationLook(QWidget* w)
{
    // Child widgets inherit the window's palette, so without this the bars would take on its
    // background colour. Only the Window role is put back; the other roles stay as inherited.
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    w->setPalette(palette);
    // A plain child widget does not paint its own background by default, so the palette alone
    // would leave the window's colour showing through.
    w->setAutoFillBackground(true);
}

// Offered both when opening and when saving; the save dialog adds the matching suffix "Rep"
// itself.
const QString kRepFilter = QStringLiteral("报表模板文件 (*.Rep)");
const QString kAllFilter = QStringLiteral("All Files (*.*)");
} // namespace

// A command: its text (menu text, or the tool button's hint), the caption a
// tool button shows instead of an icon, its shortcut and icon, and what it does.
struct TReportDesignForm::TCommandRow {
    // Becomes the action's object name, which Command() can look up. The pop-up menu and the
    // preview button are tied to their actions this way, so renaming a row means changing those
    // places too.
    const char* Name;
    const char* Text;
    // Left empty for an icon button. When set, it replaces the text on the button and Text moves
    // to the hint.
    const char* Caption;
    const char* Shortcut;
    // A theme icon name. When it is empty no icon is set at all, and Fallback is not used either.
    const char* Icon;
    QStyle::StandardPixmap Fallback;
    // May be empty, in which case the action exists but is connected to nothing.
    std::function<void(TReportDesignForm&)> Run;
    // A bit set of the constants below; values are tested with "&", so a new flag needs a bit of
    // its own (4, 8 and so on).
    int Flags = 0;
};

namespace {
// TCommandRow::Flags
constexpr int kSeparatorBefore = 1;
// The action is still created and registered, so it can be found and triggered; only its button is
// not shown.
constexpr int kHidden = 2;
} // namespace

// Builds the page first, then the bars that act on it, then the layout that holds them. The Build
// methods have to run before the layout code, because it uses the ToolBar, FormatBar and MainMenu
// they create.
TReportDesignForm::TReportDesignForm(QWidget* owner) : TQZForm(owner)
{
    setObjectName(kReportDesignFormName);
    setWindowTitle(DesignMsg::NoTemplate);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setAutoFillBackground(true);

    ReportRunTime = new TReportRunTime(this);
    ReportRunTime->setObjectName(QStringLiteral("ReportRunTime"));

    Page = new TReportControl;
    Page->setObjectName(QStringLiteral("ReportControl"));
    Page->DesignerEdit = true;
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // The holder is not stretched to the viewport by the scroll area; CentrePage works out its
    // size, and that size decides when scroll bars appear.
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("PageHolder"));
    // The page is a free child of the holder, in no layout, so that CentrePage can move it and
    // SetZoom can change its size.
    Page->setParent(holder);
    ScrollBox->setWidget(holder);
    ScrollBox->viewport()->setPalette(palette);
    ScrollBox->viewport()->setAutoFillBackground(true);
    holder->setPalette(palette);
    holder->setAutoFillBackground(true);
    // Scroll bars can change the room in the viewport without the window being resized; the filter
    // centres the page again in that case.
    ScrollBox->viewport()->installEventFilter(this);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setMinimumHeight(20);

    // The menus come first: their actions then stand first in m_commands, and Command() returns
    // the first match where a menu item and a tool button share a text such as "保存".
    BuildMenus();
    BuildToolBar();
    BuildFormatBar();

    auto* bars = new QWidget(this);
    bars->setObjectName(QStringLiteral("CoolBar"));
    bars->setFixedHeight(kBarsHeight);
    auto* barsLayout = new QVBoxLayout(bars);
    barsLayout->setContentsMargins(0, 0, 0, 0);
    barsLayout->setSpacing(0);
    barsLayout->addWidget(ToolBar);
    barsLayout->addWidget(FormatBar);
    // The bars keep the look of the application; only the page's
    // surroundings are in the window's colour.
    for (QWidget* w : {static_cast<QWidget*>(bars), static_cast<QWidget*>(StatusBar)})
        KeepApplicationLook(w);

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(kLeftStrip, 0, kRightStrip, 0);
    middle->addWidget(ScrollBox);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bars);
    layout->addLayout(middle, 1);
    layout->addWidget(StatusBar);
    // Set through the layout, so the menu bar sits above the contents and takes its height out of
    // the space the layout shares out.
    layout->setMenuBar(MainMenu);

    // Typing in a cell and dragging a column happen inside the page control, so these signals are
    // how the window learns that the template differs from what was stored.
    connect(Page, &TReportControl::Edited, this, [this] { Changed(); });
    connect(Page, &TReportControl::ColumnDragged, this, [this] { Changed(); });
    connect(Page, &TReportControl::CellMenuRequested, this, [this](const QPoint& at) { PopupMenu->popup(at); });

    // The page needs its dimensions before the window is laid out, because the resize handling
    // reads PageWidth and PageHeight to find the fitting zoom.
    Page->CalcPageSize();
    resize(1024, 700);
    setWindowState(Qt::WindowMaximized);
}

// The handlers run here, while the members and the child widgets still exist; by the time the base
// class destructor runs, the members of this class are gone.
TReportDesignForm::~TReportDesignForm() { RunDestroyHandlers(); }

// Turns a row into an action owned by the window, registers it for Command() and returns it. The
// caller still has to put it into a menu or a bar.
QAction* TReportDesignForm::MakeCommand(const TCommandRow& row)
{
    auto* action = new QAction(QString::fromUtf8(row.Text), this);
    action->setObjectName(QString::fromLatin1(row.Name));
    // Both a null pointer and an empty text mean "no shortcut". The tool bar rows leave it empty,
    // which keeps a key from being claimed twice, by the menu item and by the button.
    if (row.Shortcut && *row.Shortcut)
        action->setShortcut(QKeySequence(QString::fromLatin1(row.Shortcut)));
    if (row.Icon && *row.Icon)
        action->setIcon(ThemeIcon(QString::fromLatin1(row.Icon), row.Fallback));
    // The function is copied into the lambda, because the rows are local lists that are gone once
    // the Build method returns. QZGuarded wraps the call with this window as its context.
    if (row.Run)
        connect(action, &QAction::triggered, this, QZGuarded([this, run = row.Run] { run(*this); }, this));
    // The shortcuts work wherever the focus is in the window.
    addAction(action);
    // The order of registration counts, since Command() searches this list from the front.
    m_commands << action;
    return action;
}

// Finds an action by its text, hint, icon text or object name, whichever matches first in order of
// registration. The text has to include its mnemonic, for example "打开(&O)". Gives nullptr when
// nothing matches, so a caller that uses the result directly must pass a name known to exist.
QAction* TReportDesignForm::Command(const QString& text) const
{
    for (QAction* a : m_commands)
        if (a->text() == text || a->toolTip() == text || a->iconText() == text || a->objectName() == text)
            return a;
    return nullptr;
}

namespace {
using TForm = TReportDesignForm;
// The page's table commands by their menu and pop-up texts.
std::function<void(TForm&)> TableCommand(void (TReportControl::*command)())
{
    // The member pointer is captured by value, so one function serves the menu rows and the tool
    // buttons alike, and the command is applied to whichever form is passed in at the time of the
    // call.
    return [command](TForm& f) {
        // Adding a line copies the line of the current cell.
        if (command == &TReportControl::AddLine && !f.Page->CurrentCell)
            return;
        (f.Page->*command)();
        // Clears the flag FormCloseQuery looks at, so closing the window after this command asks
        // about saving. The early return above leaves the flag as it was, because nothing changed.
        f.Saved = false;
    };
}
} // namespace

// Creates the menu bar and the page's pop-up menu. The menu actions must exist before the pop-up
// part runs, since the pop-up items only forward to them.
void TReportDesignForm::BuildMenus()
{
    auto* bar = MainMenu = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu"));
    // The menu bar is not inside the bars widget that the constructor treats this way, so it gets
    // its colours here.
    KeepApplicationLook(bar);
    const QList<TCommandRow> file{
        {"menu_open", "打开(&O)", "", "Ctrl+O", "document-open", QStyle::SP_DialogOpenButton, &TForm::OpenTemplate},
        {"menu_close", "关闭(&C)", "", "", "", QStyle::SP_CustomBase, &TForm::CloseTemplate},
        {"menu_save", "保存", "", "F2", "document-save", QStyle::SP_DialogSaveButton, [](TForm& f) { f.SaveTemplate(); }},
        {"menu_saveAs", "另存为(&S)", "", "Ctrl+S", "document-save-as", QStyle::SP_DialogSaveButton,
         [](TForm& f) { f.SaveTemplateAs(); }},
        {"menu_setup", "报表属性设置(&M)", "", "", "document-properties", QStyle::SP_FileDialogDetailedView, &TForm::PageSetup},
        {"menu_exit", "退出(&X)", "", "Alt+F4", "application-exit", QStyle::SP_DialogCloseButton, [](TForm& f) { f.close(); }},
    };
    // Commands that need a dialog or further steps name a method of the form; plain page commands
    // go through TableCommand.
    const QList<TCommandRow> table{
        {"menu_newTable", "新建表格(&N)", "", "Ctrl+N", "", QStyle::SP_CustomBase, &TForm::NewTable},
        {"menu_insertLine", "插入行(&I)", "", "", "", QStyle::SP_CustomBase, TableCommand(&TReportControl::InsertLine)},
        {"menu_addLine", "添加行(&A)", "", "", "", QStyle::SP_CustomBase, TableCommand(&TReportControl::AddLine)},
        {"menu_deleteLine", "删除行(&D)", "", "", "", QStyle::SP_CustomBase, TableCommand(&TReportControl::DeleteLine)},
        {"menu_insertCell", "插入单元格", "", "", "", QStyle::SP_CustomBase, TableCommand(&TReportControl::InsertCell)},
        {"menu_addCell", "添加单元格", "", "", "", QStyle::SP_CustomBase, TableCommand(&TReportControl::AddCell)},
        {"menu_deleteCell", "删除单元格", "", "", "", QStyle::SP_CustomBase, TableCommand(&TReportControl::DeleteCell)},
        {"menu_combine", "合并单元格(&C)", "", "", "", QStyle::SP_CustomBase, TableCommand(&TReportControl::CombineCells)},
        {"menu_vsplit", "纵向拆分单元格", "", "", "", QStyle::SP_CustomBase, &TForm::SplitIntoSeveral},
        {"menu_split", "拆分单元格(&L)", "", "", "", QStyle::SP_CustomBase,
         [](TForm& f) {
             f.Page->SplitCell();
             // After the split the selected cells are given the font the format bar shows.
             f.Page->SetSelectedCellLogFont(f.BarFont());
             f.Saved = false;
         }},
        {"menu_border", "边框线", "", "", "", QStyle::SP_CustomBase, &TForm::CellBorder},
        {"menu_diagonal", "斜线", "", "", "", QStyle::SP_CustomBase, &TForm::CellDiagonal},
        {"menu_font", "字体...", "", "", "", QStyle::SP_CustomBase, &TForm::CellFont},
        {"menu_color", "颜色...", "", "", "", QStyle::SP_CustomBase, &TForm::CellColor},
    };
    QMenu* fileMenu = bar->addMenu(QStringLiteral("文件(&F)"));
    for (const TCommandRow& row : file)
        fileMenu->addAction(MakeCommand(row));
    QMenu* tableMenu = bar->addMenu(QStringLiteral("表格(&T)"));
    for (const TCommandRow& row : table)
        tableMenu->addAction(MakeCommand(row));

    // The page's pop-up menu repeats the cell commands under texts of its own.
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // Pairs the pop-up's text with the object name of the menu action it stands for. The texts
    // differ in places: "拆分纵向单元格" here triggers "menu_vsplit", which the menu calls "纵向拆分单元格".
    const QList<QPair<const char*, const char*>> popup{
        {"插入行", "menu_insertLine"},   {"添加行", "menu_addLine"},      {"删除行", "menu_deleteLine"},
        {"插入单元格", "menu_insertCell"}, {"添加单元格", "menu_addCell"}, {"删除单元格", "menu_deleteCell"},
        {"合并单元格", "menu_combine"},  {"拆分纵向单元格", "menu_vsplit"}, {"拆分单元格", "menu_split"},
        {"边框线", "menu_border"},       {"斜线", "menu_diagonal"},      {"字体...", "menu_font"},
        {"颜色...", "menu_color"}};
    for (const auto& [text, name] : popup) {
        // Looked up by object name, which must match a row above exactly; an unknown name would
        // give nullptr and the item would do nothing.
        QAction* target = Command(QString::fromLatin1(name));
        QAction* item = PopupMenu->addAction(QString::fromUtf8(text));
        // Triggering the menu action instead of repeating its code keeps both entries doing the
        // same thing, guard included.
        connect(item, &QAction::triggered, target, &QAction::trigger);
    }
}

// Builds the buttons from rows as the menus are, then adjusts hint, caption, separator and
// visibility for each, which the menu items do not need.
void TReportDesignForm::BuildToolBar()
{
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setIconSize(QSize(20, 20));
    const QList<TCommandRow> buttons{
        {"tool_open", "打开报表模板文件", "", "", "document-open", QStyle::SP_DialogOpenButton, &TForm::OpenTemplate},
        {"tool_save", "保存", "", "", "document-save", QStyle::SP_DialogSaveButton, [](TForm& f) { f.SaveTemplate(); }},
        {"tool_close", "关闭当前文件", "", "", "document-close", QStyle::SP_DialogDiscardButton, &TForm::CloseTemplate, kSeparatorBefore},
        {"tool_setup", "打印设置", "", "", "document-page-setup", QStyle::SP_FileDialogDetailedView, &TForm::PageSetup},
        {"tool_newTable", "新建表格", "", "", "document-new", QStyle::SP_FileIcon, &TForm::NewTable, kSeparatorBefore},
        {"tool_insertLine", "插入一行表格", "", "", "insert-text", QStyle::SP_ArrowUp,
         TableCommand(&TReportControl::InsertLine)},
        {"tool_addLine", "添加一行表格", "", "", "list-add", QStyle::SP_ArrowDown, TableCommand(&TReportControl::AddLine)},
        {"tool_deleteLine", "删除一行表格", "", "", "list-remove", QStyle::SP_DialogNoButton,
         TableCommand(&TReportControl::DeleteLine)},
        {"tool_addCell", "添加单元格", "", "", "go-last", QStyle::SP_ArrowRight, TableCommand(&TReportControl::AddCell)},
        {"tool_insertCell", "插入一个单元格", "", "", "go-first", QStyle::SP_ArrowLeft,
         TableCommand(&TReportControl::InsertCell)},
        {"tool_deleteCell", "删除单元格", "", "", "edit-delete", QStyle::SP_TrashIcon,
         TableCommand(&TReportControl::DeleteCell)},
        {"tool_combine", "合并单元格", "合", "", "", QStyle::SP_CustomBase, TableCommand(&TReportControl::CombineCells), kSeparatorBefore},
        {"tool_vsplit", "纵向拆分单元格", "拆", "", "", QStyle::SP_CustomBase, &TForm::SplitIntoSeveral},
        {"tool_split", "拆分单元格", "", "", "", QStyle::SP_CustomBase, TableCommand(&TReportControl::SplitCell), kHidden},
        {"tool_border", "单元格边框设置", "", "", "format-border-set-all", QStyle::SP_TitleBarNormalButton, &TForm::CellBorder},
        {"tool_diagonal", "单元格斜线设置", "", "", "draw-line", QStyle::SP_LineEditClearButton, &TForm::CellDiagonal},
        {"tool_font", "字体设置", "", "", "preferences-desktop-font", QStyle::SP_FileDialogInfoView, &TForm::CellFont},
        {"tool_color", "单元格颜色设置", "", "", "color-fill", QStyle::SP_DesktopIcon, &TForm::CellColor},
        {"tool_preview", "打印预览", "", "", "document-print-preview", QStyle::SP_FileDialogContentsView, &TForm::Preview, kSeparatorBefore},
        {"tool_print", "打印", "", "", "document-print", QStyle::SP_DriveFDIcon, &TForm::PrintTemplate},
        {"tool_fit", "宿放为窗口大小", "", "", "zoom-fit-best", QStyle::SP_TitleBarMaxButton, &TForm::FitZoom, kSeparatorBefore},
        {"tool_zoomIn", "", "", "", "zoom-in", QStyle::SP_ArrowUp, [](TForm& f) { f.ChangeZoom(10); }},
        {"tool_zoomOut", "", "", "", "zoom-out", QStyle::SP_ArrowDown, [](TForm& f) { f.ChangeZoom(-10); }},
        {"tool_picture", "填图片", "", "", "insert-image", QStyle::SP_DirIcon, &TForm::FillPicture, kSeparatorBefore},
        {"tool_clearPicture", "清图片", "", "", "edit-clear", QStyle::SP_DialogResetButton, &TForm::ClearPicture},
        {"tool_exit", "退出", "", "", "application-exit", QStyle::SP_DialogCloseButton, [](TForm& f) { f.close(); }},
    };
    // Each action has to be added to the bar before its button can be styled or a separator placed
    // in front of it.
    for (const TCommandRow& row : buttons) {
        QAction* action = MakeCommand(row);
        const QString caption = QString::fromUtf8(row.Caption);
        if (!caption.isEmpty()) {
            // The hint is taken from the text before the text is overwritten. For "tool_combine"
            // the hint becomes "合并单元格" and the button shows "合"; in the other order both would be
            // "合".
            action->setToolTip(action->text());
            action->setIconText(caption);
            action->setText(caption);
        } else {
            action->setToolTip(action->text());
        }
        ToolBar->addAction(action);
        // The tool button is made by the bar when the action is added, so it can be asked for only
        // after addAction. Caption buttons show text, the others an icon.
        if (auto* button = qobject_cast<QToolButton*>(ToolBar->widgetForAction(action)))
            button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
        if (row.Flags & kSeparatorBefore)
            ToolBar->insertSeparator(action);
        // A button of the table commands that the bar does not show.
        action->setVisible(!(row.Flags & kHidden));
    }
    // Kept so that SetPreviewEnabled need not search for it. The name has to match the row above,
    // as the pointer is used there without a check.
    m_preview = Command(QStringLiteral("tool_preview"));
}

// Builds the controls whose settings are written into cells. Combo boxes are connected to
// "activated" and buttons to "triggered", signals that come from the user's action and not from
// setCurrentIndex or setChecked, so filling or resetting the bar does not alter the template.
void TReportDesignForm::BuildFormatBar()
{
    FormatBar = new QToolBar(this);
    FormatBar->setObjectName(QStringLiteral("FormatBar"));
    FormatBar->setIconSize(QSize(20, 20));
    // Equal minimum and maximum width fix the box, so long font or field names do not push the
    // rest of the bar aside.
    auto combo = [this](const char* name, int width, bool editable) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(editable);
        box->setMinimumWidth(width);
        box->setMaximumWidth(width);
        return box;
    };
    FontName = combo("FontName", 120, false);
    FontName->addItems(QFontDatabase::families());
    FontName->setMaxVisibleItems(15);
    // Editable, so a size missing from the list can be typed. The text can therefore be anything,
    // and BarFont checks it.
    FontSize = combo("FontSize", 52, true);
    FontSize->addItems({"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"});
    // The second entry of each, then "宋体" when the screen has it.
    FontName->setCurrentIndex(FontName->count() > 1 ? 1 : 0);
    // Index 1 is "9", the same size as kDefaultPoints.
    FontSize->setCurrentIndex(1);
    // findText gives -1 when the font is not installed; the choice made above then stays.
    if (const int song = FontName->findText(QStringLiteral("宋体")); song >= 0)
        FontName->setCurrentIndex(song);
    FormatBar->addWidget(FontName);
    FormatBar->addWidget(FontSize);
    connect(FontName, &QComboBox::activated, this, QZGuarded([this] { ApplyBarFont(); }, this));
    connect(FontSize, &QComboBox::activated, this, QZGuarded([this] { ApplyBarFont(); }, this));

    // Makes a checkable button, registers it for Command() and adds it to the format bar. It
    // connects nothing: the caller decides whether a click applies the font or the alignment.
    auto toggle = [this](const char* name, const char* text, const char* icon, QStyle::StandardPixmap fallback) {
        auto* action = new QAction(ThemeIcon(QString::fromLatin1(icon), fallback), QString::fromUtf8(text), this);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        m_commands << action;
        FormatBar->addAction(action);
        return action;
    };
    FormatBar->addSeparator();
    action_bold = toggle("action_bold", "粗体", "format-text-bold", QStyle::SP_CustomBase);
    action_italic = toggle("action_italic", "斜体", "format-text-italic", QStyle::SP_CustomBase);
    action_underline = toggle("action_underline", "下划线", "format-text-underline", QStyle::SP_CustomBase);
    for (QAction* a : {action_bold, action_italic, action_underline})
        connect(a, &QAction::triggered, this, QZGuarded([this] { ApplyBarFont(); }, this));

    // Each group: one button pressed or none.
    struct TAlignRow {
        const char* Name;
        const char* Text;
        const char* Icon;
        QStyle::StandardPixmap Fallback;
    };
    // Takes the member pointer by reference so that the new group is stored in HorzAlign or
    // VertAlign. The lambda itself is used only within this method.
    auto group = [this, &toggle](QActionGroup*& g, const QList<TAlignRow>& rows) {
        FormatBar->addSeparator();
        g = new QActionGroup(this);
        // Lets a pressed button be released again, which an ordinary exclusive group would refuse.
        // ApplyAlignment has a value of its own for that state.
        g->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        for (const TAlignRow& row : rows)
            g->addAction(toggle(row.Name, row.Text, row.Icon, row.Fallback));
        connect(g, &QActionGroup::triggered, this, QZGuarded([this] { ApplyAlignment(); }, this));
    };
    // The order of these rows is data: ApplyAlignment stores the position, so left is 0, centre 1
    // and right 2. Reordering them would change what is written into the cells.
    group(HorzAlign, {{"action_left", "左对齐", "format-justify-left", QStyle::SP_ArrowLeft},
                      {"action_centre", "居中", "format-justify-center", QStyle::SP_TitleBarShadeButton},
                      {"action_right", "右对齐", "format-justify-right", QStyle::SP_ArrowRight}});
    // Here too the position is what gets stored: top 0, middle 1, bottom 2.
    group(VertAlign, {{"action_top", "顶端对齐", "go-top", QStyle::SP_ArrowUp},
                      {"action_middle", "垂直居中", "object-flip-vertical", QStyle::SP_TitleBarUnshadeButton},
                      {"action_bottom", "底端对齐", "go-bottom", QStyle::SP_ArrowDown}});

    FormatBar->addSeparator();
    FormatBar->addWidget(new QLabel(QStringLiteral("数值格式:"), this));
    DispFormat = combo("DispFormat", 80, false);
    // These texts are handed to the page exactly as they stand, so changing a label changes the
    // format stored in the cell.
    DispFormat->addItems({"0", "0.0", "0.00", "0,.00", "0,.000", "0,.0000", "大写金额"});
    // Nothing is chosen at first; ApplyDispFormat ignores a negative index.
    DispFormat->setCurrentIndex(-1);
    FormatBar->addWidget(DispFormat);
    connect(DispFormat, &QComboBox::activated, this, QZGuarded([this] { ApplyDispFormat(); }, this));

    Functions = combo("Functions", 92, false);
    Functions->setPlaceholderText(QStringLiteral("变量与函数"));
    // InsertFunction puts the chosen entry between "<" and ">" unchanged, so the entries are
    // template text and not mere labels.
    Functions->addItems({"单位名称", "序号", "SumPage()", "Sum()", "PageNum", "PageNum/", "PageNum-", "Date", "Time",
                         "DateTime"});
    Functions->setCurrentIndex(-1);
    FormatBar->addWidget(Functions);
    connect(Functions, &QComboBox::activated, this, QZGuarded([this] { InsertFunction(); }, this));

    // Builds one field list with its label and its add button, for the master or the detail side.
    // The flag is captured by value and tells InsertField which list to read and which brackets to
    // use.
    auto fields = [this, &combo](QComboBox*& box, const char* name, const char* label, const char* buttonName,
                                 const char* hint, bool master) {
        FormatBar->addSeparator();
        FormatBar->addWidget(new QLabel(QString::fromUtf8(label), this));
        box = combo(name, 96, false);
        FormatBar->addWidget(box);
        auto* add = new QAction(ThemeIcon(QStringLiteral("list-add"), QStyle::SP_ArrowRight), QString::fromUtf8(hint), this);
        add->setObjectName(QString::fromLatin1(buttonName));
        m_commands << add;
        FormatBar->addAction(add);
        connect(add, &QAction::triggered, this, QZGuarded([this, master] { InsertField(master); }, this));
    };
    fields(MasterFields, "MasterFields", "主表数据 字段", "button_master", "将数据字段增加到报表中", true);
    fields(DetailFields, "DetailFields", "从表数据 字段", "button_detail", "将从表数据字段增加到报表中", false);
}

// --- opening and showing ------------------------------------------------------------------

void TReportDesignForm::TakeInput(const TReportDesignInput& input)
{
    // The input is stored first, because FormShow, the save dialogs and the report run read from
    // it later.
    Input = input;
    // A store left from an earlier input must not be used for the new one. If the table is not one
    // that holds template bodies, there is no store, and the database commands answer with a
    // message.
    m_store.reset();
    if (IsTemplateBodyTable(input.TemplateTable))
        m_store = std::make_unique<TTemplateStore>(nullptr, input.PrintIndex, input.TemplateTable);
    // An empty id opens the window without a template. Otherwise the id has to be set before the
    // call below, which reads the body by PrintId.
    if (!input.PrintId.isEmpty()) {
        PrintId = input.PrintId;
        PrintName = input.PrintName;
        EditDatabaseTemplate();
    }
}

void TReportDesignForm::FormShow()
{
    // Sets the zoom to the value it already has; the point is the page being sized and centred
    // again for the window as it is now shown.
    ApplyZoom(Page->Zoom);
    ReportRunTime->PrintFields = Input.PrintFields;
    MasterFields->clear();
    DetailFields->clear();
    for (const TPrintFields& f : Input.PrintFields) {
        // The lists show captions, and InsertField writes the caption into the cell, so a field
        // without one could not be referred to.
        if (f.Caption.isEmpty())
            continue;
        // The two flags are tested separately: a field with both appears in both lists, and one
        // with neither appears in none.
        if (f.AsValue)
            MasterFields->addItem(f.Caption);
        if (f.AsColumn)
            DetailFields->addItem(f.Caption);
    }
    // Adding items to an empty box selects the first one. Clearing that makes InsertField ask for
    // a field until the user picks one.
    MasterFields->setCurrentIndex(-1);
    DetailFields->setCurrentIndex(-1);
    // Passes the references of the master and the detail data set, in that order, to the report
    // run.
    ReportRunTime->SetSetData(SetDataSetLines({Input.MasterDataSetRef, Input.DetailDataSetRef}));
}

// Loads a template file into the page and makes that file the target of later saves. The zoom is
// left to the callers, which set it afterwards.
void TReportDesignForm::OpenTemplateFile(const QString& fileName)
{
    QZGuard(
        [&] {
            // When loading fails, the modes, the file name and the title stay as they were, so a
            // later save does not go to a file that was not loaded.
            if (!Page->LoadFromFile(fileName))
                return;
            FileMode = true;
            StreamMode = false;
            FileName = fileName;
            Saved = true;
            setWindowTitle(fileName);
        },
        this);
}

// Loads the template from a stream of the caller and remembers the stream, so that saving writes
// back into it.
void TReportDesignForm::OpenTemplateStream(QIODevice& stream)
{
    if (!Page->LoadFromStream(stream, 0))
        return;
    // Only the pointer is kept and the caller goes on owning the stream. It is set after loading
    // has succeeded, so a failed load does not make the stream a target for saving.
    m_stream = &stream;
    StreamMode = true;
    FileMode = false;
    Saved = true;
}

void TReportDesignForm::SetPreviewEnabled(bool enabled) { m_preview->setEnabled(enabled); }

// Loads the template whose id is in PrintId; the callers set PrintId and PrintName first. Gives
// false, with DatabaseMode and Saved untouched, when there is no store, no body or the body does
// not load.
bool TReportDesignForm::EditDatabaseTemplate()
{
    if (!m_store) {
        ShowMsg(DesignMsg::NoOpenTable);
        return false;
    }
    // An empty optional means that no body was found for the id, which is reported separately from
    // a body that fails to load.
    const std::optional<QByteArray> body = m_store->ReadBody(PrintId);
    if (!body) {
        ShowMsg(TemplateMsg::BodyMissing);
        return false;
    }
    if (!LoadBytes(*body))
        return false;
    ApplyZoom(100);
    // Enough to direct saving to the database even if FileMode is still set, because SaveTemplate
    // tests DatabaseMode first.
    DatabaseMode = true;
    Saved = true;
    return true;
}

void TReportDesignForm::OpenTemplate()
{
    // 1 stands for the first text, the database, and 2 for the second, a file. With any other
    // answer neither branch runs and the present template stays.
    const int choice = SelectItemQuery(QStringLiteral("打开保存在数据库里的报表模板"),
                                       QStringLiteral("打开保存在其它地方的报表模板"), DesignMsg::ChoiceCaption);
    if (choice == 1) {
        if (!m_store) {
            ShowMsg(DesignMsg::NoOpenTable);
            return;
        }
        TSavePrintTableEditForm list(this, *m_store, Input.PrintType);
        if (RunModal(list) != mrOk)
            return;
        // The list dialog works on the same store object, so after OK the store's current row is
        // the template the user picked.
        const TTemplateRow row = m_store->Current();
        PrintId = row.PrintId;
        PrintName = row.PrintName;
        EditDatabaseTemplate();
    } else if (choice == 2) {
        QFileDialog dialog(this, QStringLiteral("打开报表模板文件"));
        dialog.setObjectName(QStringLiteral("OpenDialog1"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters({kRepFilter, kAllFilter});
        if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        const QString file = dialog.selectedFiles().constFirst();
        // Drops only the last suffix: "a.b.Rep" gives "a.b". The name later serves as the report's
        // title and as the suggestion when saving to the database.
        PrintName = QFileInfo(file).completeBaseName();
        OpenTemplateFile(file);
        ApplyZoom(100);
        DatabaseMode = false;
    }
}

void TReportDesignForm::CloseTemplate()
{
    if (!AskOkCancel(QStringLiteral("提示信息"), DesignMsg::CloseTemplate))
        return;
    StreamMode = false;
    // The caller's stream is let go, so a later save cannot write an emptied page into it.
    m_stream = nullptr;
    FileMode = true;
    // File mode with an empty name is the state of a template without a place yet: SaveTemplate
    // then asks where it should go.
    FileName.clear();
    // The current cell belongs to the table, so the pointer is dropped and the cell editor closed
    // before the table is cleared.
    Page->CurrentCell = nullptr;
    Page->FreeEdit();
    Page->ClearTable();
    Page->StoredPageWidth = 0;
    Page->CalcPageSize();
    setWindowTitle(DesignMsg::NoTemplate);
    DatabaseMode = false;
    FitZoom();
}

// --- saving ---------------------------------------------------------------------------------

QByteArray TReportDesignForm::TemplateBytes()
{
    // Serializes the page as it is now, unsaved edits included. Database saves, stream saves and
    // report runs use these bytes; saving to a file lets the page write it directly.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Page->SaveToStream(buffer, 0);
    return bytes;
}

bool TReportDesignForm::LoadBytes(const QByteArray& bytes)
{
    // QBuffer wants a pointer to a non-const array, so the constant input is copied; Qt shares the
    // data, which makes the copy cheap.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return Page->LoadFromStream(buffer, 0);
}

// Stores the template where it came from: database first, then file, then stream. The order
// matters because more than one mode can be set at once. The result tells FormCloseQuery whether
// the window may close.
bool TReportDesignForm::SaveTemplate()
{
    if (DatabaseMode) {
        if (PrintId.isEmpty()) {
            ShowMsg(DesignMsg::NoId);
            return false;
        }
        if (!m_store) {
            ShowMsg(DesignMsg::NoSaveTable);
            return false;
        }
        // On failure Saved keeps its value, so the window still asks before closing.
        if (!m_store->SaveBody(PrintId, TemplateBytes()))
            return false;
        Saved = true;
        return true;
    }
    if (FileMode) {
        // A new table has no file yet: the user says where it goes. Only a
        // template that was stored counts as saved (closing the window
        // depends on it).
        if (FileName.isEmpty())
            return SaveTemplateAs();
        Page->SaveToFile(FileName);
        Saved = true;
        return true;
    }
    if (StreamMode)
        return WriteBackStream();
    return true;
}

// Writes the page back into the stream given to OpenTemplateStream; gives false when there is no
// stream or it does not take the full length.
bool TReportDesignForm::WriteBackStream()
{
    if (!m_stream)
        return false;
    // The bytes are ready before the stream is touched, so its old content is not disturbed while
    // the page is being serialized.
    const QByteArray bytes = TemplateBytes();
    // The caller's stream holds this template only, not what is left of a
    // longer one written before.
    if (auto* buffer = qobject_cast<QBuffer*>(m_stream.data())) {
        // Replaces the whole content. If the buffer held 500 bytes and the new template has 300,
        // writing over it from the start would leave 200 old bytes behind.
        buffer->buffer() = bytes;
        // Replacing the array does not move the position, so it is put back to the start for the
        // next reader.
        buffer->seek(0);
    } else if (!m_stream->seek(0) || m_stream->write(bytes) != bytes.size()) {
        return false;
    }
    Saved = true;
    return true;
}

// Asks for the kind of target and passes on that method's result. Any answer other than 1 or 2
// counts as not saved, which also keeps a closing window open.
bool TReportDesignForm::SaveTemplateAs()
{
    const int choice = SelectItemQuery(QStringLiteral("将报表模板保存到数据库里"), QStringLiteral("将报表模板保存到其它地方"),
                                       DesignMsg::ChoiceCaption);
    if (choice == 1)
        return SaveToDatabaseAs();
    if (choice == 2)
        return SaveToFileAs();
    return false;
}

bool TReportDesignForm::SaveToDatabaseAs()
{
    if (!m_store) {
        ShowMsg(DesignMsg::NoSaveTable);
        return false;
    }
    TSavePrintTableForm title(this);
    // Suggests the present name; the user may keep it, since a new row is written either way.
    title.SetTitle(PrintName);
    if (RunModal(title) != mrOk) {
        ShowMsg(DesignMsg::NotSaved);
        return false;
    }
    // Always a template of its own: the one opened, or saved before, stays
    // as it is ("保存" is what overwrites).
    const std::optional<TTemplateRow> row = m_store->SaveNew(title.Title(), Input.PrintType, TemplateBytes());
    if (!row)
        return false;
    // The name and id are taken from the row the store returned, so the next plain save overwrites
    // this new template and not the one opened earlier.
    PrintName = row->PrintName;
    PrintId = row->PrintId;
    Saved = true;
    DatabaseMode = true;
    return true;
}

bool TReportDesignForm::SaveToFileAs()
{
    QFileDialog dialog(this, QStringLiteral("保存报表模板文件"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({kRepFilter, kAllFilter});
    // A name typed without a suffix gets one: "list" becomes "list.Rep".
    dialog.setDefaultSuffix(QStringLiteral("Rep"));
    if (FileMode && !FileName.isEmpty())
        dialog.selectFile(FileName);
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString file = dialog.selectedFiles().constFirst();
    Page->SaveToFile(file);
    Saved = true;
    // Reading the file back makes it the current one: on success this sets FileMode, FileName and
    // the window title.
    OpenTemplateFile(file);
    ApplyZoom(100);
    return true;
}

// Decides whether the window may close. CanClose is changed only where closing must be refused or
// depends on the save; otherwise it keeps the value it came with.
void TReportDesignForm::FormCloseQuery(bool& CanClose)
{
    if (Saved)
        return;
    switch (AskYesNoCancel(QStringLiteral("注意"), DesignMsg::SaveOnClose)) {
    case TMsgAnswer::Yes: {
        // Starts as false, so a save that breaks off before giving a result keeps the window open
        // and the edits in it.
        bool stored = false;
        QZGuard([&] { stored = SaveTemplate(); }, this);
        CanClose = stored;
        break;
    }
    // Closes without storing: CanClose is left alone and the edits are dropped.
    case TMsgAnswer::No: break;
    case TMsgAnswer::Cancel: CanClose = false; break;
    }
}

void TReportDesignForm::FormClose(TCloseAction& Action)
{
    // The base class may settle the close action first; after that the store is closed, if there
    // is one.
    TQZForm::FormClose(Action);
    if (m_store)
        m_store->Close();
}

// --- the page ------------------------------------------------------------------------------

void TReportDesignForm::NewTable()
{
    TNewTableForm dialog(this);
    if (RunModal(dialog) == mrOk) {
        // Noted before the call, so that afterwards a table that has just come into being can be
        // told from one that was there already. Only the first case counts as a change.
        const bool empty = Page->LineList.empty();
        Page->NewTable(dialog.Columns(), dialog.Rows());
        if (empty && !Page->LineList.empty())
            Changed();
    }
    FileMode = true;
    DatabaseMode = false;
}

void TReportDesignForm::PageSetup()
{
    // The dialog works on the page itself and gets FitZoom as a callback, so the view can be
    // fitted again when the page size changes. Result 1 marks the template as changed.
    if (TMarginkForm::Execute(this, *Page, [this] { FitZoom(); }) == 1)
        Changed();
}

void TReportDesignForm::Preview() { RunReport(true); }

void TReportDesignForm::PrintTemplate() { RunReport(false); }

// Previews or prints the template as it stands on the page. It needs an installed printer even for
// the preview, and stops if the run time cannot load the template.
void TReportDesignForm::RunReport(bool preview)
{
    if (!PrinterInstalled()) {
        ShowMsg(ReportMsg::NoPrinter);
        return;
    }
    // The run time object gets its own copy through memory, so nothing has to be saved first and
    // the design page is not touched by the run.
    QByteArray bytes = TemplateBytes();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    if (!ReportRunTime->LoadRunTimeTemplate(stream, 0))
        return;
    // The variable has the same name as the first entry of the function list, so a cell with
    // "<单位名称>" and this value belong together. It is set after the template is loaded and before
    // the run starts.
    ReportRunTime->SetVarValue(QStringLiteral("单位名称"), SessionCompanyName);
    ReportRunTime->ReportTitle = PrintName;
    if (preview) {
        ReportRunTime->DefaultDataSet = Input.DataSet;
        ReportRunTime->PrintPreview(true);
    } else {
        ReportRunTime->Print(true);
    }
}

void TReportDesignForm::FitZoom()
{
    // Closes the cell editor before the page changes its size under it.
    Page->FreeEdit();
    ApplyZoom(FittedZoom());
}

// Gives the largest whole percentage at which the full page fits the window, at most 100. A page
// smaller than the window is not enlarged.
int TReportDesignForm::FittedZoom() const
{
    // The room the window leaves the page beside and below the bars.
    const int width = frameGeometry().width() - 171;
    const int height = frameGeometry().height() - 160;
    // Cutting off the fraction keeps the page within the room. For a window of 1024 by 700 the
    // room is 853 by 540; a page of 1000 by 1100 gives 85 for the width and 49 for the height, and
    // the smaller, 49, is used.
    auto fit = [](int room, int page) { return page <= room ? 100 : int(double(room) / page * 100); };
    return std::min({fit(width, Page->PageWidth), fit(height, Page->PageHeight), 100});
}

// Steps from the present zoom and may go above 100, which fitting does not; at the lower end
// ApplyZoom stops it.
void TReportDesignForm::ChangeZoom(int delta) { ApplyZoom(Page->Zoom + delta); }

void TReportDesignForm::ApplyZoom(int zoom)
{
    // The page is hidden while its size and position change, so it is not seen at the new size in
    // the old place.
    Page->hide();
    // Fitting into a very small window can give zero or a negative figure, so the zoom has a lower
    // limit.
    Page->SetZoom(std::max(zoom, kMinZoom));
    // Has to follow SetZoom, because it reads the page's new width and height.
    CentrePage();
    Page->show();
}

void TReportDesignForm::CentrePage()
{
    const int pageWidth = Page->width();
    const int pageHeight = Page->height();
    // Keeps a margin of at least 5. With a window 1024 wide and a scroll box of 1009, a page of
    // 600 goes to (1009 - 600 - 20) / 2 = 194; a page of 1000 would give -5 and is put at 5.
    const int left = width() > pageWidth + 20 ? std::max(5, (ScrollBox->width() - pageWidth - 20) / 2) : 5;
    // Half the height left over, or less than zero when the page is taller. With a frame of 700, a
    // page of 500 gives 25 and lands at 30; a page of 800 gives -125 and lands at 5.
    const int top = (frameGeometry().height() - 150 - pageHeight) / 2;
    Page->move(left, top > 0 ? top + 5 : 5);
    const QSize room = ScrollBox->viewport()->size();
    // The holder fills at least the viewport and otherwise reaches 5 past the page, so scroll bars
    // come up just when the page does not fit. Page->x() and y() are read after the move.
    ScrollBox->widget()->resize(std::max(room.width(), Page->x() + pageWidth + 5),
                                std::max(room.height(), Page->y() + pageHeight + 5));
}

void TReportDesignForm::resizeEvent(QResizeEvent* event)
{
    TQZForm::resizeEvent(event);
    // Resizing the window fits the page again, so a zoom chosen with the zoom buttons lasts only
    // until the next resize.
    ApplyZoom(FittedZoom());
}

bool TReportDesignForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only centres and does not change the zoom, so a larger zoom set by the user survives the
    // scroll bars it brings up.
    if (watched == ScrollBox->viewport() && event->type() == QEvent::Resize)
        CentrePage();
    // The event is passed on to the base class and not swallowed, so the viewport still handles
    // its own resize.
    return TQZForm::eventFilter(watched, event);
}

// --- cell commands -------------------------------------------------------------------------

bool TReportDesignForm::HasSelection() const { return !Page->SelectedCells.isEmpty(); }

// The common end of InsertFunction and InsertField: gives the cells the bar's font, recalculates
// the lines for the new text, repaints and marks the template as changed.
void TReportDesignForm::AfterTextChange()
{
    Page->SetSelectedCellLogFont(BarFont());
    Page->UpdateLines();
    Page->update();
    Changed();
}

// Puts together a font from the format bar's present state. Strike-out has no button there and
// keeps the default.
TLogFont TReportDesignForm::BarFont() const
{
    TLogFont font = TLogFont::Default();
    font.SetFaceName(FontName->currentText());
    bool number = false;
    // " 12 " gives 12; "10.5", "abc", "0" and an empty box give the default of 9.
    int points = FontSize->currentText().trimmed().toInt(&number);
    if (!number || points <= 0)
        points = kDefaultPoints;
    font.SetHeight(PointsToLogHeight(points));
    // 700 and 400 are the usual weights for bold and normal.
    font.SetWeight(action_bold->isChecked() ? 700 : 400);
    font.SetItalic(action_italic->isChecked());
    font.SetUnderline(action_underline->isChecked());
    return font;
}

void TReportDesignForm::CellBorder()
{
    if (!HasSelection()) {
        ShowCaptionMsg(QStringLiteral("警告"), DesignMsg::SelectCells);
        return;
    }
    // The dialog starts from the current cell, or from the first selected one if there is none.
    // The selection was checked above, so constFirst has something to return.
    const TReportCell* cell = Page->CurrentCell ? Page->CurrentCell : Page->SelectedCells.constFirst();
    TCellBorderForm dialog(this);
    dialog.SetSide(TCellBorderForm::Left, cell->LeftLine(), cell->LeftLineWidth());
    dialog.SetSide(TCellBorderForm::Top, cell->TopLine(), cell->TopLineWidth());
    dialog.SetSide(TCellBorderForm::Right, cell->RightLine(), cell->RightLineWidth());
    dialog.SetSide(TCellBorderForm::Bottom, cell->BottomLine(), cell->BottomLineWidth());
    const bool ok = RunModal(dialog) == mrOk;
    Changed();
    if (!ok)
        return;
    using S = TCellBorderForm;
    // The four sides go in the order left, top, right, bottom, first whether each line is drawn
    // and then the four widths. The values apply to the whole selection, not just the cell the
    // dialog was filled from.
    Page->SetSelectedCellBorder(dialog.LineOn(S::Left), dialog.LineOn(S::Top), dialog.LineOn(S::Right),
                                dialog.LineOn(S::Bottom), dialog.LineWidth(S::Left), dialog.LineWidth(S::Top),
                                dialog.LineWidth(S::Right), dialog.LineWidth(S::Bottom));
}

void TReportDesignForm::CellDiagonal()
{
    if (!Page->CurrentCell)
        return;
    TCellDiagonalForm dialog(this);
    // The dialog shows the current cell's diagonal, while the result goes to the selected cells.
    dialog.SetDiagonal(Page->CurrentCell->Diagonal);
    if (RunModal(dialog) != mrOk)
        return;
    Page->SetSelectedCellDiagonal(dialog.Diagonal());
    Changed();
}

void TReportDesignForm::CellFont()
{
    if (!HasSelection()) {
        ShowMsg(DesignMsg::SelectCells);
        return;
    }
    const TLogFont& last = Page->LastCellFont;
    // Starts from the font last used for a cell. The size is kept at 1 or more, because QFont does
    // not accept a point size of zero or less.
    QFontDialog dialog(QFont(last.FaceName(), std::max(1, LogHeightToPoints(last.Height()))), this);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setOption(QFontDialog::ScalableFonts);
    if (RunModal(dialog) != QDialog::Accepted)
        return;
    const QFont chosen = dialog.selectedFont();
    TLogFont font = TLogFont::Default();
    font.SetFaceName(chosen.family());
    // pointSizeF is -1 for a font defined in pixels; the default size is used then.
    font.SetHeight(PointsToLogHeight(chosen.pointSizeF() > 0 ? chosen.pointSizeF() : kDefaultPoints));
    font.SetWeight(chosen.weight());
    font.SetItalic(chosen.italic());
    font.SetUnderline(chosen.underline());
    font.SetStrikeOut(chosen.strikeOut());
    Page->SetSelectedCellLogFont(font);
    // The font dialog has no colour: the cells keep the text colour of the
    // current one.
    const TReportCell* cell = Page->CurrentCell ? Page->CurrentCell : Page->SelectedCells.constFirst();
    Page->SetSelectedCellFont(cell->TextColor);
    Changed();
}

void TReportDesignForm::CellColor()
{
    if (!HasSelection()) {
        ShowMsg(DesignMsg::SelectCells);
        return;
    }
    // As with the border, the colours shown come from one cell and the choice is applied to the
    // whole selection.
    const TReportCell* cell = Page->CurrentCell ? Page->CurrentCell : Page->SelectedCells.constFirst();
    TCellColorForm dialog(this);
    dialog.SetColors(cell->TextColor, cell->BackColor);
    if (RunModal(dialog) != mrOk)
        return;
    Page->SetSelectedCellColor(dialog.TextColor(), dialog.BackColor());
    Changed();
}

void TReportDesignForm::SplitIntoSeveral()
{
    if (!Page->CurrentCell)
        return;
    TSplitCellForm dialog(this);
    if (RunModal(dialog) != mrOk)
        return;
    // The number of parts comes from the dialog, and the split is made only after OK.
    Page->VSplitCell(dialog.Count());
    Changed();
}

void TReportDesignForm::ApplyAlignment()
{
    // 3: no button of the group pressed (stored as it is, painted left or top).
    auto pressed = [](const QActionGroup* g) {
        // checkedAction is null when the group's button was released.
        const QAction* checked = g->checkedAction();
        return checked ? int(g->actions().indexOf(const_cast<QAction*>(checked))) : 3;
    };
    // Both directions are written at once, whichever group was clicked. With "右对齐" pressed and no
    // vertical button the cells get 2 and 3, so a vertical alignment they had before is replaced.
    Page->SetSelectedCellAlign(pressed(HorzAlign), pressed(VertAlign));
    Changed();
}

void TReportDesignForm::ApplyBarFont()
{
    if (!Page->CurrentCell)
        return;
    // The whole font is written, not just the part that changed: pressing bold also gives the
    // selected cells the name and size shown in the bar.
    Page->SetSelectedCellLogFont(BarFont());
    Changed();
}

void TReportDesignForm::ApplyDispFormat()
{
    if (!Page->CurrentCell || DispFormat->currentIndex() < 0)
        return;
    // The text of the entry is the format itself, for example "0,.00".
    Page->SetSelectedCellDispFormat(DispFormat->currentText());
    Page->update();
    Changed();
}

void TReportDesignForm::InsertFunction()
{
    TReportCell* cell = Page->CurrentCell;
    // Needs a current cell that is also part of the selection, and a chosen entry; otherwise
    // nothing happens and no message appears, unlike in InsertField.
    if (!cell || !Page->IsCellSelected(cell) || Functions->currentIndex() < 0)
        return;
    // "Sum()" becomes "<Sum()>", which replaces the cell's text and is not added to it.
    const QString text = QLatin1Char('<') + Functions->currentText() + QLatin1Char('>');
    cell->SetCellText(text);
    Page->SetSelectedCellText(text);
    AfterTextChange();
}

// Writes a reference to the chosen field into the selected cells. The checks run from the cell to
// the field to the selection, so the user gets one message at a time, for the first thing lacking.
void TReportDesignForm::InsertField(bool master)
{
    const QComboBox* list = master ? MasterFields : DetailFields;
    TReportCell* cell = Page->CurrentCell;
    if (!cell) {
        ShowMsg(DesignMsg::SelectCellFirst);
        return;
    }
    if (list->currentIndex() < 0) {
        ShowMsg(DesignMsg::NoField);
        return;
    }
    if (!Page->IsCellSelected(cell)) {
        ShowMsg(DesignMsg::CellNotSelected);
        return;
    }
    // The brackets tell the two sides apart: a caption "金额" becomes "{金额}" from the master list
    // and "[金额]" from the detail list.
    const QString text = master ? QLatin1Char('{') + list->currentText() + QLatin1Char('}')
                                : QLatin1Char('[') + list->currentText() + QLatin1Char(']');
    cell->SetCellText(text);
    // The text goes to the current cell directly and then to the selection, so several selected
    // cells end up with the same field.
    Page->SetSelectedCellText(text);
    AfterTextChange();
}

void TReportDesignForm::FillPicture()
{
    if (!Page->CurrentCell) {
        ShowMsg(DesignMsg::SelectCellFirst);
        return;
    }
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenPictureDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Bitmaps (*.bmp *.jpg *.jpeg *.ico)"), QStringLiteral("*.bmp (*.bmp)"),
                           QStringLiteral("*.jpg (*.jpg)"), QStringLiteral("*.jpeg (*.jpeg)"),
                           QStringLiteral("*.ico (*.ico)")});
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The picture goes into the current cell alone; other selected cells are not touched.
    Page->LoadBitmap(Page->CurrentCell, dialog.selectedFiles().constFirst());
    Page->update();
    Changed();
}

void TReportDesignForm::ClearPicture()
{
    if (!Page->CurrentCell) {
        ShowMsg(DesignMsg::SelectCellFirst);
        return;
    }
    // Like filling, this concerns the current cell alone and not the rest of the selection.
    Page->ClearBitmap(Page->CurrentCell);
    Page->update();
    Changed();
}
