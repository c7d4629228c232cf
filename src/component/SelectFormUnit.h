#pragma once
// The value picker of the code-table pickers: a list of the rows of its
// query; OK takes the current row.
#include "QZDialogUnit.h"
#include "QZNDBGridUnit.h"
#include "QZQueryUnit.h"

#include <QPushButton>

class TSelectForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TSelectForm(QWidget* parent = nullptr);
    ~TSelectForm() override;

    TQZQuery* Query_Select = nullptr;
    TQZBaseDataSource* Source_Select = nullptr;
    TQZNDBGrid* DBGrid = nullptr;
    QPushButton* Button_OK = nullptr;     // "确认[F3]", modal result 1
    QPushButton* Button_Cancel = nullptr; // "关闭[F12]", modal result 2

    // Fits the display widths of the query's fields to the list.
    void FitColumnWidths();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The display widths (in characters) the picker gives its columns: narrow
// lists are widened to about 102 characters, wide ones narrowed.
QList<int> FittedColumnWidths(const QList<int>& widths);
