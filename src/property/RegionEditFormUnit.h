#pragma once
// The editor of a project or a building: order, name, land areas, the
// node's figures and its formatted description. It works on the property
// browser's region query, handed in with the browser's tree: a save changes
// the browser's current row in place and puts the node into the tree.
//
// Calling order: make it, set Rights, RegionTree, RegionQuery, IsAdd or
// IsEdit and IsProject (in edit mode also load Editor with the node's
// description), run it modally; afterwards read Editor back and cancel a
// change still pending on the region query. The editor's field and check
// definitions stay on the region query while it lives; the caller's come
// back when it goes.
//
// A node's row and its description are stored in one transaction: when the
// description cannot be stored neither is, and the editor stays in edit with
// what was typed.
#include "QZBorrowedQueryUnit.h"
#include "QZEditUnit.h"
#include "QZPopFormUnit.h"
#include "QZQueryUnit.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QToolButton>

class TQZTreeView;

class TRegionEditForm : public TQZBasePopForm {
    Q_OBJECT
public:
    explicit TRegionEditForm(QWidget* owner = nullptr);
    ~TRegionEditForm() override;

    // Set by the caller before showing.
    QPointer<TQZQuery> RegionQuery;
    QPointer<TQZTreeView> RegionTree;
    bool IsAdd = false;
    bool IsEdit = false;
    bool IsProject = false;

    QFrame* Panel4 = nullptr;
    TQZDBEdit* QZDBEdit14 = nullptr; // ORDER_ID
    QLabel* Label1 = nullptr;
    TQZDBEdit* QZDBEdit3 = nullptr;  // REGION_NAME
    TQZDBEdit* QZDBEdit1 = nullptr;  // REGION_HOLD_AREA
    TQZDBEdit* QZDBEdit2 = nullptr;  // BUILD_HOLD_AREA
    TQZDBEdit* QZDBEdit4 = nullptr;  // SUM_ROOM_NUMBER
    TQZDBEdit* QZDBEdit5 = nullptr;  // SUM_CAR_NUMBER
    TQZDBEdit* QZDBEdit6 = nullptr;  // SUM_PUBLIC_AREA
    TQZDBEdit* QZDBEdit7 = nullptr;  // SUM_INSIDE_AREA
    TQZDBEdit* QZDBEdit8 = nullptr;  // SUM_BUILD_AREA
    QFrame* Panel3 = nullptr;
    QFrame* StandardToolBar = nullptr;
    TQZComboBox* FontName = nullptr;
    TQZEdit* FontSize = nullptr;
    QToolButton* UpDown1Up = nullptr;
    QToolButton* UpDown1Down = nullptr;
    QToolButton* Button_Font = nullptr;
    QToolButton* BoldButton = nullptr;
    QToolButton* ItalicButton = nullptr;
    QToolButton* UnderlineButton = nullptr;
    QToolButton* LeftAlign = nullptr;
    QToolButton* CenterAlign = nullptr;
    QToolButton* RightAlign = nullptr;
    QTextEdit* Editor = nullptr;

    TFieldsDataArray FieldsData;
    TCheckDataArray CheckData;
    // The caller's own definitions come back on its query when the editor goes.
    TQZBorrowedDefinitions Borrowed;

    void Button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_cancelClick(QObject* Sender) override;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void BuildToolBar();
    bool Editable() const;
    void DSStateChange();
    void AreaChanged(TQZDBEdit* edit);
    void SetArea(const char* field, double value);
    void MergeFormat(const QTextCharFormat& format);
    void FontNameChange();
    void FontSizeChange();
    void StepFontSize(int step);
    void StyleButtonClick(QToolButton* button);
    void AlignClick(QToolButton* button);
    void Button_FontClick();
    void RefreshToolBar();
    void LimitText(int position, int added);

    bool m_updating = false;      // the tool bar is being refreshed
    bool m_sharedTyping = false;  // the shared area is being typed
    bool m_buildingTyping = false;
    bool m_limiting = false;
};
