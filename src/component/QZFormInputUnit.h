#pragma once
// Windows opened by name with an input record.
//
// A window often has to open one that lives in a later folder: the picture
// list opens the picture viewer, every list opens the choose-and-print
// window, the charts and reminders open the room editors. It cannot name the
// later class, so it opens the window by name through the form registry
// (QZFormRegistry.h) and hands it everything it needs as one input record.
// The pattern has four parts.
//
// 1. The record: one plain, copyable struct per later window, kept in
//    QZFormInputRecords.h. It names the window it is for (the name its opener
//    is registered under) and the caption a placeholder shows, then holds the
//    window's inputs as fields:
//
//        struct TShowPictureInput {
//            static inline const QString FormName = QStringLiteral("ShowPictureForm");
//            static inline const QString FormCaption = QStringLiteral("图片浏览");
//            QString Caption;
//            QString Title;
//            QByteArray Picture;
//        };
//
// 2. The caller fills a record and runs the window (modally; it is freed
//    afterwards and the modal result is returned):
//
//        TShowPictureInput input;
//        input.Caption = ...;
//        RunFormWithInput(input, this);
//
//    CreateFormWithInput hands the record over and gives the window to the
//    caller instead, for a window that is shown some other way.
//
// 3. The real window takes the record through one interface, before it is
//    shown, and its folder registers its opener under the record's name:
//
//        class TShowPictureForm : public TQZForm, public IQZFormInput<TShowPictureInput> {
//        public:
//            void TakeInput(const TShowPictureInput& input) override;
//        };
//        RegisterFormOpener(TShowPictureInput::FormName,
//                           [](QWidget* owner) { return NewForm<TShowPictureForm>(owner); });
//
// 4. A test puts a recording stand-in in the window's place for its scope and
//    checks what the stand-in got; the stand-in answers at once with the
//    modal result it is given (mrOk unless told otherwise), whatever modal
//    runner the test has installed for its other dialogs:
//
//        TScopedFormStandIn<TShowPictureInput> viewer;
//        ... drive the caller ...
//        QCOMPARE(viewer.Inputs().size(), 1);
//        QCOMPARE(viewer.Last().Title, QStringLiteral("site.jpeg"));
//
// While no opener is registered under the name (the window is not built
// yet), a placeholder dialog saying so stands in; it closes with mrCancel.
#include "QZDialogUnit.h"
#include "QZFormRegistry.h"
#include "QZModalRunner.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

// The interface through which a window opened by name takes its record.
template <class TInput> class IQZFormInput {
public:
    virtual ~IQZFormInput() = default;
    virtual void TakeInput(const TInput& input) = 0;
};

namespace QZFormInputDetail {
// What every stand-in answers instead of running a modal loop.
class IQZStandIn {
public:
    virtual ~IQZStandIn() = default;
    virtual int Answer() const = 0;
};
// Frees a window opened by name; a form runs its destroy hooks first.
struct TFormDeleter {
    void operator()(QWidget* window) const;
};
QWidget* MakePlaceholder(const QString& formName, const QString& caption, QWidget* owner);
// A registered window that does not take the record is a fault of the program.
[[noreturn]] void RefuseInput(const QString& formName);
// Runs a dialog modally (a stand-in answers at once); a window that is no
// dialog is shown and left to its owner. The modal result, mrNone for a
// window that is no dialog.
int RunOpenedForm(std::unique_ptr<QWidget, TFormDeleter> window);
} // namespace QZFormInputDetail

using TQZOpenedForm = std::unique_ptr<QWidget, QZFormInputDetail::TFormDeleter>;

// The window registered under TInput::FormName, made with `owner` and given
// the record; the placeholder when none is registered.
template <class TInput> TQZOpenedForm CreateFormWithInput(const TInput& input, QWidget* owner)
{
    TQZOpenedForm window(CreateRegisteredForm(TInput::FormName, owner));
    if (!window)
        return TQZOpenedForm(QZFormInputDetail::MakePlaceholder(TInput::FormName, TInput::FormCaption, owner));
    auto* taker = dynamic_cast<IQZFormInput<TInput>*>(window.get());
    if (!taker)
        QZFormInputDetail::RefuseInput(TInput::FormName);
    taker->TakeInput(input);
    return window;
}

// Makes the window as CreateFormWithInput does, runs it modally and frees it;
// the modal result.
template <class TInput> int RunFormWithInput(const TInput& input, QWidget* owner)
{
    return QZFormInputDetail::RunOpenedForm(CreateFormWithInput(input, owner));
}

// --- for tests ---------------------------------------------------------------------------

// What the stand-ins of one record type have got.
template <class TInput> struct TQZStandInLog {
    QList<TInput> Inputs;
    QList<QPointer<QWidget>> Owners;
    int Result = mrOk;
    // When set, the modal result for each record (instead of Result).
    std::function<int(const TInput&)> Answer;
};

// The recording stand-in of a window: it keeps the record it is given and
// answers with the log's result.
template <class TInput>
class TQZFormStandIn final : public QDialog, public IQZFormInput<TInput>, public QZFormInputDetail::IQZStandIn {
public:
    TQZFormStandIn(QWidget* owner, std::shared_ptr<TQZStandInLog<TInput>> log) : QDialog(owner), m_log(std::move(log))
    {
        setObjectName(TInput::FormName);
    }
    void TakeInput(const TInput& input) override
    {
        m_index = int(m_log->Inputs.size());
        m_log->Inputs << input;
        m_log->Owners << parentWidget();
    }
    int Answer() const override
    {
        return m_log->Answer && m_index >= 0 ? m_log->Answer(m_log->Inputs.at(m_index)) : m_log->Result;
    }

private:
    std::shared_ptr<TQZStandInLog<TInput>> m_log;
    int m_index = -1;
};

// Registers a stand-in under TInput::FormName for its lifetime, then puts
// back whatever was registered before.
template <class TInput> class TScopedFormStandIn {
public:
    explicit TScopedFormStandIn(int result = mrOk)
        : m_log(std::make_shared<TQZStandInLog<TInput>>()), m_previous(FindFormOpener(TInput::FormName))
    {
        m_log->Result = result;
        RegisterFormOpener(TInput::FormName, [log = m_log](QWidget* owner) { return new TQZFormStandIn<TInput>(owner, log); });
    }
    ~TScopedFormStandIn()
    {
        if (m_previous)
            RegisterFormOpener(TInput::FormName, m_previous);
        else
            UnregisterFormOpener(TInput::FormName);
    }
    TScopedFormStandIn(const TScopedFormStandIn&) = delete;
    TScopedFormStandIn& operator=(const TScopedFormStandIn&) = delete;

    const QList<TInput>& Inputs() const { return m_log->Inputs; }
    const TInput& Last() const { return m_log->Inputs.last(); }
    // The owner each window was made with.
    const QList<QPointer<QWidget>>& Owners() const { return m_log->Owners; }
    void SetResult(int result) { m_log->Result = result; }
    void SetAnswer(std::function<int(const TInput&)> answer) { m_log->Answer = std::move(answer); }

private:
    std::shared_ptr<TQZStandInLog<TInput>> m_log;
    TFormOpener m_previous;
};
