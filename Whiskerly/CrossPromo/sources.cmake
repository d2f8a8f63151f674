set(WHISKERLY_CROSSPROMO_SOURCES
    CrossPromo/AppDetail.cpp CrossPromo/AppDetail.h
    CrossPromo/AppListModel.cpp CrossPromo/AppListModel.h
    CrossPromo/BannerInfo.cpp CrossPromo/BannerInfo.h
    CrossPromo/XPromoView.cpp CrossPromo/XPromoView.h
)
list(APPEND WHISKERLY_QML_FILES
    CrossPromo/XPromoAppList.qml
    CrossPromo/XPromoBanner.qml
    CrossPromo/XPromoView.qml
)
