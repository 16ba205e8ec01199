#ifndef SAMPLE_REVERB_H
#define SAMPLE_REVERB_H

#include <cstdint>

// Offline reverberator for sample data: pre-delay with feedback, optional
// high-pass, eight damped combs and four all-passes, then a wet/dry mix.
// One channel at a time, in blocks of at most 1024 frames.
class SampleReverb {
public:
	enum {
		COMBS = 8,
		ALLPASSES = 4,
		MAX_FRAMES = 1024,
		MIN_LINE = 5
	};

private:
	struct Comb {
		int length = 0;
		float *line = nullptr;
		float feedback = 0;
		float damp = 0;
		float filter_state = 0;
		int position = 0;
	};
	struct AllPass {
		int length = 0;
		float *line = nullptr;
		int position = 0;
	};

	Comb combs[COMBS];
	AllPass allpasses[ALLPASSES];
	float *work = nullptr;
	float *predelay_line = nullptr;
	int predelay_length = 0;
	int predelay_pos = 0;
	float hpf_prev_in = 0;
	float hpf_prev_out = 0;

	float room_size = 0.8f;
	float damping = 0.5f;
	float wet = 0;
	float dry = 1;
	float mix_rate = 44100;
	float predelay = 150;
	float predelay_fb = 0.4f;
	float hpf = 0;

	void free_lines();
	void allocate_lines();
	void update_coefficients();

public:
	void set_room_size(float p_size);
	void set_damping(float p_damping);
	void set_wet(float p_wet);
	void set_dry(float p_dry);
	void set_predelay(float p_ms);
	void set_predelay_feedback(float p_feedback);
	void set_hpf(float p_amount);
	void set_mix_rate(float p_rate);

	void process(const float *p_in, float *p_out, int p_frames);

	// A processed value as a 16-bit sample value: clamped, never wrapped.
	static int16_t to_sample_value(float p_value);

	// for inspection
	int get_comb_length(int p_index) const { return combs[p_index].length; }
	int get_allpass_length(int p_index) const { return allpasses[p_index].length; }
	float get_comb_feedback(int p_index) const { return combs[p_index].feedback; }
	float get_comb_damp(int p_index) const { return combs[p_index].damp; }
	float get_hpf() const { return hpf; }

	SampleReverb();
	~SampleReverb();
	SampleReverb(const SampleReverb &) = delete;
	SampleReverb &operator=(const SampleReverb &) = delete;
};

#endif
