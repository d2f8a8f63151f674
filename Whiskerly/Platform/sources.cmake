set(WHISKERLY_PLATFORM_SOURCES
    Platform/AlacWriter.cpp Platform/AlacWriter.h
    Platform/AnalyticsClient.cpp Platform/AnalyticsClient.h
    Platform/AudioPlayer.h
    Platform/AudioRecorder.h
    Platform/AudioSession.cpp Platform/AudioSession.h
    Platform/Bundle.cpp Platform/Bundle.h
    Platform/ClipDecoder.cpp Platform/ClipDecoder.h
    Platform/Console.cpp Platform/Console.h
    Platform/Device.cpp Platform/Device.h
    Platform/Executor.cpp Platform/Executor.h
    Platform/HttpClient.cpp Platform/HttpClient.h
    Platform/JsonLinesAnalytics.cpp Platform/JsonLinesAnalytics.h
    Platform/Logging.cpp Platform/Logging.h
    Platform/MainQueue.cpp Platform/MainQueue.h
    Platform/Mixer.cpp Platform/Mixer.h
    Platform/MotionManager.cpp Platform/MotionManager.h
    Platform/Pictures.cpp Platform/Pictures.h
    Platform/QSettingsUserDefaults.cpp Platform/QSettingsUserDefaults.h
    Platform/RandomSource.cpp Platform/RandomSource.h
    Platform/SdlAudioDevice.cpp Platform/SdlAudioDevice.h
    Platform/SdlAudioPlayer.cpp Platform/SdlAudioPlayer.h
    Platform/SdlAudioRecorder.cpp Platform/SdlAudioRecorder.h
    Platform/SdlAudioSession.cpp Platform/SdlAudioSession.h
    Platform/SpscRing.h
    Platform/StoreProductSheet.cpp Platform/StoreProductSheet.h
    Platform/UrlOpener.cpp Platform/UrlOpener.h
    Platform/UserDefaults.cpp Platform/UserDefaults.h
)
