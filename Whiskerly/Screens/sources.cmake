set(WHISKERLY_SCREENS_SOURCES
    Screens/ButtonsView.cpp Screens/ButtonsView.h
    Screens/CatCallsView.cpp Screens/CatCallsView.h
    Screens/ReviewAlertView.cpp Screens/ReviewAlertView.h
)
