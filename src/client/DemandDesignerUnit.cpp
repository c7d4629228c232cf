/*
 * Runs the contact layout designer for a host window and carries a changed layout through the
 * host's queries, grid and stored column layouts. The host comes as a struct of pointers and
 * callbacks: captions, stack pages and callbacks may be missing, but LayoutQuery, Contacts and
 * Grid have to be set. The steps run from reading the rows again, through clearing old layouts, to
 * the host's Rebuild at the end.
 */
#include "DemandDesignerUnit.h"

#include "QZColorUnit.h"
#include "QZConnection.h"
#include "QZLayoutDesignerUnit.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "SeeClientRecordUnit.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScopeGuard>
#include <QStackedWidget>

QLabel* MakeLayoutBusyPanel(QWidget* parent, int fontPixels)
{
    auto* panel = new QLabel(QStringLiteral("正在处理数据......"), parent);
    panel->setObjectName(QStringLiteral("PanelShow"));
    panel->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("隶书"));
    f.setBold(true);
    f.setPixelSize(fontPixels);
    panel->setFont(f);
    // A plain QLabel does not fill its background, so without this the palette colour below would
    // not show.
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, ColorOf(0xF1E16D));
    p.setColor(QPalette::Base, ColorOf(0xF1E16D));
    panel->setPalette(p);
    return panel;
}

void RetitleContactControls(QAbstractButton* contactButton, QAbstractButton* contactPageOption)
{
    // Both texts take SessionDemandShowName as it is at this call, so a new title shows once this
    // has run again.
    if (contactButton)
        contactButton->setText(SessionDemandShowName + QStringLiteral("资料"));
    if (contactPageOption)
        contactPageOption->setText(QStringLiteral("显示编辑") + SessionDemandShowName + QStringLiteral("资料"));
}

bool RunDemandLayoutDesigner(const TDemandDesignerHost& host, QWidget* owner)
{
    const bool changed = RunLayoutDesigner(QStringLiteral("SetClientDemandFieldForm"), host.LayoutQuery, owner);
    RetitleContactControls(host.ContactButton, host.ContactPageOption);
    if (host.Retitle)
        host.Retitle();
    if (!changed)
        return false;
    if (host.Pages && host.Busy)
        host.Pages->setCurrentWidget(host.Busy);
    // The grid comes back however the rebuild ends.
    auto shown = qScopeGuard([&] {
        if (host.Pages && host.Shown)
            host.Pages->setCurrentWidget(host.Shown);
    });
    // Reopened so that Rebuild works from the rows as now stored. The contacts are just closed
    // here, as Rebuild reads them again.
    host.LayoutQuery->CloseData();
    host.LayoutQuery->OpenData();
    host.Contacts->CloseData();
    host.Grid->RestoreDefaultLayoutAll();
    // Every user's layouts of the contact grids: the contact log's and the
    // same-telephone list's tables whole, and the viewing-client window's
    // contact grid also when the log is the host (that window keeps its
    // grids' layouts in a table of its own).
    const QList<QPair<QString, QVariantList>> drops{
        {QStringLiteral("DELETE FROM SYS_SELECT_CLIENT_DEMAND_TABLE"), {}},
        {QStringLiteral("DELETE FROM SYS_CLIENT_DEMAND_TABLE"), {}},
        {QStringLiteral("DELETE FROM ") + kSeeClientGridTable + QStringLiteral(" WHERE FORM_NAME = ? AND DBGRID_NAME = ?"),
         {kSeeClientContactGridForm, QStringLiteral("DBGrid2")}}};
    // A failed statement does not stop the others; three failures show the message three times.
    for (const auto& [sql, params] : drops)
        if (!ExecSQL(kDataBaseAlias, sql, params))
            ShowMsg(QStringLiteral("恢复默认显示设置过程发生错误"));
    DemandLayoutChanged = true;
    // Cleared before Rebuild, which builds the columns anew.
    host.Grid->ClearColumnsSetUp();
    if (host.Rebuild)
        host.Rebuild();
    return true;
}
