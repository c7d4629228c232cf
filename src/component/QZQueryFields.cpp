// The query component: the user's grid layout merged into the field
// definitions before an open, and the definitions applied to the fields after it.
#include "QZQueryUnit.h"

#include "QZMoneyUnit.h"

#include <cmath>

// Only the field order is set on the fields here. Widths and visibility go into m_fieldsData, and
// ApplyFieldsData carries them over, so this has to run before it. m_layoutOrder is cleared first
// and stays empty unless the grid uses a field order.
void TQZQuery::SetupFooters()
{
    m_layoutOrder.clear();
    if (!DBNGride)
        return;
    DBNGride->LoadColumnSettings();
    TQZGridLayoutRows* rows = DBNGride->LayoutRows();
    if (!rows || !m_fieldsData)
        return;
    const int n = int(rows->Names.size());
    auto order = [&](int i) { return MoneyTextToFloat(rows->Orders.value(i)); };
    if (DBNGride->UseFieldOrder()) {
        // Adjacent exchanges; rows with equal orders keep their sequence.
        for (int pass = 0; pass < n; ++pass)
            for (int i = 0; i + 1 < n; ++i)
                if (order(i + 1) < order(i)) {
                    // Names, Widths and Orders are matched by index, so an exchange moves all
                    // three; the last two may be shorter, hence their bounds checks.
                    rows->Names.swapItemsAt(i, i + 1);
                    if (i + 1 < rows->Widths.size())
                        rows->Widths.swapItemsAt(i, i + 1);
                    if (i + 1 < rows->Orders.size())
                        rows->Orders.swapItemsAt(i, i + 1);
                }
        m_layoutOrder = rows->Names;
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < FieldCount(); ++i)
                if (Fields(i)->FieldName() == rows->Names[k]) {
                    Fields(i)->SetIndex(k);
                    break;
                }
    }
    const QStringList names = rows->Names;
    const QStringList widths = rows->Widths;
    for (int r = 0; r < names.size(); ++r) {
        for (TFieldsData& fd : *m_fieldsData) {
            if (fd.FieldName.isEmpty() || fd.FieldName != names[r] || fd.DisplayWidth == -1)
                continue;
            // A stored width of 80 gives 12.8, rounded to 13. One of 9 gives 1.44, rounded to 1,
            // which is below 2 and counts as hidden.
            const long width = std::lround(MoneyTextToFloat(widths.value(r)) * 0.16);
            if (width >= 2) {
                fd.DisplayWidth = int(width);
            } else if (fd.Footer == QLatin1String("@Count") || fd.Footer == QLatin1String("@Sum")) {
                fd.DisplayWidth = 0;
                fd.Visible = true; // the column stays for its footer
            } else {
                fd.DisplayWidth = 0;
                fd.Visible = false;
                DBNGride->DeleteHiddenField(fd.FieldName);
            }
        }
    }
    // An empty layout hides nothing; otherwise a definition the layout doesn't name is hidden.
    if (!names.isEmpty())
        for (TFieldsData& fd : *m_fieldsData)
            if (!names.contains(fd.FieldName))
                fd.Visible = false;
}

// Does nothing for fewer than two fields. The inner loop has no break, so of several definitions
// with the same field name the last one wins.
void TQZQuery::ApplyFieldsData()
{
    if (!m_fieldsData || FieldCount() < 2)
        return;
    for (int i = 0; i < FieldCount(); ++i) {
        TQZField& f = *Fields(i);
        bool named = false;
        for (const TFieldsData& fd : *m_fieldsData) {
            if (fd.FieldName != f.FieldName())
                continue;
            named = true;
            // The type's default width comes first, so that a positive DisplayWidth from the
            // definition can replace it below.
            if (fd.TypeCode == QLatin1String("N") && f.Tag() == 0)
                f.SetDisplayWidth(13);
            if (fd.TypeCode == QLatin1String("D") && f.Tag() == 0)
                f.SetDisplayWidth(10);
            // Only a number field takes a number format.
            if (fd.TypeCode == QLatin1String("N") && f.IsNumeric())
                f.SetDisplayFormat(QStringLiteral("0.########"));
            f.SetDisplayLabel(fd.DisplayLabel);
            if (fd.DisplayWidth > 0)
                f.SetDisplayWidth(fd.DisplayWidth);
            f.SetVisible(fd.Visible);
            // A DisplayWidth of -1 overrides Visible, even when SetupFooters has cleared it, so
            // this must follow SetVisible above.
            if (fd.DisplayWidth == -1) {
                f.SetVisible(true);
                f.SetDisplayWidth(0);
            }
        }
        if (!named)
            f.SetVisible(false);
    }
}
