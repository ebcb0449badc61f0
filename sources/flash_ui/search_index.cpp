// The name index of a Pradix object: instance name -> the named characters bearing it, each with
// the dotted path of named characters down to it.
#include <cstring>

#include "flash_ui/pradix.h"
#include "flash_ui/swf/swf_stream.h"

namespace {
// A query component longer than this matches nothing.
constexpr size_t kMaxComponent = 127;
}  // namespace

Pradix::SearchIndex::~SearchIndex() { Clear(); }

void Pradix::SearchIndex::Clear() {
    if (!m_byName) return;
    for (auto& [name, entries] : *m_byName) delete entries;
    m_byName.reset();
}

void Pradix::SearchIndex::Init(Pradix& owner) {
    Clear();
    CharacterIterator& found = owner.FindCharacters(owner.GetContextCharacter(), nullptr, SEARCH_NAMED);
    for (gameswf::character* c : found) {
        if (c->name.empty()) continue;
        // The path, root-most first: gather the names from the character up, then write them reversed.
        std::vector<const std::string*> names;
        for (gameswf::character* p = c; p; p = p->get_parent())
            if (!p->name.empty()) names.push_back(&p->name);
        Entry e;
        e.character = c;
        size_t used = 0;
        bool fits = true;
        for (auto it = names.rbegin(); it != names.rend() && fits; ++it) {
            size_t need = (*it)->size() + (used ? 1 : 0);
            if (used + need > sizeof e.path - 1) {
                fits = false;
                break;
            }
            if (used) e.path[used++] = '.';
            std::memcpy(e.path + used, (*it)->data(), (*it)->size());
            used += (*it)->size();
        }
        if (!fits) {
            // A cut path could match queries it does not answer: such a character is left out.
            gameswf::log_error("Pradix: path of '%.64s' longer than %zu characters, not indexed\n", c->name.c_str(),
                               sizeof e.path - 1);
            continue;
        }
        if (!m_byName) m_byName = std::make_unique<Table>();
        std::vector<Entry>*& list = (*m_byName)[c->name];
        if (!list) list = new std::vector<Entry>();
        if (list->size() == list->capacity()) list->reserve(list->size() + 1 + (list->size() + 1) / 2);
        list->push_back(e);
    }
}

gameswf::character* Pradix::SearchIndex::Find(const char* path) const {
    if (!path || !m_byName) return nullptr;
    const char* last = std::strrchr(path, '.');
    const char* key = last ? last + 1 : path;
    auto it = m_byName->find(key);
    if (it == m_byName->end()) return nullptr;
    for (const Entry& e : *it->second) {
        const size_t length = std::strlen(e.path);
        const char* at = e.path;   // where the next component's search starts
        const char* component = path;
        bool matched = false;
        for (;;) {
            const char* dot = std::strchr(component, '.');
            size_t n = dot ? size_t(dot - component) : std::strlen(component);
            if (n > kMaxComponent) break;
            char word[kMaxComponent + 1];
            std::memcpy(word, component, n);
            word[n] = 0;
            const char* hit = std::strstr(at, word);
            if (!hit) break;
            at = hit + n;
            if (at == e.path + length) {
                matched = true;
                break;
            }
            if (!dot) break;
            component = dot + 1;
        }
        if (matched) return e.character;
    }
    return nullptr;
}
