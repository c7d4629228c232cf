/*
 * Works out which columns of a room row must change after one of them has changed, and lists the
 * writes. TRoomMoneyRules::Run starts a TCascade on a private copy of the row; RunRule picks the
 * rule of the changed column, and the rule hands its results to Write. Write updates the copy,
 * logs the value and at once runs the rule of the column it wrote, so the cascade goes depth first
 * and ends where a value stays the same or a column has no rule. The data set is touched only when
 * the caller passes the log to Apply.
 */
#include "RoomMoneyRulesUnit.h"

#include "QZDataSet.h"
#include "QZFooterUnit.h"
#include "QZMoneyUnit.h"

#include <array>

namespace {

// SELL_AREA is compared with these whole words. Another text gives no area, so no price or room
// money is calculated from it.
const QString kByBuildArea = QStringLiteral("按建筑面积");
const QString kByInsideArea = QStringLiteral("按套内面积");
const QString kByRoom = QStringLiteral("按房屋销售");

const QString PUBLIC_AREA = QStringLiteral("PUBLIC_AREA");
const QString INSIDE_AREA = QStringLiteral("INSIDE_AREA");
const QString BUILD_AREA = QStringLiteral("BUILD_AREA");
const QString SELL_AREA = QStringLiteral("SELL_AREA");
const QString REAL_SELL_PRICE = QStringLiteral("REAL_SELL_PRICE");
const QString REAL_ROOM_MONEY = QStringLiteral("REAL_ROOM_MONEY");
const QString REAL_PERTAIN_ROOM_MONEY = QStringLiteral("REAL_PERTAIN_ROOM_MONEY");
const QString REAL_PERTAIN_FACILITY_MONEY = QStringLiteral("REAL_PERTAIN_FACILITY_MONEY");
const QString REAL_ROOM_SUM_MONEY = QStringLiteral("REAL_ROOM_SUM_MONEY");
const QString ROOM_FIRST_PAY_MONEY = QStringLiteral("ROOM_FIRST_PAY_MONEY");
const QString ROOM_PAY_MONEY = QStringLiteral("ROOM_PAY_MONEY");
const QString ROOM_OWE_MONEY = QStringLiteral("ROOM_OWE_MONEY");
const QString COMMISSION_MONEY = QStringLiteral("COMMISSION_MONEY");
const QString COMMISSION_PAY_MONEY = QStringLiteral("COMMISSION_PAY_MONEY");
const QString COMMISSION_OWE_MONEY = QStringLiteral("COMMISSION_OWE_MONEY");
const QString SURVEY_INSIDE_AREA = QStringLiteral("SURVEY_INSIDE_AREA");
const QString SURVEY_PUBLIC_AREA = QStringLiteral("SURVEY_PUBLIC_AREA");
const QString SURVEY_BUILD_AREA = QStringLiteral("SURVEY_BUILD_AREA");
const QString SURVEY_DIFFERENCE_AREA = QStringLiteral("SURVEY_DIFFERENCE_AREA");
const QString SURVEY_DIFFERENCE_MONEY = QStringLiteral("SURVEY_DIFFERENCE_MONEY");
const QString CONTRACT_RATE = QStringLiteral("CONTRACT_RATE");
const QString CONTRACT_MONEY = QStringLiteral("CONTRACT_MONEY");
const QString CONTRACT_REAL_MONEY = QStringLiteral("CONTRACT_REAL_MONEY");
const QString CONTRACT_OUT_MONEY = QStringLiteral("CONTRACT_OUT_MONEY");
const QString CLIENT_NAME = QStringLiteral("CLIENT_NAME");
const QString RETURN_FELL_BACK_MONEY = QStringLiteral("RETURN_FELL_BACK_MONEY");
const QString RETURN_OWE_MONEY = QStringLiteral("RETURN_OWE_MONEY");

struct TInputColumn {
    TRoomMoneyInput Input;
    const QString* Column;
};
// Looked up in both directions by RoomMoneyColumn and RoomMoneyInputOf. A column left out, such as
// ROOM_OWE_MONEY, is a pure result: writing it is logged but starts no rule.
const std::array<TInputColumn, 18> kInputs{{
    {TRoomMoneyInput::PublicArea, &PUBLIC_AREA},
    {TRoomMoneyInput::InsideArea, &INSIDE_AREA},
    {TRoomMoneyInput::BuildArea, &BUILD_AREA},
    {TRoomMoneyInput::SellArea, &SELL_AREA},
    {TRoomMoneyInput::SellPrice, &REAL_SELL_PRICE},
    {TRoomMoneyInput::RoomMoney, &REAL_ROOM_MONEY},
    {TRoomMoneyInput::PertainRoomMoney, &REAL_PERTAIN_ROOM_MONEY},
    {TRoomMoneyInput::PertainFacilityMoney, &REAL_PERTAIN_FACILITY_MONEY},
    {TRoomMoneyInput::DifferenceMoney, &SURVEY_DIFFERENCE_MONEY},
    {TRoomMoneyInput::SumMoney, &REAL_ROOM_SUM_MONEY},
    {TRoomMoneyInput::PayMoney, &ROOM_PAY_MONEY},
    {TRoomMoneyInput::FirstPayMoney, &ROOM_FIRST_PAY_MONEY},
    {TRoomMoneyInput::CommissionMoney, &COMMISSION_MONEY},
    {TRoomMoneyInput::CommissionPayMoney, &COMMISSION_PAY_MONEY},
    {TRoomMoneyInput::SurveyInsideArea, &SURVEY_INSIDE_AREA},
    {TRoomMoneyInput::SurveyPublicArea, &SURVEY_PUBLIC_AREA},
    {TRoomMoneyInput::SurveyBuildArea, &SURVEY_BUILD_AREA},
    {TRoomMoneyInput::Penalty, &RETURN_FELL_BACK_MONEY},
}};

// The decimals the room table keeps: four for the areas, two for money and rates.
int ScaleOf(const QString& column) { return column.endsWith(QLatin1String("_AREA")) ? 4 : 2; }

// A value as its column holds it: a number at the column's scale, in its
// shortest text; null for an empty one. The basis stays a word.
QVariant Stored(const QString& column, const QVariant& value)
{
    const QString text = FieldValueText(value).trimmed();
    // Blank text and a cleared column both become null, so clearing a column that is already empty
    // counts as no change.
    if (text.isEmpty())
        return {};
    if (column == SELL_AREA)
        return text;
    // Later rules of the cascade read this rounded number: an area of 85.12346 is kept as 85.1235.
    // Text that is no number is kept as it is and counts as 0 in the sums.
    if (const std::optional<TQZDecimal> d = TQZDecimal::Parse(text))
        return d->Rounded(ScaleOf(column)).ToString();
    return text;
}

// One change of the row with every rule it sets off.
class TCascade {
public:
    TCascade(const TRoomMoneySettings& settings, const TRoomMoneyRow& row, const TRoomMoneyFlags& flags,
             TRoomMoneyInput changed, const std::optional<QString>& typed)
        : m_s(settings), m_row(row), m_flags(flags)
    {
        // Without a typed text m_typedColumn stays empty and every number comes from the row.
        if (typed) {
            m_typedColumn = RoomMoneyColumn(changed);
            m_typed = *typed;
        }
    }

    void RunRule(TRoomMoneyInput input);
    TRoomMoneyWrites Writes;

private:
    bool Typing(TRoomMoneyInput input) const { return m_flags.contains(input); }
    QString Text(const QString& column) const { return FieldValueText(m_row.value(column)).trimmed(); }
    bool Empty(const QString& column) const { return Text(column).isEmpty(); }
    // The number a column's control shows (the text being typed in the
    // changed one); 0 for an empty or unreadable text.
    TQZDecimal Num(const QString& column) const
    {
        // The typed text wins only until its column is written; Write then clears m_typedColumn
        // and the row's value counts.
        return MoneyTextToDecimal(column == m_typedColumn ? m_typed : Text(column));
    }
    QString Money(const TQZDecimal& v) const { return RoundFloat(m_s.MoneyDecimalNumber, m_s.MoneySetAbandon, v); }
    QString Price(const TQZDecimal& v) const { return RoundFloat(m_s.PriceDecimalNumber, m_s.PriceSetAbandon, v); }
    // The area the unit price applies to; none when the room is sold at one price.
    std::optional<TQZDecimal> BasisArea(const QString& basis) const
    {
        // An empty area comes back as 0, while a basis without an area comes back as nullopt. The
        // RoomMoney rule depends on the difference: 0 leaves the unit price alone, nullopt clears
        // it.
        if (basis == kByBuildArea)
            return Num(BUILD_AREA);
        if (basis == kByInsideArea)
            return Num(INSIDE_AREA);
        return std::nullopt;
    }
    void Write(const QString& column, const QVariant& value);
    void Clear(const QString& column) { Write(column, QVariant()); }

    void RoomMoneyFromPrice();
    void MeasuredDifference();
    void Total() { Write(REAL_ROOM_SUM_MONEY, (Num(REAL_ROOM_MONEY) + Num(REAL_PERTAIN_ROOM_MONEY) + Num(REAL_PERTAIN_FACILITY_MONEY)).ToString()); }
    void Owed()
    {
        // With OwedNeedsBuyer set, a payment is enough to show an owed amount even when the buyer
        // is blank.
        if (m_s.OwedNeedsBuyer && Empty(CLIENT_NAME) && Num(ROOM_PAY_MONEY).IsZero())
            Clear(ROOM_OWE_MONEY);
        else
            Write(ROOM_OWE_MONEY, (Num(REAL_ROOM_SUM_MONEY) - Num(ROOM_PAY_MONEY)).ToString());
    }
    // A changed total or first payment of a returned sale: nothing is owed without a buyer.
    void OwedByBuyer()
    {
        if (m_s.ReturnedRoom && Empty(CLIENT_NAME))
            Clear(ROOM_OWE_MONEY);
        else
            Owed();
    }
    // Not held at 0: 10000 paid against a penalty of 12000 gives -2000.
    void RefundOwed() { Write(RETURN_OWE_MONEY, (Num(ROOM_PAY_MONEY) - Num(RETURN_FELL_BACK_MONEY)).ToString()); }
    void FeesOwed() { Write(COMMISSION_OWE_MONEY, (Num(COMMISSION_MONEY) - Num(COMMISSION_PAY_MONEY)).ToString()); }
    void ContractCommission();
    void MeasuredBuildArea()
    {
        // The sum is written first because the measured difference tests and reads
        // SURVEY_BUILD_AREA. The call after it is still needed when the sum did not change, since
        // the inside area may be the basis.
        Write(SURVEY_BUILD_AREA, (Num(SURVEY_PUBLIC_AREA) + Num(SURVEY_INSIDE_AREA)).ToString());
        MeasuredDifference();
    }

    // Settings and flags are held by reference and must outlive the cascade; the row is a copy, so
    // the caller's row stays as it was.
    const TRoomMoneySettings& m_s;
    TRoomMoneyRow m_row;
    const TRoomMoneyFlags& m_flags;
    QString m_typedColumn;
    QString m_typed;
    // How many RunRule calls are nested at the moment.
    int m_depth = 0;
};

void TCascade::Write(const QString& column, const QVariant& value)
{
    const QString before = Text(column);
    m_row.insert(column, Stored(column, value));
    // What the control showed while typed is its column's value from now on.
    if (column == m_typedColumn)
        m_typedColumn.clear();
    // The comparison is made after rounding to the column's scale, and this is what normally ends
    // a cascade. If BUILD_AREA holds 100.1234, a sum of 100.12341 is stored as 100.1234 and
    // neither logged nor followed.
    if (Text(column) == before)
        return;
    // Logged before the nested rule runs, so that the log keeps the order of writing. The value
    // goes in as the rule gave it, not at the column's scale.
    Writes.push_back({column, value});
    // The control of the column shows the new value and its rule runs now
    // (the basis rule answers the user's pick only).
    const std::optional<TRoomMoneyInput> input = RoomMoneyInputOf(column);
    // The nested rule finishes before Write returns, so a rule must expect other columns to have
    // changed after each Write. The basis is left out because its own rule writes SELL_AREA and
    // would start itself again.
    if (input && *input != TRoomMoneyInput::SellArea)
        RunRule(*input);
}

void TCascade::RoomMoneyFromPrice()
{
    // An area of 100 at a price of 5000 gives 500000. An empty area or price counts as 0 and
    // brings the room money to 0; without a basis area the room money stays as it is.
    if (const std::optional<TQZDecimal> area = BasisArea(Text(SELL_AREA)))
        Write(REAL_ROOM_MONEY, Money(*area * Num(REAL_SELL_PRICE)));
}

void TCascade::MeasuredDifference()
{
    if (!m_s.MeasuredAreas)
        return;
    const QString basis = Text(SELL_AREA);
    const bool byBuild = basis == kByBuildArea;
    // No measured building area: nothing has been measured, whatever the basis.
    if ((!byBuild && basis != kByInsideArea) || Num(SURVEY_BUILD_AREA).IsZero()) {
        Clear(SURVEY_DIFFERENCE_AREA);
        Clear(SURVEY_DIFFERENCE_MONEY);
        return;
    }
    // Measured less agreed area, so a room that turned out smaller gives a negative difference and
    // negative money. For 101.5 measured against 100 at a price of 5000, the columns get 1.5 and
    // 7500.
    const TQZDecimal difference = byBuild ? Num(SURVEY_BUILD_AREA) - Num(BUILD_AREA) : Num(SURVEY_INSIDE_AREA) - Num(INSIDE_AREA);
    Write(SURVEY_DIFFERENCE_AREA, difference.ToString());
    // Reads the difference back from the row, so the money is based on the area as stored, at four
    // decimals.
    Write(SURVEY_DIFFERENCE_MONEY, Money(Num(SURVEY_DIFFERENCE_AREA) * Num(REAL_SELL_PRICE)));
}

void TCascade::ContractCommission()
{
    // The rate is a percentage: a total of 500000 at a rate of 2 gives 10000.
    Write(CONTRACT_REAL_MONEY, Money(Num(REAL_ROOM_SUM_MONEY) * Num(CONTRACT_RATE) / TQZDecimal::FromInteger(100)));
    // Both amounts must be other than 0 for a difference to be shown: 10000 against a
    // CONTRACT_MONEY of 8000 gives 2000, and with CONTRACT_MONEY empty the column is cleared.
    if (!Num(CONTRACT_REAL_MONEY).IsZero() && !Num(CONTRACT_MONEY).IsZero())
        Write(CONTRACT_OUT_MONEY, Money(Num(CONTRACT_REAL_MONEY) - Num(CONTRACT_MONEY)));
    else
        Clear(CONTRACT_OUT_MONEY);
}

void TCascade::RunRule(TRoomMoneyInput input)
{
    // The typing flags keep the rules from starting each other in a ring; a
    // caller that hands over contradictory flags still gets an end.
    if (m_depth > 32)
        return;
    ++m_depth;
    switch (input) {
    case TRoomMoneyInput::PublicArea:
        if (Typing(input))
            Write(BUILD_AREA, (Num(PUBLIC_AREA) + Num(INSIDE_AREA)).ToString());
        break;
    case TRoomMoneyInput::InsideArea:
        // With the setting on, an inside area of 0 keeps a building area that was entered
        // directly.
        if (!m_s.BuildAreaNeedsInsideArea || !Num(INSIDE_AREA).IsZero())
            Write(BUILD_AREA, (Num(PUBLIC_AREA) + Num(INSIDE_AREA)).ToString());
        // If the building area changed, its rule has already done both steps and the repeats
        // normally find nothing new. They matter when it did not change, because the inside area
        // may itself be the basis.
        RoomMoneyFromPrice();
        MeasuredDifference();
        break;
    case TRoomMoneyInput::BuildArea:
        RoomMoneyFromPrice();
        MeasuredDifference();
        break;
    case TRoomMoneyInput::SellArea: {
        const QString basis = m_typedColumn == SELL_AREA ? m_typed.trimmed() : Text(SELL_AREA);
        // The pick must be in the row before anything else is written, since the nested rules and
        // MeasuredDifference read the basis from there.
        Write(SELL_AREA, basis);
        if (const std::optional<TQZDecimal> area = BasisArea(basis)) {
            // An empty price is derived from the room money, 500000 over 80 giving 6250; an
            // existing price is kept and the room money follows it, 80 at 5000 giving 400000.
            if (Empty(REAL_SELL_PRICE)) {
                if (!Num(REAL_ROOM_MONEY).IsZero() && !area->IsZero())
                    Write(REAL_SELL_PRICE, Price(Num(REAL_ROOM_MONEY) / *area));
            } else {
                Write(REAL_ROOM_MONEY, Money(*area * Num(REAL_SELL_PRICE)));
            }
        }
        MeasuredDifference();
        if (basis == kByRoom)
            Clear(REAL_SELL_PRICE);
        break;
    }
    case TRoomMoneyInput::SellPrice:
        // Without the flag, a price derived from the room money would change that money again:
        // 100000 over 30 at one decimal is 3333.3, which gives back 99999.
        if (Typing(input))
            RoomMoneyFromPrice();
        break;
    case TRoomMoneyInput::RoomMoney: {
        // Runs on derived changes too, so the total, the owed amount and the commission follow
        // before the unit price is looked at.
        Total();
        if (!Typing(input))
            break;
        const QString basis = Text(SELL_AREA);
        if (const std::optional<TQZDecimal> area = BasisArea(basis)) {
            // Guards the division; with an area of 0 the old price stays.
            if (!area->IsZero())
                Write(REAL_SELL_PRICE, Price(Num(REAL_ROOM_MONEY) / *area));
        } else {
            Clear(REAL_SELL_PRICE);
        }
        break;
    }
    case TRoomMoneyInput::PertainRoomMoney:
    case TRoomMoneyInput::PertainFacilityMoney:
    case TRoomMoneyInput::DifferenceMoney:
        Total();
        break;
    case TRoomMoneyInput::SumMoney:
        OwedByBuyer();
        ContractCommission();
        break;
    case TRoomMoneyInput::PayMoney:
        if (m_s.ReturnedRoom) {
            // Unlike OwedByBuyer, a changed payment of a returned sale gives an owed amount even
            // when the buyer is blank.
            Write(ROOM_OWE_MONEY, (Num(REAL_ROOM_SUM_MONEY) - Num(ROOM_PAY_MONEY)).ToString());
            RefundOwed();
        } else {
            Owed();
        }
        break;
    case TRoomMoneyInput::FirstPayMoney:
        // The first payment is not part of the calculation; its change only has the owed amount
        // worked out again from the total and the amount paid.
        OwedByBuyer();
        break;
    case TRoomMoneyInput::Penalty:
        if (m_s.ReturnedRoom)
            RefundOwed();
        break;
    case TRoomMoneyInput::CommissionMoney:
    case TRoomMoneyInput::CommissionPayMoney:
        FeesOwed();
        break;
    case TRoomMoneyInput::SurveyInsideArea:
        MeasuredBuildArea();
        break;
    case TRoomMoneyInput::SurveyPublicArea:
        // The SurveyBuildArea rule writes this column as well; without the flag that write would
        // recalculate the building area it came from.
        if (Typing(input))
            MeasuredBuildArea();
        break;
    case TRoomMoneyInput::SurveyBuildArea:
        // A typed building area of 100 with 80 inside leaves 20 public. Without an inside area
        // there is nothing to split, and the public area stays.
        if (Typing(input) && !Num(SURVEY_INSIDE_AREA).IsZero())
            Write(SURVEY_PUBLIC_AREA, (Num(SURVEY_BUILD_AREA) - Num(SURVEY_INSIDE_AREA)).ToString());
        MeasuredDifference();
        break;
    }
    // The cases leave by break so that this line is reached; a return inside one would leave the
    // depth raised for the rest of the cascade.
    --m_depth;
}

} // namespace

QString RoomMoneyColumn(TRoomMoneyInput input)
{
    for (const TInputColumn& c : kInputs)
        if (c.Input == input)
            return *c.Column;
    return {};
}

std::optional<TRoomMoneyInput> RoomMoneyInputOf(const QString& column)
{
    for (const TInputColumn& c : kInputs)
        if (*c.Column == column)
            return c.Input;
    return std::nullopt;
}

const QStringList& RoomMoneyColumns()
{
    // RoomMoneyRowOf loads these columns only, so a column that a rule starts to use must be added
    // here or it will read as empty.
    static const QStringList columns{
        PUBLIC_AREA,        INSIDE_AREA,        BUILD_AREA,          SELL_AREA,
        REAL_SELL_PRICE,    REAL_ROOM_MONEY,    REAL_PERTAIN_ROOM_MONEY, REAL_PERTAIN_FACILITY_MONEY,
        REAL_ROOM_SUM_MONEY, ROOM_FIRST_PAY_MONEY, ROOM_PAY_MONEY,    ROOM_OWE_MONEY,
        COMMISSION_MONEY,   COMMISSION_PAY_MONEY, COMMISSION_OWE_MONEY, SURVEY_INSIDE_AREA,
        SURVEY_PUBLIC_AREA, SURVEY_BUILD_AREA,  SURVEY_DIFFERENCE_AREA, SURVEY_DIFFERENCE_MONEY,
        CONTRACT_RATE,      CONTRACT_MONEY,     CONTRACT_REAL_MONEY, CONTRACT_OUT_MONEY, CLIENT_NAME,
        RETURN_FELL_BACK_MONEY, RETURN_OWE_MONEY};
    return columns;
}

TRoomMoneyRow RoomMoneyRowOf(const TQZDataSet& room)
{
    TRoomMoneyRow row;
    for (const QString& column : RoomMoneyColumns())
        if (const TQZField* f = room.FindField(column))
            row.insert(column, f->Value());
    return row;
}

TRoomMoneySettings ReturnedRoomSettings(int moneyDecimals, const QString& moneyRule, int priceDecimals,
                                        const QString& priceRule)
{
    // OwedNeedsBuyer keeps its default of false; the blank buyer is dealt with through
    // ReturnedRoom in OwedByBuyer.
    TRoomMoneySettings s;
    s.MoneyDecimalNumber = moneyDecimals;
    s.MoneySetAbandon = moneyRule;
    s.PriceDecimalNumber = priceDecimals;
    s.PriceSetAbandon = priceRule;
    s.MeasuredAreas = false;
    s.BuildAreaNeedsInsideArea = true;
    s.ReturnedRoom = true;
    return s;
}

TRoomMoneyWrites TRoomMoneyRules::Run(TRoomMoneyInput changed, const TRoomMoneyRow& row, const TRoomMoneyFlags& flags,
                                      const std::optional<QString>& typed) const
{
    TCascade cascade(m_settings, row, flags, changed, typed);
    // For example, a public area of 20 typed beside 80 inside, sold by building area at 5000 with
    // nothing attached, logs BUILD_AREA 100, REAL_ROOM_MONEY 500000 and REAL_ROOM_SUM_MONEY 500000
    // in that order, followed by what the total sets off.
    cascade.RunRule(changed);
    // A member of a local object is not moved on return by itself, hence the explicit move; the
    // cascade is not used afterwards.
    return std::move(cascade.Writes);
}

void TRoomMoneyRules::Apply(TQZDataSet& room, const TRoomMoneyWrites& writes)
{
    // The order matters when a column was logged twice, as the last value has to remain. Columns
    // the data set lacks are skipped.
    for (const TRoomMoneyWrite& w : writes)
        if (TQZField* f = room.FindField(w.Column))
            f->SetValue(w.Value);
}
