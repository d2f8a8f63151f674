import QtQuick
import Whiskerly

// The first-run notice: black over the whole screen, and a panel that fades in.
Item {
    id: root
    required property var model

    Rectangle {
        anchors.fill: parent
        color: "black"
        // Nothing behind the notice takes a finger or a click, however many fingers land.
        MultiPointTouchArea { anchors.fill: parent; mouseEnabled: true }
    }

    Item {
        id: panel
        objectName: "noticePanel"
        anchors.fill: parent
        opacity: 0.0

        Image {
            objectName: "noticeBackground"
            readonly property rect frame: root.model.backgroundFrame
            x: frame.x; y: frame.y; width: frame.width; height: frame.height
            fillMode: Image.PreserveAspectFit
            source: Pictures.asset("notice_background")
            sourceSize.height: Math.ceil(height)  // it fills its frame's height
            asynchronous: true  // decoded while the panel is still transparent
            smooth: true
            mipmap: true
        }
        FramedImage {
            frame: root.model.textFrame
            source: Pictures.file(root.model.textPicture)
        }
        FramedImage {
            objectName: "noticeOK"
            frame: root.model.okFrame
            source: Pictures.file(root.model.okPicture)
            TouchControl {
                anchors.fill: parent
                onTouchChanged: root.model.okPressChanged()
                onTouchEnded: root.model.accept()
                onTouchCanceled: root.model.okPressCanceled()
            }
        }

        SequentialAnimation {
            id: fadeIn
            PauseAnimation { duration: root.model.fadeInDelay * 1000 }
            NumberAnimation {
                target: panel; property: "opacity"; to: root.model.opacity
                duration: root.model.fadeInDuration * 1000; easing.type: Easing.Linear
            }
        }
    }

    Component.onCompleted: {
        root.model.fadeIn()
        fadeIn.start()
    }
}
