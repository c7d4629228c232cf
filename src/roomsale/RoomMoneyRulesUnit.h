#pragma once
// The money rules of a room: while a room is added or edited, its areas,
// price basis, unit price, room money, total, amounts owed, measured areas
// and agency-contract commission follow one another as the user types.
//
// Each rule belongs to the control of one column and runs when that
// control's value changes, and only while the room row is being edited.
// Writing a column changes its control, whose own rule runs to its end
// before the writing rule goes on; so one keystroke may run several rules.
// A rule whose derived value would start the opposite rule again runs only
// while its own control is being typed in (its typing flag).
//
// The rules are kept here apart from any window: given the row, the control
// that changed, the typing flags and the text typed, Run returns the columns
// to write, in order, with the cascade already followed. The room editor
// binds them to its controls; the room viewers and the sale-side room editor
// run the same rules on their own row (without the measured areas, which
// they do not show).
//
// Values are exact decimals. A product or quotient is rounded once, at the
// end, to the money or the unit-price setting (RoundFloat's text); sums and
// differences are written as they are, the column's scale applying when the
// row stores them. An empty or unreadable value counts as 0; to clear a
// column is to make it null.
//
// The total is the room money with the attached rooms and facilities, the
// same total the room list stores on every save; the measured top-up stands
// beside it in its own box.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

class TQZDataSet;

// The controls that carry a rule, by the column each shows.
enum class TRoomMoneyInput {
    PublicArea,          // PUBLIC_AREA, rule 1 (only while typed)
    InsideArea,          // INSIDE_AREA, rule 2
    BuildArea,           // BUILD_AREA, rule 3
    SellArea,            // SELL_AREA, rule 4 (an item picked)
    SellPrice,           // REAL_SELL_PRICE, rule 5 (only while typed)
    RoomMoney,           // REAL_ROOM_MONEY, rule 6 (its second step only while typed)
    PertainRoomMoney,    // REAL_PERTAIN_ROOM_MONEY, rule 7
    PertainFacilityMoney,// REAL_PERTAIN_FACILITY_MONEY, rule 7
    DifferenceMoney,     // SURVEY_DIFFERENCE_MONEY, rule 7
    SumMoney,            // REAL_ROOM_SUM_MONEY, rule 8
    PayMoney,            // ROOM_PAY_MONEY, rule 9
    FirstPayMoney,       // ROOM_FIRST_PAY_MONEY, rule 9
    CommissionMoney,     // COMMISSION_MONEY, rule 10
    CommissionPayMoney,  // COMMISSION_PAY_MONEY, rule 10
    SurveyInsideArea,    // SURVEY_INSIDE_AREA, rule 11
    SurveyPublicArea,    // SURVEY_PUBLIC_AREA, rule 12 (only while typed)
    SurveyBuildArea,     // SURVEY_BUILD_AREA, rule 13 (its first step only while typed)
    Penalty              // RETURN_FELL_BACK_MONEY of a returned room: the refund still owed
};
QString RoomMoneyColumn(TRoomMoneyInput input);
// The control of a column, when the column has one that carries a rule.
std::optional<TRoomMoneyInput> RoomMoneyInputOf(const QString& column);

// The room row as the rules read it: column name -> value as the row holds
// it (null for empty). Columns missing from it count as empty.
using TRoomMoneyRow = QHash<QString, QVariant>;
// The columns the rules read or write.
const QStringList& RoomMoneyColumns();
// Those columns of the current row of a data set (the ones it has).
TRoomMoneyRow RoomMoneyRowOf(const TQZDataSet& room);

// The controls being typed in (set on entering the control, cleared on leaving it).
using TRoomMoneyFlags = QSet<TRoomMoneyInput>;

// One column to write: the rounded text or the plain sum, null to clear it.
struct TRoomMoneyWrite {
    QString Column;
    QVariant Value;
    bool operator==(const TRoomMoneyWrite& o) const { return Column == o.Column && Value == o.Value; }
};
using TRoomMoneyWrites = std::vector<TRoomMoneyWrite>;

struct TRoomMoneySettings {
    // The rounding of money ("房产销售管理") and of the unit price ("房产销售单价").
    int MoneyDecimalNumber = 1;
    QString MoneySetAbandon = QStringLiteral("四舍五入");
    int PriceDecimalNumber = 1;
    QString PriceSetAbandon = QStringLiteral("四舍五入");
    // The measured difference follows the areas, the basis and the unit price
    // (the room editor); a window without the measured areas leaves them alone.
    bool MeasuredAreas = true;
    // The sale-side room editor's two variants: an inside area of 0 leaves
    // the build area alone, and a room with no buyer (CLIENT_NAME) and
    // nothing paid owes nothing yet (its owed amount empty).
    bool BuildAreaNeedsInsideArea = false;
    bool OwedNeedsBuyer = false;
    // A returned sale: a blank buyer owes nothing on a changed total or first
    // payment (its owed amount cleared), and the amount paid and the penalty
    // give the refund still owed, RETURN_OWE_MONEY = ROOM_PAY_MONEY −
    // RETURN_FELL_BACK_MONEY (unrounded). ReturnedRoomSettings sets the rest
    // of the variant: no measured areas, an inside area of 0 leaves the
    // building area alone.
    bool ReturnedRoom = false;
};
TRoomMoneySettings ReturnedRoomSettings(int moneyDecimals, const QString& moneyRule, int priceDecimals,
                                        const QString& priceRule);

class TRoomMoneyRules {
public:
    explicit TRoomMoneyRules(TRoomMoneySettings settings = {}) : m_settings(std::move(settings)) {}

    const TRoomMoneySettings& Settings() const { return m_settings; }

    // The rule of `changed` run on `row` (which already holds the changed
    // value), with the rules that its writes set off; the columns to write,
    // in the order they are written, each once per change of value. `typed`
    // is the text of the changed control when it differs from the row (the
    // item picked for the basis, the text being typed).
    TRoomMoneyWrites Run(TRoomMoneyInput changed, const TRoomMoneyRow& row, const TRoomMoneyFlags& flags,
                         const std::optional<QString>& typed = std::nullopt) const;

    // The writes into the current row of a data set that is being edited.
    static void Apply(TQZDataSet& room, const TRoomMoneyWrites& writes);

private:
    TRoomMoneySettings m_settings;
};
