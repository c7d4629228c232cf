#include "QZMsgUnit.h"

#include "QZMessageService.h"

#include <QApplication>

namespace {
const QString kNoticeCaption = QStringLiteral("提示信息");
const QString kErrorCaption = QStringLiteral("错误信息");

bool Show(TMsgKind kind, QWidget* owner, bool useActive, const QString& caption, const QString& text)
{
    TMessageRequest r;
    r.kind = kind;
    r.caption = caption;
    r.text = text;
    QWidget* target = useActive ? QApplication::activeWindow() : owner;
    if (target)
        ForceFocus(target);
    r.owner = target;
    r.topMost = kind != TMsgKind::Plain;
    return MessageService().Show(r);
}
} // namespace

void ShowMsg(const QString& text) { Show(TMsgKind::Notice, nullptr, true, kNoticeCaption, text); }
void ShowErrorMsg(const QString& text) { Show(TMsgKind::Error, nullptr, true, kErrorCaption, text); }
bool AskYesNo(const QString& text)
{
    return Show(TMsgKind::Question, nullptr, true, kNoticeCaption, text + QStringLiteral(" ?"));
}
void ShowMsgOn(QWidget* owner, const QString& text) { Show(TMsgKind::Notice, owner, false, kNoticeCaption, text); }
void ShowErrorMsgOn(QWidget* owner, const QString& text)
{
    Show(TMsgKind::Error, owner, false, kErrorCaption, text);
}
void ShowPlainMsg(const QString& text) { Show(TMsgKind::Plain, nullptr, false, kNoticeCaption, text); }

QWidget* ForceFocus(QWidget* window)
{
    QWidget* previous = QApplication::focusWidget();
    if (window) {
        window->activateWindow();
        window->raise();
        window->setFocus(Qt::OtherFocusReason);
    }
    return previous;
}
