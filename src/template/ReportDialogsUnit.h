#pragma once
// The small dialogs of the template designer's cell commands: the size of a
// new table, a cell's border lines, its diagonals, its colours and the count
// of a split. Each is made by the designer, preset, run modally (RunModal)
// and read after "确定" (modal result 1); "取消" and Esc give 2.
#include "QZColorUnit.h"
#include "QZDialogUnit.h"

#include <array>

class QCheckBox;
class QPushButton;
class QSpinBox;

// Shared by the dialogs below: "确定" and "取消" under their own controls.
class TReportCellDialog : public TQZDialog {
    Q_OBJECT
public:
    QPushButton* button_ok = nullptr;
    QPushButton* button_cancel = nullptr;

protected:
    TReportCellDialog(QWidget* owner, const QString& caption);
    void Finish(QLayout* body);
};

// "请输入表格的行列的数目": the lines and cells of a new table (10 and 6 at first).
class TNewTableForm final : public TReportCellDialog {
    Q_OBJECT
public:
    explicit TNewTableForm(QWidget* owner = nullptr);
    QSpinBox* EditRows = nullptr;
    QSpinBox* EditColumns = nullptr;
    int Rows() const;
    int Columns() const;
};

// The four border lines of the selected cells, each shown or not and its width.
class TCellBorderForm final : public TReportCellDialog {
    Q_OBJECT
public:
    enum TSide { Left, Top, Right, Bottom };
    explicit TCellBorderForm(QWidget* owner = nullptr);
    std::array<QCheckBox*, 4> Lines{};
    std::array<QSpinBox*, 4> Widths{};
    void SetSide(TSide side, bool on, int width);
    bool LineOn(TSide side) const;
    int LineWidth(TSide side) const;
};

// Three diagonals from the left corner and three from the right one; the
// cell's bits: left 1, 2, 4, right 0x100, 0x200, 0x400.
class TCellDiagonalForm final : public TReportCellDialog {
    Q_OBJECT
public:
    explicit TCellDiagonalForm(QWidget* owner = nullptr);
    std::array<QCheckBox*, 3> LeftDiagonals{};
    std::array<QCheckBox*, 3> RightDiagonals{};
    void SetDiagonal(int bits);
    int Diagonal() const;
};

// The text and background colours, each chosen with the colour dialog.
class TCellColorForm final : public TReportCellDialog {
    Q_OBJECT
public:
    explicit TCellColorForm(QWidget* owner = nullptr);
    QPushButton* button_text = nullptr;
    QPushButton* button_back = nullptr;
    TColor TextColor() const { return m_text; }
    TColor BackColor() const { return m_back; }
    void SetColors(TColor text, TColor back);

private:
    void Choose(TColor& color, const QString& caption);
    void ShowColors();
    TColor m_text = clBlack;
    TColor m_back = clWhite;
};

// "纵向拆分单元格": into how many columns the cell is cut (2 at first).
class TSplitCellForm final : public TReportCellDialog {
    Q_OBJECT
public:
    explicit TSplitCellForm(QWidget* owner = nullptr);
    QSpinBox* EditCount = nullptr;
    int Count() const;
};
