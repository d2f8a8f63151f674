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
    ButtonsView { anchors.fill: parent; model: root.model.buttons }
    CatCallsView { anchors.fill: parent; model: root.model.catCalls }

    Loader {
        id: notice
        objectName: "notice"
        anchors.fill: parent
        active: root.model.noticeIsShowing && root.model.notice !== null
        sourceComponent: NoticeView { model: root.model.notice }
        opacity: active ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 50; easing.type: Easing.Linear } }
    }

    Item {
        objectName: "easterEgg"
        anchors.fill: parent
        visible: root.model.easterEggShowing
        Rectangle { anchors.fill: parent; color: "black" }
        Image {
            anchors.centerIn: parent
            height: DesignCanvas.screenHeight
            fillMode: Image.PreserveAspectFit
            source: Pictures.asset("easter_egg")
            sourceSize.height: height
            asynchronous: true  // decoded in the background, ready long before a shake
            smooth: true
            scale: root.model.easterEggScale
            Behavior on scale {
                NumberAnimation {
                    duration: root.model.easterEggScaleAnimation * 1000
                    easing.type: Easing.InOutQuad
                }
            }
        }
    }

    Component.onCompleted: root.model.appear()
}
