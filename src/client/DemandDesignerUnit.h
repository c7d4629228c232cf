#pragma once
// The contact layout's designer as the viewing-client window's contact page
// and the contact log of one client open it, and what a changed layout
// brings about, the same from either: the layout rows are read again, the
// host's contact list is rebuilt from them while "正在处理数据......" shows,
// and every user's saved column layouts of the three contact grids (the
// viewing-client window's contact page, the contact log, the same-telephone
// list) are deleted, whichever of them the designer was opened from, so that
// the new columns show with their default widths for everyone. The flag
// DemandLayoutChanged then tells the next contact log that closes to drop
// its grid's layouts once more and clear it.
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractButton;
class QLabel;
class QStackedWidget;
class QWidget;
class TQZNDBGrid;
class TQZQuery;

// "正在处理数据......" (隶书, bold, `fontPixels` high, on $F1E16D), the
// panel a client window brings to the front while it applies a new layout.
QLabel* MakeLayoutBusyPanel(QWidget* parent, int fontPixels);

// The captions made from the contact log's title: the contact-log button
// (title + "资料") and the option that shows the contact page ("显示编辑" +
// title + "资料"); either may be missing.
void RetitleContactControls(QAbstractButton* contactButton, QAbstractButton* contactPageOption);

struct TDemandDesignerHost {
    TQZQuery* LayoutQuery = nullptr; // the contact layout rows the designer edits
    TQZQuery* Contacts = nullptr;    // the host's contact query
    TQZNDBGrid* Grid = nullptr;      // its grid
    // The stack that holds the grid's page and the busy panel.
    QStackedWidget* Pages = nullptr;
    QWidget* Busy = nullptr;
    QWidget* Shown = nullptr;
    QPointer<QAbstractButton> ContactButton;
    QPointer<QAbstractButton> ContactPageOption;
    // Further captions of the host that carry the title.
    std::function<void()> Retitle;
    // Orders the fields, builds the columns and reads the list again.
    std::function<void()> Rebuild;
};

// Shows the designer ("SetClientDemandFieldForm") on the host's layout rows.
// Whatever it did, the captions are rewritten (it may have renamed the log);
// when it changed the layout, the consequences above follow. A layout table
// that cannot be emptied is said ("恢复默认显示设置过程发生错误") and the
// rebuild goes on. Returns whether the layout changed. The caller has
// checked that the user is an administrator.
bool RunDemandLayoutDesigner(const TDemandDesignerHost& host, QWidget* owner);
