// Fonts and logs for the text tests of the Flash kit and the Flash UI runtime: a font-file lookup
// that names Debian's DejaVu files for the font names "Sans", "Serif" and "Mono" (and the menu font
// names), a bitmap font file for names ending in ".fnt", and a file that does not exist for any
// other name, as the program's lookup (which always answers) would; and a kit log catcher.
#pragma once
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fixtures/menu_fonts.h"
#include "flash_ui/swf/glyph_provider.h"
#include "flash_ui/swf/swf_log.h"

namespace text_test {

struct FontFiles {
    std::string bitmap_font;       // the file of names ending in ".fnt"
    int lookups = 0;               // calls of the lookup
};
inline FontFiles& Files() {
    static FontFiles files;
    return files;
}

inline bool FontFile(const char* name, bool, bool, char* buffer, int size) {
    ++Files().lookups;
    const std::string n = name;
    std::string path;
    if (n == "Sans" || n == "Komatuna" || n == "3rd Manforfrench") path = kDejaVuSansFile;
    else if (n == "Serif") path = kDejaVuSerifFile;
    else if (n == "Mono") path = kDejaVuMonoFile;
    else if (n == "Japanese") path = kJapaneseFontFile;
    else if (n.size() > 4 && n.compare(n.size() - 4, 4, ".fnt") == 0) path = Files().bitmap_font;
    else path = "/nonexistent/fonts/" + n + ".ttf";
    std::snprintf(buffer, size_t(size), "%s", path.c_str());
    return true;
}

// A folder of this test process's own for the font files it writes, removed when it ends (the
// tests of one program run as processes side by side).
inline const std::string& ScratchDir() {
    struct Folder {
        std::string path;
        Folder() {
            std::string pattern = (std::filesystem::temp_directory_path() / "flash-text-XXXXXX").string();
            if (mkdtemp(pattern.data())) path = pattern + "/";
        }
        ~Folder() {
            std::error_code ec;
            if (!path.empty()) std::filesystem::remove_all(path, ec);
        }
    };
    static Folder folder;
    return folder.path;
}

// Every kit log line while it lives.
class KitLog {
public:
    KitLog() {
        Lines().clear();
        gameswf::register_log_callback(Catch);
    }
    ~KitLog() { gameswf::register_log_callback(nullptr); }
    KitLog(const KitLog&) = delete;
    KitLog& operator=(const KitLog&) = delete;
    const std::vector<std::string>& lines() const { return Lines(); }
    int count(const std::string& part) const {
        int n = 0;
        for (const std::string& l : Lines()) n += l.find(part) != std::string::npos;
        return n;
    }
    void clear() { Lines().clear(); }

private:
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Catch(bool, const char* message) { Lines().push_back(message ? message : ""); }
};

}  // namespace text_test
