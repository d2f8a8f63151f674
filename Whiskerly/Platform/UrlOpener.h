#pragma once

#include <QUrl>

// Hands a URL to the system (the browser for a web page); the outcome is not reported.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const QUrl& url) = 0;

    // The desktop's opener unless another one is installed.
    static UrlOpener& shared();
    static void setShared(UrlOpener* opener);  // start-up and tests
};

class DesktopUrlOpener final : public UrlOpener {
public:
    void open(const QUrl& url) override;
};
