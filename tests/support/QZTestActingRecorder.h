#pragma once
// The message recorder, with something another workstation does while a
// question is open: OnQuestion runs once, at the next question, before the
// recorder answers it. Installed for the object's lifetime.
#include "QZMessageService.h"

#include <functional>
#include <utility>

class TActingRecorder : public IMessageService {
public:
    TActingRecorder() { SetMessageService(this); }
    ~TActingRecorder() override { SetMessageService(nullptr); }
    TActingRecorder(const TActingRecorder&) = delete;
    TActingRecorder& operator=(const TActingRecorder&) = delete;
    bool Show(const TMessageRequest& request) override
    {
        if (request.kind == TMsgKind::Question && OnQuestion)
            std::exchange(OnQuestion, {})();
        return Recorder.Show(request);
    }
    TMsgAnswer Choose(const TMessageRequest& request) override { return Recorder.Choose(request); }
    TRecordingMessageService Recorder;
    std::function<void()> OnQuestion;
};
