#pragma once
// TSelectPrintTableForm ("打印报表选择窗口"): the one window through which the
// lists and records of the program print with report templates. It lists
// the titles of the request's print slot (ReportStoreUnit); the user prints
// or previews one with the report run-time, adds or changes one in the
// designer (opened by name, TReportDesignInput), deletes one (its body stays
// in the body table), or exports the caller's list to a workbook. Opened by
// name with a TSelectPrintTableInput; while it is open the caller's list
// does not follow its controls, and after a print or preview the list stands
// on the row it stood on.
#include "QZBaseFormUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"

#include <QPointer>

#include <memory>

class QCheckBox;
class QPushButton;
class TQZRadioGroup;
class TReportRunTime;
class TTemplateStore;
struct TReportDesignInput;

namespace PrintTableMsg {
inline const QString NoPrintIndex = QStringLiteral("没有GPRINT_INDEX");
inline const QString NoPrintFields = QStringLiteral("没有打印字段列表");
inline const QString KindCaption = QStringLiteral("设置选择窗口");
} // namespace PrintTableMsg

class TSelectPrintTableForm : public TQZForm, public IQZFormInput<TSelectPrintTableInput> {
    Q_OBJECT
public:
    explicit TSelectPrintTableForm(QWidget* owner = nullptr);
    ~TSelectPrintTableForm() override;

    void TakeInput(const TSelectPrintTableInput& input) override;
    const TSelectPrintTableInput& Input() const { return m_input; }

    TQZRadioGroup* RadioGroup = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* button_Add = nullptr;
    QPushButton* button_Edit = nullptr;
    QPushButton* Button_Delete = nullptr;
    QPushButton* Button_Pre = nullptr;
    QPushButton* Button_Print = nullptr;
    QPushButton* Button_Excel = nullptr;
    QPushButton* Button_Close = nullptr;
    TReportRunTime* ReportRunTime = nullptr;
    // The slot's templates; none while the request names no slot.
    TTemplateStore* Store() const { return m_store.get(); }

    void button_AddClick();
    void button_EditClick();
    void Button_DeleteClick();
    void Button_PreClick();
    void Button_PrintClick();
    void Button_ExcelClick();
    void Button_CloseClick();
    void CheckBox1Click();

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct TSelectTexts {
        QString NoRecord;
        QString NoTitle;
        QString NotFound;
    };
    void FillList();
    // The common first steps of print, preview, edit and delete: the store
    // stands on the row of the chosen title.
    bool SelectTemplate(const TSelectTexts& texts);
    bool LoadSelectedTemplate();
    // Print or preview: the selection, the printer, the template, the run.
    void RunReport(bool preview);
    TReportDesignInput DesignInput(const QString& kind) const;
    void RunDesigner(const TReportDesignInput& input);

    TSelectPrintTableInput m_input;
    std::unique_ptr<TTemplateStore> m_store;
    // The caller's list, kept from following its controls while the window is open.
    QPointer<TQZDataSet> m_heldList;
};
