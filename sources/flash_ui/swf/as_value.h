// The ActionScript 1/2 values, objects and environments of the Flash player kit, and the entry
// points through which the program reaches a movie's scripts: calling a method on a character,
// setting members and locals, resolving target paths, FSCommand routing and the kit's global
// tables. Names are compared without regard to case. Game thread only.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace gameswf {

class as_object;
class as_function;
class as_environment;
class character;
class sprite_instance;

// A value: undefined, null, boolean, number, string, or an object. An object value that names a
// character holds it weakly: once the character leaves the display list the value reads as
// undefined. Other objects (plain objects, functions) are held by the value.
class as_value {
public:
    enum type { UNDEFINED, NULLTYPE, BOOLEAN, NUMBER, STRING, OBJECT };

    as_value() = default;
    as_value(double v) : type_(NUMBER), number_(v) {}
    as_value(int v) : type_(NUMBER), number_(v) {}
    as_value(bool v) : type_(BOOLEAN), boolean_(v) {}
    as_value(const char* s) : type_(s ? STRING : UNDEFINED), string_(s ? s : "") {}
    as_value(const std::string& s) : type_(STRING), string_(s) {}
    as_value(character* c);
    as_value(std::shared_ptr<as_object> object);
    static as_value null() {
        as_value v;
        v.type_ = NULLTYPE;
        return v;
    }

    // The type now: a character reference whose character is gone is undefined.
    type get_type() const;
    bool is_undefined() const { return get_type() == UNDEFINED; }
    bool is_null() const { return get_type() == NULLTYPE; }
    bool is_string() const { return type_ == STRING; }
    // Bytes of a string value, 0 for any other.
    size_t string_size() const { return type_ == STRING ? string_.size() : 0; }
    bool is_number() const { return type_ == NUMBER; }
    bool is_object() const { return get_type() == OBJECT; }

    // ActionScript conversions (movies of version 7 and later): undefined gives NaN, null 0, a
    // string its decimal or "0x" hexadecimal value (NaN when it is not one), an object NaN.
    double to_number() const;
    // Numbers print as integers when whole, else with up to 15 significant digits; a character
    // prints as its target path ("_level0.a.b").
    std::string to_string() const;
    // Non-empty strings, non-zero numbers and objects are true.
    bool to_bool() const;
    as_object* to_object() const;
    character* to_character() const;
    as_function* to_function() const;
    int32_t to_int32() const;

    // ActionScript "==" (with conversions) and "===" (same type and value).
    bool equals(const as_value& other) const;
    bool strictly_equals(const as_value& other) const;
    // "typeof": "undefined", "null", "boolean", "number", "string", "movieclip", "function", "object".
    const char* type_of() const;

private:
    type type_ = UNDEFINED;
    double number_ = 0;
    bool boolean_ = false;
    std::string string_;
    std::shared_ptr<as_object> object_;      // plain objects and functions
    std::weak_ptr<as_object> reference_;     // characters
    bool is_reference_ = false;
};

// Lower-case copy: the key under which members and variables are kept.
std::string as_key(const std::string& name);

// An object with members by name. Characters derive from it: on a sprite the standard properties
// (_x, _y, _xscale, _yscale, _rotation, _alpha, _visible, _name, _currentframe, _totalframes,
// _parent, _root, _width, _height, ...) and the named children are reached through the same calls.
class as_object : public std::enable_shared_from_this<as_object> {
public:
    virtual ~as_object() = default;
    virtual bool set_member(const std::string& name, const as_value& value);
    // False (and `value` undefined) when there is no such member.
    virtual bool get_member(const std::string& name, as_value* value);
    virtual bool delete_member(const std::string& name);
    virtual character* to_character() { return nullptr; }
    virtual as_function* to_function() { return nullptr; }

    // Resolves a target path from this object: dotted ("_root.menu.btn", "_parent.x") or slash
    // ("/menu/btn", "../btn") paths with this, _root, _parent and _level0; a value that already is
    // a character gives it. Null when not found.
    character* find_target(const as_value& path);

    const std::map<std::string, as_value>& members() const { return members_; }

protected:
    std::map<std::string, as_value> members_;   // by lower-case name
};

// A script function (DefineFunction or DefineFunction2): its code, its parameters and the
// timeline it was defined on (where unqualified timeline actions inside it act).
class as_function : public as_object {
public:
    as_function* to_function() override { return this; }

    struct param {
        std::string name;
        int reg = 0;   // DefineFunction2: the register that receives it, 0 for a named local
    };
    std::string name;
    std::vector<param> params;
    std::vector<uint8_t> code;
    std::vector<std::string> constants;   // the constant pool in force where it was defined
    bool function2 = false;
    int register_count = 0;
    uint16_t flags = 0;                   // DefineFunction2 preload and suppress flags
    std::weak_ptr<as_object> defined_in;  // the sprite whose script defined it
};

// Calls a function with `this` and arguments; undefined when it returns nothing.
as_value call_function(as_function* function, as_object* this_ptr, const as_value* args, int nargs,
                       as_environment* env);

// The script environment of a sprite: its timeline variables (the sprite's members), the local
// variables of the function calls running on it and the target that timeline actions act on.
class as_environment {
public:
    explicit as_environment(sprite_instance* owner) : owner_(owner), target_(nullptr) {}

    sprite_instance* get_owner() const { return owner_; }
    // The character timeline actions act on (the owner unless a setTarget changed it).
    character* get_target() const;
    void set_target(character* target) { target_ = target; }

    // A variable by name or by path ("a.b.c", "/a/b:c", "_root.x"); undefined when none.
    as_value get_variable(const std::string& path) const;
    // Sets an existing local of the running function, else the variable on its timeline.
    void set_variable(const std::string& path, const as_value& value);
    // Declares a local of the running function; outside a function, a timeline variable.
    void set_local(const std::string& name, const as_value& value);

    // Local variables of the function calls running in this environment, innermost last.
    struct frame {
        std::map<std::string, as_value> locals;   // by lower-case name
    };
    std::vector<frame*> frames;

private:
    sprite_instance* owner_;
    character* target_;
};

// Calls the method of `this_ptr` by name: a function stored in the member, or, on a sprite
// without such a member, the built-in MovieClip method (stop, play, gotoAndPlay, gotoAndStop,
// nextFrame, prevFrame, startDrag, stopDrag; frames count from 1). Undefined when there is none.
as_value call_method(as_environment* env, as_object* this_ptr, const char* method_name, const as_value* args,
                     int nargs);

// Runs a block of action bytes on a sprite (the kit's action runner).
void execute_actions(sprite_instance* target, std::span<const uint8_t> code);

// FSCommand: getURL with a URL beginning "FSCommand:" calls this with the text after the prefix
// and the target as arguments; every other URL does nothing.
using fscommand_callback = void (*)(character* caller, const char* command, const char* args);
void register_fscommand_callback(fscommand_callback callback);

// Executed actions one entry into the scripts may run before it is cut off (a runaway loop).
inline constexpr int kActionBudget = 200000;
// Deepest nesting of script function calls.
inline constexpr int kMaxCallDepth = 64;
// Longest string a script may make by joining two; a script that asks for a longer one stops
// (a string doubled in a loop would otherwise ask for gigabytes within a few dozen actions).
inline constexpr size_t kMaxScriptString = 65536;
// Most bytes of strings the stacks of the running scripts may hold together; a push past it stops
// the script (a long string pushed again and again would otherwise fill the memory).
inline constexpr size_t kMaxScriptStackBytes = size_t(16) << 20;

// The kit's global tables: the runtime builds them at set-up and clears them at tear-down. Each
// is safe to call twice and without the set-up.
void standard_method_map_init();
void clear_standard_method_map();
void clear_standard_property_map();
void clear_standard_fnames();
void clears_tag_loaders();
void clear_shared_libs();
void clear_disasm();

}  // namespace gameswf
