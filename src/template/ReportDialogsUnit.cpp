/*
 * Each constructor here creates its controls, puts them into a layout and ends by passing that
 * layout to Finish, which adds the two buttons, ties them to modal results and fixes the window
 * size. The row, width, diagonal and count values live only in the widgets, so setters and getters
 * work on these directly; the colour dialog instead keeps two members and redraws its buttons from
 * them. Cancelling restores no earlier value, so a caller has to check the modal result before
 * reading the getters.
 */
#include "ReportDialogsUnit.h"

#include "QZModalRunner.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {
// The range has to be set before the value, because a spin box cuts a value to the range in force,
// at first 0 to 99: 150 set too early would stay 99.
QSpinBox* Spin(QWidget* owner, const char* name, int low, int high, int value)
{
    auto* spin = new QSpinBox(owner);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(low, high);
    spin->setValue(value);
    return spin;
}

QCheckBox* Check(QWidget* owner, const QString& name, const QString& caption)
{
    auto* box = new QCheckBox(caption, owner);
    box->setObjectName(name);
    return box;
}

// Entry i belongs to row i of the diagonal grid. SetDiagonal and Diagonal both go through these
// lists, so a changed bit stays the same for reading and writing.
const QList<int> kLeftBits{0x1, 0x2, 0x4};
const QList<int> kRightBits{0x100, 0x200, 0x400};
} // namespace

TReportCellDialog::TReportCellDialog(QWidget* owner, const QString& caption) : TQZDialog(owner)
{
    setWindowTitle(caption);
}

// Call this last in a constructor: the fixed size is taken from the size hint at this moment, so
// controls added later get no room. The buttons come back in the order they are listed, which the
// two at() calls rely on.
void TReportCellDialog::Finish(QLayout* body)
{
    const QList<QPushButton*> buttons =
        LayOut(body, {{"button_ok", QStringLiteral("确定")}, {"button_cancel", QStringLiteral("取消")}});
    button_ok = buttons.at(0);
    button_cancel = buttons.at(1);
    button_ok->setDefault(true);
    connect(button_ok, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(button_cancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    SetCancelButton(button_cancel);
    setFixedSize(sizeHint());
}

// --- new table ---------------------------------------------------------------------------

TNewTableForm::TNewTableForm(QWidget* owner) : TReportCellDialog(owner, QStringLiteral("请输入表格的行列的数目"))
{
    setObjectName(QStringLiteral("NewTableForm"));
    // The lower bounds of 1 mean that Rows and Columns cannot return zero or a negative number.
    EditRows = Spin(this, "EditRows", 1, 999, 10);
    EditColumns = Spin(this, "EditColumns", 1, 40, 6);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("行数:"), EditRows);
    form->addRow(QStringLiteral("列数:"), EditColumns);
    Finish(form);
}

int TNewTableForm::Rows() const { return EditRows->value(); }
int TNewTableForm::Columns() const { return EditColumns->value(); }

// --- border lines --------------------------------------------------------------------------

TCellBorderForm::TCellBorderForm(QWidget* owner) : TReportCellDialog(owner, QStringLiteral("边框线设置"))
{
    setObjectName(QStringLiteral("CellBorderForm"));
    const QStringList captions{QStringLiteral("左边框线"), QStringLiteral("上边框线"), QStringLiteral("右边框线"),
                               QStringLiteral("下边框线")};
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("线宽"), this), 0, 1);
    // The index doubles as a TSide value, so the captions must stay in the order left, top, right,
    // bottom. Grid row 0 holds the heading, hence i + 1.
    for (int i = 0; i < 4; ++i) {
        Lines[size_t(i)] = Check(this, QStringLiteral("Line%1").arg(i), captions.at(i));
        Widths[size_t(i)] = Spin(this, "Width", 1, 20, 1);
        // Replaces the shared name given by Spin, so that each width box can be found by its own.
        Widths[size_t(i)]->setObjectName(QStringLiteral("Width%1").arg(i));
        grid->addWidget(Lines[size_t(i)], i + 1, 0);
        grid->addWidget(Widths[size_t(i)], i + 1, 1);
    }
    Finish(grid);
}

// A width outside 1 to 20 is cut to the nearest bound, so 0 becomes 1. The width is kept even when
// the line is off; LineWidth alone does not tell whether there is a line.
void TCellBorderForm::SetSide(TSide side, bool on, int width)
{
    Lines[size_t(side)]->setChecked(on);
    Widths[size_t(side)]->setValue(width);
}

bool TCellBorderForm::LineOn(TSide side) const { return Lines[size_t(side)]->isChecked(); }
int TCellBorderForm::LineWidth(TSide side) const { return Widths[size_t(side)]->value(); }

// --- diagonals -----------------------------------------------------------------------------

TCellDiagonalForm::TCellDiagonalForm(QWidget* owner) : TReportCellDialog(owner, QStringLiteral("斜线设置"))
{
    setObjectName(QStringLiteral("CellDiagonalForm"));
    auto* grid = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        LeftDiagonals[size_t(i)] = Check(this, QStringLiteral("LeftDiagonal%1").arg(i + 1),
                                         QStringLiteral("左斜线%1").arg(i + 1));
        RightDiagonals[size_t(i)] = Check(this, QStringLiteral("RightDiagonal%1").arg(i + 1),
                                          QStringLiteral("右斜线%1").arg(i + 1));
        grid->addWidget(LeftDiagonals[size_t(i)], i, 0);
        grid->addWidget(RightDiagonals[size_t(i)], i, 1);
    }
    Finish(grid);
}

// For example, 0x201 ticks LeftDiagonal1 and RightDiagonal2 and clears the other four. Bits
// outside the two lists are ignored, and Diagonal will not return them.
void TCellDiagonalForm::SetDiagonal(int bits)
{
    for (int i = 0; i < 3; ++i) {
        LeftDiagonals[size_t(i)]->setChecked(bits & kLeftBits.at(i));
        RightDiagonals[size_t(i)]->setChecked(bits & kRightBits.at(i));
    }
}

// Rebuilds the value from nothing but the boxes: the first and third left ones with the second
// right one give 0x1 | 0x4 | 0x200 = 0x205.
int TCellDiagonalForm::Diagonal() const
{
    int bits = 0;
    for (int i = 0; i < 3; ++i) {
        if (LeftDiagonals[size_t(i)]->isChecked())
            bits |= kLeftBits.at(i);
        if (RightDiagonals[size_t(i)]->isChecked())
            bits |= kRightBits.at(i);
    }
    return bits;
}

// --- colours -------------------------------------------------------------------------------

TCellColorForm::TCellColorForm(QWidget* owner) : TReportCellDialog(owner, QStringLiteral("颜色设置"))
{
    setObjectName(QStringLiteral("CellColorForm"));
    button_text = new QPushButton(QStringLiteral("文字颜色..."), this);
    button_text->setObjectName(QStringLiteral("button_text"));
    button_back = new QPushButton(QStringLiteral("背景颜色..."), this);
    button_back->setObjectName(QStringLiteral("button_back"));
    // Otherwise a colour button holding the focus would take over Enter from the default button
    // and open the colour dialog.
    for (QPushButton* b : {button_text, button_back})
        b->setAutoDefault(false);
    // The member goes in by reference, so Choose writes the new colour straight into it.
    connect(button_text, &QPushButton::clicked, this, [this] { Choose(m_text, button_text->text()); });
    connect(button_back, &QPushButton::clicked, this, [this] { Choose(m_back, button_back->text()); });
    auto* grid = new QGridLayout;
    grid->addWidget(button_text, 0, 0);
    grid->addWidget(button_back, 1, 0);
    grid->setColumnMinimumWidth(1, 40);
    Finish(grid);
    ShowColors();
}

void TCellColorForm::SetColors(TColor text, TColor back)
{
    m_text = text;
    m_back = back;
    ShowColors();
}

// A cancelled choice returns early and leaves both the colour and the swatches as they were.
void TCellColorForm::Choose(TColor& color, const QString& caption)
{
    QColorDialog dialog(ColorOf(color), this);
    dialog.setWindowTitle(caption);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (RunModal(dialog) != QDialog::Accepted)
        return;
    color = TColorOf(dialog.selectedColor());
    ShowColors();
}

void TCellColorForm::ShowColors()
{
    // Each button shows its colour as a swatch.
    auto paint = [](QPushButton* b, TColor c) {
        // The style sheet holds a copy of the colour as text, such as #ff0000 for red, so
        // ShowColors must run again after every change to the members.
        b->setStyleSheet(QStringLiteral("QPushButton { border-left: 24px solid %1; padding: 4px 8px; }")
                             .arg(ColorOf(c).name()));
    };
    paint(button_text, m_text);
    paint(button_back, m_back);
}

// --- split ---------------------------------------------------------------------------------

TSplitCellForm::TSplitCellForm(QWidget* owner) : TReportCellDialog(owner, QStringLiteral("纵向拆分单元格"))
{
    setObjectName(QStringLiteral("SplitCellForm"));
    // A count of 1 is accepted, so callers must be ready for it.
    EditCount = Spin(this, "EditCount", 1, 40, 2);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("拆分数目:"), EditCount);
    Finish(form);
}

int TSplitCellForm::Count() const { return EditCount->value(); }
