import QtQuick
import QtQuick.Window
import Whiskerly

Window {
    id: window
    // The device's screen, zoomed out when the desktop is smaller; a phone screen does not resize.
    width: DesignCanvas.screenWidth * DesignCanvas.displayScale
    height: DesignCanvas.screenHeight * DesignCanvas.displayScale
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    visible: true
    color: "black"
    title: "Whiskerly"

    Item {
        id: screen
        width: DesignCanvas.screenWidth
        height: DesignCanvas.screenHeight
        scale: DesignCanvas.displayScale
        transformOrigin: Item.TopLeft
        clip: true

        Image {
            anchors.centerIn: parent
            height: parent.height
            fillMode: Image.PreserveAspectFit
            source: Pictures.asset("home_screen_blank")
            smooth: true
            mipmap: true
        }
    }
}
