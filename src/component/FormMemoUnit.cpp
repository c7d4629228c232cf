/*
 * Shows one field of a data source's current record in a small window that stays on top, either as
 * plain text or as a picture. BindMemo and BindImage decide which of the two stacked controls is
 * visible. The picture control reloads itself on the source's DataChanged signal, so it follows
 * the record; the text goes through a field data link. Unbind detaches both controls but leaves
 * their visibility alone.
 */
#include "FormMemoUnit.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStackedLayout>

QPointer<TFormMemo> FormMemo;

// --- picture control -----------------------------------------------------------

TQZDBImage::TQZDBImage(QWidget* parent) : QLabel(parent) {}

void TQZDBImage::Bind(TQZBaseDataSource* source, const QString& fieldName)
{
    // Dropping the old connection first keeps a rebind from leaving two reloads per change.
    disconnect(m_conn);
    m_source = fieldName.isEmpty() ? nullptr : source;
    m_fieldName = m_source ? fieldName.toUpper() : QString();
    if (m_source)
        m_conn = connect(m_source, &TQZBaseDataSource::DataChanged, this, [this] { Load(); });
    Load();
}

void TQZDBImage::Load()
{
    // Cleared up front, so an unbound control, a closed or empty data set and a null field all end
    // with no picture.
    m_image = QImage();
    TQZDataSet* ds = m_source ? m_source->DataSet() : nullptr;
    if (ds && ds->Active() && !ds->IsEmpty()) {
        if (const TQZField* f = ds->FindField(m_fieldName)) {
            const QVariant v = f->Value();
            if (!f->IsNull())
                m_image.loadFromData(v.toByteArray()); // not a picture: stays empty
        }
    }
    update();
}

void TQZDBImage::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.drawImage(rect(), m_image);
}

// --- the window ------------------------------------------------------------------

TFormMemo::TFormMemo(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormMemo"));
    setWindowTitle(QStringLiteral("Memofield"));
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // StackAll lets both controls show at once, so hide() and show() alone choose the visible one.
    layout->setStackingMode(QStackedLayout::StackAll);
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1Link = new TQZFieldDataLink(DBMemo1);
    DBImage1 = new TQZDBImage(this);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    layout->addWidget(DBMemo1);
    layout->addWidget(DBImage1);
    DBImage1->hide();
    resize(461, 161);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormMemo::BindMemo(TQZBaseDataSource* source, const QString& fieldName)
{
    DBImage1->hide();
    // Unbinding also frees the old image.
    DBImage1->Bind(nullptr, {});
    DBMemo1Link->SetDataSource(source);
    DBMemo1Link->SetFieldName(fieldName);
    DBMemo1->show();
}

void TFormMemo::BindImage(TQZBaseDataSource* source, const QString& fieldName)
{
    DBMemo1->hide();
    DBImage1->Bind(source, fieldName);
    DBImage1->show();
}

void TFormMemo::Unbind()
{
    DBMemo1Link->SetFieldName({});
    DBMemo1Link->SetDataSource(nullptr);
    DBImage1->Bind(nullptr, {});
}
