#pragma once

#include <QString>

#include <cstdint>
#include <memory>

// Writes mono 16-bit samples as Apple Lossless into an MPEG-4 file. The writer lives in a module of its
// own (FFmpeg and its many libraries), loaded at the first use or ahead of it by preload(), so that
// the app starts without them.
class AlacWriter {
public:
    virtual ~AlacWriter() = default;
    virtual bool write(const int16_t* samples, size_t count) = 0;
    // Encodes what is left, writes the trailer and closes the file; the file is complete afterwards.
    virtual bool finish() = 0;
    virtual int64_t samplesWritten() const = 0;

    // Creates (or empties) the file at `path`; none, with a readable `error`, when it cannot be written
    // or the module cannot be loaded.
    static std::unique_ptr<AlacWriter> create(const QString& path, int sampleRate, QString* error);
    // Whether the module loads; the reason when it does not. Loads it on the first call.
    static bool isAvailable(QString* error);
    // Loads the module on a thread of its own, so that the first recording does not wait for it.
    static void preload();
    static QString modulePath();  // lib/whiskerly beside the executable's bin/
};

// The module's one entry point.
extern "C" {
using WhiskerlyCreateAlacWriter = AlacWriter* (*)(const QString* path, int sampleRate, QString* error);
}
