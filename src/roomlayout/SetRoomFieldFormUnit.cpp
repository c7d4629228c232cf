#include "SetRoomFieldFormUnit.h"

#include "QZComboEditUnit.h"
#include "QZConnection.h"
#include "QZEditUnit.h"
#include "QZErrorUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZRoomFieldUnit.h"
#include "QZRoomSlotLayoutUnit.h"
#include "QZSQLUnit.h"
#include "SelectRoomFieldFormUnit.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QToolButton>

namespace {

constexpr int kMockupHeight = 229;
const int kButtonLefts[] = {0, 208, 420, 631};
const int kButtonWidths[] = {77, 80, 79, 79};

// What a slot's row holds, as the slot dialog takes it.
struct TSlotRow {
    QString FieldName, DisplayName, FieldType, FindType, FieldWidth, DisplayWidth, OrderType;
};

// The slot's row: slots 1 and 33 by their column (with the column's values
// when it has no row), the others by their number.
TSlotRow ReadSlot(int slot)
{
    std::unique_ptr<QSqlQuery> q;
    TSlotRow fixed;
    if (slot == kRoomIdSlot) {
        q = OpenQuery(kDataBaseAlias, QStringLiteral("SELECT * FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_NAME = ?"),
                      {QStringLiteral("ROOM_ID")});
        fixed = {QStringLiteral("ROOM_ID"), QStringLiteral("房号"), QStringLiteral("String"), kModeTyped,
                 QStringLiteral("20"), QStringLiteral("13"), {}};
    } else if (slot == kRemarkSlot) {
        q = OpenQuery(kDataBaseAlias, QStringLiteral("SELECT * FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_NAME = ?"),
                      {QStringLiteral("ROOM_TEXT_NOTE")});
        fixed = {QStringLiteral("ROOM_TEXT_NOTE"), QStringLiteral("备注"), QStringLiteral("String"), kModeTyped,
                 QStringLiteral("160"), QStringLiteral("80"), {}};
    } else {
        q = OpenQuery(kDataBaseAlias, QStringLiteral("SELECT * FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_ORDER = ?"), {slot});
    }
    if (!q->isValid())
        return fixed;
    auto text = [&q](const char* name) { return FieldText(*q, QString::fromLatin1(name)); };
    return {text("FIELD_NAME"),  text("FIELD_DISPLAY_NAME"),  text("FIELD_TYPE"),      text("FIELD_FIND_TYPE"),
            text("FIELD_WIDTH"), text("FIELD_DISPLAY_WIDTH"), text("FIELD_ORDER_TYPE")};
}

} // namespace

TSetRoomFieldForm::TSetRoomFieldForm(QWidget* parent)
    : TQZDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                            | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("SetRoomFieldForm"));
    setWindowTitle(QStringLiteral("房产字段设置窗口"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(13);
    setFont(f);
    setFixedSize(849, 299);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 849, kMockupHeight);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    Panel2->setGeometry(0, kMockupHeight, 849, 70);
    Button_Close = new QPushButton(QStringLiteral("关闭"), Panel2);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(367, 22, 75, 25);
    Button_Close->setAutoDefault(false);
    SetCancelButton(Button_Close);
    connect(Button_Close, &QPushButton::clicked, this, [this] { done(mrCancel); });

    const TSlotGrid grid = RoomSlotGrid();
    for (int n = 1; n <= grid.RemarkSlot(); ++n) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(QStringLiteral("SpeedButton%1").arg(n));
        b->setText(kUndefinedCaption);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        if (n == grid.RemarkSlot()) {
            b->setGeometry(0, grid.RemarkTop(), kButtonWidths[0], 20);
        } else {
            const int c = grid.ColumnOf(n);
            b->setGeometry(kButtonLefts[c], grid.Top(n), kButtonWidths[c], 20);
        }
        connect(b, &QToolButton::clicked, this, [this, n] { SpeedButtonClick(n); });
        m_buttons[size_t(n)] = b;
    }
    Label1 = new QLabel(QStringLiteral("字符字段8、字符字段9 和备注字段可以输入160英文字符,其他字符字段可以输入50个英文字符"),
                        Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(155, 196);
    Label1->adjustSize();

    // The placeholders: read-only, unbound, parked below the mock-up.
    m_layout = RoomDesignerLayout(this, nullptr);
    QSet<QString> made;
    auto placeholder = [&](const QString& name, int width) {
        if (name.isEmpty() || made.contains(name))
            return;
        made.insert(name);
        QWidget* w;
        if (name.startsWith(QLatin1String("QZDBComboEdit_"))) {
            auto* e = new TQZDBComboEdit(Panel1);
            e->SetButtonEnabled(false);
            e->SetReadOnly(true);
            w = e;
        } else {
            auto* e = new TQZDBEdit(Panel1);
            e->SetReadOnly(true);
            w = e;
        }
        w->setObjectName(name);
        w->setFocusPolicy(Qt::ClickFocus);
        w->setGeometry(grid.RemarkLeft(), kMockupHeight + 20, width, 20);
        w->setVisible(false);
    };
    placeholder(QStringLiteral("QZDBEdit_ROOM_ID"), grid.EditorWidth);
    for (const TSlotClaim& c : m_layout.Claims) {
        placeholder(c.Editor, c.FieldName == QLatin1String("ROOM_TEXT_NOTE") ? 768 : grid.EditorWidth);
        placeholder(c.Twin, grid.EditorWidth);
    }
}

TSetRoomFieldForm::~TSetRoomFieldForm() = default;

void TSetRoomFieldForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    if (!m_laidOut) {
        m_laidOut = true;
        QZGuard([this] { ApplyDesignerLayout(); }, this);
    }
}

void TSetRoomFieldForm::ApplyDesignerLayout()
{
    m_layout.LayoutRows = LayoutQuery;
    ::ApplyDesignerLayout(m_layout);
}

void TSetRoomFieldForm::SpeedButtonClick(int slot)
{
    QZGuard(
        [&] {
            auto dialog = std::make_unique<TSelectRoomFieldForm>(this);
            const TSlotRow row = ReadSlot(slot);
            dialog->FieldName = row.FieldName;
            dialog->DisplayName = row.DisplayName;
            dialog->FieldType = row.FieldType;
            dialog->FindType = row.FindType;
            dialog->FieldWidth = row.FieldWidth;
            dialog->DisplayWidth = row.DisplayWidth;
            dialog->Slot = QString::number(slot);
            dialog->CheckBox1->setChecked(row.OrderType == QStringLiteral("是"));
            ForceFocus(dialog.get());
            if (RunModal(*dialog) != mrOk)
                return;
            // Only a saved or cleared slot makes the browser rebuild its columns.
            Changed = true;
            SpeedButton(slot)->setText(dialog->DisplayName);
            if (slot != kRoomIdSlot && slot != kRemarkSlot) {
                PlaceField(m_layout, dialog->FieldName, dialog->FindType, dialog->DisplayName, slot);
                ChainTabOrder(m_layout);
            }
        },
        this);
}
