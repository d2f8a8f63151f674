#pragma once

#include "MainQueue.h"

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <utility>

class QQmlEngine;
class QJSEngine;

// The soundboard's selection model: the cells held down right now, in the order they were pressed.
// Changes are posted to the main queue, so a caller sees its own request only on a later turn.
class SoundBoardManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Each entry is {"row": r, "column": c}.
    Q_PROPERTY(QVariantList selectedCells READ selectedCellList NOTIFY selectedCellsChanged)

public:
    using Cell = std::pair<qint64, qint64>;  // (row, column)

    static constexpr double idleSeconds = 2.0;
    static constexpr qsizetype maximumCells = 6;

    // Starts the repeating idle check on the current main queue; the first check comes 1.0 s later.
    explicit SoundBoardManager(QObject* parent = nullptr);
    ~SoundBoardManager() override;

    // The one instance of the run, created on first use and never destroyed.
    static SoundBoardManager& shared();
    static SoundBoardManager* create(QQmlEngine*, QJSEngine*);

    const QList<Cell>& selectedCells() const { return m_selectedCells; }
    QVariantList selectedCellList() const;
    Q_INVOKABLE bool isSelected(qint64 row, qint64 column) const;
    double latest() const { return m_latest; }
    const std::shared_ptr<RepeatingTimer>& monitorTimer() const { return m_monitorTimer; }

    Q_INVOKABLE void selectCell(qint64 row, qint64 column);
    Q_INVOKABLE void deselectCell(qint64 row, qint64 column);
    Q_INVOKABLE void deselectAll();

    // The timer's tick; nothing else calls it.
    void periodicSanityCheck();

signals:
    void selectedCellsChanged();

private:
    void addCell(qint64 row, qint64 column);
    void removeCell(qint64 row, qint64 column);
    void clearCells();
    void setSelectedCells(QList<Cell> cells);

    QList<Cell> m_selectedCells;
    double m_latest;
    std::shared_ptr<RepeatingTimer> m_monitorTimer;
};
