/*
 * Edits the agency contract figures of one room row and recalculates the dependent ones as the
 * user types. TakeInput hands over the row's query and the rounding settings, which FormShow and
 * the rules rely on. A text change in one of the first four figure editors reaches Typed, which
 * copies the row into a TContractRow, lets ContractRule work out the columns to write and puts
 * them into the row. ContractRule touches neither window nor query, so its arithmetic can be
 * followed on its own.
 */
#include "EditContractRoomFormUnit.h"

#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {

const QString kByBuildArea = QStringLiteral("按建筑面积");
const QString kByInsideArea = QStringLiteral("按套内面积");

TQZLDBComboEdit* MoneyEdit(QWidget* parent, TQZDataSource* ds, const char* name, const char* field,
                           const QString& unit, int maxLength)
{
    auto* e = new TQZLDBComboEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataSource(ds);
    e->SetDataField(QString::fromLatin1(field));
    e->SetEditType(etFloat);
    e->SetMaxLength(maxLength);
    e->SetButtonCaption(unit);
    return e;
}

// A column that the query does not carry counts as 0, so the rules meet a zero area or total and
// not a null field.
double RowNumber(const TQZDataSet& room, const char* column)
{
    const TQZField* f = room.FindField(QString::fromLatin1(column));
    return f ? MoneyStrToFloat(f->AsString()) : 0;
}

} // namespace

// The row holds the values from before this change and value is the figure just typed. The typed
// column itself is not among the writes, because its own editor already holds the text.
TContractWrites ContractRule(TContractTyped typed, double value, const TContractRow& row,
                             const TContractRounding& r)
{
    TContractWrites writes;
    auto money = [&](double v) { return RoundFloat(r.MoneyDecimals, r.MoneyRule, v); };
    auto set = [&](const char* column, const QVariant& v) { writes.append({QString::fromLatin1(column), v}); };
    // Unit price and amount are tied to each other only when the basis is one of the two area
    // words; with another word area stays 0 and neither is derived from the other.
    const bool byArea = row.SellArea == kByBuildArea || row.SellArea == kByInsideArea;
    const double area = row.SellArea == kByBuildArea ? row.BuildArea : row.SellArea == kByInsideArea ? row.InsideArea : 0;
    // The values as the rules leave them, for the premium at the end.
    double base = row.Money;
    // Price and SellMoney leave the actual commission as stored; only the Rate and Money cases
    // replace it.
    double real = row.RealMoney;
    switch (typed) {
    case TContractTyped::Price: {
        double sell = row.SellMoney;
        // At a price of 5000, an area of 100 and a rate of 2 the amount becomes 500000 and the
        // base commission 10000. Without an area basis the commission is taken from the stored
        // amount.
        if (byArea) {
            const QString text = money(value * area);
            set("CONTRACT_SELL_MONEY", text);
            // Reads the rounded text back, so that the commission follows from the amount as it
            // will stand in the row and not from the unrounded product.
            sell = MoneyStrToFloat(text);
        }
        const QString text = money(row.Rate * sell / 100);
        set("CONTRACT_MONEY", text);
        base = MoneyStrToFloat(text);
        break;
    }
    case TContractTyped::SellMoney: {
        // The unit price is emptied when the basis is not an area, left as it is when the area is
        // 0 and nothing can be divided, and otherwise set to amount over area, e.g. 500000 / 100 =
        // 5000.
        if (!byArea)
            set("CONTRACT_PRICE", QVariant());
        else if (area != 0)
            set("CONTRACT_PRICE", RoundFloat(r.PriceDecimals, r.PriceRule, value / area));
        const QString text = money(row.Rate * value / 100);
        set("CONTRACT_MONEY", text);
        base = MoneyStrToFloat(text);
        break;
    }
    case TContractTyped::Rate: {
        // The rate acts on both commissions: at 3, with a contract amount of 500000 and an actual
        // total of 520000, they become 15000 and 15600, and the premium 600.
        const QString baseText = money(value * row.SellMoney / 100);
        const QString realText = money(value * row.RealSumMoney / 100);
        set("CONTRACT_MONEY", baseText);
        set("CONTRACT_REAL_MONEY", realText);
        base = MoneyStrToFloat(baseText);
        real = MoneyStrToFloat(realText);
        break;
    }
    case TContractTyped::Money: {
        double rate = 0;
        // Turns a typed base commission back into a rate: 12000 on 480000 gives 2.5. On a zero
        // amount the rate is emptied and counts as 0, which brings the actual commission to 0 and
        // empties the premium too.
        if (row.SellMoney != 0) {
            const QString text = RoundFloat(2, QString(), value / row.SellMoney * 100);
            set("CONTRACT_RATE", text);
            rate = MoneyStrToFloat(text);
        } else {
            set("CONTRACT_RATE", QVariant());
        }
        // Uses the rounded rate that goes into the row, so that the two columns agree: 2.5 on an
        // actual total of 500000 gives 12500, a premium of 500 over 12000.
        const QString realText = money(rate * row.RealSumMoney / 100);
        set("CONTRACT_REAL_MONEY", realText);
        real = MoneyStrToFloat(realText);
        base = value;
        break;
    }
    }
    // A missing commission reads as 0, and subtracting it would show the other commission as the
    // premium. With both present the difference can also be negative.
    if (real == 0 || base == 0)
        set("CONTRACT_OUT_MONEY", QVariant());
    else
        set("CONTRACT_OUT_MONEY", money(real - base));
    return writes;
}

// --- the window ---------------------------------------------------------------------------------

TEditContractRoomForm::TEditContractRoomForm(QWidget* owner) : TQZBasePopEditShowForm(owner)
{
    setObjectName(QStringLiteral("EditContractRoomForm"));
    setWindowTitle(TEditContractRoomInput::FormCaption);
    for (QWidget* b : {static_cast<QWidget*>(Button_add), static_cast<QWidget*>(button_delete),
                       static_cast<QWidget*>(Button_Print), static_cast<QWidget*>(button_Ok)})
        b->setVisible(false);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    const QString yuan = QStringLiteral("元");
    QZLDBComboEdit1 = MoneyEdit(Panel1, DS, "QZLDBComboEdit1", "CONTRACT_PRICE", yuan, 15);
    QZLDBComboEdit2 = MoneyEdit(Panel1, DS, "QZLDBComboEdit2", "CONTRACT_SELL_MONEY", yuan, 15);
    QZLDBComboEdit3 = MoneyEdit(Panel1, DS, "QZLDBComboEdit3", "CONTRACT_RATE", QStringLiteral("%"), 6);
    QZLDBComboEdit4 = MoneyEdit(Panel1, DS, "QZLDBComboEdit4", "CONTRACT_MONEY", yuan, 15);
    QZLDBComboEdit5 = MoneyEdit(Panel1, DS, "QZLDBComboEdit5", "CONTRACT_REAL_MONEY", yuan, 15);
    QZLDBComboEdit6 = MoneyEdit(Panel1, DS, "QZLDBComboEdit6", "CONTRACT_OUT_MONEY", yuan, 15);

    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->addWidget(Label1, 0, 0, 1, 5);
    auto place = [&](int row, int col, const QString& caption, QWidget* edit) {
        auto* label = new QLabel(caption, Panel1);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, col);
        grid->addWidget(edit, row, col + 1);
    };
    place(1, 0, QStringLiteral("合同底价"), QZLDBComboEdit1);
    place(1, 2, QStringLiteral("合同金额"), QZLDBComboEdit2);
    place(2, 0, QStringLiteral("佣金比例"), QZLDBComboEdit3);
    place(2, 2, QStringLiteral("底价佣金"), QZLDBComboEdit4);
    place(3, 0, QStringLiteral("实售佣金"), QZLDBComboEdit5);
    place(3, 2, QStringLiteral("溢价佣金"), QZLDBComboEdit6);
    // The rules, as the user reads them beside the figures.
    const QString formulas[] = {QStringLiteral("合同金额=合同底价×销售面积"), QStringLiteral("底价佣金=合同金额×佣金比例"),
                                QStringLiteral("实际佣金=实售金额×佣金比例"), QStringLiteral("溢价佣金=实际佣金－底价佣金")};
    auto* rules = new QVBoxLayout;
    for (const QString& f : formulas) {
        auto* label = new QLabel(f, Panel1);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(p);
        rules->addWidget(label);
    }
    grid->addLayout(rules, 1, 4, 3, 1);
    grid->setColumnStretch(4, 1);
    BodyLayout()->addWidget(Panel1);
    BodyLayout()->addStretch(1);
    resize(700, 190);

    // The editors of the actual commission and the premium are left out, so typing in them starts
    // no rule.
    const std::pair<TQZLDBComboEdit*, TContractTyped> typed[] = {{QZLDBComboEdit1, TContractTyped::Price},
                                                                 {QZLDBComboEdit2, TContractTyped::SellMoney},
                                                                 {QZLDBComboEdit3, TContractTyped::Rate},
                                                                 {QZLDBComboEdit4, TContractTyped::Money}};
    // Each rule runs only while its own editor has the focus, so that the
    // values a rule writes never start another.
    for (const auto& [edit, kind] : typed) {
        // The init capture copies the pointer, since C++17 does not let a lambda capture a
        // structured binding by name, and the handler outlives the loop.
        edit->OnEnter = [this, edit = edit](QObject*) { m_typing = edit; };
        edit->OnExit = [this, edit = edit](QObject*) {
            // Clears the mark only while it is still this editor's own, so that a late exit can't
            // wipe the mark of the editor entered next.
            if (m_typing == edit)
                m_typing = nullptr;
        };
        connect(edit, &QLineEdit::textChanged, this,
                [this, edit = edit, kind = kind] { QZGuard([&] { Typed(kind, edit); }, this); });
    }
}

// Runs the handlers while the members of this class still exist.
TEditContractRoomForm::~TEditContractRoomForm() { RunDestroyHandlers(); }

void TEditContractRoomForm::TakeInput(const TEditContractRoomInput& input)
{
    EditQuery = input.RoomQuery;
    Rights = input.Rights;
    MoneyDecimalNumber = input.MoneyDecimalNumber;
    MoneySetAbandon = input.MoneySetAbandon;
    PriceDecimalNumber = input.PriceDecimalNumber;
    PriceSetAbandon = input.PriceSetAbandon;
}

void TEditContractRoomForm::FormShow()
{
    TQZBasePopEditShowForm::FormShow();
    ShowRoomTitle();
}

void TEditContractRoomForm::resizeEvent(QResizeEvent* event)
{
    TQZBasePopEditShowForm::resizeEvent(event);
    // The width is fixed, so it has to be set again at each resize; qMax keeps it from going
    // negative on a panel narrower than 5 pixels.
    Label1->setFixedWidth(qMax(0, Panel1->width() - 5));
}

void TEditContractRoomForm::ShowRoomTitle()
{
    const TQZField* address = EditQuery && EditQuery->Active() ? EditQuery->FindField(QStringLiteral("ROOM_ADD")) : nullptr;
    Label1->setText(address && !EditQuery->IsEmpty() ? address->AsString() : QString());
}

void TEditContractRoomForm::button_editClick(QObject* Sender)
{
    TQZQuery& q = OpenEditQuery();
    if (q.IsEmpty()) {
        ShowMsg(QStringLiteral("要先录入房屋"));
        return;
    }
    // The contract is entered also for a room whose status locks it; the
    // save that follows skips the row checks too.
    if (Rights.Currency)
        q.ProgramEdit = true;
    TQZBasePopEditShowForm::button_editClick(Sender);
}

void TEditContractRoomForm::button1_firstClick(QObject* Sender)
{
    // The inherited click comes first because the heading is read from the row that is current
    // after the move; the three handlers below keep the same order.
    TQZBasePopEditShowForm::button1_firstClick(Sender);
    ShowRoomTitle();
}

void TEditContractRoomForm::button1_priorClick(QObject* Sender)
{
    TQZBasePopEditShowForm::button1_priorClick(Sender);
    ShowRoomTitle();
}

void TEditContractRoomForm::button1_nextClick(QObject* Sender)
{
    TQZBasePopEditShowForm::button1_nextClick(Sender);
    ShowRoomTitle();
}

void TEditContractRoomForm::button1_lastClick(QObject* Sender)
{
    TQZBasePopEditShowForm::button1_lastClick(Sender);
    ShowRoomTitle();
}

void TEditContractRoomForm::Typed(TContractTyped typed, TQZLDBComboEdit* edit)
{
    // Stops text changes that come from a row move, a reload or another rule's writes, as well as
    // typing while the row is not open for editing.
    if (m_typing != edit || !EditQuery || !EditQuery->IsEditing())
        return;
    TQZQuery& room = *EditQuery;
    TContractRow row;
    const TQZField* basis = room.FindField(QStringLiteral("SELL_AREA"));
    row.SellArea = basis ? basis->AsString() : QString();
    row.BuildArea = RowNumber(room, "BUILD_AREA");
    row.InsideArea = RowNumber(room, "INSIDE_AREA");
    row.RealSumMoney = RowNumber(room, "REAL_ROOM_SUM_MONEY");
    row.Price = RowNumber(room, "CONTRACT_PRICE");
    row.SellMoney = RowNumber(room, "CONTRACT_SELL_MONEY");
    row.Rate = RowNumber(room, "CONTRACT_RATE");
    row.Money = RowNumber(room, "CONTRACT_MONEY");
    row.RealMoney = RowNumber(room, "CONTRACT_REAL_MONEY");
    const TContractRounding rounding{MoneyDecimalNumber, MoneySetAbandon, PriceDecimalNumber, PriceSetAbandon};
    // The typed figure is taken from the editor's text, not from the row, which may not have it
    // yet. The rule has finished computing before the first column is written, so no write can
    // alter its input.
    for (const auto& [column, value] : ContractRule(typed, MoneyStrToFloat(edit->text()), row, rounding))
        room.FieldByName(column).SetValue(value);
}
