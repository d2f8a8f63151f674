#pragma once

#include "AppDetail.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <functional>

// One list of app rows for a ListView, which builds the rows it shows as it scrolls. Each row's
// roles are what the row draws; the store identifier reaches QML only as text (a JavaScript number
// holds integers exactly only up to 2^53), and a tap names its row, not its identifier.
class AppListModel final : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the cross-promotion panel")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ItunesIdRole = Qt::UserRole + 1,  // "itunesId": the decimal digits, a text
        TitleRole,                        // "title"
        GenreRole,                        // "genre"
        StarsRole,                        // "stars": the five star picture names, or none
        CountRole,                        // "ratingCount": "(" + count + ")"
        PriceRole,                        // "price": upper-cased for display
        ArtworkRole,                      // "artwork": the image source of the 225x225 picture
    };

    explicit AppListModel(std::function<void(const AppDetail&)> onTap, QObject* parent = nullptr);

    const QList<AppDetail>& apps() const { return m_apps; }
    void setApps(QList<AppDetail> apps);
    int count() const { return int(m_apps.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row's button: the app of that row, whatever its identifier.
    Q_INVOKABLE void tap(int row);

signals:
    void countChanged();

private:
    QList<AppDetail> m_apps;
    std::function<void(const AppDetail&)> m_onTap;
};
