// The smashable chairs.
#pragma once

void InitialiseChairs();   // program start
void ShutdownChairs();     // program exit
void HandleChairs();       // each live tick
