/*
 * Turns short texts into layout rows and into checks of single widgets. Rows are filled by
 * position from lists of strings. A check names a widget by its object name, reads one property
 * per key as text and compares that text with the wanted one, so numbers, flags and captions go
 * through a single comparison. A difference is reported by QtTest's macros, which return from the
 * helper alone: the calling test goes on with its next statement.
 */
#include "QZTestLayout.h"

#include "QZComboEditUnit.h"
#include "QZEditUnit.h"
#include "QZLEditUnit.h"
#include "QZSlotLayoutUnit.h"

#include <QtTest>

std::vector<TLayoutRow> LayoutRows(const QList<QStringList>& rows)
{
    std::vector<TLayoutRow> out;
    for (const QStringList& r : rows) {
        // value() gives an empty string for a position the list lacks, so a row of four texts
        // leaves FieldType, OrderType and DisplayWidth empty.
        TLayoutRow row;
        row.FieldName = r.value(0);
        row.DisplayName = r.value(1);
        row.FindType = r.value(2);
        row.Order = r.value(3);
        row.FieldType = r.value(4);
        row.OrderType = r.value(5);
        row.DisplayWidth = r.value(6);
        out.push_back(row);
    }
    return out;
}

QString DataFieldOf(QWidget* w)
{
    // A null widget, or one of another class, fails each cast and ends as the empty string.
    if (auto* e = qobject_cast<TQZDBEdit*>(w))
        return e->DataField();
    if (auto* e = qobject_cast<TQZDBComboEdit*>(w))
        return e->DataField();
    if (auto* e = qobject_cast<TQZLDBComboEdit*>(w))
        return e->DataField();
    if (auto* e = qobject_cast<TQZDBComboBox*>(w))
        return e->DataField();
    return {};
}

// Checks written as "Name key=value ...": left, top, width, tab, shown (0/1),
// text, blue (0/1), bound (0/1: has a data source), field.
void CheckWidget(QWidget* root, const QString& check)
{
    // Blanks separate the checks, so a wanted text cannot hold one itself.
    const QStringList parts = check.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QWidget* w = root->findChild<QWidget*>(parts.value(0));
    QVERIFY2(w, qPrintable(QStringLiteral("no widget ") + parts.value(0)));
    for (int i = 1; i < parts.size(); ++i) {
        const QString key = parts[i].section(QLatin1Char('='), 0, 0);
        // Takes everything after the first '=': "text=a=b" wants "a=b", and "text=" wants an empty
        // text.
        const QString want = parts[i].section(QLatin1Char('='), 1);
        QString got;
        // For "shown", isHidden asks for the widget's own flag, so a child that was not hidden
        // counts as shown even while its window is not on the screen.
        if (key == QLatin1String("left"))
            got = QString::number(w->x());
        else if (key == QLatin1String("top"))
            got = QString::number(w->y());
        else if (key == QLatin1String("width"))
            got = QString::number(w->width());
        else if (key == QLatin1String("right"))
            got = QString::number(w->x() + w->width());
        else if (key == QLatin1String("tab"))
            got = QString::number(LayoutTabOrder(w));
        else if (key == QLatin1String("shown"))
            got = w->isHidden() ? QStringLiteral("0") : QStringLiteral("1");
        else if (key == QLatin1String("text"))
            got = CaptionText(w);
        else if (key == QLatin1String("blue"))
            got = w->palette().color(QPalette::WindowText) == QColor(0, 0, 255) ? QStringLiteral("1") : QStringLiteral("0");
        else if (key == QLatin1String("bound"))
            got = EditorDataSource(w) ? QStringLiteral("1") : QStringLiteral("0");
        else if (key == QLatin1String("field"))
            got = DataFieldOf(w);
        else
            QFAIL(qPrintable(QStringLiteral("unknown key ") + key));
        QVERIFY2(got == want, qPrintable(QStringLiteral("%1 %2: %3, expected %4").arg(parts[0], key, got, want)));
    }
}

