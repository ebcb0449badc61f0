// Replays: pad recording and playback, and the recorded chase cars of missions.
#pragma once

extern int gMissionRecording;   // a mission chase is being recorded
extern int gMissionReplaying;   // a mission chase is being played from its recording
extern int gMissionSetting;     // a mission chase is being set up
