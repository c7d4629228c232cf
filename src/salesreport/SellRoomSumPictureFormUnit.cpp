/*
 * Turns one grouped query over QZ_ROOM_TABLE into a pie and a bar series, one point per room
 * status. DefineReport hands the frame the pieces of the statement, and FormCreate adds the status
 * name to its rows and ties FillSeries to the opening and closing of the query. FillSeries copies
 * the column named by m_measure into both series, so changing the measure or the chart kind needs
 * no new statement. Three lists have to agree: the rows of kMeasures, the buttons in
 * MeasureButtons and the column aliases of StatusChartSelect.
 */
#include "SellRoomSumPictureFormUnit.h"

#include "QZChartUnit.h"
#include "QZColorUnit.h"
#include "QZConnection.h"
#include "QZDialect.h"
#include "QZFindDialogUnit.h"
#include "QZMsgUnit.h"
#include "QZPrinterErrorUnit.h"
#include "QZPrinters.h"
#include "QZSessionUnit.h"
#include "ReportRunTimeUnit.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A measure: its button, the column the series show and the chart's title.
struct TChartMeasure {
    const char* Caption;
    // Must equal an alias of StatusChartSelect: FillSeries looks the column up by this name and
    // leaves the chart empty when it is not found.
    const char* Column;
    const char* Title;
};
// The order counts: the constructor makes one button per row, and ApplyChartMeasure uses a
// button's position in MeasureButtons as the index here.
const TChartMeasure kMeasures[] = {
    {"按房产数量显示", "SUM_ROOM", "房产销售数量分析图"},
    {"按房产套内面积显示", "INSIDE_AREA", "房产销售套内面积分析图"},
    {"按房产建筑面积显示", "BUILD_AREA", "房产销售建筑面积分析图"},
    {"按房产销售金额显示", "REAL_ROOM_SUM_MONEY", "房产销售销售金额分析图"},
};

// The bars' red (a TColor, blue in the high byte).
constexpr TColor kBarColor = 0x0000FF;
constexpr int kPieArrow = 8;
constexpr int kBarArrow = 20;
// Serves twice, as the height of Panel4 and as the chart's bottom margin, so the two stay equal.
constexpr int kKindBarHeight = 24;

QRadioButton* Radio(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// The select list of the status rows, up to FROM: per ROOM_STATUS_ID the
// number of rooms and the exact sums of the areas (4 decimals) and amounts
// (2 decimals), empty values counted as 0.
QString StatusChartSelect(const TSqlDialect& dialect)
{
    QStringList columns{QStringLiteral("B.ROOM_STATUS_ID"), QStringLiteral("COUNT(B.ROOM_RECORD_ID) AS SUM_ROOM")};
    // Each sum keeps its column's own name as alias: INSIDE_AREA becomes the dialect's exact sum
    // of B.INSIDE_AREA with scale 4, followed by AS INSIDE_AREA. The room count, which has no
    // column of its own, is called SUM_ROOM.
    for (const auto& [column, scale] : {std::pair{"INSIDE_AREA", 4}, std::pair{"BUILD_AREA", 4},
                                        std::pair{"REAL_ROOM_SUM_MONEY", 2}, std::pair{"ROOM_PAY_MONEY", 2},
                                        std::pair{"ROOM_OWE_MONEY", 2}})
        columns << dialect.ExactSum(QStringLiteral("B.") + QString::fromLatin1(column), scale) + QStringLiteral(" AS ")
                       + QString::fromLatin1(column);
    return QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM QZ_ROOM_TABLE B");
}

} // namespace

// The first measure is set from the start, so a query that opens before FormShow already finds a
// column to draw.
TSellRoomSumPictureForm::TSellRoomSumPictureForm(QWidget* owner)
    : TSalesReportForm(owner), QyStatusColor(new TQZQuery(this)), m_measure(QString::fromLatin1(kMeasures[0].Column))
{
    QyStatusColor->setObjectName(QStringLiteral("QyStatusColor"));
    QyStatusColor->SetCachedUpdates(true);
    QyStatusColor->SetSQL(QStringLiteral("SELECT  *  FROM  QZ_ROOM_STATUS_TABLE ORDER BY STATUS_TYPE"));

    DBChartSum1 = new TQZChart(Panel1);
    DBChartSum1->setObjectName(QStringLiteral("DBChartSum1"));
    // Keeps the bottom strip of the chart free for Panel4, which lies inside the chart widget
    // itself.
    DBChartSum1->Margins = QMargins(0, 0, 0, kKindBarHeight);
    Series1 = DBChartSum1->AddSeries(TChartSeriesKind::Pie);
    Series1->ColorEachPoint = true;
    Series1->ArrowLength = kPieArrow;
    Series2 = DBChartSum1->AddSeries(TChartSeriesKind::Bar);
    Series2->SeriesColor = ColorOf(kBarColor);
    Series2->ArrowLength = kBarArrow;
    // Both series are filled together but one is shown at a time; the pie comes first.
    Series2->Active = false;
    ShowInPlaceOfGrid(DBChartSum1);

    auto* chartLayout = new QVBoxLayout(DBChartSum1);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch takes up the free height and pushes Panel4 down into the strip left by the
    // margin.
    chartLayout->addStretch(1);
    Panel4 = new QWidget(DBChartSum1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(kKindBarHeight);
    auto* kinds = new QHBoxLayout(Panel4);
    kinds->setContentsMargins(0, 0, 0, 0);
    kinds->setSpacing(16);
    // Qt lets radio buttons of one parent exclude each other. With Panel4 as their parent these
    // two form a group apart from the measure buttons, so choosing a measure does not uncheck the
    // chart kind.
    RadioButton1 = Radio(Panel4, QStringLiteral("RadioButton1"), QStringLiteral("显示饼状图"));
    RadioButton2 = Radio(Panel4, QStringLiteral("RadioButton2"), QStringLiteral("显示柱状图"));
    kinds->addStretch(1);
    kinds->addWidget(RadioButton1);
    kinds->addWidget(RadioButton2);
    kinds->addStretch(1);
    chartLayout->addWidget(Panel4);
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });

    // RadioButton1 and RadioButton2 are taken by the chart kinds, so the four measures are named
    // RadioButton3 to RadioButton6.
    int n = 3;
    for (const TChartMeasure& m : kMeasures) {
        QRadioButton* b = Radio(Panel28, QStringLiteral("RadioButton%1").arg(n++), QString::fromUtf8(m.Caption));
        MeasureButtons << b;
        AddBarWidget(b);
        // The button is captured by value, as the loop variable is gone by the time of the click.
        connect(b, &QRadioButton::clicked, this, [this, b] { ApplyChartMeasure(b); });
    }
}

// Called here because this class's members and overrides still exist; in a base destructor they
// would already be gone.
TSellRoomSumPictureForm::~TSellRoomSumPictureForm() { RunDestroyHandlers(); }

void TSellRoomSumPictureForm::DefineReport(TSalesReportParams& p)
{
    p.FormName = QStringLiteral("SellRoomSumPictureForm");
    p.Caption = QStringLiteral("房产销售数据分析图表窗口");
    p.ComposeName = QStringLiteral("房产销售统计报表");
    p.ProgramName = QStringLiteral("房产销售数据分析图表");
    p.FindCaption = QStringLiteral("房产销售资料");
    p.FindBaseText = QStringLiteral("SELECT  B.* FROM QZ_ROOM_TABLE B");
    // Matches no room.
    p.NoDataCondition = QStringLiteral(" ROOM_STATUS_ID = 'MONEY_TYPE'");
    p.SelectText = StatusChartSelect(MainDialect());
    // SelectText ends after its FROM clause, so the first condition has to bring the WHERE with
    // it.
    p.ConditionJoiner = QStringLiteral(" WHERE ");
    // ROOM_STATUS_ID is the one selected column that is not an aggregate, so it has to be grouped
    // by. Rooms without a status form a group of their own, which the sort below puts first on
    // every back-end.
    p.GroupBy = QStringLiteral(" GROUP BY B.ROOM_STATUS_ID ");
    // One order, never asked.
    p.Sorts = {{QString(), QStringLiteral(" ORDER BY B.ROOM_STATUS_ID NULLS FIRST")}};
    p.FindPickers = {{QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("SelectEmployeeName")},
                     {QStringLiteral("STATUS"), QStringLiteral("SelectRoomStatus")},
                     {QStringLiteral("ROOM_MODEL"), QStringLiteral("SelectRoomModel")}};
}

void TSellRoomSumPictureForm::FormCreate()
{
    TSalesReportForm::FormCreate();
    // The frame has seeded and opened the room layout; the room's columns
    // serve the find dialog only, the query keeps its own fields.
    BuildRoomDescriptors(*QyFieldName, RoomColumns, ReportRoomStyle());
    FindFormDialog->SetFieldsData(RoomColumns.Fields);

    QyStatusColor->SqlType = SessionSqlType;
    QyStatusColor->OpenData();
    // A result row holds only the status id. STATUS is the ROOM_STATUS text of the matching row in
    // QyStatusColor, and FillSeries uses it as the label of the slice or bar.
    Query->AddLookupField(QStringLiteral("STATUS"), QStringLiteral("ROOM_STATUS_ID"), QyStatusColor,
                          QStringLiteral("ROOM_STATUS_ID"), QStringLiteral("ROOM_STATUS"));
    // One function serves both events: it clears the series first and adds points only while the
    // query is active, so closing the query empties the chart.
    Query->AfterOpen = [this](TQZDataSet&) { FillSeries(); };
    Query->AfterClose = [this](TQZDataSet&) { FillSeries(); };
}

// setChecked does not emit clicked, so the handlers are called directly; without these calls the
// buttons would look chosen while the chart had no title yet.
void TSellRoomSumPictureForm::FormShow()
{
    TSalesReportForm::FormShow();
    RadioButton1->setChecked(true);
    RadioButton1Click();
    MeasureButtons.first()->setChecked(true);
    ApplyChartMeasure(MeasureButtons.first());
}

void TSellRoomSumPictureForm::ApplyChartMeasure(QRadioButton* button)
{
    // The third button has index 2 and so selects BUILD_AREA with its title. A button that is not
    // in the list gives -1 and leaves measure, title and series as they were.
    const int index = int(MeasureButtons.indexOf(button));
    if (index < 0)
        return;
    m_measure = QString::fromLatin1(kMeasures[index].Column);
    DBChartSum1->SetTitle(QString::fromUtf8(kMeasures[index].Title));
    FillSeries();
}

void TSellRoomSumPictureForm::RadioButton1Click()
{
    // The hidden series keeps its points, so switching the kind only flips the two flags and
    // repaints.
    Series2->Active = false;
    Series1->Active = true;
    DBChartSum1->update();
}

void TSellRoomSumPictureForm::RadioButton2Click()
{
    Series1->Active = false;
    Series2->Active = true;
    DBChartSum1->update();
}

void TSellRoomSumPictureForm::FillSeries()
{
    Series1->Clear();
    Series2->Clear();
    // Either pointer stays null when the query is closed or the field is missing; the series then
    // remain empty after the clearing above.
    const TQZField* status = Query->Active() ? Query->FindField(QStringLiteral("STATUS")) : nullptr;
    const TQZField* value = Query->Active() ? Query->FindField(m_measure) : nullptr;
    if (status && value)
        for (int row = 0; row < Query->RecordCount(); ++row) {
            const QString label = Query->RowText(row, status->Index());
            // A text that does not parse becomes a default TQZDecimal, so the status still gets
            // its point and label.
            const TQZDecimal amount = TQZDecimal::Parse(Query->RowText(row, value->Index())).value_or(TQZDecimal());
            Series1->Add(label, amount);
            Series2->Add(label, amount);
        }
    DBChartSum1->update();
}

void TSellRoomSumPictureForm::button_printClick(QObject*)
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    if (!PrinterInstalled()) {
        ShowNoPrinter();
        return;
    }
    // No dialog is shown: the chart goes to the default printer, never to
    // the printer or the file the last print dialog chose.
    const std::unique_ptr<QPrinter> printer = PrinterService().DefaultPrinterJob();
    // A missing printer job ends the test before Print is called; both failures give the same
    // message.
    if (!printer || !DBChartSum1->Print(*printer, windowTitle()))
        ShowMsg(kPrinterErrorText);
}
