#pragma once
// The instalments of the buyers' payment plans (QZ_CLIENT_OUGHT_MONEY_TABLE)
// of the chosen region and everything below it, with each instalment's room
// and client. The list verifies instalments, prints them, opens the room and
// the receipts booked against an instalment, and reaches the user's payment
// reminder settings.
//
// The main window opens it from the menu, or after logon in due-instalment
// mode with the properties "StartupPrompt" (DuePrompt), "Condition" (the due
// condition on the instalment A and the room B, a text of constants only)
// and "PromptDays" (the user's reminder days): the list then opens on the
// instalments falling due, without the find dialog, until a find replaces
// the condition.
#include "SalesReportFrameUnit.h"

// The instalments' fields as the windows of the payment plans define them.
enum class TPlanFields {
    Query,      // the list: ROOM_ADD counted, the room's sales representative searched for
    Drill,      // a statistics row's list: CHARGE_ITEM_NAME counted, no representative
    Statistics, // the statistics' find: no room columns, CHARGE_ITEM_NAME counted
};
TFieldsDataArray PlanFields(TPlanFields kind);
// The list of instalments as the query window (Query) or the statistics'
// drill-down (Drill) shows, sorts and prints it.
void DefinePlanList(TReportListParams& params, TPlanFields kind);
// The row colours of a list of instalments: an unverified one, and a
// verified one that is due (a limit date on or before the work date and an
// owed amount above 0).
void PaintPlanRow(TQZDataSet* list, int row, TCellCanvas& canvas, TGridDrawState state);

class TSellClientOughtMoneyForm : public TSalesReportForm {
    Q_OBJECT
    Q_PROPERTY(bool StartupPrompt MEMBER DuePrompt)
    Q_PROPERTY(QString Condition READ DueCondition WRITE SetDueCondition)
    Q_PROPERTY(int PromptDays MEMBER PromptDays)
public:
    explicit TSellClientOughtMoneyForm(QWidget* owner = nullptr);
    ~TSellClientOughtMoneyForm() override;

    // Set by the start-up before the window is shown.
    bool DuePrompt = false;
    int PromptDays = 0;
    QString DueCondition() const { return FindCondition.Sql; }
    void SetDueCondition(const QString& condition) { FindCondition = TSqlCondition(condition); }

    TQZToolButton* SpeedButton10 = nullptr; // "相关房产和客户资料"
    TQZToolButton* SpeedButton1 = nullptr;  // "相关收款资料"

    void Button_OtherClick();
    void SpeedButton10Click();
    void SpeedButton1Click();

protected:
    void DefineReport(TSalesReportParams& params) override;
    void OpeningFind() override;
    void RowColours(TQZField* field, int row, TCellCanvas& canvas, TGridDrawState state) override;
};
