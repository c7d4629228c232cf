#pragma once
// The room status analysis chart: how the rooms of the chosen region and its
// sub-tree divide among the room statuses, one slice or bar per status, sized
// by the number of rooms, their inside area, their build area or their sales
// amount, with each status's share. The report frame's list gives way to the
// chart; the find dialog offers the room's columns; the navigation buttons
// step through the status rows; the chart prints as it is shown.
#include "QZRoomColumnsUnit.h"
#include "SalesReportFrameUnit.h"

class QRadioButton;
class TChartSeries;
class TQZChart;

class TSellRoomSumPictureForm : public TSalesReportForm {
    Q_OBJECT
public:
    explicit TSellRoomSumPictureForm(QWidget* owner = nullptr);
    ~TSellRoomSumPictureForm() override;

    // The status names the rows are labelled with.
    TQZQuery* QyStatusColor = nullptr;
    TQZChart* DBChartSum1 = nullptr;
    TChartSeries* Series1 = nullptr; // the pie
    TChartSeries* Series2 = nullptr; // the bars
    QWidget* Panel4 = nullptr;       // the bar of the chart kinds, inside the chart
    QRadioButton* RadioButton1 = nullptr; // "显示饼状图"
    QRadioButton* RadioButton2 = nullptr; // "显示柱状图"
    // The measures, in the bar under the chart.
    QList<QRadioButton*> MeasureButtons;
    // The room columns the find dialog offers.
    TRoomListColumns RoomColumns{48};

    // The value column of the measure shown.
    QString MeasureColumn() const { return m_measure; }

    void ApplyChartMeasure(QRadioButton* button);
    void RadioButton1Click();
    void RadioButton2Click();

protected:
    void DefineReport(TSalesReportParams& params) override;
    void FormCreate() override;
    void FormShow() override;
    void button_printClick(QObject* Sender) override;

private:
    // Both series again from the open query's rows (no statement).
    void FillSeries();
    QString m_measure;
};
