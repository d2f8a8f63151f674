import QtQuick

// A picture stretched to a frame in screen points.
Image {
    property rect frame
    x: frame.x
    y: frame.y
    width: frame.width
    height: frame.height
    fillMode: Image.Stretch
    // Decoded once at the size it is drawn: a smaller texture, and JPEGs decode scaled down.
    sourceSize.width: width
    sourceSize.height: height
    smooth: true
}
