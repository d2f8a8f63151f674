#pragma once

#include "UrlOpener.h"

#include <QList>

// Keeps every opened URL; installs itself as the shared opener for its lifetime. With `accepts`
// false the system refuses every URL.
class RecordingUrlOpener final : public UrlOpener {
public:
    RecordingUrlOpener() { UrlOpener::setShared(this); }
    ~RecordingUrlOpener() override { UrlOpener::setShared(nullptr); }
    bool open(const QUrl& url) override
    {
        opened.append(url);
        return accepts;
    }
    QList<QUrl> opened;
    bool accepts = true;
};
