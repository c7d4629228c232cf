#pragma once
// The program manager on the main window: follows the notices of the child
// windows, keeps the open-windows list and its menu "打开的窗口", brings an
// open window forward instead of opening a second one, answers the rights
// questions of the menu commands, refuses to end the program while child
// windows are open, guards against a second copy and keeps the background
// picture choice.
#include "QZRightsUnit.h"

#include <QList>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QMenuBar;
class TSingleInstanceGuard;

class TQZMain : public QObject {
    Q_OBJECT
public:
    struct TOpenFormEntry {
        qint64 Handle = -1;
        bool Visible = true;
        QString FormName;
        QPointer<QAction> MenuItem;
    };

    // Throws std::logic_error("TQZMain") when the owner already has one.
    explicit TQZMain(QMainWindow* owner);
    ~TQZMain() override;

    QString DataBaseName;
    QMenuBar* MainMenu = nullptr;
    int MainMenuIndex = 0;
    bool IsHidePanel = true;
    bool HideToolBar = false;
    QString ImageFile;

    // Starts following the notices and checks for a second copy of the
    // program (title: the application title). False when another copy runs:
    // it has been asked to come forward and this copy must end.
    bool Start(const QString& title);
    bool TerminationRequested() const { return m_terminate; }

    bool HasBrowseRight(const QString& group, const QString& program, const QString& user);
    void GetProgramRights(const QString& group, const QString& program, TProgramRights& rights, const QString& user);

    bool ActivateOpenForm(const QString& name);
    void RegisterOpenForm(const QString& name, qint64 windowHandle, std::function<void()> onClick,
                          const QString& caption);

    QString LoadBackgroundImage();
    QString ChooseBackgroundImage();
    void ClearBackgroundImage();

    // The open windows, the most recent first.
    const QList<TOpenFormEntry>& OpenForms() const { return m_entries; }

    // The picture chooser (an open-file dialog); replaceable for tests.
    using TFileChooser = std::function<QString(const QString& filter)>;
    static void SetImageChooser(TFileChooser chooser);

signals:
    void ActivateRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RemoveEntry(int index);
    QMenu* WindowMenu() const;
    int IndexOf(qint64 handle) const;
    // Whether a registered child window still exists (the main window stays while one does).
    bool AnyChildAlive() const;

    QMainWindow* m_owner;
    QList<TOpenFormEntry> m_entries;
    std::unique_ptr<TSingleInstanceGuard> m_guard;
    bool m_started = false;
    bool m_terminate = false;
    int m_hideType = 0, m_showType = 0, m_closeType = 0;
};
