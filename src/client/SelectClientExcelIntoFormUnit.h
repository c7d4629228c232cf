#pragma once
// The client import window ("客户资料从Excel文件导入窗口"), opened by the
// viewing-client window's batch import with its client query and the chosen
// node: the workbook importer's window on the client import's table
// (ClientExcelImportUnit.h).
#include "QZExcelIntoFormUnit.h"

class TSelectClientExcelIntoForm : public TQZExcelIntoForm {
    Q_OBJECT
public:
    explicit TSelectClientExcelIntoForm(QWidget* parent = nullptr);

    // Set by the caller before the show: the viewing-client window's client
    // query (every row is appended and saved through it) and the node.
    QPointer<TQZQuery>& ClientQuery;
    QString& NodeRegionID;

protected:
    TQZExcelFieldForm* NewFieldForm() override;
};
