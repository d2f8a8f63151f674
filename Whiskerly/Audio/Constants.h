#pragma once

#include <QString>

#include <optional>
#include <vector>

// The sound catalogue: the cat calls, the voice entries and the length of every clip.
// Pure data, built once on first use and never changed afterwards.
struct Constants {
    Constants() = delete;

    struct catSounditem {
        QString iconName;
    };

    struct audioLengthItem {
        QString fileName;
        double length;
    };

    static const std::vector<catSounditem>& catCallItems();
    static const std::vector<catSounditem>& catVoiceItems();
    static const std::vector<audioLengthItem>& audioLengthItems();

    // Length of the first row whose fileName equals `fileName` exactly; none without a row.
    static std::optional<double> length(const QString& fileName);

    // Clips per set of voices 01 to 05.
    static constexpr int voiceClipCounts[5] = {10, 19, 7, 11, 8};
    static constexpr int voiceCount = 5;
    static QString voiceClipName(int voice, char set, int clip);  // "cat_voice_VV_S_NN.caf"
};
