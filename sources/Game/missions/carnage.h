// Carnage scoring: in the carnage game (score kind 7) every smashable street object the player
// knocks over scores by its kind, and damage done to civilian traffic scores by its amount. The
// game's initialisation switches it on (InitCarnage, mission.h) and builds the table of model
// numbers by category from the level's model names; the smashable objects and the car-damage code
// report each event (ReportCarnage). The score is carnage_score (script variable CARNAGESCORE,
// mission_script.h), mirrored into the score record. Game thread only.
#pragma once
#include <cstdint>

extern int32_t carnage_flags;          // bit 0x1: carnage scoring on
extern int32_t new_damage;             // traffic damage gathered since the last report

inline constexpr int kCarnageCategories = 18;
inline constexpr int kCarnageModels = 79;
inline constexpr int32_t kCarnageDamage = 0xFF00;    // ReportCarnage's number for damage to traffic
inline constexpr int32_t kCarnageScoreCap = 999999;
// Points of each category (cones, bollards, bins, boxes, barriers, phones, signs, tables, chairs,
// parking meters, boards, -, drums, benches, hot-dog stands, -, glass, umbrellas).
inline constexpr int32_t kCarnagePoints[kCarnageCategories] = {100, 150, 200, 50,  250, 300, 200, 250, 150,
                                                              500, 400, 0,   300, 700, 1000, 200, 95,  175};

// Looks the category names up among the level's models (a missing name gives -1, which matches no
// object) and sorts each category's numbers; 0.
int BuildCarnageTable();
// Scores one event: a model number (its category's points; none when it is in no category), or
// kCarnageDamage for the traffic damage gathered in new_damage ((new_damage / 120) x 100 points,
// new_damage then 0). The score is capped at kCarnageScoreCap and copied into the score record.
void ReportCarnage(int model);
// The category 0..17 of a model number, or 18 when it is in none.
int FindObjectCarnageType(int model);
