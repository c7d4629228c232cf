#pragma once
// A component's Tag: a whole number kept in the dynamic property "qzTag".
#include <QObject>
#include <QVariant>

inline int QZTag(const QObject* object)
{
    return object ? object->property("qzTag").toInt() : 0;
}
inline void SetQZTag(QObject* object, int tag)
{
    if (object)
        object->setProperty("qzTag", tag);
}
