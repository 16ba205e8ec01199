#ifndef AUDIO_LOCK_H
#define AUDIO_LOCK_H

// The audio lock of the engine: recursive, a no-op without a registered
// sound driver. Whatever the mixer callback reads is changed under it.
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

#endif
