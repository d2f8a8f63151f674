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

    onActiveChanged: ContentView.windowStateChanged(active, visibility)
    onVisibilityChanged: ContentView.windowStateChanged(active, visibility)
    onClosing: ContentView.windowClosing()

    Item {
        id: screen
        width: DesignCanvas.screenWidth
        height: DesignCanvas.screenHeight
        scale: DesignCanvas.displayScale
        transformOrigin: Item.TopLeft
        clip: true

        HomeScreenView {
            anchors.fill: parent
            model: ContentView.homeScreen
        }
    }
}
