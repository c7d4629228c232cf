/*
 * Cleans text values on their way into a query and passes other types through unchanged.
 */
#include "QZBind.h"

#include "QZDialect.h"

QVariant BoundValue(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    // One such character sends the whole text through StorableText, even when the surrogate
    // belongs to a valid pair.
    for (const QChar c : text)
        if (c.isSurrogate() || c.isNull())
            return StorableText(text);
    return value;
}

void BindValues(QSqlQuery& q, const QVariantList& values)
{
    for (const QVariant& v : values)
        q.addBindValue(BoundValue(v));
}

void BindValue(QSqlQuery& q, int position, const QVariant& value) { q.bindValue(position, BoundValue(value)); }

void BindValue(QSqlQuery& q, const QString& placeholder, const QVariant& value)
{
    q.bindValue(placeholder, BoundValue(value));
}
