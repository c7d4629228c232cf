#pragma once
// The import window of the workbook imports: the user picks a workbook, sees
// its first sheet, and on "开始导入" pairs its columns with the target's in
// the mapping dialog, confirms, and the rows become new records of the
// caller's list (QZExcelImportUnit.h: all or nothing). Refused values are
// listed in the message window and the window stays open; a finished import
// lists the rows the user chose not to save, if any, says it is done and
// closes with result 1, as does a mapping dialog closed without "确定".
// "关闭" closes with result 2. Esc presses "开始导入", which asks before it
// imports anything. The window opens with the focus in the file box; Tab
// leaves the sheet's preview for the buttons (the arrows move in it).
//
// The import's own class (the room import's TSelectRoomExcelIntoForm) hands
// its definition over, names its mapping dialog and takes the caller's inputs.
#include "QZDialogUnit.h"
#include "QZExcelImportUnit.h"
#include "QZWorkbookReader.h"

#include <QPointer>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class TQZComboEdit;
class TQZDataSource;
class TQZExcelFieldForm;
class TQZNDBGrid;
class TQZQuery;

class TQZExcelIntoForm : public TQZDialog {
    Q_OBJECT
public:
    TQZExcelIntoForm(const TExcelImportDefinition& definition, QWidget* parent = nullptr);
    ~TQZExcelIntoForm() override;

    // Set by the caller before the window is shown: the list the records are
    // appended to, and the node they go under.
    QPointer<TQZQuery> TargetQuery;
    QString RegionID;
    QString RegionName;
    // Sheet rows passed by the running import (the progress position).
    int RowCount = 0;

    QFrame* Panel1 = nullptr;
    QLabel* Label56 = nullptr;
    TQZComboEdit* QZComboEdit1 = nullptr; // the workbook's path
    QStackedWidget* GridPlace = nullptr;
    QTableView* DBGrid1 = nullptr;        // the sheet
    TQZNDBGrid* DBGridShow = nullptr;     // the placeholder while no sheet is open
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;
    TQZQuery* QyIntoFieldName = nullptr;  // the stored pairs
    TQZQuery* QyFieldName = nullptr;      // the target's layout rows
    TQZQuery* QyShow = nullptr;           // the placeholder's (empty) rows
    TQZDataSource* DSShow = nullptr;

    // The sheet of the workbook opened last; SheetOpen() is false when none
    // is open (none chosen yet, or it could not be read).
    const TWorkbookSheet& Sheet() const { return m_sheet; }
    bool SheetOpen() const { return m_sheetOpen; }

    void FormCreate();
    void FormShow();
    void QZComboEdit1ButtonClick();
    // Opens the workbook as the choice in the open dialog does.
    void OpenWorkbook(const QString& path);
    void Button_okClick();
    void Button_CloseClick();

protected:
    // The import's mapping dialog.
    virtual TQZExcelFieldForm* NewFieldForm();
    void showEvent(QShowEvent* event) override;

    const TExcelImportDefinition& Definition() const { return m_definition; }

private:
    void ShowSheet(bool open);

    const TExcelImportDefinition& m_definition;
    TWorkbookSheet m_sheet;
    bool m_sheetOpen = false;
    bool m_shown = false;
    class TSheetModel;
    TSheetModel* m_model = nullptr;
};
