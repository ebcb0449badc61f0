// The event script compiler (events.h): the text of "Scripts\Events\<EVENTSCRIPT>" to the event
// list with a byte program per moving object. Every name is resolved here, so the runner only
// reads opcodes and numbers.
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "Core/runtime/memory.h"
#include "Game/missions/events.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/world/level_map.h"
#include "Game/world/level_models.h"

// The last trigger key compiled: TRIGGER_VALUE sets it and each clone of a group takes the next
// number.
uint16_t trigger = 0;

namespace {

// One command of the language: its keyword, opcode and parameter string ('i' a 16-bit integer,
// 'f' a float), in table order (the first keyword that matches wins).
struct EventCommand {
    const char* keyword;
    uint16_t opcode;
    const char* params;
};
// Since KeywordAt refuses a keyword followed by a capital or '_', MODEL_MOVE cannot take a
// MODEL_MOVETO line, and such prefixes may stand in either order. A row may hold at most four 'i'
// and four 'f', because Encode reads the kept slots without a bound.
constexpr EventCommand kCommands[] = {
    {"TRIGGER_RADIUS", kEvTriggerRadius, "fff"}, {"TRIGGER_CELL", kEvTriggerCell, "ii"},
    {"TRIGGER_VALUE", kEvTriggerValue, "i"},     {"SET_MODEL", kEvSetModel, "ifff"},
    {"SET_ROTATION", kEvSetRotation, "iii"},     {"MODEL_TARGET", kEvModelTarget, "fff"},
    {"TARGET_PLAYER", kEvTargetPlayer, ""},      {"MODEL_MOVETO", kEvModelMoveTo, "fff"},
    {"MODEL_MOVE", kEvModelMove, "ffff"},        {"MODEL_STOP", kEvModelStop, ""},
    {"MODEL_VELOCITY", kEvModelVelocity, "f"},   {"MODEL_SLOW", kEvModelSlow, "ff"},
    {"MODEL_SPEED", kEvModelSpeed, "ff"},        {"MODEL_WAIT", kEvModelWait, "i"},
    {"MODEL_DESTROY", kEvModelDestroy, ""},      {"TERMINATE_EVENT", kEvTerminateEvent, ""},
    {"SEND_MESSAGE", kEvSendMessage, "ii"},      {"ADD_MODEL", kEvAddModel, "ifff"},
    {"DO", kEvDo, ""},                           {"LOOP", kEvLoop, ""},
    {"LOOP", kEvLoopCount, "i"},                 {"TRIGGER", kEvTrigger, "i"},
    {"PLAY_SOUND", kEvPlaySound, "i"},           {"STOPBOX", kEvStopBox, "ii"},
    {"MOVEFORWARD", kEvMoveForward, ""},         {"TURNTOTARGET", kEvTurnToTarget, ""},
    {"WAITFORTARGET", kEvWaitForTarget, ""},     {"TRIGNEXT", kEvTrigNext, "i"},
    {"MODEL_TURN", kEvModelTurn, "fi"},          {"MODEL_SPEEDCURVE", kEvModelSpeedCurve, "iffff"},
    {"MODEL_ROTATE", kEvModelRotate, "iii"},     {"COLLISIONSOFF", kEvCollisionsOff, ""},
};

// Multi-event groups are held to this many events (the MODELS list's length).
constexpr int kMaxGroupEvents = 64;

struct NameEntry {
    // FindName compares exactly, so the definitions and the SET_MODEL lookup both convert to upper
    // case first.
    std::string name;   // upper case
    uint16_t number;
};

// Working state shared by the whole compile. CompileEvent resets the loop and object fields for
// each event, but the parameter slots carry over, so a parameter that fails to parse takes the
// last value its slot held.
struct CompilerState {
    uint16_t iparam[4] = {};        // comp_iparam1..4: kept from line to line
    float fparam[4] = {};           // comp_fparam1..4
    // True between a DO and its LOOP; while it is set, Store adds the size of each command to
    // do_pos.
    bool set_do = false;
    // Bytes stored since the open DO, from which the LOOP distance is worked out.
    int32_t do_pos = 0;
    // Objects made by SET_MODEL in the current event, which becomes the event's model_count.
    int spare_model_count = 0;
    // The object whose program receives the next command; null until the event's first SET_MODEL.
    EVENT_OBJECT* parentmodel = nullptr;
    std::vector<NameEntry> names;
    unsigned script_line = 0;
    std::string file;
    // Tail of the FirstEvent list, kept so that NewEvent can append without a walk.
    EVENT_DATA* last_event = nullptr;
} c;

__attribute__((format(printf, 1, 2))) void Log(const char* fmt, ...) {
    if (!gDebugLogKeyScriptCompiler) return;
    va_list args;
    va_start(args, fmt);
    LogTextV(fmt, args);
    va_end(args);
}

// Only logs, and only with the fatal error key on. Compiling goes on, so each caller decides
// whether the line is dropped.
void CompileError(const char* text) {
    if (gDebugLogKeyFatalError) LogTextF("Error in line %u of %s: %s", c.script_line, c.file.c_str(), text);
}

bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

const char* SkipBlanks(const char* p) {
    while (*p && IsBlank(*p)) ++p;
    return p;
}
// Unlike SkipBlanks this stops at a line end, which EndOfParameters has to see.
const char* SkipSpaces(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// The line begins (after its leading blanks) with the keyword.
bool Begins(const std::string& line, const char* keyword) {
    const char* p = SkipBlanks(line.c_str());
    // A plain, case-sensitive prefix test: whatever follows the keyword on the line is not looked
    // at.
    return std::strncmp(p, keyword, std::strlen(keyword)) == 0;
}

// A keyword matches only when the character after it is not a capital letter or '_'.
bool KeywordAt(const char* p, const char* keyword) {
    const size_t n = std::strlen(keyword);
    if (std::strncmp(p, keyword, n) != 0) return false;
    // For the keyword MODEL_MOVE on a MODEL_MOVETO line, next is 'T' and the match fails. A digit,
    // blank or small letter does end a keyword.
    const char next = p[n];
    return !((next >= 'A' && next <= 'Z') || next == '_');
}

bool EndOfParameters(const char* p) {
    p = SkipSpaces(p);
    return *p == 0 || *p == '\r' || *p == '\n' || *p == '#' || (p[0] == '/' && p[1] == '/');
}

// Moves past a parameter that did not parse, up to the next comma or the end of the line.
const char* SkipBadParameter(const char* p) {
    while (*p && *p != ',' && *p != '\r' && *p != '\n' && *p != '#' && !(p[0] == '/' && p[1] == '/')) ++p;
    return p;
}

// Moves p and writes out only on success, so a failed parse leaves the old value. The number wraps
// to 16 bits: -1 becomes 65535 and 70000 becomes 4464. Users that need a sign cast it back to
// int16_t.
bool ParseInteger(const char*& p, uint16_t& out) {
    const char* q = p;
    const bool negative = *q == '-';
    if (negative) ++q;
    if (!isdigit(uint8_t(*q))) return false;
    uint32_t v = 0;
    while (isdigit(uint8_t(*q))) v = v * 10 + uint32_t(*q++ - '0');
    out = uint16_t(negative ? 0u - v : v);
    p = q;
    return true;
}

// Collects sign, digits and one point itself, so strtof sees no exponent or other form: "1e5"
// reads as 1 and stops at the e. ".5" and "5." are accepted, while a lone "-" or "." fails with p
// and out untouched.
bool ParseFloat(const char*& p, float& out) {
    const char* q = p;
    std::string text;
    if (*q == '-') text += *q++;
    bool digits = false;
    while (isdigit(uint8_t(*q))) text += *q++, digits = true;
    if (*q == '.') {
        text += *q++;
        while (isdigit(uint8_t(*q))) text += *q++, digits = true;
    }
    if (!digits) return false;
    out = std::strtof(text.c_str(), nullptr);   // the program never changes the C locale
    p = q;
    return true;
}

// Numbers are 0 to 65535, so -1 can only mean not found. The first of two equal names wins.
int FindName(const std::string& name) {
    for (const NameEntry& e : c.names)
        if (e.name == name) return e.number;
    return -1;
}

// Reads the parameters of a command into the kept parameter values. False when the line is to be
// dropped (a missing comma, junk after the parameters).
bool ReadParameters(const char* p, const char* spec, bool named_model) {
    // Integers and floats fill separate slots in order, so "ifff" uses iparam[0] and fparam[0] to
    // fparam[2]. A bad value is reported and parsing goes on; a missing comma or trailing junk
    // drops the line, though slots already written keep their new values.
    int ni = 0, nf = 0;
    for (int k = 0; spec[k]; ++k) {
        p = SkipSpaces(p);
        if (k > 0) {
            if (*p != ',') {
                CompileError("Expecting comma (,).");
                return false;
            }
            p = SkipSpaces(p + 1);
        }
        if (spec[k] == 'i') {
            uint16_t& slot = c.iparam[ni < 4 ? ni : 3];
            ++ni;
            // Only the first parameter of SET_MODEL may be a name. An unknown name is still read
            // past, so the comma check that follows works, and the slot keeps its old number.
            if (named_model && k == 0 && (isalpha(uint8_t(*p)) || *p == '_')) {
                std::string name;
                while (isalnum(uint8_t(*p)) || *p == '_') name += char(toupper(uint8_t(*p++)));
                const int number = FindName(name);
                if (number < 0)
                    CompileError("Model number must be an unsigned\ninteger.  Please correct!");
                else
                    slot = uint16_t(number);
            } else if (!ParseInteger(p, slot)) {
                CompileError("Expecting integer value!");
                // Leaves p at the next comma or line end, so one bad value does not upset the
                // parameters after it.
                p = SkipBadParameter(p);
            }
        } else {
            float& slot = c.fparam[nf < 4 ? nf : 3];
            ++nf;
            if (!ParseFloat(p, slot)) {
                CompileError("Expecting floating point value!");
                p = SkipBadParameter(p);
            }
        }
    }
    if (!EndOfParameters(p)) {
        CompileError("Junk at end of line!");
        return false;
    }
    return true;
}

// The low byte goes first: 0x0102 is stored as 02 01.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void PutF32(std::vector<uint8_t>& out, float f) {
    uint32_t u;
    // Copies the float's bits unchanged into an integer, so the shifts below write them low byte
    // first whatever the machine's byte order.
    std::memcpy(&u, &f, 4);
    for (int k = 0; k < 4; ++k) out.push_back(uint8_t(u >> (8 * k)));
}

// Appends a command to the current object's program (over its terminator, with a new one).
void Store(const std::vector<uint8_t>& command) {
    // The caller must have made sure that parentmodel is not null. The last two bytes of a program
    // are a zero terminator, which the new command overwrites: a 4-byte command gives a block of
    // 6, and a 6-byte one after it gives 4 + 6 + 2 = 12.
    EVENT_OBJECT* o = c.parentmodel;
    const size_t old_len = o->code ? size_t(o->code_len) : 0;
    const size_t body = old_len >= 2 ? old_len - 2 : 0;
    const size_t new_len = body + command.size() + 2;
    // A new block and a copy rather than realloc: the sanitizer builds pass over leaks from
    // realloc, which the GL driver's generated code calls without symbols.
    uint8_t* code = static_cast<uint8_t*>(std::malloc(new_len));
    if (!code) {
        CompileError("Not enough memory for\nnew command!");
        // The old program is still whole here, because it is freed only after the copy.
        return;
    }
    if (o->code && body) std::memcpy(code, o->code, body);
    std::free(o->code);
    std::memcpy(code + body, command.data(), command.size());
    code[new_len - 2] = code[new_len - 1] = 0;
    o->code = code;
    // The old block is gone, so the read position must move to the new one as well.
    o->pc = code;
    o->code_len = int32_t(new_len);
    if (c.set_do) c.do_pos += int32_t(command.size());
}

// The stored form of a command from the kept parameters.
std::vector<uint8_t> Encode(const EventCommand& row) {
    // Lays out the opcode and then the parameters in the order of the row's string, 2 bytes per
    // integer and 4 per float: MODEL_ROTATE takes 2 + 3 x 2 = 8 bytes, MODEL_SPEEDCURVE 2 + 2 + 4
    // x 4 = 20.
    std::vector<uint8_t> out;
    PutU16(out, row.opcode);
    int ni = 0, nf = 0;
    for (const char* s = row.params; *s; ++s)
        if (*s == 'i')
            PutU16(out, c.iparam[ni++]);
        else
            PutF32(out, c.fparam[nf++]);
    return out;
}

EVENT_OBJECT* NewObject(EVENT_DATA* event) {
    EVENT_OBJECT* o = new (std::nothrow) EVENT_OBJECT{};
    if (!o) {
        CompileError("Not enough memory for\nnew model!");
        return nullptr;
    }
    // Stays -1 unless a group's PALETTES line gives this object a number.
    o->palette = -1;
    // Appending keeps script order, so event->objects is the object of the first SET_MODEL, which
    // CompileMultiEvent relies on.
    EVENT_OBJECT** tail = &event->objects;
    while (*tail) tail = &(*tail)->next;
    *tail = o;
    return o;
}

// Compiles one line. Trigger commands change the event itself and return early; the others become
// bytes in the current object's program. Anything before the first letter is skipped, and blank or
// comment lines end here without a message.
void CompileCommand(EVENT_DATA* event, const std::string& line) {
    const char* p = line.c_str();
    while (*p && !isalpha(uint8_t(*p)) && *p != '#' && !(p[0] == '/' && p[1] == '/')) ++p;
    if (*p == 0 || *p == '#' || (p[0] == '/' && p[1] == '/')) return;
    const EventCommand* row = nullptr;
    for (const EventCommand& r : kCommands)
        if (KeywordAt(p, r.keyword)) {
            row = &r;
            break;
        }
    if (!row) {
        CompileError("Unknown Command in script!");
        return;
    }
    p += std::strlen(row->keyword);
    // A command with no parameters skips this check, so text after it on the line is not examined.
    if (row->params[0] && !ReadParameters(p, row->params, row->opcode == kEvSetModel)) return;

    switch (row->opcode) {
        case kEvTriggerRadius:
            // The radius is kept squared: 10 is stored as 100.
            event->radius_sq = c.fparam[0] * c.fparam[0];
            event->x = c.fparam[1];
            event->z = c.fparam[2];
            return;
        case kEvTriggerCell:
            event->flags |= kEventCellTrigger;
            // One cell index from two signed numbers: with cells_across at 100, "3, 2" gives 3 +
            // 100 x 2 = 203. The value of cells_across must therefore be set before the script is
            // compiled.
            event->cell = int32_t(int16_t(c.iparam[0])) + cells_across * int32_t(int16_t(c.iparam[1]));
            return;
        case kEvTriggerValue:
            event->flags |= kEventKeyTrigger;
            event->key = c.iparam[0];
            // Kept beside the event's own key so that the clones of a group can be numbered on
            // from it.
            trigger = c.iparam[0];
            return;
        case kEvDo:
            // The inner DO is dropped and the outer one stays open with its count.
            if (c.set_do) return CompileError("Cannot have embedded DO!");
            c.set_do = true;
            c.do_pos = 0;
            return;
        case kEvStopBox:
        case kEvMoveForward:
            // These two are accepted and their parameters checked, but nothing is stored for them.
            return;
        case kEvSetModel:
            if (c.set_do) {
                // The loop would span two programs: it is closed here.
                CompileError("DO without LOOP!");
                c.set_do = false;
                c.do_pos = 0;
            }
            if (int16_t(c.iparam[0]) < 0 || int16_t(c.iparam[0]) >= num_event_models) {
                char text[96];
                std::snprintf(text, sizeof text, "Model %d is not one of the level's %d event models",
                              int(int16_t(c.iparam[0])), int(num_event_models));
                CompileError(text);
            }
            if (EVENT_OBJECT* o = NewObject(event)) {
                o->model = int16_t(c.iparam[0]);
                c.parentmodel = o;
                ++c.spare_model_count;
            } else {
                return;
            }
            // SET_MODEL goes on to the store below, so it is also the first command in the new
            // object's own program.
            break;
        default:
            break;
    }
    if (!c.parentmodel) {
        // Deliberate: a command before the event's first SET_MODEL has no object to run it.
        CompileError("Command before the event's first SET_MODEL; dropped");
        return;
    }
    if (row->opcode == kEvLoop) {
        if (!c.set_do) return CompileError("LOOP without DO!");
        // The LOOP counts itself, and the stored distance is 2 less. If its table size is the 4
        // bytes written here, a 6-byte body gives 6 + 4 - 2 = 8, the distance from the body's
        // first byte to the distance field.
        c.do_pos += kEventCommandBytes[kEvLoop];
        std::vector<uint8_t> loop;
        PutU16(loop, kEvLoop);
        PutU16(loop, uint16_t(c.do_pos - 2));
        c.set_do = false;   // before the store: do_pos already counts the LOOP
        Store(loop);
        c.do_pos = 0;
        return;
    }
    if (row->opcode == kEvModelMove) {
        // Scales the direction to length 1 and leaves the first parameter alone: "5, 3, 0, 4" has
        // length 5 and becomes 5, 0.6, 0, 0.8. A zero direction is kept as it is, which avoids
        // dividing by zero.
        const float len = std::sqrt(c.fparam[1] * c.fparam[1] + c.fparam[2] * c.fparam[2] + c.fparam[3] * c.fparam[3]);
        if (len > 0.0f)
            for (int k = 1; k < 4; ++k) c.fparam[k] /= len;
    }
    std::vector<uint8_t> command = Encode(*row);
    // Added before the store so that the command's size, and with it an open loop's count,
    // includes the counter: MODEL_WAIT 30 takes 6 bytes, the opcode, 30 and 30.
    if (row->opcode == kEvModelWait) PutU16(command, c.iparam[0]);   // reload value, then the counter
    Store(command);
}

EVENT_DATA* NewEvent() {
    EVENT_DATA* e = new (std::nothrow) EVENT_DATA{};
    if (!e) {
        CompileError("Not enough memory for events!");
        return nullptr;
    }
    // Clones come through here too, so num_events counts them like scripted events.
    if (c.last_event)
        c.last_event->next = e;
    else
        FirstEvent = e;
    c.last_event = e;
    ++num_events;
    return e;
}

// Compiles the lines of one event (from `line` up to EVENT_END); `line` ends past EVENT_END.
EVENT_DATA* CompileEvent(const std::vector<std::string>& lines, size_t& line) {
    EVENT_DATA* e = NewEvent();
    c.set_do = false;
    c.do_pos = 0;
    c.spare_model_count = 0;
    c.parentmodel = nullptr;
    for (; line < lines.size(); ++line) {
        c.script_line = unsigned(line + 1);
        if (Begins(lines[line], "EVENT_END")) break;
        // Without memory for the event its lines are still walked to EVENT_END, so the next event
        // starts at the right place.
        if (e) CompileCommand(e, lines[line]);
    }
    if (line >= lines.size()) CompileError("EVENT_END missing: the event ends with the file");
    if (c.set_do) CompileError("DO without LOOP!");
    c.set_do = false;
    if (e) e->model_count = int16_t(c.spare_model_count);
    // At the end of the file this leaves line one past the size, so callers must test with "less
    // than".
    ++line;
    return e;
}

// The numbers of a MODELS, PALETTES or VELOCITIES line.
std::vector<float> ListNumbers(const std::string& line, const char* keyword) {
    std::vector<float> out;
    const char* p = SkipBlanks(line.c_str()) + std::strlen(keyword);
    while (true) {
        p = SkipSpaces(p);
        // The comma is optional: "1, 2 3" gives three numbers. Reading stops at the first thing
        // that is not a number, such as a comment or a model name.
        if (*p == ',') p = SkipSpaces(p + 1);
        float v = 0;
        if (!ParseFloat(p, v)) break;
        out.push_back(v);
    }
    return out;
}

bool IsCommentOrBlank(const std::string& line) {
    const char* p = SkipBlanks(line.c_str());
    return *p == 0 || *p == '#' || (p[0] == '/' && p[1] == '/');
}

// Compiles one event body as the pattern and adds n - 1 clones with consecutive keys. With a count
// of 3, MODELS 5, 6, 7 and TRIGGER_VALUE 40, the pattern has key 40 and model 5, and the clones
// have 41 with 6 and 42 with 7.
void CompileMultiEvent(const std::vector<std::string>& lines, size_t& line) {
    c.script_line = unsigned(line + 1);
    const char* p = SkipSpaces(SkipBlanks(lines[line].c_str()) + std::strlen("MULTIEVENT_START"));
    uint16_t n16 = 0;
    int n = ParseInteger(p, n16) ? int(int16_t(n16)) : 0;
    if (n < 1 || n > kMaxGroupEvents) {
        CompileError("MULTIEVENT_START needs a count of 1 to 64 events");
        n = n < 1 ? 1 : kMaxGroupEvents;
    }
    ++line;
    std::vector<float> models, palettes, velocities;
    // The lists are taken in the fixed order of the calls below. A list that is absent leaves its
    // vector empty and the line unread for the next call.
    auto next_list = [&](const char* keyword, std::vector<float>& out) {
        while (line < lines.size() && IsCommentOrBlank(lines[line])) ++line;
        if (line < lines.size() && Begins(lines[line], keyword)) {
            c.script_line = unsigned(line + 1);
            out = ListNumbers(lines[line], keyword);
            ++line;
        }
    };
    next_list("MODELS", models);
    next_list("PALETTES", palettes);
    next_list("VELOCITIES", velocities);
    if (int(models.size()) < n) {
        CompileError("MODELS must list one model per event of the group");
        // Cutting n to the list's length keeps models[i] in range below; an empty list gives 1 and
        // so no clones.
        n = int(models.size()) > 0 ? int(models.size()) : 1;
    }
    EVENT_DATA* first = CompileEvent(lines, line);
    if (!first) return;
    if (!models.empty() && first->objects) first->objects->model = int16_t(models[0]);
    EVENT_OBJECT* shared = first->objects;
    for (int i = 1; i < n; ++i) {
        ++trigger;
        // Taken before NewEvent moves the tail. On the first pass this is the pattern, which gets
        // the group mark and its own key as group_key; later passes find a clone and hand the same
        // group_key on.
        EVENT_DATA* latest = c.last_event;
        if (!(latest->flags & kEventClone)) {
            latest->flags |= kEventHasClones;
            latest->group_key = int16_t(latest->key);
        }
        EVENT_DATA* clone = NewEvent();
        if (!clone) return;
        clone->flags = kEventClone | kEventKeyTrigger;
        clone->model_count = 1;
        clone->group_key = latest->group_key;
        clone->key = trigger;
        EVENT_OBJECT* o = NewObject(clone);
        if (!o) return;
        if (shared) {
            // The pointer is shared, not copied, and only pc belongs to each object. Sharing must
            // wait until the pattern is fully compiled, because Store frees the old block, and the
            // block may be released only once for the whole group.
            o->code = shared->code;
            o->code_len = shared->code_len;
            o->pc = shared->code;
        }
        o->model = int16_t(models[size_t(i)]);
        // A list shorter than the group leaves the later clones with the values NewObject gave
        // them.
        if (size_t(i) < palettes.size()) o->palette = int16_t(palettes[size_t(i)]);
        if (size_t(i) < velocities.size()) o->speed = velocities[size_t(i)];
    }
}

// Empty lines are kept so that index + 1 is the line number in error messages. Carriage returns
// and zero bytes are dropped, and a last line without a newline still counts.
std::vector<std::string> SplitLines(const char* text, size_t size) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < size; ++i) {
        const char ch = text[i];
        if (ch == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (ch != '\r' && ch != 0) {
            line += ch;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void CompileModelNames(const std::vector<std::string>& lines) {
    size_t line = 0;
    while (line < lines.size() && !Begins(lines[line], "MODEL_NAMES")) ++line;
    // With no MODEL_NAMES line, line is already at the end, so the loop does not run and SET_MODEL
    // can use numbers only.
    for (++line; line < lines.size(); ++line) {
        const std::string& l = lines[line];
        if (Begins(l, "CHUNK_END") || Begins(l, "EVENT_LIST")) break;
        if (IsCommentOrBlank(l)) continue;
        c.script_line = unsigned(line + 1);
        const char* p = SkipBlanks(l.c_str());
        std::string name;
        while (*p && *p != ' ' && *p != '=' && *p != '\t') name += char(toupper(uint8_t(*p++)));
        p = std::strchr(p, '=');
        uint16_t number = 0;
        if (!p) {
            CompileError("A model name needs \"= number\"");
            continue;
        }
        p = SkipSpaces(p + 1);
        if (!ParseInteger(p, number)) {
            CompileError("Expecting integer value!");
            continue;
        }
        c.names.push_back({name, number});
    }
}

void CompileEventList(const std::vector<std::string>& lines) {
    size_t line = 0;
    while (line < lines.size() && !Begins(lines[line], "EVENT_LIST")) ++line;
    if (line >= lines.size()) {
        c.script_line = unsigned(lines.size());
        CompileError("EVENT_LIST missing: no events");
        return;
    }
    ++line;
    // Every path moves line on, so the loop ends: CompileEvent and CompileMultiEvent leave it past
    // their block, and lines between events are skipped.
    while (line < lines.size()) {
        if (Begins(lines[line], "CHUNK_END")) return;
        if (Begins(lines[line], "EVENT_START")) {
            ++line;
            CompileEvent(lines, line);
        } else if (Begins(lines[line], "MULTIEVENT_START")) {
            CompileMultiEvent(lines, line);
        } else {
            ++line;
        }
    }
}

}  // namespace

// The largest event script read: far more text than a level's events take.
constexpr size_t kMaxEventScriptBytes = size_t(1) << 20;

void CompileEventScript() {
    const int row = GetVariableIndex("EVENTSCRIPT");
    if (row < 0) return;
    const char* name = GetStringMissionVariable(row);
    if (!name) return;
    char path[128];
    std::snprintf(path, sizeof path, "Scripts\\Events\\%s", name);
    Log("Attempting to compile event script \"%s\"", path);
    c.names.clear();
    // The level's event models must be loaded before this call; with none, the script is not even
    // opened.
    if (num_event_models == 0) return;
    size_t size = 0;
    char* text = static_cast<char*>(FileLoadAllocAtMost(path, 1, kMaxEventScriptBytes, &size));
    if (!text) {
        if (gDebugLogKeyFatalError) LogTextF("%s: Unable to open script file!  Operation failed.", path);
        return;
    }
    // A short copy gives sscanf a terminated string without relying on a zero after the file's
    // bytes.
    const std::string head(text, size < 64 ? size : 64);
    float version = 0;
    if (std::sscanf(head.c_str(), "KOLVEX EVENT SCRIPT %f", &version) != 1) {
        LogTextF("%s: This is not a legal Kolvex Event Script.  Operation failed.", path);
        DebugFree(text);
        return;
    }
    if (version != 2.0f) {
        LogTextF("%s: Script file is not version 2.0!  Operation failed.", path);
        DebugFree(text);
        return;
    }
    c.file = path;
    // Finds the end of any list already present, so the script's events are added after it.
    c.last_event = FirstEvent;
    while (c.last_event && c.last_event->next) c.last_event = c.last_event->next;
    const std::vector<std::string> lines = SplitLines(text, size);
    // The lines are copies, so the file buffer can go before compiling starts.
    DebugFree(text);
    // Names come first because SET_MODEL turns a name into its number as soon as its line is read.
    CompileModelNames(lines);
    CompileEventList(lines);
    c.names.clear();
    // Dropped so that no pointer into the finished event list outlives the compile here.
    c.parentmodel = nullptr;
    Log("Script file compiled successfully.  Operation complete");
}
