/*
 * Runs the modal dialog that changes a template page's margins and paper. Execute builds the form,
 * sets the printer to the template's paper and writes the margins back after a confirmation. Paper
 * changes do not wait for that: button_setupClick puts them on the page at once, and the printer's
 * set-up can change with them. The constructor therefore keeps the paper and page size it found,
 * and button_cancelClick puts them back.
 */
#include "MarginkFormUnit.h"

#include "QZEditUnit.h"
#include "QZErrorUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZModalRunner.h"
#include "QZMoneyUnit.h"
#include "ReportControlUnit.h"
#include "SetPrintPaperFormUnit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {
TPaperSettings PaperOfPage(const TReportControl& c)
{
    // The order is size, orientation, length, width, the same as in the braces of
    // button_setupClick.
    return {c.PaperSize, c.PaperOrientation, c.PaperLength, c.PaperWidth};
}

// Sets the four paper fields and leaves the page's pixel size alone; the callers set that through
// SetPageSize or CalcPageSize.
void SetPaperOfPage(TReportControl& c, const TPaperSettings& paper)
{
    c.PaperSize = paper.PaperSize;
    c.PaperOrientation = paper.PaperOrientation;
    c.PaperLength = paper.PaperLength;
    c.PaperWidth = paper.PaperWidth;
}
} // namespace

// Paper and page size are copied in the initializer list, before a handler can change the control.
// They are what button_cancelClick restores.
TMarginkForm::TMarginkForm(QWidget* owner, TReportControl& control, TRefit refit)
    : TQZDialog(owner), m_control(control), m_refit(std::move(refit)), m_paper(PaperOfPage(control)),
      m_pageWidth(control.StoredPageWidth), m_pageHeight(control.StoredPageHeight)
{
    setObjectName(QStringLiteral("MarginkForm"));
    setWindowTitle(QStringLiteral("报表属性设置"));
    setFixedSize(364, 255);
    auto* group = new QGroupBox(QStringLiteral("报表属性设置"), this);
    auto* grid = new QGridLayout(group);
    auto spin = [group](const char* name) {
        auto* s = new QSpinBox(group);
        s->setObjectName(QString::fromLatin1(name));
        // A spin box starts with the range 0 to 99 and clamps values to it, so a margin of 120
        // would become 99. The range must be widened before setValue runs below.
        s->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        return s;
    };
    SpinLeft = spin("SpinLeft");
    SpinTop = spin("SpinTop");
    SpinRight = spin("SpinRight");
    SpinBottom = spin("SpinBottom");
    grid->addWidget(new QLabel(QStringLiteral("左边距:"), group), 0, 0);
    grid->addWidget(SpinLeft, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("上边距:"), group), 0, 2);
    grid->addWidget(SpinTop, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("右边距:"), group), 1, 0);
    grid->addWidget(SpinRight, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("下边距:"), group), 1, 2);
    grid->addWidget(SpinBottom, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("打印纸:"), group), 2, 0);
    button_setup = new QPushButton(QStringLiteral("Setup"), group);
    button_setup->setObjectName(QStringLiteral("button_setup"));
    // Keeps Enter on the default button "确定" while the focus is here.
    button_setup->setAutoDefault(false);
    grid->addWidget(button_setup, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("单位:毫米"), group), 2, 3);
    auto* body = new QVBoxLayout;
    body->addWidget(group);
    const QList<QPushButton*> buttons =
        LayOut(body, {{"button_ok", QStringLiteral("确定")}, {"button_cancel", QStringLiteral("取消")}});
    // The buttons are taken in the order in which they were given to LayOut.
    button_ok = buttons[0];
    button_cancel = buttons[1];
    button_ok->setDefault(true);

    const TRect margins = control.GetMargin();
    SpinLeft->setValue(margins.Left);
    SpinTop->setValue(margins.Top);
    SpinRight->setValue(margins.Right);
    SpinBottom->setValue(margins.Bottom);

    SetCancelButton(button_cancel);
    connect(button_setup, &QPushButton::clicked, this, QZGuarded([this] { button_setupClick(); }, this));
    // Confirming just sets the result; the margins are read from the spin boxes by Execute.
    connect(button_ok, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(button_cancel, &QPushButton::clicked, this, QZGuarded([this] { button_cancelClick(); }, this));
}

int TMarginkForm::Execute(QWidget* owner, TReportControl& control, TRefit refit)
{
    TMarginkForm form(owner, control, std::move(refit));
    // The printer's set-up starts from the template's paper.
    ApplyPaper(SetPrinterPaper(), PaperOfPage(control));
    // Without a confirmation the typed margins are dropped with the form.
    if (RunModal(form) != mrOk)
        return 2;
    // The form is a local object that outlives its modal run, so its spin boxes can still be read
    // here.
    control.SetMargin(form.SpinLeft->value(), form.SpinTop->value(), form.SpinRight->value(),
                      form.SpinBottom->value());
    return 1;
}

void TMarginkForm::Refit()
{
    // The callback may be empty, as it is by default in Execute, and calling an empty
    // std::function would throw.
    if (m_refit)
        m_refit();
}

// Choice 1 takes a typed size, choice 2 the printer's paper; another answer changes nothing.
void TMarginkForm::button_setupClick()
{
    const int choice =
        SelectItemQuery(QStringLiteral("设置自定义纸张大小"), QStringLiteral("设置标准纸张大小"), QStringLiteral("设置选择窗口"));
    if (choice == 1) {
        TSetPrintPaperForm paper(this);
        paper.Edit_Width->setText(QString::number(RoundHalfEven(m_control.StoredPageWidth / kPagePixelsPerMMX)));
        paper.Edit_Height->setText(QString::number(RoundHalfEven(m_control.StoredPageHeight / kPagePixelsPerMMY)));
        if (RunModal(paper) != mrOk)
            return;
        // The page gets its new size before Refit, which lets the opener measure the page.
        m_control.SetPageSize(MMToPageX(MoneyStrToFloat(paper.Edit_Width->text())),
                              MMToPageY(MoneyStrToFloat(paper.Edit_Height->text())));
        Refit();
        // The run-time sizes the printer's paper from the page when it prints
        // a paper of the user's own.
        const TPaperSettings printer = PaperOf(SetPrinterPaper());
        SetPaperOfPage(m_control, {kUserPaperSize, 1, printer.PaperLength, printer.PaperWidth});
    } else if (choice == 2) {
        QPrinter& printer = SetPrinterPaper();
        QPageSetupDialog setup(&printer, this);
        RunModal(setup); // cancelled or not, the printer's paper is taken
        SetPaperOfPage(m_control, PaperOf(printer));
        // Cleared first, so that CalcPageSize finds no width left over from the former page.
        m_control.StoredPageWidth = 0;
        m_control.CalcPageSize();
        Refit();
    }
}

void TMarginkForm::button_cancelClick()
{
    // Both the page and the printer may have been changed by button_setupClick, so both go back.
    // Refit comes after the page size is restored, and closing comes last.
    SetPaperOfPage(m_control, m_paper);
    ApplyPaper(SetPrinterPaper(), m_paper);
    m_control.SetPageSize(m_pageWidth, m_pageHeight);
    Refit();
    SetModalResult(mrCancel);
}
