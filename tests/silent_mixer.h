/*
 * Stands in where a Mixer is required but no sound is wanted: settings are dropped, so they cannot
 * be read back, and queries give fixed answers.
 */
#ifndef TESTS_SILENT_MIXER_H
#define TESTS_SILENT_MIXER_H

#include "mixer/mixer.h"

// A mixer that plays nothing and counts nothing: enough for a player that
// only previews cells; tests override what they watch.
class SilentMixer : public Mixer {
public:
	void set_process_callback_interval(int) override {}
	// The callback is not kept, so process() drives no ticks; a test that needs them has to call
	// it itself.
	void set_process_callback(ProcessCallback, void *) override {}
	void setup_voice(int, Sample_ID, int) override {}
	void stop_voice(int) override {}
	void set_voice_frequency(int, int) override {}
	void set_voice_panning(int, int) override {}
	void set_voice_volume(int, int) override {}
	void set_voice_filter(int, bool, int, int) override {}
	void set_voice_reverb_send(int, int) override {}
	void set_voice_chorus_send(int, int) override {}
	void set_reverb_mode(int) override {}
	void set_chorus_params(int, int, int, int) override {}
	int get_voice_sample_pos(int) override { return 0; }
	int get_voice_panning(int) override { return 128; }
	int get_voice_volume(int) override { return 0; }
	Sample_ID get_voice_sample_id(int) override { return Sample_ID(); }
	bool is_voice_active(int) override { return false; }
	int get_active_voice_count() override { return 0; }
	int get_max_voices() override { return 128; }
	int get_mix_rate() override { return 44100; }
	// Claims that all requested frames were mixed, without touching the buffer.
	int process(int p_frames) override { return p_frames; }
	int32_t *get_mix_buffer() override { return buffer; }
	void set_mix_rate(int) override {}
	void queue_voice_sample(int, Sample_ID) override {}

private:
	// Zeroed at construction and not written here, so it reads as silence; it holds 2048 values
	// whatever frame count is passed to process().
	int32_t buffer[2048] = {};
};

#endif
