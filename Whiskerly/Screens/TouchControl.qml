import QtQuick

// A picture's touch: the first change is the press, every move a further change, and the end
// comes wherever the finger (or the mouse) is lifted. One touch at a time.
MultiPointTouchArea {
    id: area
    signal touchChanged()
    signal touchEnded()

    mouseEnabled: true
    maximumTouchPoints: 1
    onPressed: area.touchChanged()
    onUpdated: area.touchChanged()
    onReleased: area.touchEnded()
    onCanceled: area.touchEnded()
}
