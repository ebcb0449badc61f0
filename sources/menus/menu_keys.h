// The keyboard in the Flash menus, for a desktop without a touch screen: the arrow keys move the
// focus of the shown screen to the nearest button that way (its "focus_in" highlight shows where
// it is; the first key on a screen enters at its first button, or its last for Up and Left), and
// Return (or the keypad's Enter) presses the focused button (on a screen of one button, that one
// when none is focused) through the touch path:
// a finger down and up at the button's centre, handed to the menu managers as the event pump
// hands a real finger. A letter or digit key presses the shown on-screen key of the same character
// (the profiles screen's keyboard, "btnkeyboard_A" to "btnkeyboard_Z" and "btnkeyboard_0" to
// "btnkeyboard_9") in the same way, and Backspace its delete key; either then gives the focus to
// the keyboard's OK key, so that Return ends the name typed. The front-end menus take the keys
// while loaded, else the in-game menu.
// Nothing happens while neither is loaded. Game thread only.
#pragma once

// Scan codes (set 1) the menus answer.
inline constexpr int kMenuKeyUp = 0xC8, kMenuKeyDown = 0xD0, kMenuKeyLeft = 0xCB, kMenuKeyRight = 0xCD;
inline constexpr int kMenuKeyReturn = 28, kMenuKeyPadEnter = 0x9C;
inline constexpr int kMenuKeyBackspace = 0x0E, kMenuKeyEscape = 0x01;
// The on-screen keys' names: the prefix and then the key's character; the keyboard's delete and
// OK keys.
inline constexpr const char* kOnScreenKeyPrefix = "btnkeyboard_";
inline constexpr const char* kOnScreenDeleteKey = "btnDelete_keyboard";
inline constexpr const char* kOnScreenOkKey = "btnOK_keyboard";

// One key event from the event pump (`down` true when the key went down); only key-downs act.
void MenuKeys_OnKey(int scan_code, bool down);
// Escape on the shown menus (the event pump leaves alone front-end screens loaded behind a game):
// presses the shown screen's way back in the same way, the name keyboard's Cancel, the pop-up's
// back button when it has one, else the screen's back button (the pause screen's continues the
// game); nothing on a screen without one (the language screen of a first start, the splash), and
// nothing while no menu shows (in a game, Escape is then the pause button).
void MenuKeys_Back();
// For a play-tester (under the PlayTest log switch, else nothing): logs the shown menus, once each
// time they change, as `Play test: screen front|game STACK[; end table]; title "CAPTION"; buttons
// NAME "TEXT" X Y W H, ...`: the screen stack's names bottom to top, "end table" while the game's
// game-over or mission-end table is on show, the top screen's caption (its first text
// on no button) and the buttons a finger could press on it with their texts (landscape pixels of
// the 480 x 320 screen: left, top, width, height); "screen none" while no menu is shown. Run once
// a frame by MenuKeys_EndOfFrame.
void MenuKeys_LogShownScreen();
// The same for a stage of the front end drawn by its own loop, not by the menus: logs
// "Play test: screen STAGE" (under the PlayTest switch).
void MenuKeys_LogStage(const char* stage);
// Once a frame, by the front-end and game loops: forgets the button the keys chose when the shown
// screens changed since the last frame (a screen shown again, or a new pop-up, starts with nothing
// chosen), then logs the shown menus (MenuKeys_LogShownScreen).
void MenuKeys_EndOfFrame();
// Forgets the keyboard's focus (tests; a new run).
void MenuKeys_Reset();
