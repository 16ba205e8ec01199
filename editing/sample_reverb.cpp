/*
 * Turns blocks of float samples into reverberated ones through delay lines whose lengths follow
 * the mix rate. The constructor leaves the object ready for 44100 Hz, with a mix that passes the
 * input through dry; the setters then shape the sound. Delay lines and filter memories carry over
 * between process calls, so the blocks of a channel must come in order, and silence fed afterwards
 * brings out the tail.
 */
#include "editing/sample_reverb.h"

#include <cmath>

namespace {

const float comb_tunings[SampleReverb::COMBS] = {
	1116 / 44100.0f, 1188 / 44100.0f, 1277 / 44100.0f, 1356 / 44100.0f,
	1422 / 44100.0f, 1491 / 44100.0f, 1557 / 44100.0f, 1617 / 44100.0f
};
const float allpass_tunings[SampleReverb::ALLPASSES] = {
	225 / 44100.0f, 341 / 44100.0f, 441 / 44100.0f, 556 / 44100.0f
};

int line_length(float p_rate, float p_tuning) {
	// Very short results are raised to MIN_LINE, so a low rate cannot give an empty line: 100 Hz
	// with 225 / 44100 truncates to 0 and becomes 5.
	int len = (int)((double)p_rate * (double)p_tuning);
	return len <= 4 ? (int)SampleReverb::MIN_LINE : len;
}

// rates below 1 Hz would divide by zero in the coefficients
float safe_rate(float p_rate) {
	return p_rate < 1.0f ? 1.0f : p_rate;
}

} // namespace

void SampleReverb::free_lines() {
	for (Comb &c : combs) {
		delete[] c.line;
		c.line = nullptr;
	}
	for (AllPass &a : allpasses) {
		delete[] a.line;
		a.line = nullptr;
	}
	delete[] predelay_line;
	predelay_line = nullptr;
}

void SampleReverb::allocate_lines() {
	// Makes repeated calls possible without leaking; the new lines start zeroed, so any stored
	// echo is dropped.
	free_lines();
	for (int i = 0; i < COMBS; i++) {
		combs[i].length = line_length(mix_rate, comb_tunings[i]);
		combs[i].line = new float[combs[i].length]();
		combs[i].position = 0;
	}
	for (int i = 0; i < ALLPASSES; i++) {
		allpasses[i].length = line_length(mix_rate, allpass_tunings[i]);
		allpasses[i].line = new float[allpasses[i].length]();
		allpasses[i].position = 0;
	}
	predelay_length = (int)(safe_rate(mix_rate) * 0.5f + 1);
	predelay_line = new float[predelay_length]();
	predelay_pos = 0;
}

void SampleReverb::update_coefficients() {
	// Room size 0 to 1 maps to 0.7 to 0.98, and 0.8 gives 0.924. Staying below 1 makes the comb
	// loops die away.
	float feedback = room_size * 0.28f + 0.7f;
	if (feedback < 0.7f)
		feedback = 0.7f;
	if (feedback > 0.98f)
		feedback = 0.98f;
	float d = damping * 0.5f + 0.5f;
	// damp is the weight of the old filter state in each comb. A higher damping setting makes it
	// smaller, so less is smoothed away; 0.5 at 44100 Hz gives about 0.449.
	float damp = (float)std::exp(-62831.853071795864 * d * d / safe_rate(mix_rate));
	for (Comb &c : combs) {
		c.feedback = feedback;
		c.damp = damp;
	}
}

void SampleReverb::set_room_size(float p_size) {
	room_size = p_size;
	update_coefficients();
}

void SampleReverb::set_damping(float p_damping) {
	damping = p_damping;
	update_coefficients();
}

void SampleReverb::set_wet(float p_wet) {
	wet = p_wet;
}

void SampleReverb::set_dry(float p_dry) {
	dry = p_dry;
}

void SampleReverb::set_predelay(float p_ms) {
	predelay = p_ms;
}

void SampleReverb::set_predelay_feedback(float p_feedback) {
	predelay_fb = p_feedback;
}

void SampleReverb::set_hpf(float p_amount) {
	hpf = p_amount < 0 ? 0 : (p_amount > 1 ? 1 : p_amount);
}

void SampleReverb::set_mix_rate(float p_rate) {
	mix_rate = p_rate;
	allocate_lines();
}

void SampleReverb::process(const float *p_in, float *p_out, int p_frames) {
	// Frames beyond MAX_FRAMES are not processed, so longer data must be split. p_out must not be
	// p_in, because it is cleared before the dry mix reads the input again.
	int n = p_frames > MAX_FRAMES ? (int)MAX_FRAMES : p_frames;
	if (n <= 0)
		return;

	int p = (int)std::lround(mix_rate * predelay * 0.001f);
	if (p < 10)
		p = 10;
	// The delay has to fit the ring, which holds about half a second.
	if (p > predelay_length - 1)
		p = predelay_length - 1;
	for (int i = 0; i < n; i++) {
		if (predelay_pos >= predelay_length)
			predelay_pos = 0;
		int r = predelay_pos - p;
		if (r < 0)
			r += predelay_length;
		float x = predelay_fb * predelay_line[r] + p_in[i];
		predelay_line[predelay_pos] = x;
		work[i] = x;
		p_out[i] = 0;
		predelay_pos++;
	}

	if (hpf > 0) {
		float a = (float)std::exp(-37699.11184307752 * hpf / safe_rate(mix_rate));
		for (int i = 0; i < n; i++) {
			// Passes on changes and lets a constant level decay to zero.
			float y = (1 + a) / 2 * (work[i] - hpf_prev_in) + a * hpf_prev_out;
			hpf_prev_in = work[i];
			hpf_prev_out = y;
			work[i] = y;
		}
	}

	for (Comb &c : combs) {
		for (int i = 0; i < n; i++) {
			if (c.position >= c.length)
				c.position = 0;
			// The combs run in parallel: each reads the same work buffer and adds its delayed,
			// low-passed output to p_out.
			float s = (1 - c.damp) * c.feedback * c.line[c.position] + c.damp * c.filter_state;
			c.filter_state = s;
			c.line[c.position] = work[i] + s;
			p_out[i] += s;
			c.position++;
		}
	}

	for (AllPass &a : allpasses) {
		for (int i = 0; i < n; i++) {
			if (a.position >= a.length)
				a.position = 0;
			float b = a.line[a.position];
			// The all-passes run in series, each rewriting p_out for the next.
			float y = b * 0.7f + p_out[i];
			a.line[a.position] = y;
			p_out[i] = b - y * 0.7f;
			a.position++;
		}
	}

	for (int i = 0; i < n; i++)
		p_out[i] = wet * p_out[i] * 0.6f + dry * p_in[i];
}

SampleReverb::SampleReverb() {
	work = new float[MAX_FRAMES]();
	allocate_lines();
	update_coefficients();
}

SampleReverb::~SampleReverb() {
	free_lines();
	delete[] work;
}

int16_t SampleReverb::to_sample_value(float p_value) {
	// Written as a negated test so that NaN, which fails every comparison, is caught before the
	// integer cast.
	if (!(p_value > -32768.0f))
		return p_value != p_value ? 0 : -32768; // NaN is silence
	if (p_value >= 32767.0f)
		return 32767;
	return (int16_t)p_value;
}
