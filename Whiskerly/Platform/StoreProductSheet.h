#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Shows one app's page of the store by its store item identifier, and says when the user is done
// with it. What happens inside the page is not reported.
class StoreProductSheet {
public:
    virtual ~StoreProductSheet() = default;
    virtual void show(qint64 itunesId, std::function<void()> didFinish) = 0;

    // The browser sheet unless another one is installed.
    static StoreProductSheet& shared();
    static void setShared(StoreProductSheet* sheet);
};

// The desktop has no store sheet: the app's store page opens in the user's browser, and the sheet
// counts as finished as soon as it is handed over (a page that the system could not open prints
// one line and counts as finished too).
class BrowserStoreProductSheet final : public StoreProductSheet {
public:
    void show(qint64 itunesId, std::function<void()> didFinish) override;
    static QUrl storePageUrl(qint64 itunesId);
};
