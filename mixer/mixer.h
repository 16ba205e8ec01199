#ifndef MIXER_H
#define MIXER_H

#include <cstdint>

#include "core/sample_manager.h"

// Voice mixer driven by the player and pulled by the sound driver.
//
// Units:
//  - frequency: 1/256 Hz of the note's pitch; 66976 (C-5) plays a sample at
//    its C-5 rate.
//  - volume 0..512; panning 0..255 left to right (stored as 1..254), 512 is
//    surround.
//  - effect sends 0..255 (level/256), 0 = none.
//  - filter: cutoff in Hz, resonance 0..255.
//  - mix buffer: int32 stereo frames (left, right), at most 1024 per call,
//    clipped to ±CLIP_MAX (24-bit full scale).
class Mixer {
public:
	typedef void (*ProcessCallback)(void *p_userdata);

	enum {
		PAN_SURROUND = 512,
		MAX_VOLUME = 512,
		C5_FREQUENCY = 66976, // frequency of the note C-5
		MAX_PROCESS_FRAMES = 1024,
		CLIP_MAX = 8388607,
	};

	// Microseconds of mixed audio between two calls of the process callback.
	virtual void set_process_callback_interval(int p_usec) = 0;
	// Null disables the callback.
	virtual void set_process_callback(ProcessCallback p_callback, void *p_userdata) = 0;

	virtual void setup_voice(int p_voice, Sample_ID p_sample, int p_start) = 0;
	virtual void stop_voice(int p_voice) = 0;
	virtual void set_voice_frequency(int p_voice, int p_frequency) = 0;
	virtual void set_voice_panning(int p_voice, int p_pan) = 0;
	virtual void set_voice_volume(int p_voice, int p_volume) = 0;
	virtual void set_voice_filter(int p_voice, bool p_on, int p_cutoff, int p_resonance) = 0;
	virtual void set_voice_reverb_send(int p_voice, int p_level) = 0;
	virtual void set_voice_chorus_send(int p_voice, int p_level) = 0;

	virtual void set_reverb_mode(int p_preset) = 0; // 0..8
	// delay ms, separation ms, depth in 0.1 ms, speed in 0.1 Hz
	virtual void set_chorus_params(int p_delay_ms, int p_separation_ms, int p_depth_ms10, int p_speed_hz10) = 0;

	virtual int get_voice_sample_pos(int p_voice) = 0;
	virtual int get_voice_panning(int p_voice) = 0;
	virtual int get_voice_volume(int p_voice) = 0;
	virtual Sample_ID get_voice_sample_id(int p_voice) = 0;
	virtual bool is_voice_active(int p_voice) = 0;
	virtual int get_active_voice_count() = 0;
	virtual int get_max_voices() = 0;
	virtual int get_mix_rate() = 0;

	// Mixes min(p_frames, 1024) frames into the mix buffer and returns the count.
	virtual int process(int p_frames) = 0;
	virtual int32_t *get_mix_buffer() = 0;
	virtual void set_mix_rate(int p_hz) = 0;

	// The voice goes on with p_sample where its own sample next reaches the
	// end of its loop (its end, without a loop), at the step it plays at
	// (its frequency turns to the new sample's C-5 rate): from the new
	// sample's loop begin, round that loop. A sample without a
	// loop, or a null id, ends the voice there. Queueing the sample the voice
	// plays drops a queued one, as setup_voice and stop_voice do; an idle
	// voice takes nothing.
	virtual void queue_voice_sample(int p_voice, Sample_ID p_sample) = 0;

	virtual ~Mixer() {}
};

#endif
