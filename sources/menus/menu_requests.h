// What the two menu managers use of the menu request queue: the front end executes the waiting
// requests in its update; the game's tick executes the in-game menu's release requests; the pause
// screen's continue button queues such a release.
#pragma once

// Pops and executes every waiting request of the front end (each may run whole games).
void ExecuteFrontendRequests();
// Pops every waiting request, dropping all but the in-game release; 1 when one was among them.
int ExecuteInGameRequests();
// Queues the release of the in-game menus (request 14).
void PushInGameReleaseRequest();
