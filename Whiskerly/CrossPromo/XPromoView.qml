import QtQuick
import QtQuick.Controls
import Whiskerly

// Draws the cross-promotion panel: the navigation bar with its title and Done, then the banner and
// the lists, in one scrolling column on a phone and in paid and free columns elsewhere.
Rectangle {
    id: root
    objectName: "xPromoPanel"
    required property var model
    readonly property real spacing: 8
    color: "white"

    // Touches never fall through to the home screen under the cover.
    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }

    Item {
        id: content
        anchors { top: bar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }

        // The banner and every app in one scrolling list.
        Loader {
            anchors.fill: parent
            active: root.model.usesPhoneLayout
            sourceComponent: XPromoAppList {
                objectName: "xPromoAllApps"
                apps: root.model.appDetails
                pad: root.model.usesPadDividers
                leading: Item {
                    implicitHeight: phoneBanner.height + root.spacing
                    XPromoBanner { id: phoneBanner; model: root.model; width: parent.width }
                }
            }
        }

        Loader {
            anchors.fill: parent
            active: !root.model.usesPhoneLayout
            sourceComponent: Column {
                spacing: root.spacing
                XPromoBanner { id: banner; model: root.model; width: parent.width }
                Column {
                    id: categories
                    width: parent.width
                    spacing: 0
                    readonly property real columnWidth: (width - 0.5 - 2 * root.spacing) / 2

                    Rectangle {
                        objectName: "xPromoCategoryHeader"
                        width: root.model.headerBarWidth
                        height: root.model.headerBarHeight
                        color: Pictures.color("xpromo_categories")
                        Text {
                            x: 23
                            width: categories.columnWidth - 23
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.model.paidTitle
                            textFormat: Text.PlainText
                            font.pixelSize: 17
                        }
                        Rectangle {
                            x: categories.columnWidth + root.spacing
                            width: 0.5
                            height: parent.height
                            color: "#AAAAAA"
                        }
                        Text {
                            x: categories.columnWidth + 0.5 + 2 * root.spacing + 13
                            width: categories.columnWidth - 13
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.model.freeTitle
                            textFormat: Text.PlainText
                            font.pixelSize: 17
                        }
                    }

                    Item {
                        width: parent.width
                        height: content.height - banner.height - root.spacing - root.model.headerBarHeight
                        clip: true
                        XPromoAppList {
                            objectName: "xPromoPaidColumn"
                            width: categories.columnWidth
                            height: parent.height
                            apps: root.model.paidApps
                            pad: root.model.usesPadDividers
                        }
                        Rectangle {
                            x: categories.columnWidth + root.spacing
                            width: 0.5
                            height: parent.height
                            color: "#AAAAAA"
                        }
                        XPromoAppList {
                            objectName: "xPromoFreeColumn"
                            x: categories.columnWidth + 0.5 + 2 * root.spacing
                            width: categories.columnWidth
                            height: parent.height
                            apps: root.model.freeApps
                            pad: root.model.usesPadDividers
                        }
                    }
                }
            }
        }
    }

    // The navigation bar: opaque, its title inline, Done at the trailing edge.
    Rectangle {
        id: bar
        objectName: "xPromoNavigationBar"
        width: parent.width
        height: 44
        color: root.model.navigationBar.backgroundColor
        Text {
            anchors.centerIn: parent
            text: root.model.navigationTitle
            textFormat: Text.PlainText
            color: root.model.navigationBar.titleColor
            font.pixelSize: 17
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "xPromoDone"
            anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
            text: root.model.doneTitle
            textFormat: Text.PlainText
            color: Pictures.color("xpromo_blue")
            font.pixelSize: 17
            opacity: doneTap.pressed ? 0.25 : 1.0
            // A button: it acts on a release inside, however long the press.
            TouchControl {
                id: doneTap
                anchors { fill: parent; margins: -8 }
                onTapped: root.model.doneAction()
            }
        }
        Rectangle { anchors.top: parent.bottom; width: parent.width; height: 0.5; color: "#4D000000" }
    }

    Component.onCompleted: root.model.loadTask()
}
