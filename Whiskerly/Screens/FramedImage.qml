import QtQuick

// A picture stretched to a frame in screen points.
Image {
    property rect frame
    x: frame.x
    y: frame.y
    width: frame.width
    height: frame.height
    fillMode: Image.Stretch
    // The size it is drawn at, in whole points rounded up, picks the file its picture is decoded from.
    sourceSize.width: Math.ceil(width)
    sourceSize.height: Math.ceil(height)
    smooth: true
}
