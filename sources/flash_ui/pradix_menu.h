// The menu-state stack over a Pradix movie: every menu screen is a `PradixMenu::State` bound to the
// movie clip of the same instance name; screens are pushed, switched and popped with their "show",
// "hide", "focus_in" and "focus_out" animations, and input events and Flash commands go to the
// screen whose clip holds the event's target (else to the top screen). The object is its own
// event listener. Game thread only; a screen's hooks may themselves push, switch or pop.
#pragma once
#include <vector>

#include "flash_ui/pradix.h"

class PradixMenu : public Pradix, public Pradix::EventListener {
public:
    enum Status { STATUS_NEW = 0, STATUS_SHOWN = 1, STATUS_HIDDEN = 2, STATUS_SHOWN_AGAIN = 3, STATUS_COVERED = 4 };

    class State {
    public:
        explicit State(const char* name);
        virtual ~State();
        State(const State&) = delete;
        State& operator=(const State&) = delete;

        virtual void Create() {}
        virtual void Show() {}
        virtual void Hide() {}
        virtual void GotFocus() {}
        virtual void LostFocus() {}
        virtual void Update() {}
        virtual void Update(int) { Update(); }
        virtual void OnEvent(Pradix::Event&) {}
        virtual void OnFSCommand(const char*, const char*) {}
        virtual bool CanHandleEvent(Pradix::Event&) { return true; }

        const char* GetName() const { return m_name; }
        gameswf::character* GetClip() const { return m_clip.get(); }
        int GetStatus() const { return m_status; }
        PradixMenu* GetOwner() const { return m_owner; }
        gameswf::character* GetSavedFocus() const { return m_savedFocus.get(); }

    private:
        friend class PradixMenu;
        PradixMenu* m_owner = nullptr;
        char m_name[64] = {};
        Pradix::CharacterRef m_clip;
        Pradix::CharacterRef m_savedFocus;
        int m_status = STATUS_NEW;
    };

    PradixMenu();
    ~PradixMenu() override;

    void Unload() override;
    void Update(int milliseconds, bool catchUp) override;
    void OnEvent(Pradix::Event& event) override;
    void OnFSCommand(const char* command, const char* arguments) override;
    bool CanHandleEvent(Pradix::Event& event) override;
    virtual void SetFocusDefault();
    virtual void PushMenu(const char* name) { SetMenu(name, true); }
    virtual void SwitchMenu(const char* name) { SetMenu(name, false); }
    virtual void PopMenu();

    void RegisterState(State* state, const char* name);
    void RegisterStates(State** states, int count);
    State* GetState(const char* name) const;
    State* GetCurrentState() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    bool IsStateInStack(State* state) const;
    State* GetStateHandler(gameswf::character* character) const;
    bool SetMenu(const char* name, bool push);
    void PopAll();
    const std::vector<State*>& GetStack() const { return m_stack; }

private:
    std::vector<State*> m_states;
    std::vector<State*> m_stack;
};
