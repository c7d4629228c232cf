#pragma once
// The room field designer ("房产字段设置窗口"): a mock-up of the room form, one
// button per slot captioned with the caption of the column placed there (or
// "未定义") and beside it a read-only editor of the kind the room form shows
// for that column. A slot's button opens the slot dialog for that slot; a
// saved slot takes its new caption and placeholder at once. The window writes
// nothing itself. The caller hands its open layout query over, shows the
// window modally and afterwards reads Changed: set once a slot was saved or
// cleared, when the room list's columns are to be rebuilt.
#include "QZDialogUnit.h"
#include "QZSlotLayoutUnit.h"

#include <array>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class TQZDataSet;

class TSetRoomFieldForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TSetRoomFieldForm(QWidget* parent = nullptr);
    ~TSetRoomFieldForm() override;

    TQZDataSet* LayoutQuery = nullptr;  // only read
    bool Changed = false;

    QFrame* Panel1 = nullptr;   // the mock-up
    QFrame* Panel2 = nullptr;   // the command panel
    QLabel* Label1 = nullptr;   // the note on text lengths
    QPushButton* Button_Close = nullptr;
    // SpeedButton(n): the button of slot n, 1 … 33.
    QToolButton* SpeedButton(int slot) const { return m_buttons.at(size_t(slot)); }
    TSlotLayoutHost& Layout() { return m_layout; }

    void ApplyDesignerLayout();
    // The click of slot n's button.
    void SpeedButtonClick(int slot);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::array<QToolButton*, 34> m_buttons{};
    TSlotLayoutHost m_layout;
    bool m_laidOut = false;
};
