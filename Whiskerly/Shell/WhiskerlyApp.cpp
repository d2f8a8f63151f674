#include "WhiskerlyApp.h"

#include "AnalyticsClient.h"
#include "AppVersion.h"
#include "AudioManager.h"
#include "BuildInfo.h"
#include "ContentView.h"
#include "HomeScreenView.h"
#include "NotificationManager.h"
#include "SoundBoardManager.h"

WhiskerlyApp::WhiskerlyApp()
{
    AnalyticsClient::shared().startSession(QString::fromLatin1(BuildInfo::analyticsKey), sessionOptions());
}

QVariantMap WhiskerlyApp::sessionOptions()
{
    return {
        {QStringLiteral("appVersion"), appVersionString()},
        {QStringLiteral("crashReporting"), true},
        {QStringLiteral("logLevel"), 1},
    };
}

ContentView* WhiskerlyApp::rootView(MotionManager* motion, QObject* owner)
{
    NotificationManager::shared();
    AudioManager* engine = AudioManager::shared();
    SoundBoardManager::shared();
    if (!m_rootView) {
        auto* home = new HomeScreenView(engine, motion, owner);
        m_rootView = new ContentView(home, owner);
    }
    return m_rootView;
}
