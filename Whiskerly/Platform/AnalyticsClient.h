#pragma once

#include <QString>
#include <QVariantMap>

// The analytics service: one session a run, then fire-and-forget events.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual void startSession(const QString& applicationKey, const QVariantMap& options) = 0;
    virtual void logEvent(const QString& name, const QVariantMap& parameters = {}) = 0;

    static AnalyticsClient& shared();
    static void setShared(AnalyticsClient* client);  // start-up and tests
};
