// The start-up logos: two full-screen images shown one after the other before the touch input
// starts, each for its time with a 300 ms fade-in and a 300 ms fade-out, in a small frame loop of
// their own, one frame per 20 ms game tick. The times are whole milliseconds of a monotonic clock (differences taken modulo 2^32),
// so neither the time of day nor a float's precision moves the fades. Game thread only.
#pragma once
#include <cstdint>
#include <string>

struct _tag_ImageTexture_GL;

inline constexpr int kLogoFadeMs = 300;

class CLogo {
public:
    static CLogo* GetInstance();
    ~CLogo();

    // Shows the logo image `name` + ".pvr" for `ms` and returns when it has ended, or at once when
    // the image does not load or the application is asked to quit (the image then stays loaded).
    void StartDisplayWait(const std::string& name, float ms);
    // The same start without the waiting loop and without resetting the fade. Not called by the game.
    void StartDisplay(const std::string& name, float ms);
    // One frame: the fade follows the clock; past the end time the image is freed (displayed false);
    // otherwise the image is drawn over the 480 x 320 screen, one texel per pixel from its corner,
    // every colour byte fade / 300 x 255.
    void Render();
    // Loads the image of the current name; on failure prints
    // "CLogo::DisplayInit() - image "<name>" not loaded!!!" and displayed stays false.
    void DisplayInit();
    // Not called by the game: unloads the image, clears the name, displayed false.
    void DisplayOutit();
    // Not called by the game: the textured quad with every colour byte from the fade.
    void DrawTextureQuad(float x, float y, float w, float h, const _tag_ImageTexture_GL* texture);

    bool displayed() const { return displayed_; }
    int fade() const { return fade_; }
    // The colour byte the fade gives: fade / 300 x 255, truncated.
    int ColourByte() const { return fade_ * 255 / kLogoFadeMs; }

private:
    CLogo();
    uint8_t Byte() const { return uint8_t(ColourByte()); }

    bool displayed_ = false;
    uint32_t end_time_ = 0;        // ms on the logo clock
    int fading_out_ = 0;
    int fade_ = 0;                 // 0 to 300
    uint32_t last_time_ = 0;       // ms of the previous Render
    _tag_ImageTexture_GL* texture_ = nullptr;
    std::string name_;
};

CLogo* CLogo_GetInstance();
// Shows the named logo texture for `milliseconds`, pumping events each pass and drawing only while
// not interrupted; returns early when the application is asked to quit.
void CLogo_StartDisplayWait(CLogo* logo, const char* texture, float milliseconds);
void CLogo_StartDisplay(CLogo* logo, const char* texture, float milliseconds);
void CLogo_Render(CLogo* logo);
int CLogo_IsDisplay(CLogo* logo);

// The logo clock: whole ms of a monotonic clock, wrapping. Tests put their own in place; null puts
// the monotonic clock back.
using LogoClock = uint32_t (*)();
void CLogo_SetClock(LogoClock clock);
uint32_t CLogo_Now();
