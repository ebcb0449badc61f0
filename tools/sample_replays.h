// The sample data's recordings, made by the game's own recorders from scripted runs:
// - the chase recording: in the driving city a designer drives the chase car through the traffic,
//   and the recorder writes "ReplayData\Chase\sample0.LEADER", ".PLAYER", ".PADS" and ".PINGS";
// - the four attract demos "DEMO0" to "DEMO3": in the sample city the player's car is driven from
//   its start and recorded as a game is (settings, pad stream, waypoints and director file); the
//   pad stream is stored in the attract demos' form (a run-length record per tick, the count block
//   at the end) and the director file gains a list of director cameras along the drive.
#pragma once
#include <string>

// False when the city cannot be installed or a file cannot be written. Needs the sine table
// written into `root` first.
bool WriteSampleChaseRecording(const std::string& root);

// "ReplayData\User\DEMO0" to "DEMO3" ".CFG", ".PADS" and ".CAMS" in the install directory. False when
// the city cannot be installed or a file cannot be written or read back. Needs the sine table
// written into `root` first.
bool WriteSampleAttractDemos(const std::string& root);
