/*
 * Builds the logon dialog, offers the names of the active users and checks the entry against the
 * user table. OK gathers the rows that fit the typed number or name, then tests the password
 * against each stored hash. A match fills the shared Session variables and accepts the dialog; a
 * miss is counted, and too many misses reject it. The caller learns the outcome from accept or
 * reject and the user from the Session variables.
 */
#include "LogonFormUnit.h"

#include "QZBusyWait.h"
#include "QZEditUnit.h"
#include "QZMsgUnit.h"
#include "QZPasswordUnit.h"
#include "QZRegUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

TLogonForm::TLogonForm(QWidget* parent) : TQZDialog(parent)
{
    setObjectName(QStringLiteral("LogonForm"));
    setWindowTitle(QStringLiteral("用户登陆窗口"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    auto* grid = new QGridLayout(panel);
    Label1 = new QLabel(panel);
    Label2 = new QLabel(panel);
    UserIDBox = new TQZComboBox(panel);
    UserIDBox->setEditable(true);
    // Typed text is not added to the list, which keeps only the names read from the table.
    UserIDBox->setInsertPolicy(QComboBox::NoInsert);
    PasswordEdit = new TQZEdit(panel);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    PasswordEdit->SetMaxLength(kPasswordMaxLength);
    // Keystrokes go straight into the password, with no input method composing characters from
    // them.
    PasswordEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(UserIDBox, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(PasswordEdit, 1, 1);
    ButtonOK = new QPushButton(QStringLiteral("确定[F3]"), this);
    ButtonCancel = new QPushButton(QStringLiteral("取消[F12]"), this);
    ButtonOK->setAutoDefault(false);
    ButtonCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    auto* top = new QVBoxLayout(this);
    top->addWidget(panel);
    top->addLayout(buttons);
    setTabOrder(UserIDBox, PasswordEdit);
    setTabOrder(PasswordEdit, ButtonOK);
    // Esc runs the checks of OK; Cancel, F12 and the close box end the program.
    SetCancelButton(ButtonOK);
    connect(ButtonOK, &QPushButton::clicked, this, &TLogonForm::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TLogonForm::ButtonCancelClick);
    // The filter sits on the combo box and on its inner line edit, so Enter is caught whichever of
    // the two receives the key.
    UserIDBox->installEventFilter(this);
    if (UserIDBox->lineEdit())
        UserIDBox->lineEdit()->installEventFilter(this);
    PasswordEdit->installEventFilter(this);
    // Must come last, as it colours and fills the controls created above.
    FormCreate();
}

void TLogonForm::FormCreate()
{
    UserIDBox->SetColor(SessionEditColor);
    UserIDBox->SetExitColor(SessionEditColor);
    UserIDBox->SetColorOnFocus(SessionFocusColor);
    PasswordEdit->SetColor(SessionEditColor);
    PasswordEdit->SetExitColor(SessionEditColor);
    PasswordEdit->SetColorOnFocus(SessionFocusColor);
    Label1->setText(QStringLiteral("用户名称"));
    Label2->setText(QStringLiteral("用户口令"));
    // A database error here only leaves the list empty. The dialog still opens, and a number or
    // name can be typed by hand.
    try {
        auto q = OpenQuery(kDataBaseAlias, QStringLiteral("SELECT USE_NAME FROM SYS_USER_TABLE WHERE STOP_RIGHT = '有效'"));
        DataSetFieldToStrings(UserIDBox, *q, QStringLiteral("USE_NAME"));
    } catch (const EDatabaseError&) {
        UserIDBox->clear();
    }
    // Filling the list may select an entry; both the selection and the text are cleared so that
    // the user starts with a blank field.
    UserIDBox->setCurrentIndex(-1);
    UserIDBox->setEditText(QString());
}

void TLogonForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    UserIDBox->setFocus();
}

bool TLogonForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return TQZDialog::eventFilter(watched, event);
}

void TLogonForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F3) {
        ButtonOK->click();
        return;
    }
    if (event->key() == Qt::Key_F12) {
        ButtonCancel->click();
        return;
    }
    TQZDialog::keyPressEvent(event);
}

void TLogonForm::ButtonCancelClick() { reject(); }

// The number is compared in upper case and the name as typed: "a01" finds the number "A01", while
// a name is looked up as "a01". One entry can therefore fit several rows, and the password decides
// between them.
void TLogonForm::ButtonOKClick()
{
    const QString user = UserIDBox->currentText().trimmed();
    const QString password = PasswordEdit->text().trimmed();
    // The rows of that number (stored in upper case, typed in either) or
    // name, in the order the server returns them.
    struct TCandidate {
        QString Id, Name, Admin, Stored;
    };
    // Rows are copied out and the query goes out of scope before the hashes are checked, so no
    // result set is held open during that work.
    QList<TCandidate> candidates;
    {
        auto q = OpenQuery(kDataBaseAlias,
                           QStringLiteral("SELECT USE_ID, USE_NAME, SYS_USER, STOP_RIGHT, USE_PASSWORD FROM SYS_USER_TABLE "
                                          "WHERE (UPPER(USE_ID) = ? OR USE_NAME = ?) AND STOP_RIGHT = ?"),
                           {user.toUpper(), user, QStringLiteral("有效")});
        for (bool row = q->isValid(); row; row = q->next())
            candidates.append({FieldText(*q, QStringLiteral("USE_ID")), FieldText(*q, QStringLiteral("USE_NAME")),
                               FieldText(*q, QStringLiteral("SYS_USER")), FieldText(*q, QStringLiteral("USE_PASSWORD"))});
    }
    // The password is checked against the stored hashes while the window
    // stays painted.
    qsizetype match = -1;
    RunWhileBusy(this, [&] {
        // The loop stops at the first row whose hash fits, so with two fitting rows the earlier
        // one is logged on.
        for (qsizetype i = 0; i < candidates.size() && match < 0; ++i)
            if (VerifyPassword(password, candidates.at(i).Stored))
                match = i;
    });
    if (match >= 0) {
        const TCandidate& c = candidates.at(match);
        // The session takes name and number from the row, not from the typed text, which may be
        // either of them.
        SessionUserName = c.Name;
        SessionUserID = c.Id;
        SessionIsAdmin = c.Admin.trimmed() == QStringLiteral("是");
        SessionImeName = ReadRegString(kRegImes);
        accept();
        return;
    }
    // Tested before counting: the first three misses raise the count to 1, 2 and 3 and allow
    // another try, and the fourth closes the dialog. A correct fourth entry is still accepted,
    // since the match is handled above.
    if (m_failures >= 3) {
        ShowMsg(QStringLiteral("您可能是非法的用户,不能登陆系统"));
        reject();
        return;
    }
    ++m_failures;
    ShowMsg(QStringLiteral("错误的用户编号或错误的口令"));
    UserIDBox->setFocus();
}
