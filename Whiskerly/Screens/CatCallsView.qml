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
    // Where the prompt is drawn: above every layer of the screen, or over the grid alone.
    property Item overlay: null

    Repeater {
        model: 16

        FramedImage {
            id: cell
            required property int index
            readonly property int row: Math.floor(index / 4)
            readonly property int column: index % 4
            frame: soundboard.cellFrame(row, column)
            objectName: "cell_" + row + "_" + column

            source: Pictures.asset(soundboard.imageNames[index])

            // One touch per cell: it keeps the cell from its press until it is lifted or
            // cancelled, wherever that is. Every change is a press; the soundboard plays on the
            // first one only.
            TouchControl {
                anchors.fill: parent
                onTouchChanged: soundboard.cellPressed(cell.row, cell.column)
                onTouchEnded: soundboard.cellReleased(cell.row, cell.column)
                onTouchCanceled: soundboard.cellReleased(cell.row, cell.column)
            }
        }
    }

    Loader {
        parent: root.overlay ? root.overlay : root
        anchors.fill: parent
        active: soundboard.reviewAlertIsShowing
        sourceComponent: ReviewAlertView {
            alert: soundboard.reviewAlert
            Component.onCompleted: soundboard.reviewOverlayAppeared()
        }
    }
}
