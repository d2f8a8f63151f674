set(WHISKERLY_SCREENS_SOURCES
    Screens/ButtonsView.cpp Screens/ButtonsView.h
    Screens/CatCallsView.cpp Screens/CatCallsView.h
    Screens/ReviewAlertView.cpp Screens/ReviewAlertView.h
)
list(APPEND WHISKERLY_QML_FILES Screens/CatCallsView.qml Screens/ReviewAlertView.qml)
