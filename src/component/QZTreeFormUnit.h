#pragma once
// The frame of the tree windows (the property browser, the returned and the
// viewing clients, the employees): the window's body becomes the tree in a
// panel of its own on the left and, on the right, a heading strip with its
// 3-D label over the stacked panes, with the bar of radio buttons that switch
// the view under them. A window names its panels and gives their sizes; the
// controls get those names, parents, places and tab order whichever window
// builds them, and keep their places as the window is resized: the label
// spans its heading, and the inner panels a window asks for stay centred in
// theirs.
#include "QZBaseFormUnit.h"
#include "QZColorUnit.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QRect>

#include <functional>
#include <optional>
#include <vector>

class QRadioButton;
class QStackedWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TQZ3DLabel;
class TQZTreeView;

// A frame with a name: `shape` QFrame::NoFrame or QFrame::Panel.
QFrame* NamedFrame(QWidget* parent, const char* name, QFrame::Shape shape = QFrame::NoFrame);

// A tree named "QZTreeView" filling `panel`, `margin` pixels from its edges:
// no header, not edited in place.
TQZTreeView* PanelTree(QWidget* panel, int margin);

struct TTreeFrameShape {
    const char* TreePanel = "";
    int TreeWidth = 220;
    int TreeMargin = 2;
    std::optional<TColor> TreeColor{}; // the tree panel's ground, where it has its own
    QList<QIcon> TreeImages{};
    const char* Heading = "";
    int HeadingHeight = 23;
    QRect Label{5, 2, 100, 19}; // the 3-D label's place in the heading
    // The label spans the heading, 5 pixels from either end, as the heading is
    // resized; otherwise it keeps the size it is given (and does not size
    // itself to its text).
    bool LabelSpans = true;
    const char* Pages = "";
    // The tree's handlers: a node about to show its children for the first
    // time, and the current node changed (its faults reported as a command's).
    std::function<void(QTreeWidgetItem* node)> NodeExpanding{};
    std::function<void(QTreeWidgetItem* node)> NodeChanged{};
};

// What the frame made that a window keeps by its own names.
struct TTreeFrame {
    QFrame* TreePanel = nullptr;
    QFrame* Heading = nullptr;
    QStackedWidget* Pages = nullptr;
    QVBoxLayout* Side = nullptr; // heading and panes, top down; the bars under the panes go here
};

// How an inner panel is kept centred in its outer panel.
enum class TCentring {
    Across,      // across only: the inner keeps its top
    Both,        // across and upright, halves rounded away from zero
    BothFromTop, // across and upright, halves rounded down, never above the outer's top
};

// A radio button of the view switch: chosen, it runs `Chosen`.
struct TViewChoice {
    const char* Name;
    QString Caption;
    std::function<void()> Chosen;
};

struct TViewSwitchShape {
    const char* Bar = "";
    int Height = 30;
    const char* Inner = "";
    int Margin = 2; // the buttons' distance from the inner panel's top and bottom
    TCentring Centring = TCentring::Across;
    std::vector<TViewChoice> Choices{}; // the first is chosen at the start
};

struct TViewSwitch {
    QFrame* Bar = nullptr;
    QFrame* Inner = nullptr;
    QList<QRadioButton*> Buttons;
};

class TQZTreeForm : public TQZDForm {
    Q_OBJECT
public:
    explicit TQZTreeForm(QWidget* owner = nullptr);
    ~TQZTreeForm() override;

    TQZTreeView* QZTreeView = nullptr;
    TQZ3DLabel* QZ3DLabel1 = nullptr;

protected:
    // Takes Panel1 out of the body and puts the tree panel beside it; Panel1
    // then holds the heading over the stacked panes. Called once, before the
    // panes are made (they come after the tree and the heading in tab order).
    TTreeFrame BuildTreeFrame(const TTreeFrameShape& shape);
    // The bar of the view switch under the panes; made after the panes.
    TViewSwitch AddViewSwitch(const TViewSwitchShape& shape);
    // Keeps `inner` centred in `outer` from now on.
    void KeepCentred(QWidget* outer, QWidget* inner, TCentring centring = TCentring::Across);
    // The heading's new text, its label fitted to the heading again.
    void ShowHeading(const QString& caption);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitHeadingLabel();

    struct TCentred {
        QWidget* Inner;
        TCentring Centring;
    };
    QFrame* m_heading = nullptr;
    QVBoxLayout* m_side = nullptr;
    QRect m_label;
    bool m_labelSpans = true;
    QHash<QObject*, TCentred> m_centred;
};
