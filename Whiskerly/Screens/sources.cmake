set(WHISKERLY_SCREENS_SOURCES
    Screens/ButtonsView.cpp Screens/ButtonsView.h
    Screens/CatCallsView.cpp Screens/CatCallsView.h
    Screens/CatVoicesView.cpp Screens/CatVoicesView.h
    Screens/HomeScreenView.cpp Screens/HomeScreenView.h
    Screens/NoticeView.cpp Screens/NoticeView.h
    Screens/ReviewAlertView.cpp Screens/ReviewAlertView.h
    Screens/TopRowView.cpp Screens/TopRowView.h
    Screens/TouchControl.cpp Screens/TouchControl.h
)
list(APPEND WHISKERLY_QML_FILES
    Screens/AlertPanel.qml
    Screens/ButtonsView.qml
    Screens/CatCallsView.qml
    Screens/CatVoicesView.qml
    Screens/FramedImage.qml
    Screens/HomeScreenView.qml
    Screens/NoticeView.qml
    Screens/ReviewAlertView.qml
    Screens/TopRowView.qml
)
