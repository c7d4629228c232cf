#include "MainFormUnit.h"

#include "QZSQLUnit.h"
#include "QZSessionUnit.h"

#include <QStatusBar>

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    m_mdi = new QMdiArea(this);
    setCentralWidget(m_mdi);
    statusBar()->showMessage(SessionStatusCaption);
    // The company record, when the database already holds one.
    try {
        const QString company = GetSQLString(
            kDataBaseAlias, QStringLiteral("SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'"));
        if (!company.isEmpty())
            SessionCompanyName = company;
    } catch (const EDatabaseError&) {
        // no company table yet: the placeholder name stays
    }
    UpdateTitle();
}

void TMainForm::UpdateTitle() { setWindowTitle(SessionCompanyName + QStringLiteral("房地产销售管理系统")); }
