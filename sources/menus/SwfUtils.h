// Helpers for the text fields of the Flash menus: a numeric ActionScript property of a movie
// character, whether a text fits a text field, and writing a text shortened with "..." until it
// fits. Nothing in the game shortens a text at run time; the helpers are kept for screens that
// would. Game thread only.
#pragma once
#include <string>

class Pradix;
namespace gameswf {
class character;
}

namespace SwfUtils {
// The member `name` of the character read through the kit's member access, as a number; 0 for a
// null character or a member it does not have.
float GetFloatValue(gameswf::character* character, const char* name);
// True when the character is an edit text and `text` fits it: with the candidate put in for the
// test, its "textHeight" is below its "_height". The field's own text is put back as it was.
// False for a null character or one that is not an edit text.
bool IsTextInBounds(gameswf::character* character, const char* text);
// Writes `text` into the edit text at `path` (found by the player's Find) as plain text, or its
// longest form "<first n characters>..." that fits (n counted in UTF-8 characters, never splitting
// one; "..." alone when nothing fits), and returns what was written. An empty string, and nothing
// written, when no character is found.
std::string SetTextWithEllipsys(Pradix* player, const char* path, const char* text);
}  // namespace SwfUtils
