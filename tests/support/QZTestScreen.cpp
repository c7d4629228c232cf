/*
 * Reduces a window's live widget tree to the controls that carry content, brings their rectangles
 * into the window's coordinates and compares them pairwise, giving a text report that a test can
 * check for emptiness.
 */
#include "QZTestScreen.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QWidget>

#include <algorithm>

QList<QWidget*> ShownControls(QWidget* window)
{
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // isVisible() is also false while an ancestor is hidden, so the window must be shown
        // before this is called or the list comes back empty.
        if (!w->isVisible() || w->size().isEmpty())
            continue;
        bool inList = false;
        // The climb starts at the parent, so a scroll area itself stays while its viewport, scroll
        // bars and cells drop out.
        for (QWidget* p = w->parentWidget(); p && p != window && !inList; p = p->parentWidget())
            inList = qobject_cast<QAbstractScrollArea*>(p) != nullptr;
        if (inList)
            continue;
        const QList<QWidget*> children = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        const bool holdsShown =
            std::any_of(children.begin(), children.end(), [](const QWidget* c) { return c->isVisible(); });
        // A shown scroll area has a shown viewport as its child and would be dropped without the
        // second test.
        if (!holdsShown || qobject_cast<QAbstractScrollArea*>(w))
            out << w;
    }
    return out;
}

namespace {
QRect InWindow(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

QString Named(const QWidget* w)
{
    const QRect r = InWindow(w);
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        name += QStringLiteral(" \"%1\"").arg(b->text());
    else if (const auto* l = qobject_cast<const QLabel*>(w))
        name += QStringLiteral(" \"%1\"").arg(l->text());
    return QStringLiteral("%1 at %2,%3 %4x%5").arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The text is wider than the room the control gives it.
bool TextCut(const QWidget* w)
{
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return !b->text().isEmpty() && b->width() < b->sizeHint().width();
    // Markup is left out because horizontalAdvance() would measure the tags as if they were text.
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return !l->wordWrap() && l->textFormat() != Qt::RichText && !l->text().contains(QLatin1Char('<'))
               && l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width();
    return false;
}
} // namespace

QString OverlapsAndCutTexts(QWidget* window)
{
    QStringList faults;
    const QList<QWidget*> shown = ShownControls(window);
    for (int i = 0; i < shown.size(); ++i) {
        if (TextCut(shown[i]))
            faults << QStringLiteral("cut: ") + Named(shown[i]);
        // Starting at i + 1 reports a pair once. Rectangles that only touch, such as x 0 to 9 and
        // 10 to 19, do not intersect.
        for (int j = i + 1; j < shown.size(); ++j)
            if (InWindow(shown[i]).intersects(InWindow(shown[j])))
                faults << QStringLiteral("over each other: %1 / %2").arg(Named(shown[i]), Named(shown[j]));
    }
    return faults.join(QLatin1Char('\n'));
}
