#pragma once
// The choice of the region to copy ("房产复制选择窗口"): the project tree,
// opened only down to the level of the browser's selected node, so that the
// nodes one level below it are the ones that can be accepted. The root lists
// every project for an administrator or a holder of the window's management
// right (AllProjects), and otherwise only the user's own projects, whether or
// not project rights are switched on. "确定" is also what Esc clicks.
#include "SelectPickersUnit.h"

class TSelectCopyRegionForm : public TTreePickerForm {
    Q_OBJECT
public:
    explicit TSelectCopyRegionForm(QWidget* parent = nullptr);

    bool AllProjects = false;
    // The tree level of the browser's selected node (1 a project … 3 a unit).
    int TargetLevel = 0;
    QString RegionID;
    QString RegionName;
    // The level of the node accepted with OK.
    int SelectedLevel = 0;

    void Button_OKClick() override;

protected:
    void TreeExpanding(QTreeWidgetItem* node) override;
    void TreeChange(QTreeWidgetItem* node) override;
    void showEvent(QShowEvent* event) override;
};
