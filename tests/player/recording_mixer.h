#ifndef RECORDING_MIXER_H
#define RECORDING_MIXER_H

#include <string>
#include <vector>

#include "mixer/mixer.h"

// Mixer test double: keeps the last value of every voice setting and a log
// of the calls, and plays nothing. A voice is active from setup_voice until
// stop_voice (or deactivate).
class RecordingMixer : public Mixer {
public:
	enum {
		VOICES = 128
	};

	struct VoiceState {
		bool active = false;
		Sample_ID sample;
		int start = -1;
		int position = 0; // what get_voice_sample_pos reports while active
		int setups = 0;
		int stops = 0;
		int frequency = -1;
		int panning = -1;
		int volume = -1;
		bool filter_on = false;
		int filter_cutoff = -1;
		int filter_resonance = -1;
		int reverb_send = -1;
		int chorus_send = -1;
		bool sample_queued = false;
		Sample_ID queued_sample;
	};

	VoiceState voices[VOICES];
	ProcessCallback callback = nullptr;
	void *userdata = nullptr;
	int interval_us = -1;
	int reverb_mode = -1;
	int reverb_mode_calls = 0;
	int chorus[4] = { -1, -1, -1, -1 };
	int chorus_calls = 0;
	bool log_enabled = false;
	std::vector<std::string> log; // "setup 3", "volume 3 512" ...

	// runs the player's tick as the mixer would
	void run_callback();
	void deactivate(int p_voice) { voices[p_voice].active = false; }
	// the voice's sample reaches its loop end: a queued sample takes over,
	// a null one ends the voice
	void reach_loop_end(int p_voice);
	int active_voices() const;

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
	int get_max_voices() override { return VOICES; }
	int get_mix_rate() override { return 44100; }
	int process(int p_frames) override;
	int32_t *get_mix_buffer() override { return buffer; }
	void set_mix_rate(int) override {}
	void queue_voice_sample(int p_voice, Sample_ID p_sample) override;

private:
	int32_t buffer[2048] = {};
	bool valid(int p_voice) const { return p_voice >= 0 && p_voice < VOICES; }
	void record(const char *p_what, int p_voice, int p_value = 0);
};

#endif
