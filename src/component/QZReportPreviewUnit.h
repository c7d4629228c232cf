#pragma once
// A printed list: a title, a heading row, the rows of a data set in columns,
// and a page footer "共:N页  第:n页  打印日期:date". The pages are laid out
// once to count them, so that every footer carries the total; they print
// through QPrinter (paper or PDF) and show in a preview window of our own.
#include <QDate>
#include <QDialog>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QHBoxLayout;
class QPainter;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;
class TQZDataSet;

// A fixed report as a preview window keeps it: its name (the key under
// which its margins are stored), its title, its page margins in millimetres
// and the painting of all its pages on a printer, within the printer's
// margins. It holds its own copy of what it paints, so the window that made
// it may close first.
struct TQZFixedReport {
    QString Name;
    QString Title;
    QMarginsF Margins{15, 15, 15, 15}; // left, top, right, bottom
    std::function<void(QPrinter& printer)> Paint;
};

// One row of ruled cells of a printed list, in the painter's font: a text too
// long for its cell is cut with "…", so that a PDF's text holds what the
// page shows, and every text of the row sits on one baseline, whatever
// script it is written in. `padding` is kept free inside both cell edges.
void DrawReportCells(QPainter& painter, const QList<QRect>& cells, const QStringList& texts, int padding,
                     Qt::Alignment alignment = Qt::AlignLeft);

struct TReportColumn {
    QString FieldName;
    QString Title;
    int Width = 10; // characters
};

class TQZListReport {
public:
    QString Title;
    QList<TReportColumn> Columns;
    // The rows' texts, one per column.
    QList<QStringList> Rows;
    QFont BodyFont;
    QFont TitleFont;
    QDate PrintDate = QDate::currentDate();

    // The fonts of the session language (the simplified-Chinese face at 10
    // points or the traditional-Chinese one at 11; the title in the same
    // family, size 16).
    void SetLanguageFonts(const QString& language);
    // The rows of a data set, in its order, as the columns show them; the
    // data set's current record stays where it was.
    void LoadRows(TQZDataSet& dataSet);

    // Lays the pages out for the printer: the rows of each page (indexes
    // into Rows). At least one page, also for no rows.
    QList<QList<int>> Paginate(QPrinter& printer) const;
    // The footer text of a page (1-based) of `pages`.
    QString FooterText(int page, int pages) const;
    // Prints every page on the printer.
    void Print(QPrinter& printer) const;
    // Writes the report to a PDF file; false when it cannot be written.
    bool ExportPdf(const QString& fileName) const;
    // The report as a preview window keeps it, under its component name.
    TQZFixedReport FixedReport(const QString& name) const;

private:
    void PaintPage(QPainter& painter, const QRect& area, const QList<int>& rows, int page, int pages) const;
};

// The preview window of every printed list: the pages as they print, with
// print, zoom, an optional export and close. `paint` draws all the pages on
// the printer it is given.
class TQZReportPreview : public QDialog {
    Q_OBJECT
public:
    using TPaint = std::function<void(QPrinter& printer)>;
    TQZReportPreview(const QString& title, TPaint paint, QWidget* parent = nullptr);
    TQZReportPreview(const TQZListReport& report, QWidget* parent = nullptr);
    ~TQZReportPreview() override;
    QPrintPreviewWidget* PreviewWidget() const { return m_preview; }
    QPrinter* Printer() const { return m_printer.get(); }
    // Offered as "导出" when set: the export of the listed rows.
    void SetExport(std::function<void()> exporter);
    QPushButton* ExportButton() const { return m_export; }
    QPushButton* PrintButton() const { return m_print; }
    QPushButton* CloseButton() const { return m_close; }
    QPushButton* ZoomInButton() const { return m_zoomIn; }
    QPushButton* ZoomOutButton() const { return m_zoomOut; }

protected:
    // Shown within the screen's available area, whatever size it asks for.
    void showEvent(QShowEvent* event) override;
    // The row of buttons above the pages, for a window that arranges its own.
    QHBoxLayout* ButtonBar() const { return m_buttons; }

private:
    TPaint m_paint;
    QPushButton* m_print = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_zoomIn = nullptr;
    QPushButton* m_zoomOut = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview;
    QPushButton* m_export = nullptr;
    std::function<void()> m_exporter;
};
