/*
 * Builds the enrolment window, a painted panel beside the text fields and two buttons, and turns
 * what was typed into database rows and a logged-on session. F3 and F4 click the buttons, so
 * keyboard and mouse take one path. OK checks the fields, writes the company and user rows, fills
 * the shared Session variables, grants the rights, opens the numbering form, loads the report
 * templates and accepts. A refused company or user row ends that run early with the window still
 * open, while a failed template load does not hold back the accept.
 */
#include "EnrolFormUnit.h"

#include "QZBusyWait.h"
#include "QZEditUnit.h"
#include "QZFormRegistry.h"
#include "QZInputMethod.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZPasswordUnit.h"
#include "QZRegUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZThreadUnit.h"
#include "QZTransaction.h"
#include "ReportDefaultsUnit.h"
#include "ReportStoreUnit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <algorithm>

TEnrolPicture::TEnrolPicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
    setMinimumWidth(150);
}

// Shapes are placed as fractions of the current size and painted from back to front, since later
// ones cover earlier ones. In a panel of 170 by 330 the ground line lies at 330 * 0.78 = 257.4.
void TEnrolPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const double ground = r.height() * 0.78;
    QLinearGradient sky(0, 0, 0, ground);
    sky.setColorAt(0, QColor(0x2f, 0x6d, 0xb5));
    sky.setColorAt(1, QColor(0xcf, 0xe3, 0xf5));
    p.fillRect(QRectF(0, 0, r.width(), ground), sky);
    // the sun, low on the left
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xe0, 0x8a));
    p.drawEllipse(QPointF(r.width() * 0.25, ground * 0.30), r.width() * 0.09, r.width() * 0.09);
    // the towers: left edge, width and height as parts of the panel
    struct TTower {
        double Left, Width, Height;
        QColor Face;
    };
    const TTower towers[] = {{0.04, 0.22, 0.50, QColor(0x8a, 0x9b, 0xad)},
                             {0.30, 0.26, 0.68, QColor(0xe8, 0xdc, 0xc8)},
                             {0.60, 0.20, 0.42, QColor(0xb9, 0x8a, 0x6a)},
                             {0.76, 0.20, 0.58, QColor(0xd7, 0xd2, 0xc6)}};
    // Tower heights are parts of the sky, not of the whole panel, so each tower stands on the
    // ground line. At 170 by 330 the first is 37.4 wide and 128.7 high. The fourth starts at 0.76,
    // before the third ends at 0.80, and so hides its edge.
    for (const TTower& t : towers) {
        const QRectF body(r.width() * t.Left, ground - ground * t.Height, r.width() * t.Width, ground * t.Height);
        p.setBrush(t.Face);
        p.setPen(QPen(t.Face.darker(130), 1));
        p.drawRect(body);
        // the windows, row by row
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x4a, 0x6f, 0x94));
        // Four windows fit across a tower: a width of 37.4 gives a cell of 9.35. The minimum of 6
        // also keeps the step of both loops above zero; with a panel of no width they would
        // otherwise not end.
        const double cell = std::max(6.0, body.width() / 4);
        for (double y = body.top() + cell * 0.5; y + cell * 0.6 < body.bottom(); y += cell)
            for (double x = body.left() + cell * 0.3; x + cell * 0.5 < body.right(); x += cell)
                p.drawRect(QRectF(x, y, cell * 0.45, cell * 0.5));
    }
    // the lawn and the road in front
    p.setBrush(QColor(0x6c, 0xa6, 0x4f));
    p.drawRect(QRectF(0, ground, r.width(), r.height() - ground));
    p.setBrush(QColor(0x5a, 0x5a, 0x5a));
    p.drawRect(QRectF(0, ground + (r.height() - ground) * 0.45, r.width(), (r.height() - ground) * 0.25));
    p.setPen(QPen(QColor(0xf2, 0xf2, 0xf2), 2, Qt::DashLine));
    // The road covers 0.45 to 0.70 of the lawn's depth, so its centre line is at 0.45 + 0.25 / 2 =
    // 0.575.
    const double middle = ground + (r.height() - ground) * 0.575;
    p.drawLine(QPointF(0, middle), QPointF(r.width(), middle));
    p.setPen(QPen(palette().color(QPalette::Dark), 1));
    // Without this the frame would be filled with the road's grey and cover the whole picture. The
    // half-pixel inset below keeps the one-pixel line inside the panel.
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

TEnrolForm::TEnrolForm(QWidget* parent) : TQZDialog(parent)
{
    setObjectName(QStringLiteral("EnrolForm"));
    setWindowTitle(QStringLiteral("注册窗口"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    auto* hint = new QLabel(QStringLiteral("自己输入:公司名称、 用户编号、用户姓名、口令等！"), this);
    auto* form = new QFormLayout;
    // Makes one labelled field with its length limit, colours and Enter handling. Qt's default tab
    // order follows creation, so the order of the calls below is also the order in which Enter
    // walks through the fields.
    auto edit = [&](const QString& label, int length, bool password = false) {
        auto* e = new TQZEdit(this);
        e->SetMaxLength(length);
        e->SetColor(SessionEditColor);
        e->SetExitColor(SessionEditColor);
        e->SetColorOnFocus(SessionFocusColor);
        if (password)
            e->setEchoMode(QLineEdit::Password);
        e->installEventFilter(this);
        form->addRow(label, e);
        return e;
    };
    Edit_CompanyName = edit(QStringLiteral("公司名称"), 40);
    Edit_Postcode = edit(QStringLiteral("邮编"), 6);
    Edit_Fax = edit(QStringLiteral("传真"), 20);
    Edit_Phone = edit(QStringLiteral("电话"), 40);
    Edit_Address = edit(QStringLiteral("公司地址"), 40);
    Edit_UserID = edit(QStringLiteral("用户编号"), 6);
    Edit_UserName = edit(QStringLiteral("用户姓名"), 20);
    Edit_Password = edit(QStringLiteral("口令"), kPasswordMaxLength, true);
    Edit_Password2 = edit(QStringLiteral("口令确认"), kPasswordMaxLength, true);
    for (TQZEdit* upper : {Edit_Postcode, Edit_UserID}) {
        // textEdited is not emitted by setText, so the handler does not call itself. setText moves
        // the cursor to the end, hence the saved position: typing "b" inside "AC" gives "AbC" with
        // the cursor at 2, and after the change to "ABC" it is at 2 again.
        connect(upper, &QLineEdit::textEdited, upper, [upper](const QString& text) {
            const int cursor = upper->cursorPosition();
            upper->setText(text.toUpper());
            upper->setCursorPosition(cursor);
        });
    }
    // The input methods of the workstation; nothing is chosen.
    ComboBox_Ime = new QComboBox(this);
    ComboBox_Ime->addItems(InstalledInputMethodNames());
    // Adding items to an empty combo box selects the first one, so the choice has to be cleared
    // after the list is filled.
    ComboBox_Ime->setCurrentIndex(-1);
    ComboBox_Ime->hide();
    Button_Ok = new QPushButton(QStringLiteral("确认F3"), this);
    Button_Close = new QPushButton(QStringLiteral("关闭F4"), this);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // one instead of only moving the focus.
    Button_Ok->setAutoDefault(false);
    Button_Close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Ok);
    buttons->addWidget(Button_Close);
    Image1 = new TEnrolPicture(this);
    auto* right = new QVBoxLayout;
    right->addWidget(hint);
    right->addLayout(form);
    right->addStretch(1);
    right->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    top->addWidget(Image1);
    top->addLayout(right, 1);
    connect(Button_Ok, &QPushButton::clicked, this, &TEnrolForm::Button_OkClick);
    connect(Button_Close, &QPushButton::clicked, this, &TEnrolForm::Button_CloseClick);
    // Esc runs the checks of OK, so nothing typed is lost by a slip of the
    // finger; "关闭F4", F4 and the close box end the program.
    SetCancelButton(Button_Ok);
}

void TEnrolForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    Edit_CompanyName->setFocus();
}

// Sees the keys of the text fields before they do. Enter moves the focus on and is swallowed, so
// neither the field nor the dialog acts on it; other events pass through.
bool TEnrolForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return TQZDialog::eventFilter(watched, event);
}

void TEnrolForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F3) {
        Button_Ok->click();
        return;
    }
    if (event->key() == Qt::Key_F4) {
        Button_Close->click();
        return;
    }
    TQZDialog::keyPressEvent(event);
}

void TEnrolForm::Button_CloseClick() { reject(); }

// Inserts the templates inside one transaction, with Commit reached only after the last insert. An
// exception from any step skips the Commit and turns into a false result. The progress object
// lives outside the try block so that it can be stopped on both paths.
bool TEnrolForm::LoadDefaultTemplates()
{
    // The progress bar's position before each template (-1: unchanged).
    static const int kPositions[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1, 14, -1, 14, 15, 16, -1, -1, 17};
    TQZThread progress;
    progress.SetMax1(17);
    progress.SetProgressBar1(true);
    progress.SetPosition1(0);
    progress.Start();
    bool ok = true;
    try {
        TQZDatabase& link = AliasDataBase(kDataBaseAlias);
        TQZTransaction tx(link);
        const QList<TDefaultTemplate>& templates = DefaultTemplates();
        for (qsizetype i = 0; i < templates.size(); ++i) {
            const TDefaultTemplate& t = templates[i];
            // The table of positions has 22 entries, and templates beyond it leave the bar where
            // it is. Template 13 (counted from 0) has -1, so the bar stays at 13; template 14
            // moves it to 14.
            if (i < qsizetype(std::size(kPositions)) && kPositions[i] >= 0)
                progress.SetPosition1(kPositions[i]);
            InsertTemplate(link, {t.PrintIndex, t.PrintName, t.PrintType, t.PrintId}, t.BodyTable,
                           DefaultTemplateBody(t.PrintId));
        }
        tx.Commit();
        progress.SetPosition1(0);
    } catch (const std::exception&) {
        ok = false;
    }
    // Stopped before the message, so that the progress display is not still running while the user
    // reads the error.
    progress.Stop();
    if (!ok)
        ShowMsg(QStringLiteral("报表建立过程发生错误"));
    return ok;
}

// Works as a chain of checks and writes, each of which returns early with a message. The window is
// accepted only at the very end, so after a refusal the user can correct the fields and press OK
// again.
void TEnrolForm::Button_OkClick()
{
    auto text = [](TQZEdit* e) { return e->text().trimmed(); };
    const struct {
        TQZEdit* edit;
        const char* message;
    } required[] = {{Edit_CompanyName, "必须输入公司名称"}, {Edit_Phone, "必须输入电话"},
                    {Edit_Address, "必须输入地址"},     {Edit_UserID, "必须输入用户编号"},
                    {Edit_UserName, "必须输入用户姓名"}, {Edit_Password, "必须输入用户口令"},
                    {Edit_Password2, "必须确认用户口令"}};
    // The first empty field in this order is reported and gets the focus. Postcode and fax are not
    // in the list and may stay empty; a field holding only spaces counts as empty.
    for (const auto& r : required) {
        if (text(r.edit).isEmpty()) {
            ShowMsg(QString::fromUtf8(r.message));
            r.edit->setFocus();
            return;
        }
    }
    if (text(Edit_Password) != text(Edit_Password2)) {
        ShowMsg(QStringLiteral("口令确认错误"));
        Edit_Password->setFocus();
        return;
    }
    // Upper-cased once more because the field converts only text edited by the user, and this
    // number is the key of the user row and the right rows below.
    const QString userId = text(Edit_UserID).toUpper();
    const QString userName = text(Edit_UserName);
    SessionCompanyName = text(Edit_CompanyName);
    // The company row is stamped with the server's work date.
    const QString today = SessionWorkDate;

    // The company record.
    const QVariantList company = {text(Edit_CompanyName), text(Edit_Postcode), text(Edit_Fax), text(Edit_Phone),
                                  text(Edit_Address),     userName,            today};
    // The company has the fixed key G001, so enrolling again updates the existing row instead of
    // adding a second one.
    const bool exists =
        GetSQLFloat(kDataBaseAlias, QStringLiteral("SELECT COUNT(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'")) > 0;
    // Both statements take the same seven values in the same order, name to creation date. A
    // change to the column list of one must be made in the other and in the value list too.
    const bool companyOk =
        exists ? ExecSQL(kDataBaseAlias,
                         QStringLiteral("UPDATE SYS_COMPANY_TABLE SET PRIOR_ID = 'G002', ORDER_ID = 1, COMPANY_NAME = ?, "
                                        "COMPANY_POSTCODE = ?, COMPANY_FAX = ?, COMPANY_PHONE = ?, COMPANY_ADDRESS = ?, "
                                        "CREATE_NAME = ?, CREATE_DATE = ? WHERE COMPANY_ID = 'G001'"),
                         company)
               : ExecSQL(kDataBaseAlias,
                         QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME, "
                                        "COMPANY_POSTCODE, COMPANY_FAX, COMPANY_PHONE, COMPANY_ADDRESS, CREATE_NAME, "
                                        "CREATE_DATE) VALUES ('G001', 'G002', 1, ?, ?, ?, ?, ?, ?, ?)"),
                         company);
    if (!companyOk) {
        ShowMsg(QStringLiteral("公司名称注册错误"));
        return;
    }
    // The administrator.
    const QString password = text(Edit_Password);
    QString hash;
    // The work fills a local variable by reference, and the insert below reads it, so the hash
    // must be complete when this call returns.
    RunWhileBusy(this, [&] { hash = HashPassword(password); });
    // Clears a row left under the same number, for example by an earlier attempt, so the insert
    // does not meet a duplicate. Finding no such row is the normal case.
    ExecSQL(kDataBaseAlias, QStringLiteral("DELETE FROM SYS_USER_TABLE WHERE USE_ID = ?"), {userId});
    if (!ExecSQL(kDataBaseAlias,
                 QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT, "
                                "CREATE_NAME, CREATE_DATE) VALUES (?, ?, ?, '是', '有效', ?, ?)"),
                 {userId, userName, hash, userName, SessionWorkDate})) {
        ShowMsg(QStringLiteral("用户注册错误"));
        return;
    }
    // Logged on.
    SessionIsAdmin = true;
    SessionUserName = userName;
    SessionUserID = userId;
    // The combo box is hidden with nothing selected, so unless other code picks an entry, this
    // stores an empty name.
    SessionImeName = ComboBox_Ime->currentText();
    SessionCompanyName = Edit_CompanyName->text();
    WriteRegString(QStringLiteral("QZMintwoldImes"), SessionImeName);
    {
        TMessageRequest notice;
        notice.kind = TMsgKind::Plain;
        notice.caption = QStringLiteral("提示信息");
        notice.text = QStringLiteral("您的用户名称是：") + Edit_UserName->text() + QStringLiteral("\n\r用户编号是：")
                      + Edit_UserID->text();
        notice.topMost = false;
        MessageService().Show(notice);
    }
    // Every right of every program for the new administrator; the rights of
    // other users stay as they are.
    if (ExecSQL(kDataBaseAlias, QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = ?"), {userId})) {
        auto programs = OpenQuery(kDataBaseAlias,
                                  QStringLiteral("SELECT COMPOSE_ID, PROGRAM_ID FROM SYS_PROGRAM_TABLE ORDER BY COMPOSE_ID, PROGRAM_ID"));
        // The query already stands on its first row when opened, so the loop tests isValid() first
        // and calls next() only afterwards. With no programs it ends at once and no rights are
        // written.
        for (bool row = programs->isValid(); row; row = programs->next()) {
            ExecSQL(kDataBaseAlias,
                    QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                                   "DElETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) "
                                   "VALUES (?, ?, ?, '是', '是', '是', '是', '是', '是', '是')"),
                    {userId, programs->value(0).toInt(), programs->value(1).toInt()});
        }
    }
    // The numbering scheme.
    hide();
    // The form is created by its registered name and has no parent, so the unique_ptr owns it and
    // destroys it at the end of this block, before the templates load. If none is created, or it
    // is not a dialog, the step is passed over.
    if (std::unique_ptr<QWidget> scheme{CreateRegisteredForm(QStringLiteral("SetAutoIDForm"), nullptr)}) {
        if (auto* dialog = qobject_cast<QDialog*>(scheme.get()))
            RunModal(*dialog);
    }
    // The default report templates.
    LoadDefaultTemplates();
    // Reached whatever the template load returned; a failure there has already been shown to the
    // user.
    accept();
}
