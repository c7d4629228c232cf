#pragma once
// The preview window of the fixed reports (the user and department lists,
// the reminder list, the calculators, the returned-room groups): the pages
// with page steps and zoom, printing, the export of the report's rows to a
// workbook and, for a report opened through PreviewQuickReport, its margins,
// kept per report name in SYS_PRINT_TABLE and applied whenever the report
// is previewed. It shows beside its opener (not modally), keeps its own copy
// of the report and frees itself when closed.
//
// Opening a preview:
//     TPrevForm* form = TPrevForm::Create();
//     PreviewQuickReport(*form, report.FixedReport("RepAwake"), 20, 20); // or form->SetReport(...)
//     form->QZExcel->ReportName = report.Title;
//     form->SetExcelDataSet(Query);          // or SetExcelRows(...)
//     form->ExcelColumns = {...};
//     form->ShowExcelButton();
//     form->show();
#include "QZDataSet.h"
#include "QZExcelUnit.h"
#include "QZReportPreviewUnit.h"

#include <QPointer>

#include <optional>

class QAction;
class QMenu;
class QStatusBar;

class TPrevForm : public TQZReportPreview {
    Q_OBJECT
public:
    explicit TPrevForm(QWidget* owner = nullptr);
    ~TPrevForm() override;

    // A new window without owner, made the program's preview window (PrevForm).
    static TPrevForm* Create();

    // The report shown and printed, the window's own copy.
    void SetReport(TQZFixedReport report);
    const TQZFixedReport& Report() const { return m_report; }
    bool HasReport() const { return bool(m_report.Paint); }

    // Given by PreviewQuickReport: the totals the margin dialog keeps.
    int VerticalTotal = 0;
    int HorizontalTotal = 0;

    // The export of "导到Excel": the rows of a data set (while it exists) or
    // a table of texts the window keeps, under QZExcel's report name.
    TQZExcel* QZExcel = nullptr;
    bool ExcelFlag = false; // a "序号" column first
    TExcelFieldArray ExcelColumns;
    TExcelFieldArray ExcelTitles;
    TExcelFieldArray ExcelFooters;
    void SetExcelDataSet(TQZDataSet* dataSet);
    void SetExcelRows(TExcelTableSource rows);
    void ShowExcelButton();

    // The tool bar; PrintButton() is "F11 打印", ExportButton() "导到Excel",
    // CloseButton() "F4 关闭".
    QPushButton* button_actual = nullptr; // "按1:1显示"
    QPushButton* button_whole = nullptr;  // "整页显示"
    QPushButton* button_first = nullptr;  // "第一页"
    QPushButton* button_prior = nullptr;  // "前一页"
    QPushButton* button_next = nullptr;   // "下一页"
    QPushButton* button_last = nullptr;   // "末一页"
    QPushButton* button_setup = nullptr;  // "打印设置", only with PreviewQuickReport
    QStatusBar* StatusBar = nullptr;
    // The pages' pop-up menu: "打印机设定" (Ctrl+P), "放大" (Ctrl+Up), "缩小" (Ctrl+Down).
    QMenu* PopupMenu = nullptr;
    QAction* action_printer = nullptr;
    QAction* action_zoomIn = nullptr;
    QAction* action_zoomOut = nullptr;

    // "打印设置": the margins of the report, stored under its name.
    void button_setupClick();
    // The printer set-up of the pages.
    void PrinterSetup();
    // Goes to a page and shows where it stands.
    void GoToPage(int page);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PaintReport(QPrinter& printer);
    // The pages made again, from the first.
    void Refresh();
    void ExportToExcel();
    void ShowPosition(const QString& separator);

    TQZFixedReport m_report;
    QPointer<TQZDataSet> m_excelDataSet;
    std::optional<TExcelTableSource> m_excelRows;
    int m_shownPage = 0;
};

// Gives the window the report and the totals of its margin dialog, offers
// "打印设置" and applies the margins stored under the report's name: each
// one above 0 and below 20 (millimetres) replaces the report's own.
void PreviewQuickReport(TPrevForm& form, TQZFixedReport report, int verticalTotal, int horizontalTotal);

// The program's one preview window: the one opened last, while it is open.
extern QPointer<TPrevForm> PrevForm;
