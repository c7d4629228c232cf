/*
 * Asks the user to pick one of a few options, opens a query behind a progress window, reads a
 * grid's footer and filters sort choices. The fixed-count option functions bundle their texts into
 * a list and pass through ItemDialog or ItemQueryDialog to Choose, which runs the form modally.
 * SelectSortOrder drives the form itself, because it also changes its size and maps the answer to
 * a key. Nothing is kept between calls.
 */
#include "QZListRoutinesUnit.h"

#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZQueryUnit.h"
#include "QZThreadUnit.h"
#include "SelectItemFormUnit.h"

#include <QApplication>

#include <algorithm>

namespace {

// Shows a picker with the options; the chosen number or 0.
int Choose(TSelectItemForm& form, const QStringList& items, const QString& caption, int preset)
{
    // The options go in before the preset, since the preset selects one of them by index.
    form.SetItems(items);
    form.setWindowTitle(caption);
    // The preset counts from 1 and SetItemIndex from 0; a preset of 0 leaves the form's own
    // selection alone.
    if (preset > 0)
        form.RadioGroup->SetItemIndex(preset - 1);
    ForceFocus(&form);
    return RunModal(form) == mrOk ? form.SelectItem : 0;
}

int ItemDialog(const QStringList& items, const QString& caption, int preset)
{
    TSelectItemForm form(QApplication::activeWindow());
    return Choose(form, items, caption, preset);
}

int ItemQueryDialog(const QStringList& items, const QString& caption)
{
    TSelectItemQueryForm form(QApplication::activeWindow());
    return Choose(form, items, caption, 0);
}

// The wait cursor for the lifetime of the object.
class TWaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; a copy of this
    // object would restore twice, hence the deleted copies.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace

int SelectRadioItem(int preset, const QString& item1, const QString& item2, const QString& caption)
{
    return ItemDialog({item1, item2}, caption, preset);
}

int SelectItemDialog(int preset, const QString& item1, const QString& item2, const QString& caption,
                     const QString& item3)
{
    // The third option comes after the caption in the parameter list, yet it is the third one
    // shown.
    return ItemDialog({item1, item2, item3}, caption, preset);
}

int SelectItemDialog2(const QString& item1, const QString& item2, const QString& item3, const QString& item4,
                      const QString& caption)
{
    return ItemDialog({item1, item2, item3, item4}, caption, 0);
}

int SelectItemQuery(const QString& item1, const QString& item2, const QString& caption)
{
    return ItemQueryDialog({item1, item2}, caption);
}

int SelectItemQueryDialog(const QString& item1, const QString& item2, const QString& item3, const QString& caption)
{
    return ItemQueryDialog({item1, item2, item3}, caption);
}

int SelectItemQueryDialog2(const QString& item1, const QString& item2, const QString& item3, const QString& item4,
                           const QString& caption)
{
    return ItemQueryDialog({item1, item2, item3, item4}, caption);
}

int SelectItemQueryDialog3(const QString& item1, const QString& item2, const QString& item3, const QString& item4,
                           const QString& item5, const QString& item6, const QString& caption)
{
    return ItemQueryDialog({item1, item2, item3, item4, item5, item6}, caption);
}

QString SelectSortOrder(const QStringList& captions, const QStringList& keys, const QString& tableAlias,
                        const QString& caption)
{
    TSelectItemForm form(QApplication::activeWindow());
    QStringList items;
    for (const QString& c : captions.mid(0, 12))
        items << QStringLiteral("按") + c + QStringLiteral("排序");
    form.SetItems(items);
    if (captions.size() > 8) {
        // The taller picker; never lower than its options need.
        form.RadioGroup->setFixedHeight(qMax(166, form.RadioGroup->minimumSizeHint().height()));
        form.resize(form.width(), 252);
    }
    form.setWindowTitle(caption);
    ForceFocus(&form);
    if (RunModal(form) != mrOk)
        return {};
    const int n = form.SelectItem;
    // A number without a matching key gives the same empty text as a cancel.
    if (n < 1 || n > keys.size())
        return {};
    const QString& key = keys.at(n - 1);
    // The alias is put once, before the whole key: alias "A" and key "X,Y" give " ORDER BY A.X,Y".
    return tableAlias.isEmpty() ? QStringLiteral(" ORDER BY ") + key
                                : QStringLiteral(" ORDER BY ") + tableAlias + QLatin1Char('.') + key;
}

void OpenQueryWithProgress(TQZQuery& query, const QString& sql, const QVariantList& params)
{
    // Declared before the progress object, so the cursor is restored after that object is
    // destroyed, also when opening throws.
    TWaitCursor cursor;
    TQZThread progress;
    progress.SetCaption(QStringLiteral("正在读取数据，请稍候....."));
    progress.SetKind(crFind);
    {
        // The inner block ends the progress display before the result message is shown.
        TQZProgressScope shown(progress);
        query.CloseData();
        query.SetSQL(sql);
        query.SetParams(params);
        query.OpenData();
    }
    if (query.RecordCount() > 0) {
        query.Next();
        query.Prior();
        ShowMsgOn(nullptr, QStringLiteral("共找到 ") + QString::number(query.RecordCount())
                               + QStringLiteral(" 个符合条件的纪录"));
    } else {
        ShowMsgOn(nullptr, QStringLiteral("没有找到符合条件的纪录"));
    }
}

QString GetGridFooterValue(TQZNDBGrid* grid, const QString& fieldName)
{
    if (!grid || grid->ColumnCount() < 2)
        return {};
    // The first column with this exact name gives the answer; columns after it are not looked at.
    for (int c = 0; c < grid->ColumnCount(); ++c) {
        if (grid->ColumnFieldName(c) != fieldName)
            continue;
        // Only a sum or a count has a value; a later record of the field decides.
        bool hasValue = false;
        if (const TFieldsDataArray* records = grid->FieldsData())
            for (const TFieldsData& r : *records)
                if (r.FieldName == fieldName)
                    hasValue = r.Footer == QLatin1String("@Sum") || r.Footer == QLatin1String("@Count");
        // FooterDisplayText brings stale sums up to date first, so the value is current even when
        // the footer has not been painted since the last change.
        return hasValue ? grid->FooterDisplayText(c) : QString();
    }
    return {};
}

void OfferOnlyQuerySortColumns(QStringList& captions, QStringList& keys, const QStringList& queryColumns)
{
    // Each part of the key must be a known column: "B.ROOM_ID, NAME" is checked as ROOM_ID and
    // NAME. The comparison is case-sensitive, and an empty part, as in "NAME,", rejects the whole
    // key.
    auto known = [&](const QString& key) {
        const QStringList parts = key.split(QLatin1Char(','));
        return std::all_of(parts.begin(), parts.end(), [&](const QString& part) {
            const QString column = part.trimmed().section(QLatin1Char('.'), -1);
            return !column.isEmpty() && queryColumns.contains(column);
        });
    };
    QStringList keptCaptions, keptKeys;
    // The loop stops at the shorter list, so an entry without a partner is dropped and the two
    // results stay parallel.
    for (int i = 0; i < captions.size() && i < keys.size(); ++i)
        if (known(keys.at(i))) {
            keptCaptions << captions.at(i);
            keptKeys << keys.at(i);
        }
    captions = keptCaptions;
    keys = keptKeys;
}
