#pragma once

#include "UrlOpener.h"

#include <QList>

// Keeps every opened URL; installs itself as the shared opener for its lifetime.
class RecordingUrlOpener final : public UrlOpener {
public:
    RecordingUrlOpener() { UrlOpener::setShared(this); }
    ~RecordingUrlOpener() override { UrlOpener::setShared(nullptr); }
    void open(const QUrl& url) override { opened.append(url); }
    QList<QUrl> opened;
};
