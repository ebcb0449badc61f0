// Program start-up: the choices it makes that other subsystems read.
#pragma once

extern int gDoFrontend;   // 1: the program runs its Flash front end (always, once started)
