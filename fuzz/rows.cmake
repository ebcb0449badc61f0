# The fuzz rows' sources and the rows, shared by the libFuzzer programs (fuzz/CMakeLists.txt) and
# the corpus replay test of the normal build (tests/CMakeLists.txt). A row added to the table in
# the sources is added here too; the replay test checks the two lists agree.
set(FUZZ_ROW_SOURCES
  ${CMAKE_SOURCE_DIR}/fuzz/fuzz_targets.cpp
  ${CMAKE_SOURCE_DIR}/fuzz/fuzz_level.cpp
  ${CMAKE_SOURCE_DIR}/fuzz/fuzz_world.cpp
  ${CMAKE_SOURCE_DIR}/fuzz/fuzz_engine.cpp
  ${CMAKE_SOURCE_DIR}/fuzz/fuzz_shell.cpp
  ${CMAKE_SOURCE_DIR}/fuzz/fuzz_saves.cpp
  ${CMAKE_SOURCE_DIR}/fuzz/fuzz_menus.cpp
  ${CMAKE_SOURCE_DIR}/fuzz/fuzz_flash.cpp
  ${CMAKE_SOURCE_DIR}/fuzz/crash_inputs.cpp
)

set(FUZZ_TARGET_NAMES
  level_file
  lump_models lump_map lump_moveables lump_texture_details lump_road_map lump_roads lump_junctions
  lump_road_surfaces lump_road_heights lump_model_names lump_event_models lump_region_texture_sets
  lump_road_bounds lump_junction_positions lump_lamps lump_chairs
  regions visibility view_arcs cosmetics denting motion_clip ped_snapshot
  model mesh pvr png texture_list atlas_list
  resource_pack string_pack sprite_font sine_table trace overhead_map
  options_file profile_list profile_number completed_list completed_extended high_scores saved_game
  replay_slot game_snapshot
  subtitles
  swf_font_tags bitmap_font html_text
)
