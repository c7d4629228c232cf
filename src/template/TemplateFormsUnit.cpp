/*
 * Registers the openers through which the template windows are opened by name, so that the code
 * opening them need not know their classes. RegisterTemplateForms has to run before the first such
 * opening.
 */
#include "TemplateFormsUnit.h"

#include "MarginkFormUnit.h"
#include "QZFormRegistry.h"
#include "ReportDesignFormUnit.h"
#include "ReportFormsUnit.h"
#include "SelectPrintTableFormUnit.h"

#include <QDialog>

namespace {
// What the run-time's "打印设置" opens by name: the report properties dialog
// on the template's page.
class TMarginkFormOpener final : public QDialog, public IMarginkForm {
public:
    explicit TMarginkFormOpener(QWidget* owner) : QDialog(owner) {}
    // The opener is only a carrier for the interface: it passes on its own parent, so the real
    // dialog belongs to the window that asked.
    int Execute(TReportControl& control) override { return TMarginkForm::Execute(parentWidget(), control); }
};
} // namespace

void RegisterTemplateForms()
{
    RegisterFormOpener(kMarginkFormName, [](QWidget* owner) { return new TMarginkFormOpener(owner); });
    RegisterFormOpener(TSelectPrintTableInput::FormName,
                       [](QWidget* owner) { return NewForm<TSelectPrintTableForm>(owner); });
    RegisterFormOpener(kReportDesignFormName, [](QWidget* owner) { return NewForm<TReportDesignForm>(owner); });
}
