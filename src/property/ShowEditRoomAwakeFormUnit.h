#pragma once
// The reminder editor of the property browser and of the sales chart: the
// room (or a region) is picked before the reminder is made, and the reminder
// is filed under the caller's node (RegionRecordID) while its project is the
// picked place's. A reminder of a region carries "G001" for its room. The
// title names the current reminder's room, or its region's name path. The
// verify opens the status dialog on the other status.
#include "AwakeEditFormUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"

class TShowEditRoomAwakeForm : public TAwakeEditForm, public IQZFormInput<TShowEditRoomAwakeInput> {
    Q_OBJECT
public:
    explicit TShowEditRoomAwakeForm(QWidget* owner = nullptr);
    ~TShowEditRoomAwakeForm() override;

    // Opened by name: the caller's list, rights, node and kept pickers.
    void TakeInput(const TShowEditRoomAwakeInput& input) override;

    // The title from the current reminder's room, or its region.
    void RefreshAwakeTitle();

    void Button_addClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button_cancelClick(QObject* Sender) override;

protected:
    void FormShow() override;
    void RefreshNavigationTitle() override { RefreshAwakeTitle(); }
    bool PreselectOtherStatus() const override { return true; }
};
