/*
 * Routes message requests to the service in force: the installed one, or the QMessageBox service
 * when the pointer is null. The Qt service builds a box from the request's kind, runs it and turns
 * the button pressed into the caller's answer. The recording service shows nothing; it stores each
 * request and takes its answers from queues filled beforehand.
 */
#include "QZMessageService.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>

namespace {
TQtMessageService g_qtService;
IMessageService* g_service = nullptr;
} // namespace

IMessageService& MessageService() { return g_service ? *g_service : g_qtService; }

void SetMessageService(IMessageService* service) { g_service = service; }

namespace {
// The box of the request, run; the standard button pressed.
int RunBox(const TMessageRequest& request)
{
    // The owner is a QPointer, so a widget destroyed since the request was made gives a null
    // parent here, not a dangling one.
    QMessageBox box(request.owner.data());
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    switch (request.kind) {
    case TMsgKind::Notice:
    case TMsgKind::Plain:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case TMsgKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case TMsgKind::Confirm:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        // The button exists only after setStandardButtons, so the captions have to be set after
        // it.
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        break;
    case TMsgKind::Choice:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        break;
    case TMsgKind::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        break;
    }
    // Set before exec, because changing a window flag hides a widget that is already shown.
    if (request.topMost)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return box.exec();
}
} // namespace

bool TQtMessageService::Show(const TMessageRequest& request)
{
    const int result = RunBox(request);
    switch (request.kind) {
    case TMsgKind::Question: return result == QMessageBox::Yes;
    case TMsgKind::Confirm: return result == QMessageBox::Ok;
    // Boxes with only an OK button count as accepted however they are closed.
    default: return true;
    }
}

TMsgAnswer TQtMessageService::Choose(const TMessageRequest& request)
{
    // The kind is forced on a copy, so the box has all three buttons whatever kind the caller
    // filled in.
    TMessageRequest choice = request;
    choice.kind = TMsgKind::Choice;
    const int result = RunBox(choice);
    return result == QMessageBox::Yes ? TMsgAnswer::Yes : result == QMessageBox::No ? TMsgAnswer::No : TMsgAnswer::Cancel;
}

bool TRecordingMessageService::Show(const TMessageRequest& request)
{
    Shown.append(request);
    // Other kinds return before the queue is touched, so a notice between two questions does not
    // use up an answer.
    if (request.kind != TMsgKind::Question && request.kind != TMsgKind::Confirm)
        return true;
    if (Answers.empty())
        return DefaultAnswer;
    const bool answer = Answers.front();
    Answers.pop_front();
    return answer;
}

TMsgAnswer TRecordingMessageService::Choose(const TMessageRequest& request)
{
    Shown.append(request);
    if (Choices.empty())
        return DefaultChoice;
    const TMsgAnswer answer = Choices.front();
    Choices.pop_front();
    return answer;
}

QStringList TRecordingMessageService::Texts() const
{
    QStringList texts;
    for (const auto& r : Shown)
        texts << r.text;
    return texts;
}

QString TRecordingMessageService::LastText() const
{
    // The check is needed because last() must not be called on an empty list.
    return Shown.isEmpty() ? QString() : Shown.last().text;
}
