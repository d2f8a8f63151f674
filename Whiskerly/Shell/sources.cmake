set(WHISKERLY_SHELL_SOURCES
    Shell/Binding.h
    Shell/ScenePhase.h
    Shell/SoundBoardManager.cpp Shell/SoundBoardManager.h
)
list(APPEND WHISKERLY_QML_FILES Shell/Main.qml)
