#pragma once
// The plain dialogs of the framework: modal results as the program numbers
// them, and a cancel button that Esc clicks (the program's dialogs make
// their OK button the cancel button as well, so Esc runs the checks of OK).
#include <QAbstractButton>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

class QGridLayout;
class QLayout;
class QPushButton;

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

class TQZDialog : public QDialog {
    Q_OBJECT
public:
    explicit TQZDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // The button Esc clicks; without one Esc closes the dialog.
    void SetCancelButton(QAbstractButton* button) { m_cancelButton = button; }
    QAbstractButton* CancelButton() const { return m_cancelButton; }
    // Enter in a single-line edit moves the focus to the next control.
    void SetEnterMovesFocus(bool on) { m_enterMovesFocus = on; }
    bool EnterMovesFocus() const { return m_enterMovesFocus; }
    // Closes with a modal result (1 OK, 2 cancel, ...).
    void SetModalResult(int result) { done(result); }

protected:
    // The dialog's layout: `body` at the top and a row of buttons (object
    // name, caption) at the bottom right, none of which Enter clicks by
    // itself. The buttons in the order given.
    QList<QPushButton*> LayOut(QLayout* body, const QList<QPair<const char*, QString>>& buttons);
    // A body of captioned rows: each caption (the label its control's buddy)
    // on the left of its control, one row each, the space left below them.
    QGridLayout* LabelledRows(const QList<QPair<QString, QWidget*>>& rows);
    void keyPressEvent(QKeyEvent* event) override;
    // Shown within the screen's available area.
    void showEvent(QShowEvent* event) override;

private:
    QPointer<QAbstractButton> m_cancelButton;
    bool m_enterMovesFocus = false;
};

// One check of a dialog's OK button: when it fails, its message is shown
// and its control takes the focus.
struct TInputCheck {
    bool Fails = false;
    QString Message;
    QWidget* Focus = nullptr;
};
// Runs the checks in order; the first that fails refuses. True when none does.
bool PassInputChecks(const QList<TInputCheck>& checks);
