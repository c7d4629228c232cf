#pragma once
// The preview window of the report run-time: the filled pages one at a time
// in a report control in preview mode, with page and zoom buttons, and the
// run-time's print ("打印"), page set-up ("打印设置"), template editing
// ("修改模板") and abort ("中止打印") called back. Its Tag holds the index of
// the template's detail line, which the page's column width editing reads.
//
// TREPmessform is the short notice shown while the pages are built.
#include "QZDialogUnit.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class TReportControl;
class TReportRunTime;

class TPreviewForm : public TQZDialog {
    Q_OBJECT
public:
    TPreviewForm(TReportRunTime* runTime, QWidget* parent = nullptr);
    ~TPreviewForm() override;

    // The pages as template streams (GB 18030 texts); the window keeps them,
    // so that what the page control writes back stays with the page.
    void SetPages(const QList<QByteArray>& pages);
    QList<QByteArray>& Pages() { return m_pages; }
    int PageCount() const { return int(m_pages.size()); }
    // Shows page n (from 1; clamped to the pages there are).
    void ShowPage(int pageNo);
    int CurrentPage() const { return m_current; }
    void SetZoom(int percent);
    int Zoom() const;

    TReportRunTime* RunTime() const { return m_runTime; }
    TReportControl* Page() const { return m_page; }
    QPushButton* FirstButton() const { return m_first; }
    QPushButton* PriorButton() const { return m_prior; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* LastButton() const { return m_last; }
    QPushButton* ZoomInButton() const { return m_zoomIn; }
    QPushButton* ZoomOutButton() const { return m_zoomOut; }
    QPushButton* PrintButton() const { return m_print; }
    QPushButton* PrintSetupButton() const { return m_printSetup; }
    QPushButton* EditTemplateButton() const { return m_editTemplate; }
    QPushButton* AbortButton() const { return m_abort; }
    QPushButton* CloseButton() const { return m_close; }
    QLabel* PageLabel() const { return m_pageLabel; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateButtons();
    void PrintClick();
    void PrintSetupClick();
    void EditTemplateClick();

    TReportRunTime* m_runTime;
    QList<QByteArray> m_pages;
    int m_current = 0;
    TReportControl* m_page = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QPushButton* m_first = nullptr;
    QPushButton* m_prior = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_last = nullptr;
    QPushButton* m_zoomIn = nullptr;
    QPushButton* m_zoomOut = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_printSetup = nullptr;
    QPushButton* m_editTemplate = nullptr;
    QPushButton* m_abort = nullptr;
    QPushButton* m_close = nullptr;
};

class TREPmessform : public QWidget {
    Q_OBJECT
public:
    explicit TREPmessform(QWidget* parent = nullptr);
    // Shows the text at once, before the work that follows blocks the loop.
    void ShowText(const QString& text);
    QLabel* Label() const { return m_label; }

private:
    QLabel* m_label;
};
