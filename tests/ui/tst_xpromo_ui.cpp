#include "AppHarness.h"

#include <QQmlComponent>
#include <QtTest>

class XPromoUiTest : public QObject {
    Q_OBJECT
private slots:
    void diag()
    {
        AppHarness app(Device::Idiom::Phone, QSize(375, 812));
        QQmlEngine engine;
        for (const char* src : {"import QtQuick\nimport Whiskerly\nItem { XPromoBanner { model: null } }",
                                "import QtQuick\nimport Whiskerly\nItem { XPromoView { model: null } }",
                                "import QtQuick\nimport Whiskerly\nItem { XPromoAppList { } }"}) {
            QQmlComponent c(&engine);
            c.setData(src, QUrl("qrc:/qt/qml/Whiskerly/Screens/probe.qml"));
            qWarning("probe: %s", qPrintable(c.errorString()));
        }
        for (const char* f : {"CrossPromo/XPromoAppList.qml", "CrossPromo/XPromoBanner.qml", "CrossPromo/XPromoView.qml", "Screens/TopRowView.qml"}) {
            QQmlComponent c(&engine, QUrl(QString("qrc:/qt/qml/Whiskerly/") + f));
            qWarning("%s: %s", f, qPrintable(c.errorString()));
        }
    }
};
QTEST_MAIN(XPromoUiTest)
#include "tst_xpromo_ui.moc"
