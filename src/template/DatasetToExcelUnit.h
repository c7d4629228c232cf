#pragma once
// TDatasetToExcel: the rows of one data set written into an Excel workbook
// (.xlsx) of one sheet, without a spreadsheet program: title entries above,
// a row of column captions ("序号" first when rows are numbered), one row
// per record, and footer entries below, which stand under the data columns.
//
// Cells (rows and columns from 0, as the choose-and-print window places its
// entries): title entry i in column i, its caption in row 0 and its text in
// row 1 (a title without caption in row 0); the captions in the row after
// the last title entry written; footer entry i under data column i. Integer,
// floating and exact-decimal fields are written as numbers, pictures and
// other blobs as empty text, an empty or null value as no cell, the rest as
// text.
//
// The data set is checked before the file is touched; the workbook goes to a
// temporary file that replaces the target only once it is complete, and the
// data set is back on its record, following its controls, on every path.
#include "QZExcelUnit.h"

#include <QObject>

class TQZDataSet;

class TDatasetToExcel : public QObject {
    Q_OBJECT
public:
    explicit TDatasetToExcel(QObject* owner = nullptr);

    // Put a first column "序号" with the row number.
    bool ID = false;
    TQZDataSet* Dataset = nullptr; // not owned
    // The rows from elsewhere, in place of Dataset when set (not owned).
    IExcelRowSource* RowSource = nullptr;

    // Writes the workbook: column entries name a field (empty: skipped) and
    // its caption; title and footer entries a text (empty: skipped) and an
    // optional caption above it. Refused with "没有数据源" (no data set, or a
    // closed one) or "没有数据" (no records), the file untouched; done, it
    // says "数据成功导出到：" and the file. Raises EFileError when the file
    // cannot be written (an existing one stays as it was).
    void SaveToFile(const QString& fileName, const TExcelFieldArray& columns, const TExcelFieldArray& titleLines,
                    const TExcelFieldArray& footerLines);

    // The file written last; the lists of the last export.
    QString FileName;
    TExcelFieldArray Columns;
    TExcelFieldArray TitleLines;
    TExcelFieldArray FooterLines;
    // The cell being written (from 0).
    int Col = 0;
    int Row = 0;
};

// The message of a finished export, followed by the file name (the refusals
// are ExcelMsg::NoDataSource and ExcelMsg::NoData).
inline const QString kDatasetExportedText = QStringLiteral("数据成功导出到：");
