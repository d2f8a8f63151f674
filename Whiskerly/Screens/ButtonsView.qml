import QtQuick
import Whiskerly

// Draws the recording controls and forwards their touches.
Item {
    id: root
    required property var model
    // Where the alert is drawn: above every layer of the screen, or over the controls alone.
    property Item overlay: null

    FramedImage {
        objectName: "leftArrow"
        frame: root.model.leftArrowFrame
        source: Pictures.asset(root.model.leftArrowImage)
        TouchControl {
            anchors.fill: parent
            onTouchChanged: root.model.leftTouchChanged()
            onTouchEnded: root.model.leftTouchEnded()
            onTouchCanceled: root.model.leftTouchEnded()
        }
    }

    FramedImage {
        objectName: "recordBackground"
        frame: root.model.recordFrame
        source: Pictures.asset(root.model.recordBackgroundImageName)
    }

    FramedImage {
        id: recordPicture
        objectName: "recordButton"
        property real pulseOpacity: 1.0
        readonly property bool pulses: root.model.isPulsing
                                       && (root.model.recordButtonView === "record" || root.model.recordButtonView === "active")
        frame: root.model.recordFrame
        visible: root.model.recordButtonView !== "none"
        source: Pictures.asset(root.model.recordButtonImageName)
        opacity: root.model.recordButtonView === "stop" ? 1.0
                 : pulses ? pulseOpacity : root.model.recordingButtonOpacity

        SequentialAnimation {
            running: recordPicture.pulses
            loops: Animation.Infinite
            onStopped: recordPicture.pulseOpacity = 1.0
            NumberAnimation {
                target: recordPicture; property: "pulseOpacity"
                from: 1.0; to: 0.1; duration: 500; easing.type: Easing.InOutQuad
            }
            NumberAnimation {
                target: recordPicture; property: "pulseOpacity"
                from: 0.1; to: 1.0; duration: 500; easing.type: Easing.InOutQuad
            }
        }
    }

    // Over every view of the record button: a touch stays with the view it went down on.
    TouchControl {
        objectName: "recordTouch"
        x: root.model.recordFrame.x
        y: root.model.recordFrame.y
        width: root.model.recordFrame.width
        height: root.model.recordFrame.height
        onTouchChanged: root.model.recordTouchChanged()
        onTouchEnded: root.model.recordTouchEnded()
        onTouchCanceled: root.model.recordTouchEnded()
    }

    FramedImage {
        objectName: "rightArrow"
        frame: root.model.rightArrowFrame
        source: Pictures.asset(root.model.rightArrowImage)
        TouchControl {
            anchors.fill: parent
            onTouchChanged: root.model.rightTouchChanged()
            onTouchEnded: root.model.rightTouchEnded()
            onTouchCanceled: root.model.rightTouchEnded()
        }
    }

    AlertPanel {
        objectName: "noSpeechAlert"
        parent: root.overlay ? root.overlay : root
        anchors.fill: parent
        visible: root.model.noSpeechDetectedAlert
        title: root.model.noSpeechTitle
        message: root.model.noSpeechMessage
        buttons: [root.model.noSpeechDismiss]
        onChosen: root.model.dismissNoSpeechAlert()
    }
}
