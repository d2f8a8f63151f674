import QtQuick
import Whiskerly

// The store-review prompt: title, message and three answers, each closing it.
AlertPanel {
    id: root
    required property ReviewAlertState alert

    objectName: "reviewAlert"
    title: alert.title
    message: alert.message
    buttons: alert.buttonTitles
    onChosen: (index) => root.alert.chooseButton(index)
}
