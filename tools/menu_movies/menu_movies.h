// The sample data's menu movies: the front-end movie "MenuMainT1.swf" with the 27 screen clips the
// menu manager binds (each with the child clips, instance names, frame labels, frame counts, text
// fields and buttons its screen reads or the player uses), and the in-game movie "IngameMenu.swf"
// with its four screens. Built from one table per screen (menu_screens_local.h), so that each
// screen's own work can extend its table.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "menu_movies/menu_movie_builder.h"

// The screens of each movie, in their order on the movie's root (the pop-up last, over the rest).
std::vector<menu_movie::Screen> FrontEndMenuScreens();
std::vector<menu_movie::Screen> InGameMenuScreens();

// The movies: 480 x 320 pixels at 30 frames a second, texts in the device font kMenuMovieFontName
// ("Sans", fixtures/menu_fonts.h).
std::vector<uint8_t> FrontEndMenuMovie(bool compressed = true);
std::vector<uint8_t> InGameMenuMovieOfScreens(bool compressed = true);

// Writes "MenuMainT1.swf" and "IngameMenu.swf" at the data root; false when one cannot be written.
bool WriteMenuMovies(const std::string& root);
