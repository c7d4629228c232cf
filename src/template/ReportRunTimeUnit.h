#pragma once
// TReportRunTime: a report template filled from the program's data sets.
// Every template print of the program goes through it: the template becomes
// numbered pages (header lines, the detail line once per record, footer
// lines closing every page but the last, closing lines with the grand
// totals on the last), which it prints, writes to a PDF file through the
// printer seam or shows in its preview window.
//
// How a window uses it:
//   TReportRunTime report(this);
//   report.PrintFields = fields;                     // before the template
//   report.LoadRunTimeTemplate(stream, 0);           // or SetReportFile(path)
//   report.DefaultDataSet = Query;                   // names nobody registered
//   report.SetSetData({"SetDataSet(M,ShowEditRoomForm.QyShow);"});
//   report.SetVarValue("单位名称", SessionCompanyName);
//   report.Print(true);                              // or PrintPreview(true)
// A "SetDataSet" line names a data set that its window registered under
// "Form.Component" with RegisterNamedDataSet (QZFormRegistry); a bare
// component name is looked for among the children of the run-time's owner.
//
// Each run builds the pages twice: a counting pass that only counts them,
// then a writing pass that stores every page as a template stream (GB 18030
// texts, see TStreamText), so that "第 n/N 页" knows N. The stored pages are
// replayed by the printer and the preview without touching the data sets.
#include "QZDataSet.h"
#include "QZPrintFieldsUnit.h"
#include "ReportModelUnit.h"
#include "ReportStreamUnit.h"
#include "ReportValuesUnit.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

class QIODevice;
class QPainter;
class QPrinter;
class TPreviewForm;
class TREPmessform;

// A data set the command lines name.
struct TDatasetItem {
    QPointer<TQZDataSet> DataSet; // not owned; none once it is gone
    QString Name;                 // in capitals
};

struct TVarTableItem {
    QString Name; // in capitals
    QString Value;
};

// A merged cell of the template and its copy on the page being built.
struct TCellTable {
    const TReportCell* TemplateCell = nullptr;
    TReportCell* FilledCell = nullptr;
};

// An error of a run (a command line naming no data set); the run ends with
// its message.
class EReportRunError : public std::runtime_error {
public:
    explicit EReportRunError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The run's messages.
namespace ReportMsg {
inline const QString BuildError = QStringLiteral("形成报表时发生错误，请检查各项参数与模板设置等是否正确");
inline const QString NoPrinter = QStringLiteral("未安装打印机");
inline const QString NoPrinterCaption = QStringLiteral("警告");
inline const QString NoRecords = QStringLiteral("没有数据记录");
inline const QString SumRowError = QStringLiteral("统计时发生错误，请检查模板设置是否正确");
inline const QString FileFormat = QStringLiteral("打开报表错误");
inline const QString StreamFormat = QStringLiteral("格式不正确...");
inline const QString NothingToPreview = QStringLiteral("ReportFile或SetData属性未填列，不能预览");
inline const QString Untitled = QStringLiteral("未命名报表");
inline const QString Building = QStringLiteral("正在形成报表......");
} // namespace ReportMsg

// The notice of a print asked for where no printer is installed (the
// templates' and the chart windows' alike).
void ShowNoPrinter();

// The command lines "SetDataSet(ref);" of the references (such as
// "M,Form.Component") whose data set is registered; an empty reference, or
// one whose window or component cannot be found, gives none.
QStringList SetDataSetLines(const QStringList& refs);

class TReportRunTime : public QObject, public TTemplatePage {
    Q_OBJECT
public:
    explicit TReportRunTime(QObject* owner = nullptr);
    ~TReportRunTime() override;

    // --- the template ---------------------------------------------------------------
    const QString& ReportFile() const { return m_reportFile; }
    // Stores the name; a name loads that file at once (again when it is the
    // same). Raises EFileError naming a file it cannot open.
    void SetReportFile(const QString& fileName);
    // Loads a template from a stream (a body read from the database). A
    // stream that is no template shows "格式不正确..." and keeps the template
    // loaded before; the result tells which.
    bool LoadRunTimeTemplate(QIODevice& stream, qint64 position);
    // Caption to field, for "{…}" and "[…]": set before the template is loaded.
    TPrintFieldsArray PrintFields;

    // --- binding ----------------------------------------------------------------------
    const QStringList& SetData() const { return m_setData; }
    // Keeps the command lines and runs each one at once, registering its data
    // set or variable; an error (a data set nobody registered) is raised.
    void SetSetData(const QStringList& lines);
    // Registers a data set under a name (in capitals); the last one
    // registered under a name is the one used.
    void SetDataset(const QString& name, TQZDataSet* dataSet);
    // Every variable of that name (in capitals) takes the value; a new one
    // is added when there is none.
    void SetVarValue(const QString& name, const QString& value);
    // The data set of names nobody registered: the calling window's list.
    QPointer<TQZDataSet> DefaultDataSet;
    const std::vector<TDatasetItem>& DataSets() const { return m_dataSets; }
    // Lets go of every registered data set (the data sets stay as they are).
    void FreeDataSets() { m_dataSets.clear(); }

    // --- options ----------------------------------------------------------------------
    QString ReportTitle;       // the print job's title; empty: "未命名报表"
    bool AddSpace = false;     // the last page topped up with blank detail rows
    bool SinglePage = false;   // everything on one page as long as its content
    bool EnableEdit = false;   // the preview's page takes the mouse
    bool EditTemplate = false; // the preview offers "修改模板"
    bool ApplicationOwned = false;
    QObject* PrDBGrid = nullptr; // kept, not used
    int PreviewZoom = 100;
    // Set while a preview is open: printing from it keeps the bindings.
    bool KeepDataSets = false;

    // --- running ---------------------------------------------------------------------
    // Builds the pages and prints them: every page without a dialog, or the
    // pages the print dialog chooses. A report without pages says "没有数据记录"
    // and starts no print job.
    void Print(bool noDialog);
    // Builds the pages and shows them in the preview window, modally; the
    // preview's page paints as printed when previewMode is set.
    void PrintPreview(bool previewMode);
    // The preview's "打印设置": the report properties dialog on ReportFile;
    // when confirmed, the template is read again and the pages rebuilt.
    bool Reload();
    // Reads the template again (ReportFile, or the stream it came from) and
    // rebuilds the open preview's pages.
    void RebuildPreview();
    // The preview's "中止打印": aborts a running print job; false when that failed.
    bool AbortPrinting();
    // Opens the template designer (registry name "ReportDesignForm") on
    // ReportFile, modally.
    virtual void DesignReport();
    // The whole run in one call: ReportFile and the command lines, then the
    // preview with widths the user may edit.
    virtual void PreviewReport();

    // --- pages -------------------------------------------------------------------------
    // One pass: without `write` only counts the pages (the result); with it
    // stores every page, page numbers out of pageCount, and returns the index
    // of the detail line (0 without one).
    int FillPages(bool write, int pageCount);
    const QList<QByteArray>& Pages() const { return m_pages; }
    void ClearPages() { m_pages.clear(); }
    // Reads stored page n (from 1) into PageLines; false when it is no page.
    bool LoadPage(int pageNo);
    // Draws PageLines on the painter's device, scaled uniformly into
    // deviceWidth × deviceHeight from the top left, then frees them.
    void PrintPage(QPainter& painter, int deviceWidth, int deviceHeight);

    int PageNo = 0;    // the page being built; after a counting pass the count
    int SeqNo = 0;     // the running row number
    int ViewWidth = 0; // the page the filler fills and the printer scales
    int ViewHeight = 0;
    int RecordedPageWidth = 0; // set by the single-page writer
    int RecordedPageHeight = 0;
    int FirstSumLine = 0; // the first template line after the detail line with a grand total
    TColumnSums PageSums;
    TColumnSums GrandTotals;
    const TReportLines& TemplateLines() const { return m_templateLines; }
    TReportLines PageLines;

    TPreviewForm* PreviewForm() const { return m_previewForm.get(); }
    TREPmessform* ProgressForm() const { return m_progressForm.get(); }

    // --- evaluation (the filler's services) -----------------------------------------------
    // A cell of the page being built from a template cell: look and layout,
    // then the text: empty with `blank`, a field of `dataSet` for a detail
    // column, a field of its named data set for a single value, the value of
    // a function; page numbers and sums are left to the page writer.
    void FillCell(bool blank, TReportCell& cell, TQZDataSet* dataSet, const TReportCell& templateCell);
    // The data set registered last under the name; none when nobody did.
    TQZDataSet* FindDataSetByName(const QString& name) const;
    // The field of a single value ("@set.field"): of the set of that name, or
    // of DefaultDataSet when nobody registered it; none without either.
    // Raises EDataSetError for a field the data set does not have.
    TQZField* FindCellField(const QString& text) const;
    // The texts of a grand-total and a page-sum cell on the page being
    // written (see SumCellText); an empty grand total is written as "0".
    QString EvalGrandTotal(const QString& format, const QString& text) const;
    QString EvalPageSum(const QString& format, const QString& text) const;
    // The value of a function cell ("`…"): dates and times, variables.
    QString EvalFunction(const QString& text) const;

    // The designer on ReportFile or on the template's stream; from the
    // preview its own preview is off. False when no designer is registered.
    bool RunDesigner(bool fromPreview);

private:
    void LoadTemplate(TTemplate t);
    void ExecCommandLine(const QString& line, bool registering, bool disableFirst);
    TQZDataSet* ResolveDataSet(const QString& path) const;
    QString FieldText(const TQZField& field, const QString& format, TReportCell& cell) const;
    std::unique_ptr<TReportLine> FillLine(const TReportLine& templateLine, TQZDataSet* dataSet, bool blank);
    void SavePage(int pageNo, int pageCount);
    void SetPageSize(int width, int height);
    // Both passes; the writing pass's result, -1 without pages.
    int BuildPages(bool showProgress);
    void SetUpPaper(QPrinter& printer);
    void RunSetDataLines(bool ignoreErrors);
    void ReloadTemplate();
    void HandOverPages();
    QWidget* OwnerWidget() const;

    QString m_reportFile;
    QByteArray m_templateStream; // the template when it came from a stream
    QStringList m_setData;
    std::vector<TDatasetItem> m_dataSets;
    std::vector<TVarTableItem> m_variables;
    TReportLines m_templateLines;
    TTemplatePage m_templatePage; // the page as the template gives it
    std::vector<TCellTable> m_cellLinks;
    QList<QByteArray> m_pages;
    std::unique_ptr<TPreviewForm> m_previewForm;
    std::unique_ptr<TREPmessform> m_progressForm;
    QPrinter* m_printingOn = nullptr; // the printer of a running job
};
