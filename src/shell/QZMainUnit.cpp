/*
 * Watches the main window through an event filter and keeps m_entries in step with the child
 * windows. RegisterOpenForm adds an entry and its menu item, the hide, show and close notices
 * change or remove it by handle, and ActivateOpenForm drops an entry whose window is gone. Start
 * has to run before notices are followed, and MainMenu and MainMenuIndex must be set before a
 * registration for a menu item to appear. The background picture functions stand apart and keep a
 * path in the settings store under ImageFile.
 */
#include "QZMainUnit.h"

#include "QZChildMessages.h"
#include "QZMsgUnit.h"
#include "QZSettingsStore.h"
#include "QZSingleInstance.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <stdexcept>

namespace {
// Returned by reference so that SetImageChooser can assign to it. While it is empty,
// ChooseBackgroundImage uses the Qt file dialog.
TQZMain::TFileChooser& ImageChooser()
{
    static TQZMain::TFileChooser chooser;
    return chooser;
}

// Shows the error itself, so callers just return when it gives false.
bool ImageStoreOk(const TSettingsStore& store)
{
    if (!store.Ok())
        ShowMsgOn(nullptr, QStringLiteral("QZSOFTWARE键打开或建立错误"));
    return store.Ok();
}

void BringForward(QWidget* window)
{
    // A child inside the main window's MDI area comes forward there.
    for (QWidget* w = window; w; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            if (QMdiArea* area = sub->mdiArea())
                area->setActiveSubWindow(sub);
            sub->showNormal();
            break;
        }
    }
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}
} // namespace

void TQZMain::SetImageChooser(TFileChooser chooser) { ImageChooser() = std::move(chooser); }

TQZMain::TQZMain(QMainWindow* owner) : QObject(owner), m_owner(owner)
{
    // The QObject base has already put this object among the owner's children, hence the test
    // against this. The throw comes before the filter is installed.
    for (QObject* child : owner->children()) {
        if (child != this && qobject_cast<TQZMain*>(child))
            throw std::logic_error("TQZMain");
    }
    setObjectName(QStringLiteral("QZMain"));
    owner->installEventFilter(this);
}

TQZMain::~TQZMain()
{
    if (m_owner)
        m_owner->removeEventFilter(this);
}

bool TQZMain::Start(const QString& title)
{
    m_hideType = RegisterWindowMessage(kHideFormMessage);
    m_showType = RegisterWindowMessage(kShowFormMessage);
    m_closeType = RegisterWindowMessage(kCloseFormMessage);
    SetMessageTarget(m_owner);
    m_started = true;
    m_guard = std::make_unique<TSingleInstanceGuard>(title);
    if (!m_guard->Acquire()) {
        ShowMsgOn(nullptr, QStringLiteral("程序已经运行"));
        m_terminate = true;
        return false;
    }
    // This connection is made in the copy that keeps running. A minimized window is restored
    // first, since raise() alone does not do that.
    connect(m_guard.get(), &TSingleInstanceGuard::ActivateRequested, this, [this] {
        if (m_owner->isMinimized())
            m_owner->showNormal();
        m_owner->raise();
        m_owner->activateWindow();
        emit ActivateRequested();
    });
    return true;
}

// Asks for the windows themselves instead of trusting the list, so an entry whose close notice
// never came does not keep the program from ending.
bool TQZMain::AnyChildAlive() const
{
    for (const TOpenFormEntry& entry : m_entries)
        if (FindChildWindow(entry.Handle))
            return true;
    return false;
}

int TQZMain::IndexOf(qint64 handle) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).Handle == handle)
            return i;
    return -1;
}

// MainMenuIndex counts the top-level entries of the menu bar from 0: with two entries, index 2
// gives nullptr. Callers take nullptr as having no window menu.
QMenu* TQZMain::WindowMenu() const
{
    if (!MainMenu)
        return nullptr;
    const QList<QAction*> tops = MainMenu->actions();
    if (MainMenuIndex < 0 || MainMenuIndex >= tops.size())
        return nullptr;
    return tops.at(MainMenuIndex)->menu();
}

// Deleting the action also takes it out of the menu, so the test for an empty menu has to follow
// it. RegisterOpenForm gives the hidden menu its title back.
void TQZMain::RemoveEntry(int index)
{
    TOpenFormEntry entry = m_entries.takeAt(index);
    if (entry.MenuItem)
        delete entry.MenuItem.data();
    if (QMenu* menu = WindowMenu(); menu && menu->actions().isEmpty()) {
        menu->setTitle(QString());
        menu->menuAction()->setVisible(false);
    }
}

bool TQZMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_owner)
        return false;
    // Before Start the three types are 0, and the flag keeps an event of type 0 from being cast to
    // a child message.
    if (m_started) {
        const int type = int(event->type());
        if (type == m_hideType || type == m_showType || type == m_closeType) {
            const qint64 handle = static_cast<TQZChildMessageEvent*>(event)->ChildId;
            const int i = IndexOf(handle);
            if (i >= 0) {
                if (type == m_closeType)
                    RemoveEntry(i);
                else
                    m_entries[i].Visible = type == m_showType;
            }
            // A notice is consumed even when its handle is not registered.
            return true;
        }
    }
    if (event->type() == QEvent::Close && AnyChildAlive()) {
        ShowMsgOn(nullptr, QStringLiteral("请先关闭打开的全部子程序后,才能退出系统"));
        // Both steps are needed: ignore() tells close() that it was refused, and returning true
        // keeps the event from the window's own handler.
        event->ignore();
        return true;
    }
    return false;
}

bool TQZMain::HasBrowseRight(const QString& group, const QString& program, const QString& user)
{
    TProgramRights r;
    GetProgramRights(group, program, r, user);
    // A program without a rights record counts as not granted.
    return r.Found && r.Browse;
}

void TQZMain::GetProgramRights(const QString& group, const QString& program, TProgramRights& rights,
                               const QString& user)
{
    rights = ReadProgramRights(DataBaseName, group, program, user, nullptr, true);
}

bool TQZMain::ActivateOpenForm(const QString& name)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).FormName != name)
            continue;
        if (QWidget* window = FindChildWindow(m_entries.at(i).Handle)) {
            BringForward(window);
            return true;
        }
        // it went without its notice: forget it
        RemoveEntry(i);
        // The false result tells the caller to open a new window. The loop must not go on, as the
        // removal has shifted the later entries.
        return false;
    }
    return false;
}

// Does not look for an entry of the same name, so ActivateOpenForm should be asked first. Without
// a window menu the entry is still kept, with a null MenuItem.
void TQZMain::RegisterOpenForm(const QString& name, qint64 windowHandle, std::function<void()> onClick,
                               const QString& caption)
{
    TOpenFormEntry entry;
    entry.Handle = windowHandle;
    entry.FormName = name;
    if (QMenu* menu = WindowMenu()) {
        menu->setTitle(QStringLiteral("打开的窗口"));
        menu->menuAction()->setVisible(true);
        QAction* item = menu->addAction(caption);
        if (onClick)
            connect(item, &QAction::triggered, this, [onClick] { onClick(); });
        entry.MenuItem = item;
    }
    // Registering A and then B gives the order B, A, which is also the order in which
    // ActivateOpenForm searches.
    m_entries.prepend(entry);
}

QString TQZMain::LoadBackgroundImage()
{
    if (ImageFile.isEmpty())
        return {};
    TSettingsStore store;
    if (!ImageStoreOk(store))
        return {};
    const QString path = store.Read(ImageFile);
    // A path whose file is gone gives an empty result but stays stored, so the picture returns
    // once the file does.
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

// The store is tested before the dialog, so nobody picks a file that cannot be saved. Cancelling
// or naming a missing file returns an empty text and leaves the earlier choice stored. What is
// stored is the path, not the picture.
QString TQZMain::ChooseBackgroundImage()
{
    if (ImageFile.isEmpty())
        return {};
    TSettingsStore store;
    if (!ImageStoreOk(store))
        return {};
    const QString filter = QStringLiteral("BMP,JPG,JPEG (*.bmp *.BMP *.jpg *.JPG *.jpeg *.JPEG)");
    const QString file = ImageChooser()
                             ? ImageChooser()(filter)
                             : QFileDialog::getOpenFileName(m_owner, QString(), QString(), filter);
    if (file.isEmpty())
        return {};
    if (!QFileInfo(file).isFile()) {
        ShowMsgOn(nullptr, QStringLiteral("图像文件不存在"));
        return {};
    }
    store.Write(ImageFile, file);
    return file;
}

void TQZMain::ClearBackgroundImage()
{
    if (ImageFile.isEmpty())
        return;
    TSettingsStore store;
    if (!ImageStoreOk(store))
        return;
    // Forgets the stored path and leaves the picture file alone.
    store.Remove(ImageFile);
}
