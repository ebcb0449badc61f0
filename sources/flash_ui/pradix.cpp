/*
 * Runs Flash movies inside the game on top of the gameswf kit. Initialize sets up what the movies
 * share, the render handler and a default player context; Load then gives each object its own
 * player and root. The game feeds UpdateCursor and UpdateInput, which turn touches and keys into
 * focus changes and events, while Update advances the movie and delivers clicks that waited for an
 * animation. SendEvent offers an event to the listener first and to the character's script method
 * after that. Characters are addressed by dotted paths through Find, and controllers keep
 * references to them that have to go before the movie does.
 */
#include "flash_ui/pradix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "flash_ui/render_handler_irrlicht.h"
#include "flash_ui/swf/bitmap_glyph_provider.h"
#include "flash_ui/swf/bitmap_glyph_texture_cache.h"
#include "flash_ui/swf/glyph_provider.h"
#include "flash_ui/swf/swf_movie.h"
#include "flash_ui/swf/swf_stream.h"

// Null until Initialize has finished; Initialize tests it to see whether the setup was already
// done, and functions given a null context fall back to it.
gameswf::player_context* Pradix::s_default_context = nullptr;

namespace {

// Shared by the whole process. The list holds plain pointers, entered by the constructor and taken
// out by the destructor, so it also has objects with no movie: whoever walks it must test m_root
// first.
struct RuntimeState {
    // Every live object, so that the textures of a context are found.
    std::vector<Pradix*> live;
    render_handler_irrlicht* handler = nullptr;   // the one Initialize made
} s_runtime;

bool file_opener(const char* path, std::vector<uint8_t>& out) { return gameswf::read_whole_file(path, out); }

// In verbose mode an error is written twice, to stdout and to stderr. Each write is flushed at
// once, so the text is out even if the program stops right after.
void log_callback(bool error, const char* message) {
    if (!message) return;
    if (gameswf::get_verbose_parse()) {
        std::fputs(message, stdout);
        std::fflush(stdout);
    }
    if (error) {
        std::fputs(message, stderr);
        std::fflush(stderr);
    }
}

gameswf::sprite_instance* AsSprite(gameswf::character* c) { return c ? c->to_sprite() : nullptr; }

// The kind stored in the definition is what makes the static_cast below valid, so a character
// without a definition is turned away as well.
gameswf::text_instance* AsEditText(gameswf::character* c) {
    if (!c || !c->get_definition() || c->get_definition()->get_kind() != gameswf::character_def::EDIT_TEXT)
        return nullptr;
    return static_cast<gameswf::text_instance*>(c);
}

// Number of parent steps from `c` up to `ancestor`, 0 for itself; a large value when not below it.
int DistanceTo(gameswf::character* c, gameswf::character* ancestor) {
    int d = 0;
    for (gameswf::character* p = c; p; p = p->get_parent(), ++d)
        if (p == ancestor) return d;
    // 1048576 lies far above the 1000 that Find starts its comparison from, so a character outside
    // the ancestor's tree cannot win there.
    return 1 << 20;
}

// Longest path segment a search accepts (a longer one finds nothing).
constexpr size_t kMaxSegment = 255;

}  // namespace

// ---- memory hooks ----

void* SwfAlloc(unsigned size, swf::MemHint) { return std::malloc(size ? size : 1); }
// Goes through the overload above, so blocks of both kinds come from malloc and are released by
// SwfFree.
void* SwfAlloc(unsigned size, swf::MemHint hint, const char*, int) { return SwfAlloc(size, hint); }
void SwfFree(void* block) { std::free(block); }

// ---- callbacks ----

// The Flash command goes to the listener of the Pradix that loaded the caller's movie: the one
// stored in its player's user pointer. Nothing when that player is gone.
static void fscommand_callback_handler(gameswf::character* caller, const char* command, const char* arguments) {
    gameswf::player* p = caller ? caller->get_player() : nullptr;
    // The cast holds only because Load stores `this` in the player's user pointer; nothing else
    // may be put there.
    Pradix* owner = p ? static_cast<Pradix*>(p->user_pointer) : nullptr;
    if (!owner || !owner->GetEventListener()) return;
    owner->GetEventListener()->OnFSCommand(command ? command : "", arguments ? arguments : "");
}

// Registered first and replaced at once by the handler below.
static void fs_callback(gameswf::character*, const char*, const char*) {}

// ---- controllers ----

void Pradix::Controller::ReleaseReferences() {
    // Only the references go. The enabled flag and the last cursor state stay, so a controller
    // switched off before Unload is still off after the next Load.
    focus.reset();
    hover.reset();
    cursorSprite.reset();
    pendingClick.reset();
    drag.reset();
}

// ---- object ----

Pradix::Pradix() { s_runtime.live.push_back(this); }

Pradix::~Pradix() {
    // Unload already drops the references, the root and the player, in that order; the same resets
    // below then find nothing left to do.
    Pradix::Unload();
    for (Controller& c : m_controllers) c.ReleaseReferences();
    m_root.reset();
    m_player.reset();
    m_searchIndex.Clear();
    m_results.clear();
    // Without this the static functions that walk the list would reach a destroyed object.
    s_runtime.live.erase(std::remove(s_runtime.live.begin(), s_runtime.live.end(), this), s_runtime.live.end());
}

void Pradix::Initialize(InitializationParameters& parameters) {
    // A second call changes nothing, even with other parameters, until Finalize has cleared the
    // context.
    if (s_default_context) return;
    gameswf::register_file_opener_callback(file_opener);
    gameswf::register_fscommand_callback(fs_callback);
    // Decided once, here: verbose parsing has to be on before Initialize for the callback to be
    // registered.
    if (gameswf::get_verbose_parse()) gameswf::register_log_callback(log_callback);
    gameswf::register_fscommand_callback(fscommand_callback_handler);
    gameswf::register_sprite_can_handle_mouse_event_callback(sprite_can_handle_mouse_event_callback);
    // The static_cast relies on the factory making a render_handler_irrlicht; the concrete type is
    // needed for the handler calls here and for SetWireFrame.
    s_runtime.handler = static_cast<render_handler_irrlicht*>(
        gameswf::create_render_handler_irrlicht(parameters.videoDevice));
    gameswf::set_render_handler(s_runtime.handler);
    s_runtime.handler->open();
    s_runtime.handler->set_antialiased(true);
    if (parameters.textureLoader) gameswf::register_texture_loader_callback(parameters.textureLoader);
    gameswf::standard_method_map_init();
    // Set last, because a context that is not null tells later calls that the steps above are
    // done.
    s_default_context = CreateContext(parameters);
}

void Pradix::Initialize(gameswf::video_driver* videoDriver) {
    gameswf::log_msg(
        "Pradix::Initialize(gameswf::video_driver* videoDriver) deprecated. Use "
        "Pradix::Initialize(InitializationParameters& parameters) instead.\n");
    // Only the device and the font flag are filled in; the cache sizes and the texture loader keep
    // the defaults of the structure.
    InitializationParameters p;
    p.videoDevice = videoDriver;
    p.fontsInMemory = true;
    Initialize(p);
}

// The context belongs to the caller and is released with DestroyContext; the default one is
// released by Finalize.
gameswf::player_context* Pradix::CreateContext(InitializationParameters& parameters) {
    auto* context = new gameswf::player_context();
    context->m_glyph_provider = new gameswf::glyph_provider(parameters.glyphCacheWidth, parameters.glyphCacheHeight,
                                                            parameters.fontsInMemory);
    auto* bitmaps = new gameswf::default_bitmap_glyph_provider(parameters.fontsInMemory);
    // Both sides must be positive for the bitmap glyph cache to be made; with either at 0 the
    // provider is left without one.
    if (parameters.bitmapGlyphCacheWidth > 0 && parameters.bitmapGlyphCacheHeight > 0)
        bitmaps->set_texture_cache(std::make_unique<gameswf::bitmap_glyph_texture_cache>(
            parameters.bitmapGlyphCacheWidth, parameters.bitmapGlyphCacheHeight));
    context->m_bitmap_glyph_provider = bitmaps;
    return context;
}

// A null context is not replaced by the default one here, unlike in UnloadTextures. Objects whose
// load failed have no root and are left out.
std::vector<Pradix*> Pradix::LoadedObjects(gameswf::player_context* context) {
    std::vector<Pradix*> out;
    for (Pradix* o : s_runtime.live)
        if (o->m_root && o->m_playerContext == context) out.push_back(o);
    return out;
}

// Objects loaded with this context keep a pointer to it, so unload them first; LoadedObjects lists
// them.
void Pradix::DestroyContext(gameswf::player_context* context) { delete context; }

// Both pointers end up null, so Initialize can run again afterwards. Movies are not unloaded here:
// those using the default context have to be unloaded before this call.
void Pradix::Finalize() {
    if (s_default_context) {
        delete s_default_context;
        s_default_context = nullptr;
    }
    // Only the handler Initialize made is deleted: one installed by other code stays its owner's.
    if (s_runtime.handler) {
        if (gameswf::get_render_handler() == s_runtime.handler) gameswf::set_render_handler(nullptr);
        delete s_runtime.handler;
        s_runtime.handler = nullptr;
    }
    ClearKitTables();
}

void Pradix::UnloadTextures(gameswf::player_context* context) {
    if (!context) context = s_default_context;
    for (Pradix* o : s_runtime.live) {
        if (!o->m_root || o->m_playerContext != context) continue;
        // For a bitmap_info_ogl, unlayout drops the CPU picture together with the texture, so a
        // later layout has nothing to build from and the quad is drawn in its vertex colour.
        for (const auto& b : o->m_root->get_movie_definition()->bitmaps())
            if (b) b->unlayout();
    }
}

// Moves the cost of creating textures from the first frame that shows them to a moment the caller
// picks. It needs a current GL context, since layout makes the textures.
void Pradix::ForceTexturesToVRAM(bool draw, gameswf::player_context* context) {
    if (!context) context = s_default_context;
    gameswf::render_handler* h = gameswf::get_render_handler();
    for (Pradix* o : s_runtime.live) {
        if (!o->m_root || o->m_playerContext != context) continue;
        // A copy of the list, so the layout pass and the draw pass go over the same bitmaps.
        auto bitmaps = o->m_root->get_movie_definition()->bitmaps();
        for (const auto& b : bitmaps)
            if (b) b->layout();
        // With `draw` off, or with no render handler, the textures are only created and not used
        // in a draw call.
        if (!draw || !h) continue;
        o->BeginDisplay();
        for (const auto& b : bitmaps)
            if (b) h->draw_bitmap(gameswf::matrix(), b.get(), gameswf::rect{}, gameswf::rect{0, 1, 0, 1}, gameswf::rgba());
        o->EndDisplay();
    }
}

void Pradix::SetWireFrame(bool on) {
    // The wire frame switch is reached through the concrete handler type, so nothing happens while
    // other code has its own handler installed.
    if (s_runtime.handler && gameswf::get_render_handler() == s_runtime.handler) s_runtime.handler->set_wire_frame(on);
}

void Pradix::Load(const char* path, gameswf::player_context* context) {
    if (!context) context = s_default_context;
    m_playerContext = context;
    m_moviePath = path ? path : "";
    m_player = std::make_shared<gameswf::player>(context);
    // Set before load_file, so a command that comes from this player can already be traced to this
    // object by fscommand_callback_handler.
    m_player->user_pointer = this;
    // The movie's folder becomes the working directory, slash included: "ui/menu/main.swf" has its
    // last slash at 7 and gives the first 8 characters, "ui/menu/". A bare file name leaves the
    // directory as the player had it.
    size_t cut = m_moviePath.find_last_of("/\\");
    if (cut != std::string::npos) m_player->set_workdir(m_moviePath.substr(0, cut + 1).c_str());
    // A null path skips the load and takes the same failure branch as a damaged file.
    m_root = path ? m_player->load_file(path) : nullptr;
    if (!m_root) {
        // A missing or damaged movie: stay unloaded, so that every operation finds nothing.
        gameswf::log_error("Pradix: movie '%s' could not be loaded\n", m_moviePath.c_str());
        m_player.reset();
        m_context = nullptr;
        return;
    }
    // Searches and hit tests start from this character. It is a plain pointer into the movie,
    // valid only as long as m_root keeps that movie.
    m_context = m_root->get_root_movie();
}

void Pradix::Unload() {
    // The shared handler is reset only when it is the one Initialize made; a handler of other code
    // is left alone.
    if (s_runtime.handler && gameswf::get_render_handler() == s_runtime.handler) s_runtime.handler->reset();
    // The controllers' characters go first, while their movie still exists.
    for (Controller& c : m_controllers) c.ReleaseReferences();
    m_root.reset();
    m_player.reset();
    // Cleared together with the root, since it points to a character of that movie.
    m_context = nullptr;
}

void Pradix::Update(int milliseconds, bool catchUp) {
    // Nothing loaded (also after a failed Load that replaced a movie): nothing plays, and the
    // clicks still pending on the old movie's characters are not delivered.
    std::shared_ptr<gameswf::root> hold = m_root;
    // The local reference keeps the movie alive to the end of the call, even when a listener
    // unloads it while handling a click.
    if (!hold) return;
    // The kit counts in seconds: 16 milliseconds become 0.016.
    hold->advance(float(milliseconds / 1000.0), catchUp);
    for (int n = 0; n < kControllers; ++n) {
        Controller& c = m_controllers[n];
        if (!c.pendingClick) continue;
        // Only sprites play; any other character counts as stopped.
        gameswf::sprite_instance* s = AsSprite(c.pendingClick.get());
        // The click waits while its release animation plays and is sent by the first Update that
        // finds the sprite stopped. An animation that loops without a stop would hold it back for
        // good.
        if (s && s->get_play_state() != gameswf::sprite_instance::STOP) continue;
        // A second reference, because the listener may clear or replace pendingClick during
        // SendEvent while the event still points to the character and its name.
        CharacterRef clicked = c.pendingClick;
        Event e;
        e.target = clicked.get();
        e.name = clicked->name.c_str();
        e.kind = EVENT_CLICKED;
        e.controller = n;
        SendEvent(e);
        // Cleared only if it is still the same click: a handler that started a new one keeps it
        // for a later Update.
        if (m_controllers[n].pendingClick == clicked) m_controllers[n].pendingClick.reset();
    }
}

void Pradix::Render() {
    // The local reference keeps the movie alive until display returns, also when a display
    // callback unloads it.
    if (std::shared_ptr<gameswf::root> hold = m_root) hold->display();
}

void Pradix::BeginDisplay() {
    if (m_root) m_root->begin_display();
}

void Pradix::EndDisplay() {
    if (m_root) m_root->end_display();
}

void Pradix::SetViewport(int x, int y, int width, int height) {
    if (m_root) m_root->set_display_viewport(x, y, width, height);
}

void Pradix::SetBounds(int x0, int y0, int x1, int y1) {
    if (m_root) m_root->set_display_bounds(x0, y0, x1, y1);
}

void Pradix::PreRender() {
    if (m_root && gameswf::filter_engine::s_instance) gameswf::filter_engine::s_instance->run(m_root.get());
}

void Pradix::SetOrientation(gameswf::orientation_mode mode) {
    // The orientation belongs to the handler and so applies to the movies of other objects as
    // well; UpdateCursor reads it back when it maps the cursor.
    if (gameswf::render_handler* h = gameswf::get_render_handler()) h->set_orientation(mode);
}

gameswf::character* Pradix::GetFlashRoot() const { return m_root ? m_root->get_root_movie() : nullptr; }

void Pradix::FSCommand(const char* command, const char* arguments) {
    // The strings go on unchanged, null included, whereas fscommand_callback_handler turns null
    // into an empty string.
    if (m_listener) m_listener->OnFSCommand(command, arguments);
}

// Finds an owner to share, trying the character's own shared pointer, then its parent's display
// list, then the root. If none fits, the result points to the character but does not keep it
// alive. Shared pointers compare by the stored pointer, so two references to one character are
// equal whichever way they were made.
Pradix::CharacterRef Pradix::Hold(gameswf::character* c) const {
    if (!c) return nullptr;
    if (auto owned = c->weak_from_this().lock()) return std::static_pointer_cast<gameswf::character>(owned);
    if (gameswf::sprite_instance* parent = AsSprite(c->get_parent()))
        for (const auto& e : parent->get_display_list())
            if (e.get() == c) return e;
    // The reference shares ownership of the whole root, so holding the root movie keeps the loaded
    // movie alive.
    if (m_root && c == m_root->get_root_movie()) return CharacterRef(m_root, c);
    // A character out of every display list: nothing owns it that a reference could share.
    return CharacterRef(CharacterRef(), c);
}

// ---- the touch rule ----

bool CanHandleMouseEvent(gameswf::character* c) {
    if (!c) return false;
    gameswf::sprite_instance* s = c->to_sprite();
    // The match is case-sensitive and works anywhere in the name: "my_btn_ok" counts, "Btn" does
    // not. Without "btn" only a sprite with mouse handlers passes, and its enabled flag is not
    // looked at; with it, a sprite must be enabled and other characters pass as they are.
    if (!std::strstr(c->name.c_str(), "btn")) return s && s->has_mouse_handlers;
    return !s || s->enabled;
}

// Registered by Initialize, so the kit asks the same rule that the input code here uses.
bool sprite_can_handle_mouse_event_callback(gameswf::character* c) { return CanHandleMouseEvent(c); }

gameswf::point GetLocalPosition(gameswf::character* c, float x, float y) {
    // Flash measures in twips, 20 to a pixel: (10, 5) becomes (200, 100). The result stays in
    // twips, in the character's own space, or in movie space when there is no character.
    if (!c) return {x * 20.0f, y * 20.0f};
    return c->get_world_matrix().transform_by_inverse({x * 20.0f, y * 20.0f});
}

// ---- input ----

void Pradix::SetControllerEnabled(int controller, bool enabled) {
    if (IsBadController(controller)) return;
    // The flag stops only UpdateCursor, and that after the cursor sprite has moved. UpdateInput
    // does not look at it, and Update still delivers a pending click.
    m_controllers[controller].enabled = enabled;
}

// Handles one cursor sample for one controller. The result is false for a bad index, for an
// ignored update, and when nothing is hit or dragged. The order matters: focus is settled before
// the press is judged, and the last state is stored at the very end.
bool Pradix::UpdateCursor(Cursor& cursor, int n) {
    if (IsBadController(n)) return false;
    Controller& ctl = m_controllers[n];

    // 1. Screen pixels to movie pixels.
    float px = cursor.x, py = cursor.y;
    if (m_root) {
        // The frame rectangle in pixels, unrounded: a frame of 4810 twips is 240.5 pixels wide.
        const gameswf::rect& frame = m_root->get_movie_definition()->header.frame_size;
        float W = (frame.x_max - frame.x_min) / 20.0f, H = (frame.y_max - frame.y_min) / 20.0f;
        gameswf::render_handler* h = gameswf::get_render_handler();
        // Orientations 1 and 3 exchange the sides of the picture, so the frame's width has to be
        // compared with the viewport's height.
        if (h && (h->get_orientation() == 1 || h->get_orientation() == 3)) std::swap(W, H);
        const int* v = m_root->get_display_viewport();
        // Guards the divisions; without a usable frame or viewport the cursor is taken as movie
        // pixels. Example: a 640 x 480 frame in a 1280 x 960 viewport at 0,0 is scaled by 2, so
        // cursor (100, 50) becomes (50, 25).
        if (W > 0 && H > 0 && v[2] != 0 && v[3] != 0) {
            px = (cursor.x - float(v[0])) / (float(v[2]) / W);
            py = (cursor.y - float(v[1])) / (float(v[3]) / H);
        }
    }

    // 2. The cursor sprite follows.
    if (ctl.cursorSprite) {
        // A pure rotation (angle in radians) plus the position in twips replaces the sprite's
        // matrix, so a scale it had is not kept. This runs before the checks below, so the sprite
        // also follows for a disabled controller.
        float c = std::cos(cursor.angle), s = std::sin(cursor.angle);
        gameswf::matrix m;
        m.m[0][0] = c;
        m.m[0][1] = -s;
        m.m[1][0] = s;
        m.m[1][1] = c;
        m.m[0][2] = 20.0f * px;
        m.m[1][2] = 20.0f * py;
        ctl.cursorSprite->override_matrix(m);
    }

    // 3. Ignored updates.
    if (!ctl.enabled || !m_context || !m_root) return false;
    if ((m_inputBehavior & INPUT_WAIT_FOR_CLICK) && ctl.pendingClick) return false;

    // 4. The kit learns the position; its own button logic never sees a press.
    NotifyMouse(int(std::trunc(px)), int(std::trunc(py)));

    // 5. Classify.
    const bool justPressed = cursor.pressed != 0 && ctl.lastPressed == 0;
    const bool justReleased = cursor.pressed == 0 && ctl.lastPressed != 0;
    // Compares raw screen positions and needs a held press; hovering is not a move.
    const bool moved = cursor.pressed != 0 && (cursor.x != ctl.lastX || cursor.y != ctl.lastY);

    // 6. Hit test.
    CharacterRef searchRoot = Hold((m_inputBehavior & INPUT_HIT_WHOLE_MOVIE) ? GetFlashRoot() : m_context);
    // The hit test works in twips and may return a character that is not the focus, or none at
    // all.
    CharacterRef hit = searchRoot ? Hold(searchRoot->get_topmost_mouse_entity(20.0f * px, 20.0f * py)) : nullptr;
    // Holds the character focused at entry until the call ends, although SetFocus or a handler may
    // drop it from the controller.
    CharacterRef heldFocus = ctl.focus;

    // 7. Drag hold.
    bool result = true;
    gameswf::character* dragged = ctl.drag ? DraggedCharacter() : nullptr;
    if (ctl.drag && dragged) {
        gameswf::matrix w = dragged->get_world_matrix();
        int dx = int(std::trunc(cursor.x - w.m[0][2] / 20.0f));
        int dy = int(std::trunc(cursor.y - w.m[1][2] / 20.0f));
        // Close to the dragged character it stays the hit even when the finger has slid off it.
        // Offsets are cut to whole numbers, so 99.9 still holds and 100 does not. Farther away the
        // hit test's own result stands, but the drag goes on.
        if (dx >= -99 && dx <= 99 && dy >= -99 && dy <= 99) hit = ctl.drag;
    } else {
        // Reached without a drag, or when the kit no longer reports a dragged character. The old
        // drag ends only once something else is hit, and only with neither of them does the call
        // report a miss.
        if (hit && hit != ctl.drag) ctl.drag.reset();
        if (!ctl.drag && !hit) result = false;
    }

    // 8. Focus follows the finger.
    if (!ctl.drag && (justPressed || !(m_inputBehavior & INPUT_FOCUS_ON_PRESS_ONLY))) SetFocus(hit.get(), n);

    // 9.
    if ((justPressed || justReleased) && ctl.pendingClick != ctl.focus) ctl.pendingClick.reset();

    // 10.
    if (ctl.drag && !CanHandleMouseEvent(ctl.drag.get())) ctl.drag.reset();

    // The event borrows the character's name, so the target must outlive it; the callers below
    // hold a reference for that. The position is in twips in the target's own space.
    auto cursorEvent = [&](gameswf::character* target, int kind, float lx, float ly, int pressed) {
        Event e;
        e.target = target;
        e.name = target->name.c_str();
        e.kind = kind;
        e.x = lx;
        e.y = ly;
        e.pressed = pressed;
        e.controller = n;
        return e;
    };

    // 11. Roll over and roll out.
    if (hit != ctl.hover) {
        // Roll out goes first, so a handler sees the old character left before the new one is
        // entered. Characters that cannot take touches get neither event, and a listener may
        // refuse either one.
        if (ctl.hover && CanHandleMouseEvent(ctl.hover.get())) {
            CharacterRef out = ctl.hover;
            gameswf::point l = GetLocalPosition(out.get(), px, py);
            Event e = cursorEvent(out.get(), EVENT_ROLL_OUT, l.x, l.y, cursor.pressed);
            if (!m_listener || m_listener->CanHandleEvent(e)) SendEvent(e);
        }
        if (hit && CanHandleMouseEvent(hit.get())) {
            gameswf::point l = GetLocalPosition(hit.get(), px, py);
            Event e = cursorEvent(hit.get(), EVENT_ROLL_OVER, l.x, l.y, cursor.pressed);
            if (!m_listener || m_listener->CanHandleEvent(e)) SendEvent(e);
        }
        // Stored even when an event was refused or skipped, so the same change is not offered
        // again at the next update.
        ctl.hover = hit;
    }

    // 12. Press, release and drag on the focus.
    CharacterRef f = ctl.focus;
    // The focus is read only after the roll events, so a focus change made by one of their
    // handlers already counts here.
    if (f && CanHandleMouseEvent(f.get())) {
        gameswf::point l = f->get_world_matrix().transform_by_inverse({20.0f * px, 20.0f * py});
        if (justPressed) {
            // With keypad focus a press anywhere goes to the focused character; otherwise a press
            // that hits nothing drops the focus.
            if ((m_inputBehavior & INPUT_KEYPAD_FOCUS) || hit) {
                PlayLabel(f.get(), "pressed");
                Event e = cursorEvent(f.get(), EVENT_PRESS, l.x, l.y, cursor.pressed);
                SendEvent(e);
            } else {
                ResetFocus(n);
            }
        } else if (justReleased) {
            // Compares the character under the cursor with the focus. With keypad focus the
            // position does not matter and any release counts as inside.
            const bool inside = (m_inputBehavior & INPUT_KEYPAD_FOCUS) || f == hit;
            if (inside) {
                Event e = cursorEvent(f.get(), EVENT_RELEASE, l.x, l.y, 0);
                if (!m_listener || m_listener->CanHandleEvent(e)) {
                    // "clicked" is tried only when "released" reports failure, so at most one of
                    // them succeeds.
                    bool animated = PlayLabel(f.get(), "released") || PlayLabel(f.get(), "clicked");
                    SendEvent(e);
                    // When an animation started, the click is left to Update, which sends it once
                    // the sprite stops; otherwise it follows the release in this same call.
                    if (animated) {
                        m_controllers[n].pendingClick = f;
                    } else {
                        Event click = cursorEvent(f.get(), EVENT_CLICKED, l.x, l.y, 0);
                        SendEvent(click);
                    }
                }
                m_controllers[n].drag.reset();
            } else {
                // Letting go elsewhere sends no click, and it ends both focus and drag.
                Event e = cursorEvent(f.get(), EVENT_RELEASE_OUTSIDE, l.x, l.y, 0);
                SendEvent(e);
                ResetFocus(n);
                m_controllers[n].drag.reset();
            }
        } else if (moved) {
            Event e = cursorEvent(f.get(), EVENT_DRAG, l.x, l.y, cursor.pressed);
            SendEvent(e);
            // The first move under a held press starts the drag. From the next update on, step 7
            // can hold the character as the hit and step 8 leaves the focus alone.
            m_controllers[n].drag = f;
        } else if (!(m_inputBehavior & INPUT_KEYPAD_FOCUS) && !hit && !m_controllers[n].drag) {
            // Neither press, release nor movement, and nothing under the cursor: the focus goes,
            // unless it belongs to the keypad or a drag is on.
            ResetFocus(n);
        }
    }

    // 13.
    Controller& after = m_controllers[n];
    // Stored last, because the next call compares with these. Pressed going 0, 1, 1, 0 gives just
    // pressed at the second sample and just released at the fourth, with nothing new at the third.
    after.lastX = cursor.x;
    after.lastY = cursor.y;
    after.lastAngle = cursor.angle;
    after.lastPressed = cursor.pressed;
    return result;
}

void Pradix::SetFocus(gameswf::character* character, int n) {
    if (IsBadController(n)) return;
    Controller& ctl = m_controllers[n];
    // Setting the same focus again plays no label and sends no event, so UpdateCursor can call
    // this at each update.
    if (ctl.focus.get() == character) return;
    if (CharacterRef old = ctl.focus) {
        gameswf::sprite_instance* s = AsSprite(old.get());
        // A sprite that was disabled while it had the focus, or a character that is no sprite,
        // loses it without label or event.
        if (s && s->enabled) {
            PlayLabel(old.get(), "focus_out");
            Event e;
            e.target = old.get();
            e.name = old->name.c_str();
            e.kind = EVENT_FOCUS_OUT;
            e.controller = n;
            SendEvent(e);
        }
    }
    // Stored before the listener is asked. If the listener refuses, the controller is left with no
    // focus; the old one does not come back. A null character just clears it.
    m_controllers[n].focus = Hold(character);
    if (!character) return;
    Event e;
    e.target = character;
    e.name = character->name.c_str();
    e.kind = EVENT_FOCUS_IN;
    e.controller = n;
    if (m_listener && !m_listener->CanHandleEvent(e)) {
        m_controllers[n].focus.reset();
        return;
    }
    // The label or the handler may move the focus or take the character away, while the event
    // still points to it.
    CharacterRef keep = m_controllers[n].focus;
    PlayLabel(character, "focus_in");
    SendEvent(e);
}

// A path that finds nothing gives a null character and so clears the focus.
void Pradix::SetFocus(const char* path, int controller) { SetFocus(Find(path), controller); }

void Pradix::SetCursor(const char* path, int controller) {
    if (IsBadController(controller)) return;
    // A path that finds nothing takes the cursor sprite away, since Hold returns null for null.
    m_controllers[controller].cursorSprite = Hold(Find(path));
}

void Pradix::SendEvent(Event& event) {
    // The listener may mark the event as handled, which keeps it from the script. The event is
    // passed by reference so that UpdateInput can read the mark afterwards.
    if (m_listener) m_listener->OnEvent(event);
    if (event.handled) return;
    const char* method = nullptr;
    switch (event.kind) {
        case EVENT_FOCUS_IN: method = "on_focus_in"; break;
        case EVENT_FOCUS_OUT: method = "on_focus_out"; break;
        case EVENT_CLICKED: method = "on_clicked"; break;
        case EVENT_PRESS: method = "onPress"; break;
        case EVENT_RELEASE: method = "onRelease"; break;
        case EVENT_RELEASE_OUTSIDE: method = "onReleaseOutside"; break;
        case EVENT_ROLL_OVER: method = "onRollOver"; break;
        case EVENT_ROLL_OUT: method = "onRollOut"; break;
        // Kinds without a method name, such as EVENT_DRAG and EVENT_KEY, reach only the listener.
        default: return;
    }
    InvokeASCallback(event.target, method, nullptr, 0);
}

void Pradix::UpdateInput(int keyFlags, int n) {
    if (IsBadController(n)) return;
    Controller& ctl = m_controllers[n];
    // Keys need a focus to start from, and they are ignored while a click waits for its animation.
    if (!ctl.focus || keyFlags == 0 || ctl.pendingClick) return;
    CharacterRef f = ctl.focus;
    Event key;
    key.target = f.get();
    key.name = f->name.c_str();
    key.kind = EVENT_KEY;
    key.keyFlags = keyFlags;
    key.controller = n;
    SendEvent(key);
    if (key.handled) return;

    // Distance across the pressed direction counts tenfold, so buttons in line win. For "down",
    // one 100 twips straight below scores 100² = 10000; one 50 below and 20 aside scores 50² +
    // 200² = 42500 and loses although it is nearer. With keys of both axes held, both weights are
    // 1.
    const double wy = (keyFlags & (KEY_UP | KEY_DOWN)) ? 1 : 10;
    const double wx = (keyFlags & (KEY_LEFT | KEY_RIGHT)) ? 1 : 10;
    gameswf::matrix fw = f->get_world_matrix();
    const double fx = fw.m[0][2], fy = fw.m[1][2];
    // Also a limit: a score of 2^31 or more is not chosen. With the tenfold weight, a button more
    // than 4634 twips aside, about 231 pixels, is out of reach.
    const double start = 2147483648.0;
    double best[4] = {start, start, start, start};   // up, down, left, right
    gameswf::character* choice[4] = {nullptr, nullptr, nullptr, nullptr};
    // A copy of the result list, because a later search overwrites the shared one. Hidden or
    // disabled clips are left out together with what they contain.
    CharacterIterator candidates = FindCharacters(m_context, "btn", SEARCH_VISIBLE | SEARCH_ENABLED);
    for (gameswf::character* c : candidates) {
        if (c == f.get()) continue;
        gameswf::matrix cw = c->get_world_matrix();
        double dy = wy * (cw.m[1][2] - fy), dx = wx * (cw.m[0][2] - fx);
        double d = dx * dx + dy * dy;
        // Needs at least one whole weighted twip of difference, so a button at the same height is
        // no candidate for up or down.
        bool vertical = std::fabs(std::trunc(dy)) >= 1, horizontal = std::fabs(std::trunc(dx)) >= 1;
        // The strict comparison lets the first button found win a tie. One button can be the best
        // in two directions, such as up and left.
        if (dy < 0 && vertical && d < best[0]) { best[0] = d; choice[0] = c; }
        if (dy > 0 && vertical && d < best[1]) { best[1] = d; choice[1] = c; }
        if (dx < 0 && horizontal && d < best[2]) { best[2] = d; choice[2] = c; }
        if (dx > 0 && horizontal && d < best[3]) { best[3] = d; choice[3] = c; }
    }
    // Tried in a fixed order: up, down, left, right, then activate. A direction without a
    // candidate falls through to the next held key, so activate works only when no direction moved
    // the focus.
    if ((keyFlags & KEY_UP) && choice[0]) {
        SetFocus(choice[0], n);
    } else if ((keyFlags & KEY_DOWN) && choice[1]) {
        SetFocus(choice[1], n);
    } else if ((keyFlags & KEY_LEFT) && choice[2]) {
        SetFocus(choice[2], n);
    } else if ((keyFlags & KEY_RIGHT) && choice[3]) {
        SetFocus(choice[3], n);
    } else if ((keyFlags & KEY_ACTIVATE) && m_listener) {
        // Sends no press or release event; the click itself comes from a later Update, once the
        // sprite is stopped.
        PlayLabel(f.get(), "clicked");
        m_controllers[n].pendingClick = f;
    }
}

// ---- searches ----

void Pradix::CollectCharacters(gameswf::character* c, const char* pattern, int flags) {
    if (!c) return;
    gameswf::sprite_instance* s = c->to_sprite();
    // Leaving before the children are visited drops the whole subtree of a hidden clip; the next
    // test does the same for a disabled sprite.
    if ((flags & SEARCH_VISIBLE) && !c->get_visible()) return;
    if (s && (flags & SEARCH_ENABLED) && !s->enabled) return;
    bool named = !c->name.empty();
    // The pattern may stand anywhere in the name, and a null pattern accepts any name. A character
    // that fails here is still searched for children, and a parent is listed before them.
    if ((!pattern || std::strstr(c->name.c_str(), pattern)) && (named || !(flags & SEARCH_NAMED)))
        m_results.push_back(c);
    if (!s) return;
    for (const auto& child : s->get_display_list()) CollectCharacters(child.get(), pattern, flags);
}

// Returns the object's one shared list, which the next search or Find overwrites: copy it to keep
// it. Its entries are plain pointers that do not keep the characters alive.
Pradix::CharacterIterator& Pradix::FindCharacters(gameswf::character* start, const char* pattern, int flags) {
    m_results.clear();
    CollectCharacters(start, pattern, flags);
    return m_results;
}

// Resolves one segment after the other, each at any depth below the last match. "panel.ok" takes
// the nearest "panel" under `start`, then the nearest "ok" under that. The start itself is a
// candidate at distance 0, so "a.a" ends on the first "a" found.
gameswf::character* Pradix::Find(const char* path, gameswf::character* start) {
    if (!path || !start) return nullptr;
    const char* p = path;
    for (;;) {
        const char* dot = std::strchr(p, '.');
        size_t length = dot ? size_t(dot - p) : std::strlen(p);
        // The buffer below has room for 255 characters and the terminator, so this test must stay
        // ahead of the copy.
        if (length > kMaxSegment) {
            gameswf::log_error("Pradix: path segment too long in '%.64s...'\n", path);
            return nullptr;
        }
        char segment[kMaxSegment + 1];
        std::memcpy(segment, p, length);
        segment[length] = 0;
        // Flags 0, so hidden and disabled characters are found too. The search matches parts of
        // names; the loop below keeps exact matches only.
        FindCharacters(start, segment, 0);
        gameswf::character* winner = nullptr;
        int bestDistance = 1000;
        // An empty segment, from "a..b" or a trailing dot, finds nothing instead of matching
        // unnamed characters.
        if (length > 0)
            for (gameswf::character* c : m_results) {
                if (c->name != segment) continue;
                int d = DistanceTo(c, start);
                // The nearest match wins and the first one found wins a tie; a match 1000 or more
                // levels down is not accepted.
                if (d < bestDistance) {
                    bestDistance = d;
                    winner = c;
                }
            }
        if (!winner) return nullptr;
        start = winner;
        if (!dot) return winner;
        p = dot + 1;
    }
}

gameswf::character* Pradix::Find(const char* path) {
    if (!path || !m_root) return nullptr;
    // The current context has precedence over the whole movie, so a name present in both resolves
    // inside the context; FindTarget is the last resort.
    if (gameswf::character* c = Find(path, m_context)) return c;
    if (gameswf::character* c = Find(path, GetFlashRoot())) return c;
    return FindTarget(path);
}

// ---- operations on characters ----

void Pradix::SetText(gameswf::character* c, const char* text, bool html) {
    // Null text is written as an empty string; characters other than edit texts are ignored.
    if (gameswf::text_instance* t = AsEditText(c)) t->set_text_value(text ? text : "", html);
}

const char* Pradix::GetText(gameswf::character* c) {
    gameswf::text_instance* t = AsEditText(c);
    // Null means that this is no edit text, an empty string that it holds no text. Do not keep the
    // pointer past a change of the text.
    return t ? t->get_text_value().c_str() : nullptr;
}

bool Pradix::GotoFrame(gameswf::character* c, const char* label, bool play) {
    gameswf::sprite_instance* s = AsSprite(c);
    // The label is looked up before anything changes, so a false result leaves the clip at its
    // frame and in its play state.
    if (!s || !label || !s->get_timeline() || s->get_timeline()->find_label(label) < 0) return false;
    s->goto_labeled_frame(label);
    // Set after the jump, so that `play` decides the state the clip is left in.
    s->set_play_state(play ? gameswf::sprite_instance::PLAY : gameswf::sprite_instance::STOP);
    return true;
}

void Pradix::GotoFrame(gameswf::character* c, int frame, bool play) {
    gameswf::sprite_instance* s = AsSprite(c);
    if (!s) return;
    s->goto_frame(frame);
    s->set_play_state(play ? gameswf::sprite_instance::PLAY : gameswf::sprite_instance::STOP);
}

bool Pradix::PlayAnim(gameswf::character* c, const char* label, int) { return GotoFrame(c, label, true); }

bool Pradix::IsAnimOver(gameswf::character* c) {
    gameswf::sprite_instance* s = AsSprite(c);
    // Frames count from 0, so a clip of 10 frames is over at frame 9 and one of a single frame at
    // once. The play state is not looked at.
    return s && s->get_current_frame() >= s->get_frame_count() - 1;
}

int Pradix::GetFrameCount(gameswf::character* c) {
    gameswf::sprite_instance* s = AsSprite(c);
    return s ? s->get_frame_count() : 0;
}

void Pradix::SetVisible(const char* path, bool visible) {
    if (gameswf::character* c = Find(path)) c->set_visible(visible);
}

void Pradix::SetEnabled(gameswf::character* c, bool enabled) {
    gameswf::sprite_instance* s = AsSprite(c);
    if (!s) return;
    // Labels play only on a change, so repeated calls do not restart the animation. When
    // "activated" cannot be played, "focus_out" is used to bring the button back to its idle look.
    if (s->enabled != enabled) {
        if (!enabled)
            PlayLabel(s, "disabled");
        else if (!PlayLabel(s, "activated"))
            PlayLabel(s, "focus_out");
    }
    s->enabled = enabled;
}

float Pradix::GetAlpha(gameswf::character* c) { return c ? c->cx.m[3][0] : 0.0f; }

void Pradix::SetAlpha(const char* path, float alpha) {
    gameswf::character* c = Find(path);
    if (!c) return;
    gameswf::cxform cx;
    // The transform is built new, so an earlier colour override is not carried over. An alpha that
    // is infinite or not a number becomes 0, fully transparent.
    cx.m[3][0] = std::isfinite(alpha) ? alpha : 0.0f;
    c->override_cxform(cx);
}

void Pradix::SetColorTransform(gameswf::character* c, unsigned multiply, unsigned add) {
    if (!c) return;
    gameswf::cxform cx;
    // Packed 0xAARRGGBB; the kit's rows are red, green, blue, alpha.
    const int shift[4] = {16, 8, 0, 24};
    // Multipliers are brought to 0..1 while added values stay 0..255. A multiply of 0x80FF0000
    // gives red 1, green 0, blue 0 and alpha 128/255, about 0.5.
    for (int i = 0; i < 4; ++i) {
        cx.m[i][0] = float((multiply >> shift[i]) & 0xFF) / 255.0f;
        cx.m[i][1] = float((add >> shift[i]) & 0xFF);
    }
    c->override_cxform(cx);
}

void Pradix::SetColorFilter(gameswf::character* c, int index, unsigned color) {
    if (!c || index < 0) return;
    // Works on a copy that is handed back as an override. An index past the list changes nothing,
    // and filters other than shadow and glow keep their values.
    gameswf::effect fx = c->get_effect();
    if (size_t(index) >= fx.filters.size()) return;
    gameswf::filter& f = fx.filters[size_t(index)];
    if (f.type == gameswf::filter::DROP_SHADOW || f.type == gameswf::filter::GLOW)
        f.color = gameswf::rgba(uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16), uint8_t(color >> 24));
    c->override_effect(fx);
}

void Pradix::SetPosition(gameswf::character* c, int x, int y) {
    if (!c) return;
    // The scales are taken from the entries that the scale and rotation below write (x scale with
    // cos and sin into [0][0] and [1][0], y scale into [0][1] and [1][1]), and a mirrored matrix's
    // rotation from its un-mirrored x axis: so the rebuilt matrix keeps the scale, rotation and
    // mirroring it had, also for a rotated clip of unequal scales.
    const gameswf::matrix& m = c->m;
    // A negative determinant means a mirrored clip. Example: a clip flipped in x has [0][0] = -1
    // and [1][1] = 1, so det = -1, the x scale becomes -1 and the rotation 0, which rebuilds the
    // same matrix. A skew is not carried over.
    float det = m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0];
    float xs = std::sqrt(m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0]);
    if (det < 0) xs = -xs;
    float ys = std::sqrt(m.m[0][1] * m.m[0][1] + m.m[1][1] * m.m[1][1]);
    float rotation = det < 0 ? std::atan2(-m.m[1][0], -m.m[0][0]) : std::atan2(m.m[1][0], m.m[0][0]);
    float cs = std::cos(rotation), sn = std::sin(rotation);
    gameswf::matrix out;
    out.m[0][0] = xs * cs;
    out.m[1][0] = xs * sn;
    out.m[0][1] = -ys * sn;
    out.m[1][1] = ys * cs;
    // Pixels to twips, in the parent's space: x = 10 is stored as 200.
    out.m[0][2] = 20.0f * float(x);
    out.m[1][2] = 20.0f * float(y);
    c->override_matrix(out);
}

void Pradix::SetTexture(const char* path, gameswf::video_texture* texture) {
    gameswf::character* c = Find(path);
    if (!c) return;
    gameswf::render_handler* h = gameswf::get_render_handler();
    std::shared_ptr<gameswf::bitmap_info> bitmap;
    // The shared pointer takes over the new bitmap object. The texture in it is only adopted and
    // remains its loader's to delete.
    if (h) bitmap.reset(h->create_bitmap_info_texture(texture));
    if (!bitmap) {
        gameswf::log_error("Pradix: no bitmap for the texture of '%s'\n", path);
        return;
    }
    // Replacing takes the character out of its parent's list, which may hold the last reference
    // while replace_me is still running on it.
    CharacterRef keep = Hold(c);
    c->replace_me(gameswf::make_bitmap_character(std::move(bitmap)));
}

bool Pradix::RegisterDisplayCallback(gameswf::character* c, gameswf::display_callback_fn callback, void* user) {
    if (!c) return false;
    c->set_display_callback(callback, user);
    return true;
}

void Pradix::TraceHierarchy(gameswf::character* start, int flags, int depth) {
    if (!start) start = GetFlashRoot();
    if (!start) return;
    if (depth == 0) gameswf::log_msg("Hierarchy:\n");
    // Bit 1 of the flags leaves out hidden or fully transparent characters along with what is
    // below them.
    if ((flags & 1) && (!start->get_visible() || start->get_world_cxform().m[3][0] == 0)) return;
    // Addresses are printed with %p: a pointer does not fit the 32-bit value that %x reads.
    char indent[256];
    // 85 levels of 3 spaces are 255 characters, which with the terminator fill the buffer exactly;
    // deeper levels print at the same indent.
    int levels = std::clamp(depth, 0, 85);
    for (int i = 0; i < levels * 3; ++i) indent[i] = ' ';
    indent[levels * 3] = 0;
    if (gameswf::text_instance* t = AsEditText(start)) {
        gameswf::log_msg("%s edit: '%s' text='%s' @ %p\n", indent, t->name.c_str(), t->get_text_value().c_str(),
                           static_cast<void*>(t));
    } else if (gameswf::sprite_instance* s = AsSprite(start)) {
        gameswf::log_msg("%s sprite: '%s' f=%d %s @ %p\n", indent, s->name.c_str(), s->get_current_frame(),
                           s->get_play_state() == gameswf::sprite_instance::STOP ? "STOP" : "PLAY",
                           static_cast<void*>(s));
        std::vector<std::shared_ptr<gameswf::character>> children = s->get_display_list();
        for (const auto& child : children) TraceHierarchy(child.get(), flags, depth + 1);
    } else {
        gameswf::log_msg("%s ch: '%s' @ %p\n", indent, start->name.c_str(), static_cast<void*>(start));
    }
}

void Pradix::DBG_TraceContextInformation(gameswf::character* c) {
    // The null pattern and flags 0 list the whole subtree, the start character included, and
    // overwrite the shared result list.
    FindCharacters(c, nullptr, 0);
    for (gameswf::character* found : m_results) {
        std::printf("Found child named %s\n", found->name.c_str());
        if (found->to_sprite()) std::printf("child is a sprite ...\n");
    }
    std::fflush(stdout);
}

Pradix::SearchIndex* Pradix::GetSearchIndex() {
    // Init runs again at each call on the same member, so a pointer from an earlier call refers to
    // the same index. It is valid as long as this object lives.
    m_searchIndex.Init(*this);
    return &m_searchIndex;
}
