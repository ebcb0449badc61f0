// The answering machine's messages: each option of a story room has a spoken message (the call that
// offers a mission, a joke, or the note that a car waits in the car park). A message is a WAV file
// loaded into sample slot 7 and played on channel 10, which the story hub reserves; playing it marks
// the option heard in the ladder's room table. The sample list "motel.zss" must be loaded. Game
// thread only.
#pragma once
#include <string>

struct ROOM_CHUNK;

// The index (0 to 3) of the option whose message plays.
extern int current_message;
// The file of option `index` of `room`: "audio/motel/joke%03d.wav" (the number, at most 3),
// "audio/motel/car%03d.wav" (the car-park number + 1 for 0 to 2, else 3) or
// "audio/motel/ans%03d.wav" (the mission number).
std::string RoomMessageFile(const ROOM_CHUNK& option);
// Plays the message of option `index` of room_data (motel_scene.h): channel 10 stopped, the option
// marked heard, its file loaded into sample 7 and played at 11025 Hz. The play call's result, 0 when
// the file cannot be loaded or there is no such option.
int PlayRoomMessage(int index);
int PlayCurrentMessage();
