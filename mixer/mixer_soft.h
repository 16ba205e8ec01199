#ifndef MIXER_SOFT_H
#define MIXER_SOFT_H

#include <atomic>
#include <cstdint>

#include "core/sample_manager.h"
#include "mixer/mixer.h"
#include "mixer/mixer_soft_chorus.h"
#include "mixer/mixer_soft_loops.h"
#include "mixer/mixer_soft_reverb.h"

// Fixed-point software mixer with 128 voices. Positions and increments are
// 64-bit with FRAC_BITS fraction bits; gains have GAIN_UNITY as unity.
class Mixer_Soft : public Mixer {
public:
	typedef Mixer_Soft_Reverb Reverb;
	typedef Mixer_Soft_Chorus Chorus;
	enum {
		MAX_VOICES = 128,
		MIX_BUFFER_INTS = 4096, // 1024 frames, doubled by oversampling, stereo
		DECLICK_RING_FRAMES = 64,
		DECLICK_TAIL_FRAMES = 32,
		DECLICK_TAIL_SHIFT = 5, // the tail fades out in DECLICK_TAIL_FRAMES = 1 << 5 steps
		FRAC_BITS = Mixer_Soft_Run::FRAC_BITS,
		FRAC_ONE = 1 << FRAC_BITS,
		// increments are computed with this many more fraction bits, then dropped
		INCREMENT_EXTRA_BITS = 8,
		// gains: 1024 = unity; a ramping gain carries RAMP_SCALE more
		GAIN_UNITY = 1 << Mixer_Soft_Run::GAIN_BITS,
		RAMP_SCALE = 1 << Mixer_Soft_Run::RAMP_BITS,
		START_GAIN = GAIN_UNITY / 2, // both gains of a voice just set up
		// total volume times volume, shifted to a gain: centre, and before the pan product
		SURROUND_GAIN_SHIFT = 8,
		PAN_GAIN_SHIFT = 7,
		PAN_FULL = 255, // panning 0 (left) .. 255 (right); voices keep 1..254
		PAN_BITS = 8,
		// chunks shorter than MIN_COEFF_RAMP_FRAMES take new filter
		// coefficients at once
		MIN_COEFF_RAMP_FRAMES = 16,
		CLICK_THRESHOLD = 1000,
		MIN_MIX_RATE = 1,
		MAX_MIX_RATE = 384000,
		DEFAULT_TOTAL_VOLUME = 127
	};

	struct Voice {
		bool active = false;
		Sample_ID sample;
		int32_t frequency = 0;
		int32_t volume = 0;
		int32_t panning = 0;
		int32_t filter_cutoff = 0;
		uint8_t filter_resonance = 0;
		int32_t filter_cached_cutoff = 0;
		uint8_t filter_cached_resonance = 0;
		int32_t filter_cached_rate = 0;
		int32_t filter_prev_coeffs[3] = { 0, 0, 0 };
		int32_t filter_coeffs[3] = { 0, 0, 0 };
		bool filter_on = false;
		bool filter_running = false;
		int32_t reverb_send = 0;
		int32_t chorus_send = 0;
		int32_t left_gain = 0;
		int32_t left_gain_prev = 0;
		int32_t right_gain = 0;
		int32_t right_gain_prev = 0;
		bool backwards = false;
		int64_t position = 0;
		int64_t increment = 0;
		int32_t filter_history[4] = { 0, 0, 0, 0 };
		bool click = false;
		bool just_started = true;
		// taken at the sample's loop end (queue_voice_sample)
		bool sample_queued = false;
		Sample_ID queued_sample;
	};

private:
	Voice voices[MAX_VOICES];

	ProcessCallback process_callback = nullptr;
	void *process_userdata = nullptr;
	int callback_interval_us = 128;
	int frames_to_callback = 0;

	int mix_rate = 44100;
	// settings may be changed from the main thread while a chunk is mixed;
	// every chunk works on one consistent copy of them
	std::atomic<int> interpolation{ 1 };
	std::atomic<bool> volume_ramp{ true };

	int32_t mix_buffer[MIX_BUFFER_INTS];
	int32_t reverb_send_buffer[MIX_BUFFER_INTS];
	int32_t declick_ring[DECLICK_RING_FRAMES * 2];
	int32_t declick_scratch[DECLICK_TAIL_FRAMES * 2];
	// a short loop repeated end to end for one voice's chunk
	enum {
		LOOP_UNROLL_FRAMES = 8192,
		LOOP_UNROLL_MIN_TURNS = 2, // turns of the loop a chunk takes before it is repeated
		LOOP_UNROLL_BYTES = LOOP_UNROLL_FRAMES * 4
	};
	uint8_t loop_unroll[LOOP_UNROLL_BYTES];
	// a loop's last frame and the two it goes on with, read across its end
	enum {
		SEAM_FRAMES = 3,
		MAX_FRAME_BYTES = 4 // 16-bit stereo
	};
	// filtered runs of the voices mixed in mix_chunk wait here; stop_voice
	// and other callers of mix_voice mix at once
	Mixer_Soft_FilterQueue filter_queue;
	bool queue_filters = false;
	int declick_pos = 0;
	int declick_live = 0; // frames from declick_pos on that may hold a tail

	std::atomic<uint16_t> total_volume{ DEFAULT_TOTAL_VOLUME };
	int buffer_fill = 0;
	int active_voice_count = 0;
	uint16_t output_gain = 255;

	std::atomic<bool> oversampling{ false };
	std::atomic<bool> filters{ true };
	std::atomic<bool> effects{ true };
	int effective_rate = 0;
	bool oversampling_active = false;
	std::atomic<bool> clipping{ true };
	std::atomic<bool> declicker{ true };

	struct ChunkSettings {
		int interpolation = 1;
		bool volume_ramp = true;
		bool declicker = true;
		bool filters = true;
		bool effects = true;
		bool clipping = true;
		int total_volume = DEFAULT_TOTAL_VOLUME;
	};
	ChunkSettings chunk_settings;

	int32_t decimator_state[4];

	Mixer_Soft_Chorus chorus;
	Mixer_Soft_Reverb reverb;
	// a voice sent to the chorus ring since the last chunk
	bool chorus_fed = false;
	// frames of chunks since the last one fed: from RING_FRAMES on, the
	// chunk clears have left the whole ring at zero
	int chorus_idle_frames = Mixer_Soft_Chorus::RING_FRAMES;

	SampleManager *sample_manager = nullptr;

	class VoiceRun;

	void latch_settings();
	// the call's increment, gains and filter; r_sample is the voice's sample
	bool prepare_voice(Voice &r_voice, SampleManager::View &r_sample); // false = unplayable
	void mix_prepared_voice(Voice &r_voice, const SampleManager::View &p_sample, int p_frames, int32_t *p_destination);
	void update_filter_coeffs(Voice &r_voice);
	void mix_chunk(int p_frames);
	void apply_output_gain(int32_t *p_buffer, int p_ints);
	void decimate(int p_frames);
	int get_safe_mix_rate() const;

public:
	// Increment for a sample's C-5 rate, a voice frequency and a mix rate
	// (13 fraction bits); 0 when the voice cannot play.
	static int64_t compute_increment(int p_c5_freq, int p_frequency, int p_rate);
	// Left and right gains (1024 = unity) for a total volume, volume and panning.
	static void compute_gains(int p_total_volume, int p_volume, int p_panning, int32_t &r_left, int32_t &r_right);

	void set_process_callback_interval(int p_usec) override;
	void set_process_callback(ProcessCallback p_callback, void *p_userdata) override;

	void setup_voice(int p_voice, Sample_ID p_sample, int p_start) override;
	void stop_voice(int p_voice) override;
	void set_voice_frequency(int p_voice, int p_frequency) override;
	void set_voice_panning(int p_voice, int p_pan) override;
	void set_voice_volume(int p_voice, int p_volume) override;
	void set_voice_filter(int p_voice, bool p_on, int p_cutoff, int p_resonance) override;
	void set_voice_reverb_send(int p_voice, int p_level) override;
	void set_voice_chorus_send(int p_voice, int p_level) override;

	void set_reverb_mode(int p_preset) override;
	void set_chorus_params(int p_delay_ms, int p_separation_ms, int p_depth_ms10, int p_speed_hz10) override;

	int get_voice_sample_pos(int p_voice) override;
	int get_voice_panning(int p_voice) override;
	int get_voice_volume(int p_voice) override;
	Sample_ID get_voice_sample_id(int p_voice) override;
	bool is_voice_active(int p_voice) override;
	int get_active_voice_count() override;
	int get_max_voices() override;
	int get_mix_rate() override;

	int process(int p_frames) override;
	int32_t *get_mix_buffer() override;
	void set_mix_rate(int p_hz) override;
	void queue_voice_sample(int p_voice, Sample_ID p_sample) override;

	// Mixes p_frames frames of one voice into p_destination (stereo int32
	// frames, added to); null means the mix buffer at the current fill.
	virtual void mix_voice(int p_voice, int p_frames, int32_t *p_destination);

	void set_interpolation(int p_interpolation);
	int get_interpolation() const;
	void set_volume_ramp_enabled(bool p_enabled);
	bool is_volume_ramp_enabled() const;
	void set_declicker_enabled(bool p_enabled);
	bool is_declicker_enabled() const;
	void set_filters_enabled(bool p_enabled);
	bool is_filters_enabled() const;
	void set_effects_enabled(bool p_enabled);
	bool is_effects_enabled() const;
	void set_clipping_enabled(bool p_enabled);
	bool is_clipping_enabled() const;
	void set_oversampling_enabled(bool p_enabled);
	bool is_oversampling_enabled() const;
	void set_total_volume(int p_volume);
	int get_total_volume() const;

	Mixer_Soft();
	~Mixer_Soft() override;
	Mixer_Soft(const Mixer_Soft &) = delete;
	Mixer_Soft &operator=(const Mixer_Soft &) = delete;
};

#endif
