// The mixer's game-thread interface: tables, buffers, sources, queues and the listener. Every
// change and every read of the shared tables happens under the audio lock, which the audio thread
// also holds while it mixes (see vomix.h).
#include "SoundEngine/vomix.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Core/runtime/log.h"
#include "SoundEngine/vomix_local.h"

// The one set of tables, constructed on the first call, which C++ makes safe between threads.
// Construction alone does not make it usable: vomixInitializeTables sets `built`, and creating
// buffers or sources does nothing before that.
VomixTables& VomixState() {
    static VomixTables tables;
    return tables;
}

namespace {
using Lock = std::lock_guard<std::recursive_mutex>;

// Zeroed bytes allocated after the samples of every buffer and not counted in its size. They also
// give a buffer of a single value room for the two silent values vomixSetBufferData writes at its
// front.
constexpr uint32_t kSpareBytes = 32;

// Float to 14-bit fixed point, truncated toward zero and held to +-INT_MAX so that absurd values
// cannot overflow the conversion (and a product of two stays below 2^62).
int32_t ToFixed14(float value) {
    // 1.0 becomes 16384 and 0.5 becomes 8192. The comparisons below are negated so that a NaN,
    // which fails every comparison, takes the first return instead of reaching the integer
    // conversion.
    const double v = double(value) * 16384.0;
    if (!(v < double(INT_MAX))) return INT_MAX;
    if (!(v > -double(INT_MAX))) return -INT_MAX;
    return int32_t(v);
}

// Turns an id into its record, or null for 0, for an index never handed out and for a killed
// source, whose id is -1. The caller holds the lock for as long as it uses the pointer.
vomixSound* Sound(VomixTables& t, uint32_t id) {
    if (id == 0 || id >= uint32_t(t.sound_count) || t.sounds[id].id != int32_t(id)) return nullptr;
    return &t.sounds[id];
}

// The same test for buffers. A killed record fails it until TakeRecord hands the index out again,
// after which the old number names the new buffer.
vomixBuffer* Buffer(VomixTables& t, uint32_t id) {
    if (id == 0 || id >= uint32_t(t.buffer_count) || t.buffers[id].id != int32_t(id)) return nullptr;
    return &t.buffers[id];
}

// The first free item below the high-water mark, else the next one; null when the pool is full.
vomixBufferItem* AllocItem(VomixTables& t) {
    vomixBufferItem* item = nullptr;
    // Fewer items in use than the high-water mark means there is a hole below it, so the scan must
    // find one. With item_count 10 and 9 in use it finds the hole; with 10 in use, items[10] is
    // taken and the mark becomes 11.
    if (t.items_in_use < t.item_count) {
        for (int i = 0; i < t.item_count && !item; ++i)
            if (!t.items[i].in_use) item = &t.items[i];
    } else if (t.item_count < kVomixMaxItems) {
        item = &t.items[t.item_count++];
    }
    if (!item) return nullptr;
    *item = {};
    item->in_use = 1;
    ++t.items_in_use;
    return item;
}

// Returns an item to the pool and clears its link, so a caller walking a queue must have read
// `next` beforehand.
void FreeItem(VomixTables& t, vomixBufferItem* item) {
    item->in_use = 0;
    item->buffer = nullptr;
    item->next = nullptr;
    --t.items_in_use;
}

// Counts the holes below the high-water mark as well as the items above it. AllocItem cannot fail
// while this is above 0, which vomixSoundQueue relies on.
int FreeItemCount(const VomixTables& t) { return kVomixMaxItems - t.items_in_use; }

// Empties a source's queue into the pool. `current` is not touched, so both callers set it
// afterwards; otherwise it would still name a buffer that is no longer queued.
void ReleaseQueue(VomixTables& t, vomixSound& s) {
    for (vomixBufferItem* item = s.head; item;) {
        vomixBufferItem* next = item->next;
        FreeItem(t, item);
        item = next;
    }
    s.head = nullptr;
    s.queued = 0;
}

// Takes ownership of a malloc block and defers its release to the collector. Trailing empty slots
// are trimmed first, then the first hole is reused, and only then does the list grow. Null is
// ignored, so a buffer without data can be passed as it is.
void AddGarbageLocked(VomixTables& t, void* block) {
    if (!block) return;
    while (t.garbage_count > 0 && !t.garbage[t.garbage_count - 1]) --t.garbage_count;
    // Trimming may have left the collector's cursor past the end of the list.
    if (t.gc_cycle >= t.garbage_count) t.gc_cycle = 0;
    for (int i = 0; i < t.garbage_count; ++i)
        if (!t.garbage[i]) {
            t.garbage[i] = block;
            return;
        }
    if (t.garbage_count < kVomixMaxGarbage) {
        t.garbage[t.garbage_count++] = block;
        return;
    }
    // The list is full (no audio thread drains it, or releases come faster than callbacks): we
    // hold the audio lock, so no mix can be reading the block; free it now rather than lose it.
    std::free(block);
}

// True when at least one queued buffer holds data. Killed buffers and those given no samples have
// size 0, so a queue made only of them cannot start.
bool HasPlayableBuffer(const vomixSound& s) {
    for (const vomixBufferItem* item = s.head; item; item = item->next)
        if (item->buffer && item->buffer->size != 0) return true;
    return false;
}

void PlayLocked(vomixSound& s) {
    if (!HasPlayableBuffer(s)) {
        // Nothing can be heard, so the whole queue counts as played and can be unqueued at once.
        // The state is left as it was.
        s.processed = s.queued;
        return;
    }
    // A paused source resumes where it stood. From any other state, playing included, play starts
    // over at the head of the queue, which is why VideoSound_Queue reads the state before it calls
    // play.
    if (s.state == VOMIX_PAUSED) {
        s.state = VOMIX_PLAYING;
        return;
    }
    s.processed = 0;
    s.play_position = 0;
    s.fraction = 0;
    s.state = VOMIX_PLAYING;
    s.current = s.head ? s.head->buffer : nullptr;
}

void PauseLocked(vomixSound& s) {
    if (s.state == VOMIX_PLAYING) s.state = VOMIX_PAUSED;
}

// The offset is dropped even for a source that never played; the rest applies only once it has
// left the initial state.
void StopLocked(vomixSound& s) {
    s.offset_value = 0;
    if (s.state == VOMIX_INITIAL) return;
    s.state = VOMIX_STOPPED;
    // Marks every queued buffer as played, so that a stopped source can be emptied with
    // vomixSoundUnqueue. VideoSound_Close depends on this when it reclaims its blocks after the
    // stop.
    s.processed = s.queued;
}

// Returns to the initial state with the queue kept. Unlike a stop it sets the processed count to
// 0, so the buffers cannot be unqueued until they have been played or stopped again.
void RewindLocked(vomixSound& s) {
    if (s.state != VOMIX_INITIAL) {
        s.state = VOMIX_INITIAL;
        s.processed = 0;
        s.play_position = 0;
        s.fraction = 0;
        if (s.head) s.current = s.head->buffer;
    }
    s.offset_value = 0;
}

// Applies an operation to all the listed sources or to none: the first loop checks every id before
// the second changes anything. One lock spans both loops, so no source can vanish between them and
// no mix sees only part of the group changed.
template <class Op>
void ForEachValid(int n, const uint32_t* ids, Op op) {
    if (n <= 0 || !ids) return;
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    for (int i = 0; i < n; ++i)
        if (!Sound(t, ids[i])) return;
    for (int i = 0; i < n; ++i) op(*Sound(t, ids[i]));
}

// Stores a start offset with its unit. Seconds are kept as whole milliseconds, so 1.5 becomes
// 1500; samples and bytes are kept as given, without their fraction. Negative values are ignored
// and large ones held at INT_MAX.
void SetOffset(vomixSound& s, int param, double value) {
    if (value < 0) return;
    s.offset_kind = param;
    const double stored = param == VOMIX_SEC_OFFSET ? value * 1000.0 : value;
    s.offset_value = stored < double(INT_MAX) ? int32_t(stored) : INT_MAX;
}
}  // namespace

// ---- Library

void vomixInitializeTables() {
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    // A second call while the tables stand changes nothing. Past this point the records may be
    // overwritten without freeing their data, because VomixFreeTables has released it before
    // clearing `built`.
    if (t.built) return;
    // Listener gain 1.0 in 14-bit fixed point.
    t.ear_gain = 16384;
    for (float& v : t.ear_position) v = 0;
    for (float& v : t.ear_velocity) v = 0;
    for (float& v : t.ear_orientation) v = 0;
    for (vomixBuffer& b : t.buffers) b = {};
    for (vomixSound& s : t.sounds) s = {};
    t.buffer_count = 0;
    t.sound_count = 0;
    t.item_count = 0;
    t.items_in_use = 0;
    for (vomixBufferItem& item : t.items) item = {};
    for (void*& g : t.garbage) g = nullptr;
    t.garbage_count = 0;
    t.gc_cycle = 0;
    // Must come before the two create calls below, which return at once while `built` is false.
    // They also take the lock again, which works because the mutex is recursive.
    t.built = true;
    // Record 0 of each table is reserved so that id 0 always means "none".
    uint32_t reserved = 0;
    vomixCreateBuffers(1, &reserved);
    vomixCreateSounds(1, &reserved);
}

// vomixInitialize and vomixDestroy, which also open and close the audio output, are in vomix_sdl.cpp.
void VomixFreeTables() {
    // Frees the blocks the buffers own and those waiting as garbage, then clears everything, so
    // that vomixInitializeTables can build the tables anew. The mutex itself stays usable, and
    // later calls find no valid ids.
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    if (!t.built) return;
    for (int i = 0; i < t.buffer_count; ++i) {
        std::free(t.buffers[i].data);
        t.buffers[i] = {};
    }
    for (int i = 0; i < t.garbage_count; ++i) std::free(t.garbage[i]);
    for (void*& g : t.garbage) g = nullptr;
    t.garbage_count = 0;
    t.gc_cycle = 0;
    for (vomixSound& s : t.sounds) s = {};
    for (int i = 0; i < t.item_count; ++i) t.items[i] = {};
    t.buffer_count = t.sound_count = t.item_count = t.items_in_use = 0;
    t.built = false;
}

// No error code is kept. A caller learns of a failure from vomixValidBuffer, vomixValidSound or
// the state it reads back.
int vomixGetError() { return 0; }

namespace {
// The first released record of a table (id < 0), else the next unused one, counted in; -1 when
// the table is full.
template <typename Record>
int TakeRecord(Record* records, int& count, int capacity) {
    // With five records counted and number 3 released, this gives 3. With none released it gives 5
    // and the count becomes 6. The count never shrinks here, so indices already handed out stay
    // within range.
    for (int r = 0; r < count; ++r)
        if (records[r].id < 0) return r;
    return count < capacity ? count++ : -1;
}
}  // namespace

// ---- Buffers

void vomixCreateBuffers(int n, uint32_t* ids) {
    if (n <= 0 || !ids) return;
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    if (!t.built) return;
    for (int i = 0; i < n; ++i) {
        const int index = TakeRecord(t.buffers, t.buffer_count, kVomixMaxBuffers);
        // When the table is full the remaining entries of `ids` keep what the caller put there.
        // Setting them to 0 beforehand makes the failure visible to vomixValidBuffer, as
        // VideoSound_Queue does.
        if (index < 0) return;
        vomixBuffer& b = t.buffers[index];
        b.id = index;
        b.frequency = 0;
        b.channels = 0;
        ids[i] = uint32_t(index);
    }
}

// Invalid ids are skipped one by one, unlike the play and stop calls, where one bad id cancels the
// whole list.
void vomixKillBuffers(int n, const uint32_t* ids) {
    if (n <= 0 || !ids) return;
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    for (int i = 0; i < n; ++i) {
        vomixBuffer* b = Buffer(t, ids[i]);
        if (!b) continue;
        // The data goes through the garbage list. Queue items still pointing at this record are
        // not removed, so a buffer should be off every queue before it is killed; the video sound
        // unqueues or detaches its blocks first.
        AddGarbageLocked(t, b->data);
        b->data = nullptr;
        b->size = 0;
        b->capacity = 0;
        b->id = -1;
    }
}

int vomixValidBuffer(uint32_t id) {
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    return Buffer(t, id) ? 1 : 0;
}

// Replaces a buffer's samples with a copy converted to signed 16-bit; the caller keeps its own
// data. The mixer's side changes only in the locked part at the end. Null data silences the
// present contents and leaves the format alone.
void vomixSetBufferData(uint32_t id, int format, const void* data, uint32_t bytes, int frequency) {
    VomixTables& t = VomixState();
    int channels = 0, value_bytes = 0;
    switch (format) {
        case VOMIX_FORMAT_MONO8: channels = 1; value_bytes = 1; break;
        case VOMIX_FORMAT_MONO16: channels = 1; value_bytes = 2; break;
        case VOMIX_FORMAT_STEREO8: channels = 2; value_bytes = 1; break;
        case VOMIX_FORMAT_STEREO16: channels = 2; value_bytes = 2; break;
        default: break;
    }
    // The copy is made outside the lock (a whole music track can take milliseconds) and swapped in.
    int16_t* fresh = nullptr;
    uint32_t values = 0;
    if (data && channels && frequency > 0) {
        // Counts values across all channels: 8 bytes of 16-bit stereo give 4 values, or two
        // frames. An incomplete last value is dropped, so 5 bytes of 16-bit mono give 2.
        values = bytes / uint32_t(value_bytes);
        if (values) {
            fresh = static_cast<int16_t*>(std::malloc(size_t(values) * 2 + kSpareBytes));
            if (fresh) {
                const uint8_t* in = static_cast<const uint8_t*>(data);
                if (value_bytes == 1) {
                    // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and
                    // 255 becomes 32512.
                    for (uint32_t i = 0; i < values; ++i) fresh[i] = int16_t((int(in[i]) - 128) * 256);
                } else {
                    std::memcpy(fresh, in, size_t(values) * 2);
                }
                std::memset(fresh + values, 0, kSpareBytes);
            } else {
                LogTextF("vomix: no memory for %u samples", values);
            }
        }
    }
    Lock lock(t.lock);
    // The copy made above has no owner yet, so each refusal from here on has to free it.
    if (id >= uint32_t(t.buffer_count)) {
        std::free(fresh);
        return;
    }
    vomixBuffer& b = t.buffers[id];
    if (b.data) {
        // The old sound is cut to 4 bytes of silence before the new arguments are judged, so a
        // refused or failed replacement does not leave the old samples playing.
        b.data[0] = b.data[1] = 0;
        b.size = 4;
    }
    if (!data || b.id != int32_t(id) || !channels || frequency <= 0) {
        if (data && b.id == int32_t(id))
            LogTextF("vomix: buffer %u: refused format 0x%x at %d Hz", id, unsigned(format), frequency);
        std::free(fresh);
        return;
    }
    b.channels = channels;
    b.frequency = frequency;
    if (!values) {
        // A valid format with no complete value makes the buffer empty. The new rate and channel
        // count are already stored, but HasPlayableBuffer passes over it.
        b.size = 0;
        return;
    }
    if (!fresh) return;   // allocation failed: the buffer keeps its two silent frames
    // The old block is retired only now that its replacement exists. Size and capacity are in
    // bytes, hence twice the number of values.
    AddGarbageLocked(t, b.data);
    b.data = fresh;
    b.capacity = values * 2;
    b.size = values * 2;
}

// Each output pointer may be null; for an invalid id none of them is written.
bool vomixGetBufferInfo(uint32_t id, uint32_t* size, int* channels, int* frequency) {
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    const vomixBuffer* b = Buffer(t, id);
    if (!b) return false;
    if (size) *size = b->size;
    if (channels) *channels = b->channels;
    if (frequency) *frequency = b->frequency;
    return true;
}

// ---- Sources

void vomixCreateSounds(int n, uint32_t* ids) {
    if (n <= 0 || !ids) return;
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    if (!t.built) return;
    for (int i = 0; i < n; ++i) {
        const int index = TakeRecord(t.sounds, t.sound_count, kVomixMaxSounds);
        if (index < 0) return;
        // A reused record must not inherit the gain, position or queue of the source that had this
        // number before.
        t.sounds[index] = {};
        t.sounds[index].id = index;
        ids[i] = uint32_t(index);
    }
}

void vomixKillSounds(int n, const uint32_t* ids) {
    if (n <= 0 || !ids) return;
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    for (int i = 0; i < n; ++i) {
        vomixSound* s = Sound(t, ids[i]);
        if (!s) continue;
        // The queue's items go back to the pool with the record, so none is lost.
        ReleaseQueue(t, *s);
        s->current = nullptr;
        s->id = -1;
    }
}

int vomixValidSound(uint32_t id) {
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    return Sound(t, id) ? 1 : 0;
}

// Sets one property of a source; a value outside its range leaves the old one in place. Only the
// offsets count as a change in `changes`; pitch, gain and distances do not.
void vomixSetSoundf(uint32_t id, int param, float value) {
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    vomixSound* s = Sound(t, id);
    if (!s) return;
    switch (param) {
        case VOMIX_PITCH:
            if (value < 0) return;
            // 0.001 in fixed point is 16.384, truncated to 16, so smaller pitches are held at that
            // floor and the stored pitch is never 0.
            s->pitch = value < 0.001f ? 16 : ToFixed14(value);
            break;
        case VOMIX_GAIN:
            if (value < 0) return;
            s->gain = ToFixed14(value);
            break;
        case VOMIX_REFERENCE_DISTANCE:
            // Written as a negation so that NaN is refused along with zero and negative distances.
            // Accepted distances below 1 are raised to 1.
            if (!(value > 0)) return;
            s->reference_distance = value < 1.0f ? 1.0f : value;
            break;
        case VOMIX_MAX_DISTANCE:
            if (!(value > 0)) return;
            s->max_distance = value < 1.0f ? 1.0f : value;
            break;
        case VOMIX_SEC_OFFSET:
        case VOMIX_SAMPLE_OFFSET:
        case VOMIX_BYTE_OFFSET:
            ++s->changes;
            SetOffset(*s, param, value);
            break;
        default: break;
    }
}

void vomixSetSoundi(uint32_t id, int param, int value) {
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    vomixSound* s = Sound(t, id);
    if (!s) return;
    switch (param) {
        case VOMIX_SOURCE_RELATIVE:
            if (value == 0 || value == 1) s->relative = value;
            break;
        case VOMIX_LOOPING:
            if (value == 0 || value == 1) {
                ++s->changes;
                s->looping = value;
            }
            break;
        case VOMIX_BUFFER: {
            // The buffer cannot be exchanged while the source plays or is paused; the caller has
            // to stop or rewind it first.
            if (s->state != VOMIX_STOPPED && s->state != VOMIX_INITIAL) return;
            ++s->changes;
            // The old items are released before a new one is requested, so a source that held one
            // can always be given another, even when the pool was full.
            ReleaseQueue(t, *s);
            vomixBuffer* b = value > 0 ? Buffer(t, uint32_t(value)) : nullptr;
            vomixBufferItem* item = b ? AllocItem(t) : nullptr;
            if (item) {
                item->buffer = b;
                s->type = VOMIX_STATIC;
                s->head = item;
                s->queued = 1;
                s->current = b;
            } else {
                if (b) LogTextF("vomix: no free queue item for source %u", id);
                // Reached for buffer 0, for an invalid id and for a full pool. The type goes back
                // to undetermined, which lets a formerly static source accept vomixSoundQueue
                // again.
                s->processed = 0;
                s->type = VOMIX_UNDETERMINED;
                s->current = nullptr;
            }
            break;
        }
        case VOMIX_SEC_OFFSET:
        case VOMIX_SAMPLE_OFFSET:
        case VOMIX_BYTE_OFFSET:
            ++s->changes;
            SetOffset(*s, param, value);
            break;
        case VOMIX_PITCH:
        case VOMIX_GAIN:
        case VOMIX_REFERENCE_DISTANCE:
        case VOMIX_MAX_DISTANCE:
            // Takes the lock a second time on the same thread, which the recursive mutex allows.
            vomixSetSoundf(id, param, float(value));
            break;
        default: break;
    }
}

void vomixSetSound3f(uint32_t id, int param, float x, float y, float z) {
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    vomixSound* s = Sound(t, id);
    if (!s || param != VOMIX_POSITION) return;   // velocity is accepted and ignored
    s->position[0] = x;
    s->position[1] = y;
    s->position[2] = z;
}

void vomixSetSound3i(uint32_t id, int param, int x, int y, int z) {
    vomixSetSound3f(id, param, float(x), float(y), float(z));
}

void vomixSetSoundfv(uint32_t id, int param, const float* v) {
    if (!v) return;
    if (param == VOMIX_POSITION || param == VOMIX_VELOCITY) vomixSetSound3f(id, param, v[0], v[1], v[2]);
    else vomixSetSoundf(id, param, v[0]);
}

void vomixSetSoundiv(uint32_t id, int param, const int* v) {
    if (!v) return;
    if (param == VOMIX_POSITION || param == VOMIX_VELOCITY) vomixSetSound3i(id, param, v[0], v[1], v[2]);
    else vomixSetSoundi(id, param, v[0]);
}

void vomixGetSoundf(uint32_t id, int param, float* value) {
    if (!value) return;
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    const vomixSound* s = Sound(t, id);
    if (!s) return;
    switch (param) {
        case VOMIX_PITCH: *value = float(s->pitch) / 16384.0f; break;
        case VOMIX_GAIN: *value = float(s->gain) / 16384.0f; break;
        case VOMIX_REFERENCE_DISTANCE: *value = s->reference_distance; break;
        case VOMIX_MAX_DISTANCE: *value = s->max_distance; break;
        case VOMIX_SEC_OFFSET:
        case VOMIX_SAMPLE_OFFSET:
        case VOMIX_BYTE_OFFSET: *value = 0; break;
        default: break;
    }
}

void vomixGetSoundi(uint32_t id, int param, int* value) {
    if (!value) return;
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    const vomixSound* s = Sound(t, id);
    if (!s) return;
    switch (param) {
        // Whole part only: a gain of 0.5 is stored as 8192 and reads as 0 here, while
        // vomixGetSoundf gives 0.5.
        case VOMIX_PITCH: *value = s->pitch / 16384; break;
        case VOMIX_GAIN: *value = s->gain / 16384; break;
        case VOMIX_REFERENCE_DISTANCE: *value = int(s->reference_distance); break;
        case VOMIX_MAX_DISTANCE: *value = int(s->max_distance); break;
        case VOMIX_SEC_OFFSET:
        case VOMIX_SAMPLE_OFFSET:
        case VOMIX_BYTE_OFFSET: *value = 0; break;
        case VOMIX_LOOPING: *value = s->looping; break;
        case VOMIX_SOURCE_RELATIVE: *value = s->relative; break;
        case VOMIX_SOURCE_STATE: *value = s->state; break;
        case VOMIX_SOURCE_TYPE: *value = s->type; break;
        case VOMIX_BUFFERS_QUEUED: *value = s->queued; break;
        // A looping source will need its buffers again, so none is reported as played;
        // vomixSoundUnqueue refuses looping sources to match.
        case VOMIX_BUFFERS_PROCESSED: *value = s->looping ? 0 : s->processed; break;
        case VOMIX_BUFFER: *value = s->current ? s->current->id : 0; break;
        default: break;
    }
}

void vomixGetSound3f(uint32_t id, int param, float* x, float* y, float* z) {
    if (!x || !y || !z || param != VOMIX_POSITION) return;
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    const vomixSound* s = Sound(t, id);
    if (!s) return;
    *x = s->position[0];
    *y = s->position[1];
    *z = s->position[2];
}

void vomixGetSound3i(uint32_t id, int param, int* x, int* y, int* z) {
    if (!x || !y || !z) return;
    // Starts from the caller's own values because vomixGetSound3f writes nothing for an unknown
    // source or parameter. Fractions are cut toward zero, so -1.7 reads as -1.
    float fx = float(*x), fy = float(*y), fz = float(*z);
    vomixGetSound3f(id, param, &fx, &fy, &fz);
    *x = int(std::trunc(fx));
    *y = int(std::trunc(fy));
    *z = int(std::trunc(fz));
}

void vomixGetSoundfv(uint32_t id, int param, float* v) {
    if (!v) return;
    if (param == VOMIX_POSITION) vomixGetSound3f(id, param, &v[0], &v[1], &v[2]);
    else vomixGetSoundf(id, param, v);
}

void vomixGetSoundiv(uint32_t id, int param, int* v) {
    if (!v) return;
    if (param == VOMIX_POSITION) vomixGetSound3i(id, param, &v[0], &v[1], &v[2]);
    else vomixGetSoundi(id, param, v);
}

// The single-source calls pass a list of one, so the validity check and the locking are those of
// the list versions.
void vomixSoundPlay(uint32_t id) { vomixSoundPlayv(1, &id); }
void vomixSoundPause(uint32_t id) { vomixSoundPausev(1, &id); }
void vomixSoundStop(uint32_t id) { vomixSoundStopv(1, &id); }
void vomixSoundRewind(uint32_t id) { vomixSoundRewindv(1, &id); }

void vomixSoundPlayv(int n, const uint32_t* ids) {
    ForEachValid(n, ids, [](vomixSound& s) { ++s.changes; PlayLocked(s); });
}
void vomixSoundPausev(int n, const uint32_t* ids) {
    ForEachValid(n, ids, [](vomixSound& s) { ++s.changes; PauseLocked(s); });
}
void vomixSoundStopv(int n, const uint32_t* ids) {
    ForEachValid(n, ids, [](vomixSound& s) { ++s.changes; StopLocked(s); });
}
void vomixSoundRewindv(int n, const uint32_t* ids) {
    ForEachValid(n, ids, [](vomixSound& s) { ++s.changes; RewindLocked(s); });
}

// Appends buffers in the order given, all or none: ids, formats and pool space are checked before
// the source is touched. It does not start playback, so a source that ran dry needs a new play
// call.
void vomixSoundQueue(uint32_t id, int n, const uint32_t* buffer_ids) {
    if (n <= 0 || !buffer_ids) return;
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    vomixSound* s = Sound(t, id);
    if (!s || s->type == VOMIX_STATIC) return;
    int frequency = 0, channels = 0;
    bool have_format = false;
    // The first queued buffer sets the rate and channel count for the whole queue; with an empty
    // queue the first new buffer does. A 44100 Hz buffer is thus refused behind a 22050 Hz one.
    for (const vomixBufferItem* item = s->head; item; item = item->next)
        if (item->buffer) {
            frequency = item->buffer->frequency;
            channels = item->buffer->channels;
            have_format = true;
            break;
        }
    for (int i = 0; i < n; ++i) {
        const vomixBuffer* b = Buffer(t, buffer_ids[i]);
        if (!b) return;
        if (!have_format) {
            frequency = b->frequency;
            channels = b->channels;
            have_format = true;
        } else if (b->frequency != frequency || b->channels != channels) {
            return;
        }
    }
    if (FreeItemCount(t) < n) {
        LogTextF("vomix: queue item pool full, %d buffers not queued on source %u", n, id);
        return;
    }
    ++s->changes;
    s->type = VOMIX_STREAMING;
    vomixBufferItem* tail = s->head;
    while (tail && tail->next) tail = tail->next;
    for (int i = 0; i < n; ++i) {
        // Not tested for null: the free count was checked above under this same lock.
        vomixBufferItem* item = AllocItem(t);
        item->buffer = Buffer(t, buffer_ids[i]);
        if (tail) {
            tail->next = item;
        } else {
            s->head = item;
            // On an empty queue the first new buffer also becomes the current one.
            s->current = item->buffer;
        }
        tail = item;
    }
    s->queued += n;
}

// Removes the `n` oldest buffers and writes their ids to `buffer_ids`; the buffers themselves live
// on and are the caller's to kill or refill. Asking for more than have been played removes
// nothing. With 5 queued and 3 processed, taking 2 leaves 3 queued and 1 processed.
void vomixSoundUnqueue(uint32_t id, int n, uint32_t* buffer_ids) {
    if (n <= 0 || !buffer_ids) return;
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    vomixSound* s = Sound(t, id);
    if (!s || s->looping || s->processed < n) return;
    ++s->changes;
    for (int i = 0; i < n && s->head; ++i) {
        vomixBufferItem* item = s->head;
        s->head = item->next;
        // A buffer killed while queued is reported as 0, the id that means none.
        buffer_ids[i] = item->buffer ? uint32_t(item->buffer->id < 0 ? 0 : item->buffer->id) : 0;
        FreeItem(t, item);
    }
    s->queued -= n;
    // While the source plays, its current buffer lies beyond the processed ones and must stay;
    // otherwise the new head becomes current.
    if (s->state != VOMIX_PLAYING) s->current = s->head ? s->head->buffer : nullptr;
    s->processed -= n;
}

// ---- Listener

void vomixSetEarf(int param, float value) {
    if (param != VOMIX_GAIN) return;
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    t.ear_gain = ToFixed14(value);   // sign kept: a negative gain plays every source inverted
}

void vomixSetEar3f(int param, float x, float y, float z) {
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    // Orientation has six values, so it is not accepted here and goes through vomixSetEarfv.
    float* to = param == VOMIX_POSITION ? t.ear_position : param == VOMIX_VELOCITY ? t.ear_velocity : nullptr;
    if (!to) return;
    to[0] = x;
    to[1] = y;
    to[2] = z;
}

void vomixSetEarfv(int param, const float* v) {
    if (!v) return;
    if (param == VOMIX_POSITION || param == VOMIX_VELOCITY) {
        vomixSetEar3f(param, v[0], v[1], v[2]);
        return;
    }
    if (param != VOMIX_ORIENTATION) return;
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    for (int i = 0; i < 6; ++i) t.ear_orientation[i] = v[i];
}

void vomixGetEarf(int param, float* value) {
    if (!value || param != VOMIX_GAIN) return;
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    *value = float(t.ear_gain) / 16384.0f;
}

void vomixGetEar3f(int param, float* x, float* y, float* z) {
    if (!x || !y || !z) return;
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    const float* from = param == VOMIX_POSITION ? t.ear_position : param == VOMIX_VELOCITY ? t.ear_velocity : nullptr;
    if (!from) return;
    *x = from[0];
    *y = from[1];
    *z = from[2];
}

void vomixGetEarfv(int param, float* v) {
    if (!v) return;
    if (param == VOMIX_POSITION || param == VOMIX_VELOCITY) {
        vomixGetEar3f(param, &v[0], &v[1], &v[2]);
        return;
    }
    if (param != VOMIX_ORIENTATION) return;
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    for (int i = 0; i < 6; ++i) v[i] = t.ear_orientation[i];
}

// ---- Locking and garbage

void vomixLockSound(uint32_t id) {
    // Returns with the audio lock held, even when the id is invalid, so every call needs a
    // matching vomixUnlockSound on the same thread. It stops all mixing meanwhile, not just that
    // of one source, so keep the span short.
    VomixTables& t = VomixState();
    t.lock.lock();
    if (vomixSound* s = Sound(t, id)) ++s->changes;
}

void vomixUnlockSound(uint32_t) { VomixState().lock.unlock(); }

// Hands a block over for later release. It must come from malloc, since it ends in std::free, and
// the caller must not use it afterwards.
void vomixAddGarbage(void* block) {
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    AddGarbageLocked(t, block);
}

// Frees at most one slot per call, which bounds the work done during a mix; three waiting blocks
// need three calls. The caller holds the lock. Freed slots become null holes that AddGarbageLocked
// reuses, and freeing a hole does nothing.
void CollectGarbage(VomixTables& t) {
    if (t.garbage_count <= 0) return;
    if (t.gc_cycle >= t.garbage_count) t.gc_cycle = 0;
    std::free(t.garbage[t.gc_cycle]);
    t.garbage[t.gc_cycle] = nullptr;
    if (++t.gc_cycle >= t.garbage_count) t.gc_cycle = 0;
}

void vomixGc() {
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    CollectGarbage(t);
}

// Empties the whole list at once, for callers that cannot wait for the one-by-one collection.
void vomixGcAll() {
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    for (int i = 0; i < t.garbage_count; ++i) {
        std::free(t.garbage[i]);
        t.garbage[i] = nullptr;
    }
    t.garbage_count = 0;
    t.gc_cycle = 0;
}

int vomixGarbageCount() {
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    int n = 0;
    // Holes left by the collector lie within garbage_count, so only filled slots are counted.
    for (int i = 0; i < t.garbage_count; ++i)
        if (t.garbage[i]) ++n;
    return n;
}

// Produces one block of output under the lock, with at most kVomixMaxMixSamples samples. Before
// the tables are built it writes silence instead.
void vomixMixMono16(int16_t* out, int count) {
    if (!out || count <= 0) return;
    VomixTables& t = VomixState();
    Lock lock(t.lock);
    if (!t.built) {
        std::memset(out, 0, size_t(count < kVomixMaxMixSamples ? count : kVomixMaxMixSamples) * 2);
        return;
    }
    MixSources(t, std::span<int16_t>(out, size_t(count < kVomixMaxMixSamples ? count : kVomixMaxMixSamples)));
    // Runs after the mix and under the same lock, so each block mixed also releases up to one
    // retired buffer.
    CollectGarbage(t);
}
