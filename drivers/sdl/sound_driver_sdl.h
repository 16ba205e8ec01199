#ifndef SOUND_DRIVER_SDL_H
#define SOUND_DRIVER_SDL_H

#include "core/sound_driver.h"

#include <SDL/SDL.h>

#include <atomic>

// Audio output through SDL 1.2: pulls frames from the mixer in SDL's audio
// callback and converts them to the device format. Its lock is the engine's
// recursive audio lock. When no device opens, SDL's dummy device takes its
// place: the callback still runs in real time and nothing is heard.
class SoundDriverSDL : public SoundDriver {
public:
	enum {
		MIN_MIX_FREQ = 1000,
		MAX_MIX_FREQ = 384000,
		MIN_BUFFER_SIZE = 1,
		MAX_BUFFER_SIZE = 65535 // SDL's buffer length is 16 bits
	};

private:
	SDL_AudioSpec obtained;
	// written by the audio thread, read and reset by the main thread
	std::atomic<int> peak_left{ 0 };
	std::atomic<int> peak_right{ 0 };
	bool active = false;
	bool silent = false; // no device opened: SDL's dummy device runs the callback
	// started by init_silent: no peaks, the parameters are not written back
	bool sound_off = false;
	SoundDriverParams *params = nullptr;

	int lockcount = 0;
	// unlocks still owed by callers whose lock a finish released
	int released_levels = 0;
	bool in_callback = false;

	static void sdl_callback(void *p_userdata, Uint8 *p_stream, int p_len);
	// reopens SDL's audio on its dummy device; true = failed
	bool open_silent_device(SDL_AudioSpec *p_desired);
	// init (on a device, else silently) or init_silent; true = failed
	bool start(bool p_sound_off);

public:
	void lock() override;
	void unlock() override;
	const char *get_name() override;
	int get_output_peak_left() override;
	int get_output_peak_right() override;
	bool is_active() override;
	bool init() override;
	void finish() override;
	void set_params(SoundDriverParams *p_params) override;
	// SDL's dummy device at fixed settings, whatever the parameters hold
	bool init_silent() override;

	// Fills p_stream (p_len bytes) in the granted format; SDL's audio thread.
	void audio_callback(Uint8 *p_stream, int p_len);

	const SDL_AudioSpec &get_obtained_format() const { return obtained; }
	// active without a sound device: playback runs on, nothing is heard
	bool is_silent() const { return silent; }
	// active through init_silent
	bool is_sound_off() const { return sound_off; }
	int get_lock_count() const { return lockcount; }

	SoundDriverSDL();
	~SoundDriverSDL() override;
};

#endif
