#pragma once
// The slot dialog of the room field designer ("字段选择窗口"): the caption of
// one slot, the room column placed there, its input mode and whether it is a
// sort key. It checks the choice against the rest of the layout and writes
// SYS_ROOM_FIELD_TABLE itself when the user confirms; an empty caption clears
// the slot. The designer sets the public fields, shows it modally and, after
// result 1, reads back what was saved. "关闭", the close box and Esc end it
// with result 2 and write nothing.
#include "QZDialogUnit.h"

#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class TQZComboBox;
class TQZDataSet;
class TQZEdit;
class TQZUpdateSQL;

class TSelectRoomFieldForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TSelectRoomFieldForm(QWidget* parent = nullptr);
    ~TSelectRoomFieldForm() override;

    // In: the slot's row (empty for an empty slot). Out after a save: what
    // was written; after a clear DisplayName is "未定义" and the rest empty.
    QString FieldName;
    QString DisplayName;
    QString FieldType;
    QString FindType;
    QString FieldWidth;
    QString DisplayWidth;
    QString Slot;  // "1" … "33"; unchanged

    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    TQZEdit* QZEdit1 = nullptr;          // 字段名称
    TQZComboBox* QZComboBox1 = nullptr;  // 字段选择
    TQZComboBox* QZComboBox2 = nullptr;  // 输入方式选择
    QCheckBox* CheckBox1 = nullptr;      // 是排序字段
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;
    // The chosen column's row, read and written through its writer.
    TQZDataSet* Query = nullptr;
    TQZUpdateSQL* QueryWriter = nullptr;

    void FormShow();
    void QZComboBox1Change();
    void Button_okClick();
    void Button_CloseClick();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetMode(bool chosen, bool locked);
    void ClearSlot();
    void SaveSlot(const QString& caption);
    bool WriteRow(const QString& column, const QString& previous, const QString& caption, const QString& type,
                  const QString& mode, const QString& displayWidth, const QString& width);
};
