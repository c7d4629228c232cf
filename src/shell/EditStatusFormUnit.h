#pragma once
// The editors of the three status tables: room statuses, viewing-client
// statuses and returned-room client statuses. One design for all three: a
// list of the statuses with their name, type ("初始状态", "中间状态",
// "完成状态"), order, colour and note. Names are unique, a table holds at most
// one status of the initial type, and a status that records still use cannot
// be deleted. The colour is stored as text ("clRed", "$00BBGGRR") and shown
// as the colour it names, in the colour box and on the status's grid row.
#include "QZPopFormUnit.h"
#include "QZGridCellUnit.h"
#include "QZQueryUnit.h"

#include <QColor>

class QColorDialog;
class QLabel;
class QStackedWidget;
class TQZComboEdit;
class TQZDBComboBox;
class TQZDBEdit;
class TQZNDBGrid;

// What tells the three editors apart.
struct TStatusTableMember {
    QString FormName;        // the window's name ("EditRoomStatusForm")
    QString Title;           // window title
    QString Table;
    QString IdColumn;
    QString NameColumn;
    QString NameTitle;       // title of the name column
    QString ProgramName;     // program of the group "基本数据录入编辑"
    QString DuplicateMessage;
    QString SecondInitialMessage;
    QString UsingTable;      // the records that use a status
    QString UsingKeyColumn;
    QString UsingStatusColumn;
    QString DeleteRefusedMessage;

    static const TStatusTableMember& RoomStatus();
    static const TStatusTableMember& SeeClientStatus();
    static const TStatusTableMember& ReturnRoomStatus();
};

// The status types in their order: STATUS_ORDER 1, 2, 3.
QStringList StatusTypes();
// STATUS_ORDER of a type; 0 for any other text.
int StatusTypeOrder(const QString& statusType);

class TEditStatusForm : public TQZBasePopForm {
    Q_OBJECT
public:
    TEditStatusForm(QWidget* owner, const TStatusTableMember& member);
    ~TEditStatusForm() override;

    const TStatusTableMember& Member() const { return m_member; }

    QFrame* Panel1 = nullptr;
    TQZDBEdit* QZDBEdit1 = nullptr;      // the name
    TQZDBComboBox* QZDBComboBox1 = nullptr; // the type, while editing
    TQZDBEdit* QZDBEdit3 = nullptr;      // the type, while browsing
    TQZComboEdit* QZComboEdit2 = nullptr; // the colour box
    TQZDBEdit* QZDBEdit2 = nullptr;      // the note
    TQZNDBGrid* DBGrid1 = nullptr;
    QStackedWidget* TypeStack = nullptr;
    // The colour dialog of this opening: it starts from the colour chosen
    // last in it (black at first).
    QColorDialog* ColorDialog = nullptr;

    TFieldsDataArray FieldsData;
    TCheckDataArray CheckData;
    TInsertDataArray InsertData;
    TEditDataArray EditData;

    // The colour a status text names; invalid for an empty or unreadable text.
    static QColor StatusColor(const QString& text);

protected:
    void FormCreate() override;
    void FormShow() override;
    void button_saveClick(QObject* Sender) override;

    void QueryBeforePost(TQZDataSet& DataSet);
    void QueryBeforeDelete(TQZDataSet& DataSet);
    void QueryAfterScroll(TQZDataSet& DataSet);
    void DSStateChange(QObject* Sender);
    void QZComboEdit2ButtonClick();
    void DBGrid1ApplyCellAttr(TQZField* field, int row, TCellCanvas& canvas);

private:
    void BuildControls();
    void BuildDefinitions();
    void RefreshColorBox();
    void SetColorBox(quint32 color);

    TStatusTableMember m_member;
    QColor m_lastColor = Qt::black;
};

class TEditRoomStatusForm : public TEditStatusForm {
    Q_OBJECT
public:
    explicit TEditRoomStatusForm(QWidget* owner = nullptr)
        : TEditStatusForm(owner, TStatusTableMember::RoomStatus())
    {
    }
};

class TEditSeeClientStatusForm : public TEditStatusForm {
    Q_OBJECT
public:
    explicit TEditSeeClientStatusForm(QWidget* owner = nullptr)
        : TEditStatusForm(owner, TStatusTableMember::SeeClientStatus())
    {
    }
};

class TEditReturnRoomStatusForm : public TEditStatusForm {
    Q_OBJECT
public:
    explicit TEditReturnRoomStatusForm(QWidget* owner = nullptr)
        : TEditStatusForm(owner, TStatusTableMember::ReturnRoomStatus())
    {
    }
};
