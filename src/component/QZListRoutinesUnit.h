#pragma once
// The small questions and searches of the list windows: one of two to six
// options in a radio dialog, the sort order of a list, a search run behind
// the progress window, and the footer value of a grid column.
#include <QString>
#include <QStringList>
#include <QVariantList>

class TQZQuery;
class TQZNDBGrid;

// The option dialogs: the chosen option's number (1 for the first) after
// OK, 0 when the dialog was closed otherwise. A preset is counted from 1
// (0: none, and the first option is chosen when the dialog shows).
int SelectRadioItem(int preset, const QString& item1, const QString& item2, const QString& caption);
int SelectItemDialog(int preset, const QString& item1, const QString& item2, const QString& caption,
                     const QString& item3);
int SelectItemDialog2(const QString& item1, const QString& item2, const QString& item3, const QString& item4,
                      const QString& caption);
int SelectItemQuery(const QString& item1, const QString& item2, const QString& caption);
int SelectItemQueryDialog(const QString& item1, const QString& item2, const QString& item3, const QString& caption);
int SelectItemQueryDialog2(const QString& item1, const QString& item2, const QString& item3, const QString& item4,
                           const QString& caption);
int SelectItemQueryDialog3(const QString& item1, const QString& item2, const QString& item3, const QString& item4,
                           const QString& item5, const QString& item6, const QString& caption);

// Offers "按" + caption + "排序" for the first 12 captions; on OK the ORDER BY
// clause of the chosen option's key (keys run parallel to the captions):
// " ORDER BY " + alias + "." + key, or " ORDER BY " + key without an alias.
// Empty text on cancel.
QString SelectSortOrder(const QStringList& captions, const QStringList& keys, const QString& tableAlias,
                        const QString& caption);

// Reopens the query on `sql` (its "?" markers filled from params) behind the
// progress window, then tells how many records were found. A failure to
// open passes to the caller; the progress window and cursor are gone by then.
void OpenQueryWithProgress(TQZQuery& query, const QString& sql, const QVariantList& params = {});

// The footer sum or count the grid shows under the column of the field
// (exact, case-sensitive name); empty text for a text footer, a column
// without footer value, a missing column, or a grid of fewer than two columns.
QString GetGridFooterValue(TQZNDBGrid* grid, const QString& fieldName);

// Keeps the sort choices (captions and keys run parallel) whose key names
// only columns of the list's query: a choice on any other column (a layout
// row with a mistyped or dropped one) could only fail the list. A key is a
// column or columns joined by ","; an alias before a column ("B.ROOM_ID")
// is not part of its name.
void OfferOnlyQuerySortColumns(QStringList& captions, QStringList& keys, const QStringList& queryColumns);
