/*
 * Plays a soundboard sound at the start of a cell touch, counts plays since the app was last in
 * the background, and raises the review prompt when the count reaches reviewPlay. The view holds
 * the counter and the prompt's flag, while its rows handle the touches and write back to it.
 * Highlighting lives in the selection model, whose change signal makes the picture names be read
 * again.
 */
#include "CatCallsView.h"

#include "AnalyticsClient.h"
#include "Audio/Constants.h"
#include "AudioManager.h"
#include "Canvas.h"
#include "Device.h"
#include "SoundBoardManager.h"

RowView::RowView(CatCallsView& owner, SoundBoardManager& manager, qint64 row)
    : m_owner(owner), m_manager(manager), m_row(row)
{
}

void RowView::cellPressed(qint64 column)
{
    // While the prompt is up, a press clears the highlights and plays and counts nothing.
    if (m_owner.reviewAlertIsShowing()) {
        m_manager.deselectAll();
        return;
    }
    if (m_manager.isSelected(m_row, column) || m_touching.contains(column))
        return;
    m_touching.insert(column);
    m_manager.selectCell(m_row, column);
    playCell(m_row, column);
}

void RowView::cellReleased(qint64 column)
{
    m_touching.remove(column);
    m_manager.deselectCell(m_row, column);
}

void RowView::playCell(qint64 row, qint64 column)
{
    const qint64 index = CatCallsView::cellIndex(row, column);
    AudioManager* audio = AudioManager::shared();
    const QList<QUrl>& library = audio->soundboardLibrary();
    // With a library shorter than the board the cell stays silent, but the press is still counted
    // and logged.
    if (index < library.size())
        audio->playSound(library.at(index));
    m_owner.setZindleCount(m_owner.zindleCount() + 1);
    AnalyticsClient::shared().logEvent(QStringLiteral("soundboard"), {{QStringLiteral("sound"), index}});
    // Read on every play: an answer given since the last play counts.
    const bool suppressed = ReviewAlertView::isReviewSuppressed();
    // An exact match, tested after the increment: the prompt can come up on play 12 only. If it is
    // suppressed then, plays 13 and later do not raise it until the counter has gone back to 0.
    if (m_owner.zindleCount() == CatCallsView::reviewPlay && !suppressed)
        m_owner.setReviewAlertIsShowing(true);
}

QString RowView::imageName(qint64 row, qint64 column) const
{
    const QString name = Constants::catCallItems().at(size_t(CatCallsView::cellIndex(row, column))).iconName;
    return m_manager.isSelected(row, column) ? name + QStringLiteral("_selected") : name;
}

CatCallsView::CatCallsView(QObject* parent) : CatCallsView(SoundBoardManager::shared(), parent) {}

CatCallsView::CatCallsView(SoundBoardManager& manager, QObject* parent)
    : QObject(parent),
      m_manager(manager),
      m_reviewAlert(new ReviewAlertView({[this] { return m_reviewAlertIsShowing; },
                                         [this](bool showing) { setReviewAlertIsShowing(showing); }},
                                        this))
{
    for (qint64 row = 0; row < rows; ++row)
        m_rows[size_t(row)] = std::make_unique<RowView>(*this, m_manager, row);
    // The prompt reads the flag through its binding and keeps no say over when it changes, so
    // changes made here are passed on to it.
    connect(this, &CatCallsView::reviewAlertIsShowingChanged, m_reviewAlert,
            &ReviewAlertView::isPresentedChanged);
    connect(&m_manager, &SoundBoardManager::selectedCellsChanged, this, &CatCallsView::imageNamesChanged);
}

CatCallsView::~CatCallsView() = default;

void CatCallsView::setZindleCount(qint64 count)
{
    if (count == m_zindleCount)
        return;
    m_zindleCount = count;
    emit zindleCountChanged();
}

void CatCallsView::setReviewAlertIsShowing(bool showing)
{
    // Ignoring an unchanged value keeps a write-back through the prompt's binding from setting off
    // an endless round of signals.
    if (showing == m_reviewAlertIsShowing)
        return;
    m_reviewAlertIsShowing = showing;
    emit reviewAlertIsShowingChanged();
}

void CatCallsView::setScenePhase(ScenePhase phase)
{
    if (phase == m_scenePhase)
        return;
    m_scenePhase = phase;
    // Runs before the signal, so listeners told of the background phase already find the counter
    // at 0.
    scenePhaseDidChange(phase);
    emit scenePhaseChanged();
}

void CatCallsView::scenePhaseDidChange(ScenePhase phase)
{
    // The counter covers one stay in the foreground.
    if (phase == ScenePhase::background)
        setZindleCount(0);
}

void CatCallsView::cellPressed(qint64 row, qint64 column)
{
    // Both bounds matter: a bad row would make the array's at() throw, and column 4 of row 0 would
    // compute index 4, the first cell of row 1.
    if (row >= 0 && row < rows && column >= 0 && column < columns)
        rowView(row).cellPressed(column);
}

void CatCallsView::cellReleased(qint64 row, qint64 column)
{
    if (row >= 0 && row < rows && column >= 0 && column < columns)
        rowView(row).cellReleased(column);
}

QString CatCallsView::imageName(qint64 row, qint64 column) const
{
    return m_rows.at(size_t(row))->imageName(row, column);
}

QStringList CatCallsView::imageNames() const
{
    QStringList names;
    // The inverse of cellIndex: index 6 gives row 6 / 4 = 1 and column 6 % 4 = 2.
    for (qint64 index = 0; index < rows * columns; ++index)
        names.append(imageName(index / columns, index % columns));
    return names;
}

QRectF CatCallsView::cellCanvasRect(bool phone, qint64 row, qint64 column)
{
    // The factors are the distances between cell origins, gaps included. Row 1, column 2 starts at
    // (166, 321) on a phone and at (406, 578) otherwise.
    if (phone)
        return QRectF(34 + 66 * column, 255 + 66 * row, 54, 53);
    return QRectF(70 + 168 * column, 461 + 117 * row, 124, 90);
}

QRectF CatCallsView::cellFrame(qint64 row, qint64 column) const
{
    return canvasFrame(cellCanvasRect(Device::idiom() == Device::Idiom::Phone, row, column));
}

void CatCallsView::reviewOverlayAppeared()
{
    m_manager.deselectAll();
}
