#include "drivers/sdl/sound_driver_sdl.h"

#include "core/error_macros.h"
#include "mixer/mixer.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

const char *const AUDIO_DRIVER_VARIABLE = "SDL_AUDIODRIVER";
const char *const SILENT_DEVICE_NAME = "dummy";
// the silent output of sound switched off: nothing is heard, so the
// parameters, which may hold what no device takes, are not asked
const int SOUND_OFF_MIX_FREQ = 44100;
const int SOUND_OFF_CHANNELS = 2;
const Uint16 SOUND_OFF_BUFFER_FRAMES = 1024;

} // namespace

SoundDriverSDL::SoundDriverSDL() {
	memset(&obtained, 0, sizeof(obtained));
}

SoundDriverSDL::~SoundDriverSDL() {
	if (active)
		finish();
}

void SoundDriverSDL::lock() {
	if (!active) {
		// inside a scope whose lock a finish released: keep counting its nesting
		if (released_levels > 0)
			released_levels++;
		return;
	}
	ERR_FAIL_COND(lockcount<0);
	if (lockcount == 0) {
		SDL_LockAudio();
		lockcount = 1;
	} else {
		lockcount++;
	}
}

void SoundDriverSDL::unlock() {
	if (!active) {
		if (released_levels > 0)
			released_levels--;
		return;
	}
	ERR_FAIL_COND(lockcount==0);
	lockcount--;
	if (lockcount == 0)
		SDL_UnlockAudio();
}

const char *SoundDriverSDL::get_name() {
	return "SDL Audio";
}

int SoundDriverSDL::get_output_peak_left() {
	return (peak_left.exchange(0, std::memory_order_relaxed) >> 13) & 0xFFFF;
}

int SoundDriverSDL::get_output_peak_right() {
	return (peak_right.exchange(0, std::memory_order_relaxed) >> 13) & 0xFFFF;
}

bool SoundDriverSDL::is_active() {
	return active;
}

bool SoundDriverSDL::init() {
	return start(false);
}

bool SoundDriverSDL::init_silent() {
	return start(true);
}

bool SoundDriverSDL::start(bool p_sound_off) {
	ERR_FAIL_COND_V(active, true);
	ERR_FAIL_COND_V(!params, true);

	SDL_AudioSpec desired;
	memset(&desired, 0, sizeof(desired));
	desired.callback = sdl_callback;
	desired.userdata = this;
	if (p_sound_off) {
		desired.freq = SOUND_OFF_MIX_FREQ;
		desired.format = AUDIO_S16LSB;
		desired.channels = SOUND_OFF_CHANNELS;
		desired.samples = SOUND_OFF_BUFFER_FRAMES;
	} else {
		// SDL would replace 0 by its own default and keeps the buffer length in 16 bits
		ERR_FAIL_COND_V(params->get_mix_freq()<MIN_MIX_FREQ||params->get_mix_freq()>MAX_MIX_FREQ, true);
		ERR_FAIL_COND_V(params->get_buffer_size()<MIN_BUFFER_SIZE||params->get_buffer_size()>MAX_BUFFER_SIZE, true);
		desired.freq = params->get_mix_freq();
		desired.format = params->get_bits() == 0 ? AUDIO_S8 : AUDIO_S16LSB;
		desired.channels = params->is_stereo() ? 2 : 1;
		desired.samples = (Uint16)params->get_buffer_size();
	}

	// the callback reads it from the moment the device opens
	sound_off = p_sound_off;
	silent = false;
	if (p_sound_off) {
		// no device is held while sound is off
		if (open_silent_device(&desired)) {
			sound_off = false;
			return true;
		}
		silent = true;
	} else {
		ERR_FAIL_COND_V(SDL_InitSubSystem( SDL_INIT_AUDIO )<0, true);
		if (SDL_OpenAudio(&desired, &obtained) < 0) {
			fprintf(stderr, "Couldn't open audio: %s\n", SDL_GetError());
			// no device: the same callback runs in real time on SDL's dummy
			// device, so that playback goes on without sound
			if (open_silent_device(&desired))
				return true;
			silent = true;
		}
	}

	if (released_levels > 0) {
		// a caller still holds the lock that a finish released: hold it again
		SDL_LockAudio();
		lockcount = released_levels;
		released_levels = 0;
	}

	SDL_PauseAudio(0);
	active = true;

	if (!sound_off) {
		params->set_buffer_size(obtained.samples);
		params->set_mix_freq(obtained.freq);
		params->set_stereo(obtained.channels == 2);
		params->set_bits(obtained.format == AUDIO_S8 ? 0 : 1);
	}

	peak_left.store(0, std::memory_order_relaxed);
	peak_right.store(0, std::memory_order_relaxed);
	return false;
}

bool SoundDriverSDL::open_silent_device(SDL_AudioSpec *p_desired) {
	SDL_QuitSubSystem(SDL_INIT_AUDIO);
	// SDL offers its dummy device only when it is named in the environment
	const char *chosen = getenv(AUDIO_DRIVER_VARIABLE);
	std::string kept = chosen ? chosen : "";
	setenv(AUDIO_DRIVER_VARIABLE, SILENT_DEVICE_NAME, 1);
	int failed = SDL_InitSubSystem(SDL_INIT_AUDIO);
	if (chosen)
		setenv(AUDIO_DRIVER_VARIABLE, kept.c_str(), 1);
	else
		unsetenv(AUDIO_DRIVER_VARIABLE);
	ERR_FAIL_COND_V(failed<0, true);
	if (SDL_OpenAudio(p_desired, &obtained) < 0) {
		fprintf(stderr, "Couldn't open audio: %s\n", SDL_GetError());
		SDL_QuitSubSystem(SDL_INIT_AUDIO);
		return true;
	}
	return false;
}

void SoundDriverSDL::finish() {
	ERR_FAIL_COND(!active);
	// closing waits for the audio thread, which needs SDL's lock: release it
	// first and remember the levels the callers still owe
	if (lockcount > 0) {
		released_levels += lockcount;
		lockcount = 0;
		SDL_UnlockAudio();
	}
	SDL_CloseAudio();
	SDL_QuitSubSystem(SDL_INIT_AUDIO);
	active = false;
	silent = false;
	sound_off = false;
}

void SoundDriverSDL::set_params(SoundDriverParams *p_params) {
	params = p_params;
}

void SoundDriverSDL::sdl_callback(void *p_userdata, Uint8 *p_stream, int p_len) {
	static_cast<SoundDriverSDL *>(p_userdata)->audio_callback(p_stream, p_len);
}

static inline int32_t abs_peak(int32_t p_v) {
	// full scale of the mix; louder values are clipped on output anyway
	if (p_v < -Mixer::CLIP_MAX)
		return Mixer::CLIP_MAX;
	if (p_v > Mixer::CLIP_MAX)
		return Mixer::CLIP_MAX;
	return p_v < 0 ? -p_v : p_v;
}

static inline int32_t clamp_to(int32_t p_v, int32_t p_min, int32_t p_max) {
	return p_v < p_min ? p_min : (p_v > p_max ? p_max : p_v);
}

namespace {

struct CallbackGuard {
	bool &flag;
	explicit CallbackGuard(bool &p_flag) :
			flag(p_flag) { flag = true; }
	~CallbackGuard() { flag = false; }
};

} // namespace

void SoundDriverSDL::audio_callback(Uint8 *p_stream, int p_len) {
	if (in_callback)
		return;
	CallbackGuard guard(in_callback);

	if (p_len <= 0)
		return;

	Mixer *mixer = params ? params->get_mixer() : nullptr;
	if (!mixer || obtained.channels == 0) {
		memset(p_stream, 0, p_len);
		return;
	}

	mixer->set_mix_rate(obtained.freq);

	if (obtained.format == AUDIO_U8)
		return;

	const bool bits8 = obtained.format == AUDIO_S8;
	const int channels = obtained.channels;
	const int sample_bytes = bits8 ? 1 : 2;
	int frames = p_len / channels / sample_bytes;
	const bool mono = channels == 1;
	const int extra = channels > 2 ? channels - 2 : 0; // channels beyond left and right stay silent

	int32_t max_l = 0;
	int32_t max_r = 0;
	int8_t *out8 = reinterpret_cast<int8_t *>(p_stream);
	int16_t *out16 = reinterpret_cast<int16_t *>(p_stream);

	while (frames > 0) {
		int n = mixer->process(frames);
		if (n <= 0)
			break;
		if (n > frames)
			n = frames;
		const int32_t *b = mixer->get_mix_buffer();

		for (int i = 0; i < n; i++) {
			int32_t l = b[i * 2];
			int32_t r = b[i * 2 + 1];
			int32_t al = abs_peak(l);
			int32_t ar = abs_peak(r);
			if (al > max_l)
				max_l = al;
			if (ar > max_r)
				max_r = ar;

			if (bits8) {
				if (mono) {
					*out8++ = (int8_t)clamp_to((l >> 17) + (r >> 17), -128, 127);
				} else {
					*out8++ = (int8_t)clamp_to(l >> 16, -128, 127);
					*out8++ = (int8_t)clamp_to(r >> 16, -128, 127);
					for (int c = 0; c < extra; c++)
						*out8++ = 0;
				}
			} else {
				if (mono) {
					*out16++ = (int16_t)clamp_to((l >> 9) + (r >> 9), -32768, 32767);
				} else {
					*out16++ = (int16_t)clamp_to(l >> 8, -32768, 32767);
					*out16++ = (int16_t)clamp_to(r >> 8, -32768, 32767);
					for (int c = 0; c < extra; c++)
						*out16++ = 0;
				}
			}
		}
		frames -= n;
	}

	// a mixer that stopped early leaves silence in the rest
	Uint8 *end = bits8 ? reinterpret_cast<Uint8 *>(out8) : reinterpret_cast<Uint8 *>(out16);
	if (end < p_stream + p_len)
		memset(end, 0, (p_stream + p_len) - end);

	// sound switched off: the meters stay at zero
	if (sound_off)
		return;
	if (max_l > peak_left.load(std::memory_order_relaxed))
		peak_left.store(max_l, std::memory_order_relaxed);
	if (max_r > peak_right.load(std::memory_order_relaxed))
		peak_right.store(max_r, std::memory_order_relaxed);
}
