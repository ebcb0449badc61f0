/*
 * Turns the English text of a static label into its words in six languages. A caption is looked up
 * in a fixed table first, then tried as a numbered mission, and otherwise has no translation. The
 * movie builder asks this for each label it defines: with words it writes a clip that picks the
 * language at run time, without them a plain static text. That clip compares the language screen's
 * caption with the strings of LanguageCaptions, so both functions must keep the same language
 * order, with English at index 0 as the fallback.
 */
#include "menu_movies/label_words.h"

#include "fixtures/bar_writer.h"

namespace {
// A label's words: those of a text of the sample text pack (id > 0), else its own row.
struct LabelRow {
    // The lookup key, compared exactly and with case: a caption reworded in a screen but not here
    // stays in English.
    const char* english;
    // With an id above 0 the words stay null and are not read; with id 0 all six must be filled,
    // as a std::string cannot be built from a null pointer.
    int id;
    const char* words[kLabelLanguages];
};

constexpr LabelRow kRows[] = {
    {"Choose a city", 0, {"Choose a city", "Choisissez une ville", "Stadt w\u00e4hlen", "Scegli una citt\u00e0",
                          "Elige una ciudad", "\u90fd\u5e02\u3092\u9078\u3076"}},
    {"Day or night?", 352, {}},
    {"Day", 96, {}},
    {"Night", 97, {}},
    {"Training", 20, {}},
    {"Undercover", 1516, {}},
    {"Car park", 101, {}},
    {"Missions", 337, {}},
    {"on the streets of four cities", 0,
     {"on the streets of four cities", "dans les rues de quatre villes", "in den Stra\u00dfen von vier St\u00e4dten",
      "per le strade di quattro citt\u00e0", "por las calles de cuatro ciudades",
      "\u56db\u3064\u306e\u8857\u306e\u8def\u4e0a\u3067"}},
    {"New", 0, {"New", "Nouveau", "Neu", "Nuovo", "Nuevo", "\u65b0\u898f"}},
    {"Rename", 0, {"Rename", "Renommer", "Umbenennen", "Rinomina", "Renombrar", "\u540d\u524d\u5909\u66f4"}},
    {"Delete", 0, {"Delete", "Supprimer", "L\u00f6schen", "Elimina", "Borrar", "\u524a\u9664"}},
    {"Play", 0, {"Play", "Jouer", "Spielen", "Gioca", "Jugar", "\u30d7\u30ec\u30a4"}},
    {"Del", 0, {"Del", "Eff", "Entf", "Canc", "Supr", "\u524a\u9664"}},
    {"News", 0, {"News", "Actualit\u00e9s", "Neuigkeiten", "Notizie", "Noticias", "\u30cb\u30e5\u30fc\u30b9"}},
    {"Messages", 0, {"Messages", "Messages", "Nachrichten", "Messaggi", "Mensajes", "\u30e1\u30c3\u30bb\u30fc\u30b8"}},
    {"Save", 0, {"Save", "Sauver", "Sichern", "Salva", "Guardar", "\u30bb\u30fc\u30d6"}},
    {"Replay", 0, {"Replay", "Rejouer", "Nochmal", "Ripeti", "Repetir", "\u3082\u3046\u4e00\u5ea6"}},
    {"Start", 0, {"Start", "D\u00e9marrer", "Start", "Inizia", "Empezar", "\u958b\u59cb"}},
    {"Interview", 0, {"Interview", "Entretien", "Gespr\u00e4ch", "Colloquio", "Entrevista", "\u9762\u63a5"}},
    {"No missions in this city", 0,
     {"No missions in this city", "Aucune mission dans cette ville", "Keine Eins\u00e4tze in dieser Stadt",
      "Nessuna missione in questa citt\u00e0", "No hay misiones en esta ciudad",
      "\u3053\u306e\u90fd\u5e02\u306b\u306f\u4efb\u52d9\u304c\u3042\u308a\u307e\u305b\u3093"}},
    {"Miami missions", 0,
     {"Miami missions", "Missions \u00e0 Miami", "Eins\u00e4tze in Miami", "Missioni a Miami", "Misiones en Miami",
      "\u30de\u30a4\u30a2\u30df\u306e\u4efb\u52d9"}},
    {"San Francisco missions", 0,
     {"San Francisco missions", "Missions \u00e0 San Francisco", "Eins\u00e4tze in San Francisco", "Missioni a San Francisco",
      "Misiones en San Francisco", "\u30b5\u30f3\u30d5\u30e9\u30f3\u30b7\u30b9\u30b3\u306e\u4efb\u52d9"}},
    {"Los Angeles missions", 0,
     {"Los Angeles missions", "Missions \u00e0 Los Angeles", "Eins\u00e4tze in Los Angeles", "Missioni a Los Angeles",
      "Misiones en Los \u00c1ngeles", "\u30ed\u30b5\u30f3\u30bc\u30eb\u30b9\u306e\u4efb\u52d9"}},
    {"New York missions", 0,
     {"New York missions", "Missions \u00e0 New York", "Eins\u00e4tze in New York", "Missioni a New York",
      "Misiones en Nueva York", "\u30cb\u30e5\u30fc\u30e8\u30fc\u30af\u306e\u4efb\u52d9"}},
};

// "Mission <number>": the word, then the number.
constexpr const char* kMissionWord[kLabelLanguages] = {"Mission", "Mission", "Einsatz", "Missione", "Misi\u00f3n",
                                                       "\u4efb\u52d9"};
}  // namespace

std::optional<LabelWords> LabelWordsOf(const std::string& english) {
    for (const LabelRow& row : kRows) {
        if (english != row.english) continue;
        LabelWords words;
        // "Day" (id 96) takes text 96 of each language, while "New" (id 0) takes its own row, such
        // as "Neu" at index 2.
        for (int l = 0; l < kLabelLanguages; ++l) words[size_t(l)] = row.id > 0 ? SampleText(l, row.id) : row.words[l];
        return words;
    }
    const std::string mission = "Mission ";
    // The size check rejects "Mission " with no number, which the digit search alone would let
    // through because it finds nothing to object to. "Mission 12" passes, "Mission 1a" and
    // "Missions" do not.
    if (english.rfind(mission, 0) == 0 && english.size() > mission.size() &&
        english.find_first_not_of("0123456789", mission.size()) == std::string::npos) {
        LabelWords words;
        // Starting one character before the number keeps the space: "Mission 12" is cut from index
        // 7 to " 12", giving "Einsatz 12" in German.
        for (int l = 0; l < kLabelLanguages; ++l) words[size_t(l)] = std::string(kMissionWord[l]) + english.substr(mission.size() - 1);
        return words;
    }
    // Not an error: the builder then draws the English text as it stands.
    return std::nullopt;
}

LabelWords LanguageCaptions() {
    LabelWords captions;
    for (int l = 0; l < kLabelLanguages; ++l) captions[size_t(l)] = SampleText(l, 329);   // "Language"
    return captions;
}
