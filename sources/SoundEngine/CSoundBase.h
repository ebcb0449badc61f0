// Sound objects: one sample played on one back-end channel through one mixer source. The sound
// manager creates one per pair of sample and channel on first use and deletes it when the sample
// is released. A mixer source exists only while the object plays or is paused. Two kinds:
// CSoundMemory decodes the whole file into one mixer buffer at creation; CSoundStream reads its
// file in 16384-byte blocks while it plays, keeping two buffers queued. Game thread only.
#pragma once
#include <cstdint>

class CSoundBase {
public:
    enum State : int32_t { kPlaying = 0, kStopped = 1, kPaused = 2 };

    CSoundBase(int channel, bool three_d, bool no_fade);
    virtual ~CSoundBase();
    CSoundBase(const CSoundBase&) = delete;
    CSoundBase& operator=(const CSoundBase&) = delete;

    virtual int Restart();
    virtual int Play() = 0;
    virtual int Stop();
    virtual int ForceStop();
    virtual void Pause();
    virtual void Resume();
    // Per-frame update: re-applies the volume with the present attenuation while not stopped.
    virtual void Update(unsigned int time_ms) = 0;
    virtual void SetVolume(float volume);   // 0..1
    virtual void SetLoop(bool loop) = 0;

    void SetPosition(float x, float y, float z);
    void SetVelocity(float x, float y, float z);
    void SetFrequencyShift(float pitch);   // requested frequency / base frequency
    void SetShiftedRate(unsigned int rate) { playback_rate_ = rate; }

    int32_t state() const { return state_; }
    bool loop() const { return loop_ != 0; }
    int32_t channel() const { return channel_; }
    float base_frequency() const { return base_frequency_; }
    uint32_t source() const { return source_; }
    uint32_t duration() const { return duration_; }
    float pitch() const { return pitch_; }

protected:
    int InitOpenAlSource(int unused);
    int OutitOpenAlSource();
    void StopOpenAlSourceHack();
    void SendPitch();
    // Expected playing time in ms of `bytes` of data at the playback rate; 0 without a format.
    static uint32_t DurationMs(uint32_t bytes, uint32_t frame_size, uint32_t rate);

    uint32_t source_ = 0;
    float reference_distance_ = 1000.0f;
    float max_distance_ = 20000.0f;
    float pitch_ = 1.0f;
    float base_frequency_ = 11025.0f;
    float volume_ = 1.0f;
    uint32_t duration_ = 0;
    uint32_t start_time_ = 0xFFFFFFFFu;
    uint32_t end_time_ = 0xFFFFFFFFu;
    uint8_t end_time_valid_ = 0;
    int32_t channel_ = 0;
    uint8_t loop_ = 0;
    uint8_t three_d_ = 0;
    uint8_t no_fade_ = 0;
    float position_[3] = {0, 0, 0};
    float velocity_[3] = {0, 0, 0};
    int32_t state_ = kStopped;
    float current_gain_ = -1.0f;
    float sent_pitch_ = 1.0f;
    uint32_t playback_rate_ = 0;
};
