/*
 * Passes URLs to the desktop through QDesktopServices unless another opener is installed; that one
 * is not owned, and installing null restores the default.
 */
#include "UrlOpener.h"

#include <QDesktopServices>

namespace {
UrlOpener* g_shared = nullptr;
}

UrlOpener& UrlOpener::shared()
{
    if (!g_shared) {
        static DesktopUrlOpener desktop;
        return desktop;
    }
    return *g_shared;
}

void UrlOpener::setShared(UrlOpener* opener)
{
    g_shared = opener;
}

bool DesktopUrlOpener::open(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
