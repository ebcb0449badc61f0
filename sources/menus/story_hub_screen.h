// The story hub, the screen "VavavovidoTemplate" of the front-end movie through which the player runs
// the undercover story. Six layers chosen by a state number: the start layer (new game, continue,
// load), the room view (the answering machine and its count of messages), the briefing of one room
// option (its title, the briefing typed out letter by letter and its spoken message), the load and
// save layers of the five saved-game slots and the list of completed missions. The mission ladder
// hands it each room through the GUI state machine and polls the player's choice; the movie's
// buttons send Flash commands that move it between its layers and push menu requests. A single
// instance, built on first use. Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Singleton.h"
#include "menus/CSwfMenu.h"
#include "saves/game_data.h"

struct ROOM_CHUNK;

// The text ids of a story mission's title (MISSION_ID_k) and of its briefing on the answering
// machine; 0 when it has none.
int StoryMissionTitleId(int mission);
int StoryMissionBriefingId(int mission);

enum VAVAVOVIDO_STATES : int32_t {
    UC_STATE_IDLE_1 = 1, UC_STATE_IDLE_2 = 2, UC_STATE_ROOM = 3, UC_STATE_BRIEFING = 4, UC_STATE_START = 5,
    UC_STATE_LOAD = 6, UC_STATE_SAVE = 7, UC_STATE_COMPLETED = 8,
};

// Option marks of a room entry (ROOM_CHUNK::flags).
inline constexpr uint16_t ROOM_OPTION_EMPTY = 0x01, ROOM_OPTION_MISSION = 0x02, ROOM_OPTION_JOKE = 0x04,
                          ROOM_OPTION_CARSELECT = 0x08, ROOM_OPTION_HEARD = 0x10;

// One row of the completed-missions list.
struct SComplitedMissionsData {
    std::string label;     // "n) title", a line break, the difficulty line
    std::string name;      // "n) title"
    int32_t index = 0;     // position of the record in the profile's list
    int32_t mission_number = 0;
    int32_t chapter = 0;
    int32_t city = 0;
};

class CSwfVavavovidoTemplate : public CSwfMenu, public Singleton<CSwfVavavovidoTemplate> {
public:
    static constexpr size_t kBriefingBytes = 4096;
    static constexpr size_t kSharedInfoBytes = 512;

    CSwfVavavovidoTemplate();
    ~CSwfVavavovidoTemplate() override;

    // Hands over a room: the options counted, the message sound prepared, option 1 shown without
    // its message and the chapter line updated. The layer does not change.
    void SendGameData(const GAME_DATA& data, ROOM_CHUNK* room);
    // -1 no choice yet, 0..3 the chosen option, -2 the player left the story.
    int GetDataFromRoom() const { return m_iDataFromRoom; }
    // Switches the layer (a value outside 1..8 is stored and reported).
    void SetVavavovidoState(int state);
    int GetState() const { return m_iState; }
    int GetChapter() const { return m_iChapter; }
    void SetChapter(int chapter) { m_iChapter = chapter; }
    // The touch position (kept for the completed list's row taps).
    void UpdateCursor(int x, int y, int pressed);
    // Forgets the clip handles (the movie is being released).
    void Finalize();
    // Saves the story into `slot` under the hub's caption and shows it in the save layer; a slot
    // that could not be written shows what it still holds.
    void SaveGame(int slot);
    // Does nothing (no caller).
    void CloseLoadScreen() {}

    void Show() override;
    void Update(int ms) override;
    void OnEvent(Pradix::Event& event) override;
    void OnFSCommand(const char* command, const char* arguments) override;
    void ReloadMenu() override;
    void ProcessLocalization() override;

    // The pop-up answers (0 the first button, "yes").
    static void StartNewGameConfirmator(unsigned answer);
    static void ResaveConfirmator(unsigned answer);

    // For the tests: what the screen shows and holds.
    const ROOM_CHUNK* Room() const { return m_pRoom; }
    const std::string& TypedBriefing() const { return m_sTyped; }
    const char* Briefing() const { return m_szBriefing; }
    bool IsTyping() const { return m_bTyping; }
    int CurrentOption() const { return m_iCurrentOption; }
    int UnheardCount() const { return m_inum_read_messages; }
    int CarSelectNumber() const { return m_iCarSelectNumber; }
    int JokeNumber() const { return m_iJokeNumber; }
    const std::vector<SComplitedMissionsData>& Completed() const { return m_Completed; }
    int ShownCity() const { return m_iCity; }
    int ListPosition() const { return m_iListPos; }
    bool KeepsChapter() const { return m_bKeepChapter; }
    // Back to the values of a new instance (tests).
    void Reset();

private:
    // Option texts and the chapter line.
    void SetMissionName(int index);
    void SetMission(int index);
    void SetMissionSound(int index);
    void UpdateChapterLine();
    // Briefing arrows.
    gameswf::character* InBriefing(const char* path) const;
    void ResetBriefingPosition();
    void UpdateBriefingArrows();
    void ShowStartLabels();
    // Completed-missions list.
    void OpenCompletedList();
    void FindComplMiss();
    void EventOnDrag();
    void ShowCity(int city);
    bool RowOfShownCity(int row) const;
    // Saving and loading.
    void ShowLoadLayer();
    void ShowSaveLayer();
    void LoadFromSlot(const char* argument);
    void SaveToSlot(const char* argument);
    void ContinueGame();
    std::string Caption() const;

    void Light(int frame, bool play);
    void Frame(gameswf::character* c, int frame);
    void SetShared(const char* text);
    std::string SharedText() const;

    int32_t m_iResaveSlot = -1;
    int32_t m_iDataFromRoom = -1;
    GAME_DATA m_GameData{};
    ROOM_CHUNK* m_pRoom = nullptr;
    int32_t m_iCarSelectNumber = -1;
    int32_t m_iJokeNumber = -1;
    int32_t m_inum_read_messages = 0;
    int32_t m_iCurrentOption = 1;
    int32_t m_iChapter = 0;
    bool m_bKeepChapter = false;
    char m_szBriefing[kBriefingBytes] = {};
    std::string m_sTyped;
    bool m_bTyping = false;
    bool m_bBlink = false;
    int32_t m_iTimer = 0;
    int32_t m_iState = 0;
    char m_szSharedInfo[kSharedInfoBytes] = {};
    int32_t m_iTypePos = 0;
    int32_t m_iCursorX = 0, m_iCursorY = 0;

    // The completed list.
    std::vector<SComplitedMissionsData> m_Completed;
    int32_t m_iCity = 0;
    int32_t m_aiCityCount[4] = {};
    int32_t m_iCityCount = 0;
    int32_t m_iListPos = 0;
    int32_t m_iRowOffset = 0;
    float m_fDragY = 0;
    bool m_bDragged = false;
    bool m_bListEmpty = false;
    Pradix::CharacterRef m_listUp, m_listDown;   // the completed bubble's own arrows
};
