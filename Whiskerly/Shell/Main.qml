import QtQuick
import QtQuick.Window
import Whiskerly

Window {
    id: window
    width: 375
    height: 812
    visible: true
    color: "black"
    title: "Whiskerly"

    Image {
        anchors.centerIn: parent
        height: parent.height
        fillMode: Image.PreserveAspectFit
        source: Pictures.asset("home_screen_blank")
        smooth: true
        mipmap: true
    }
}
