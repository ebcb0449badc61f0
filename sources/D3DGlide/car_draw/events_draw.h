// The drawing of the event objects (events.h): the models of every active event, at their
// positions and angles, batched with the level's other models. Installed into the event module at
// start-up (InstallEventDrawing); the frame calls it through DisplayEvents. Game thread.
#pragma once

// Draws every active event's objects that are not destroyed and have a model of the level; the
// objects drawn (for tests).
int DisplayEvents_NEW();
// Installs DisplayEvents_NEW as the event module's drawing.
void InstallEventDrawing();
