import QtQuick
import Whiskerly

// The home screen's layers, back to front, on the whole screen.
Item {
    id: root
    required property var model

    Rectangle { anchors.fill: parent; color: "black" }

    Image {
        anchors.centerIn: parent
        // The screen's height, known before the layout runs: the picture is decoded once, at this size.
        height: DesignCanvas.screenHeight
        fillMode: Image.PreserveAspectFit
        source: Pictures.asset("home_screen_blank")
        sourceSize.height: height
        smooth: true
    }

    CatVoicesView { anchors.fill: parent; model: root.model.catVoices }
    TopRowView { anchors.fill: parent; model: root.model.topRow }
    ButtonsView { anchors.fill: parent; model: root.model.buttons; overlay: alerts }
    CatCallsView { anchors.fill: parent; model: root.model.catCalls; overlay: alerts }

    // Stays loaded through its fade-out, with the notice it showed.
    Loader {
        id: notice
        objectName: "notice"
        anchors.fill: parent
        readonly property bool showing: root.model.noticeIsShowing
        active: (showing || opacity > 0) && root.model.noticeOnScreen !== null
        sourceComponent: NoticeView { model: root.model.noticeOnScreen }
        opacity: showing ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: root.model.noticeAnimationSeconds * 1000; easing.type: Easing.Linear }
        }
    }

    Item {
        id: easterEgg
        objectName: "easterEgg"
        anchors.fill: parent
        visible: root.model.easterEggShowing

        // Nothing beneath the picture takes a finger or a click while it shows.
        MultiPointTouchArea { anchors.fill: parent; mouseEnabled: true }
        Rectangle { anchors.fill: parent; color: "black" }
        Image {
            id: easterEggPicture
            objectName: "easterEggPicture"
            anchors.centerIn: parent
            height: DesignCanvas.screenHeight
            fillMode: Image.PreserveAspectFit
            source: Pictures.asset("easter_egg")
            sourceSize.height: height
            asynchronous: true  // decoded in the background, ready long before a shake
            smooth: true
        }

        NumberAnimation {
            id: easterEggFade
            target: easterEgg; property: "opacity"
            from: 0; to: 1
            duration: root.model.defaultAnimationSeconds * 1000; easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            id: easterEggGrow
            target: easterEggPicture; property: "scale"
            to: root.model.easterEggScale
            duration: root.model.easterEggScaleAnimation * 1000; easing.type: Easing.InOutQuad
        }
        Connections {
            target: root.model
            function onEasterEggAppearing() {
                easterEggGrow.stop()
                easterEggPicture.scale = root.model.easterEggScale
                easterEggFade.restart()
            }
            function onEasterEggGrowing() { easterEggGrow.restart() }
        }
    }

    // The alerts, over every other layer.
    Item {
        id: alerts
        objectName: "alerts"
        anchors.fill: parent
    }

    Component.onCompleted: root.model.appear()
}
