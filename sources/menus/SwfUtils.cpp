/*
 * Measures and shortens text in the menus' text fields. The fit test puts the candidate into the
 * field itself and reads back the resulting text height, so SetTextWithEllipsys changes and
 * restores the field once per measured attempt before its final write.
 */
#include "menus/SwfUtils.h"

#include <vector>

#include "flash_ui/pradix.h"

namespace {
gameswf::text_instance* AsEditText(gameswf::character* c) {
    // The definition's kind is checked first because the static_cast does no check of its own.
    if (!c || !c->get_definition() || c->get_definition()->get_kind() != gameswf::character_def::EDIT_TEXT)
        return nullptr;
    return static_cast<gameswf::text_instance*>(c);
}

// Byte offsets where each UTF-8 character of `text` starts, and the length at the end.
std::vector<size_t> CharacterStarts(const std::string& text) {
    std::vector<size_t> starts;
    // Continuation bytes have the form 10xxxxxx and start no character: the bytes 61 C3 A9 give
    // the starts 0 and 1, then the length 3.
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}
}  // namespace

namespace SwfUtils {

float GetFloatValue(gameswf::character* character, const char* name) {
    gameswf::as_value value;
    if (!character || !name || !character->get_member(name, &value)) return 0.0f;
    return float(value.to_number());
}

bool IsTextInBounds(gameswf::character* character, const char* text) {
    gameswf::text_instance* field = AsEditText(character);
    if (!field) return false;
    // What the field shows now, in the form it was set (an HTML text keeps its markup).
    const bool html = field->is_html();
    const std::string saved = html ? field->get_html_text() : field->get_text_value();
    field->set_member("text", gameswf::as_value(text ? text : ""));
    const float text_height = GetFloatValue(field, "textHeight");
    const float height = GetFloatValue(field, "_height");
    field->set_text_value(saved.c_str(), html);
    // Equal heights count as not fitting.
    return text_height < height;
}

std::string SetTextWithEllipsys(Pradix* player, const char* path, const char* text) {
    gameswf::character* field = player && path ? player->Find(path) : nullptr;
    if (!field) return {};
    const std::string whole = text ? text : "";
    if (IsTextInBounds(field, whole.c_str())) {
        player->SetText(field, whole.c_str(), false);
        return whole;
    }
    const std::vector<size_t> starts = CharacterStarts(whole);
    std::string form;
    // n starts at the character count and drops by one per attempt, so the first form that fits is
    // the longest. After the form with n = 0 is built, n becomes -1 and the loop ends without
    // measuring, which leaves "..." as the result.
    for (int n = int(starts.size()) - 1;;) {
        form = whole.substr(0, starts[size_t(n)]) + "...";
        --n;
        if (n < 0 || IsTextInBounds(field, form.c_str())) break;
    }
    player->SetText(field, form.c_str(), false);
    return form;
}

}  // namespace SwfUtils
