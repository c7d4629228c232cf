#include "QZFileDialogs.h"

#include "QZScreenFit.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace {

constexpr int kNameColumn = 0;
constexpr int kSizeColumn = 1;
constexpr int kModifiedColumn = 3;
const char* const kFittedProperty = "qzFileColumnsFitted";

// Qt's file dialog writes its 大小 and 修改日期 columns in the desktop's
// locale, not the default one: this view of its files writes them in the
// Chinese one.
class TChineseFiles : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole)
            if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel())) {
                const QModelIndex source = mapToSource(index);
                // A folder has no size: Qt leaves its cell empty.
                if (index.column() == kSizeColumn && !QIdentityProxyModel::data(index, role).toString().isEmpty())
                    return QLocale().formattedDataSize(files->size(source));
                if (index.column() == kModifiedColumn) {
                    const QDateTime modified = files->lastModified(source);
                    if (modified.isValid())
                        return QLocale().toString(modified, QLocale::ShortFormat);
                }
            }
        return QIdentityProxyModel::data(index, role);
    }
};

// The widest texts a column shows in any folder: a size of four digits in
// each unit, a date of two-digit months, days and hours. (Types and names
// are measured on the folder's own files.)
QStringList WidestTexts(int column)
{
    QStringList texts;
    if (column == kSizeColumn) {
        qint64 unit = 1;
        for (int power = 0; power <= 5; ++power, unit *= 1024)
            texts << QLocale().formattedDataSize(1023 * unit + (unit - 1));
    } else if (column == kModifiedColumn) {
        texts << QLocale().toString(QDateTime(QDate(2088, 12, 28), QTime(20, 58)), QLocale::ShortFormat);
    }
    return texts;
}

// Widens the columns of the dialog's file list to their headings and texts,
// and the dialog with them, as far as the screen's free width allows.
void FitColumns(QFileDialog* dialog)
{
    // (The list view of the dialog has no columns.)
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view || !view->model() || !view->isVisibleTo(dialog))
        return;
    QHeaderView* header = view->header();
    const QFontMetrics metrics(view->font());
    // The item views' text inset, on either side.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    std::vector<int> need(size_t(header->count()), 0);
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        // (QTreeView hides the measure that QAbstractItemView offers.)
        int width = std::max(header->sectionSizeHint(c), static_cast<QAbstractItemView*>(view)->sizeHintForColumn(c));
        for (const QString& text : WidestTexts(c))
            width = std::max(width, metrics.horizontalAdvance(text) + margins);
        need[size_t(c)] = width;
    }
    if (need.empty())
        return;
    // The other columns keep what they have when it is more (a user's
    // widening), but for the last, which stretches over what is left; the
    // name column takes the rest of the view, at least its longest name
    // when the screen has room for it.
    int last = -1;
    for (int v = header->count() - 1; v >= 0 && last < 0; --v)
        if (!header->isSectionHidden(header->logicalIndex(v)))
            last = header->logicalIndex(v);
    int others = 0;
    for (int c = 0; c < header->count(); ++c)
        if (c != kNameColumn && !header->isSectionHidden(c))
            others += c == last ? need[size_t(c)] : std::max(need[size_t(c)], header->sectionSize(c));
    // The places on the left (计算机, the home folder) are named whole too:
    // the list takes the room it needs from the files.
    auto* places = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"));
    const bool placesShown = places && places->isVisible() && splitter && splitter->count() == 2
                             && splitter->widget(0) == places;
    const int placesWider =
        placesShown ? std::max(0, static_cast<QAbstractItemView*>(places)->sizeHintForColumn(0) - places->viewport()->width())
                    : 0;
    int room = view->viewport()->width() - placesWider;
    const int splitterWidth = splitter ? splitter->width() : 0;
    const int dialogWidth = dialog->width();
    if (need[kNameColumn] + others > room) {
        int limit = dialog->width();
        if (const QScreen* screen = dialog->screen()) {
            // The window manager's borders, once the dialog has them; a few
            // pixels before.
            const int frame = std::max(dialog->frameGeometry().width() - dialog->width(), 8);
            limit = std::max(limit, screen->availableGeometry().width() - frame);
        }
        const int width = std::min(dialog->width() + need[kNameColumn] + others - room, limit);
        room += width - dialog->width();
        dialog->resize(width, dialog->height());
        // Wider, it may stick out on the right.
        FitWindowOnScreen(dialog);
    }
    if (placesWider > 0) {
        const int placesWidth = places->width() + placesWider;
        splitter->setSizes({placesWidth, splitterWidth + dialog->width() - dialogWidth - placesWidth});
    }
    for (int c = 0; c < header->count(); ++c)
        if (c != kNameColumn && c != last && !header->isSectionHidden(c) && header->sectionSize(c) < need[size_t(c)])
            header->resizeSection(c, need[size_t(c)]);
    header->resizeSection(kNameColumn,
                          std::max(std::min(std::max(header->sectionSize(kNameColumn), need[kNameColumn]), room - others), 0));
}

// Gives every file dialog of the program its Chinese view of the files and
// fits its columns when it shows and whenever a folder has been read.
class TFileDialogFit : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (!dialog)
            return false;
        if (!dialog->proxyModel())
            dialog->setProxyModel(new TChineseFiles(dialog));
        if (!dialog->property(kFittedProperty).toBool()) {
            dialog->setProperty(kFittedProperty, true);
            if (auto* files = dialog->findChild<QFileSystemModel*>()) {
                QPointer<QFileDialog> guarded(dialog);
                // The rows are in the view once the loop has passed on.
                connect(files, &QFileSystemModel::directoryLoaded, dialog, [guarded] {
                    QTimer::singleShot(0, guarded, [guarded] {
                        if (guarded)
                            FitColumns(guarded);
                    });
                });
            }
        }
        FitColumns(dialog);
        return false;
    }
};

} // namespace

void InstallFileDialogFit()
{
    static QPointer<TFileDialogFit> fit;
    if (fit || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    fit = new TFileDialogFit(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(fit);
}
