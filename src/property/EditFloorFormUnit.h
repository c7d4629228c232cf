#pragma once
// The editor of a unit or a floor: order and name, on the property
// browser's region query and tree handed in (see RegionEditFormUnit.h for
// the calling order). Unit and floor names are unique among one parent's
// children ("单元重复", "楼层重复").
#include "QZBorrowedQueryUnit.h"
#include "QZEditUnit.h"
#include "QZPopFormUnit.h"
#include "QZQueryUnit.h"

#include <QLabel>
#include <QPointer>

class TQZTreeView;

class TEditFloorForm : public TQZBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TEditFloorForm(QWidget* owner = nullptr);
    ~TEditFloorForm() override;

    // Set by the caller before showing: the region query (the query this
    // dialog edits), the tree, and the mode.
    QPointer<TQZQuery>& RegionQuery = EditQuery;
    QPointer<TQZTreeView> RegionTree;
    bool IsAdd = false;
    bool IsEdit = false;
    bool IsFloor = false;

    TQZDBEdit* QZDBEdit14 = nullptr; // ORDER_ID
    QLabel* Label1 = nullptr;
    TQZDBEdit* QZDBEdit3 = nullptr;  // REGION_NAME

    TFieldsDataArray FieldsData;
    TCheckDataArray CheckData;
    // The caller's own definitions come back on its query when the editor goes.
    TQZBorrowedDefinitions Borrowed;

    void button_saveClick(QObject* Sender) override;

protected:
    void FormCreate() override;
    void FormShow() override;
};
