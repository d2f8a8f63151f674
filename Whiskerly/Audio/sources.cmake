set(WHISKERLY_AUDIO_SOURCES
    Audio/AudioManager.cpp Audio/AudioManager.h
)
