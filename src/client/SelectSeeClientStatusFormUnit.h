#pragma once
// "客户状态选择窗口": the viewing-client statuses to verify a client with,
// each in its colour. The chosen status is the current row of Query
// (CLIENT_STATUS_ID, CLIENT_STATUS) when the picker closes with OK (1).
#include "SelectPickersUnit.h"

class TSelectSeeClientStatusForm : public TSelectRoomStatusForm {
    Q_OBJECT
public:
    explicit TSelectSeeClientStatusForm(QWidget* owner = nullptr);
};

class TQZDataSource;
class TQZQuery;

// Verifies the current client of `clients` with a status chosen in the
// status picker: nothing when the picker is closed or the status is the
// client's already; refused with `staleLead` + the stored status +
// "，请重新打开窗口刷新数据后再审核" when another workstation has given the
// client another status since it was read (a client no longer stored, or
// stored without a status row, is verified); else written
// (VerifyClientRow). True when the client's status is as chosen (written now
// or already), false when nothing was done.
bool VerifyCurrentClient(TQZQuery& clients, TQZDataSource* source, const QString& staleLead);
