#pragma once

class QQmlEngine;

/// True when Qt Quick draws with its software scene graph: chosen by the program for this
/// display, or named by the user in QT_QUICK_BACKEND.
bool usesSoftwareSceneGraph();

/// Makes the Material style draw correctly under the software scene graph: its elevation effect,
/// which needs shaders that scene graph cannot run, is replaced by one of ours, and its ripples,
/// which that scene graph draws in the wrong place, are hidden. Call before the engine loads
/// anything; it changes nothing under the other scene graphs.
void adaptStyleToSceneGraph(QQmlEngine &engine);
