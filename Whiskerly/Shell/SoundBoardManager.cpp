/*
 * Keeps the list of held cells and passes each request through the main queue. selectCell,
 * deselectCell and deselectAll post a task that runs addCell, removeCell or clearCells on a later
 * turn. Those build a new list, hand it to setSelectedCells, which alone stores it and emits the
 * signal, and stamp m_latest. The repeating timer compares that stamp with the clock and posts a
 * clear once the cells have stayed unchanged for too long.
 */
#include "SoundBoardManager.h"

#include <QPointer>
#include <QQmlEngine>

SoundBoardManager::SoundBoardManager(QObject* parent)
    : QObject(parent), m_latest(Clock::current().now())
{
    // The guard keeps a tick that outlives a test's instance harmless.
    QPointer<SoundBoardManager> self(this);
    m_monitorTimer = MainQueue::main().scheduleRepeating(1.0, [self] {
        if (self)
            self->periodicSanityCheck();
    });
}

SoundBoardManager::~SoundBoardManager()
{
    if (m_monitorTimer)
        m_monitorTimer->invalidate();
}

SoundBoardManager& SoundBoardManager::shared()
{
    // Never deleted: the instance and its timer last for the whole run.
    static SoundBoardManager* const instance = new SoundBoardManager;
    return *instance;
}

SoundBoardManager* SoundBoardManager::create(QQmlEngine*, QJSEngine*)
{
    auto* manager = &shared();
    // Without this the QML engine would take ownership of the singleton and delete it with itself,
    // while shared() still hands out the same pointer.
    QQmlEngine::setObjectOwnership(manager, QQmlEngine::CppOwnership);
    return manager;
}

QVariantList SoundBoardManager::selectedCellList() const
{
    QVariantList list;
    list.reserve(m_selectedCells.size());
    for (const auto& [row, column] : m_selectedCells)
        list.append(QVariantMap{{QStringLiteral("row"), row}, {QStringLiteral("column"), column}});
    return list;
}

bool SoundBoardManager::isSelected(qint64 row, qint64 column) const
{
    return m_selectedCells.contains(Cell{row, column});
}

void SoundBoardManager::selectCell(qint64 row, qint64 column)
{
    // The guard turns null when the manager is destroyed, so a request still queued by then does
    // nothing.
    QPointer<SoundBoardManager> self(this);
    MainQueue::main().async([self, row, column] {
        if (self)
            self->addCell(row, column);
    });
}

void SoundBoardManager::deselectCell(qint64 row, qint64 column)
{
    QPointer<SoundBoardManager> self(this);
    MainQueue::main().async([self, row, column] {
        if (self)
            self->removeCell(row, column);
    });
}

void SoundBoardManager::deselectAll()
{
    QPointer<SoundBoardManager> self(this);
    MainQueue::main().async([self] {
        if (self)
            self->clearCells();
    });
}

void SoundBoardManager::addCell(qint64 row, qint64 column)
{
    // A repeat or a seventh cell is dropped and does not count as a change.
    if (isSelected(row, column) || m_selectedCells.size() >= maximumCells)
        return;
    QList<Cell> cells = m_selectedCells;
    cells.append(Cell{row, column});
    setSelectedCells(std::move(cells));
    m_latest = Clock::current().now();
}

void SoundBoardManager::removeCell(qint64 row, qint64 column)
{
    QList<Cell> cells = m_selectedCells;
    cells.removeAll(Cell{row, column});
    setSelectedCells(std::move(cells));
    m_latest = Clock::current().now();
}

void SoundBoardManager::clearCells()
{
    setSelectedCells({});
    m_latest = Clock::current().now();
}

void SoundBoardManager::periodicSanityCheck()
{
    if (m_selectedCells.isEmpty())
        return;
    const double idle = Clock::current().now() - m_latest;
    // Checks run 1.0 s apart, so the clear waits for the first tick past two seconds: after a
    // change at 0.5, the ticks at 1.0 and 2.0 see 0.5 and 1.5, and the one at 3.0 sees 2.5 and
    // posts it.
    if (idle > idleSeconds) {
        // Frees cells whose release never came; the clear is not a change of its own.
        QPointer<SoundBoardManager> self(this);
        MainQueue::main().async([self] {
            if (self)
                self->setSelectedCells({});
        });
    }
}

void SoundBoardManager::setSelectedCells(QList<Cell> cells)
{
    // An equal list is dropped here, so clearing an empty selection emits nothing and wakes no
    // binding.
    if (cells == m_selectedCells)
        return;
    m_selectedCells = std::move(cells);
    emit selectedCellsChanged();
}
