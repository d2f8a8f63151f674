set(WHISKERLY_SHELL_SOURCES
    Shell/AppVersion.cpp Shell/AppVersion.h
    Shell/Binding.h
    Shell/Canvas.cpp Shell/Canvas.h
    Shell/ContentView.cpp Shell/ContentView.h
    Shell/Localization.cpp Shell/Localization.h
    Shell/NotificationManager.cpp Shell/NotificationManager.h
    Shell/ScenePhase.h
    Shell/SoundBoardManager.cpp Shell/SoundBoardManager.h
    Shell/WhiskerlyApp.cpp Shell/WhiskerlyApp.h
)
list(APPEND WHISKERLY_QML_FILES Shell/Main.qml)
