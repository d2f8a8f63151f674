#pragma once

#include "Mixer.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Decodes a sound file (the bundle's ".caf" clips, and whatever else libsndfile reads) into a clip at the
// mixer's rate: mono stays mono, more channels become stereo. Nothing is sized from the file's header:
// a CAF file's chunks are checked against its length, the samples are read in bounded steps, and a header
// that disagrees with what the file holds, or a clip longer than a minute, is refused. None, with the
// reason, when the file cannot be decoded. The file variant reads the file (100 MB at most) and decodes
// its bytes.
std::shared_ptr<const AudioClip> decodeClip(const QByteArray& bytes, QString* reason);
std::shared_ptr<const AudioClip> decodeClipFile(const QString& path, QString* reason);
