#pragma once
// Export of a list to an Excel workbook: optional title cells above the
// table, the heading row (with "序号" before it when rows are numbered), one
// row per record and optional footer cells below. The workbook is written to
// the temporary folder and opened with the desktop's program for .xlsx
// files; when nothing can open it, the file stays and its path is shown.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TQZDataSet;

// One exported column, or one title or footer cell.
struct TExcelFieldName {
    // A column: the field name. A title or footer cell: its text.
    QString FieldName;
    // Not read by the export.
    QString Name;
    // A column: its heading. A title or footer cell: the text of the row
    // above it (empty: no such row).
    QString Caption;
};
using TExcelFieldArray = QList<TExcelFieldName>;

// The rows an export reads: a data set, or any table of texts.
class IExcelRowSource {
public:
    virtual ~IExcelRowSource() = default;
    virtual bool Active() const = 0;
    virtual int RecordCount() const = 0;
    virtual void First() = 0;
    virtual bool Eof() const = 0;
    virtual void Next() = 0;
    // The index of a field by name, -1 when there is none.
    virtual int FieldIndex(const QString& name) const = 0;
    // The text of a field of the current row.
    virtual QString FieldText(int index) const = 0;
    // What a field holds, for exports that write numbers as numbers:
    // numbers, blobs (pictures and the like), or text.
    enum class TValueKind { Text, Number, Blob };
    virtual TValueKind FieldKind(int) const { return TValueKind::Text; }
    // Called around the walk over the rows (a data set stops following its
    // controls meanwhile).
    virtual void BeginWalk() {}
    virtual void EndWalk() {}
};

// A table of texts held in memory.
class TExcelTableSource final : public IExcelRowSource {
public:
    TExcelTableSource(QStringList fieldNames, QList<QStringList> rows)
        : m_fields(std::move(fieldNames)), m_rows(std::move(rows))
    {
    }
    bool Active() const override { return true; }
    int RecordCount() const override { return int(m_rows.size()); }
    void First() override { m_row = 0; }
    bool Eof() const override { return m_row >= m_rows.size(); }
    void Next() override { ++m_row; }
    int FieldIndex(const QString& name) const override;
    QString FieldText(int index) const override { return m_rows.at(m_row).value(index); }
    int CurrentRow() const { return int(m_row); }

private:
    QStringList m_fields;
    QList<QStringList> m_rows;
    qsizetype m_row = 0;
};

// The rows of a data set; it stops following its controls during the walk.
class TDataSetExcelSource final : public IExcelRowSource {
public:
    explicit TDataSetExcelSource(TQZDataSet* dataSet) : m_dataSet(dataSet) {}
    bool Active() const override;
    int RecordCount() const override;
    void First() override;
    bool Eof() const override;
    void Next() override;
    int FieldIndex(const QString& name) const override;
    QString FieldText(int index) const override;
    TValueKind FieldKind(int index) const override;
    void BeginWalk() override;
    void EndWalk() override;

private:
    TQZDataSet* m_dataSet;
};

class TQZExcel : public QObject {
    Q_OBJECT
public:
    using TOpener = std::function<bool(const QString& path)>;

    explicit TQZExcel(QObject* parent = nullptr);

    // The data set whose rows are exported; not owned.
    TQZDataSet* DataSet = nullptr;
    // Rows from elsewhere (a table of texts); used in place of DataSet when set.
    IExcelRowSource* RowSource = nullptr;
    // The name of the worksheet (and of the file); required.
    QString ReportName;
    // Put a row-number column headed "序号" before the data columns.
    bool ID = false;
    // Opens the written file; empty: the program-wide opener.
    TOpener Opener;

    void ExportToExcel(const TExcelFieldArray& Columns, const TExcelFieldArray& Titles,
                       const TExcelFieldArray& Footers);

    // The file the last export wrote; empty when it wrote none.
    QString LastFileName() const { return m_lastFile; }

    // The program-wide opener (QDesktopServices by default); an empty
    // function restores the default.
    static void SetDefaultOpener(TOpener opener);

    // Whether a written value gets the text format "@": more than 10 bytes,
    // or 9 or 10 bytes without a ".", counting bytes of the GBK text.
    static bool NeedsTextFormat(const QString& value);
    // The value as the cell keeps it: a plain decimal number (without a
    // leading zero that a number would lose) is stored as a number.
    static bool IsCellNumber(const QString& value, double* number = nullptr);

private:
    QString m_lastFile;
};

// Installs an opener for the lifetime of the object (tests).
class TScopedExcelOpener {
public:
    explicit TScopedExcelOpener(TQZExcel::TOpener opener) { TQZExcel::SetDefaultOpener(std::move(opener)); }
    ~TScopedExcelOpener() { TQZExcel::SetDefaultOpener({}); }
};

// The export's messages.
namespace ExcelMsg {
inline const QString NoDataSource = QStringLiteral("没有数据源");
inline const QString NoReportName = QStringLiteral("没有报表名称");
inline const QString NoData = QStringLiteral("没有数据");
inline const QString CannotStart = QStringLiteral("必须安装Microsoft Excel才能将数据导出到Excel中 ");
inline const QString WriteFailed = QStringLiteral("Excel打开过程发生错误");
// Followed by the path of the file.
inline const QString NotOpened = QStringLiteral("没有可以打开Excel文件的程序，导出的文件保存在：");
} // namespace ExcelMsg
