#pragma once
// The windows of the report pack that the report run-time and its preview
// open by name through the form registry (QZFormRegistry), so that they can
// be built after the run-time and tests can put recording stand-ins in their
// place. The window registered under the name is a QDialog that also
// implements the interface below; the opener creates it, hands it what it
// needs, has it shown modally and frees it. Nothing registered under the
// name: the command that opens it does nothing.
#include "QZDataSet.h"
#include "QZPrintFieldsUnit.h"

#include <QPointer>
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

// What the choose-and-print window hands the designer ("新增报表",
// "修改报表"), opened by kReportDesignFormName through the input-record
// pattern (QZFormInputUnit.h): the designer window takes it through
// IQZFormInput<TReportDesignInput> as well as implementing IReportDesignForm.
// Its templates are kept with TTemplateStore (ReportStoreUnit.h) under the
// slot and body table given here; the session values it reads itself.
struct TReportDesignInput {
    static inline const QString FormName = kReportDesignFormName;
    static inline const QString FormCaption = QStringLiteral("报表模板设计窗口");
    // The caller's caption of the kind being designed (empty: none given).
    QString KindCaption;
    // The fields offered in the master and detail field lists, and the run-time's.
    TPrintFieldsArray PrintFields;
    // The data set the designer's preview fills, when a single-table
    // template is added; none otherwise.
    QPointer<TQZDataSet> DataSet;
    // The designer's run-time registers these ("M,Form.Component", "D,...").
    QString MasterDataSetRef;
    QString DetailDataSetRef;
    // The slot, the kind ("M" or "MD") and the body table of every template
    // the designer stores.
    QString PrintIndex;
    QString PrintType;
    QString TemplateTable;
    // Set when a stored template is edited: the designer opens its body
    // before it is shown ("数据库里没有找到报表模版文件" when there is none) and
    // "保存" overwrites it. Empty: the designer starts with no template.
    QString PrintId;
    QString PrintName;
};
