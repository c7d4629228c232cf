/*
 * Edits one short title and carries it from TitleName through the edit to the store and then to
 * the session. The validator limits the length while the user types, and Button_okClick trims and
 * checks the text before storing it. Each way of closing without saving ends in done(mrCancel), so
 * the caller has a single result to test.
 */
#include "SetTitleNameFormUnit.h"

#include "QZEditUnit.h"
#include "QZErrorUnit.h"
#include "QZGbkText.h"
#include "QZIdTableUnit.h"
#include "QZMsgUnit.h"
#include "QZSessionUnit.h"

#include <QFrame>
#include <QPushButton>
#include <QValidator>

namespace {

constexpr int kTitleBytes = 18;

// Refuses a text longer than the stored column holds in its encoding.
class TGbkLengthValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Length is counted in GBK bytes, not characters: eight Chinese characters and two Latin
    // letters make 8 * 2 + 2 = 18 and pass, one more letter makes 19. Invalid, unlike
    // Intermediate, makes the edit reject the keystroke at once.
    State validate(QString& input, int&) const override
    {
        return ToGbk(input).size() <= kTitleBytes ? Acceptable : Invalid;
    }
};

} // namespace

TSetTitleNameForm::TSetTitleNameForm(QWidget* parent)
    : TQZDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                            | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("SetTitleNameForm"));
    setWindowTitle(QStringLiteral("标题编辑修改窗口"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(13);
    setFont(f);
    setFixedSize(301, 153);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setGeometry(29, 16, 240, 61);
    QZEdit1 = new TQZEdit(Panel1);
    QZEdit1->setObjectName(QStringLiteral("QZEdit1"));
    QZEdit1->setGeometry(48, 20, 145, 20);
    // setValidator does not take ownership, so the edit is made the validator's parent and deletes
    // it.
    QZEdit1->setValidator(new TGbkLengthValidator(QZEdit1));
    // Both colours are the same, so the edit does not change its look when it gains the focus.
    QZEdit1->SetColor(SessionEditColor);
    QZEdit1->SetColorOnFocus(SessionEditColor);

    auto* bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("Panel2"));
    bottom->setFrameShape(QFrame::StyledPanel);
    // 153 - 49 = 104 puts the panel flush with the bottom of the fixed window.
    bottom->setGeometry(0, 153 - 49, 301, 49);
    Button_ok = new QPushButton(QStringLiteral("保存"), bottom);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(72, 9, 75, 25);
    Button_Close = new QPushButton(QStringLiteral("关闭"), bottom);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(152, 9, 75, 25);
    // Without this QDialog could turn Enter in the edit into a click on one of the buttons.
    Button_ok->setAutoDefault(false);
    Button_Close->setAutoDefault(false);
    // Esc closes without a word: it would store the title unasked.
    SetCancelButton(Button_Close);
    connect(Button_ok, &QPushButton::clicked, this, QZGuarded([this] { Button_okClick(); }, this));
    connect(Button_Close, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Ends with mrCancel (2) instead of QDialog's own 0, as 关闭 does.
void TSetTitleNameForm::reject() { done(mrCancel); }

void TSetTitleNameForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    // Read at show time, so the caller may set TitleName after construction. An empty one leaves
    // the edit as it is.
    if (!TitleName.isEmpty())
        QZEdit1->setText(TitleName);
    QZEdit1->setFocus();
}

void TSetTitleNameForm::Button_okClick()
{
    QString title = QZEdit1->text();
    // Blanks and control characters at either end go.
    auto edge = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    // isSpace covers the full-width blank too, so a title made only of those becomes empty and is
    // refused below.
    while (!title.isEmpty() && edge(title.front()))
        title.remove(0, 1);
    while (!title.isEmpty() && edge(title.back()))
        title.chop(1);
    if (title.isEmpty()) {
        ShowMsg(QStringLiteral("必须输入标题"));
        QZEdit1->setFocus();
        return;
    }
    if (!SaveAutoID(kIdDemandShowName, title)) {
        QZEdit1->setFocus();
        return;
    }
    SessionDemandShowName = title;
    done(mrOk);
}
