/*
 * Shows a mock-up of a form with one button per slot and lets the user redefine the slots one by
 * one. The policy supplies sizes, table, built-in rows and the functions that create the host and
 * the slot dialog. The first show draws the whole mock-up from LayoutQuery, which must be set by
 * then, and records in LayoutRowsExist whether there were rows. A click then reads the slot's row,
 * runs the slot dialog on it and, after mrOk, updates just that slot and sets LayoutChanged.
 */
#include "QZSetLayoutFieldFormUnit.h"

#include "QZConnection.h"
#include "QZDataSet.h"
#include "QZDialect.h"
#include "QZErrorUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZSQLUnit.h"
#include "QZSelectLayoutFieldFormUnit.h"
#include "QZTwentySlotLayoutUnit.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

// Fills the row in the member order that ReadSlot also uses. The slot is stored as plain decimal
// text because BuiltIn compares it as text, and the column is never a sort key.
TDesignerDefault BuiltInRow(int slot, const QString& field, const QString& caption, const QString& type,
                            const QString& mode, int width, int displayWidth, TDefaultUse use)
{
    return {{field, caption, type, QString::number(width), QString::number(displayWidth), mode, QStringLiteral("否"),
             QString::number(slot)},
            use};
}

// Sets only what the twenty-slot designers share. Host and SlotDialog are not set here, and the
// form calls both without testing them, so the caller has to supply them.
TLayoutDesignerPolicy TwentySlotDesignerPolicy(const QString& objectName, const QString& caption, const QString& table,
                                               int panelHeight)
{
    TLayoutDesignerPolicy p;
    p.ObjectName = objectName;
    p.Caption = caption;
    p.Width = 809;
    p.MockupHeight = panelHeight;
    p.CommandHeight = 70;
    p.CloseLeft = 367;
    p.Table = table;
    p.SlotCount = kTwentySlotNote;
    p.ButtonRect = TwentySlotButtonRect;
    return p;
}

TSetLayoutFieldForm::TSetLayoutFieldForm(TLayoutDesignerPolicy policy, QWidget* parent)
    : TQZDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                            | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_policy(std::move(policy))
{
    // ReadSlot inserts the table name into its SQL as text, so a bad name is stopped before
    // anything is built.
    if (!IsSafeIdentifier(m_policy.Table))
        throw EDataSetError(QStringLiteral("表名“%1”不正确").arg(m_policy.Table));
    setObjectName(m_policy.ObjectName);
    setWindowTitle(m_policy.Caption);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(13);
    setFont(f);
    setFixedSize(m_policy.Width, m_policy.MockupHeight + m_policy.CommandHeight);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, m_policy.Width, m_policy.MockupHeight);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    Panel2->setGeometry(0, m_policy.MockupHeight, m_policy.Width, m_policy.CommandHeight);
    Button_Close = new QPushButton(QStringLiteral("关闭"), Panel2);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(m_policy.CloseLeft, 22, 75, 25);
    Button_Close->setAutoDefault(false);
    SetCancelButton(Button_Close);
    connect(Button_Close, &QPushButton::clicked, this, [this] { done(mrCancel); });

    // Entry 0 stays null so that the index equals the slot number: 32 slots take 33 entries.
    m_buttons.assign(size_t(m_policy.SlotCount + 1), nullptr);
    for (int n = 1; n <= m_policy.SlotCount; ++n) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(QStringLiteral("SpeedButton%1").arg(n));
        b->setText(kUndefinedCaption);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(m_policy.ButtonRect(n));
        // Captures n by value, so each button keeps its own slot number after the loop has moved
        // on.
        connect(b, &QToolButton::clicked, this, [this, n] { SpeedButtonClick(n); });
        m_buttons[size_t(n)] = b;
    }
    for (const TSlotCaption& c : m_policy.DisabledSlots) {
        SpeedButton(c.Slot)->setText(c.Caption);
        SpeedButton(c.Slot)->setEnabled(false);
    }
    Label1 = new QLabel(m_policy.Hint, Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(m_policy.HintAt);
    Label1->adjustSize();

    // The order matters: Commands and Host receive the form with its buttons and hint in place,
    // and CreatePreviews needs the layout that Host returned.
    if (m_policy.Commands)
        m_policy.Commands(*this, Panel2);
    m_layout = m_policy.Host(this);
    if (m_policy.CreatePreviews)
        m_policy.CreatePreviews(Panel1, m_layout);
}

TSetLayoutFieldForm::~TSetLayoutFieldForm() = default;

QObject* TSetLayoutFieldForm::LayoutQueryObject() const { return LayoutQuery; }

// An object that is not a TQZDataSet becomes null, which is later treated like a table without
// rows.
void TSetLayoutFieldForm::SetLayoutQueryObject(QObject* query) { LayoutQuery = qobject_cast<TQZDataSet*>(query); }

void TSetLayoutFieldForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    // Only the first show draws the layout; later ones keep what the clicks have changed. The flag
    // is set beforehand, so a failed attempt is not repeated on the next show.
    if (!m_laidOut) {
        m_laidOut = true;
        QZGuard([this] { ApplyDesignerLayout(); }, this);
    }
}

// Returns the first built-in row of the slot whose use fits: Always fits both cases, TableEmpty
// only an empty table, any other use only a table with rows. The pointer leads into m_policy and
// is null when nothing fits.
const TLayoutRow* TSetLayoutFieldForm::BuiltIn(int slot, bool tableEmpty) const
{
    for (const TDesignerDefault& d : m_policy.Defaults) {
        if (d.Row.Order != QString::number(slot))
            continue;
        if (d.Use == TDefaultUse::Always || (d.Use == TDefaultUse::TableEmpty) == tableEmpty)
            return &d.Row;
    }
    return nullptr;
}

QPushButton* TSetLayoutFieldForm::CommandButton(const QString& name) const { return Panel2->findChild<QPushButton*>(name); }

// An empty result means that the slot may take any column. Otherwise its row is looked up by this
// column, and a click changes only the button's caption.
QString TSetLayoutFieldForm::FixedColumn(int slot) const
{
    for (const TDesignerFixedSlot& f : m_policy.FixedSlots)
        if (f.Slot == slot)
            return f.FieldName;
    return {};
}

// Passes LayoutQuery on here because it is set after construction. Without rows only the policy's
// captions are shown and no field is placed. The leading :: below is needed, as this method hides
// the free function of the same name.
void TSetLayoutFieldForm::ApplyDesignerLayout()
{
    m_layout.LayoutRows = LayoutQuery;
    const std::vector<TLayoutRow> rows = LayoutQuery ? ReadLayoutRows(*LayoutQuery) : std::vector<TLayoutRow>{};
    LayoutRowsExist = !rows.empty();
    if (!LayoutRowsExist) {
        for (const TSlotCaption& c : m_policy.EmptyCaptions)
            SpeedButton(c.Slot)->setText(c.Caption);
        return;
    }
    ::ApplyDesignerLayout(m_layout, rows);
}

// Takes the row from the built-in defaults while LayoutRowsExist is false, otherwise from the
// table, with the built-in row as fallback. If neither has one, the result is an empty row and the
// dialog opens on an empty slot.
TLayoutRow TSetLayoutFieldForm::ReadSlot(int slot) const
{
    if (!LayoutRowsExist) {
        const TLayoutRow* builtIn = BuiltIn(slot, true);
        return builtIn ? *builtIn : TLayoutRow{};
    }
    const QString fixed = FixedColumn(slot);
    // Two rows of one slot: the first by its column.
    auto q = fixed.isEmpty()
                 ? OpenQuery(kDataBaseAlias,
                             QStringLiteral("SELECT * FROM %1 WHERE FIELD_ORDER = ? ORDER BY FIELD_NAME").arg(m_policy.Table),
                             {slot})
                 : OpenQuery(kDataBaseAlias, QStringLiteral("SELECT * FROM %1 WHERE FIELD_NAME = ?").arg(m_policy.Table),
                             {fixed});
    if (!q->isValid()) {
        const TLayoutRow* builtIn = BuiltIn(slot, false);
        return builtIn ? *builtIn : TLayoutRow{};
    }
    auto text = [&q](const char* name) { return FieldText(*q, QString::fromLatin1(name)); };
    // The order must follow the members of TLayoutRow, since the values are assigned by position.
    return {text("FIELD_NAME"),      text("FIELD_DISPLAY_NAME"), text("FIELD_TYPE"),       text("FIELD_WIDTH"),
            text("FIELD_DISPLAY_WIDTH"), text("FIELD_FIND_TYPE"), text("FIELD_ORDER_TYPE"), text("FIELD_ORDER")};
}

void TSetLayoutFieldForm::SpeedButtonClick(int slot)
{
    // A disabled button sends no click, so this matters only for direct calls.
    if (!SpeedButton(slot)->isEnabled())
        return;
    QZGuard(
        [&] {
            const TLayoutRow row = ReadSlot(slot);
            std::unique_ptr<TSelectLayoutFieldForm> dialog = m_policy.SlotDialog(this);
            dialog->FieldName = row.FieldName;
            dialog->DisplayName = row.DisplayName;
            dialog->FieldType = row.FieldType;
            dialog->FindType = row.FindType;
            dialog->FieldWidth = row.FieldWidth;
            dialog->DisplayWidth = row.DisplayWidth;
            // Uses the clicked slot rather than row.Order, which is empty for an empty slot and
            // may differ for a fixed column.
            dialog->FieldOrder = QString::number(slot);
            // Set here because the dialog's FormShow does not touch the sort box.
            dialog->CheckBox1->setChecked(row.OrderType == QStringLiteral("是"));
            ForceFocus(dialog.get());
            if (RunModal(*dialog) != mrOk)
                return;
            // Only a saved or cleared slot makes the caller rebuild its lists.
            LayoutChanged = true;
            SpeedButton(slot)->setText(dialog->DisplayName);
            if (FixedColumn(slot).isEmpty()) {
                // What the slot showed goes, whether it is cleared or shows another column.
                EmptyDesignerSlot(m_layout, slot);
                // Comes after the emptying, so that the new field does not share the slot with the
                // old one. The tab order is chained last, once the fields are in place.
                PlaceField(m_layout, dialog->FieldName, dialog->FindType, dialog->DisplayName, slot);
                ChainTabOrder(m_layout);
            }
        },
        this);
}
