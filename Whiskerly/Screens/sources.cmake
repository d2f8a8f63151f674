set(WHISKERLY_SCREENS_SOURCES
    Screens/ButtonsView.cpp Screens/ButtonsView.h
)
