#include "QZMsgUnit.h"

#include "QZMessageService.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {
const QString kNoticeCaption = QStringLiteral("提示信息");
const QString kErrorCaption = QStringLiteral("错误信息");

// The form of a widget: the window it is in, or the child window of the
// main window's window area it belongs to.
QWidget* FormOf(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            return w;
    return nullptr;
}

// The form the user works in: the one holding the keyboard focus, else the
// active window, and for a main window without a focused control its active
// child window.
QWidget* ActiveForm()
{
    if (QWidget* form = FormOf(QApplication::focusWidget()))
        return form;
    QWidget* window = QApplication::activeWindow();
    if (window)
        if (auto* area = window->findChild<QMdiArea*>())
            if (QMdiSubWindow* sub = area->activeSubWindow(); sub && sub->widget())
                return sub->widget();
    return window;
}

bool CanTakeFocus(const QWidget* w)
{
    return w && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus;
}

// Shows the box through `ask` on the form the user works in (or the owner),
// which has its focus back afterwards; what `ask` answers.
template <class TAsk>
auto ShowWith(TMsgKind kind, QWidget* owner, bool useActive, const QString& caption, const QString& text, TAsk ask)
{
    TMessageRequest r;
    r.kind = kind;
    r.caption = caption;
    r.text = text;
    QWidget* target = useActive ? ActiveForm() : owner;
    // The control the user was in gets the focus back when the box closes,
    // so that the window's keys work on at once (a check that names another
    // control moves the focus there afterwards).
    QPointer<QWidget> had;
    if (target) {
        QWidget* previous = ForceFocus(target);
        if (previous && (previous == target || target->isAncestorOf(previous)))
            had = previous;
    }
    r.owner = target;
    r.topMost = kind != TMsgKind::Plain;
    const auto answer = ask(r);
    if (had && CanTakeFocus(had) && QApplication::focusWidget() != had)
        had->setFocus(Qt::OtherFocusReason);
    return answer;
}

bool Show(TMsgKind kind, QWidget* owner, bool useActive, const QString& caption, const QString& text)
{
    return ShowWith(kind, owner, useActive, caption, text,
                    [](const TMessageRequest& r) { return MessageService().Show(r); });
}
} // namespace

void ShowMsg(const QString& text) { Show(TMsgKind::Notice, nullptr, true, kNoticeCaption, text); }
void ShowErrorMsg(const QString& text) { Show(TMsgKind::Error, nullptr, true, kErrorCaption, text); }
bool AskYesNo(const QString& text)
{
    return Show(TMsgKind::Question, nullptr, true, kNoticeCaption, text + QStringLiteral(" ?"));
}
void ShowMsgOn(QWidget* owner, const QString& text) { Show(TMsgKind::Notice, owner, false, kNoticeCaption, text); }
void ShowCaptionMsg(const QString& caption, const QString& text) { Show(TMsgKind::Notice, nullptr, true, caption, text); }
bool AskOkCancel(const QString& caption, const QString& text)
{
    return Show(TMsgKind::Confirm, nullptr, true, caption, text);
}
TMsgAnswer AskYesNoCancel(const QString& caption, const QString& text)
{
    return ShowWith(TMsgKind::Choice, nullptr, true, caption, text,
                    [](const TMessageRequest& r) { return MessageService().Choose(r); });
}
void ShowErrorMsgOn(QWidget* owner, const QString& text)
{
    Show(TMsgKind::Error, owner, false, kErrorCaption, text);
}
void ShowPlainMsg(const QString& text) { Show(TMsgKind::Plain, nullptr, false, kNoticeCaption, text); }

QWidget* ForceFocus(QWidget* window)
{
    QWidget* previous = QApplication::focusWidget();
    if (!window)
        return previous;
    window->window()->activateWindow();
    window->window()->raise();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    // A window that holds the focus already keeps it where it is; otherwise
    // the control it had last takes it, else its first control in tab order
    // (a window not shown yet, or one kept hidden between uses, counts its
    // controls as they will show), and the window itself only when it has
    // no control at all: a key pressed at the bare window would only move
    // the focus into it and be lost.
    if (previous && (previous == window || window->isAncestorOf(previous)))
        return previous;
    const auto takes = [window](QWidget* w) {
        return w && w != window && window->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(window)
               && w->focusPolicy() != Qt::NoFocus;
    };
    QWidget* target = window->focusWidget();
    if (!takes(target)) {
        target = nullptr;
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
            if (takes(w) && (w->focusPolicy() & Qt::TabFocus)) {
                target = w;
                break;
            }
    }
    (target ? target : window)->setFocus(Qt::OtherFocusReason);
    return previous;
}
