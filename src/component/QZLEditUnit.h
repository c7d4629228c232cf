#pragma once
// The unit-caption edits: money, area and rate fields with a fixed caption
// such as "元", "万元", "平米" or "%" inside their right end.
#include "QZComboEditUnit.h"

#include <QLabel>

class TQZLCustomComboEdit : public TQZButtonEditBase {
    Q_OBJECT
public:
    explicit TQZLCustomComboEdit(QWidget* parent = nullptr);

    QString ButtonCaption() const { return m_label->text(); }
    void SetButtonCaption(const QString& caption) { m_label->setText(caption); }
    QFont ButtonFont() const { return m_label->font(); }
    void SetButtonFont(const QFont& font) { m_label->setFont(font); }
    TColor ButtonColor() const { return m_buttonColor; }
    void SetButtonColor(TColor color);
    int ButtonWidth() const { return m_width; }
    void SetButtonWidth(int width);

    QLabel* CaptionLabel() const { return m_label; }

protected:
    int ElementWidth() const override { return m_width; }
    // Times take digits and ":" here.
    QChar FilterChar(QChar key, const QString& text, bool selectionFromStart) override;
    bool FiltersText() const override;
    // This family leaves the input method alone.
    bool SwitchesInputMethod() const override { return false; }
    void ApplyColor() override;

private:
    QLabel* m_label = nullptr;
    TColor m_buttonColor = clWindow;
    int m_width = 21;
};

class TQZLComboEdit : public TQZLCustomComboEdit {
    Q_OBJECT
public:
    explicit TQZLComboEdit(QWidget* parent = nullptr) : TQZLCustomComboEdit(parent) {}
};

// The unit-caption edit bound to a field of a data set.
class TQZLDBComboEdit : public TQZFieldBoundComboEdit<TQZLCustomComboEdit> {
    Q_OBJECT
public:
    explicit TQZLDBComboEdit(QWidget* parent = nullptr) : TQZFieldBoundComboEdit(parent) {}
};
