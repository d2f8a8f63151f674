import QtQuick
import QtQuick.Controls
import Whiskerly

// A list of app rows with their dividers: on a pad a line after every row (and an invisible one
// first), elsewhere a line before every row and one after the last. The rows are built as they
// scroll into view; `leading` is drawn above the first row and scrolls with the list.
ListView {
    id: root
    required property AppListModel apps
    property bool pad: false
    property Component leading: null

    model: apps
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollIndicator.vertical: ScrollIndicator { active: true }

    component Divider: Item {
        property color lineColor: "#C6C6C8"
        width: root.width
        height: 1
        Rectangle { x: -100; width: parent.width + 200; height: 0.5; color: parent.lineColor }
    }

    header: Column {
        width: root.width
        Loader { width: parent.width; sourceComponent: root.leading; active: root.leading !== null }
        Divider { visible: root.pad; lineColor: "white" }
    }
    footer: Divider { visible: !root.pad }

    delegate: Column {
        id: row
        required property int index
        required property string itunesId
        required property string title
        required property string genre
        required property var stars
        required property string ratingCount
        required property string price
        required property url artwork
        width: ListView.view.width

        Divider { visible: !root.pad }

        Item {
            objectName: "xPromoRow_" + row.itunesId
            width: parent.width
            height: Math.max(artworkBox.height, texts.height, capsule.height)
            opacity: rowTap.pressed ? 0.25 : 1.0
            TouchControl {
                id: rowTap
                anchors.fill: parent
                onTapped: root.apps.tap(row.index)
            }

            // Artwork, padded 15 at the leading side and 3 at the top.
            Item {
                id: artworkBox
                anchors.verticalCenter: parent.verticalCenter
                width: 15 + phase.width
                height: 3 + phase.height
                Item {
                    id: phase
                    x: 15
                    y: 3
                    width: artwork.status === Image.Ready ? 75
                           : artwork.status === Image.Error ? 24 : 20
                    height: artwork.status === Image.Ready ? 75
                            : artwork.status === Image.Error ? 18.7 : 20
                    Item {
                        width: 75
                        height: 75
                        clip: true
                        visible: artwork.status === Image.Ready
                        Image {
                            id: artwork
                            objectName: "xPromoRowArtwork"
                            anchors.fill: parent
                            source: row.artwork
                            sourceSize: Qt.size(150, 150)
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                            smooth: true
                        }
                        // The corners outside the rounded rectangle, painted like the row.
                        Rectangle {
                            x: -20; y: -20; width: 115; height: 115
                            radius: 37
                            color: "transparent"
                            border.width: 20
                            border.color: "white"
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 17
                            color: "transparent"
                            border.width: 0.25
                            border.color: "#AAAAAA"
                        }
                    }
                    BusyIndicator {
                        width: 20
                        height: 20
                        running: visible
                        visible: artwork.status !== Image.Ready && artwork.status !== Image.Error
                    }
                    Image {
                        objectName: "xPromoRowPhoto"
                        width: 24
                        height: 18.7
                        source: Pictures.symbol("photo")
                        visible: artwork.status === Image.Error
                    }
                }
            }

            // Title, genre and rating, padded 8 at the leading side and 18 at the bottom. Every
            // text is the store's own, drawn as it stands.
            Column {
                id: texts
                x: artworkBox.width + 8 + 8
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x - 8 - 8 - Math.max(capsule.width, 70) - 10
                bottomPadding: 18
                spacing: 8
                Text {
                    objectName: "xPromoRowTitle"
                    width: parent.width
                    text: row.title
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    color: Pictures.color("xpromo_blue")
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "xPromoRowGenre"
                    width: parent.width
                    text: row.genre
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: Pictures.color("xpromo_description")
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Item {
                    width: parent.width
                    height: Math.max(10, count.height) - 8
                    Row {
                        x: 3
                        y: -8
                        spacing: 8
                        Repeater {
                            model: row.stars
                            delegate: Item {
                                required property string modelData
                                width: 5
                                height: 10
                                anchors.verticalCenter: parent.verticalCenter
                                Image {
                                    x: -2.5
                                    width: 10
                                    height: 10
                                    source: Pictures.asset(parent.modelData)
                                    smooth: true
                                    mipmap: true
                                }
                            }
                        }
                        Text {
                            id: count
                            objectName: "xPromoRowCount"
                            text: row.ratingCount
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            color: Pictures.color("xpromo_description")
                        }
                    }
                }
            }

            // The price over its 70 x 25 outline; a longer price runs past it.
            Item {
                id: capsule
                anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
                width: Math.max(price.implicitWidth, 70)
                height: Math.max(price.implicitHeight, 25)
                Rectangle {
                    anchors.centerIn: parent
                    width: 70
                    height: 25
                    radius: 3
                    color: "transparent"
                    border.width: 1
                    border.color: Pictures.color("xpromo_blue")
                }
                Text {
                    id: price
                    objectName: "xPromoRowPrice"
                    anchors.centerIn: parent
                    text: row.price
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: Pictures.color("xpromo_blue")
                }
            }
        }

        Divider { visible: root.pad }
    }
}
