#pragma once

#include "CatCallsView.h"

#include <QList>
#include <QUrl>

// A soundboard library of `count` made-up clip URLs; keeps every play. Installs itself for its lifetime.
class RecordingSoundboardAudio final : public SoundboardAudio {
public:
    explicit RecordingSoundboardAudio(int count = 16)
    {
        for (int i = 1; i <= count; ++i)
            library.append(QUrl(QStringLiteral("file:///sounds/cat_call_%1.caf").arg(i, 2, 10, QLatin1Char('0'))));
        SoundboardAudio::setShared(this);
    }
    ~RecordingSoundboardAudio() override { SoundboardAudio::setShared(nullptr); }
    QList<QUrl> soundboardLibrary() const override { return library; }
    void playSound(const QUrl& url) override { played.append(url); }
    QList<QUrl> library;
    QList<QUrl> played;
};
