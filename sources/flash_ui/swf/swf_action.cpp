// The ActionScript 1/2 runner of the Flash kit: a stack machine over the SWF action records with
// constant pools and registers, jumps, arithmetic and comparison with the ActionScript
// conversions, string operations, timeline control, variables and members by dotted and slash
// paths, script functions and method calls, FSCommand URLs, drag and the mouse handlers of sprites.
// What the menus never use (sound, loading, classes, exceptions) is skipped with a log line.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "flash_ui/swf/as_local.h"
#include "flash_ui/swf/gameswf.h"
#include "flash_ui/swf/swf_stream.h"

namespace gameswf {

using namespace detail;

namespace {

// The MovieClip methods the kit runs itself.
enum builtin_method { M_STOP, M_PLAY, M_GOTO_AND_PLAY, M_GOTO_AND_STOP, M_NEXT_FRAME, M_PREV_FRAME, M_START_DRAG,
                      M_STOP_DRAG };

// The single instance s_run is shared by scripts that call one another, so the budget, the nesting
// depth and the string bytes are limits on the whole chain of calls, not on one script.
struct ActionState {
    fscommand_callback fscommand = nullptr;
    // The running entry into the scripts: the actions left before a runaway script is cut off,
    // and how deeply executions and calls nest.
    int budget = 0;
    int depth = 0;
    // Stays set until the next outermost entry, so when a called function runs away the scripts
    // that called it stop too instead of carrying on with its missing result.
    bool exhausted = false;
    bool url_reported = false;                    // a non-FSCommand URL was logged once
    size_t stack_bytes = 0;                       // bytes of strings on the stacks of running scripts
    std::map<std::string, builtin_method> methods;   // lower-case name; built on first use
} s_run;

// Marks one entry into the scripts for as long as it lives. Only the outermost entry refills the
// budget; a nested one goes on spending what is left, so a script cannot gain actions by calling
// functions. A scripted function reached through call_method counts two levels, one for
// call_method and one for call_function.
class run_scope {
public:
    run_scope() {
        if (s_run.depth == 0) {
            s_run.budget = kActionBudget;
            s_run.exhausted = false;
        }
        ++s_run.depth;
    }
    ~run_scope() { --s_run.depth; }
    run_scope(const run_scope&) = delete;
    run_scope& operator=(const run_scope&) = delete;
};

as_value call_builtin(sprite_instance* s, builtin_method m, const as_value* args, int nargs);

}  // namespace

// One callback serves the whole program: a later registration replaces the earlier one, and null
// makes route_url drop commands silently.
void register_fscommand_callback(fscommand_callback callback) { s_run.fscommand = callback; }

// ---- global tables ----

void standard_method_map_init() {
    // Does nothing when the table is already filled. The keys are lower case because call_method
    // looks names up through as_key.
    if (!s_run.methods.empty()) return;
    s_run.methods = {{"stop", M_STOP},           {"play", M_PLAY},           {"gotoandplay", M_GOTO_AND_PLAY},
                 {"gotoandstop", M_GOTO_AND_STOP}, {"nextframe", M_NEXT_FRAME}, {"prevframe", M_PREV_FRAME},
                 {"startdrag", M_START_DRAG}, {"stopdrag", M_STOP_DRAG}};
}
// Can be called at any time between scripts: call_method fills the table again when it finds it
// empty.
void clear_standard_method_map() { s_run.methods.clear(); }
// The kit keeps no tables of standard function names, tag loaders, shared libraries or
// disassembly: these have nothing to clear.
void clear_standard_fnames() {}
void clears_tag_loaders() {}
void clear_shared_libs() {}
void clear_disasm() {}

// ---- the interpreter ----

namespace {

// The state of one running script or function body: its operand stack, constant pool, registers
// and current target. call_function and execute_actions make one on the C++ stack for each run and
// fill it before calling run().
struct context {
    as_environment* env = nullptr;
    as_environment::frame* locals = nullptr;   // null in timeline scripts
    as_object* this_obj = nullptr;
    character* target = nullptr;               // where timeline actions act (setTarget moves it)
    std::shared_ptr<as_object> target_hold;    // keeps a setTarget's clip while the script runs
    bool target_lost = false;                  // setTarget named nothing: timeline actions do nothing
    std::vector<as_value> stack;
    std::vector<std::string> constants;
    std::vector<as_value> registers;
    as_value result;
    // Set by the return action together with `result`; run() tests it before fetching another
    // action.
    bool returned = false;
    std::set<int> reported;                    // unknown actions already logged in this script

    bool overflow = false;                     // a push passed kMaxScriptStackBytes: the script stops

    context() = default;
    // A copy would hold the same strings without having counted them, and the two destructors
    // would then take the bytes off s_run.stack_bytes twice.
    context(const context&) = delete;
    context& operator=(const context&) = delete;
    ~context() {
        // A script that stops early leaves values on its stack. Their bytes are given back here,
        // or the shared count would creep up and starve later scripts.
        for (const as_value& v : stack) s_run.stack_bytes -= v.string_size();
    }
    as_value pop() {
        // Popping an empty stack is no error: it gives undefined, so an action with too few
        // operands still runs.
        if (stack.empty()) return {};
        as_value v = std::move(stack.back());
        stack.pop_back();
        s_run.stack_bytes -= v.string_size();
        return v;
    }
    // The one way onto the stack, so that string bytes stay counted. A value beyond 65536 entries
    // is dropped and the script goes on; a string that passes the byte limit sets `overflow`,
    // which run() checks after the action.
    void push(as_value v) {
        if (stack.size() >= 65536) return;
        // Written as a subtraction so that no sum can wrap. The shared count never exceeds the
        // limit, because this test comes before each increase, so the right side cannot go below
        // zero.
        if (v.string_size() > kMaxScriptStackBytes - s_run.stack_bytes) {
            overflow = true;
            return;
        }
        s_run.stack_bytes += v.string_size();
        stack.push_back(std::move(v));
    }
    // Null after a setTarget that failed, although `target` still points to the former clip;
    // timeline actions test this result and then do nothing.
    sprite_instance* target_sprite() const { return target_lost || !target ? nullptr : target->to_sprite(); }
};

void run(context& ctx, std::span<const uint8_t> code);

// Reads the fields of one action record.
struct record_reader {
    std::span<const uint8_t> d;
    size_t pos = 0;
    bool ok = true;
    uint8_t u8() {
        if (pos >= d.size()) return ok = false, 0;
        return d[pos++];
    }
    uint16_t u16() {
        uint16_t lo = u8();
        // The low byte comes first: 0x34 0x12 reads as 0x1234. It is read in a statement of its
        // own because the operands of | have no fixed order of evaluation.
        return uint16_t(lo | u8() << 8);
    }
    uint32_t u32() {
        uint32_t lo = u16();
        return lo | uint32_t(u16()) << 16;
    }
    std::string str() {
        size_t end = pos;
        while (end < d.size() && d[end] != 0) ++end;
        // A string without its closing zero is rejected whole. Moving to the end makes at_end()
        // true, so a loop over the record finishes.
        if (end >= d.size()) {
            ok = false;
            pos = d.size();
            return {};
        }
        std::string s(d.begin() + long(pos), d.begin() + long(end));
        pos = end + 1;
        return s;
    }
    bool at_end() const { return pos >= d.size(); }
};

// Builds the array-like `arguments` object of a call: for f("a", 5) the members are "0" = "a", "1"
// = 5 and "length" = 2.
as_value make_arguments(const as_value* args, int nargs) {
    auto o = std::make_shared<as_object>();
    for (int i = 0; i < nargs; ++i) o->set_member(std::to_string(i), args[i]);
    o->set_member("length", as_value(nargs));
    return as_value(o);
}

// Goes to a frame named by a value: a 1-based number, or a label (a numeric string counts as
// a number). play_state is set first so that a stop() in the frame's script wins.
void goto_frame_value(sprite_instance* s, const as_value& frame, int bias, bool play) {
    if (!s) return;
    s->set_play_state(play ? sprite_instance::PLAY : sprite_instance::STOP);
    double n = frame.to_number();
    // Only a string that does not read as a number is a label: "intro" goes to a label, while "5"
    // goes on below as frame 5.
    if (frame.is_string() && std::isnan(n)) {
        s->goto_labeled_frame(frame.to_string().c_str());
        return;
    }
    // NaN and the infinities name no frame, and converting them to int would be undefined. The
    // play state set above stays changed.
    if (!std::isfinite(n)) return;
    // Frames past either end are clamped by goto_frame; far-off numbers are brought near first.
    s->goto_frame(int(std::clamp(n, -1e6, 1e6)) - 1 + bias);
}

void route_url(context& ctx, const std::string& url, const std::string& target) {
    if (istarts_with(url, "FSCommand:")) {
        // The prefix is 10 characters long, so "FSCommand:quit" passes on "quit". The URL's target
        // string travels along as the command's argument.
        std::string command = url.substr(10);
        if (s_run.fscommand) s_run.fscommand(ctx.target ? ctx.target : ctx.env->get_owner(), command.c_str(), target.c_str());
        return;
    }
    if (!s_run.url_reported) {
        // Set once for the whole program, so a menu that asks for a page on each frame does not
        // flood the log.
        s_run.url_reported = true;
        log_error("swf: getURL('%s') ignored: only FSCommand URLs are handled\n", url.c_str());
    }
}

// Reads the header of a function record in file order: name, parameter count, for the second form
// also register count and flags, then the parameters. The reader is left at the code length, which
// call_action reads next, so the two must stay in step. The body is attached there too.
std::shared_ptr<as_function> define_function(context& ctx, record_reader& r, bool function2) {
    auto f = std::make_shared<as_function>();
    f->function2 = function2;
    f->name = r.str();
    int count = r.u16();
    if (function2) {
        f->register_count = r.u8();
        f->flags = r.u16();
    }
    // Testing r.ok ends the loop at the first damaged parameter, so a false count cannot add up to
    // 65535 empty ones.
    for (int i = 0; i < count && r.ok; ++i) {
        as_function::param p;
        if (function2) p.reg = r.u8();
        p.name = r.str();
        f->params.push_back(p);
    }
    // Copied, because the defining script may replace its pool or end before the function is
    // called, while the body still refers to constants by index.
    f->constants = ctx.constants;
    // A function belongs to the timeline whose script defines it (inside a function: that
    // function's timeline).
    character* home = ctx.locals ? ctx.target : ctx.env ? ctx.env->get_owner() : nullptr;
    // A weak link: a function is often stored on its own timeline, and a strong one would keep
    // both alive for good. When the timeline is gone, call_function uses the caller's environment.
    if (home) f->defined_in = home->weak_from_this();
    return f;
}

as_value call_value(context& ctx, const as_value& callee, as_object* this_obj, const std::vector<as_value>& args) {
    as_function* f = callee.to_function();
    // Calling something that is not a function gives undefined without a log line; callers that
    // want one test first.
    if (!f) return {};
    return call_function(f, this_obj, args.data(), int(args.size()), ctx.env);
}

// Takes the argument count and then the arguments off the stack. The first argument lies on top,
// so the popping order is already the calling order.
std::vector<as_value> pop_args(context& ctx) {
    double n = ctx.pop().to_number();
    // A count that is negative or not finite means no arguments, and a large one is cut to what
    // the stack holds, so damaged code cannot make this loop run on.
    int count = std::isfinite(n) && n > 0 ? int(std::min<double>(n, double(ctx.stack.size()))) : 0;
    std::vector<as_value> args;
    for (int i = 0; i < count; ++i) args.push_back(ctx.pop());
    return args;
}

// The few global functions a menu script may call by name.
bool call_global(const std::string& key, const std::vector<as_value>& args, as_value& out) {
    // A missing argument counts as undefined. The key must come in lower case; for an unknown name
    // the function returns false and leaves `out` alone.
    as_value a = args.empty() ? as_value() : args[0];
    if (key == "number") out = as_value(a.to_number());
    else if (key == "string") out = as_value(a.to_string());
    else if (key == "boolean") out = as_value(a.to_bool());
    else if (key == "isnan") out = as_value(bool(std::isnan(a.to_number())));
    else if (key == "parseint") {
        std::string s = a.to_string();
        double radix = args.size() > 1 ? args[1].to_number() : 0;
        // A radix that is missing or not a number is chosen from the text: "0x1F" is read in base
        // 16 as 31 and "010" in base 10 as 10. Passing 0 to strtoll instead would read "010" as
        // octal 8.
        if (std::isnan(radix) || radix == 0) {
            // No radix: hexadecimal after a "0x", else decimal.
            size_t at = s.find_first_not_of(" \t\n\r\f\v");
            if (at != std::string::npos && (s[at] == '-' || s[at] == '+')) ++at;
            bool hex = at != std::string::npos && at + 1 < s.size() && s[at] == '0' && (s[at + 1] == 'x' || s[at + 1] == 'X');
            radix = hex ? 16 : 10;
        }
        char* end = nullptr;
        long long v = 0;
        if (radix >= 2 && radix <= 36) v = std::strtoll(s.c_str(), &end, int(radix));
        // `end` stays null for a radix outside 2 to 36 and equals the start when no digit was
        // read; both give NaN. "12px" stops at the p and gives 12.
        out = !end || end == s.c_str() ? as_value(double(NAN)) : as_value(double(v));
    } else if (key == "parsefloat") {
        // The longest decimal number (or "Infinity") at the start, after white space; no
        // hexadecimal and none of C's words for infinity or not-a-number.
        std::string s = a.to_string();
        size_t i = s.find_first_not_of(" \t\n\r\f\v");
        // Text of nothing but white space continues with i at the end: compare() accepts that
        // position but throws for npos.
        if (i == std::string::npos) i = s.size();
        size_t start = i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        auto digits = [&] {
            size_t from = i;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
            return i > from;
        };
        if (s.compare(i, 8, "Infinity") == 0) {
            out = as_value(s[start] == '-' ? -INFINITY : INFINITY);
        } else {
            // The number is measured by hand before it is converted. "3.5e2px" is cut to "3.5e2"
            // and gives 350, ".5" gives 0.5, and "." has digits on neither side and gives NaN.
            bool whole = digits(), fraction = false;
            if (i < s.size() && s[i] == '.') {
                ++i;
                fraction = digits();
            }
            if (!whole && !fraction) {
                out = as_value(double(NAN));
            } else {
                size_t mantissa_end = i;
                if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
                    ++i;
                    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
                    if (!digits()) i = mantissa_end;   // "1e" is 1
                }
                // strtod sees only the measured part. For "0x10" that is "0", so its own
                // hexadecimal reading never comes into play.
                out = as_value(std::strtod(s.substr(start, i - start).c_str(), nullptr));
            }
        }
    } else {
        return false;
    }
    return true;
}

// A string's characters: UTF-8 decoded; a byte that starts no valid sequence stays itself (kept
// as 0xDC00 + byte, a value no valid sequence gives) so that nothing is lost on the way back.
std::u32string to_chars(const std::string& s) {
    static constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};   // the least value of each length
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The lead byte tells how many bytes follow and the mask keeps its value bits. C3 A9:
        // extra is 1, C3 & 1F = 3, then 3 << 6 | 29 = E9, which is é. A stray continuation byte
        // has extra 0 and fails.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t v = c & (0x3F >> extra);
        bool ok = extra > 0 && size_t(extra) < s.size() - i;
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(s[i + size_t(k)]);
            ok = (n & 0xC0) == 0x80;
            v = v << 6 | (n & 0x3F);
        }
        // Longer forms than needed are refused: C0 80 decodes to 0, below 0x80, and is kept as two
        // raw bytes. Refusing surrogates keeps 0xDC80 to 0xDCFF free for those raw bytes, so
        // from_chars can tell them from real characters.
        ok = ok && v >= kLeast[extra] && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF);
        if (!ok) {
            out.push_back(char32_t(0xDC00 + c));
            // Only the one bad byte is passed over, so a valid character right behind it is still
            // found.
            ++i;
            continue;
        }
        out.push_back(v);
        i += size_t(extra) + 1;
    }
    return out;
}

std::string from_chars(const std::u32string& u) {
    std::string out;
    for (char32_t v : u) {
        if (v >= 0xDC80 && v <= 0xDCFF) {
            out.push_back(char(v - 0xDC00));
        } else if (v < 0x80) {
            out.push_back(char(v));
        } else if (v < 0x800) {
            out.push_back(char(0xC0 | v >> 6));
            out.push_back(char(0x80 | (v & 0x3F)));
        } else if (v < 0x10000) {
            out.push_back(char(0xE0 | v >> 12));
            out.push_back(char(0x80 | (v >> 6 & 0x3F)));
            out.push_back(char(0x80 | (v & 0x3F)));
        } else {
            out.push_back(char(0xF0 | v >> 18));
            out.push_back(char(0x80 | (v >> 12 & 0x3F)));
            out.push_back(char(0x80 | (v >> 6 & 0x3F)));
            out.push_back(char(0x80 | (v & 0x3F)));
        }
    }
    return out;
}

// The string methods a menu script may call; indices and lengths count characters.
bool call_string_method(const std::string& text, const std::string& key, const std::vector<as_value>& args,
                        as_value& out) {
    // Decoded once, so that positions below count characters; results are encoded again by
    // from_chars.
    std::u32string s = to_chars(text);
    auto arg = [&](size_t i, double fallback) { return i < args.size() ? args[i].to_number() : fallback; };
    // Turns a script's number into a position from 0 to the length: NaN and negative values become
    // 0, and fractions are cut off. Calls of s.substr with such a start cannot throw.
    auto clamp_index = [&](double v) { return size_t(std::clamp(std::isnan(v) ? 0.0 : v, 0.0, double(s.size()))); };
    if (key == "touppercase" || key == "tolowercase") {
        // Works on the bytes of the text itself. The casts to unsigned char matter, as toupper and
        // tolower are undefined for negative values, which bytes of UTF-8 sequences would be where
        // char is signed.
        std::string t = text;
        for (char& c : t)
            c = char(key == "touppercase" ? std::toupper(static_cast<unsigned char>(c))
                                           : std::tolower(static_cast<unsigned char>(c)));
        out = as_value(t);
    } else if (key == "charat") {
        size_t i = clamp_index(arg(0, 0));
        out = as_value(i < s.size() ? from_chars(s.substr(i, 1)) : std::string());
    } else if (key == "indexof") {
        // Without an argument the search is for the text "undefined", the string form of a missing
        // value.
        std::u32string needle = to_chars(args.empty() ? "undefined" : args[0].to_string());
        size_t at = s.find(needle, clamp_index(arg(1, 0)));
        out = as_value(at == std::u32string::npos ? -1 : int(at));
    } else if (key == "substr") {
        double start = arg(0, 0);
        // A negative start counts from the end: for "menus" a start of -2 becomes 3 and gives
        // "us". One still below zero is clamped to the beginning.
        if (start < 0) start += double(s.size());
        size_t from = clamp_index(start);
        double len = arg(1, double(s.size()));
        out = as_value(from_chars(s.substr(from, size_t(std::clamp(std::isnan(len) ? 0.0 : len, 0.0, double(s.size()))))));
    } else if (key == "substring") {
        size_t a = clamp_index(arg(0, 0)), b = clamp_index(arg(1, double(s.size())));
        // The ends may come in either order: substring(4, 1) of "menus" takes positions 1 to 3,
        // "enu".
        if (a > b) std::swap(a, b);
        out = as_value(from_chars(s.substr(a, b - a)));
    } else {
        return false;
    }
    return true;
}

double random_below(double max) {
    // A fixed seed gives the same sequence in each run of the program. It must not be zero, since
    // the shifts and exclusive ors would then yield zero for good.
    static uint32_t state = 0x2545F491u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Written with a negation so that NaN also gives 0. The generator has already moved on by
    // then, so a useless limit still uses up a number.
    if (!(max >= 1)) return 0;
    // Whole numbers from 0 to below the cut-off limit: 2.5 becomes 2 and gives 0 or 1. The cap
    // keeps the conversion to 32 bits in range.
    return double(state % uint32_t(std::min(max, 4294967295.0)));
}

// The typed "less than". Two strings compare by their bytes, so "10" < "9" is true; when either
// side is a number both are converted, and 10 < "9" is false. A side that is not a number gives
// undefined, not false.
as_value compare_less(const as_value& a_in, const as_value& b_in) {
    // An object compares as its string form (its primitive value).
    auto primitive = [](const as_value& v) { return v.is_object() ? as_value(v.to_string()) : v; };
    as_value a = primitive(a_in), b = primitive(b_in);
    if (a.is_string() && b.is_string()) return as_value(a.to_string() < b.to_string());
    double x = a.to_number(), y = b.to_number();
    if (std::isnan(x) || std::isnan(y)) return {};
    return as_value(x < y);
}

// a + b, or false (logged) when the joined string would pass kMaxScriptString.
bool join_strings(const std::string& a, const std::string& b, as_value& out) {
    if (a.size() + b.size() > kMaxScriptString) {
        log_error("swf: a script joins strings into %zu bytes, more than %zu; the script stops\n", a.size() + b.size(),
                  kMaxScriptString);
        return false;
    }
    out = as_value(a + b);
    return true;
}

// The typed addition: with a string or object on either side both are joined as text, so 1 and "2"
// give "12"; otherwise they are added as numbers. False comes only from join_strings, and the
// caller must then end the script.
bool add_values(const as_value& a, const as_value& b, as_value& out) {
    if (a.is_string() || b.is_string() || a.is_object() || b.is_object())
        return join_strings(a.to_string(), b.to_string(), out);
    out = as_value(a.to_number() + b.to_number());
    return true;
}

// One record can carry many values, each with a type byte in front; they are pushed in file order,
// so the last one ends up on top.
void do_push(context& ctx, record_reader& r) {
    while (r.ok && !r.at_end()) {
        uint8_t type = r.u8();
        switch (type) {
            case 0: ctx.push(as_value(r.str())); break;
            case 1: {
                uint32_t bits = r.u32();
                float f;
                std::memcpy(&f, &bits, 4);
                ctx.push(as_value(double(f)));
                break;
            }
            case 2: ctx.push(as_value::null()); break;
            case 3: ctx.push(as_value()); break;
            case 4: {
                size_t reg = r.u8();
                // A register the script does not have reads as undefined, which keeps the number
                // of stack entries as the following code expects.
                ctx.push(reg < ctx.registers.size() ? ctx.registers[reg] : as_value());
                break;
            }
            case 5: ctx.push(as_value(r.u8() != 0)); break;
            case 6: {
                // A double is stored with its high half first, though each half has its low byte
                // first. 1.0 arrives as 00 00 F0 3F 00 00 00 00; reading eight bytes straight
                // through would give another number.
                uint64_t high = r.u32(), low = r.u32();
                uint64_t bits = high << 32 | low;
                double d;
                std::memcpy(&d, &bits, 8);
                ctx.push(as_value(d));
                break;
            }
            case 7: ctx.push(as_value(double(int32_t(r.u32())))); break;
            case 8:
            case 9: {
                size_t index = type == 8 ? r.u8() : r.u16();
                if (index < ctx.constants.size()) {
                    ctx.push(as_value(ctx.constants[index]));
                } else {
                    log_error("swf: push of constant %zu, the pool holds %zu\n", index, ctx.constants.size());
                    // Undefined takes the missing constant's place so that later actions still
                    // find their operands where they expect them.
                    ctx.push(as_value());
                }
                break;
            }
            default:
                log_error("swf: push of unknown type %d\n", type);
                // The size of an unknown type's value is not known, so the rest of the record
                // cannot be read. The values already pushed stay.
                return;
        }
    }
    if (!r.ok) log_error("swf: truncated push record\n");
}

// Moves the timeline actions to another clip; an empty or undefined path brings them back. Paths
// start from the script's owner and not from the current target, so two of these in a row do not
// build on each other.
void set_target_path(context& ctx, const as_value& path) {
    character* owner = ctx.env ? ctx.env->get_owner() : nullptr;
    if ((path.is_string() && path.to_string().empty()) || path.is_undefined()) {
        ctx.target = owner;
        ctx.target_lost = false;
    } else {
        character* c = owner ? owner->find_target(path) : nullptr;
        if (!c) {
            log_error("swf: setTarget('%s'): no such target\n", path.to_string().c_str());
            // The target itself and the environment are left as they were; only timeline actions
            // are switched off, until a later setTarget succeeds.
            ctx.target_lost = true;
            return;
        }
        ctx.target = c;
        // Held because the script that runs on may remove this clip, while `target` is a plain
        // pointer.
        ctx.target_hold = c->weak_from_this().lock();
        ctx.target_lost = false;
    }
    // The environment is told as well, with null standing for the owner itself. Callers of run()
    // put its former target back afterwards.
    if (ctx.env) ctx.env->set_target(ctx.target == owner ? nullptr : ctx.target);
}

// Finds the clip an operand names. An object has to be the clip itself; anything else is taken as
// a path from the current target. Null when there is none, which callers must test.
character* target_of(context& ctx, const as_value& v) {
    if (v.is_object()) return v.to_character();
    if (!ctx.target) return nullptr;
    return ctx.target->find_target(v);
}

enum class step { NOT_MINE, NEXT, STOP };   // not this group's action; go on; end the script

// One decoded action record.
struct action {
    uint8_t op;
    record_reader r;                 // the record's fields
    std::span<const uint8_t> code;   // the whole script (a function's body follows its record)
    size_t* pc;                      // where the next action starts
};

template <typename Fn>
void binary_number(context& ctx, Fn fn) {
    // The right operand is on top of the stack, so it is popped first: 7, 2 and subtract give b =
    // 2, a = 7 and 5. Two declarators run in written order; two pops inside one call's arguments
    // would have no fixed order.
    double b = ctx.pop().to_number(), a = ctx.pop().to_number();
    ctx.push(as_value(double(fn(a, b))));
}

template <typename Fn>
void binary_int(context& ctx, Fn fn) {
    int32_t b = ctx.pop().to_int32(), a = ctx.pop().to_int32();
    ctx.push(as_value(double(fn(a, b))));
}

// Timeline control: stop, play, frames, labels and targets.
step timeline_action(context& ctx, action& rec) {
    switch (rec.op) {
        case 0x04:
            // Stopped before the move, so that a play() in the new frame's script keeps its
            // effect.
            if (auto* s = ctx.target_sprite()) { s->stop(); s->goto_frame(s->get_current_frame() + 1); }
            break;
        case 0x05:
            if (auto* s = ctx.target_sprite()) { s->stop(); s->goto_frame(s->get_current_frame() - 1); }
            break;
        case 0x06: if (auto* s = ctx.target_sprite()) s->play(); break;
        case 0x07: if (auto* s = ctx.target_sprite()) s->stop(); break;
        case 0x08:   // toggle quality
        case 0x09:   // stop sounds
            break;
        case 0x81: {
            // The frame number in the record is already 0-based and goes straight to goto_frame,
            // unlike the 1-based value goto_frame_value takes from the stack.
            int frame = rec.r.u16();
            if (auto* s = ctx.target_sprite(); s && rec.r.ok) s->goto_frame(frame);
            break;
        }
        case 0x8C: {
            std::string label = rec.r.str();
            if (auto* s = ctx.target_sprite(); s && rec.r.ok) s->goto_labeled_frame(label.c_str());
            break;
        }
        case 0x9F: {
            // Bit 0 asks to play after the move and bit 1 says that a 16-bit bias follows; without
            // it no bias is read.
            uint8_t flags = rec.r.u8();
            int bias = (flags & 2) ? rec.r.u16() : 0;
            as_value frame = ctx.pop();
            sprite_instance* s = ctx.target_sprite();
            if (frame.is_string()) {
                std::string f = frame.to_string();
                size_t colon = f.rfind(':');
                // A frame may carry a clip's path: "/menu:intro" is frame "intro" of "/menu". The
                // last colon divides them. When the clip is not found s becomes null and
                // goto_frame_value does nothing, instead of moving the wrong clip.
                if (colon != std::string::npos) {
                    character* c = target_of(ctx, as_value(f.substr(0, colon)));
                    s = c ? c->to_sprite() : nullptr;
                    frame = as_value(f.substr(colon + 1));
                }
            }
            goto_frame_value(s, frame, bias, flags & 1);
            break;
        }
        case 0x8B: set_target_path(ctx, as_value(rec.r.str())); break;
        case 0x20: set_target_path(ctx, ctx.pop()); break;
        case 0x8A:   // wait for frame: every frame is loaded
            break;
        // The operand has no use here but must leave the stack, or the actions after it would take
        // it for theirs.
        case 0x8D: ctx.pop(); break;
        default: return step::NOT_MINE;
    }
    return step::NEXT;
}

// The stack, the registers and the constant pool.
step stack_action(context& ctx, action& rec) {
    switch (rec.op) {
        case 0x96: do_push(ctx, rec.r); break;
        case 0x17: ctx.pop(); break;
        case 0x4C: {
            as_value v = ctx.stack.empty() ? as_value() : ctx.stack.back();
            ctx.push(v);
            break;
        }
        case 0x4D: {
            as_value a = ctx.pop(), b = ctx.pop();
            ctx.push(a);
            ctx.push(b);
            break;
        }
        case 0x87: {
            size_t reg = rec.r.u8();
            // The value stays on the stack: scripts store it and go on using it. A register number
            // out of range is ignored.
            if (rec.r.ok && reg < ctx.registers.size()) ctx.registers[reg] = ctx.stack.empty() ? as_value() : ctx.stack.back();
            break;
        }
        case 0x88: {
            int count = rec.r.u16();
            std::vector<std::string> pool;
            for (int i = 0; i < count && rec.r.ok; ++i) pool.push_back(rec.r.str());
            if (!rec.r.ok) log_error("swf: truncated constant pool\n");
            // A new pool replaces the old one completely. A truncated one is installed as far as
            // it was read, and a push beyond its end is reported and gives undefined.
            ctx.constants = std::move(pool);
            break;
        }
        default: return step::NOT_MINE;
    }
    return step::NEXT;
}

// Jumps, counted from the end of their record.
step jump_action(context& ctx, action& rec) {
    switch (rec.op) {
        case 0x99:
        case 0x9D: {
            int16_t offset = int16_t(rec.r.u16());
            // The condition is popped before anything is decided, so the stack is the same whether
            // the jump is taken or not.
            bool take = rec.op == 0x99 || ctx.pop().to_bool();
            if (!rec.r.ok || !take) break;
            // pc already stands behind this record. A jump record of 5 bytes at position 10 with
            // offset -15 goes from 15 back to 0, which makes a loop.
            long next = long(*rec.pc) + offset;
            // Landing exactly on the end is allowed and finishes the script in the normal way.
            if (next < 0 || next > long(rec.code.size())) {
                log_error("swf: jump outside the script\n");
                return step::STOP;
            }
            *rec.pc = size_t(next);
            break;
        }
        default: return step::NOT_MINE;
    }
    return step::NEXT;
}

// Arithmetic with the ActionScript conversions.
step arithmetic_action(context& ctx, action& rec) {
    switch (rec.op) {
        case 0x0A: binary_number(ctx, [](double a, double b) { return a + b; }); break;
        case 0x0B: binary_number(ctx, [](double a, double b) { return a - b; }); break;
        case 0x0C: binary_number(ctx, [](double a, double b) { return a * b; }); break;
        // A zero divisor gets no special case: the floating-point result stands, an infinity or,
        // for 0 / 0, NaN.
        case 0x0D: binary_number(ctx, [](double a, double b) { return a / b; }); break;
        case 0x3F: binary_number(ctx, [](double a, double b) { return std::fmod(a, b); }); break;
        case 0x47: {
            as_value b = ctx.pop(), a = ctx.pop(), sum;
            // The sum is refused only when the joined string would be too long. The script ends
            // here, as continuing without the result would shift its operands.
            if (!add_values(a, b, sum)) return step::STOP;
            ctx.push(std::move(sum));
            break;
        }
        case 0x50: ctx.push(as_value(ctx.pop().to_number() + 1)); break;
        case 0x51: ctx.push(as_value(ctx.pop().to_number() - 1)); break;
        case 0x18: {
            double d = ctx.pop().to_number();
            // Cuts towards zero, so -2.7 gives -2. NaN becomes 0 while the infinities pass
            // unchanged.
            ctx.push(as_value(std::isfinite(d) ? std::trunc(d) : (std::isnan(d) ? 0.0 : d)));
            break;
        }
        case 0x4A: ctx.push(as_value(ctx.pop().to_number())); break;
        case 0x4B: ctx.push(as_value(ctx.pop().to_string())); break;
        case 0x60: binary_int(ctx, [](int32_t a, int32_t b) { return a & b; }); break;
        case 0x61: binary_int(ctx, [](int32_t a, int32_t b) { return a | b; }); break;
        case 0x62: binary_int(ctx, [](int32_t a, int32_t b) { return a ^ b; }); break;
        // The count is reduced to 0 to 31, as a C++ shift by 32 or more is undefined: shifting by
        // 33 shifts by 1.
        case 0x63: binary_int(ctx, [](int32_t a, int32_t b) { return int32_t(uint32_t(a) << (b & 31)); }); break;
        case 0x64: binary_int(ctx, [](int32_t a, int32_t b) { return a >> (b & 31); }); break;
        case 0x65: {
            int32_t b = ctx.pop().to_int32(), a = ctx.pop().to_int32();
            // The shift fills with zeros and the result is read as unsigned, so -1 shifted by 0
            // gives 4294967295 and not -1.
            ctx.push(as_value(double(uint32_t(a) >> (b & 31))));
            break;
        }
        case 0x30: ctx.push(as_value(random_below(ctx.pop().to_number()))); break;
        case 0x34: {
            // The clock starts when a script first asks for the time, so the first answer is about
            // 0 and later ones count milliseconds from there.
            static const auto start = std::chrono::steady_clock::now();
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            ctx.push(as_value(double(ms.count())));
            break;
        }
        default: return step::NOT_MINE;
    }
    return step::NEXT;
}

// Comparison and logic.
step comparison_action(context& ctx, action& rec) {
    switch (rec.op) {
        // The numeric equals and less of the oldest movies give booleans in movies of version 5 on,
        // as the menus are.
        case 0x0E: {
            double b = ctx.pop().to_number(), a = ctx.pop().to_number();
            // NaN equals nothing, itself included, so text that is no number never compares equal
            // here.
            ctx.push(as_value(a == b));
            break;
        }
        case 0x0F: {
            double b = ctx.pop().to_number(), a = ctx.pop().to_number();
            ctx.push(as_value(a < b));
            break;
        }
        case 0x10: {
            // Both operands are popped before they are combined. Popping inside the && would leave
            // the second one on the stack whenever the first is false.
            bool b = ctx.pop().to_bool(), a = ctx.pop().to_bool();
            ctx.push(as_value(a && b));
            break;
        }
        case 0x11: {
            bool b = ctx.pop().to_bool(), a = ctx.pop().to_bool();
            ctx.push(as_value(a || b));
            break;
        }
        case 0x12: ctx.push(as_value(!ctx.pop().to_bool())); break;
        case 0x48: {
            as_value b = ctx.pop(), a = ctx.pop();
            ctx.push(compare_less(a, b));
            break;
        }
        case 0x67: {
            as_value b = ctx.pop(), a = ctx.pop();
            // "Greater" is "less" with the operands exchanged, which keeps the undefined result
            // for values that are not numbers.
            ctx.push(compare_less(b, a));
            break;
        }
        case 0x49: {
            as_value b = ctx.pop(), a = ctx.pop();
            ctx.push(as_value(a.equals(b)));
            break;
        }
        case 0x66: {
            as_value b = ctx.pop(), a = ctx.pop();
            ctx.push(as_value(a.strictly_equals(b)));
            break;
        }
        default: return step::NOT_MINE;
    }
    return step::NEXT;
}

// String operations (bytes; the multi-byte length counts UTF-8 characters).
step string_action(context& ctx, action& rec) {
    switch (rec.op) {
        case 0x13: {
            std::string b = ctx.pop().to_string(), a = ctx.pop().to_string();
            ctx.push(as_value(a == b));
            break;
        }
        case 0x29: {
            std::string b = ctx.pop().to_string(), a = ctx.pop().to_string();
            ctx.push(as_value(a < b));
            break;
        }
        case 0x68: {
            std::string b = ctx.pop().to_string(), a = ctx.pop().to_string();
            ctx.push(as_value(a > b));
            break;
        }
        case 0x14: ctx.push(as_value(int(ctx.pop().to_string().size()))); break;
        case 0x31: {
            std::string s = ctx.pop().to_string();
            int n = 0;
            // Counts the bytes that do not continue a sequence: é is C3 A9, two bytes but one
            // character.
            for (unsigned char c : s) n += (c & 0xC0) != 0x80;
            ctx.push(as_value(n));
            break;
        }
        case 0x21: {
            std::string b = ctx.pop().to_string(), a = ctx.pop().to_string();
            as_value joined;
            if (!join_strings(a, b, joined)) return step::STOP;
            ctx.push(std::move(joined));
            break;
        }
        case 0x15: {
            // The operands come off in the order count, index, string. For "menus", 2 and 3 the
            // start is 1 and the result "enu"; positions are bytes here.
            double count = ctx.pop().to_number(), index = ctx.pop().to_number();
            std::string s = ctx.pop().to_string();
            // 1-based index; an index below 1 counts as 1, a negative count takes the rest; an
            // index or count that is not a number gives the empty string.
            if (std::isnan(index) || std::isnan(count)) {
                ctx.push(as_value(std::string()));
                break;
            }
            // The limit to the string's size keeps substr from throwing, since a start equal to
            // the size gives an empty string.
            size_t from = index < 1 ? 0 : size_t(std::min(index - 1, double(s.size())));
            size_t n = count < 0 ? std::string::npos : size_t(std::min(count, double(s.size())));
            ctx.push(as_value(s.substr(from, n)));
            break;
        }
        case 0x32: {
            std::string s = ctx.pop().to_string();
            ctx.push(as_value(s.empty() ? 0 : int(static_cast<unsigned char>(s[0]))));
            break;
        }
        case 0x33: {
            // Only the low 8 bits count, so 321 gives the same character as 65, "A".
            int code_point = ctx.pop().to_int32() & 0xFF;
            ctx.push(as_value(std::string(1, char(code_point))));
            break;
        }
        default: return step::NOT_MINE;
    }
    return step::NEXT;
}

// Variables, members and properties.
step variable_action(context& ctx, action& rec) {
    switch (rec.op) {
        case 0x1C: {
            std::string name = ctx.pop().to_string();
            ctx.push(get_var(ctx.locals, ctx.this_obj, ctx.target, name));
            break;
        }
        case 0x1D: {
            as_value v = ctx.pop();
            std::string name = ctx.pop().to_string();
            set_var(ctx.locals, ctx.this_obj, ctx.target, name, v);
            break;
        }
        case 0x3C: {
            as_value v = ctx.pop();
            std::string name = ctx.pop().to_string();
            // Inside a function the value goes to the function's own locals, even when an outer
            // variable has the name. A timeline script has no locals, so there it is an ordinary
            // assignment.
            if (ctx.locals)
                ctx.locals->locals[as_key(name)] = v;
            else
                set_var(nullptr, ctx.this_obj, ctx.target, name, v);
            break;
        }
        case 0x41: {
            std::string name = ctx.pop().to_string();
            if (ctx.locals) {
                // Declaring without a value must not erase one: try_emplace leaves an existing
                // local alone, and the timeline branch adds the member only when it is missing.
                ctx.locals->locals.try_emplace(as_key(name), as_value());
            } else if (ctx.target && !ctx.target->get_member(name, nullptr)) {
                ctx.target->set_member(name, as_value());
            }
            break;
        }
        case 0x4E: {
            std::string name = ctx.pop().to_string();
            as_value object = ctx.pop();
            as_value v;
            // Strings are not objects, so their length is answered here. Other members of a
            // string, and members of values that are not objects, give undefined.
            if (object.is_string() && as_key(name) == "length") {
                v = as_value(int(to_chars(object.to_string()).size()));   // characters, not bytes
            } else if (as_object* o = object.to_object()) {
                o->get_member(name, &v);
            }
            ctx.push(v);
            break;
        }
        case 0x4F: {
            as_value v = ctx.pop();
            std::string name = ctx.pop().to_string();
            as_value object = ctx.pop();   // holds the object while its member is set
            if (as_object* o = object.to_object()) o->set_member(name, v);
            break;
        }
        case 0x3A: {
            std::string name = ctx.pop().to_string();
            as_value object = ctx.pop();
            as_object* o = object.to_object();
            ctx.push(as_value(o ? o->delete_member(name) : false));
            break;
        }
        case 0x3B: {
            std::string name = ctx.pop().to_string();
            bool done = false;
            // The local of that name is deleted first; the clip's member goes only when there was
            // no such local.
            if (ctx.locals) done = ctx.locals->locals.erase(as_key(name)) > 0;
            if (!done && ctx.target) done = ctx.target->delete_member(name);
            ctx.push(as_value(done));
            break;
        }
        case 0x22: {
            int index = ctx.pop().to_int32();
            character* c = target_of(ctx, ctx.pop());
            as_value v;
            // The index comes from the script, so it is checked against P_COUNT before use. With a
            // bad index or a missing clip undefined is pushed, so the stack still gets its one
            // result.
            if (c && index >= 0 && index < P_COUNT) get_property(c, index, &v);
            ctx.push(v);
            break;
        }
        case 0x23: {
            as_value v = ctx.pop();
            int index = ctx.pop().to_int32();
            character* c = target_of(ctx, ctx.pop());
            if (c && index >= 0 && index < P_COUNT) set_property(c, index, v);
            break;
        }
        case 0x44: ctx.push(as_value(ctx.pop().type_of())); break;
        case 0x45: {   // a movie clip's path; anything else, text fields included, is undefined
            character* c = ctx.pop().to_character();
            ctx.push(c && c->to_sprite() ? as_value(c->get_target_path()) : as_value());
            break;
        }
        default: return step::NOT_MINE;
    }
    return step::NEXT;
}

// Objects, functions and calls.
step call_action(context& ctx, action& rec) {
    switch (rec.op) {
        case 0x9B:
        case 0x8E: {
            std::shared_ptr<as_function> f = define_function(ctx, rec.r, rec.op == 0x8E);
            size_t length = rec.r.u16();
            // The function's body lies in the script right behind the record, where pc now stands.
            // A length reaching past the end stops the script, because the place of the next
            // action cannot be known.
            if (!rec.r.ok || length > rec.code.size() - *rec.pc) {
                log_error("swf: truncated function definition\n");
                return step::STOP;
            }
            // The function keeps its own copy of the code, as it may be called long after this
            // script's bytes were last used. pc is then moved past the body so that it does not
            // run as part of the definition.
            f->code.assign(rec.code.begin() + long(*rec.pc), rec.code.begin() + long(*rec.pc + length));
            *rec.pc += length;
            // A function without a name is an expression, so it is left on the stack for the
            // script to store. A named one is stored under its name and pushes nothing.
            if (f->name.empty())
                ctx.push(as_value(std::shared_ptr<as_object>(f)));
            else if (ctx.locals)
                ctx.locals->locals[as_key(f->name)] = as_value(std::shared_ptr<as_object>(f));
            else
                set_var(nullptr, ctx.this_obj, ctx.target, f->name, as_value(std::shared_ptr<as_object>(f)));
            break;
        }
        case 0x3D: {
            std::string name = ctx.pop().to_string();
            std::vector<as_value> args = pop_args(ctx);
            as_value callee = get_var(ctx.locals, ctx.this_obj, ctx.target, name);
            as_value result;
            // A function the script defined wins over a global one of the same name; the current
            // target serves as its `this`. An unknown name is logged and still pushes undefined.
            if (callee.to_function()) {
                result = call_value(ctx, callee, ctx.target, args);
            } else if (!call_global(as_key(name), args, result)) {
                log_error("swf: no function '%s'\n", name.c_str());
            }
            ctx.push(result);
            break;
        }
        case 0x52: {
            as_value method = ctx.pop();
            as_value object = ctx.pop();
            std::vector<as_value> args = pop_args(ctx);
            std::string name = method.is_undefined() ? std::string() : method.to_string();
            as_value result;
            // With no method name the object itself is the function to call, and it runs with the
            // caller's own `this`.
            if (name.empty()) {
                result = call_value(ctx, object, ctx.this_obj, args);
            } else if (object.is_string()) {
                if (!call_string_method(object.to_string(), as_key(name), args, result))
                    log_error("swf: no string method '%s'\n", name.c_str());
            } else if (as_object* o = object.to_object()) {
                character* c = o->to_character();
                sprite_instance* s = c ? c->to_sprite() : nullptr;
                // A sprite's method gets that sprite's environment; other objects have none, so
                // the caller's is handed on. The local `object` keeps the callee alive if its
                // script drops the last other reference.
                as_environment* env = s ? s->get_environment() : ctx.env;
                result = call_method(env, o, name.c_str(), args.data(), int(args.size()));
            }
            ctx.push(result);
            break;
        }
        case 0x40: {
            std::string name = ctx.pop().to_string();
            std::vector<as_value> args = pop_args(ctx);
            auto object = std::make_shared<as_object>();
            if (as_key(name) != "object") {
                as_value ctor = get_var(ctx.locals, ctx.this_obj, ctx.target, name);
                if (ctor.to_function()) {
                    // The constructor fills in the new object as its `this`, and whatever it
                    // returns is ignored. The shared pointer here owns the object during the call.
                    call_value(ctx, ctor, object.get(), args);
                } else {
                    log_error("swf: new %s: no such constructor\n", name.c_str());
                    ctx.push(as_value());
                    break;
                }
            }
            ctx.push(as_value(std::shared_ptr<as_object>(object)));
            break;
        }
        case 0x43: {
            double n = ctx.pop().to_number();
            auto object = std::make_shared<as_object>();
            // Pairs come off with the value above the name. The loop also ends with an empty
            // stack, and a count that is NaN fails the test at once and gives an empty object.
            for (int i = 0; i < n && !ctx.stack.empty(); ++i) {
                as_value v = ctx.pop();
                object->set_member(ctx.pop().to_string(), v);
            }
            ctx.push(as_value(std::shared_ptr<as_object>(object)));
            break;
        }
        case 0x42: {
            double n = ctx.pop().to_number();
            auto object = std::make_shared<as_object>();
            int count = 0;
            for (; count < n && !ctx.stack.empty(); ++count)
                object->set_member(std::to_string(count), ctx.pop());
            // The length is the number of values really taken, which is less than n when the stack
            // ran out. The first element lay on top of the stack and became "0".
            object->set_member("length", as_value(count));
            ctx.push(as_value(std::shared_ptr<as_object>(object)));
            break;
        }
        case 0x3E:
            ctx.result = ctx.pop();
            ctx.returned = true;
            // STOP leaves run() at once; values still on the stack are discarded with the context.
            return step::STOP;
        default: return step::NOT_MINE;
    }
    return step::NEXT;
}

// URLs (FSCommand), trace, drag and thrown values.
step outside_action(context& ctx, action& rec) {
    switch (rec.op) {
        case 0x83: {
            std::string url = rec.r.str(), target = rec.r.str();
            if (rec.r.ok)
                route_url(ctx, url, target);
            else
                log_error("swf: damaged getURL record\n");
            break;
        }
        case 0x9A: {
            // The target lies above the URL. Each is popped in its own statement because the order
            // of function arguments is not fixed.
            std::string target = ctx.pop().to_string();
            std::string url = ctx.pop().to_string();
            route_url(ctx, url, target);
            break;
        }
        case 0x26: {
            as_value v = ctx.pop();
            if (get_verbose_parse()) log_error("swf: trace: %s\n", v.to_string().c_str());
            break;
        }
        case 0x27: {
            character* c = target_of(ctx, ctx.pop());
            bool lock = ctx.pop().to_bool();
            bool constrained = ctx.pop().to_bool();
            rect box;
            if (constrained) {
                // The box lies on the stack only when the flag before it says so, bottom edge on
                // top. Scripts give pixels and the kit works in twips, 20 to a pixel, so 100
                // becomes 2000.
                box.y_max = float(ctx.pop().to_number() * 20);
                box.x_max = float(ctx.pop().to_number() * 20);
                box.y_min = float(ctx.pop().to_number() * 20);
                box.x_min = float(ctx.pop().to_number() * 20);
            }
            if (root* rt = root_of(ctx.target); rt && c) rt->start_drag(c, lock, constrained ? &box : nullptr);
            break;
        }
        case 0x28:
            if (root* rt = root_of(ctx.target)) rt->stop_drag();
            break;
        case 0x2A:
            // There are no exception handlers here, so a throw ends the running script; its
            // callers go on.
            log_error("swf: script threw %s; the script stops\n", ctx.pop().to_string().c_str());
            return step::STOP;
        default: return step::NOT_MINE;
    }
    return step::NEXT;
}

using action_group = step (*)(context&, action&);
// run() offers an action to these groups in turn until one takes it. No action code is handled by
// two groups, so their order does not change results. A group must return NOT_MINE before it reads
// a field or pops a value, or the next group would start from changed state.
constexpr action_group kActionGroups[] = {timeline_action, stack_action,    jump_action,  arithmetic_action,
                                          comparison_action, string_action, variable_action, call_action,
                                          outside_action};

// The main loop: fetch an action, cut out its data, move pc past it, then let the groups act. pc
// moves first, so that jumps and function bodies can change it, and an unsupported action is
// skipped without knowing its layout.
void run(context& ctx, std::span<const uint8_t> code) {
    size_t pc = 0;
    while (pc < code.size() && !ctx.returned) {
        // Tested on each round because a function called by the last action may have used up the
        // shared budget.
        if (s_run.exhausted) return;
        if (--s_run.budget < 0) {
            s_run.exhausted = true;
            log_error("swf: script stopped after %d actions (a runaway loop)\n", kActionBudget);
            return;
        }
        uint8_t op = code[pc++];
        if (op == 0) return;
        std::span<const uint8_t> data;
        // Codes from 0x80 up carry a 16-bit length and that many bytes of data; lower ones are a
        // single byte. Both sizes are checked against what is left before they are used, and a
        // subtraction there cannot wrap as pc never passes the end.
        if (op >= 0x80) {
            if (code.size() - pc < 2) {
                log_error("swf: action 0x%02x truncated: no length\n", op);
                return;
            }
            size_t length = size_t(code[pc]) | size_t(code[pc + 1]) << 8;
            pc += 2;
            if (length > code.size() - pc) {
                log_error("swf: action 0x%02x truncated: %zu bytes, %zu left\n", op, length, code.size() - pc);
                return;
            }
            data = code.subspan(pc, length);
            pc += length;
        }
        action rec{op, record_reader{data}, code, &pc};
        step result = step::NOT_MINE;
        for (auto group : kActionGroups) {
            result = group(ctx, rec);
            if (result != step::NOT_MINE) break;
        }
        if (result == step::STOP) return;
        // push() cannot stop a script itself, so the flag it leaves is acted on here, before
        // another action misses the value.
        if (ctx.overflow) {
            log_error("swf: a script's stack holds more than %zu bytes of strings; the script stops\n",
                      kMaxScriptStackBytes);
            return;
        }
        // The set remembers the code, so an unsupported action inside a loop is logged once per
        // script run.
        if (result == step::NOT_MINE && ctx.reported.insert(op).second)
            log_error("swf: action 0x%02x not supported, skipped\n", op);
    }
}

}  // namespace

// ---- calls ----

as_value call_function(as_function* function, as_object* this_ptr, const as_value* args, int nargs,
                       as_environment* env) {
    if (!function) return {};
    // Each scripted call also nests C++ calls, so endless recursion would exhaust the real stack
    // long before a budget of actions helps. The refused call gives undefined and the caller
    // continues.
    if (s_run.depth >= kMaxCallDepth) {
        log_error("swf: calls nested deeper than %d: '%s' not called\n", kMaxCallDepth, function->name.c_str());
        return {};
    }
    run_scope scope;
    // The script may overwrite the variable holding this very function or remove the clips
    // involved. These three references keep them until the call is over.
    std::shared_ptr<as_object> keep_function = function->weak_from_this().lock();
    std::shared_ptr<as_object> home = function->defined_in.lock();
    std::shared_ptr<as_object> keep_this = this_ptr ? this_ptr->weak_from_this().lock() : nullptr;
    character* home_character = home ? home->to_character() : nullptr;
    sprite_instance* home_sprite = home_character ? home_character->to_sprite() : nullptr;
    as_environment fallback(nullptr);
    // The function runs in the environment of the timeline that defined it, not the caller's. When
    // that timeline is gone the caller's is used, and failing that an empty one, so `e` is never
    // null.
    as_environment* e = home_sprite ? home_sprite->get_environment() : env ? env : &fallback;

    as_environment::frame locals;
    context ctx;
    ctx.env = e;
    ctx.locals = &locals;
    ctx.this_obj = this_ptr;
    ctx.target = home_character ? home_character : e->get_target();
    ctx.constants = function->constants;
    size_t registers = 4;
    if (function->function2) {
        registers = size_t(std::max(function->register_count, 1));
        // Makes room for the highest register a parameter names, since parameters are written
        // below without a range check. Plain functions and timeline scripts have 4.
        for (const auto& p : function->params) registers = std::max(registers, size_t(p.reg) + 1);
    }
    ctx.registers.resize(registers);

    as_value arguments = make_arguments(args, nargs);
    if (function->function2) {
        uint16_t fl = function->flags;
        // Preloaded values fill the registers from 1 up in this fixed order, and a value not asked
        // for takes no place. Flags 0x0005 put `this` in register 1 and the arguments in register
        // 2. The undefined for 0x0010 holds a place so that those after it do not move down.
        size_t r = 1;
        auto preload = [&](const as_value& v) {
            if (r < ctx.registers.size()) ctx.registers[r] = v;
            ++r;
        };
        character* this_character = this_ptr ? this_ptr->to_character() : nullptr;
        character* scope_character = this_character ? this_character : ctx.target;
        if (fl & 0x0001) preload(value_of(this_ptr));
        if (fl & 0x0004) preload(arguments);
        if (fl & 0x0010) preload(as_value());
        if (fl & 0x0040) preload(scope_character ? as_value(scope_character->get_root_character()) : as_value());
        if (fl & 0x0080)
            preload(scope_character && scope_character->get_parent() ? as_value(scope_character->get_parent())
                                                                      : as_value());
        if (fl & 0x0100) {
            root* rt = root_of(ctx.target);
            preload(rt ? value_of(rt->get_global()) : as_value());
        }
        // The named `arguments` local is left out when the function's flags say it has no use for
        // it.
        if (!(fl & 0x0008)) locals.locals["arguments"] = arguments;
    } else {
        locals.locals["arguments"] = arguments;
    }
    for (size_t i = 0; i < function->params.size(); ++i) {
        // Missing arguments become undefined. Surplus ones have no parameter and can be reached
        // only through `arguments`.
        as_value v = int(i) < nargs ? args[i] : as_value();
        const auto& p = function->params[i];
        // Register 0 means the parameter is an ordinary local found by name. As parameters come
        // after the preloaded values, one that names the same register replaces the value there.
        if (function->function2 && p.reg > 0)
            ctx.registers[size_t(p.reg)] = v;
        else
            locals.locals[as_key(p.name)] = v;
    }

    // A setTarget inside the function also moves the environment's target. It is put back after
    // the run so that the caller's actions still reach the caller's clip; null stands for the
    // owner.
    character* saved_target = e->get_target();
    // The environment holds a plain pointer to a variable of this call, so the entry must be
    // removed before returning.
    e->frames.push_back(&locals);
    run(ctx, function->code);
    e->frames.pop_back();
    e->set_target(saved_target == e->get_owner() ? nullptr : saved_target);
    return ctx.result;
}

namespace {

// Needs a sprite that is not null, as call_method makes sure. None of these methods has a value,
// so the result is undefined.
as_value call_builtin(sprite_instance* s, builtin_method m, const as_value* args, int nargs) {
    as_value first = nargs > 0 ? args[0] : as_value();
    switch (m) {
        case M_STOP: s->stop(); break;
        case M_PLAY: s->play(); break;
        case M_GOTO_AND_PLAY: goto_frame_value(s, first, 0, true); break;
        case M_GOTO_AND_STOP: goto_frame_value(s, first, 0, false); break;
        case M_NEXT_FRAME: s->stop(); s->goto_frame(s->get_current_frame() + 1); break;
        case M_PREV_FRAME: s->stop(); s->goto_frame(s->get_current_frame() - 1); break;
        case M_START_DRAG: {
            root* r = s->get_root();
            if (!r) break;
            bool lock = nargs > 0 && args[0].to_bool();
            // A box needs all four edges; with fewer arguments the drag is free. Scripts give
            // left, top, right, bottom while rect takes both x values and then both y values,
            // hence the order 1, 3, 2, 4.
            if (nargs >= 5) {
                rect box{float(args[1].to_number() * 20), float(args[3].to_number() * 20),
                         float(args[2].to_number() * 20), float(args[4].to_number() * 20)};
                r->start_drag(s, lock, &box);
            } else {
                r->start_drag(s, lock, nullptr);
            }
            break;
        }
        case M_STOP_DRAG:
            if (root* r = s->get_root()) r->stop_drag();
            break;
    }
    return {};
}

}  // namespace

as_value call_method(as_environment* env, as_object* this_ptr, const char* method_name, const as_value* args,
                     int nargs) {
    if (!this_ptr || !method_name) return {};
    // A null array counts as no arguments, so nothing below reads through it.
    if (nargs < 0 || !args) nargs = 0;
    std::shared_ptr<as_object> keep = this_ptr->weak_from_this().lock();
    run_scope scope;
    as_value member;
    // A function the script stored on the object comes first, so a clip can replace even a
    // built-in such as "stop".
    if (this_ptr->get_member(method_name, &member) && member.to_function())
        return call_function(member.to_function(), this_ptr, args, nargs, env);
    character* c = this_ptr->to_character();
    sprite_instance* s = c ? c->to_sprite() : nullptr;
    // Built-in methods exist only for sprites. On another object, as with an unknown name further
    // down, the call silently gives undefined.
    if (!s) return {};
    if (s_run.methods.empty()) standard_method_map_init();
    auto it = s_run.methods.find(as_key(method_name));
    if (it == s_run.methods.end()) return {};
    return call_builtin(s, it->second, args, nargs);
}

// Runs a timeline script on a sprite, which is its `this`, its target and its owner at once. It
// may be entered again from inside another script, so what it changes in the environment is put
// back at the end.
void execute_actions(sprite_instance* target, std::span<const uint8_t> code) {
    if (!target) return;
    // The script may remove its own sprite; this reference keeps it, and the environment used
    // after the run, in place.
    std::shared_ptr<as_object> keep = target->weak_from_this().lock();
    run_scope scope;
    as_environment* env = target->get_environment();
    context ctx;
    ctx.env = env;
    ctx.this_obj = target;
    ctx.target = target;
    ctx.registers.resize(4);
    character* saved = env->get_target();
    // Null marks a script without locals, and the entry keeps `frames` at one per running script.
    // It comes off again right after the run.
    env->frames.push_back(nullptr);
    run(ctx, code);
    env->frames.pop_back();
    env->set_target(saved == target ? nullptr : saved);
}

}  // namespace gameswf
