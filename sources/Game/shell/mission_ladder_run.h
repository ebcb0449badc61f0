// The mission ladder's runner (the ladder and its compiler: Game/missions/mission_ladder.h): it
// plays each mission and the interview through the game start (StartGame), hands the story hub each
// room's choices and waits for the player's choice while it draws the front end itself, and follows
// the branches on trigger bits and on the last mission's outcome. The front end's story starts call
// it (frontend_loop.h). Game thread only.
#pragma once

// Runs from the cursor until the ladder ends, the player leaves or the application quits. A cursor
// outside the compiled ladder (a damaged saved position) stops the story with a log line.
void RunMissionLadder();
