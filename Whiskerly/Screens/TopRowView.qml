import QtQuick
import Whiskerly
import "../CrossPromo"

// Draws the top row's two buttons and, while it is showing, the cross-promotion panel as a cover
// over the whole screen.
Item {
    id: root
    required property var model

    // The cover lies over every other layer of the home screen.
    z: root.model.xPromoIsShowing ? 100 : 0

    // An ordinary button: it acts when the touch that pressed it is lifted inside, however long
    // the press.
    component PlainButton: FramedImage {
        id: button
        signal tapped()
        opacity: touch.pressed ? 0.25 : 1.0
        TouchControl {
            id: touch
            anchors.fill: parent
            onTapped: button.tapped()
        }
    }

    PlainButton {
        objectName: "noticeButton"
        frame: root.model.noticeFrame
        source: Pictures.asset(root.model.noticePicture)
        onTapped: root.model.showNotice()
    }

    PlainButton {
        objectName: "xPromoButton"
        frame: root.model.xPromoFrame
        source: Pictures.asset(root.model.xPromoPicture)
        onTapped: root.model.showCrossPromo()
    }

    Item {
        objectName: "xPromoCover"
        anchors.fill: parent
        visible: root.model.xPromoIsShowing

        // Fingers the panel's own controls leave alone stop here, not on the screen beneath.
        MultiPointTouchArea { anchors.fill: parent; mouseEnabled: true }

        Loader {
            anchors.fill: parent
            active: root.model.xPromoIsShowing && root.model.xPromo !== null
            sourceComponent: XPromoView { model: root.model.xPromo }
        }
    }
}
