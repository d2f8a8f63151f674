import QtQuick
import QtQuick.Controls
import Whiskerly

// The store-review prompt as a modal alert: title, message and three answers, each closing it.
Item {
    id: root
    required property ReviewAlertState alert

    // Modal: new touches stop here, touches already down keep their cells.
    Rectangle {
        anchors.fill: parent
        color: "#66000000"
        MultiPointTouchArea { anchors.fill: parent }
    }

    Rectangle {
        id: box
        objectName: "reviewAlert"
        anchors.centerIn: parent
        width: Math.min(270, parent.width - 40)
        height: content.implicitHeight + 40
        radius: 14
        color: "#F2F2F2"

        Column {
            id: content
            anchors.centerIn: parent
            width: parent.width - 32
            spacing: 12

            Text {
                objectName: "reviewAlertTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 22
                text: root.alert.title
            }
            Text {
                objectName: "reviewAlertMessage"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 13
                text: root.alert.message
            }
            Repeater {
                model: root.alert.buttonTitles

                Button {
                    required property int index
                    required property string modelData
                    objectName: "reviewAlertButton" + index
                    width: content.width
                    text: modelData
                    onClicked: root.alert.chooseButton(index)
                }
            }
        }
    }
}
