/*
 * Lists and edits what is sold along with a room, attached rooms or attached facilities, through
 * one form that a TPertainKind fills with table, column and caption names. The constructor builds
 * the editors, FormCreate describes the rows and their key, and FormShow opens the rows of the
 * room that the caller's query stands on. Names come from a value list through PickPertainName,
 * which then leads the user on to the price.
 */
#include "SelectClientRoomPertainRoomFormUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>

const TPertainKind& PertainRooms()
{
    // Filled by position, and all the values are strings, so their order must match the members of
    // TPertainKind; an exchanged pair would not be noticed by the compiler.
    static const TPertainKind k{QStringLiteral("SelectClientRoomPertainRoomForm"),
                                QStringLiteral("附属房产资料录入编辑窗口"),
                                QStringLiteral("QZ_REAL_PERTAIN_ROOM_TABLE"),
                                QStringLiteral("PERTAIN_ROOM_NAME"),
                                QStringLiteral("附属房产"),
                                QStringLiteral("REAL_PERTAIN_ROOM_MONEY"),
                                QStringLiteral("QZ_PERTAIN_ROOM_NAME_TABLE"),
                                QStringLiteral("已有该名称的附属房产,附属房产重复")};
    return k;
}

const TPertainKind& PertainFacilities()
{
    // The same members in the same order as for the attached rooms, so a member added to
    // TPertainKind needs a value in both lists.
    static const TPertainKind k{QStringLiteral("SelectClientRoomPertainFacilityForm"),
                                QStringLiteral("附属设施资料录入编辑窗口"),
                                QStringLiteral("QZ_REAL_PERTAIN_FACILITY_TABLE"),
                                QStringLiteral("PERTAIN_FACILITY_NAME"),
                                QStringLiteral("附属设施"),
                                QStringLiteral("REAL_PERTAIN_FACILITY_MONEY"),
                                QStringLiteral("QZ_PERTAIN_FACILITY_NAME_TABLE"),
                                QStringLiteral("已有该名称的附属设施,附属设施重复")};
    return k;
}

TPertainListForm::TPertainListForm(const TPertainKind& kind, QWidget* owner) : TRoomMoneyListForm(owner), m_kind(kind)
{
    setObjectName(kind.FormName);
    setWindowTitle(kind.Caption);
    setFixedSize(600, 380);
    // The caller's rights stand: no program of its own to read them for.
    ComposeName = QStringLiteral("房产销售管理");
    TitleLabel = new QLabel(HeadPanel);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->setAlignment(Qt::AlignCenter);
    TitleLabel->setFixedWidth(561);
    auto* title = new QHBoxLayout(HeadPanel);
    title->setContentsMargins(2, 2, 2, 2);
    title->addWidget(TitleLabel, 0, Qt::AlignHCenter);

    NameEdit = AddComboEdit(EditPanel, "QZDBComboEdit_NAME", kind.NameColumn, true, 50);
    // Replaces the general name given on creation by one with the column in it, for example
    // "QZDBComboEdit_PERTAIN_ROOM_NAME", so the editor's name differs between the two kinds.
    NameEdit->setObjectName(QStringLiteral("QZDBComboEdit_") + kind.NameColumn);
    PriceEdit = AddEdit(EditPanel, "QZDBEdit_PRICE", kind.PriceColumn, etFloat, 10);
    PriceEdit->setObjectName(QStringLiteral("QZDBEdit_") + kind.PriceColumn);
    NoteEdit = AddEdit(EditPanel, "QZDBEdit_NOTE", QStringLiteral("NOTE"), etString, 160);
    auto* grid = new QGridLayout(EditPanel);
    grid->setContentsMargins(6, 4, 6, 4);
    AddLabeled(grid, 0, 0, kind.NameCaption, NameEdit);
    AddLabeled(grid, 0, 2, QStringLiteral("实售价格"), PriceEdit);
    AddLabeled(grid, 1, 0, QStringLiteral("备注"), NoteEdit, 3);
    NameEdit->OnButtonClick = [this](QObject*) { PickPertainName(true); };
    NameEdit->OnSelect = [this](bool& value) {
        // The picker keeps the focus here only when it was shown for an empty name.
        const bool empty = NameEdit->text().trimmed().isEmpty();
        // The emptiness is read before this call because a chosen name may fill the editor. With a
        // name already there the picker returns at once and value is false; with none during
        // editing value is true even after a choice, when the focus is already on the price.
        PickPertainName(false);
        value = Query->IsEditing() && empty;
    };
    // The casts give the braced list a single element type, which the loop needs in order to
    // deduce it.
    for (QWidget* b : {static_cast<QWidget*>(Button_Print), static_cast<QWidget*>(button_Ok)})
        b->setVisible(false);
}

TPertainListForm::~TPertainListForm() { RunDestroyHandlers(); }

void TPertainListForm::FormCreate()
{
    TRoomMoneyListForm::FormCreate();
    const TPertainKind& k = m_kind;
    TFieldsData price = Column(k.PriceColumn, QStringLiteral("销售价格"), QStringLiteral("N"), QStringLiteral("@Sum"), true);
    // Completes price before it is copied into FieldsData below; called later, it would change
    // only the local variable.
    MoneyCells(price);
    FieldsData = {Column(k.NameColumn, k.NameCaption, QStringLiteral("C"), QStringLiteral("合计:"), true),
                  price,
                  Column(QStringLiteral("NOTE"), QStringLiteral("备注")),
                  Column(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员")),
                  Column(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D")),
                  Column(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员")),
                  Column(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D")),
                  Hidden(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("ROOM_RECORD_ID"), true)};
    // The room is part of the check, so the same name may occur in two rooms but not twice in one.
    CheckData = {UniqueCheck(k.Table, {QStringLiteral("ROOM_RECORD_ID"), k.NameColumn}, k.DuplicateMessage, k.NameColumn)};
    // A row is identified by its room and name, the same pair the check above keeps unique. If one
    // changes, the other has to follow, or the key could match more than one row.
    SetRowTable(k.Table, {QStringLiteral("ROOM_RECORD_ID"), k.NameColumn},
                {QStringLiteral("ROOM_RECORD_ID"), k.NameColumn, k.PriceColumn, QStringLiteral("NOTE"),
                 QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE"), QStringLiteral("CREATE_NAME"),
                 QStringLiteral("CREATE_DATE")});
}

void TPertainListForm::FormShow()
{
    TRoomMoneyListForm::FormShow();
    // Emptied at each show, so AuditValues does not add its entries to those of an earlier show.
    InsertData.clear();
    AuditValues();
    TitleLabel->setText(RoomText(QStringLiteral("HOUSE_ADD")) + RoomText(QStringLiteral("ROOM_ID")));
    // No new row while the room list is empty.
    Query->QyMaster = qobject_cast<TQZQuery*>(QyRoom.data());
    // The room's number is passed as a parameter, not written into the condition. The rows come
    // with the highest price first.
    OpenRows(QStringLiteral("ROOM_RECORD_ID = ?"), {RoomText(QStringLiteral("ROOM_RECORD_ID"))},
             m_kind.PriceColumn + QStringLiteral(" DESC"));
}

// The button opens the list even over an existing name, so the name can be replaced; Enter opens
// it only for an empty one. Outside editing neither does anything, and a cancelled list leaves the
// focus where it was.
void TPertainListForm::PickPertainName(bool fromButton)
{
    if (!Query->IsEditing() || (!fromButton && !NameEdit->text().trimmed().isEmpty()))
        return;
    if (PickListValue(m_kind.NameColumn, m_kind.NameCaption, m_kind.NameTable))
        PriceEdit->setFocus();
}
