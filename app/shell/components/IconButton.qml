import QtQuick
import Quorvanta
import QtQuick.Controls

// An icon-only button whose tooltip is also its accessible name.
ToolButton {
    property string tip
    property url iconSource

    icon.source: iconSource
    display: AbstractButton.IconOnly
    ToolTip.text: tip
    ToolTip.visible: hovered && tip.length > 0
    ToolTip.delay: 500
    Accessible.name: tip
}
