// What the request queue reads back from the front end's choice screens when it starts a game:
// the city of the select-city screen, the game type of the driving-games screen, the variant of
// the driving-city screen (or the city the cut-city screen stored there) and the dirt-track
// screen's game type and track.
#pragma once

// 0 Miami .. 3 New York; 0xFFFFFFFF before a city was chosen.
unsigned CSwfSelectCity_GetSelectedCity();
int CSwfDrivingGamesMenu_GetGameType();   // 1, 2, 3, 4, 5 or 7
int CSwfDrivingCityMenu_GetVariant();     // 0..7, or a city 0..3
int CSwfDirtTrackMenu_GetGameType();      // 6 practice, 11 time trial
int CSwfDirtTrackMenu_GetTrack();
