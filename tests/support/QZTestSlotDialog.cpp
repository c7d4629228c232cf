/*
 * Scripts one modal dialog from outside: the handler is registered first, then the designer's
 * button is clicked, and what the handler saw comes back once that click returns. The remaining
 * functions read a layout table through SQL, so a test can compare what the dialog showed with
 * what was stored.
 */
#include "QZTestSlotDialog.h"

#include "QZComboEditUnit.h"
#include "QZEditUnit.h"
#include "QZModalRunner.h"
#include "QZSQLUnit.h"
#include "QZSelectLayoutFieldFormUnit.h"
#include "QZSetLayoutFieldFormUnit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

TSlotSeen PlaySlot(TSetLayoutFieldForm& designer, int slot, const TSlotInput& input)
{
    TSlotSeen seen;
    // The handler captures `seen` and `input` by reference, so the runner must stay a local that
    // dies with this call. If no dialog comes up, `seen` keeps its defaults and Opened stays
    // false.
    TScopedModalRunner runner([&](QDialog& d) {
        // The cast is to a reference, so a dialog of another type throws std::bad_cast.
        auto& f = dynamic_cast<TSelectLayoutFieldForm&>(d);
        seen.Opened = true;
        f.show();
        seen.FieldName = f.FieldName;
        seen.DisplayName = f.QZEdit1->text();
        seen.FieldType = f.FieldType;
        seen.FindType = f.FindType;
        seen.FieldWidth = f.FieldWidth;
        seen.DisplayWidth = f.DisplayWidth;
        seen.FieldOrder = f.FieldOrder;
        seen.Chooser = f.QZComboBox1->currentText();
        seen.Mode = f.QZComboBox2->currentText();
        seen.ChooserFree = f.QZComboBox1->isEnabled();
        seen.ModeFree = f.QZComboBox2->isEnabled();
        seen.Sorted = f.CheckBox1->isChecked();
        if (input.End == TSlotEnd::Look) {
            f.Button_Close->click();
            seen.Result = f.result();
            return seen.Result;
        }
        // Caption and Sort are always applied, even when empty or false; only Chooser and Mode can
        // be left as they opened.
        f.QZEdit1->setText(input.Caption);
        if (!input.Chooser.isEmpty())
            f.QZComboBox1->setEditText(input.Chooser);
        if (input.Mode >= 0)
            f.QZComboBox2->setCurrentIndex(input.Mode);
        f.CheckBox1->setChecked(input.Sort);
        if (input.End == TSlotEnd::Escape)
            QTest::keyClick(f.QZEdit1, Qt::Key_Escape);
        else
            f.Button_ok->click();
        // Must be read before the closing click below, which hides the dialog; after a refusal,
        // Result is therefore the one left by Button_Close.
        seen.StayedOpen = f.isVisible();
        if (f.isVisible())
            f.Button_Close->click();
        seen.Result = f.result();
        return seen.Result;
    });
    designer.SpeedButtonClick(slot);
    return seen;
}

QString StoredLayoutValue(const QString& table, const QString& field, const char* column)
{
    // Only the field name is bound; table and column become part of the SQL text and must be plain
    // identifiers.
    auto q = OpenQuery(kDataBaseAlias,
                       QStringLiteral("SELECT %1 FROM %2 WHERE FIELD_NAME = ?").arg(QLatin1String(column), table), {field});
    if (!q->isValid())
        return {};
    return q->value(0).isNull() ? QStringLiteral("NULL") : FieldText(*q, 0);
}

int LayoutRowCount(const QString& table)
{
    return int(GetSQLFloat(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)));
}

void CheckLayoutValues(const QString& table, const QStringList& stored)
{
    for (const QString& s : stored) {
        // The split is at every space, so "F1 COL 12" compares "12", and a value that itself holds
        // a space cannot be written here. QCOMPARE returns from this function at the first
        // mismatch, but the calling test runs on.
        const QStringList p = s.split(QLatin1Char(' '));
        QCOMPARE(StoredLayoutValue(table, p[0], p[1].toLatin1().constData()), p.value(2));
    }
}
