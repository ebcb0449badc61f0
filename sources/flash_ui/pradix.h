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

#include "platform/swf/gameswf.h"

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
        void Init(Pradix& owner);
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
    static void Initialize(InitializationParameters& parameters);
    static void Initialize(gameswf::video_driver* videoDriver);
    static gameswf::player_context* CreateContext(InitializationParameters& parameters);
    static void DestroyContext(gameswf::player_context* context);
    static void Finalize();
    static void UnloadTextures(gameswf::player_context* context);
    static void ForceTexturesToVRAM(bool draw, gameswf::player_context* context);
    static void SetWireFrame(bool on);

    // ---- the movie ----
    virtual void Load(const char* path, gameswf::player_context* context);
    virtual void Unload();
    virtual void Update(int milliseconds, bool catchUp);
    void Render();
    void BeginDisplay();
    void EndDisplay();
    void PreRender() {}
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
    bool UpdateCursor(Cursor& cursor, int controller);
    void UpdateInput(int keyFlags, int controller);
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
    void CollectCharacters(gameswf::character* start, const char* pattern, int flags);
    CharacterIterator& FindCharacters(gameswf::character* start, const char* pattern, int flags);
    CharacterIterator& GetResults() { return m_results; }
    gameswf::character* Find(const char* path, gameswf::character* start);
    gameswf::character* Find(const char* path);
    void SetContext(gameswf::character* character) { m_context = character; }
    gameswf::character* GetContextCharacter() const { return m_context; }

    void SetText(gameswf::character* character, const char* text, bool html = false);
    void SetText(const char* path, const char* text, bool html = false) { SetText(Find(path), text, html); }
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
    void SetTexture(const char* path, gameswf::video_texture* texture);
    bool RegisterDisplayCallback(gameswf::character* character, gameswf::display_callback_fn callback, void* user);
    bool RegisterDisplayCallback(const char* path, gameswf::display_callback_fn callback, void* user) {
        return RegisterDisplayCallback(Find(path), callback, user);
    }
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
