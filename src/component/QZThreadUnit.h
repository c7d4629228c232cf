#pragma once
// The progress window of long operations. Everything runs on the main
// thread: Start shows the window, the caller works and moves the bars, and
// the window repaints and sees its "停止" button only when the caller lets
// it (GetCanceled). A loop may ask after every item and move the bars after
// every item: the window is let work once every kProgressEventInterval
// milliseconds, and a bar that moved is painted once every
// kProgressPaintInterval, which a user cannot tell from every item, while a
// loop of quick items does not spend its time in the event loop and in
// painting.
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

enum TOptionKind { crCopy, crDelete, crFind };

inline constexpr int kProgressEventInterval = 5;
inline constexpr int kProgressPaintInterval = 40;

class TThreadForm : public QDialog {
    Q_OBJECT
public:
    explicit TThreadForm(QWidget* parent = nullptr);

    QLabel* Animate1 = nullptr;       // the picture of the operation
    QProgressBar* AnimateBar = nullptr; // the moving indicator beside it
    QProgressBar* ProgressBar3 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* button_close = nullptr;

    bool Stopped() const { return m_stop; }
    void SetKind(TOptionKind kind);
    // The window with or without its "停止" button.
    void SetShowStop(bool show);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override {} // closed by its component only

private:
    bool m_stop = false;
};

class TQZThread : public QObject {
    Q_OBJECT
public:
    explicit TQZThread(QObject* owner = nullptr);
    ~TQZThread() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }
    TOptionKind Kind() const { return m_kind; }
    void SetKind(TOptionKind kind) { m_kind = kind; }
    // Whether bar 1, 2, 3 is shown: writing takes effect at once while the
    // window is shown; reading answers for the window now (false without one).
    bool ProgressBar1() const { return BarShown(1); }
    bool ProgressBar2() const { return BarShown(2); }
    bool ProgressBar3() const { return BarShown(3); }
    void SetProgressBar1(bool on) { SetBar(1, on); }
    void SetProgressBar2(bool on) { SetBar(2, on); }
    void SetProgressBar3(bool on) { SetBar(3, on); }
    bool Active() const { return m_active; }

    // The window shows its "停止" button (194 pixels high, else 158).
    bool ShowStop = false;
    bool& CanStop = ShowStop;
    // The last read copy of the window's stop flag.
    bool Canceled = false;

    void Start();
    void Stop();
    void SetMax1(int value);
    void SetMax2(int value);
    void SetMax3(int value); // kept for Start only
    void SetPosition1(int value);
    void SetPosition2(int value);
    int GetPosition2();
    // Bar 1's position as last set, painted or not yet (0 without the window).
    int Position1() const { return Bar(1) ? m_position[0] : 0; }
    // Lets the window repaint and see "停止" (when kProgressEventInterval
    // has passed since it last could), then answers whether it was pressed.
    bool GetCanceled();

    TThreadForm* Window() const { return m_form; }

private:
    bool BarShown(int bar) const;
    void SetBar(int bar, bool on);
    QProgressBar* Bar(int bar) const;
    void RestoreCursor();

    QString m_caption;
    TOptionKind m_kind = crCopy;
    bool m_bars[3] = {false, false, false};
    int m_max[3] = {0, 0, 0};
    bool m_active = false;
    bool m_cursorSet = false;
    QPointer<TThreadForm> m_form;
    QElapsedTimer m_sinceEvents; // since the window could last work
    QElapsedTimer m_sincePaint;  // since the bars were last painted
    int m_position[3] = {0, 0, 0}; // the bars' positions, painted or not yet
    void SetPosition(int bar, int value);
    void ShowPositions();
};

// Shows the progress window for the lifetime of the object, so the window
// closes and the busy cursor comes back however the work ends.
class TQZProgressScope {
public:
    explicit TQZProgressScope(TQZThread& thread) : m_thread(thread) { m_thread.Start(); }
    ~TQZProgressScope() { m_thread.Stop(); }
    TQZProgressScope(const TQZProgressScope&) = delete;
    TQZProgressScope& operator=(const TQZProgressScope&) = delete;

private:
    TQZThread& m_thread;
};
