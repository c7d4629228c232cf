#pragma once
// The radio-choice windows: one option of a radio group, counted from 1.
#include "QZDialogUnit.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QPushButton>

// The radio group of the choice windows.
class TQZRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TQZRadioGroup(QWidget* parent = nullptr);
    void SetItems(const QStringList& items);
    QStringList Items() const;
    // The options fill the columns top down, one column after another.
    void SetColumns(int columns);
    int Columns() const { return m_columns; }
    int Count() const { return int(m_buttons.buttons().size()); }
    // 0-based, -1 for none.
    int ItemIndex() const { return m_buttons.checkedId(); }
    void SetItemIndex(int index);
    QAbstractButton* Button(int index) const { return m_buttons.button(index); }

private:
    void PlaceButtons();
    QButtonGroup m_buttons;
    int m_columns = 1;
};

class TSelectItemForm : public TQZDialog {
    Q_OBJECT
public:
    // The height the radio group has for other counts than 2, 3 or 4 options.
    static constexpr int kDesignGroupHeight = 105;

    explicit TSelectItemForm(QWidget* parent = nullptr);

    TQZRadioGroup* RadioGroup = nullptr;
    QPushButton* Button_ok = nullptr;
    // The chosen option counted from 1 (set by OK).
    int SelectItem = 0;

    void SetItems(const QStringList& items) { RadioGroup->SetItems(items); }

protected:
    void showEvent(QShowEvent* event) override;
    void Button_okClick();
    QHBoxLayout* m_buttons = nullptr;
};

class TSelectItemQueryForm : public TSelectItemForm {
    Q_OBJECT
public:
    explicit TSelectItemQueryForm(QWidget* parent = nullptr);
    QPushButton* Button_Close = nullptr;
};
