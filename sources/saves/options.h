// The options record's globals that other subsystems read. The options module (defaults, load and
// save of the current profile's record) owns and defines them.
#pragma once

extern int gLanguage;            // language of the texts, 0 to 5 (pack index of "texts.bar")
extern int gFirstStartLaguage;   // 1 when the defaults were set because no options file existed
