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
    Plain,    // a plain box (not top-most) over the application window
    Confirm,  // its own caption, warning icon, OK/Cancel with OK the default
    Choice    // its own caption, warning icon, Yes/No/Cancel (Choose)
};

// The answer of a Yes/No/Cancel box.
enum class TMsgAnswer { Yes, No, Cancel };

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
    // Shows a Choice box and returns the button pressed (Cancel when the box
    // is closed otherwise).
    virtual TMsgAnswer Choose(const TMessageRequest& request) = 0;
};

// The service in force; never null.
IMessageService& MessageService();
// Installs a service (not owned); nullptr restores the QMessageBox service.
void SetMessageService(IMessageService* service);

class TQtMessageService final : public IMessageService {
public:
    bool Show(const TMessageRequest& request) override;
    TMsgAnswer Choose(const TMessageRequest& request) override;
};

// Records every box; questions (and OK/Cancel boxes) take their answers from
// a queue, and when the queue is empty from DefaultAnswer; Yes/No/Cancel
// boxes from Choices, then DefaultChoice.
class TRecordingMessageService final : public IMessageService {
public:
    bool Show(const TMessageRequest& request) override;
    TMsgAnswer Choose(const TMessageRequest& request) override;

    QList<TMessageRequest> Shown;
    std::deque<bool> Answers;
    bool DefaultAnswer = true;
    std::deque<TMsgAnswer> Choices;
    TMsgAnswer DefaultChoice = TMsgAnswer::Cancel;

    QStringList Texts() const;
    QString LastText() const;
    void Clear()
    {
        Shown.clear();
        Answers.clear();
        Choices.clear();
    }
};

// Installs a recorder for the lifetime of the object (tests).
class TScopedMessageRecorder {
public:
    TScopedMessageRecorder() { SetMessageService(&Recorder); }
    ~TScopedMessageRecorder() { SetMessageService(nullptr); }
    TRecordingMessageService Recorder;
};
