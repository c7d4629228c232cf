/*
 * Lets the user pick one date, with the calendar's selection as the only place the date is kept.
 * The step buttons compute a new date from Date() and hand it to SetDate, and ShowDate brings the
 * title and the visible page into line after a change. Pick wraps a single modal run and returns
 * text, while the registration at the end lets the window be opened by name.
 */
#include "DateFormUnit.h"

#include "QZFormRegistry.h"
#include "QZModalRunner.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

TDateForm::TDateForm(QWidget* parent) : TQZDialog(parent)
{
    setObjectName(QStringLiteral("DateForm"));
    setWindowTitle(QStringLiteral("日期选择窗口"));
    TitleLabel = new QLabel(this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->setAlignment(Qt::AlignCenter);
    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    // The calendar's own bar is off because the buttons above it move the selected date itself,
    // not just the page.
    Calendar->setNavigationBarVisible(false);
    Calendar->setGridVisible(true);
    button_prior_year = new QPushButton(QStringLiteral("<<"), this);
    button_prior_month = new QPushButton(QStringLiteral("<"), this);
    button_next_month = new QPushButton(QStringLiteral(">"), this);
    button_next_year = new QPushButton(QStringLiteral(">>"), this);
    button_prior_year->setToolTip(QStringLiteral("上一年"));
    button_prior_month->setToolTip(QStringLiteral("上一月"));
    button_next_month->setToolTip(QStringLiteral("下一月"));
    button_next_year->setToolTip(QStringLiteral("下一年"));
    button_ok = new QPushButton(QStringLiteral("确定[F3]"), this);
    button_ok->setObjectName(QStringLiteral("button_ok"));
    button_ok->setDefault(true);
    button_close = new QPushButton(QStringLiteral("关闭[F4]"), this);
    button_close->setObjectName(QStringLiteral("button_close"));
    // A focused auto-default button becomes the default one, and Enter would then press it instead
    // of OK.
    for (QPushButton* b : {button_prior_year, button_prior_month, button_next_month, button_next_year, button_close})
        b->setAutoDefault(false);

    auto* title = new QHBoxLayout;
    title->addWidget(button_prior_year);
    title->addWidget(button_prior_month);
    title->addWidget(TitleLabel, 1);
    title->addWidget(button_next_month);
    title->addWidget(button_next_year);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button_ok);
    buttons->addWidget(button_close);
    auto* top = new QVBoxLayout(this);
    top->addLayout(title);
    top->addWidget(Calendar, 1);
    top->addLayout(buttons);

    connect(Calendar, &QCalendarWidget::selectionChanged, this, [this] { ShowDate(); });
    // Qt sends this signal for Enter in the calendar as well. Going through click() means that a
    // disabled OK button blocks it.
    connect(Calendar, &QCalendarWidget::activated, this, [this] { button_ok->click(); }); // double click
    // addMonths falls back to the last day of a shorter month: 2024-03-31 goes to 2024-02-29, and
    // a step forward again gives 2024-03-29, not the 31st.
    connect(button_prior_month, &QPushButton::clicked, this, [this] { SetDate(Date().addMonths(-1)); });
    connect(button_next_month, &QPushButton::clicked, this, [this] { SetDate(Date().addMonths(1)); });
    // Years clamp in the same way: 2024-02-29 goes back to 2023-02-28.
    connect(button_prior_year, &QPushButton::clicked, this, [this] { SetDate(Date().addYears(-1)); });
    connect(button_next_year, &QPushButton::clicked, this, [this] { SetDate(Date().addYears(1)); });
    connect(button_ok, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(button_close, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // The calendar starts with today selected and sends no signal for it, so the title is filled
    // here.
    ShowDate();
}

void TDateForm::SetDate(const QDate& date)
{
    // An invalid date leaves the selection unchanged.
    if (!date.isValid())
        return;
    Calendar->setSelectedDate(date);
    Calendar->setCurrentPage(date.year(), date.month());
    // Selecting the date that is already selected sends no selectionChanged, so the title is
    // refreshed directly.
    ShowDate();
}

void TDateForm::ShowDate()
{
    TitleLabel->setText(Date().toString(QStringLiteral("yyyy-MM-dd")));
    Calendar->setCurrentPage(Date().year(), Date().month());
}

void TDateForm::SetCalendarColor(const QColor& color)
{
    // Only the Base role changes; the rest of the palette is carried over.
    QPalette pal = Calendar->palette();
    pal.setColor(QPalette::Base, color);
    Calendar->setPalette(pal);
}

void TDateForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    ShowDate();
    // The arrow keys then move the date as soon as the window opens.
    Calendar->setFocus();
}

void TDateForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F3 && button_ok->isEnabled()) {
        button_ok->click();
        return;
    }
    // Only a bare F4 closes here, so that Alt+F4 is left to the usual window handling.
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier && button_close->isEnabled()) {
        button_close->click();
        return;
    }
    TQZDialog::keyPressEvent(event);
}

QString TDateForm::Pick(const QDate& date, QWidget* parent)
{
    TDateForm form(parent);
    // With an invalid date the picker opens at today, the calendar's own start.
    form.SetDate(date);
    if (RunModal(form) != mrOk)
        return {};
    return form.Date().toString(QStringLiteral("yyyy-MM-dd"));
}

void RegisterDateForm()
{
    RegisterFormOpener(QStringLiteral("DateForm"), [](QWidget* owner) { return new TDateForm(owner); });
}

namespace {
// The picker is the date window wherever this unit is linked in.
const bool kRegistered = [] {
    // Runs while static objects are set up, and C++ fixes no order for that between units.
    // RegisterFormOpener must therefore work before other units' statics are certain to exist.
    RegisterDateForm();
    return true;
}();
} // namespace
