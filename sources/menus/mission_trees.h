// The four city mission trees of the front-end movie, the mission select of the cheats mode: each
// shows the story's missions of one city and lets the player start any of them straight away,
// outside the story's order; San Francisco's and Los Angeles' trees also offer the car-park car
// select. The trees only push requests on the menu request queue (menus/CAsyncRq.h): {2, mission}
// (0: the interview) and {7, {car park, city}}; the queue starts the game or the car select and,
// after a car select, shows the tree again. They set no texts (every text is the movie's). Each is
// a single instance built by the menu manager's first load. Game thread only.
#pragma once

#include "Core/Singleton.h"
#include "menus/CSwfMenu.h"

// What the four trees share: "PlayMission" with the mission number (decimal) pushes {2, number}
// and plays the click; a null command does nothing; commands are compared without regard to case.
class CSwfMissionTree : public CSwfMenu {
public:
    void ReloadMenu() override;
    void ProcessLocalization() override {}
    void OnFSCommand(const char* command, const char* arguments) override;

protected:
    explicit CSwfMissionTree(const char* name);
    // The tree's own commands after "PlayMission"; true when the command was taken.
    virtual bool OnTreeCommand(const char* command, const char* arguments) = 0;
};

// "MiamiTreeMenu": "PlayInter" is accepted and ignored (no request, no click); its "CarSel" is
// no command of its own (the common ones).
class CSwfMiamiTree : public CSwfMissionTree, public Singleton<CSwfMiamiTree> {
public:
    CSwfMiamiTree();

protected:
    bool OnTreeCommand(const char* command, const char* arguments) override;
};

// "SanFranTreeMenu": "CarSel" pushes {7, {1, 1}} whatever its argument, and plays the click.
class CSwfSanFranTree : public CSwfMissionTree, public Singleton<CSwfSanFranTree> {
public:
    CSwfSanFranTree();

protected:
    bool OnTreeCommand(const char* command, const char* arguments) override;
};

// "LosAngelesTreeMenu": "CarSel" pushes {7, {argument (decimal), 2}} and plays the click.
class CSwfLATree : public CSwfMissionTree, public Singleton<CSwfLATree> {
public:
    CSwfLATree();

protected:
    bool OnTreeCommand(const char* command, const char* arguments) override;
};

// "NewYorkTreeMenu": "CarSel" is accepted and does nothing (no request, no click).
class CSwfNYTree : public CSwfMissionTree, public Singleton<CSwfNYTree> {
public:
    CSwfNYTree();

protected:
    bool OnTreeCommand(const char* command, const char* arguments) override;
};
