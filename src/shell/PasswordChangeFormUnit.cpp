/*
 * Builds the form in code and sends mouse clicks and function keys alike through the two buttons'
 * clicked signals, so each action has one path under QZGuard. Button_okClick works in a fixed
 * order: it reads the stored hash of SessionUserID, verifies the old entry, compares the two new
 * ones, hashes the new one and writes it. A failed step shows a message, puts the focus on an edit
 * and leaves the window open.
 */
#include "PasswordChangeFormUnit.h"

#include "QZBind.h"
#include "QZBusyWait.h"
#include "QZConnection.h"
#include "QZEditUnit.h"
#include "QZErrorUnit.h"
#include "QZMsgUnit.h"
#include "QZPasswordUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TPasswordChangeForm::TPasswordChangeForm(QWidget* owner) : TQZBaseForm(owner)
{
    setWindowTitle(QStringLiteral("用户口令修改窗口"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* grid = new QGridLayout(panel);
    // Makes one labelled row and hands the edit back for the member pointer. The three edits share
    // one length limit, so a new password accepted here also fits the old-password edit at the
    // next change.
    auto edit = [&](const char* name, const QString& label, int row) {
        auto* e = new TQZEdit(panel);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        e->SetEditType(etString);
        e->SetMaxLength(kPasswordMaxLength);
        e->setAttribute(Qt::WA_InputMethodEnabled, false);
        auto* l = new QLabel(label, panel);
        l->setBuddy(e);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row, 1);
        return e;
    };
    QZEdit3 = edit("QZEdit3", QStringLiteral("老口令"), 0);
    QZEdit1 = edit("QZEdit1", QStringLiteral("新口令"), 1);
    QZEdit2 = edit("QZEdit2", QStringLiteral("确认新口令"), 2);
    layout->addWidget(panel);
    auto* buttons = new QHBoxLayout;
    Button_ok = new QPushButton(QStringLiteral("确定[F3]"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    // Without autoDefault, Enter in an edit does not press a button and stays free for moving to
    // the next field.
    Button_ok->setAutoDefault(false);
    Button_Close = new QPushButton(QStringLiteral("关闭[F4]"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    layout->addLayout(buttons);
    // The tab order follows the rows on the screen, not the member numbers: QZEdit3 comes first.
    setTabOrder(QZEdit3, QZEdit1);
    setTabOrder(QZEdit1, QZEdit2);
    setTabOrder(QZEdit2, Button_ok);
    setTabOrder(Button_ok, Button_Close);
    // Enter on the OK button clicks it instead of moving on.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The signal belongs to the application, so focus changes in other windows arrive here
        // too. Whatever gets the focus other than Button_ok brings moEnter back.
        QZChild->Options = now == Button_ok ? TMoveOptions(moUpDn) : TMoveOptions(moEnter | moUpDn);
    });
    connect(Button_ok, &QPushButton::clicked, this, [this] { QZGuard([this] { Button_okClick(); }, this); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { QZGuard([this] { Button_CloseClick(); }, this); });
}

// The call stands in this destructor so that the handlers run while this class's part of the
// object still exists.
TPasswordChangeForm::~TPasswordChangeForm() { RunDestroyHandlers(); }

// The colours are taken from the session again at each show. The exit colour equals the normal
// one, so an edit loses its focus colour when it is left.
void TPasswordChangeForm::FormShow()
{
    TQZBaseForm::FormShow();
    for (TQZEdit* e : {QZEdit3, QZEdit1, QZEdit2}) {
        e->SetColor(SessionEditColor);
        e->SetExitColor(SessionEditColor);
        e->SetColorOnFocus(SessionFocusColor);
    }
    QZEdit3->setFocus(Qt::OtherFocusReason);
}

void TPasswordChangeForm::FormActivate() { SessionHelpContext = 11; }

// The base class sees the key first. Key is passed by reference, so a key it sets to 0 matches no
// branch here. The branches zero Key before click(), which can show messages and close the form
// before it returns.
void TPasswordChangeForm::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TQZBaseForm::FormKeyDown(Key, Shift);
    if (Key == Qt::Key_F3) {
        Key = 0;
        Button_ok->click();
    } else if (Key == Qt::Key_F4) {
        Key = 0;
        Button_Close->click();
    } else if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && Button_ok->hasFocus()) {
        Key = 0;
        Button_ok->click();
    } else if (Key == Qt::Key_Escape && !(Shift & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
        // Esc runs the checks of "确定[F3]", as in the program's other dialogs.
        Key = 0;
        Button_ok->click();
    }
}

// Blanks at both ends are dropped before any check: " ab " is verified and stored as "ab", and an
// entry of blanks alone counts as empty.
void TPasswordChangeForm::Button_okClick()
{
    const QString oldPassword = QZEdit3->text().trimmed();
    const QString newPassword = QZEdit1->text().trimmed();
    const QString confirmed = QZEdit2->text().trimmed();
    if (oldPassword.isEmpty()) {
        ShowMsg(QStringLiteral("必须输入老口令"));
        QZEdit3->setFocus();
        return;
    }
    auto q = OpenQuery(kDataBaseAlias,
                       QStringLiteral("SELECT USE_ID, USE_NAME, SYS_USER, STOP_RIGHT, USE_PASSWORD FROM SYS_USER_TABLE "
                                      "WHERE USE_ID = ?"),
                       {SessionUserID});
    // A user without a row leaves matches false and gets the same message as a wrong password.
    const QString stored = q->isValid() ? FieldText(*q, QStringLiteral("USE_PASSWORD")) : QString();
    bool matches = false;
    if (q->isValid())
        RunWhileBusy(this, [&] { matches = VerifyPassword(oldPassword, stored); });
    if (!matches) {
        ShowMsg(QStringLiteral("错误的老口令"));
        QZEdit3->setFocus();
        return;
    }
    // The read is released before the new password is asked for and the same table is updated.
    q.reset();
    if (newPassword.isEmpty()) {
        ShowMsg(QStringLiteral("必须输入新口令"));
        QZEdit1->setFocus();
        return;
    }
    if (confirmed.isEmpty()) {
        ShowMsg(QStringLiteral("必须输入新口令"));
        QZEdit2->setFocus();
        return;
    }
    // The comparison is exact after trimming, so "Abc" and "abc" differ.
    if (newPassword != confirmed) {
        ShowMsg(QStringLiteral("新口令与确认的新口令不一致"));
        QZEdit1->setFocus();
        return;
    }
    QString hash;
    RunWhileBusy(this, [&] { hash = HashPassword(newPassword); });
    bool changed = false;
    // An exception from the database ends as changed = false and so gives the form's own message
    // instead of reaching QZGuard. The row count is asked for after a successful Exec, and a user
    // row deleted in the meantime gives 0 and counts as a failure.
    try {
        TQZDatabase& link = AliasDataBase(kDataBaseAlias);
        QSqlQuery update(link.Handle());
        // A statement that touched no row changed nothing.
        changed = link.Exec(update, QStringLiteral("UPDATE SYS_USER_TABLE SET USE_PASSWORD = ? WHERE USE_ID = ?"),
                            {hash, SessionUserID})
                  && RowsAffected(update) == 1;
    } catch (const std::exception&) {
        changed = false;
    }
    if (!changed) {
        ShowMsg(QStringLiteral("口令改变过程发生错误"));
        QZEdit1->setFocus();
        return;
    }
    ShowMsg(QStringLiteral("口令改变成功"));
    QZEdit1->clear();
    QZEdit2->clear();
    close();
}

// The stored password stays as it was. The new entries are cleared because closing a widget hides
// it and need not destroy it.
void TPasswordChangeForm::Button_CloseClick()
{
    QZEdit1->clear();
    QZEdit2->clear();
    close();
}
