// A landscape menu movie drawn turned onto the portrait surface, as the game sets it up (viewport
// 0, 0, 320, 480, orientation 1), touched through the whole chain: a mouse event in the landscape
// window, the display layer's turn to a portrait finger, the event pump's turn back to landscape
// (a finger at portrait (x, y) is at landscape (y, 320 - x)), then the runtime's cursor update.
// The button's click sends a Flash command that must reach the program's listener, and the place
// where the picture shows the button must be the place a touch hits it.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flash_ui/pradix.h"
#include "flash_ui/pradix_movies.h"
#include "platform/display/display.h"
#include "support/gl_fixture.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

namespace {

using namespace pradix_test;

class Listener : public Pradix::EventListener {
public:
    void OnEvent(Pradix::Event& e) override { events.push_back(std::to_string(e.kind) + ":" + e.name); }
    void OnFSCommand(const char* command, const char* arguments) override {
        commands.push_back(std::string(command) + "|" + arguments);
    }
    bool Pressed(const std::string& name) const {
        for (const std::string& e : events)
            if (e == "4:" + name) return true;
        return false;
    }
    std::vector<std::string> events;
    std::vector<std::string> commands;
};

// 480 x 320, white: a red 60 x 40 button "btnGo" at (300, 200) whose on_clicked sends the Flash
// command "StartGame" with "level1"; a green 40 x 40 square "plain" at (40, 40), not a button.
std::vector<uint8_t> CommandMovie() {
    SwfWriter w(480, 320, 30);
    w.Background({255, 255, 255});
    int red = w.DefineRectangle(0, 0, Px(60), Px(40), {255, 0, 0, 255});
    Timeline button;
    button.PlaceAt(red, 1)
        .DoAction(Actions()
                      .DefineFunction("on_clicked", {}, Actions().GetUrl("FSCommand:StartGame", "level1"))
                      .Stop())
        .ShowFrame();
    int buttonId = w.DefineSprite(button);
    int green = LabelledClip(w, {}, 40, 40, {0, 255, 0, 255});
    w.Root()
        .PlaceAt(buttonId, 1, Matrix::Translate(Px(300), Px(200)), "btnGo")
        .PlaceAt(green, 2, Matrix::Translate(Px(40), Px(40)), "plain")
        .DoAction(Actions().Stop())
        .ShowFrame();
    return w.Bytes();
}

class TouchChain : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        Pradix::InitializationParameters p;
        Pradix::Initialize(p);
        ASSERT_TRUE(WriteMovie(data.install("command.swf"), CommandMovie()));
        ui = std::make_unique<Pradix>();
        ui->Load(data.install("command.swf").c_str(), nullptr);
        ASSERT_NE(ui->GetRoot(), nullptr);
        ui->SetEventListener(&listener);
        ui->SetViewport(0, 0, 320, 480);
        ui->SetOrientation(gameswf::ORIENTATION_90);
    }
    void TearDown() override {
        ui.reset();
        Pradix::Finalize();
    }

    // One mouse button event at a window position, taken through the display layer and the event
    // pump's turn into the runtime, as the menus feed it.
    void Mouse(int wx, int wy, bool down) {
        SDL_Event in{};
        in.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        in.button.type = in.type;
        in.button.button = SDL_BUTTON_LEFT;
        in.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        in.button.x = Uint16(wx);
        in.button.y = Uint16(wy);
        ASSERT_EQ(SDL_PushEvent(&in), 0);
        SDL_Event out{};
        bool got = false;
        while (Display_PollEvent(&out))
            if (out.type == in.type) {
                got = true;
                break;
            }
        ASSERT_TRUE(got);
        ASSERT_EQ(out.button.which, 0);   // finger 0
        const int portraitX = out.button.x, portraitY = out.button.y;
        Pradix::Cursor cursor{float(portraitY), float(320 - portraitX), 0, down ? 1 : 0};
        ui->UpdateCursor(cursor, 0);
    }
    void Tap(int wx, int wy) {
        Mouse(wx, wy, true);
        Mouse(wx, wy, false);
        Pradix::Cursor away{-100, -100, 0, 0};
        ui->UpdateCursor(away, 0);
        ui->Update(10, true);
    }

    HeadlessGlesScreen screen;
    TempDataRoot data;
    Listener listener;
    std::unique_ptr<Pradix> ui;
};

TEST_F(TouchChain, TapOnTheButtonSendsItsFlashCommand) {
    Tap(330, 220);   // inside the button (300..360, 200..240)
    EXPECT_TRUE(listener.Pressed("btnGo"));
    ASSERT_EQ(listener.commands.size(), 1u);
    EXPECT_EQ(listener.commands[0], "StartGame|level1");
    // Outside the button: beside it, on the plain square, in an empty corner.
    for (auto [x, y] : {std::pair{290, 220}, std::pair{330, 245}, std::pair{60, 60}, std::pair{470, 10}}) {
        Tap(x, y);
        EXPECT_EQ(listener.commands.size(), 1u) << x << ", " << y;
    }
    Tap(355, 205);   // the button's far corner
    EXPECT_EQ(listener.commands.size(), 2u);
}

TEST_F(TouchChain, CommandsGoToTheObjectWhoseMovieSentThem) {
    Listener second;
    Pradix other;
    other.Load(data.install("command.swf").c_str(), nullptr);
    ASSERT_NE(other.GetRoot(), nullptr);
    other.SetEventListener(&second);
    other.SetViewport(0, 0, 320, 480);
    Pradix::Cursor down{330, 220, 0, 1}, up{330, 220, 0, 0};
    other.UpdateCursor(down, 0);
    other.UpdateCursor(up, 0);
    ASSERT_EQ(second.commands.size(), 1u);
    EXPECT_EQ(second.commands[0], "StartGame|level1");
    EXPECT_TRUE(listener.commands.empty());
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(TouchChain, TheButtonIsHitWhereThePictureShowsIt) {
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui->Render();
    SurfaceSnapshot snap;
    ASSERT_TRUE(snap.ok());
    // The red pixels as the window shows them (each window pixel shows the portrait pixel the
    // display layer maps it to).
    int x0 = 480, x1 = -1, y0 = 320, y1 = -1;
    for (int wy = 0; wy < 320; ++wy)
        for (int wx = 0; wx < 480; ++wx) {
            int px = 0, py = 0;
            Display_WindowToPortrait(wx, wy, &px, &py);
            if (!NearColour(snap.Portrait(px, py), {255, 0, 0, 255}, 8)) continue;
            x0 = std::min(x0, wx);
            x1 = std::max(x1, wx);
            y0 = std::min(y0, wy);
            y1 = std::max(y1, wy);
        }
    // Worked by hand: the button covers movie pixels 300..360 by 200..240, and the window shows
    // movie pixels one to one.
    EXPECT_NEAR(x0, 300, 2);
    EXPECT_NEAR(x1, 359, 2);
    EXPECT_NEAR(y0, 200, 2);
    EXPECT_NEAR(y1, 239, 2);
    ASSERT_GE(x1, x0);
    // Touch the middle of what the picture shows: the button takes the press.
    Tap((x0 + x1) / 2, (y0 + y1) / 2);
    EXPECT_TRUE(listener.Pressed("btnGo"));
    EXPECT_EQ(listener.commands.size(), 1u);
    // Where the green square shows, the touch finds no button.
    listener.events.clear();
    Tap(60, 60);
    EXPECT_FALSE(listener.Pressed("btnGo"));
    EXPECT_TRUE(NearColour(snap.Portrait(320 - 60, 60), {0, 255, 0, 255}, 8)) << ToString(snap.Portrait(260, 60));
}

TEST_F(TouchChain, DisplayCallbackSeesTheButtonsWorldPlace) {
    struct Seen {
        int count = 0;
        gameswf::character* target = nullptr;
        gameswf::matrix world;
    } seen;
    auto callback = [](gameswf::render_state& state, void* user) {
        auto* s = static_cast<Seen*>(user);
        ++s->count;
        s->target = state.target;
        s->world = state.world;
    };
    EXPECT_FALSE(ui->RegisterDisplayCallback("Nowhere", callback, &seen));
    ASSERT_TRUE(ui->RegisterDisplayCallback("btnGo", callback, &seen));
    ui->Render();
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.target, ui->Find("btnGo"));
    EXPECT_FLOAT_EQ(seen.world.m[0][2], float(Px(300)));
    EXPECT_FLOAT_EQ(seen.world.m[1][2], float(Px(200)));
}

TEST(PradixTextures, ForcedIntoVideoMemoryAndUnloaded) {
    HeadlessGlesScreen screen;
    ASSERT_TRUE(screen.open());
    Pradix::InitializationParameters p;
    Pradix::Initialize(p);
    {
        TempDataRoot data;
        SwfWriter w(100, 100, 30);
        int bitmap = w.DefineBitmapRgba(2, 2, std::vector<uint8_t>(16, 255));
        swf_fixture::ShapeBuilder s;
        int fill = s.BitmapFill(bitmap, Matrix::Scale(Px(10), Px(10)));
        s.Rectangle(0, 0, Px(20), Px(20), fill);
        w.Root().PlaceAt(w.DefineShape(s), 1).ShowFrame();
        ASSERT_TRUE(WriteMovie(data.install("bitmap.swf"), w.Bytes()));
        Pradix ui;
        ui.Load(data.install("bitmap.swf").c_str(), nullptr);
        ASSERT_NE(ui.GetRoot(), nullptr);
        auto bitmaps = ui.GetRoot()->get_movie_definition()->bitmaps();
        ASSERT_EQ(bitmaps.size(), 1u);
        Pradix::ForceTexturesToVRAM(false, nullptr);
        EXPECT_NE(bitmaps[0]->get_texture_id(), 0u);
        Pradix::UnloadTextures(nullptr);
        EXPECT_EQ(bitmaps[0]->get_texture_id(), 0u);
        // The image went with the texture: laying out again makes none.
        Pradix::ForceTexturesToVRAM(false, nullptr);
        EXPECT_EQ(bitmaps[0]->get_texture_id(), 0u);
        // Another context than the movie's: its textures are left alone.
        ui.Load(data.install("bitmap.swf").c_str(), nullptr);
        bitmaps = ui.GetRoot()->get_movie_definition()->bitmaps();
        Pradix::ForceTexturesToVRAM(true, nullptr);   // also drawn once
        EXPECT_NE(bitmaps[0]->get_texture_id(), 0u);
        gameswf::player_context other;
        Pradix::UnloadTextures(&other);
        EXPECT_NE(bitmaps[0]->get_texture_id(), 0u);
    }
    Pradix::Finalize();
}

}  // namespace
