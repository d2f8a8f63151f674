/*
 * Keeps a plain pointer to the one installed client, which must be set before shared().
 */
#include "AnalyticsClient.h"

namespace {
AnalyticsClient* g_shared = nullptr;
}

AnalyticsClient& AnalyticsClient::shared()
{
    Q_ASSERT_X(g_shared, "AnalyticsClient::shared", "no client installed");
    return *g_shared;
}

void AnalyticsClient::setShared(AnalyticsClient* client)
{
    g_shared = client;
}
