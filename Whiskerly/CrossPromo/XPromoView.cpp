/*
 * Runs the cross-promotion panel: it loads the store's app lists and then a banner, and puts the
 * store sheet up for whichever app is tapped. loadTask starts a chain of callbacks that fills the
 * three list models, fetches the banner and ends in applyBanner, with m_request holding the
 * request that disappear can cancel. Taps set m_itunesId and flip m_appStoreIsShowing, and a
 * posted update then creates or drops the StoreView to match. Callbacks that may run late hold the
 * panel through a QPointer, because it can be deleted while they wait.
 */
#include "XPromoView.h"

#include "AppListModel.h"
#include "BuildInfo.h"
#include "Canvas.h"
#include "Console.h"
#include "Device.h"
#include "Executor.h"
#include "HttpClient.h"
#include "Localization.h"
#include "Logging.h"
#include "MainQueue.h"
#include "Pictures.h"
#include "RandomSource.h"
#include "StoreProductSheet.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {
// Shared by all panels that are built from shared(). It holds bare pointers and owns nothing, so
// what is installed here must outlive its users.
CrossPromoPlatform g_platform;

// The panel's own table, marked for lupdate.
[[maybe_unused]] const char* const xpromoKeyTexts[] = {
    QT_TRANSLATE_NOOP("XPromoLocalizable", "More From Us"),
    QT_TRANSLATE_NOOP("XPromoLocalizable", "Done"),
};

// A canvas length in points.
double scaled(double canvasLength)
{
    // The width of a square canvas rectangle is used, so lengths meant as heights or offsets scale
    // by the same factor as widths.
    return canvasRect(0, 0, canvasLength, canvasLength).width;
}
} // namespace

// The HTTP client has no default, and going on without one ends the program. The other members are
// filled in on the first call and kept, so setShared has to come earlier to put others in their
// place.
const CrossPromoPlatform& CrossPromoPlatform::shared()
{
    if (!g_platform.http)
        qFatal("CrossPromoPlatform: no HTTP client is installed");
    if (!g_platform.storeSheet)
        g_platform.storeSheet = &StoreProductSheet::shared();
    if (!g_platform.random)
        g_platform.random = &RandomSource::system();
    if (!g_platform.executor)
        g_platform.executor = &Executor::background();
    return g_platform;
}

// Replaces the whole set; members left null get their defaults at the next shared(). Panels
// already made keep their own copy and do not see the change.
void CrossPromoPlatform::setShared(const CrossPromoPlatform& platform)
{
    g_platform = platform;
}

NavigationBarAppearance& NavigationBarAppearance::proxy()
{
    static NavigationBarAppearance appearance;
    return appearance;
}

// Constructing the object is what shows the sheet, so one StoreView stands for one presentation of
// one app.
XPromoView::StoreView::StoreView(qint64 itunesId, std::function<void()> dismissHandler, StoreProductSheet& sheet)
    : m_itunesId(itunesId), m_dismissHandler(std::move(dismissHandler))
{
    // The sheet's finish reaches the panel only through its dismiss handler.
    sheet.show(m_itunesId, m_dismissHandler);
}

// Only the executor gets a default here. The client, the store sheet and the random source are
// dereferenced later without a check, so the caller must supply them, for instance from shared().
XPromoView::XPromoView(Binding<bool> xPromoIsShowing, CrossPromoPlatform platform, QObject* parent)
    : QObject(parent), m_xPromoIsShowing(std::move(xPromoIsShowing)), m_platform(platform)
{
    if (!m_platform.executor)
        m_platform.executor = &Executor::background();
    // The models are children of the panel and go when it goes, which lets this handler hold a
    // bare this.
    const auto tapped = [this](const AppDetail& app) { appRowTapped(app); };
    m_appDetails = new AppListModel(tapped, this);
    m_freeApps = new AppListModel(tapped, this);
    m_paidApps = new AppListModel(tapped, this);
    installNavigationBarLook();
}

XPromoView::~XPromoView()
{
    disappear();
}

void XPromoView::installNavigationBarLook()
{
    NavigationBarAppearance look;
    look.configured = true;
    look.backgroundColor = Pictures::colorAsset(QStringLiteral("xpromo_header"));
    look.titleColor = QColor(Qt::black);
    look.largeTitleColor = QColor(Qt::black);
    look.tintColor = QColor(Qt::black);
    // The whole appearance is overwritten, so nothing set on it earlier survives the making of a
    // panel.
    NavigationBarAppearance::proxy() = look;
}

void XPromoView::loadTask()
{
    QPointer<XPromoView> self(this);
    fetchApps([self](const std::optional<bannerInfo>& banner) {
        if (self)
            self->applyBanner(banner);
    });
}

// Every path ends by calling done, with nothing when a stage fails. For an unusable URL that
// happens before this method returns.
void XPromoView::fetchApps(BannerCompletion done)
{
    const QString text = storeSearchText(QString::fromLatin1(BuildInfo::storeWebHost), storeCountry());
    const auto url = urlFromString(text);
    if (!url) {
        Console::print(QStringLiteral("Invalid URL"));
        done(std::nullopt);
        return;
    }
    QPointer<XPromoView> self(this);
    // A copy, so that the later stages can reach the client and the executor without touching a
    // panel that may be gone.
    const CrossPromoPlatform platform = m_platform;
    m_request = platform.http->get(*url, HttpClient::documentLimit, [self, done, platform](const HttpResult& result) {
        if (!result.replied) {
            Console::print(result.errorDescription);
            done(std::nullopt);
            return;
        }
        // The decode and the split run off the main thread; the lists are written on the main queue.
        runThenOnMain(
            *platform.executor, [body = result.body] { return decodeCatalogue(body); },
            [self, done, platform](std::optional<Catalogue> catalogue) {
                if (!catalogue)
                    qCInfo(lcXPromo) << "the store's reply is not a search result: the lists stay as they were";
                // The panel may have been deleted during the decode. Then no banner is fetched
                // either, but done still runs.
                if (!catalogue || !self) {
                    done(std::nullopt);
                    return;
                }
                qCDebug(lcXPromo) << "the store lists" << catalogue->appDetails.size() << "apps:" << catalogue->freeApps.size()
                                  << "free," << catalogue->paidApps.size() << "paid";
                // Taken before the catalogue is moved from in the next step, because the banner
                // loader needs the apps to look up the price.
                const QList<AppDetail> apps = catalogue->appDetails;
                // The lists go in before the banner load starts, since a failed load makes
                // applyBanner search them for the fallback.
                self->setLists(std::move(*catalogue));
                fetchBannerInfo(apps, *platform.http, *platform.random, *platform.executor, done,
                                [self](std::shared_ptr<HttpRequest> request) {
                                    // The banner's requests take the place of the finished search,
                                    // so disappear cancels whichever stage is under way.
                                    if (self)
                                        self->m_request = std::move(request);
                                });
            });
    });
}

const QList<AppDetail>& XPromoView::appDetails() const
{
    return m_appDetails->apps();
}

const QList<AppDetail>& XPromoView::freeApps() const
{
    return m_freeApps->apps();
}

const QList<AppDetail>& XPromoView::paidApps() const
{
    return m_paidApps->apps();
}

// The signal follows the last of the three updates, so a listener finds all lists from the same
// reply.
void XPromoView::setLists(Catalogue catalogue)
{
    m_appDetails->setApps(std::move(catalogue.appDetails));
    m_freeApps->setApps(std::move(catalogue.freeApps));
    m_paidApps->setApps(std::move(catalogue.paidApps));
    emit listsChanged();
}

void XPromoView::applyBanner(const std::optional<bannerInfo>& banner)
{
    // The load is over, so the handle is dropped and a later disappear has nothing to cancel.
    m_request.reset();
    if (banner) {
        m_bannerData = banner;
        emit bannerDataChanged();
        return;
    }
    // The fallback is built from the apps listed now. If it gives nothing, the banner data stays
    // as it was and no signal is sent.
    if (auto fallback = fallbackBanner(appDetails(), defaultFeaturedItunesId())) {
        m_bannerData = std::move(fallback);
        emit bannerDataChanged();
    }
}

void XPromoView::disappear()
{
    // Moving the handle out empties the member before cancel runs, so a second call, such as the
    // destructor's after the panel has left the screen, does nothing.
    if (auto request = std::move(m_request))
        request->cancel();
}

void XPromoView::doneAction()
{
    // The panel does not close itself; it changes the presenter's flag through the binding.
    m_xPromoIsShowing.set(false);
}

void XPromoView::storeDismissHandler()
{
    // This flips the state instead of setting it to false, so it must come once for each sheet
    // shown.
    toggleAppStore();
}

void XPromoView::toggleAppStore()
{
    // The property and its signal change at once, while the sheet follows in the posted update.
    m_appStoreIsShowing = !m_appStoreIsShowing;
    emit appStoreChanged();
    // The sheet comes and goes with the next drawing of the panel, which sees every change made
    // before it.
    if (m_storeUpdatePosted)
        return;
    // Several toggles before the update share one post. Two of them cancel out: the flag is back
    // where it was and updateStoreHost finds nothing to do.
    m_storeUpdatePosted = true;
    QPointer<XPromoView> self(this);
    MainQueue::main().async([self] {
        if (self)
            self->updateStoreHost();
    });
}

void XPromoView::updateStoreHost()
{
    // Cleared first, so that a toggle made while the sheet is being shown below can post an update
    // of its own.
    m_storeUpdatePosted = false;
    if (m_appStoreIsShowing && !m_storeView) {
        QPointer<XPromoView> self(this);
        m_storeView = std::make_unique<StoreView>(
            m_itunesId,
            [self] {
                if (self)
                    self->storeDismissHandler();
            },
            *m_platform.storeSheet);
    } else if (!m_appStoreIsShowing && m_storeView) {
        // The sheet's finish arrives through the handler that the StoreView owns. Dropping it
        // here, in a posted call, keeps that handler from being destroyed while it runs.
        m_storeView.reset();
    }
}

// Before any banner is there, a tap opens the default featured app. The identifier is read later,
// by updateStoreHost, so it has to be set by the time that runs.
void XPromoView::bannerTapped()
{
    sendTracking(m_bannerData ? m_bannerData->trackingString : QString());
    m_itunesId = m_bannerData ? m_bannerData->itunesId : defaultFeaturedItunesId();
    toggleAppStore();
}

void XPromoView::appRowTapped(const AppDetail& app)
{
    m_itunesId = app.itunesId;
    toggleAppStore();
}

void XPromoView::sendTracking(const QString& urlString)
{
    track(*m_platform.http, urlString);
}

// Static, with a callback that captures nothing, so no part of the panel is needed when the reply
// comes. The request is not kept in m_request, and disappear does not cancel it.
void XPromoView::track(HttpClient& http, const QString& urlString)
{
    const auto url = urlFromString(urlString);
    if (!url)
        return;
    // Nobody waits for it and it outlives the panel; it only prints.
    http.get(*url, HttpClient::documentLimit, [](const HttpResult& result) {
        if (result.replied)
            Console::print(QStringLiteral("track: received %1 bytes").arg(result.body.size()));
        else
            Console::print(QStringLiteral("track: ") + result.errorDescription);
    });
}

bool XPromoView::isPhone()
{
    return Device::idiom() == Device::Idiom::Phone;
}

bool XPromoView::isPad()
{
    return Device::idiom() == Device::Idiom::Pad;
}

// Every device that is not a phone gets the larger set. Font sizes are given as they are, while
// frames and offsets go through scaled().
XPromoView::BannerGeometry XPromoView::bannerGeometry()
{
    const bool phone = isPhone();
    BannerGeometry g;
    g.artworkSize = scaled(phone ? 170 : 256);
    g.artworkOffset = scaled(phone ? 25 : 30);
    g.titleSize = phone ? 24 : 36;
    g.titleFrame = QSizeF(scaled(phone ? 280 : 728), scaled(phone ? 32 : 44));
    g.titleOffset = scaled(-12);
    g.subtitleSize = phone ? 18 : 27;
    g.subtitleFrame = QSizeF(scaled(phone ? 280 : 728), scaled(phone ? 25 : 34));
    g.subtitleOffset = scaled(phone ? 10 : 12);
    return g;
}

// Five image names, each for a star filled in quarters from "star0" to "star4". A rating of 4.5 is
// 18 quarters, giving four times "star4" and then "star2"; 3.3 rounds to 13 quarters, giving three
// times "star4", then "star1" and "star0".
QStringList XPromoView::starImageNames(double rating)
{
    const double q = std::round(rating * 4.0);  // halves away from zero
    constexpr double limit = 9223372036854775808.0;  // 2^63
    // NaN, infinity and values beyond the 64-bit range give no stars at all. An ordinary negative
    // rating passes and comes out as five empty stars.
    if (!std::isfinite(q) || q < -limit || q >= limit)
        return {};
    QStringList names;
    for (int i = 0; i < 5; ++i) {
        // Star i covers the quarters from 4i to 4i + 4, and the clamp cuts what lies below or
        // above its share.
        const double n = std::clamp(q - 4.0 * i, 0.0, 4.0);
        names.append(QStringLiteral("star") + QString::number(int(n)));
    }
    return names;
}

// Every "100x100" in the text is replaced, and a text without one comes back unchanged. The copy
// is needed because replace edits in place.
QString XPromoView::artworkString225(const QString& artworkString)
{
    return QString(artworkString).replace(QStringLiteral("100x100"), QStringLiteral("225x225"));
}

QUrl XPromoView::artworkSource(const QString& artworkString)
{
    const auto url = urlFromString(artworkString);
    return url ? HttpsNetworkAccessManager::qmlSource(*url) : QUrl();
}

// The number has no digit grouping: 12345 becomes "(12345)".
QString XPromoView::ratingCountText(qint64 count)
{
    return QLatin1Char('(') + QString::number(count) + QLatin1Char(')');
}

// QML reads these keys by name, so renaming one here breaks its bindings. Without a banner the map
// still holds every key, with empty texts and the dashes as price.
QVariantMap XPromoView::banner() const
{
    const bool present = m_bannerData.has_value();
    return {
        {QStringLiteral("present"), present},
        {QStringLiteral("title"), present ? m_bannerData->title : QString()},
        {QStringLiteral("subtitle"), present ? m_bannerData->subtitle : QString()},
        {QStringLiteral("price"), (present ? m_bannerData->formattedPrice : QStringLiteral("---")).toUpper()},
        {QStringLiteral("artwork"), artworkSource(present ? m_bannerData->artworkString : QString())},
    };
}

// Splits the two frames into widths and heights. The property is CONSTANT, so QML bindings do not
// follow a later change of the screen.
QVariantMap XPromoView::bannerGeometryMap() const
{
    const BannerGeometry g = bannerGeometry();
    return {
        {QStringLiteral("artworkSize"), g.artworkSize},
        {QStringLiteral("artworkOffset"), g.artworkOffset},
        {QStringLiteral("titleSize"), g.titleSize},
        {QStringLiteral("titleWidth"), g.titleFrame.width()},
        {QStringLiteral("titleHeight"), g.titleFrame.height()},
        {QStringLiteral("titleOffset"), g.titleOffset},
        {QStringLiteral("subtitleSize"), g.subtitleSize},
        {QStringLiteral("subtitleWidth"), g.subtitleFrame.width()},
        {QStringLiteral("subtitleHeight"), g.subtitleFrame.height()},
        {QStringLiteral("subtitleOffset"), g.subtitleOffset},
    };
}

QString XPromoView::navigationTitle()
{
    return localizedString(QStringLiteral("More From Us"));
}

QString XPromoView::doneTitle()
{
    return localizedString(QStringLiteral("Done"));
}

// This title and the next use the default look-up alone, while the two above can also fall back to
// the panel's own table.
QString XPromoView::paidTitle()
{
    return localized(QStringLiteral("Paid"));
}

QString XPromoView::freeTitle()
{
    return localized(QStringLiteral("Free"));
}

double XPromoView::headerBarWidth() const
{
    return Device::bounds().width();
}

QVariantMap XPromoView::navigationBar() const
{
    // Reads the shared look, so the map shows whatever was installed last, not necessarily by this
    // panel.
    const NavigationBarAppearance& look = NavigationBarAppearance::proxy();
    return {
        {QStringLiteral("backgroundColor"), look.backgroundColor},
        {QStringLiteral("titleColor"), look.titleColor},
        {QStringLiteral("tintColor"), look.tintColor},
    };
}
