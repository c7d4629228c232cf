/*
 * Reads and stores one user's two chart settings, the rooms per row and the cell width, in
 * SYS_ROOM_PICTURE_TABLE. ReadRoomPictureSetting works without the dialog, which does not load the
 * stored values itself. Button_okClick checks both boxes, rounds them to whole numbers and writes
 * the row for SessionUserID before it closes the dialog.
 */
#include "SetRoomPictureFormUnit.h"

#include "QZErrorUnit.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

// Rounds to the nearest whole number, halves away from zero: 12.5 becomes 13.
int RoundedSetting(const QString& text) { return int(std::lround(MoneyStrToFloat(text))); }

TQZEdit* NumberBox(QWidget* parent, const char* name)
{
    auto* edit = new TQZEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetEditType(etInteger);
    edit->SetMaxLength(6);
    // The character at index 6 is the digit that ends the name: QZEdit1 goes to the top position
    // 32, QZEdit2 to 72. A renamed box would move, and the tops must match those given to
    // BoxLabel.
    edit->setGeometry(136, name[6] == '1' ? 32 : 72, 121, 21);
    return edit;
}

QLabel* BoxLabel(QWidget* parent, const char* name, const QString& text, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Three pixels lower than the box beside it, so the 16 pixel label sits in the middle of the
    // 21 pixel box.
    label->setGeometry(40, top + 3, 92, 16);
    return label;
}

} // namespace

TRoomPictureSetting ReadRoomPictureSetting(const QString& userId)
{
    TRoomPictureSetting setting;
    auto q = OpenQuery(kDataBaseAlias,
                       QStringLiteral("SELECT COL_COUNT, COL_WIDTH FROM SYS_ROOM_PICTURE_TABLE WHERE USE_ID = ?"), {userId});
    // Without a row for the user both settings keep their initial 0.
    if (q->isValid()) {
        setting.ColCount = RoundedSetting(FieldText(*q, 0));
        setting.ColWidth = RoundedSetting(FieldText(*q, 1));
    }
    return setting;
}

TSetRoomPictureForm::TSetRoomPictureForm(QWidget* parent)
    : TQZDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("SetRoomPictureForm"));
    setWindowTitle(QStringLiteral("房产销控图设置窗口"));
    Label1 = BoxLabel(this, "Label1", QStringLiteral("每行房屋数量"), 32);
    QZEdit1 = NumberBox(this, "QZEdit1");
    Label2 = BoxLabel(this, "Label2", QStringLiteral("每个显示宽度"), 72);
    QZEdit2 = NumberBox(this, "QZEdit2");
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(64, 118, 75, 25);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(180, 118, 75, 25);
    // Qt lets push buttons in a dialog answer Enter on their own; this turns that off for both.
    for (QPushButton* b : {Button_ok, Button_Close})
        b->setAutoDefault(false);
    SetCancelButton(Button_ok);
    connect(Button_ok, &QPushButton::clicked, this, QZGuarded([this] { Button_okClick(); }, this));
    connect(Button_Close, &QPushButton::clicked, this, [this] { done(mrCancel); });
    for (TQZEdit* e : {QZEdit1, QZEdit2}) {
        e->SetColorOnFocus(SessionFocusColor);
        e->SetColor(SessionEditColor);
        e->SetExitColor(SessionEditColor);
    }
    // 328 x 196 outside, with the frame the window system draws.
    setFixedSize(320, 169);
    // Needs the fixed size set above, since rect() supplies half the window. On a free area of
    // 1920 x 1040 at the origin the centres are (959, 519) and (159, 84), so the window moves to
    // (800, 435).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TSetRoomPictureForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    // Done at each showing, so typing always starts in the first box.
    QZEdit1->setFocus(Qt::OtherFocusReason);
}

void TSetRoomPictureForm::Button_okClick()
{
    // Both checks come before any statement, so a refused value leaves the stored row untouched
    // and the dialog open.
    if (MoneyStrToFloat(QZEdit1->text()) <= 0) {
        ShowMsg(QStringLiteral("每行房屋数量必须大于零"));
        return;
    }
    if (MoneyStrToFloat(QZEdit2->text()) <= 0) {
        ShowMsg(QStringLiteral("每个显示宽度必须大于零"));
        return;
    }
    // Converted once, so the update and the insert get the same numbers.
    const int count = RoundedSetting(QZEdit1->text()), width = RoundedSetting(QZEdit2->text());
    TQZDatabase& link = AliasDataBase(kDataBaseAlias);
    // The user's one row: updated when it is there, else inserted.
    if (ExecADORows(link, QStringLiteral("UPDATE SYS_ROOM_PICTURE_TABLE SET COL_COUNT = ?, COL_WIDTH = ? WHERE USE_ID = ?"),
                    {count, width, SessionUserID})
        == 0)
        ExecADORows(link, QStringLiteral("INSERT INTO SYS_ROOM_PICTURE_TABLE (USE_ID, COL_COUNT, COL_WIDTH) VALUES (?, ?, ?)"),
                    {SessionUserID, count, width});
    done(mrOk);
}
