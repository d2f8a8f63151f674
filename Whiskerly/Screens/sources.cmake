set(WHISKERLY_SCREENS_SOURCES
    Screens/CatCallsView.cpp Screens/CatCallsView.h
    Screens/ReviewAlertView.cpp Screens/ReviewAlertView.h
)
