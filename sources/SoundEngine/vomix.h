// The software mixer: sources play queues of buffers into one mono stream of signed 16-bit samples
// at 22050 Hz, with linear interpolation, a per-source pitch and gain in 14-bit fixed point and
// clamping to 16 bits. The interface follows OpenAL 1.1 (same numbers for parameters, states,
// types and formats).
//
// Threads: the game thread calls everything here except the mix; the platform's audio thread runs
// the mix (vomixMixMono16, through the SDL callback in vomix_sdl.cpp). Both take the mixer's one
// lock (the audio lock) around every read or change of the source, buffer and queue tables, so a
// change made by the game thread is never half seen and never overwritten by the mix. Sample
// memory handed back by the game thread is freed by the audio thread one block per callback (the
// garbage list), or at once when that list is full.
//
// Ids: record 0 of each table is reserved, so id 0 means "none"; every function refuses ids that
// are 0, out of range or released (a get then leaves its output untouched).
#pragma once
#include <cstdint>

// Parameters, states, types and formats (the OpenAL 1.1 numbers).
inline constexpr int VOMIX_SOURCE_RELATIVE = 0x202;
inline constexpr int VOMIX_PITCH = 0x1003;
inline constexpr int VOMIX_POSITION = 0x1004;
inline constexpr int VOMIX_VELOCITY = 0x1006;
inline constexpr int VOMIX_LOOPING = 0x1007;
inline constexpr int VOMIX_BUFFER = 0x1009;
inline constexpr int VOMIX_GAIN = 0x100A;
inline constexpr int VOMIX_ORIENTATION = 0x100F;
inline constexpr int VOMIX_SOURCE_STATE = 0x1010;
inline constexpr int VOMIX_INITIAL = 0x1011;
inline constexpr int VOMIX_PLAYING = 0x1012;
inline constexpr int VOMIX_PAUSED = 0x1013;
inline constexpr int VOMIX_STOPPED = 0x1014;
inline constexpr int VOMIX_BUFFERS_QUEUED = 0x1015;
inline constexpr int VOMIX_BUFFERS_PROCESSED = 0x1016;
inline constexpr int VOMIX_REFERENCE_DISTANCE = 0x1020;
inline constexpr int VOMIX_MAX_DISTANCE = 0x1023;
inline constexpr int VOMIX_SEC_OFFSET = 0x1024;
inline constexpr int VOMIX_SAMPLE_OFFSET = 0x1025;
inline constexpr int VOMIX_BYTE_OFFSET = 0x1026;
inline constexpr int VOMIX_SOURCE_TYPE = 0x1027;
inline constexpr int VOMIX_STATIC = 0x1028;
inline constexpr int VOMIX_STREAMING = 0x1029;
inline constexpr int VOMIX_UNDETERMINED = 0x1030;
inline constexpr int VOMIX_FORMAT_MONO8 = 0x1100;
inline constexpr int VOMIX_FORMAT_MONO16 = 0x1101;
inline constexpr int VOMIX_FORMAT_STEREO8 = 0x1102;
inline constexpr int VOMIX_FORMAT_STEREO16 = 0x1103;

inline constexpr int kVomixOutputRate = 22050;     // Hz, the device rate
inline constexpr int kVomixCallbackSamples = 512;  // samples per audio callback
inline constexpr int kVomixMaxBuffers = 512;       // buffer records, record 0 reserved
inline constexpr int kVomixMaxSounds = 64;         // source records, record 0 reserved
inline constexpr int kVomixMaxItems = 16384;       // queue items over all sources
inline constexpr int kVomixMaxGarbage = 1024;      // blocks waiting for the audio thread
inline constexpr int kVomixMaxMixSamples = 44100;  // most samples one mix call renders

// ---- Library
// Builds the tables and opens the audio output (22050 Hz, signed 16-bit, mono, 512 samples, the
// mixer callback) and starts it. 1 when the output opened; 0 when it did not (the tables work on,
// no callback ever runs). The program's first call.
int vomixInitialize();
// Closes the audio output and frees the tables and every block still waiting to be freed. The
// program's last call; safe without vomixInitialize and when called twice.
void vomixDestroy();
// Builds the tables without opening an audio output: the mix is then driven only by explicit
// vomixMixMono16 calls (tests, benchmarks). vomixDestroy releases them.
void vomixInitializeTables();
// Always 0.
int vomixGetError();

// ---- Buffers
// Creates up to n buffers, writing their ids; with the table full the remaining ids are left as
// they were.
void vomixCreateBuffers(int n, uint32_t* ids);
// Releases n buffers (invalid ids are ignored); their memory is freed by the audio thread later.
void vomixKillBuffers(int n, const uint32_t* ids);
// 1 when id names a buffer in use.
int vomixValidBuffer(uint32_t id);
// Uploads samples in one of the four formats (8-bit unsigned or 16-bit signed, mono or stereo
// interleaved) at `frequency` Hz; the mixer keeps its own 16-bit copy. Null data or an unknown
// format empties the buffer to two silent frames; 0 bytes leaves it with no samples.
void vomixSetBufferData(uint32_t id, int format, const void* data, uint32_t bytes, int frequency);
// Buffer facts for the engine and tests: bytes of 16-bit samples, channels, frequency; false for
// an invalid id.
bool vomixGetBufferInfo(uint32_t id, uint32_t* size, int* channels, int* frequency);

// ---- Sources
void vomixCreateSounds(int n, uint32_t* ids);
void vomixKillSounds(int n, const uint32_t* ids);
int vomixValidSound(uint32_t id);
void vomixSetSoundf(uint32_t id, int param, float value);
void vomixSetSoundi(uint32_t id, int param, int value);
void vomixSetSound3f(uint32_t id, int param, float x, float y, float z);
void vomixSetSound3i(uint32_t id, int param, int x, int y, int z);
void vomixSetSoundfv(uint32_t id, int param, const float* values);
void vomixSetSoundiv(uint32_t id, int param, const int* values);
void vomixGetSoundf(uint32_t id, int param, float* value);
void vomixGetSoundi(uint32_t id, int param, int* value);
void vomixGetSound3f(uint32_t id, int param, float* x, float* y, float* z);
void vomixGetSound3i(uint32_t id, int param, int* x, int* y, int* z);
void vomixGetSoundfv(uint32_t id, int param, float* values);
void vomixGetSoundiv(uint32_t id, int param, int* values);
void vomixSoundPlay(uint32_t id);
void vomixSoundPause(uint32_t id);
void vomixSoundStop(uint32_t id);
void vomixSoundRewind(uint32_t id);
void vomixSoundPlayv(int n, const uint32_t* ids);
void vomixSoundPausev(int n, const uint32_t* ids);
void vomixSoundStopv(int n, const uint32_t* ids);
void vomixSoundRewindv(int n, const uint32_t* ids);
// Appends n buffers (all of the queue's frequency and channel count) to a streaming source;
// nothing is queued when any id fails, the source is static, or the item pool is full (logged).
void vomixSoundQueue(uint32_t id, int n, const uint32_t* buffer_ids);
// Takes n processed buffers off the front of the queue, writing their ids; nothing happens when
// fewer are processed or the source loops.
void vomixSoundUnqueue(uint32_t id, int n, uint32_t* buffer_ids);

// ---- Listener
void vomixSetEarf(int param, float value);
void vomixSetEar3f(int param, float x, float y, float z);
void vomixSetEarfv(int param, const float* values);
void vomixGetEarf(int param, float* value);
void vomixGetEar3f(int param, float* x, float* y, float* z);
void vomixGetEarfv(int param, float* values);

// ---- The mix (audio thread)
// Renders `count` samples (at most kVomixMaxMixSamples; more are left untouched) of every playing
// source into `out`, then frees at most one waiting block. Takes the audio lock.
void vomixMixMono16(int16_t* out, int count);
// The fast inverse square root with one Newton step, as the mix uses it for distances.
float invSqrt(float value);

// ---- Inside the library, exposed for the engine's bookkeeping and tests
// Brackets a game-thread change of a source: takes the audio lock (recursive) and counts the
// change; vomixUnlockSound releases it.
void vomixLockSound(uint32_t id);
void vomixUnlockSound(uint32_t id);
// Hands a block from malloc to the audio thread to free. Safe with a null pointer.
void vomixAddGarbage(void* block);
// Frees the next waiting block (audio thread, end of each mix).
void vomixGc();
// Frees every waiting block.
void vomixGcAll();
// Blocks waiting in the garbage list.
int vomixGarbageCount();
