#pragma once
// One service behind every message box of the program. The application uses
// QMessageBox; tests install a recorder that keeps the texts and answers
// questions from a script, so no test ever waits on a modal loop.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <deque>

enum class TMsgKind {
    Notice,   // "提示信息", warning icon, OK
    Error,    // "错误信息", stop icon, OK
    Question, // "提示信息", question icon, Yes/No with Yes the default
    Plain     // a plain box (not top-most) over the application window
};

struct TMessageRequest {
    TMsgKind kind = TMsgKind::Notice;
    QString caption;
    QString text;
    QPointer<QWidget> owner; // null: the application window
    bool topMost = true;
};

class IMessageService {
public:
    virtual ~IMessageService() = default;
    // Shows the box and returns when it is closed; true for OK or Yes.
    virtual bool Show(const TMessageRequest& request) = 0;
};

// The service in force; never null.
IMessageService& MessageService();
// Installs a service (not owned); nullptr restores the QMessageBox service.
void SetMessageService(IMessageService* service);

class TQtMessageService final : public IMessageService {
public:
    bool Show(const TMessageRequest& request) override;
};

// Records every box; questions take their answers from a queue, and when the
// queue is empty from DefaultAnswer.
class TRecordingMessageService final : public IMessageService {
public:
    bool Show(const TMessageRequest& request) override;

    QList<TMessageRequest> Shown;
    std::deque<bool> Answers;
    bool DefaultAnswer = true;

    QStringList Texts() const;
    QString LastText() const;
    void Clear() { Shown.clear(); Answers.clear(); }
};

// Installs a recorder for the lifetime of the object (tests).
class TScopedMessageRecorder {
public:
    TScopedMessageRecorder() { SetMessageService(&Recorder); }
    ~TScopedMessageRecorder() { SetMessageService(nullptr); }
    TRecordingMessageService Recorder;
};
