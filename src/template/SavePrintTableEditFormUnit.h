#pragma once
// TSavePrintTableEditForm ("报表模板资料录入编辑窗口"): the templates of the
// designer's slot and kind, from which the designer opens one; their titles
// are changed and templates deleted (body and row together) here too. It
// works on the designer's TTemplateStore, which stands on the row chosen
// when the window closes with "确定[F3]".
#include "QZDialogUnit.h"

class QPushButton;
class TQZDataSource;
class TQZDBEdit;
class TQZNDBGrid;
class TTemplateStore;

class TSavePrintTableEditForm final : public TQZDialog {
    Q_OBJECT
public:
    TSavePrintTableEditForm(QWidget* owner, TTemplateStore& store, const QString& kind);
    ~TSavePrintTableEditForm() override;

    TQZDataSource* DS = nullptr;
    TQZDBEdit* EditName = nullptr; // "报表模板标题", PRINT_NAME
    TQZNDBGrid* DBGrid = nullptr;
    QPushButton* button_Ok = nullptr;
    QPushButton* button_add = nullptr; // hidden and off
    QPushButton* button_edit = nullptr;
    QPushButton* button_delete = nullptr;
    QPushButton* button_save = nullptr;
    QPushButton* button_cancel = nullptr;
    QPushButton* button_All = nullptr; // hidden and off
    QPushButton* button_close = nullptr;

    void button_OkClick();
    void button_editClick();
    void button_deleteClick();
    void button_saveClick();
    void button_cancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    bool Editing() const;
    bool ListEmpty() const;
    bool MayClose();
    void StateChanged();

    TTemplateStore& m_store;
    QString m_kind;
};
