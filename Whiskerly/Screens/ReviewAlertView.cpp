/*
 * Carries the prompt's three answers into the user defaults and decides from those defaults
 * whether it may be shown again. chooseButton() turns a button's position into an answer, which
 * does its own work first and then clears the bound flag. One stored key rules the prompt out
 * without a time limit; the other holds the moment of the last delay, which isReviewSuppressed()
 * compares with the clock.
 */
#include "ReviewAlertView.h"

#include "AnalyticsClient.h"
#include "BuildInfo.h"
#include "Localization.h"
#include "MainQueue.h"
#include "UrlOpener.h"
#include "UserDefaults.h"

#include <cmath>

namespace {
const QString pawPrints = QString::fromUtf8("\U0001F43E");

QDateTime dateFromSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0), Qt::UTC);
}
} // namespace

ReviewAlertView::ReviewAlertView(Binding<bool> isPresented, QObject* parent)
    : QObject(parent), m_isPresented(std::move(isPresented))
{
}

void ReviewAlertView::setIsPresented(bool presented)
{
    // An unchanged value is not written, so a second close after an answer does not run the
    // owner's setter again.
    if (presented != isPresented())
        m_isPresented.set(presented);
}

QString ReviewAlertView::alertText(const QString& key)
{
    return localized(key);
}

QString ReviewAlertView::title()
{
    // Three cat faces: tears of joy, weary, heart-shaped eyes.
    return alertText(QString::fromUtf8("\U0001F639\U0001F640\U0001F63B"));
}

QString ReviewAlertView::message()
{
    return alertText(QStringLiteral("If you like this app, we would appreciate your review."));
}

QStringList ReviewAlertView::buttonTitles()
{
    // The review title is joined from three lookups, and the spaces beside the paw prints belong
    // to their keys; moving a space out of a key would miss its table entry.
    return {alertText(QStringLiteral("Don't Show Again")), alertText(QStringLiteral("Ask Me Later")),
            alertText(pawPrints + QLatin1Char(' ')) + alertText(QStringLiteral("Review on App Store"))
                + alertText(QLatin1Char(' ') + pawPrints)};
}

void ReviewAlertView::dontShowAgain()
{
    saveUserDefault(clearReviewNagKey, QVariant(true));
    setIsPresented(false);
}

void ReviewAlertView::askMeLater()
{
    saveUserDefault(askMeLaterDateKey, QVariant(dateFromSeconds(Clock::current().secondsSince1970())));
    setIsPresented(false);
}

void ReviewAlertView::reviewOnAppStore()
{
    // The prompt closes even when no store address could be made and reviewApp() returned early.
    reviewApp();
    setIsPresented(false);
}

void ReviewAlertView::chooseButton(int index)
{
    switch (index) {
    case 0:
        dontShowAgain();
        break;
    case 1:
        askMeLater();
        break;
    case 2:
        reviewOnAppStore();
        break;
    default:
        break;
    }
}

QUrl ReviewAlertView::reviewUrl(const QString& host, const QString& appStoreId)
{
    const QUrl url(QStringLiteral("https://") + host + QStringLiteral("/app/id") + appStoreId,
                   QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url;
}

void ReviewAlertView::reviewApp()
{
    reviewApp(QString::fromUtf8(BuildInfo::storeWebHost), QString::fromUtf8(BuildInfo::appStoreId));
}

void ReviewAlertView::reviewApp(const QString& storeWebHost, const QString& appStoreId)
{
    const QUrl url = reviewUrl(storeWebHost, appStoreId);
    if (!url.isValid())
        return;
    // Reached only with a usable address, so a failed one leaves the prompt free to return. The
    // result of opening the page is not waited for.
    saveUserDefault(clearReviewNagKey, QVariant(true));
    UrlOpener::shared().open(url);
    const qint64 launchCount = userDefaultInteger(launchCountKey).value_or(0);
    AnalyticsClient::shared().logEvent(QStringLiteral("reviewApp"),
                                       {{QStringLiteral("launchCount"), launchCount}});
}

bool ReviewAlertView::isReviewSuppressed()
{
    if (userDefaultBool(clearReviewNagKey).value_or(false))
        return true;
    if (const auto date = userDefaultDate(askMeLaterDateKey)) {
        // With a delay stored at second 1000, second 87399 gives 86399 and still suppresses;
        // second 87400 gives 86400, which is no longer less, so the prompt may return.
        const double since = Clock::current().secondsSince1970() - double(date->toMSecsSinceEpoch()) / 1000.0;
        return since < askAgainSeconds;
    }
    return false;
}
