#pragma once
// The windows of the report pack that the report run-time and its preview
// open by name through the form registry (QZFormRegistry), so that they can
// be built after the run-time and tests can put recording stand-ins in their
// place. The window registered under the name is a QDialog that also
// implements the interface below; the opener creates it, hands it what it
// needs, has it shown modally and frees it. Nothing registered under the
// name: the command that opens it does nothing.
#include <QString>

class QIODevice;
class TReportControl;

// The template designer; the opener shows it (RunModal) after opening a
// template in it.
inline const QString kReportDesignFormName = QStringLiteral("ReportDesignForm");

class IReportDesignForm {
public:
    virtual ~IReportDesignForm() = default;
    // Opens a template file; saving writes it back there.
    virtual void OpenTemplateFile(const QString& fileName) = 0;
    // Opens the template held by the stream; saving writes it back into it.
    virtual void OpenTemplateStream(QIODevice& stream) = 0;
    // The designer's own preview button (off when a preview opened it).
    virtual void SetPreviewEnabled(bool enabled) = 0;
};

// The report properties dialog: the margins and the paper of a template.
inline const QString kMarginkFormName = QStringLiteral("MarginkForm");

class IMarginkForm {
public:
    virtual ~IMarginkForm() = default;
    // Shows itself modally on the page of the control; 1 when the user
    // confirmed (the control then holds the new margins and paper), 2 when
    // not.
    virtual int Execute(TReportControl& control) = 0;
};
