// The screen tables of the menu movies and the pieces they are made of. Only the menu-movie files
// include this.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "menu_movies/menu_movie_builder.h"

namespace menu_movie {

inline constexpr int kMovieWidth = 480, kMovieHeight = 320;
inline constexpr Colour kWhite{255, 255, 255, 255}, kShadow{10, 10, 20, 255}, kTitle{255, 200, 70, 255};
inline constexpr Colour kDim{150, 150, 170, 255}, kValue{120, 220, 255, 255};

// Flash commands.
inline Command Cmd(const std::string& command, const std::string& arguments = "") { return {command, arguments}; }
inline Command Switch(const std::string& screen) { return {"SwitchMenu", screen}; }

// The screen's backdrop: the whole movie, dark, with a lighter band under the title.
Nodes Backdrop();
// A title text at the top (and its shadow under it when `shadow_name` is given).
Nodes Title(const std::string& name, const std::string& text, const std::string& shadow_name = "");
// A text in a clip: clip `name` holding the edit text "txt" (the paths "<name>.txt").
Node TxtClip(const std::string& name, int x, int y, int w, int h, const std::string& text, int size = 14,
             Colour colour = kWhite, int align = 2);
// A button whose label is "<name>.textfield.txt" over its shadow "<name>.text_shadow.txt".
Node LabelButton(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                 std::vector<Command> commands, int size = 15);
// A button whose label is the edit text "<name>.txt".
Node TxtButton(const std::string& name, int x, int y, int w, int h, const std::string& caption,
               std::vector<Command> commands, int size = 15);
// A button whose label is "<name>.Lit" over its darker twin "<name>.Dark".
Node LitDarkButton(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                   std::vector<Command> commands, int size = 15);
// A button whose caption "<name>.caption" is the movie's own (a text the program never sets: in the
// player's language when label_words.h has its words, else a static text).
Node PlainButton(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                 std::vector<Command> commands, int size = 15);
// A title "title" that is the movie's own, as a plain button's caption.
Node PlainTitle(const std::string& text);
// A small "<" button at the top left.
Node BackButton(const std::string& name, std::vector<Command> commands);
// A small arrow button ("<" or ">") sending `command`.
Node ArrowButton(const std::string& name, int x, int y, bool right, std::vector<Command> commands);

// The rows of an audio screen: "MusicVolume" (bar "ValueBar") and "SfxVolume" (bar "MValueBar"),
// each with its label in two looks ("Lit", "Dark"), minus and plus buttons sending
// "<row>.MinusSound" and "<row>.PlusSound", the value "MusicVal" and its shadow "MusicValSh"; and
// "SoundEnable" with its labels, "SoundText", "SoundTextShadow" and the arrows "soundLeft" and
// "soundRight".
Node VolumeRow(const std::string& name, int y, const std::string& caption, const std::string& bar,
               const std::string& bar_command);
Nodes AudioRows();

// What a help page's picture row shows: a pedal of the HUD or a marker of the maps.
enum class Legend { Gas, Brake, Burnout, HandBrake, You, Destination, Patrol, Chasing, Route };
// A help picture page: the hidden clip `name` at (x, y) holding the edit text "header" and its rows
// two to a line, each the picture of what its words name (the pedal in the HUD's own colour and
// caption, the marker in the map's colours) and then the edit text of its words, which the program
// fills.
Node LegendPage(const std::string& name, int x, int y, const std::vector<std::pair<std::string, Legend>>& rows);

// The front-end screens, one table each.
Screen MainMenuScreen();
Screen SplashScreen();
Screen LanguageScreen();
Screen PopUpScreen();
Screen StoryHubScreen();
Screen SelectCityScreen();
Screen DayOrNightScreen();
Screen DrivingGamesScreen();
Screen DrivingCityScreen();
Screen CutCityScreen();
Screen DirtTrackScreen();
Screen HighScoresMenuScreen();
Screen HighScoresTableScreen();
Screen CheatsScreen();
Screen MiamiTreeScreen();
Screen SanFranTreeScreen();
Screen LosAngelesTreeScreen();
Screen NewYorkTreeScreen();
Screen OptionsScreen();
Screen TrainingScreen();
Screen ExtrasScreen();
Screen ProfilesScreen();
Screen GameInfoScreen();
Screen AudioScreen();
Screen HelpMainScreen();
Screen HelpScreen();
Screen AboutScreen();

// The in-game screens.
Screen InGamePauseScreen();
Screen InGameOptionsScreen();
Screen InGameAudioScreen();
Screen InGameHelpScreen();

}  // namespace menu_movie
