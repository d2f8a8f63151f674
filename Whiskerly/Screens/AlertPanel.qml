import QtQuick
import Whiskerly

// A centred alert over a dimmed screen: a title, a message and buttons in a column. Its parts are
// named after `objectName`: "…Title", "…Message", "…Button0" and on.
Item {
    id: alert
    property string title
    property string message
    property var buttons: []   // button labels, top to bottom
    signal chosen(int index)

    // Modal: every new finger and click stops here; touches already down elsewhere keep going.
    Rectangle {
        anchors.fill: parent
        color: "#66000000"
        MultiPointTouchArea { anchors.fill: parent; mouseEnabled: true }
    }

    Rectangle {
        id: panel
        anchors.centerIn: parent
        width: Math.min(270, alert.width - 40)
        height: column.height
        radius: 14
        color: "#F2F2F2"

        Column {
            id: column
            width: parent.width
            Item { width: 1; height: 18 }
            Text {
                objectName: alert.objectName + "Title"
                width: parent.width - 32
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: alert.title
                font.pixelSize: 17
                font.bold: true
                color: "black"
            }
            Item { width: 1; height: 4 }
            Text {
                objectName: alert.objectName + "Message"
                width: parent.width - 32
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: alert.message
                font.pixelSize: 13
                color: "black"
            }
            Item { width: 1; height: 18 }
            Repeater {
                model: alert.buttons
                delegate: Item {
                    required property int index
                    required property string modelData
                    readonly property string text: modelData
                    objectName: alert.objectName + "Button" + index
                    width: column.width
                    height: 44
                    Rectangle { width: parent.width; height: 1; color: "#C8C7CC" }
                    Rectangle {
                        anchors.fill: parent
                        anchors.topMargin: 1
                        color: touch.pressed ? "#DCDCDC" : "transparent"
                        radius: index === alert.buttons.length - 1 ? 14 : 0
                    }
                    Text {
                        anchors.centerIn: parent
                        text: modelData
                        font.pixelSize: 17
                        color: "#007AFF"
                    }
                    // Any finger works, also while another one rests elsewhere.
                    TouchControl {
                        id: touch
                        anchors.fill: parent
                        onTapped: alert.chosen(index)
                    }
                }
            }
        }
    }
}
