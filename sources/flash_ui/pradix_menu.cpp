/*
 * Keeps a stack of menu states over one loaded movie and formats texts into a buffer shared by all
 * objects. Registering a state looks up its clip, so the movie must be loaded first, and unloading
 * forgets the states. SetMenu, PopMenu and PopAll change the stack, call the states' hooks and
 * keep the search context on the top state's clip. A state that leaves is only marked hidden;
 * Update makes its clip invisible once the clip has stopped. Events go to the state whose clip
 * contains the target, otherwise to the top one.
 */
#include "flash_ui/pradix_menu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "flash_ui/swf/swf_stream.h"

namespace {

// The formatted texts of every object are made here, one at a time.
char s_stringBuffer[8192];

gameswf::sprite_instance* AsSprite(gameswf::character* c) { return c ? c->to_sprite() : nullptr; }

void SetClipVisible(gameswf::character* clip, bool visible) {
    if (clip) clip->set_visible(visible);
}

// Drops a UTF-8 sequence that the cut at `length` bytes left incomplete.
void CutUtf8(char* text, size_t length) {
    if (length == 0) return;
    // Steps back over continuation bytes (10xxxxxx) to the byte that starts the last sequence.
    size_t lead = length - 1;
    while (lead > 0 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    const unsigned char b = static_cast<unsigned char>(text[lead]);
    // The lead byte gives the length of its sequence; a byte that is no valid lead counts as 1 and
    // is kept. With a length of 8191 and a three-byte lead at 8190, 8193 exceeds 8191, so the text
    // ends at 8190.
    const size_t need = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
    if (lead + need > length) text[lead] = 0;
}

}  // namespace

// ---- formatted texts ----

void Pradix::SetTextFormatted(gameswf::character* c, bool html, const char* format, va_list args) {
    if (!c || !format) return;
    int n = std::vsnprintf(s_stringBuffer, sizeof s_stringBuffer, format, args);
    if (n < 0) {
        gameswf::log_error("Pradix: text format '%.64s' failed\n", format);
        return;
    }
    // The result is the full length without the terminating zero, so 8191 bytes still fit and 8192
    // are already cut.
    if (size_t(n) >= sizeof s_stringBuffer) {
        gameswf::log_error("Pradix: formatted text of %d bytes cut to %zu\n", n, sizeof s_stringBuffer - 1);
        CutUtf8(s_stringBuffer, sizeof s_stringBuffer - 1);
    }
    SetText(c, s_stringBuffer, html);
}

void Pradix::FormatText(gameswf::character* c, const char* format, ...) {
    va_list args;
    va_start(args, format);
    SetTextFormatted(c, false, format, args);
    va_end(args);
}

void Pradix::FormatText(const char* path, const char* format, ...) {
    va_list args;
    va_start(args, format);
    SetTextFormatted(Find(path), false, format, args);
    va_end(args);
}

void Pradix::FormatHTML(gameswf::character* c, const char* format, ...) {
    va_list args;
    va_start(args, format);
    SetTextFormatted(c, true, format, args);
    va_end(args);
}

void Pradix::FormatHTML(const char* path, const char* format, ...) {
    va_list args;
    va_start(args, format);
    SetTextFormatted(Find(path), true, format, args);
    va_end(args);
}

// ---- states ----

PradixMenu::State::State(const char* name) {
    if (name) std::snprintf(m_name, sizeof m_name, "%s", name);
}

PradixMenu::State::~State() {
    m_savedFocus.reset();
    m_clip.reset();
}

PradixMenu::PradixMenu() { SetEventListener(this); }

// The qualified name spells out that this class's Unload runs; during destruction a virtual call
// could not reach a derived override anyway.
PradixMenu::~PradixMenu() { PradixMenu::Unload(); }

void PradixMenu::Unload() {
    Pradix::Unload();
    // Only the lists are emptied; the State objects are not deleted here.
    m_states.clear();
    m_stack.clear();
}

// The name given here only selects the clip; GetState still compares m_name. A state without a
// clip is logged but stays registered, and its Create still runs.
void PradixMenu::RegisterState(State* state, const char* name) {
    if (!state) return;
    state->m_owner = this;
    m_states.push_back(state);
    gameswf::character* clip = Find(name ? name : state->m_name);
    state->m_clip = Hold(clip);
    if (!clip) gameswf::log_error("PradixMenu: no clip for the menu '%s'\n", name ? name : state->m_name);
    SetClipVisible(clip, false);
    state->Create();
}

void PradixMenu::RegisterStates(State** states, int count) {
    if (!states || count <= 0) return;
    for (int i = 0; i < count; ++i) {
        if (!states[i]) continue;
        states[i]->m_owner = this;
        m_states.push_back(states[i]);
    }
    // A second pass, so that all the given states are in the list before the first Create runs and
    // can be found by GetState. Unlike in RegisterState, Create is skipped when the clip is
    // missing.
    for (int i = 0; i < count; ++i) {
        State* s = states[i];
        if (!s) continue;
        gameswf::character* clip = Find(s->m_name);
        if (clip) {
            s->m_clip = Hold(clip);
            clip->set_visible(false);
            s->Create();
        } else if (gameswf::get_verbose_parse()) {
            std::printf("menu %s not found", s->m_name);
            std::fflush(stdout);
        }
    }
    for (gameswf::character* c : FindCharacters(m_context, "btn", 0))
        if (gameswf::sprite_instance* sprite = AsSprite(c)) sprite->enabled = true;
}

PradixMenu::State* PradixMenu::GetState(const char* name) const {
    if (!name) return nullptr;
    // Among equal names the state registered first wins.
    for (State* s : m_states)
        if (std::strcmp(s->m_name, name) == 0) return s;
    return nullptr;
}

bool PradixMenu::IsStateInStack(State* state) const {
    return std::find(m_stack.begin(), m_stack.end(), state) != m_stack.end();
}

// Puts the named state on top, either over the current one (push) or in its place. From a stack of
// A, B, showing C gives A, B, C with push and A, C without. An unknown name returns false and
// changes nothing.
bool PradixMenu::SetMenu(const char* name, bool push) {
    State* next = GetState(name);
    if (!next) return false;
    if (!m_stack.empty()) {
        State* old = m_stack.back();
        old->LostFocus();
        if (push) {
            // A clip without a "focus_out" label falls back to "hide"; with neither label the
            // status stays as it was.
            if (PlayLabel(old->GetClip(), "focus_out"))
                old->m_status = STATUS_COVERED;
            else if (PlayLabel(old->GetClip(), "hide"))
                old->m_status = STATUS_HIDDEN;
        } else {
            old->Hide();
            if (PlayLabel(old->GetClip(), "hide")) old->m_status = STATUS_HIDDEN;
        }
        // Saved before SetFocusDefault moves the focus below, so that PopMenu can give it back.
        old->m_savedFocus = m_controllers[0].focus;
        // The hooks may have changed the stack: only the state that was on top is removed.
        if (!push && !m_stack.empty() && m_stack.back() == old) m_stack.pop_back();
    }
    m_stack.push_back(next);
    SetClipVisible(next->GetClip(), true);
    // Must precede SetFocusDefault, which searches for buttons from the context character.
    m_context = next->GetClip();
    PlayLabel(next->GetClip(), "show");
    if (m_inputBehavior & INPUT_KEYPAD_FOCUS) SetFocusDefault();
    next->Show();
    next->GotFocus();
    next->m_status = STATUS_SHOWN;
    return true;
}

void PradixMenu::PopMenu() {
    if (m_stack.empty()) return;
    State* top = m_stack.back();
    top->LostFocus();
    top->Hide();
    PlayLabel(top->GetClip(), "hide");
    top->m_status = STATUS_HIDDEN;
    // The root is the context if the stack turns out empty; otherwise the uncovered state's clip
    // replaces it below.
    m_context = GetFlashRoot();
    // Remove the state popped, wherever the hooks left it (they may have pushed above it).
    for (size_t i = m_stack.size(); i-- > 0;)
        if (m_stack[i] == top) {
            m_stack.erase(m_stack.begin() + long(i));
            break;
        }
    if (m_stack.empty()) return;
    State* now = m_stack.back();
    SetClipVisible(now->GetClip(), true);
    m_context = now->GetClip();
    if (!PlayLabel(now->GetClip(), "focus_in")) PlayLabel(now->GetClip(), "show");
    if ((m_inputBehavior & INPUT_KEYPAD_FOCUS) && now->m_savedFocus) {
        // The local reference keeps the character alive and unchanged even if a focus event leads
        // a hook to overwrite m_savedFocus.
        CharacterRef saved = now->m_savedFocus;
        SetFocus(static_cast<gameswf::character*>(nullptr), 0);
        SetFocus(saved.get(), 0);
    }
    now->GotFocus();
    now->m_status = STATUS_SHOWN_AGAIN;
}

// Calls only the Hide hooks: no LostFocus, no labels, and no state underneath is shown again on
// the way down.
void PradixMenu::PopAll() {
    while (!m_stack.empty()) {
        State* top = m_stack.back();
        top->Hide();
        top->m_status = STATUS_HIDDEN;
        // If Hide pushed another state, that one is now on top and the next turn takes it.
        if (!m_stack.empty() && m_stack.back() == top) m_stack.pop_back();
    }
    m_context = GetFlashRoot();
}

void PradixMenu::Update(int milliseconds, bool catchUp) {
    Pradix::Update(milliseconds, catchUp);
    if (!m_stack.empty()) m_stack.back()->Update(milliseconds);
    bool pending = false;
    for (const Controller& c : m_controllers) pending = pending || c.pendingClick;
    // While a click waits for its clip to stop, no menu clip is made invisible.
    if (pending) return;
    for (State* s : m_states) {
        if (s->m_status != STATUS_HIDDEN) continue;
        gameswf::sprite_instance* clip = AsSprite(s->GetClip());
        // Waiting for the stop lets the "hide" animation play out. Covered states are not touched
        // and stay visible.
        if (clip && clip->get_play_state() == gameswf::sprite_instance::STOP && clip->get_visible())
            clip->set_visible(false);
    }
}

// Walks up from the target for each state, topmost first. With A below B, a button inside A's clip
// goes to A; a target in no state's clip, or a null one, goes to B. Null only when the stack is
// empty.
PradixMenu::State* PradixMenu::GetStateHandler(gameswf::character* target) const {
    if (m_stack.empty()) return nullptr;
    if (target)
        for (size_t i = m_stack.size(); i-- > 0;) {
            gameswf::character* clip = m_stack[i]->GetClip();
            if (!clip) continue;
            for (gameswf::character* p = target; p; p = p->get_parent())
                if (p == clip) return m_stack[i];
        }
    return m_stack.back();
}

void PradixMenu::OnEvent(Pradix::Event& event) {
    if (State* s = GetStateHandler(event.target)) s->OnEvent(event);
}

bool PradixMenu::CanHandleEvent(Pradix::Event& event) {
    State* s = GetStateHandler(event.target);
    // With no state on the stack, events are accepted here and then dropped by OnEvent.
    return s ? s->CanHandleEvent(event) : true;
}

void PradixMenu::OnFSCommand(const char* command, const char* arguments) {
    if (State* top = GetCurrentState()) top->OnFSCommand(command, arguments);
}

void PradixMenu::SetFocusDefault() {
    CharacterIterator& found = FindCharacters(m_context, "btn", SEARCH_VISIBLE | SEARCH_ENABLED);
    // Taken out of the shared result list before SetFocus, whose events may start another search.
    // With no visible, enabled button, null drops the focus.
    gameswf::character* first = found.empty() ? nullptr : found.front();
    SetFocus(first, 0);
}
