/*
 * Implements script values, their conversions and comparisons, and the member table of plain
 * script objects. A value holds a character weakly and any other object strongly, so the
 * conversions ask get_type and not the stored type: a character that is gone then behaves as
 * undefined everywhere. Loose comparison is built from the string and number conversions, falling
 * back on strict comparison when the types agree. Members are stored, read and deleted under the
 * key as_key makes, which is what makes their names case-free.
 */
#include "flash_ui/swf/as_value.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "flash_ui/swf/gameswf.h"

namespace gameswf {

std::string as_key(const std::string& name) {
    std::string k = name;
    for (char& c : k) c = char(std::tolower(static_cast<unsigned char>(c)));
    return k;
}

// ---- as_value ----

as_value::as_value(character* c) {
    if (!c) {
        type_ = NULLTYPE;
        return;
    }
    // A character not owned by a shared_ptr gives an expired reference, and the value becomes
    // undefined, not null.
    reference_ = c->weak_from_this();
    is_reference_ = true;
    type_ = reference_.expired() ? UNDEFINED : OBJECT;
}

as_value::as_value(std::shared_ptr<as_object> object) {
    if (!object) {
        type_ = NULLTYPE;
        return;
    }
    if (object->to_character()) {
        // The reference is weak so that a script variable does not keep a removed character alive.
        reference_ = object;
        is_reference_ = true;
    } else {
        object_ = std::move(object);
    }
    type_ = OBJECT;
}

as_value::type as_value::get_type() const {
    if (type_ == OBJECT && is_reference_ && reference_.expired()) return UNDEFINED;
    return type_;
}

as_object* as_value::to_object() const {
    if (type_ != OBJECT) return nullptr;
    // The shared pointer from lock() ends with this statement, so the raw result must not be
    // stored for later use.
    if (is_reference_) return reference_.lock().get();   // kept alive by its display list
    return object_.get();
}

character* as_value::to_character() const {
    as_object* o = to_object();
    return o ? o->to_character() : nullptr;
}

as_function* as_value::to_function() const {
    as_object* o = to_object();
    return o ? o->to_function() : nullptr;
}

// The whole text must be a number, apart from spaces around it: " 12 " gives 12 and "0x1F" gives
// 31, but "12px" and the empty string give NaN.
static double string_to_number(const std::string& s) {
    const char* p = s.c_str();
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (!*p) return NAN;
    char* end = nullptr;
    double v;
    // After the sign: a digit or a point, else only the word "Infinity" (this also keeps strtod
    // from reading "inf" or "nan").
    const char* digits = (*p == '-' || *p == '+') ? p + 1 : p;
    // A hex digit must follow the x. A bare "0x" goes to strtod instead, which stops at the x, and
    // the last line makes it NaN.
    if ((p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) && std::isxdigit(static_cast<unsigned char>(p[2]))) {
        v = double(std::strtoll(p + 2, &end, 16));
    } else if (std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.') {
        v = std::strtod(p, &end);
        // Reached by text such as a lone ".", from which strtod converts nothing.
        if (end == p) return NAN;
    } else if (std::strncmp(digits, "Infinity", 8) == 0) {
        v = *p == '-' ? -INFINITY : INFINITY;
        end = const_cast<char*>(digits + 8);
    } else {
        return NAN;
    }
    while (*end && std::isspace(static_cast<unsigned char>(*end))) ++end;
    return *end ? NAN : v;
}

double as_value::to_number() const {
    switch (get_type()) {
        case NUMBER: return number_;
        case BOOLEAN: return boolean_ ? 1 : 0;
        case STRING: return string_to_number(string_);
        case NULLTYPE: return 0;
        default: return NAN;
    }
}

int32_t as_value::to_int32() const {
    double d = to_number();
    if (!std::isfinite(d)) return 0;
    // Wraps modulo 2 to the power 32 and does not clamp: 3000000000 becomes -1294967296, and -1 is
    // lifted to 4294967295 and comes back as -1.
    double m = std::fmod(std::trunc(d), 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return int32_t(uint32_t(m));
}

static std::string number_to_string(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    // Also catches negative zero, which would print as "-0" below.
    if (d == 0) return "0";
    char buffer[40];
    if (std::fabs(d) < 1e15 && d == std::trunc(d)) {
        std::snprintf(buffer, sizeof buffer, "%.0f", d);
    } else {
        // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 prints as "0.3".
        std::snprintf(buffer, sizeof buffer, "%.15g", d);
    }
    // The exponent without the leading zeros C pads it with: "1e-7", not "1e-07".
    std::string out = buffer;
    size_t e = out.find('e');
    if (e != std::string::npos && e + 2 < out.size()) {
        size_t digits = e + 2, zeros = 0;   // past the sign
        while (digits + zeros + 1 < out.size() && out[digits + zeros] == '0') ++zeros;
        out.erase(digits, zeros);
    }
    return out;
}

std::string as_value::to_string() const {
    switch (get_type()) {
        case UNDEFINED: return "undefined";
        case NULLTYPE: return "null";
        case BOOLEAN: return boolean_ ? "true" : "false";
        case NUMBER: return number_to_string(number_);
        case STRING: return string_;
        case OBJECT: {
            as_object* o = to_object();
            // A character turns into its path, which find_target can resolve again.
            if (character* c = o ? o->to_character() : nullptr) return c->get_target_path();
            if (o && o->to_function()) return "[type Function]";
            return "[object Object]";
        }
    }
    return "";
}

bool as_value::to_bool() const {
    switch (get_type()) {
        case BOOLEAN: return boolean_;
        case NUMBER: return number_ != 0 && !std::isnan(number_);
        // Only the length counts, so "0" and "false" are both true.
        case STRING: return !string_.empty();
        case OBJECT: return true;
        default: return false;
    }
}

bool as_value::strictly_equals(const as_value& other) const {
    type a = get_type(), b = other.get_type();
    if (a != b) return false;
    switch (a) {
        case UNDEFINED:
        case NULLTYPE: return true;
        case BOOLEAN: return boolean_ == other.boolean_;
        // NaN differs from itself here, as it does in C++.
        case NUMBER: return number_ == other.number_;
        case STRING: return string_ == other.string_;
        case OBJECT: return to_object() == other.to_object();
    }
    return false;
}

bool as_value::equals(const as_value& other) const {
    type a = get_type(), b = other.get_type();
    if (a == b) return strictly_equals(other);
    bool a_none = a == UNDEFINED || a == NULLTYPE, b_none = b == UNDEFINED || b == NULLTYPE;
    // Null and undefined equal each other and nothing else, so null does not equal 0 although it
    // converts to 0.
    if (a_none || b_none) return a_none && b_none;
    if (a == OBJECT || b == OBJECT) {
        // An object equals only itself; against a primitive its string form is compared.
        if (a == OBJECT && b == OBJECT) return false;
        // The string test means an object never equals a number or a boolean, whatever its text.
        return to_string() == other.to_string() && (a == STRING || b == STRING);
    }
    // Left are mixes of number, string and boolean, compared as numbers: true equals "1", and text
    // that is no number equals nothing.
    return to_number() == other.to_number();
}

const char* as_value::type_of() const {
    switch (get_type()) {
        case UNDEFINED: return "undefined";
        case NULLTYPE: return "null";
        case BOOLEAN: return "boolean";
        case NUMBER: return "number";
        case STRING: return "string";
        case OBJECT: {
            as_object* o = to_object();
            if (o && o->to_character()) return o->to_character()->to_sprite() ? "movieclip" : "object";
            if (o && o->to_function()) return "function";
            return "object";
        }
    }
    return "undefined";
}

// ---- as_object ----

bool as_object::set_member(const std::string& name, const as_value& value) {
    members_[as_key(name)] = value;
    return true;
}

// A missing member sets the value to undefined, so callers that ignore the result still read a
// defined state. value may be null to test for existence only.
bool as_object::get_member(const std::string& name, as_value* value) {
    auto it = members_.find(as_key(name));
    if (it == members_.end()) {
        if (value) *value = as_value();
        return false;
    }
    if (value) *value = it->second;
    return true;
}

bool as_object::delete_member(const std::string& name) { return members_.erase(as_key(name)) > 0; }

}  // namespace gameswf
