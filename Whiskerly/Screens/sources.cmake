set(WHISKERLY_SCREENS_SOURCES
    Screens/ButtonsView.cpp Screens/ButtonsView.h
    Screens/CatCallsView.cpp Screens/CatCallsView.h
    Screens/CatVoicesView.cpp Screens/CatVoicesView.h
    Screens/HomeScreenView.cpp Screens/HomeScreenView.h
    Screens/NoticeView.cpp Screens/NoticeView.h
    Screens/ReviewAlertView.cpp Screens/ReviewAlertView.h
)
list(APPEND WHISKERLY_QML_FILES Screens/CatCallsView.qml Screens/ReviewAlertView.qml)
