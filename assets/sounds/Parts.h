// Ready-made shapes of the common cat sounds for a grown cat; callers retune pitch and tract.
#pragma once

#include "Synth.h"

namespace parts {

synth::Utterance meow(double duration, std::uint64_t seed);    // "m-ee-ow"
synth::Utterance trill(double duration, std::uint64_t seed);   // rolled "mrrrp", rising
synth::Utterance chirp(double duration, double pitch, std::uint64_t seed);
synth::Utterance yowl(double duration, double f0, double tract, std::uint64_t seed);
synth::Utterance growl(double duration, double f0, std::uint64_t seed);
synth::Noise spit(double duration, std::uint64_t seed);
synth::Noise hiss(double duration, std::uint64_t seed);

} // namespace parts
