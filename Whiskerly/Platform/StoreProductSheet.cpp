/*
 * Opens an app's store page in the browser and posts the finish callback to the main queue whether
 * or not the page opened. Callers reach the sheet through one process-wide pointer, with a
 * browser-backed instance standing in while it is null.
 */
#include "StoreProductSheet.h"

#include "BuildInfo.h"
#include "Console.h"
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

// Keeps the bare pointer, so the caller must keep the sheet alive while it is installed; null
// brings the browser sheet back.
void StoreProductSheet::setShared(StoreProductSheet* sheet)
{
    g_shared = sheet;
}

QUrl BrowserStoreProductSheet::storePageUrl(qint64 itunesId)
{
    return QUrl(QStringLiteral("https://") + QString::fromLatin1(BuildInfo::storeWebHost) + QStringLiteral("/app/id")
                + QString::number(itunesId));
}

void BrowserStoreProductSheet::show(qint64 itunesId, std::function<void()> didFinish)
{
    const QUrl page = storePageUrl(itunesId);
    if (!UrlOpener::shared().open(page))
        Console::print(QStringLiteral("Could not open the store page ") + page.toString());
    // Reported on a later turn, once the caller has finished presenting.
    MainQueue::main().async(std::move(didFinish));
}
