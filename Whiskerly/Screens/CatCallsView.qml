import QtQuick
import Whiskerly

// The sixteen-cell soundboard on the design canvas, and the review prompt while it is up.
// Fills its parent; only draws and hands every touch to the soundboard's state.
Item {
    id: root
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    required property var model
    readonly property var soundboard: model

    Repeater {
        model: 16

        Image {
            id: cell
            required property int index
            readonly property int row: Math.floor(index / 4)
            readonly property int column: index % 4
            readonly property rect frame: soundboard.cellFrame(row, column)
            objectName: "cell_" + row + "_" + column

            x: frame.x
            y: frame.y
            width: frame.width
            height: frame.height
            source: Pictures.asset(soundboard.imageNames[index])
            fillMode: Image.Stretch
            smooth: true
            mipmap: true

            // One touch per cell: it keeps the cell from its press until it is lifted, wherever
            // that is. Every change is a press; the soundboard plays on the first one only.
            TouchControl {
                anchors.fill: parent
                onTouchChanged: soundboard.cellPressed(cell.row, cell.column)
                onTouchEnded: soundboard.cellReleased(cell.row, cell.column)
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: soundboard.reviewAlertIsShowing
        sourceComponent: ReviewAlertView {
            alert: soundboard.reviewAlert
            Component.onCompleted: soundboard.reviewOverlayAppeared()
        }
    }
}
