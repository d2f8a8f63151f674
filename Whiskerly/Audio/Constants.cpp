/*
 * Builds the table of clip names and lengths from which the translation picks its clips. The raw
 * numbers sit in arrays without names; audioLengthItems pairs them with file names derived from
 * their positions, and length() searches the result. Order in the arrays therefore matters: moving
 * a number assigns it to another clip. Each list is built on first use and kept for the rest of
 * the run.
 */
#include "Constants.h"

#include <array>

namespace {

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Index i belongs to call i + 1, so the first number is the length of "cat_call_01.caf".
constexpr std::array<double, 16> catCallLengths = {
    1.205986, 0.927347, 0.880907, 0.880907, 0.695147, 1.554286, 1.043447, 0.532608,
    0.880907, 1.113107, 0.764807, 0.927347, 3.760181, 3.133243, 8.009433, 4.29424,
};

// Sets b and c share one list, since their lengths are equal for every voice.
struct VoiceLengths {
    std::vector<double> setA;
    std::vector<double> setBC;
};

std::array<VoiceLengths, 5> voiceLengths()
{
    std::array<VoiceLengths, 5> v;
    v[0].setA = {1.020227, 0.764807, 0.880907, 0.764807, 0.764807,
                 0.695147, 0.625488, 0.579048, 0.695147, 0.695147};
    // Sets b and c start as a copy of set a, and the lines after it replace the few clips that
    // differ. Indexes are zero-based: index 5 is clip 06, with 0.695147 in set a and 0.671927 in b
    // and c.
    v[0].setBC = v[0].setA;
    v[0].setBC[5] = 0.671927;
    v[0].setBC[8] = 0.671927;

    v[1].setA = {0.950567, 1.322086, 0.579048, 0.764807, 1.020227, 1.066667, 0.764807,
                 0.834467, 0.579048, 0.764807, 0.764807, 1.693605, 0.880907, 0.579048,
                 1.020227, 0.764807, 0.764807, 0.625488, 0.579048};
    v[1].setBC = v[1].setA;

    v[2].setA = {1.020227, 1.136327, 0.880907, 1.136327, 1.252426, 1.252426, 0.880907};
    v[2].setBC = v[2].setA;

    v[3].setA = {0.764807, 0.764807, 0.764807, 0.834467, 0.834467, 0.764807,
                 0.834467, 0.625488, 0.880907, 0.625488, 0.880907};
    v[3].setBC = v[3].setA;
    v[3].setBC[6] = 0.788027;
    v[3].setBC[8] = 0.857687;
    v[3].setBC[9] = 0.602268;
    v[3].setBC[10] = 0.857687;

    v[4].setA = {1.438186, 2.134785, 1.322086, 3.388662, 1.205986, 1.438186, 1.693605, 1.438186};
    v[4].setBC = v[4].setA;
    return v;
}

std::vector<Constants::catSounditem> numberedItems(const QString& prefix, int count)
{
    std::vector<Constants::catSounditem> items;
    items.reserve(count);
    for (int i = 1; i <= count; ++i)
        items.push_back({prefix + twoDigits(i)});
    return items;
}

} // namespace

QString Constants::voiceClipName(int voice, char set, int clip)
{
    return QStringLiteral("cat_voice_%1_%2_%3.caf")
        .arg(twoDigits(voice), QString(QLatin1Char(set)), twoDigits(clip));
}

const std::vector<Constants::catSounditem>& Constants::catCallItems()
{
    static const auto items = numberedItems(QStringLiteral("cat_call_"), 16);
    return items;
}

const std::vector<Constants::catSounditem>& Constants::catVoiceItems()
{
    // There are six entries but lengths for only five voices, so a name starting with
    // "cat_voice_06" finds no row.
    static const auto items = numberedItems(QStringLiteral("cat_voice_"), 6);
    return items;
}

const std::vector<Constants::audioLengthItem>& Constants::audioLengthItems()
{
    static const auto rows = [] {
        std::vector<audioLengthItem> r;
        // 16 calls plus three sets of 10 + 19 + 7 + 11 + 8 = 55 clips make 181 rows.
        r.reserve(181);
        for (size_t i = 0; i < catCallLengths.size(); ++i)
            r.push_back({QStringLiteral("cat_call_%1.caf").arg(twoDigits(int(i) + 1)), catCallLengths[i]});
        const auto voices = voiceLengths();
        for (int v = 0; v < voiceCount; ++v) {
            for (char set : {'a', 'b', 'c'}) {
                const auto& lengths = set == 'a' ? voices[v].setA : voices[v].setBC;
                // Voice and clip numbers are one above their indexes: v = 0, set b and n = 5 give
                // "cat_voice_01_b_06.caf".
                for (size_t n = 0; n < lengths.size(); ++n)
                    r.push_back({voiceClipName(v + 1, set, int(n) + 1), lengths[n]});
            }
        }
        return r;
    }();
    return rows;
}

std::optional<double> Constants::length(const QString& fileName)
{
    // A linear search over 181 rows. The match is case-sensitive and includes the extension, so
    // "cat_call_01" alone finds nothing.
    for (const auto& row : audioLengthItems()) {
        if (row.fileName == fileName)
            return row.length;
    }
    return std::nullopt;
}
