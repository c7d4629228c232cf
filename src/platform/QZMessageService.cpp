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

bool TQtMessageService::Show(const TMessageRequest& request)
{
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
    case TMsgKind::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        break;
    }
    if (request.topMost)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const int result = box.exec();
    return request.kind == TMsgKind::Question ? result == QMessageBox::Yes : true;
}

bool TRecordingMessageService::Show(const TMessageRequest& request)
{
    Shown.append(request);
    if (request.kind != TMsgKind::Question)
        return true;
    if (Answers.empty())
        return DefaultAnswer;
    const bool answer = Answers.front();
    Answers.pop_front();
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
    return Shown.isEmpty() ? QString() : Shown.last().text;
}
