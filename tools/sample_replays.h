// The sample data's recordings, made by the game's own recorders from scripted runs:
// - the chase recording: in the driving city a designer drives the chase car through the traffic,
//   and the recorder writes "ReplayData\Chase\sample0.LEADER", ".PLAYER", ".PADS" and ".PINGS";
// - the four attract demos "DEMO0" to "DEMO3": in the sample city the player's car is driven from
//   its start and recorded as a game is (settings, pad stream, waypoints and director file); the
//   pad stream is stored in the attract demos' form (a run-length record per tick, the count block
//   at the end) and the director file gains a list of director cameras along the drive;
// - the pursuit's chase "ReplayData\Chase\pursuit0": in the sample city the getaway car is driven
//   through the traffic by a designer, recorded as the chase recording is;
// - the story's courier "ReplayData\Chase\courier0": in the sample city the courier's car is driven
//   along its route through the streets to the docks, recorded as the chase recording is;
// - the training demonstrations "I_TRAINDEMO0" and "DESERTDEMO1" to "DESERTDEMO3": on the training
//   ground the player's car is driven from where their scripts start it, recorded as the attract
//   demos are.
#pragma once
#include <string>

// False when the city cannot be installed or a file cannot be written. Needs the sine table
// written into `root` first.
bool WriteSampleChaseRecording(const std::string& root);

// "ReplayData\User\DEMO0" to "DEMO3" ".CFG", ".PADS" and ".CAMS" in the install directory. False when
// the city cannot be installed or a file cannot be written or read back. Needs the sine table
// written into `root` first.
bool WriteSampleAttractDemos(const std::string& root);

// "ReplayData\Chase\pursuit0.LEADER", ".PLAYER", ".PADS" and ".PINGS" in the install directory,
// recorded in the first city, and the other cities' chases ("pursuitsf0", "pursuitla0",
// "pursuitny0") in theirs, and each city's second chase (kSamplePursuitSecondChases): the getaway
// car driven round its route's blocks (SamplePursuitRouteOf). False when a city cannot be installed
// or a file is missing afterwards. Needs the sine table written into `root` first.
bool WriteSamplePursuitChase(const std::string& root);

// "ReplayData\Chase\courier0.LEADER", ".PLAYER", ".PADS" and ".PINGS" in the install directory:
// the story's courier (ladder_writer.h) driven in the first city along kSampleCourierRoute to the
// docks, where he stops. False when the city cannot be installed or a file is missing afterwards.
// Needs the sine table written into `root` first.
bool WriteSampleCourierChase(const std::string& root);

// "ReplayData\User\I_TRAINDEMO0" and "DESERTDEMO1" to "DESERTDEMO3" ".CFG", ".PADS" and ".CAMS" in
// the install directory. False when the ground cannot be installed or a file cannot be written or
// read back. Needs the sine table written into `root` first.
bool WriteSampleTrainingDemos(const std::string& root);
