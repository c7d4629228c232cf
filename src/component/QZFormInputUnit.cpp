/*
 * Holds the non-template half of opening a window by name: the header's templates create the
 * window and pass its record, then hand ownership here to run and free it.
 */
#include "QZFormInputUnit.h"

#include "PlaceholderFormUnit.h"
#include "QZBaseFormUnit.h"

#include <stdexcept>

namespace QZFormInputDetail {

void TFormDeleter::operator()(QWidget* window) const
{
    if (auto* form = qobject_cast<TQZForm*>(window))
        TQZFormDeleter()(form);
    else
        delete window;
}

QWidget* MakePlaceholder(const QString& formName, const QString& caption, QWidget* owner)
{
    return new TPlaceholderDialog(formName, caption, owner);
}

void RefuseInput(const QString& formName)
{
    // Thrown while CreateFormWithInput still owns the window, so unwinding frees it.
    throw std::logic_error(QStringLiteral("窗口 %1 不接收它的输入记录").arg(formName).toStdString());
}

int RunOpenedForm(TQZOpenedForm window)
{
    if (const auto* standIn = dynamic_cast<const IQZStandIn*>(window.get()))
        return standIn->Answer();
    if (auto* dialog = qobject_cast<QDialog*>(window.get()))
        return RunModal(*dialog);
    // A window that is no dialog lives on with its owner (or alone until it closes).
    QWidget* shown = window.release();
    // After release() no smart pointer frees a parentless window, so closing must.
    if (!shown->parentWidget())
        shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->show();
    return mrNone;
}

} // namespace QZFormInputDetail
