/*
 * Opens an app's store page through UrlOpener and queues the completion callback on the main
 * queue; the sheet used can be replaced globally.
 */
#include "StoreProductSheet.h"

#include "BuildInfo.h"
#include "MainQueue.h"
#include "UrlOpener.h"

namespace {
StoreProductSheet* g_shared = nullptr;
}

StoreProductSheet& StoreProductSheet::shared()
{
    if (!g_shared) {
        static BrowserStoreProductSheet browser;
        return browser;
    }
    return *g_shared;
}

void StoreProductSheet::setShared(StoreProductSheet* sheet)
{
    // The pointer is borrowed, so the sheet must outlive its use; null brings the browser sheet
    // back.
    g_shared = sheet;
}

QUrl BrowserStoreProductSheet::storePageUrl(qint64 itunesId)
{
    // An identifier of 42 gives a path of /app/id42.
    return QUrl(QStringLiteral("https://") + QString::fromLatin1(BuildInfo::storeWebHost) + QStringLiteral("/app/id")
                + QString::number(itunesId));
}

void BrowserStoreProductSheet::show(qint64 itunesId, std::function<void()> didFinish)
{
    UrlOpener::shared().open(storePageUrl(itunesId));
    // Reported on a later turn, once the caller has finished presenting.
    MainQueue::main().async(std::move(didFinish));
}
