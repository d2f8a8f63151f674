import QtQuick
import Whiskerly

// Draws the voice panel; only the idle voice picture takes touches.
Item {
    id: root
    required property var model

    FramedImage {
        objectName: "voicePicture"
        frame: root.model.voiceFrame
        source: Pictures.file(root.model.voicePicture)
        TouchControl {
            anchors.fill: parent
            enabled: root.model.isIdle || root.model.isPlaying
            onTouchChanged: root.model.touchChanged()
            onTouchEnded: root.model.touchEnded()
            onTouchCanceled: root.model.touchEnded()
        }
    }
}
