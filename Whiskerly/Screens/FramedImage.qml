import QtQuick

// A picture stretched to a frame in screen points.
Image {
    property rect frame
    x: frame.x
    y: frame.y
    width: frame.width
    height: frame.height
    fillMode: Image.Stretch
    smooth: true
    mipmap: true
}
