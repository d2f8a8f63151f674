set(WHISKERLY_PLATFORM_SOURCES
    Platform/AnalyticsClient.cpp Platform/AnalyticsClient.h
    Platform/AudioPlayer.h
    Platform/AudioRecorder.h
    Platform/AudioSession.cpp Platform/AudioSession.h
    Platform/Bundle.cpp Platform/Bundle.h
    Platform/Console.cpp Platform/Console.h
    Platform/MainQueue.cpp Platform/MainQueue.h
    Platform/Pictures.cpp Platform/Pictures.h
    Platform/RandomSource.cpp Platform/RandomSource.h
    Platform/UrlOpener.cpp Platform/UrlOpener.h
    Platform/UserDefaults.cpp Platform/UserDefaults.h
)
