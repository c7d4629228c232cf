#include "QZTestImportKeys.h"

#include "QZComboEditUnit.h"
#include "QZExcelIntoFormUnit.h"
#include "QZModalRunner.h"
#include "QZTestTyping.h"

#include <QFileDialog>

namespace {
// The focused control by its name (an unnamed part by its named owner's).
QString FocusName()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (!w->objectName().isEmpty())
            return w->objectName();
    return QStringLiteral("(none)");
}

// The window that is to have the keys is the active one (the offscreen
// platform has no window manager to make it so, or to give it back once a
// dialog over it has closed).
void Reactivate(QWidget& window)
{
    if (QApplication::activeWindow() != &window)
        window.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &window);
}
} // namespace

QStringList WalkImportWindowByKeys(TQZExcelIntoForm& window, const QString& workbook)
{
    QStringList seen{FocusName()};
    {
        const TModalRunner outer = CurrentModalRunner();
        TScopedModalRunner files([&](QDialog& d) -> int {
            if (!qobject_cast<QFileDialog*>(&d))
                return outer ? outer(d) : d.exec();
            return ExecAnsweredByKeys(d, [&] {
                Reactivate(d);
                QTest::keyClicks(KeyboardTarget(), workbook);
                // The completion list that typing opens is closed first.
                if (QWidget* list = QApplication::activePopupWidget())
                    list->hide();
                PressKey(Qt::Key_Return);
            });
        });
        PressKey(Qt::Key_Down, Qt::AltModifier);
    }
    Reactivate(window);
    seen << FocusName();
    for (int k = 0; k < 6; ++k) {
        PressKey(Qt::Key_Tab);
        seen << FocusName();
        if (QApplication::focusWidget() == window.QZComboEdit1)
            break;
    }
    return seen;
}
