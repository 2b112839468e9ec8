import QtQuick
import Quorvanta

// The timer's background: the surface colour, light green in the last ten seconds of a running
// phase and amber in the last three, changing over 300 ms. The timer screen and the compact
// timer window both paint it.
Rectangle {
    property int warning: TimerScreenState.NoWarning
    property color surfaceColor

    color: warning === TimerScreenState.ThreeSeconds ? "#FFD54F"
         : warning === TimerScreenState.TenSeconds ? "#A5D6A7"
         : surfaceColor
    Behavior on color {
        ColorAnimation {
            duration: 300
        }
    }
}
