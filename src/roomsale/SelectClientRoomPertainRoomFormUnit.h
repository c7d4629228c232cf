#pragma once
// The rooms and the facilities sold with a room, two twin dialogs
// ("附属房产资料录入编辑窗口", "附属设施资料录入编辑窗口"): one row per item
// name and room, with its price. The dialogs write nothing into the room:
// when one closes, its opener stores the sum of the room's stored items as
// the room's REAL_PERTAIN_ROOM_MONEY or REAL_PERTAIN_FACILITY_MONEY
// (StoreRoomSums with PertainRoomSum or PertainFacilitySum).
#include "QZFormInputUnit.h"
#include "RoomMoneyListUnit.h"

// What the two dialogs differ in.
struct TPertainKind {
    QString FormName;
    QString Caption;
    QString Table;
    QString NameColumn;
    QString NameCaption;
    QString PriceColumn;
    QString NameTable;
    QString DuplicateMessage;
};
const TPertainKind& PertainRooms();
const TPertainKind& PertainFacilities();

class TPertainListForm : public TRoomMoneyListForm {
    Q_OBJECT
public:
    TPertainListForm(const TPertainKind& kind, QWidget* owner = nullptr);
    ~TPertainListForm() override;

    const TPertainKind& Kind() const { return m_kind; }
    QLabel* TitleLabel = nullptr;
    TQZDBComboEdit* NameEdit = nullptr;
    TQZDBEdit* PriceEdit = nullptr;
    TQZDBEdit* NoteEdit = nullptr;

    // The name's picker: the button always opens it, Enter only on an empty name.
    void PickPertainName(bool fromButton);

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    TPertainKind m_kind;
};

class TSelectClientRoomPertainRoomForm : public TPertainListForm,
                                         public IQZFormInput<TSelectClientRoomPertainRoomInput> {
    Q_OBJECT
public:
    explicit TSelectClientRoomPertainRoomForm(QWidget* owner = nullptr) : TPertainListForm(PertainRooms(), owner) {}
    void TakeInput(const TSelectClientRoomPertainRoomInput& input) override
    {
        QyRoom = input.QyRoom;
        Rights = input.Rights;
    }
};

class TSelectClientRoomPertainFacilityForm : public TPertainListForm,
                                             public IQZFormInput<TSelectClientRoomPertainFacilityInput> {
    Q_OBJECT
public:
    explicit TSelectClientRoomPertainFacilityForm(QWidget* owner = nullptr)
        : TPertainListForm(PertainFacilities(), owner)
    {
    }
    void TakeInput(const TSelectClientRoomPertainFacilityInput& input) override
    {
        QyRoom = input.QyRoom;
        Rights = input.Rights;
    }
};
