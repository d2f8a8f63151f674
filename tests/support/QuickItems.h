#pragma once

#include <QQuickItem>

// The item named `name` in the visual tree under `item`: delegates of repeaters have no object parent,
// so QObject::findChild misses them.
inline QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}
