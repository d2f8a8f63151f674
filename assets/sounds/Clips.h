// What each clip of the bundle is: the soundboard's cat calls and the five cats' voice clips.
#pragma once

#include "Synth.h"

namespace clips {

// Cat call 1 to 16, exactly `frames` samples long.
synth::Buffer call(int number, size_t frames);

// Clip `clip` (from 1) of set 'a', 'b' or 'c' of voice 1 to 5, exactly `frames` samples long.
synth::Buffer voiceClip(int voice, char set, int clip, size_t frames);

} // namespace clips
