/*
 * Adds four step buttons to the base window and sends their clicks to one method, which moves the
 * caller's plan dataset and then has the window show the row it landed on. FormCreate sets up the
 * guarded verify and button_OkClick runs it, both on the same table and key list. Printing reads
 * the receipts in Query, while stepping moves QyClientOught.
 */
#include "SelectOughtIntoMneyFormUnit.h"

#include "QZMsgUnit.h"
#include "SalesReportFrameUnit.h"

#include <QHBoxLayout>

namespace {
const QString kReceiptTable = QStringLiteral("QZ_ROOM_PAY_MONEY_TABLE");
// Built at the first call and then kept, so the setup and the run of the verify share one key
// list.
const QStringList& ReceiptKeys()
{
    static const QStringList keys{QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("PAY_RECORD_ID"),
                                  QStringLiteral("PAY_TYPE")};
    return keys;
}
} // namespace

TSelectOughtIntoMneyForm::TSelectOughtIntoMneyForm(QWidget* owner) : TSelectOughtIntoMneyShowForm(owner)
{
    setObjectName(QStringLiteral("SelectOughtIntoMneyForm"));
    auto* row = qobject_cast<QHBoxLayout*>(Panel2->layout());
    int at = 1; // after the stretch that keeps the buttons right
    // The lambda holds at by reference and each insert raises it, so the buttons take positions 1
    // to 4 in the order of the calls below.
    auto add = [&](const char* name, const QString& caption, TStep step) {
        auto* b = new TQZToolButton(caption, Panel2);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(72);
        b->OnClick = [this, step](QObject*) { StepInstalment(step); };
        if (row)
            row->insertWidget(at++, b);
        return b;
    };
    button1_first = add("button1_first", QStringLiteral("首条"), TStep::First);
    button1_prior = add("button1_prior", QStringLiteral("前条"), TStep::Prior);
    button1_next = add("button1_next", QStringLiteral("下条"), TStep::Next);
    button1_last = add("button1_last", QStringLiteral("末条"), TStep::Last);
    Button_Print->OnClick = [this](QObject*) { PrintInstalmentReceipts(); };
}

TSelectOughtIntoMneyForm::~TSelectOughtIntoMneyForm() { RunDestroyHandlers(); }

void TSelectOughtIntoMneyForm::FormCreate()
{
    TSelectOughtIntoMneyShowForm::FormCreate();
    // Nothing but the verify is written here.
    SetupGuardedVerify(Query, UpdateSQL1, kReceiptTable, ReceiptKeys());
}

void TSelectOughtIntoMneyForm::button_OkClick(QObject*) { RunGuardedVerify(Query, kReceiptTable, ReceiptKeys()); }

void TSelectOughtIntoMneyForm::StepInstalment(TStep step)
{
    TQZDataSet* plan = QyClientOught;
    if (!plan || !plan->Active() || plan->IsEmpty())
        return;
    // The row number shows whether the cursor really moved: Prior on the first row leaves it as it
    // was, and the window is not filled again.
    const int before = plan->RecNo();
    switch (step) {
    case TStep::First: plan->First(); break;
    case TStep::Prior: plan->Prior(); break;
    case TStep::Next: plan->Next(); break;
    case TStep::Last: plan->Last(); break;
    }
    if (plan->RecNo() != before)
        ShowInstalment();
    // First and Last stay silent at the ends; Prior and Next tell the user when the dataset
    // reports that it has run out.
    if (step == TStep::Prior && plan->Bof())
        ShowMsg(QStringLiteral("已到第一个纪录"));
    else if (step == TStep::Next && plan->Eof())
        ShowMsg(QStringLiteral("已到最后一个纪录"));
}

void TSelectOughtIntoMneyForm::PrintInstalmentReceipts()
{
    const bool any = Query->Active() && !Query->IsEmpty();
    // With a receipt at hand the title starts with its room, so "A-101" gives "A-101房产销售收款单据";
    // with none it is the fixed text alone.
    TSelectPrintTableInput request = RoomReceiptsPrint(
        (any ? Query->FieldByName(QStringLiteral("ROOM_ADD")).AsString() : QString()) + QStringLiteral("房产销售收款单据"));
    request.MasterDataSetRef = QStringLiteral("M,SelectOughtIntoMneyForm.Query");
    RunPrint(request);
}
