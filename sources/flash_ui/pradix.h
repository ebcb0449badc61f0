// The program's layer over the Flash player kit. One `Pradix` owns one kit player and the root of
// one loaded menu movie: it sets the kit up and tears it down (callbacks, render handler, default
// player context), loads, advances, draws and unloads the movie, turns touch positions into
// button behaviour and events for up to four controllers, and finds the movie's characters by
// dotted paths of instance names to change their texts, frames, visibility, colours and script
// variables. Game thread only; one set of menus is loaded at a time.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "flash_ui/swf/gameswf.h"

namespace gameswf {
struct video_driver;   // the render-handler factory's device argument; the game passes null
}  // namespace gameswf

// The kit's memory hooks: plain heap blocks; the hint, file and line are not used.
namespace swf {
enum MemHint { MEMHINT_DEFAULT = 0 };
}
void* SwfAlloc(unsigned size, swf::MemHint hint);
void* SwfAlloc(unsigned size, swf::MemHint hint, const char* file, int line);
void SwfFree(void* block);

class Pradix {
public:
    // A counted reference on a character of the movie: keeps it alive after it leaves the display list.
    using CharacterRef = std::shared_ptr<gameswf::character>;
    using CharacterIterator = std::vector<gameswf::character*>;

    struct InitializationParameters {
        gameswf::video_driver* videoDevice = nullptr;
        gameswf::texture_loader_fn textureLoader = nullptr;
        int glyphCacheWidth = 0, glyphCacheHeight = 0;
        int bitmapGlyphCacheWidth = 0, bitmapGlyphCacheHeight = 0;
        bool fontsInMemory = false;
    };

    // The touch position for a controller, in screen pixels.
    struct Cursor {
        float x = 0, y = 0, angle = 0;
        int pressed = 0;
    };

    struct Controller {
        float lastX = 0, lastY = 0, lastAngle = 0;
        int lastPressed = 0;
        CharacterRef focus, hover, cursorSprite, pendingClick, drag;
        bool enabled = true;
        void ReleaseReferences();
    };

    enum EventKind {
        EVENT_FOCUS_IN = 0, EVENT_FOCUS_OUT = 1, EVENT_CLICKED = 2, EVENT_KEY = 3, EVENT_PRESS = 4,
        EVENT_DRAG = 5, EVENT_RELEASE = 6, EVENT_RELEASE_OUTSIDE = 7, EVENT_ROLL_OVER = 8, EVENT_ROLL_OUT = 9,
    };

    struct Event {
        gameswf::character* target = nullptr;
        const char* name = "";
        int kind = 0;
        float x = 0, y = 0;      // cursor events: the cursor in the target's local twips
        float spare = 0;
        int pressed = 0;
        int keyFlags = 0;
        int controller = 0;
        bool handled = false;    // a listener sets it to keep the ActionScript handler from running
        bool spareFlag = false;
    };

    class EventListener {
    public:
        virtual ~EventListener() = default;
        virtual void OnEvent(Event& event) = 0;
        virtual void OnFSCommand(const char* command, const char* arguments) = 0;
        virtual bool CanHandleEvent(Event&) { return true; }
    };

    // Input behaviour flags.
    enum {
        INPUT_KEYPAD_FOCUS = 0x1, INPUT_HIT_WHOLE_MOVIE = 0x4, INPUT_FOCUS_ON_PRESS_ONLY = 0x8,
        INPUT_WAIT_FOR_CLICK = 0x10,
    };
    // Key flags of UpdateInput.
    enum { KEY_UP = 0x1, KEY_DOWN = 0x2, KEY_LEFT = 0x4, KEY_RIGHT = 0x8, KEY_ACTIVATE = 0x10 };
    // Search flags.
    enum { SEARCH_VISIBLE = 0x1, SEARCH_ENABLED = 0x2, SEARCH_NAMED = 0x4 };

    // Finds named characters by dotted path without walking the movie; rebuilt on request.
    class SearchIndex {
    public:
        struct Entry {
            gameswf::character* character = nullptr;
            char path[256] = {};
        };
        SearchIndex() = default;
        ~SearchIndex();
        SearchIndex(const SearchIndex&) = delete;
        SearchIndex& operator=(const SearchIndex&) = delete;
        // Rebuilds the index from the named characters under the owner's context character. A path
        // longer than 255 characters is left out (logged): a cut one could answer wrong queries.
        void Init(Pradix& owner);
        // Looks the last name of `path` up, then matches the components one after another as
        // substrings of each entry's path; the first entry whose match ends at its path's end wins.
        // Null when none does, or a component is longer than 127 characters.
        gameswf::character* Find(const char* path) const;
        void Clear();

    private:
        using Table = std::unordered_map<std::string, std::vector<Entry>*>;
        std::unique_ptr<Table> m_byName;   // null while the index is empty
    };

    static constexpr int kControllers = 4;
    static gameswf::player_context* s_default_context;

    Pradix();
    virtual ~Pradix();
    Pradix(const Pradix&) = delete;
    Pradix& operator=(const Pradix&) = delete;

    // ---- the kit's set-up ----
    // Once until Finalize (a second call changes nothing): file opener, FSCommand routing, the touch
    // rule, the render handler, the texture loader, the script tables and the default context.
    static void Initialize(InitializationParameters& parameters);
    static void Initialize(gameswf::video_driver* videoDriver);
    // A new player context with both glyph providers: the TrueType one with a glyph cache of the
    // first width and height (none when either is 0) and the bitmap-font one, with a cache of the
    // bitmap sizes when both are above 0. Caches are made on the installed render handler.
    static gameswf::player_context* CreateContext(InitializationParameters& parameters);
    static void DestroyContext(gameswf::player_context* context);
    // Deletes the default context and the render handler Initialize made; clears the kit's tables.
    static void Finalize();
    // For every loaded movie of the context (null: the default one): deletes its bitmaps' GL
    // textures and images / lays them out (and draws each once when `draw`).
    static void UnloadTextures(gameswf::player_context* context);
    static void ForceTexturesToVRAM(bool draw, gameswf::player_context* context);
    static void SetWireFrame(bool on);

    // ---- the movie ----
    // Loads the movie (context null: the default one); the working directory is the path up to
    // its last '/' or '\\'. A missing or damaged movie is logged and leaves nothing loaded: every
    // operation then finds nothing and does nothing.
    virtual void Load(const char* path, gameswf::player_context* context);
    // Drops the movie and every controller's character references; cursors, listener and input
    // behaviour stay.
    virtual void Unload();
    // Advances the movie by the time, then sends the clicked event of each pending click whose
    // clip has stopped.
    virtual void Update(int milliseconds, bool catchUp);
    void Render();
    void BeginDisplay();
    void EndDisplay();
    // Lets the frame-buffer filter engine, when one exists, refresh its images of the movie.
    void PreRender();
    void SetViewport(int x, int y, int width, int height);
    void SetBounds(int x0, int y0, int x1, int y1);
    void SetOrientation(gameswf::orientation_mode mode);
    gameswf::root* GetRoot() const { return m_root.get(); }
    gameswf::character* GetFlashRoot() const;
    void SetEventListener(EventListener* listener) { m_listener = listener; }
    EventListener* GetEventListener() const { return m_listener; }
    void FSCommand(const char* command, const char* arguments);
    void SetTextBufferingEnabled(bool on) {
        if (m_root) m_root->set_text_buffering(on);
    }
    const std::string& GetMoviePath() const { return m_moviePath; }
    gameswf::player* GetPlayer() const { return m_player.get(); }
    gameswf::player_context* GetContext() const { return m_playerContext; }

    // ---- input, cursor, focus and events ----
    // One touch update for a controller (screen pixels, mapped through the viewport and the render
    // handler's orientation): focus, roll over and out, press, drag, release and click events to
    // the listener, then to the target's script unless handled. False when ignored (disabled
    // controller, nothing loaded, waiting for a click) or when nothing is under the finger and
    // nothing is dragged.
    bool UpdateCursor(Cursor& cursor, int controller);
    // Direction keys move the focus to the nearest "btn" character that way; activate clicks it.
    void UpdateInput(int keyFlags, int controller);
    // Plays "focus_out" / "focus_in" and sends the focus events; null drops the focus.
    void SetFocus(gameswf::character* character, int controller);
    void SetFocus(const char* path, int controller);
    void ResetFocus(int controller) { SetFocus(static_cast<gameswf::character*>(nullptr), controller); }
    void SetCursor(const char* path, int controller);
    void SendEvent(Event& event);
    void SetInputBehavior(int flags) { m_inputBehavior = flags; }
    int GetInputBehavior() const { return m_inputBehavior; }
    void SetControllerEnabled(int controller, bool enabled);
    Controller& GetController(int controller) { return m_controllers[ValidController(controller)]; }

    // ---- character access ----
    // Appends, depth first, every character under and including `start` whose instance name
    // contains `pattern` (case-sensitive; null: any), under the search flags.
    void CollectCharacters(gameswf::character* start, const char* pattern, int flags);
    // Empties the result list, collects and returns it (valid until the next search).
    CharacterIterator& FindCharacters(gameswf::character* start, const char* pattern, int flags);
    CharacterIterator& GetResults() { return m_results; }
    // A dotted path of instance names below `start`: each segment the nearest character of exactly
    // that name, the first in display order among equals. Null when a segment matches nothing, is
    // empty or is longer than 255 characters.
    gameswf::character* Find(const char* path, gameswf::character* start);
    // From the context character, then from the root movie, then as a script target path
    // ("_root.a.b", "/a/b", "_parent"). Null when nothing is loaded.
    gameswf::character* Find(const char* path);
    void SetContext(gameswf::character* character) { m_context = character; }
    gameswf::character* GetContextCharacter() const { return m_context; }

    // Operations on a character: each does nothing (or returns false, 0, null) for a null character
    // or one of another kind; the path forms find the character first.
    void SetText(gameswf::character* character, const char* text, bool html = false);
    void SetText(const char* path, const char* text, bool html = false) { SetText(Find(path), text, html); }
    // printf into the shared 8192-byte buffer; a longer text is cut (logged) before the last whole
    // UTF-8 character that fits.
    void FormatText(gameswf::character* character, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void FormatText(const char* path, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void FormatHTML(gameswf::character* character, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void FormatHTML(const char* path, const char* format, ...) __attribute__((format(printf, 3, 4)));
    const char* GetText(gameswf::character* character);
    const char* GetText(const char* path) { return GetText(Find(path)); }
    bool GotoFrame(gameswf::character* character, const char* label, bool play);
    void GotoFrame(const char* path, const char* label, bool play) { GotoFrame(Find(path), label, play); }
    void GotoFrame(gameswf::character* character, int frame, bool play);
    void GotoFrame(const char* path, int frame, bool play) { GotoFrame(Find(path), frame, play); }
    bool PlayAnim(gameswf::character* character, const char* label, int unused = 0);
    bool PlayAnim(const char* path, const char* label, int unused = 0) { return PlayAnim(Find(path), label, unused); }
    bool IsAnimOver(gameswf::character* character);
    bool IsAnimOver(const char* path) { return IsAnimOver(Find(path)); }
    int GetFrameCount(gameswf::character* character);
    int GetFrameCount(const char* path) { return GetFrameCount(Find(path)); }
    void SetVisible(const char* path, bool visible);
    void SetEnabled(gameswf::character* character, bool enabled);
    void SetEnabled(const char* path, bool enabled) { SetEnabled(Find(path), enabled); }
    float GetAlpha(gameswf::character* character);
    void SetAlpha(const char* path, float alpha);
    void SetColorTransform(gameswf::character* character, unsigned multiply, unsigned add);
    void SetColorTransform(const char* path, unsigned multiply, unsigned add) {
        SetColorTransform(Find(path), multiply, add);
    }
    void SetColorFilter(gameswf::character* character, int index, unsigned color);
    void SetColorFilter(const char* path, int index, unsigned color) { SetColorFilter(Find(path), index, color); }
    void SetPosition(gameswf::character* character, int x, int y);
    void SetPosition(const char* path, int x, int y) { SetPosition(Find(path), x, y); }
    // Puts a bitmap of the loaded texture in the character's place; needs the render handler.
    void SetTexture(const char* path, gameswf::video_texture* texture);
    bool RegisterDisplayCallback(gameswf::character* character, gameswf::display_callback_fn callback, void* user);
    bool RegisterDisplayCallback(const char* path, gameswf::display_callback_fn callback, void* user) {
        return RegisterDisplayCallback(Find(path), callback, user);
    }
    // Calls a script method with the character as `this`, in its own (sprite) or its parent's
    // environment; false when neither is a sprite.
    bool InvokeASCallback(gameswf::character* character, const char* method, const gameswf::as_value* arguments = nullptr,
                          int count = 0);
    bool InvokeASCallback(const char* path, const char* method, const gameswf::as_value* arguments = nullptr,
                          int count = 0) {
        return InvokeASCallback(Find(path), method, arguments, count);
    }
    void SetMember(const char* path, const char* name, gameswf::as_value& value);
    void SetMember(const char* path, const char* name, int value);
    void SetMember(const char* path, const char* name, const char* value);
    void SetLocalVariable(const char* path, const char* name, gameswf::as_value& value);
    void TraceHierarchy(gameswf::character* start, int flags, int depth);
    void DBG_TraceContextInformation(gameswf::character* character);

    // ---- glyph preloading and fonts ----
    // Renders the glyphs of every edit text under `start` (null: the root movie) into the glyph
    // caches at the field's size (text height / 20, truncated), once per filter of the text and
    // once plainly, so that showing the texts later renders nothing. True.
    bool PreloadGlyphs(gameswf::character* start);
    // The glyphs of a UTF-8 text in a font of this object's player; the number of characters
    // processed (0 for an empty text).
    int PreloadGlyphs(const char* text, const char* font, int size, bool bold, bool italic,
                      const gameswf::filter* filter);
    // The glyphs of character codes; `count` (0 when not above 0). A code no glyph source has is
    // skipped. A glow renders the glyph's glow variant (its larger blur), a drop shadow or blur
    // its blurred variant (blur x and y), both truncated and held to 255.
    int PreloadGlyphs(unsigned short* codes, int count, const char* font, int size, bool bold, bool italic,
                      const gameswf::filter* filter);
    // Only logs that it is deprecated: the caches are sized by Initialize.
    static void InitializeGlyphTextureCache(int width, int height);
    // Empties both glyph caches of the context (null: the default one), each when it exists.
    static void ClearGlyphTextureCaches(gameswf::player_context* context);
    // Drops every font face and bitmap font of the context (null: the default one), empties both
    // caches and sets every edit text of the context's movies to the empty string: the callers set
    // the texts again, which then open the fonts of the new language.
    static void ClearFonts(gameswf::player_context* context);

    // ---- search index ----
    SearchIndex* GetSearchIndex();

    // A counted reference on a character of this object's movie (null for null).
    CharacterRef Hold(gameswf::character* character) const;

protected:
    static int ValidController(int controller) { return controller >= 0 && controller < kControllers ? controller : 0; }
    bool IsBadController(int controller) const { return controller < 0 || controller >= kControllers; }
    // Plays a frame label and sets the clip playing: false when not a sprite with that label.
    bool PlayLabel(gameswf::character* character, const char* label) { return PlayAnim(character, label, 0); }
    void SetTextFormatted(gameswf::character* character, bool html, const char* format, va_list args);
    // Resolves an ActionScript target path from the root movie (the third step of Find).
    gameswf::character* FindTarget(const char* path);
    // Finds the character for SetMember / SetLocalVariable: Find, else the ActionScript target path.
    gameswf::character* FindForScript(const char* path);
    void NotifyMouse(int x, int y);
    gameswf::character* DraggedCharacter();
    static void ClearKitTables();
    // The live objects with a loaded movie on that context.
    static std::vector<Pradix*> LoadedObjects(gameswf::player_context* context);

    CharacterIterator m_results;
    SearchIndex m_searchIndex;
    std::shared_ptr<gameswf::player> m_player;
    std::shared_ptr<gameswf::root> m_root;
    gameswf::character* m_context = nullptr;
    std::string m_moviePath;
    Controller m_controllers[kControllers];
    int m_inputBehavior = 0;
    EventListener* m_listener = nullptr;
    gameswf::player_context* m_playerContext = nullptr;
};

// The touch rule: which characters take touches (see UpdateCursor).
bool CanHandleMouseEvent(gameswf::character* character);
bool sprite_can_handle_mouse_event_callback(gameswf::character* character);
// (20 x, 20 y) movie twips into the character's local space.
gameswf::point GetLocalPosition(gameswf::character* character, float x, float y);
