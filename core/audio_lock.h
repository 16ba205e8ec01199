#ifndef AUDIO_LOCK_H
#define AUDIO_LOCK_H

// The audio lock of the engine: recursive, a no-op without a registered
// sound driver. Whatever the mixer callback reads is changed under it.
// Taken and released on the main thread only.
void lock_audio();
void unlock_audio();

// Holds the audio lock for a scope.
class AudioLock {
public:
	AudioLock() { lock_audio(); }
	~AudioLock() { unlock_audio(); }
	AudioLock(const AudioLock &) = delete;
	AudioLock &operator=(const AudioLock &) = delete;
};

// True while a scope of the calling thread holds the audio lock (counted
// with or without a driver).
bool is_audio_locked();

// Work that must not lengthen a hold (freeing a large block, say): runs
// p_call(p_data) at once when the lock is free, else right after the
// outermost release. The same pair queued twice runs once. At most
// MAX_AUDIO_UNLOCK_CALLS pairs wait; one more runs at once, under the hold.
typedef void (*AudioUnlockCall)(void *p_data);
const int MAX_AUDIO_UNLOCK_CALLS = 16;
void call_after_audio_unlock(AudioUnlockCall p_call, void *p_data);
// Drops a queued pair that has not run yet.
void cancel_after_audio_unlock(AudioUnlockCall p_call, void *p_data);

// Optional measurement of how long the lock is held, from the outermost
// lock to its release. Off by default; while off it costs one test a hold.
namespace AudioLockProbe {
void set_enabled(bool p_enabled); // switching it on starts a fresh record
bool is_enabled();
void reset();
double get_longest_hold_ms();
int get_hold_count(); // outermost holds timed since the last reset
// The sample store counts the frames it moves or reads while the calling
// thread holds the lock (an entry of its peak overview counting as one);
// the probe keeps the most that one outermost hold moved. Unlike the times,
// the count does not depend on the machine's load.
void count_frames(int p_frames);
int get_most_frames_in_a_hold();
} // namespace AudioLockProbe

#endif
