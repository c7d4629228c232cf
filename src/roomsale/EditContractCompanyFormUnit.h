#pragma once
// The contract company of a project, "房产项目公司资料录入编辑窗口": the
// project company and the agency note, kept on the project's region row. The
// window reads that row itself (the project handed in) and writes only these
// two columns of it. Opened by name with TEditContractCompanyInput.
#include "QZEditUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZPopFormUnit.h"
#include "QZQueryUnit.h"
#include "QZUpdateSQL.h"

#include <QLabel>

class TEditContractCompanyForm : public TQZBasePopEditShowForm, public IQZFormInput<TEditContractCompanyInput> {
    Q_OBJECT
public:
    explicit TEditContractCompanyForm(QWidget* owner = nullptr);
    ~TEditContractCompanyForm() override;

    void TakeInput(const TEditContractCompanyInput& input) override;

    // Set by the caller (and Rights): the project, and the heading text.
    QString ProjectID;
    QString TitleText;

    // The project's region row, edited here.
    TQZQuery* const Query;
    TQZUpdateSQL* const UpdateSQL1;
    QLabel* Label1 = nullptr;       // the heading
    TQZDBEdit* QZDBEdit1 = nullptr; // CONTRACT_COMPANY
    TQZDBEdit* QZDBEdit2 = nullptr; // CONTRACT_COMPANY_NOTE

protected:
    void FormShow() override;
    void button_editClick(QObject* Sender) override;
    void resizeEvent(QResizeEvent* event) override;
};
