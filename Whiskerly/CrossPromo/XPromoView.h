#pragma once

#include "AppDetail.h"
#include "BannerInfo.h"
#include "Binding.h"

#include <QColor>
#include <QObject>
#include <QSizeF>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class AppListModel;
class Executor;
class HttpClient;
class HttpRequest;
class RandomSource;
class StoreProductSheet;

// What the cross-promotion panel runs on: the app wires in the network, the store sheet, the
// system's random source and the executor that decodes replies off the main thread; tests their own.
struct CrossPromoPlatform {
    HttpClient* http = nullptr;
    StoreProductSheet* storeSheet = nullptr;
    RandomSource* random = nullptr;
    Executor* executor = nullptr;

    static const CrossPromoPlatform& shared();
    static void setShared(const CrossPromoPlatform& platform);  // start-up and tests
};

// The app-wide look of navigation bars, installed by every creation of the panel and never undone.
struct NavigationBarAppearance {
    bool configured = false;  // an opaque background
    QColor backgroundColor;
    QColor titleColor;
    QColor largeTitleColor;
    QColor tintColor;

    static NavigationBarAppearance& proxy();
};

// The full-screen panel "More From Us": the publisher's apps from the store search, the featured
// banner, and the store sheet of a tapped app. It loads afresh each time it comes on screen.
class XPromoView : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(XPromoViewState)
    QML_UNCREATABLE("made by the top row for each presentation")
    Q_PROPERTY(AppListModel* appDetails READ appDetailList CONSTANT)
    Q_PROPERTY(AppListModel* freeApps READ freeAppList CONSTANT)
    Q_PROPERTY(AppListModel* paidApps READ paidAppList CONSTANT)
    Q_PROPERTY(QVariantMap banner READ banner NOTIFY bannerDataChanged)
    Q_PROPERTY(QVariantMap bannerGeometry READ bannerGeometryMap CONSTANT)
    Q_PROPERTY(bool appStoreIsShowing READ appStoreIsShowing NOTIFY appStoreChanged)
    Q_PROPERTY(QString navigationTitle READ navigationTitle CONSTANT)
    Q_PROPERTY(QString doneTitle READ doneTitle CONSTANT)
    Q_PROPERTY(QString paidTitle READ paidTitle CONSTANT)
    Q_PROPERTY(QString freeTitle READ freeTitle CONSTANT)
    Q_PROPERTY(bool usesPhoneLayout READ usesPhoneLayout CONSTANT)
    Q_PROPERTY(bool usesPadDividers READ usesPadDividers CONSTANT)
    Q_PROPERTY(double headerBarWidth READ headerBarWidth CONSTANT)
    Q_PROPERTY(double headerBarHeight MEMBER headerBarHeight CONSTANT)
    Q_PROPERTY(QVariantMap navigationBar READ navigationBar CONSTANT)

public:
    static constexpr double headerBarHeight = 45.0;

    // The banner's lengths in points (scaled from the canvas) and its font sizes in points.
    struct BannerGeometry {
        double artworkSize = 0;
        double artworkOffset = 0;
        double titleSize = 0;
        QSizeF titleFrame;
        double titleOffset = 0;
        double subtitleSize = 0;
        QSizeF subtitleFrame;
        double subtitleOffset = 0;
    };

    // A bridge to the store sheet: made when the panel puts the sheet on screen, it shows the store
    // item once and passes the sheet's finish on to the dismiss handler.
    class StoreView {
    public:
        StoreView(qint64 itunesId, std::function<void()> dismissHandler, StoreProductSheet& sheet);
        qint64 itunesId() const { return m_itunesId; }

    private:
        qint64 m_itunesId;
        std::function<void()> m_dismissHandler;
    };

    XPromoView(Binding<bool> xPromoIsShowing, CrossPromoPlatform platform, QObject* parent = nullptr);
    ~XPromoView() override;

    const QList<AppDetail>& appDetails() const;
    const QList<AppDetail>& freeApps() const;
    const QList<AppDetail>& paidApps() const;
    // The same lists as the rows that QML draws.
    AppListModel* appDetailList() const { return m_appDetails; }
    AppListModel* freeAppList() const { return m_freeApps; }
    AppListModel* paidAppList() const { return m_paidApps; }
    const std::optional<bannerInfo>& bannerData() const { return m_bannerData; }
    bool appStoreIsShowing() const { return m_appStoreIsShowing; }
    qint64 itunesId() const { return m_itunesId; }
    const StoreView* storeView() const { return m_storeView.get(); }

    // The load: the store search, then the banner loader, then the banner (or the fallback).
    Q_INVOKABLE void loadTask();
    void fetchApps(BannerCompletion done);
    void applyBanner(const std::optional<bannerInfo>& banner);
    // The panel left the screen: a load still running is cancelled.
    void disappear();

    Q_INVOKABLE void doneAction();
    Q_INVOKABLE void storeDismissHandler();
    Q_INVOKABLE void bannerTapped();
    void appRowTapped(const AppDetail& app);
    void sendTracking(const QString& urlString);
    static void track(HttpClient& http, const QString& urlString);

    static BannerGeometry bannerGeometry();
    static QStringList starImageNames(double rating);
    static QString artworkString225(const QString& artworkString);
    // What an artwork image loads: nothing when the text is no URL (the image stays in its loading
    // phase), the URL when it is HTTPS, and for any other address one that fails like a failed
    // download without a request.
    static QUrl artworkSource(const QString& artworkString);
    static QString ratingCountText(qint64 count);
    static bool isPhone();
    static bool isPad();

    QVariantMap banner() const;
    QVariantMap bannerGeometryMap() const;
    static QString navigationTitle();
    static QString doneTitle();
    static QString paidTitle();
    static QString freeTitle();
    bool usesPhoneLayout() const { return isPhone(); }
    bool usesPadDividers() const { return isPad(); }
    double headerBarWidth() const;
    QVariantMap navigationBar() const;

signals:
    void listsChanged();
    void bannerDataChanged();
    void appStoreChanged();

private:
    static void installNavigationBarLook();
    void setLists(Catalogue catalogue);
    void toggleAppStore();
    void updateStoreHost();

    AppListModel* m_appDetails;
    AppListModel* m_freeApps;
    AppListModel* m_paidApps;
    Binding<bool> m_xPromoIsShowing;
    bool m_appStoreIsShowing = false;
    qint64 m_itunesId = 0;
    std::optional<bannerInfo> m_bannerData;

    CrossPromoPlatform m_platform;
    std::shared_ptr<HttpRequest> m_request;
    std::unique_ptr<StoreView> m_storeView;
    bool m_storeUpdatePosted = false;
};
