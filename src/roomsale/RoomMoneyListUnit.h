#pragma once
// What the money windows of a room's sale share: the list dialogs of the
// receipts, the agency fees charged and received, the attached rooms and
// facilities and the sales staff. Each lists the rows of one table that
// belong to the room of the caller's room data set, in a grid with footers
// and a per-user layout, with editors above it; each brings its table of
// differences (columns, checks, insert values, editors, texts).
//
// Shared here: the room's heading texts, the list's writer and query, the
// re-read of a row's stored STATUS before a save, delete or verify (another
// workstation may have verified it meanwhile), the verify through the status
// dialog, the colours of unverified rows, the value-list, employee and date
// pickers of the editors, a save or delete joined by the write of the room's
// sums (both commit or neither does), the print request, and the names the
// list is registered under while the window is shown (the report templates
// reach it by them).
#include "QZComboEditUnit.h"
#include "QZEditUnit.h"
#include "QZFooterUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZLEditUnit.h"
#include "QZPopFormUnit.h"
#include "QZQueryUnit.h"

#include <QColor>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class TSelectEmployeeForm;

inline const QString kUnverified = QStringLiteral("未审核");
inline const QString kVerified = QStringLiteral("已审核");

// The heading of the receipts and sales-staff windows: the room and its
// buyer, then four money figures of the room under the captions the room
// layout gives them (REAL_ROOM_SUM_MONEY, ROOM_FIRST_PAY_MONEY,
// ROOM_PAY_MONEY, ROOM_OWE_MONEY).
struct TRoomHeading {
    QLabel* RoomAdd = nullptr;
    QLabel* ClientName = nullptr;
    QLabel* SumMoney = nullptr;
    QLabel* FirstPayMoney = nullptr;
    QLabel* PayMoney = nullptr;
    QLabel* OweMoney = nullptr;
};

// How a row is drawn: its background, and the text colour of its selected
// cell (which keeps the highlight as background).
struct TRowColors {
    QColor Background;
    QColor SelectedText;
};

class TRoomMoneyListForm : public TQZAppPopForm {
    Q_OBJECT
public:
    explicit TRoomMoneyListForm(QWidget* owner = nullptr);
    ~TRoomMoneyListForm() override;

    // The caller's room data set: its current row is the room.
    QPointer<TQZDataSet> QyRoom;
    // The caller's employee picker (a TSelectEmployeeForm); the window makes
    // one of its own when it is given none.
    QPointer<QWidget> EmployeePicker;

    TFieldsDataArray FieldsData;
    TCheckDataArray CheckData;
    TInsertDataArray InsertData;
    TEditDataArray EditData;

    // Above the grid: the room's heading and the editors of the current row.
    QFrame* HeadPanel = nullptr;
    QFrame* EditPanel = nullptr;

    // The text of a column of the room row; empty when it has none.
    QString RoomText(const QString& column) const;
    // The room's address: its ROOM_ADD, or HOUSE_ADD followed by ROOM_ID.
    QString RoomAddress() const;
    // The address, a blank and the buyer (the ROOM_ADD of the receipt and fee rows).
    QString RoomAndClient() const { return RoomAddress() + QLatin1Char(' ') + RoomText(QStringLiteral("CLIENT_NAME")); }
    // An amount as the headings show it: a plain number ("30000", "0").
    static QString PlainAmount(const QString& text);
    static QString PlainAmount(const std::optional<TQZDecimal>& amount);
    // The caption the room layout gives a money column, the default one
    // while no layout has been read.
    static QString RoomColumnCaption(const QString& column);

    // The STATUS of the current row as stored (empty when it is not stored).
    QString StoredStatus() const;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;
    void FormDestroy() override;

    // --- what each window sets up -------------------------------------------------
    // The window's table and the key columns its rows are stored under.
    void SetRowTable(const QString& table, const QStringList& keys, const QStringList& columns);
    // Where the user's column layout is kept.
    void SetGridLayout(const QString& layoutTable, const QString& formName);
    // A further name the list is registered under while shown (besides
    // "<window name>.Query"), the one its report templates use.
    void AlsoRegisterAs(const QString& name) { m_sharedNames << name; }
    // A calculated column of every row that shows the room (for the printouts).
    void AddRoomColumn(const QString& name, int size, std::function<QString()> text);
    // What a new row takes: by default the room's ROOM_RECORD_ID.
    virtual void FillNewRow();
    // Opens the list on the rows of the room (or another condition).
    void OpenRows(const QString& where, const QVariantList& params, const QString& orderBy);

    // --- column and value definitions -------------------------------------------
    // A grid column; `width` in characters (0: the field's own).
    static TFieldsData Column(const QString& name, const QString& caption, const QString& type = QStringLiteral("C"),
                              const QString& footer = {}, bool required = false, int width = 0);
    static TFieldsData Hidden(const QString& name, const QString& caption, bool required = false);
    // The money cells of a column: with `always` the cell style in every
    // case, with the accounting format ("会计格式金额") also the width 21;
    // without `always` both only with the accounting format.
    static void MoneyCells(TFieldsData& column, bool always = false);
    static TInsertData Fill(const QString& field, const QString& value, const QString& caption);
    static TInsertData Stamp(const QString& field, const QString& prefix, const QString& caption);
    static TInsertData YearlyNumber(const QString& field, const QString& caption);
    // CREATE_NAME and CREATE_DATE of a new row; EDIT_NAME and EDIT_DATE of an edit.
    void AuditValues();
    // A check: the row's keys (pairs of the same name) must not be stored yet.
    static TCheckData UniqueCheck(const QString& table, const QStringList& keys, const QString& message,
                                  const QString& focusField, bool ask = false);

    // --- editors --------------------------------------------------------------------
    TQZDBEdit* AddEdit(QWidget* parent, const char* name, const QString& field, TEditTypes type = etString,
                       int maxLength = 0);
    TQZDBComboEdit* AddComboEdit(QWidget* parent, const char* name, const QString& field, bool typed,
                                 int maxLength = 0);
    TQZLDBComboEdit* AddUnitEdit(QWidget* parent, const char* name, const QString& field, const QString& unit,
                                 int maxLength);
    // A caption and its value label on the heading (the value label is returned).
    QLabel* AddHeading(QGridLayout* grid, int row, int column, const QString& caption, const char* name);
    // The room heading on HeadPanel, and its texts from the room row.
    TRoomHeading AddRoomHeading();
    void ShowRoomHeading(const TRoomHeading& heading) const;
    // A caption before an editor.
    static void AddLabeled(QGridLayout* grid, int row, int column, const QString& caption, QWidget* editor,
                           int span = 1);

    // --- the rows' status ---------------------------------------------------------------
    // True, after `message`, when the current row's stored STATUS is "已审核".
    bool RefusedAsVerified(const QString& message) const;
    // The status dialog for the current row ("未审核" or "已审核"); a row
    // whose stored status changed meanwhile is refused.
    void VerifyCurrentRow();
    // The delete of a verified row is refused with this message (the stored
    // status is read just before the row goes); empty: no such guard.
    QString VerifiedDeleteMessage;
    // Rows drawn in colours of their own (none: the grid's).
    virtual std::optional<TRowColors> RowColors(int row) const;
    // The colours of an unverified row.
    std::optional<TRowColors> UnverifiedColors(int row) const;

    // --- pickers ------------------------------------------------------------------------
    // The value-list picker over `table`: the chosen value goes into `field`;
    // false when nothing was chosen or the row is not being edited.
    bool PickListValue(const QString& field, const QString& caption, const QString& table);
    // The employee picker: the chosen EMPLOYEE_NAME goes into `field`.
    bool PickEmployee(const QString& field);
    // The date editor's button: the picker, a chosen date into the field.
    bool PickDate(TQZDBComboEdit* edit, const QString& field);
    // The date editor's Enter: a valid date changes nothing; otherwise the
    // picker, and Value tells whether the focus stays (nothing chosen).
    void DateSelect(TQZDBComboEdit* edit, const QString& field, const QString& name, bool& Value);

    // --- saving with the room ------------------------------------------------------------
    // The base save or delete, with `extra` run inside their transaction
    // after the row's own statements (Query->Saved tells whether they went).
    using TExtraWrite = std::function<void(TQZDataSet&, TUpdateKind)>;
    void SaveJoined(QObject* Sender, const TExtraWrite& extra);
    void DeleteJoined(QObject* Sender, const TExtraWrite& extra);

    // --- printing ------------------------------------------------------------------------
    // Runs the choose-and-print window; the list stops following its
    // controls meanwhile.
    void RunPrint(const TSelectPrintTableInput& request);
    // Print fields of this list: tag, master flag, detail flag.
    static TPrintFields PrintField(const QString& field, const QString& caption, const QString& tag, bool master,
                                   bool detail);
    static TExcelFieldName ExcelCell(const QString& text, const QString& caption = {});

    void button_OkClick(QObject* Sender) override;

private:
    void RegisterNames(bool on);
    TSelectEmployeeForm* Employees();

    QString m_rowTable;
    QStringList m_rowKeys;
    QStringList m_sharedNames;
    QList<QPair<QString, QPointer<QObject>>> m_replaced;
    bool m_registered = false;
    QList<QPair<QString, std::function<QString()>>> m_roomColumns;
    std::unique_ptr<TSelectEmployeeForm> m_ownEmployees;
};
