#pragma once

#include <QUrl>

// Hands a URL to the system (the browser for a web page). What happens after that is not reported.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the system could not take the URL (no browser, no handler for its scheme).
    virtual bool open(const QUrl& url) = 0;

    // The desktop's opener unless another one is installed.
    static UrlOpener& shared();
    static void setShared(UrlOpener* opener);  // start-up and tests
};

class DesktopUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override;
};
