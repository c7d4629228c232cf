#pragma once
// A page control that refuses to change pages while linked data is being
// edited, or while its master data set is empty.
#include "QZColorUnit.h"
#include "QZDataLink.h"

#include <QPointer>
#include <QTabWidget>
#include <functional>

class TQZPageControl : public QTabWidget {
    Q_OBJECT
public:
    // Asked before the user changes the page; setting AllowChange false refuses.
    using TChangingEvent = std::function<void(QObject* Sender, bool& AllowChange)>;

    explicit TQZPageControl(QWidget* parent = nullptr);

    QPointer<TQZBaseDataSource> DataSource1, DataSource2, DataSource3, DataSource4, DataSource5, DataSource6,
        DataSource7;
    QPointer<TQZDataSet> QyMaster;
    // Stored with the control; it does not draw with it.
    TColor Color = clBtnFace;

    // The form's handler; after InstallChangeGuard the guard calls it.
    TChangingEvent OnChanging;
    // Takes over the form's OnChanging, puts the guard in its place and
    // gives the tabs the hand cursor.
    void InstallChangeGuard();
    bool ChangeGuardInstalled() const { return m_guarded; }

    // Whether the user may leave the current page now (asks the guard or
    // the form's handler).
    bool CanChange();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool Guard();
    TChangingEvent m_formOnChanging;
    bool m_guarded = false;
};
