set(WHISKERLY_SCREENS_SOURCES
    Screens/ButtonsView.cpp Screens/ButtonsView.h
    Screens/CatVoicesView.cpp Screens/CatVoicesView.h
    Screens/HomeScreenView.cpp Screens/HomeScreenView.h
    Screens/NoticeView.cpp Screens/NoticeView.h
)
