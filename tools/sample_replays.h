// The sample data's chase recording, made by the game's own chase recorder from a scripted run in
// the driving city: a designer drives the chase car through the traffic, and the recorder writes
// "ReplayData\Chase\sample0.LEADER", ".PLAYER", ".PADS" and ".PINGS" into the data directory.
#pragma once
#include <string>

// False when the city cannot be installed or a file cannot be written. Needs the sine table
// written into `root` first.
bool WriteSampleChaseRecording(const std::string& root);
