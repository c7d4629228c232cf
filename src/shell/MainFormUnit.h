#pragma once
// The main window: menus, tool bar, group buttons and icon panels that lead
// to the windows of the program, the status bar, the workstation number and
// the start-up prompts. Child windows live in its window area and are kept,
// one of each, by the program manager.
#include "WorkstationNumberUnit.h"

#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMargins>
#include <QMdiArea>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolBar>
#include <functional>

class QAction;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolButton;
class TQZButton;
class TQZMain;

// The small two-option dialog of the main window.
class TSelectItemsForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectItemsForm(QWidget* parent = nullptr);
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;
    void Button_okClick();

protected:
    void showEvent(QShowEvent* event) override;
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    TQZMain* QZMain() const { return m_qzMain; }
    QMdiArea* MdiArea() const { return m_mdi; }
    QToolBar* ToolBar1 = nullptr;
    QWidget* PanelShow = nullptr;
    QListWidget* PanelPay = nullptr;
    QListWidget* PanelReport = nullptr;
    QListWidget* PanelBase = nullptr;
    TQZButton* QZButton1 = nullptr;
    TQZButton* QZButton2 = nullptr;
    TQZButton* QZButton3 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;

    // Whether the program must end at once (a second copy is running).
    bool TerminationRequested() const;

    // The menu command of that caption ("房产和客户资料录入编辑", …).
    QAction* MenuCommand(const QString& caption) const;
    // The captions of the commands that open a window in the window area, in menu order.
    QStringList ChildWindowCommands() const;
    // Runs the command of an icon or caption on a panel, when its menu item is enabled.
    void RunPanelCommand(const QString& caption);

    void ShowPanelGroup(int n);
    int CurrentPanelGroup() const;
    void ArrangePanels();
    QString GetPayDueCondition();
    int ChooseAwakeRange();

    // The title: the company name followed by "房地产销售管理系统".
    void UpdateTitle();
    // Runs the start-up prompts (payment-due window, reminders) as the
    // first show does; called by the start-up sequence once the user is known.
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class TKind { Child, Modal, ModalApp, Routine };
    struct TCommand {
        QString Menu;
        QString Caption;
        QString FormName;     // the class name without "T"
        TKind Kind = TKind::Child;
        QString Group;        // rights: program group and program; empty: no check
        QString Program;
        QAction* Action = nullptr;
    };

    void FormCreate();
    void FormDestroy();
    void BuildMenus();
    void BuildSpecialCommands();
    void BuildToolBar();
    void BuildPanels();
    // What the session starts with: the company's name, the captions of
    // SYS_EMPLOYEE_FIELD_TABLE and the switches of SYS_ID_TABLE it reads.
    struct TSessionStart {
        QString CompanyName;
        QHash<QString, QString> Captions;
        QHash<QString, QString> Switches;
    };
    static TSessionStart ReadSessionStart();
    // The usable child area (SessionClientWidth, SessionClientHeight): what
    // the window area leaves a child window inside its frame.
    void UpdateChildArea();
    void RegisterWorkstation();
    // The company, the switches and captions the database holds.
    void ReadDatabaseSettings();
    // After a restore: the workstation's number, the settings and the user anew.
    void AfterRestore();
    void Run(const QString& caption);
    // Opens a child window once: brings the open one forward, else checks
    // the right, creates, shows and registers it.
    // The window menu lists it under the command's caption, or under `listed`.
    QWidget* OpenChild(const TCommand& command, const std::function<void(QWidget*)>& prepare = {},
                       const QString& listed = {});
    void RunModalCommand(const TCommand& command);
    bool RightGranted(const TCommand& command);
    bool NoChildWindowOpen();
    void HostChild(QWidget* child);
    void ChooseBackground();
    void ChooseColor();
    void ChooseIme();
    void SetPanelColor(const QColor& color);
    void OpenHelp();

    QHash<QString, TCommand> m_commands;
    QHash<QString, std::function<void(const TCommand&)>> m_special;
    TQZMain* m_qzMain = nullptr;
    QMdiArea* m_mdi = nullptr;
    QMargins m_childFrame; // a child window's frame around it: title bar and borders
    QWidget* m_home = nullptr;
    QStackedWidget* m_panels = nullptr;
    QMenu* m_windowMenu = nullptr;
    bool m_shown = false;
    // This session among its host's (QZ_COMPUTER_ID_TABLE).
    const TWorkstationSession m_session = TWorkstationSession::OfThisProcess();
};
