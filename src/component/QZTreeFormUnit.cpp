/*
 * Builds the body shared by the tree windows and then keeps its geometry by watching resize
 * events. BuildTreeFrame has to run first: it makes the tree, the heading and the stacked pages,
 * and stores the pointers that AddViewSwitch, ShowHeading and the event filter use later. The
 * heading's label and the centred inner panels are in no layout, so eventFilter places them again
 * whenever their outer widget is resized.
 */
#include "QZTreeFormUnit.h"

#include "QZ3DLabelUnit.h"
#include "QZErrorUnit.h"
#include "QZTreeViewUnit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

QFrame* NamedFrame(QWidget* parent, const char* name, QFrame::Shape shape)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(shape);
    return f;
}

TQZTreeView* PanelTree(QWidget* panel, int margin)
{
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(margin, margin, margin, margin);
    auto* tree = new TQZTreeView(panel);
    tree->setObjectName(QStringLiteral("QZTreeView"));
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(tree);
    return tree;
}

TQZTreeForm::TQZTreeForm(QWidget* owner) : TQZDForm(owner) {}

TQZTreeForm::~TQZTreeForm() = default;

TTreeFrame TQZTreeForm::BuildTreeFrame(const TTreeFrameShape& shape)
{
    TTreeFrame frame;
    // removeWidget only takes Panel1 out of the layout and does not delete it. It goes back in
    // beside the tree panel with stretch 1, so it takes all the width that the fixed tree panel
    // leaves.
    BodyLayout()->removeWidget(Panel1);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    frame.TreePanel = NamedFrame(this, shape.TreePanel);
    frame.TreePanel->setFixedWidth(shape.TreeWidth);
    // A plain child widget does not paint its Window colour unless autoFillBackground is on, so
    // the palette alone would show nothing.
    if (shape.TreeColor) {
        frame.TreePanel->setAutoFillBackground(true);
        QPalette ground = frame.TreePanel->palette();
        ground.setColor(QPalette::Window, ColorOf(*shape.TreeColor));
        frame.TreePanel->setPalette(ground);
    }
    QZTreeView = PanelTree(frame.TreePanel, shape.TreeMargin);
    if (!shape.TreeImages.isEmpty())
        QZTreeView->Images = shape.TreeImages;
    // An unset handler is not connected, because calling an empty std::function throws.
    if (shape.NodeExpanding)
        connect(QZTreeView, &TQZTreeView::Expanding, this, shape.NodeExpanding);
    if (shape.NodeChanged)
        connect(QZTreeView, &TQZTreeView::Change, this, QZGuarded(shape.NodeChanged, this));
    body->addWidget(frame.TreePanel);
    body->addWidget(Panel1, 1);
    BodyLayout()->addLayout(body, 1);

    frame.Side = new QVBoxLayout(Panel1);
    frame.Side->setContentsMargins(0, 0, 0, 0);
    frame.Side->setSpacing(0);
    frame.Heading = NamedFrame(Panel1, shape.Heading, QFrame::Panel);
    frame.Heading->setFixedHeight(shape.HeadingHeight);
    QZ3DLabel1 = new TQZ3DLabel(frame.Heading);
    QZ3DLabel1->setObjectName(QStringLiteral("QZ3DLabel1"));
    if (!shape.LabelSpans)
        QZ3DLabel1->SetAutoSize(false);
    QZ3DLabel1->SetAlignment(Qt::AlignHCenter);
    QZ3DLabel1->setGeometry(shape.Label);
    if (shape.LabelSpans)
        frame.Heading->installEventFilter(this);
    frame.Side->addWidget(frame.Heading);

    frame.Pages = new QStackedWidget(Panel1);
    frame.Pages->setObjectName(QString::fromLatin1(shape.Pages));
    frame.Side->addWidget(frame.Pages, 1);

    // Kept for the later calls: AddViewSwitch adds its bar to m_side, and the label is fitted from
    // m_heading or m_label.
    m_heading = frame.Heading;
    m_side = frame.Side;
    m_label = shape.Label;
    m_labelSpans = shape.LabelSpans;
    return frame;
}

TViewSwitch TQZTreeForm::AddViewSwitch(const TViewSwitchShape& shape)
{
    TViewSwitch view;
    view.Bar = NamedFrame(Panel1, shape.Bar, QFrame::Panel);
    view.Bar->setFixedHeight(shape.Height);
    view.Inner = NamedFrame(view.Bar, shape.Inner);
    auto* row = new QHBoxLayout(view.Inner);
    row->setContentsMargins(4, shape.Margin, 4, shape.Margin);
    row->setSpacing(24);
    for (const TViewChoice& choice : shape.Choices) {
        // Radio buttons with the same parent exclude each other, so each switch has its own inner
        // panel as their parent.
        auto* b = new QRadioButton(choice.Caption, view.Inner);
        b->setObjectName(QString::fromLatin1(choice.Name));
        row->addWidget(b);
        view.Buttons << b;
    }
    if (!view.Buttons.isEmpty())
        view.Buttons.first()->setChecked(true);
    // No layout of the bar sizes the inner panel, so it takes its size here, once the buttons are
    // in it; centring uses that size.
    view.Inner->adjustSize();
    m_side->addWidget(view.Bar);
    KeepCentred(view.Bar, view.Inner, shape.Centring);
    // Connected after the first is chosen: the opening choice runs nothing.
    for (int i = 0; i < view.Buttons.size(); ++i)
        connect(view.Buttons[i], &QRadioButton::toggled, this,
                QZGuarded([chosen = shape.Choices[size_t(i)].Chosen](bool on) {
                    // Choosing another button toggles two of them, the old one off and the new one
                    // on; only the one going on runs its choice.
                    if (on && chosen)
                        chosen();
                }, this));
    return view;
}

void TQZTreeForm::KeepCentred(QWidget* outer, QWidget* inner, TCentring centring)
{
    // Nothing moves yet: the first centring comes with the next resize of outer. A second call for
    // the same outer replaces its entry, and inner must live as long as outer is resized.
    m_centred.insert(outer, {inner, centring});
    outer->installEventFilter(this);
}

void TQZTreeForm::ShowHeading(const QString& caption)
{
    QZ3DLabel1->SetCaption(caption);
    FitHeadingLabel();
}

void TQZTreeForm::FitHeadingLabel()
{
    // A heading 300 pixels wide gives a label of 290 starting at 5; one narrower than 10 gives
    // width 0, not a negative one. A label that does not span gets back the width from the shape
    // after a new caption.
    if (m_labelSpans)
        QZ3DLabel1->setGeometry(5, QZ3DLabel1->y(), qMax(0, m_heading->width() - 10), QZ3DLabel1->height());
    else
        QZ3DLabel1->setGeometry(QZ3DLabel1->x(), QZ3DLabel1->y(), m_label.width(), QZ3DLabel1->height());
}

bool TQZTreeForm::eventFilter(QObject* watched, QEvent* event)
{
    // The widget already has its new size when this event arrives, so width() and height() are
    // current. The event is passed on in every case.
    if (event->type() == QEvent::Resize) {
        if (watched == m_heading) {
            FitHeadingLabel();
        } else if (auto it = m_centred.constFind(watched); it != m_centred.constEnd()) {
            const auto* outer = static_cast<QWidget*>(watched);
            QWidget* inner = it->Inner;
            const int left = int(std::lround((outer->width() - inner->width()) / 2.0));
            int top = inner->y();
            // With 5 pixels of height to spare, Both puts the top at 3 and BothFromTop at 2. With
            // an inner panel 5 pixels too tall, Both gives -3 and BothFromTop 0.
            if (it->Centring == TCentring::Both)
                top = int(std::lround((outer->height() - inner->height()) / 2.0));
            else if (it->Centring == TCentring::BothFromTop)
                top = qMax(0, (outer->height() - inner->height()) / 2);
            inner->move(left, top);
        }
    }
    return TQZDForm::eventFilter(watched, event);
}
