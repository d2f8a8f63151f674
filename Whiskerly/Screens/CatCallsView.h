#pragma once

#include "ReviewAlertView.h"
#include "ScenePhase.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>
#include <utility>

class SoundBoardManager;
class CatCallsView;

// One row of four cells with their press and release handlers. The flag and the counter it
// changes belong to its CatCallsView.
class RowView {
public:
    RowView(CatCallsView& owner, SoundBoardManager& manager, qint64 row);

    qint64 row() const { return m_row; }

    // Every change of a touch on the cell; the first one of a touch plays it.
    void cellPressed(qint64 column);
    // The end of the touch, wherever it is lifted.
    void cellReleased(qint64 column);
    void playCell(qint64 row, qint64 column);
    QString imageName(qint64 row, qint64 column) const;

private:
    CatCallsView& m_owner;
    SoundBoardManager& m_manager;
    qint64 m_row;
    // Cells of this row with a touch in progress, from its press to its lift or cancel: further
    // changes of such a touch never play again, also while the selection does not hold the cell (a
    // seventh cell, after the idle clear, after the review prompt's clear).
    QSet<qint64> m_touching;
};

// The sixteen-cell soundboard: the play counter, the review prompt's flag and the four rows.
class CatCallsView : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CatCallsState)
    Q_PROPERTY(qint64 zindleCount READ zindleCount NOTIFY zindleCountChanged)
    Q_PROPERTY(bool reviewAlertIsShowing READ reviewAlertIsShowing WRITE setReviewAlertIsShowing
                   NOTIFY reviewAlertIsShowingChanged)
    Q_PROPERTY(ScenePhaseNs::ScenePhase scenePhase READ scenePhase WRITE setScenePhase NOTIFY
                   scenePhaseChanged)
    Q_PROPERTY(ReviewAlertView* reviewAlert READ reviewAlert CONSTANT)
    // The sixteen cells' picture names in reading order; they follow the selection.
    Q_PROPERTY(QStringList imageNames READ imageNames NOTIFY imageNamesChanged)

public:
    static constexpr int rows = 4;
    static constexpr int columns = 4;
    static constexpr qint64 reviewPlay = 12;

    explicit CatCallsView(QObject* parent = nullptr);  // on the shared selection model
    explicit CatCallsView(SoundBoardManager& manager, QObject* parent = nullptr);
    ~CatCallsView() override;

    qint64 zindleCount() const { return m_zindleCount; }
    void setZindleCount(qint64 count);
    bool reviewAlertIsShowing() const { return m_reviewAlertIsShowing; }
    void setReviewAlertIsShowing(bool showing);
    ScenePhase scenePhase() const { return m_scenePhase; }
    void setScenePhase(ScenePhase phase);
    ReviewAlertView* reviewAlert() const { return m_reviewAlert; }
    RowView& rowView(qint64 row) { return *m_rows.at(size_t(row)); }

    // What the cells forward, for cell (row, column).
    Q_INVOKABLE void cellPressed(qint64 row, qint64 column);
    Q_INVOKABLE void cellReleased(qint64 row, qint64 column);
    Q_INVOKABLE QString imageName(qint64 row, qint64 column) const;
    QStringList imageNames() const;
    // The cell's rectangle in design-canvas units (x, y of its top-left corner, width, height).
    static QRectF cellCanvasRect(bool phone, qint64 row, qint64 column);
    // The cell's frame on screen in points, the canvas's vertical offset included.
    Q_INVOKABLE QRectF cellFrame(qint64 row, qint64 column) const;

    // The review overlay came on screen: no cell stays highlighted behind it.
    Q_INVOKABLE void reviewOverlayAppeared();

    static qint64 cellIndex(qint64 row, qint64 column) { return row * columns + column; }

signals:
    void zindleCountChanged();
    void reviewAlertIsShowingChanged();
    void scenePhaseChanged();
    void imageNamesChanged();

private:
    void scenePhaseDidChange(ScenePhase phase);

    SoundBoardManager& m_manager;
    bool m_reviewAlertIsShowing = false;
    qint64 m_zindleCount = 0;
    ScenePhase m_scenePhase = ScenePhase::active;
    ReviewAlertView* m_reviewAlert;
    std::array<std::unique_ptr<RowView>, rows> m_rows;
};
