#pragma once
// The mapping dialog of the workbook imports ("EXCEL导入字段设置窗口"): which
// sheet column fills which target column. A pair is the entry at the same
// position in the two lists; a sheet column and a target column each stand
// in one pair at most. "确定" stores the pairs (they are offered again next
// time, to every user) and closes with result 1; "关闭", the close box and
// Esc close with result 2 and store nothing (Esc would otherwise replace the
// stored pairs unasked).
//
// The import window sets the public fields and shows it modally; the
// import's own class (the room import's TSelectRoomExcelFieldForm) only
// hands its definition over.
#include "QZDialogUnit.h"
#include "QZExcelImportUnit.h"

#include <QPointer>
#include <QStringList>

class QLabel;
class QPushButton;
class QToolButton;
class TQZComboBox;
class TQZDataSet;
class TQZListBox;
class TQZQuery;

class TQZExcelFieldForm : public TQZDialog {
    Q_OBJECT
public:
    TQZExcelFieldForm(const TExcelImportDefinition& definition, QWidget* parent = nullptr);

    // Set by the import window: the open layout rows (read from the current
    // row on), its query of the stored pairs, the open sheet and the node
    // (handed on, not used).
    QPointer<TQZDataSet> FieldQuery;
    QPointer<TQZQuery> MapQuery;
    const TWorkbookSheet* SheetTable = nullptr;
    QString RegionID;
    // Caption and field of each offered target field, line by line.
    QStringList DisplayNames;
    QStringList FieldNames;

    QLabel* Label1 = nullptr;            // "EXCEL字段"
    QLabel* Label2 = nullptr;            // the target's header
    TQZComboBox* QZComboBox1 = nullptr;  // the sheet's columns
    TQZComboBox* QZComboBox2 = nullptr;  // the offered fields
    TQZListBox* QZListBox1 = nullptr;    // the sheet column of each pair
    TQZListBox* QZListBox2 = nullptr;    // the field caption of each pair
    QToolButton* Button_Right1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* Label3 = nullptr;            // the note, two lines
    QLabel* Label4 = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;

    void FormShow();
    void Button_Right1Click();
    void SpeedButton1Click();
    void QZListBox1Click();
    void QZListBox2Click();
    void Button_okClick();
    void Button_CloseClick();

    // The pairs as the two lists show them.
    TImportPairs Pairs() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AddPair(const QString& column, const QString& caption);

    const TExcelImportDefinition& m_definition;
    bool m_shown = false;
};
