#pragma once
// The room models (户型) of one project: "户型资料录入编辑窗口" lists and edits
// them and is the room editors' model picker too (OK and a double click close
// it with the current model). A model is a name, a room structure from its
// value list, the three areas and a remark; its pictures open from the
// window. Opened by name with TRoomModelEditInput, whose Choice is filled for
// the caller: whether the list was saved, and the model chosen with OK.
//
// The room editor then calls ApplyRoomModelChoice on its room row: the model
// gives the room its id and name and, when the model has a built area, its
// three areas, after which the room money follows.
#include "QZComboEditUnit.h"
#include "QZEditUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZLEditUnit.h"
#include "QZPopFormUnit.h"
#include "QZQueryUnit.h"

#include <QLabel>

#include <functional>
#include <memory>
#include <optional>

class TQZNDBGrid;

// The order of the model lists, asked at the first opening in a run and kept
// until the program ends: empty, "ROOM_MODEL" or "BUILD_AREA".
extern QString RoomModelListOrder;

// The area a change of one of the model's areas gives, while the row is
// edited: the shared area typed (its editor has the focus) or the inside area
// changed, with the other of the two not 0, gives the built area as their
// sum; the built area typed, with the inside area not 0, gives the shared
// area as built less inside. The column to write and its value, or nothing.
enum class TModelArea { Shared, Inside, Built };
struct TModelAreaResult {
    QString Column;
    double Value = 0;
};
std::optional<TModelAreaResult> ModelAreaRule(TModelArea changed, double shared, double inside, double built,
                                              bool sharedTyping, bool builtTyping);

// The chosen model into the room row being edited: MODEL_RECORD_ID, and
// ROOM_MODEL where the row holds it as a column of its own (as a lookup it
// follows the id); when the model has a built area also PUBLIC_AREA,
// INSIDE_AREA and BUILD_AREA, and then `moneyFollows` runs (the room editor's
// money rules; a room editor whose rules follow its bound controls needs
// none). A caller whose model list was saved reloads its own list of models
// first, so that a lookup finds the new name. False when nothing was chosen
// or the room is not being edited.
bool ApplyRoomModelChoice(const TRoomModelChoice& choice, TQZDataSet& room,
                          const std::function<void()>& moneyFollows = {});

class TRoomModelEditForm : public TQZBasePopForm, public IQZFormInput<TRoomModelEditInput> {
    Q_OBJECT
public:
    explicit TRoomModelEditForm(QWidget* owner = nullptr);
    ~TRoomModelEditForm() override;

    void TakeInput(const TRoomModelEditInput& input) override;

    // Set by the caller: the project and its name (the heading); Rights.
    QString RegionRecordID;
    QString RegionName;
    // Read by the caller (shared with its input record): the saved flag, set
    // once a save went through, and the model chosen with OK.
    std::shared_ptr<TRoomModelChoice> Choice = std::make_shared<TRoomModelChoice>();

    QLabel* Label1 = nullptr;                 // the heading
    QFrame* Panel1 = nullptr;
    TQZDBEdit* QZDBEdit1 = nullptr;           // ROOM_MODEL
    TQZDBComboEdit* QZDBComboEdit1 = nullptr; // ROOM_FORMAT
    TQZLDBComboEdit* QZLDBComboEdit1 = nullptr; // PUBLIC_AREA
    TQZLDBComboEdit* QZLDBComboEdit2 = nullptr; // INSIDE_AREA
    TQZLDBComboEdit* QZLDBComboEdit3 = nullptr; // BUILD_AREA
    TQZDBEdit* QZDBEdit2 = nullptr;           // NOTE
    TQZNDBGrid* DBGrid1 = nullptr;
    // button_find is the pictures button "户型图片".

    TFieldsDataArray FieldsData;
    TCheckDataArray CheckData;
    TInsertDataArray InsertData;
    TEditDataArray EditData;

    // The structure picked from its value list into the row being edited.
    void PickRoomFormat();
    // The current model's pictures.
    void OpenModelPictures();

protected:
    void FormCreate() override;
    void FormShow() override;
    void button_saveClick(QObject* Sender) override;
    void button_OkClick(QObject* Sender) override;

private:
    void BuildControls();
    void BuildDefinitions();
    void AskListOrder();
    void AreaChanged(TModelArea changed);
    void QueryBeforeDelete(TQZDataSet& DataSet);

    bool m_sharedTyping = false;
    bool m_builtTyping = false;
};
