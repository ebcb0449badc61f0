// The words of the menu movies' own labels (titles and button captions that no screen of the
// program sets) in the six languages, and the words of the language screen's caption by which the
// movie tells the player's language.
#pragma once
#include <array>
#include <optional>
#include <string>

inline constexpr int kLabelLanguages = 6;   // English, French, German, Italian, Spanish, Japanese
using LabelWords = std::array<std::string, kLabelLanguages>;

// The words of the label whose English is `english` in each language; none for a label that reads
// the same in every language (a name, a sign, a number).
std::optional<LabelWords> LabelWordsOf(const std::string& english);
// The language screen's caption ("LangMenu.LanguageCaption") in each language, as the program
// writes it.
LabelWords LanguageCaptions();
