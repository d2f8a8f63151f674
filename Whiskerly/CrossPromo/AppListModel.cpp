/*
 * Presents a list of apps to QML, turning each record into display values on request and passing a
 * tapped row's app to the handler given at construction. The list is replaced only as a whole,
 * through setApps.
 */
#include "AppListModel.h"

#include "XPromoView.h"

AppListModel::AppListModel(std::function<void(const AppDetail&)> onTap, QObject* parent)
    : QAbstractListModel(parent), m_onTap(std::move(onTap))
{
}

void AppListModel::setApps(QList<AppDetail> apps)
{
    // Views drop their rows and read them again between these two calls; countChanged follows once
    // the new list is in place.
    beginResetModel();
    m_apps = std::move(apps);
    endResetModel();
    emit countChanged();
}

int AppListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows themselves have no children, so a valid parent reports 0.
    return parent.isValid() ? 0 : count();
}

QVariant AppListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_apps.size())
        return {};
    const AppDetail& app = m_apps.at(index.row());
    switch (role) {
    case ItunesIdRole:
        return QString::number(app.itunesId);
    case TitleRole:
        return app.title;
    case GenreRole:
        return app.genreName;
    case StarsRole:
        return XPromoView::starImageNames(app.rating);
    case CountRole:
        return XPromoView::ratingCountText(app.ratingCount);
    case PriceRole:
        return app.formattedPrice.toUpper();
    case ArtworkRole:
        // The address is first changed to the larger picture, then wrapped as an image source.
        return XPromoView::artworkSource(XPromoView::artworkString225(app.artworkString));
    default:
        return {};
    }
}

QHash<int, QByteArray> AppListModel::roleNames() const
{
    return {
        {ItunesIdRole, "itunesId"}, {TitleRole, "title"}, {GenreRole, "genre"},     {StarsRole, "stars"},
        {CountRole, "ratingCount"}, {PriceRole, "price"}, {ArtworkRole, "artwork"},
    };
}

void AppListModel::tap(int row)
{
    // A row may be out of date when the tap arrives, so it is checked again here.
    if (row < 0 || row >= m_apps.size() || !m_onTap)
        return;
    const AppDetail app = m_apps.at(row);  // the handler may change the list
    m_onTap(app);
}
