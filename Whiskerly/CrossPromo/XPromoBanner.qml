import QtQuick
import QtQuick.Controls
import Whiskerly

// The featured banner: artwork, title, subtitle and the price in its outline, one above the other.
// Its texts come from the publisher's and the store's servers and are drawn as they stand.
Item {
    id: root
    required property var model
    readonly property var banner: model.banner
    readonly property var g: model.bannerGeometry
    implicitHeight: column.height
    opacity: tap.pressed ? 0.25 : 1.0

    TouchControl {
        id: tap
        anchors.fill: parent
        onTapped: root.model.bannerTapped()
    }

    Column {
        id: column
        objectName: "xPromoBanner"
        width: parent.width
        spacing: 8

        // The artwork in its three phases: loading (or no URL), the picture, a failure.
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: artwork.status === Image.Ready ? root.g.artworkSize
                   : artwork.status === Image.Error ? failed.width : progress.width
            height: artwork.status === Image.Ready ? root.g.artworkOffset + root.g.artworkSize
                    : artwork.status === Image.Error ? failed.height : progress.height
            Image {
                id: artwork
                objectName: "xPromoBannerArtwork"
                y: root.g.artworkOffset
                width: root.g.artworkSize
                height: root.g.artworkSize
                source: root.banner.artwork
                sourceSize: Qt.size(root.g.artworkSize * 2, root.g.artworkSize * 2)
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                smooth: true
                visible: status === Image.Ready
            }
            BusyIndicator {
                id: progress
                width: 20
                height: 20
                running: visible
                visible: artwork.status !== Image.Ready && artwork.status !== Image.Error
            }
            Image {
                id: failed
                objectName: "xPromoBannerPhoto"
                width: 24
                height: 18.7
                source: Pictures.symbol("photo")
                visible: artwork.status === Image.Error
            }
        }

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.g.titleWidth
            height: root.g.titleHeight + root.g.titleOffset
            Text {
                objectName: "xPromoBannerTitle"
                width: parent.width
                height: root.g.titleHeight
                text: root.banner.title
                textFormat: Text.PlainText
                font.pixelSize: root.g.titleSize
                color: "black"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
                elide: Text.ElideRight
            }
        }

        Text {
            objectName: "xPromoBannerSubtitle"
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.g.subtitleWidth
            height: root.g.subtitleHeight
            text: root.banner.subtitle
            textFormat: Text.PlainText
            font.pixelSize: root.g.subtitleSize
            color: Pictures.color("xpromo_description")
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 70
            height: 25 + root.g.subtitleOffset
            Rectangle {
                width: 70
                height: 25
                radius: 3
                color: "transparent"
                border.width: 1
                border.color: Pictures.color("xpromo_blue")
            }
            Text {
                objectName: "xPromoBannerPrice"
                width: 70
                height: 25
                text: root.banner.price
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.Medium
                color: Pictures.color("xpromo_blue")
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
