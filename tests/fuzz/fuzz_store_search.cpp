// The store search decoder with the free and paid split: any reply decodes all or nothing, and a
// decoded one splits into free and paid apps that together hold each app once, in reply order.
#include "AppDetail.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto catalogue = decodeCatalogue(body);
    FUZZ_CHECK(catalogue.has_value() == decodeResponse(body).has_value());
    if (!catalogue)
        return 0;
    qsizetype free = 0, paid = 0;
    for (const AppDetail& app : catalogue->appDetails) {
        if (isFree(app)) {
            FUZZ_CHECK(free < catalogue->freeApps.size() && catalogue->freeApps[free] == app);
            ++free;
        } else {
            FUZZ_CHECK(paid < catalogue->paidApps.size());
            // NaN prices make two equal apps compare unequal: compare what identifies the row.
            FUZZ_CHECK(catalogue->paidApps[paid].itunesId == app.itunesId);
            FUZZ_CHECK(catalogue->paidApps[paid].title == app.title);
            ++paid;
        }
    }
    FUZZ_CHECK(free == catalogue->freeApps.size() && paid == catalogue->paidApps.size());
    return 0;
}
