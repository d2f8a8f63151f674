#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <algorithm>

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

// The topmost item under `scenePoint` that draws something there: children in paint order (their z,
// then their order), skipping what is hidden, fully transparent or clipped away, and items that
// draw nothing of their own (plain items, touch areas, loaders). Unlike QQuickItem::childAt, it
// honours z and looks at every level.
inline QQuickItem* topmostDrawnItem(QQuickItem* item, QPointF scenePoint)
{
    if (!item->isVisible() || item->opacity() <= 0.0)
        return nullptr;
    const bool inside = item->contains(item->mapFromScene(scenePoint));
    if (item->clip() && !inside)
        return nullptr;
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (QQuickItem* found = topmostDrawnItem(*it, scenePoint))
            return found;
    }
    return inside && item->flags().testFlag(QQuickItem::ItemHasContents) ? item : nullptr;
}

inline QQuickItem* topmostDrawnItem(QQuickWindow* window, QPointF scenePoint)
{
    return topmostDrawnItem(window->contentItem(), scenePoint);
}

// `item` is `ancestor` or lies inside it.
inline bool isWithin(const QQuickItem* item, const QQuickItem* ancestor)
{
    for (; item; item = item->parentItem()) {
        if (item == ancestor)
            return true;
    }
    return false;
}

// What a test prints of an item: its name, or its type and nearest named ancestor.
inline QString describeItem(const QQuickItem* item)
{
    if (!item)
        return QStringLiteral("nothing");
    QString text = QString::fromLatin1(item->metaObject()->className());
    for (const QQuickItem* up = item; up; up = up->parentItem()) {
        if (!up->objectName().isEmpty())
            return text + QStringLiteral(" in ") + up->objectName();
    }
    return text;
}

// Draws one frame of `window`. A window holds touch moves back until its next frame, as on a real
// screen: a test that moves a finger draws a frame before it looks at what the move did.
inline bool drawFrame(QQuickWindow* window)
{
    QSignalSpy frame(window, &QQuickWindow::frameSwapped);
    window->update();
    return frame.wait(2000);
}
