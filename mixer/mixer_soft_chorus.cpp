/*
 * Turns voice sends collected in a ring into a chorus by adding them back to the mix through a
 * moving delay. Clearing, sending and reading share one write position, which only moves once the
 * chunk has been read or skipped. Each chunk therefore needs its ring frames cleared before voices
 * add to them.
 */
#include "mixer/mixer_soft_chorus.h"

#include <string.h>

Mixer_Soft_Chorus::Mixer_Soft_Chorus() {
	memset(chorus_ring, 0, sizeof(chorus_ring));
}

// The ring and the oscillator phase stay as they are, so new values take effect at the next
// process or advance without restarting the sweep.
void Mixer_Soft_Chorus::set_params(int p_delay_ms, int p_separation_ms, int p_depth_ms10, int p_speed_hz10) {
	chorus_delay_ms = p_delay_ms;
	chorus_separation_ms = p_separation_ms;
	chorus_depth_ms10 = p_depth_ms10;
	chorus_speed_hz10 = p_speed_hz10;
}

// At 44100 Hz the default parameters give delay 264, separation 132, depth 26, period 88200 and
// phase_step 48695.
Mixer_Soft_Chorus::Figures Mixer_Soft_Chorus::compute_figures(int p_rate) const {
	Figures f;
	uint32_t r = (uint32_t)p_rate;
	// 32-bit products, unsigned divisions; depth is signed
	f.delay = (int)(((uint32_t)chorus_delay_ms * r) / 1000u);
	f.separation = (int)(((uint32_t)chorus_separation_ms * r) / 1000u);
	f.depth = (int32_t)((uint32_t)chorus_depth_ms10 * r) / 10000;

	// Speeds from song files may be 0, negative or too fast for the rate:
	// limit them so the period is at least one frame.
	uint64_t r10 = (uint64_t)r * 10u;
	uint64_t speed = chorus_speed_hz10 < 1 ? 1u : (uint64_t)chorus_speed_hz10;
	uint64_t period = r10 / speed;
	// Also keeps the division for phase_step away from zero when the rate is 0.
	if (period < 1)
		period = 1;
	f.period = (uint32_t)period;
	f.phase_step = (uint32_t)(4294967295ull / period);
	return f;
}

// Bits 15 to 30 of the phase trace a parabolic arch and the top bit flips it, approximating a sine
// without a table: phase 0x40000000 gives 16383.
int Mixer_Soft_Chorus::lfo(uint32_t p_phase) {
	int32_t t = (int32_t)((p_phase >> 15) & 0xFFFF);
	int32_t p = t * (65535 - t) * 2; // at most 2147418112
	if (p_phase & 0x80000000u)
		p = ~p;
	return p >> 17;
}

void Mixer_Soft_Chorus::prepare(int p_frames) {
	if (p_frames <= 0)
		return;
	if (p_frames > RING_FRAMES)
		p_frames = RING_FRAMES;
	// Splits the clear where the ring ends: from position 8000, 500 frames become 192 at the end
	// and 308 at the start.
	int first = RING_FRAMES - chorus_write_pos;
	if (first > p_frames)
		first = p_frames;
	memset(&chorus_ring[chorus_write_pos * 2], 0, sizeof(int32_t) * 2 * first);
	if (p_frames > first)
		memset(chorus_ring, 0, sizeof(int32_t) * 2 * (p_frames - first));
}

void Mixer_Soft_Chorus::process(int32_t *p_mix, int p_frames, int p_rate) {
	if (p_frames <= 0)
		return;
	Figures f = compute_figures(p_rate);
	// positions in unsigned arithmetic so hostile offsets wrap instead of overflowing
	uint32_t base = (uint32_t)f.delay + (uint32_t)chorus_depth_ms10;
	uint32_t sep = (uint32_t)f.separation;
	uint32_t depth = (uint32_t)f.depth;
	uint32_t pos = (uint32_t)chorus_write_pos;
	uint32_t phase = chorus_lfo_phase;
	const int32_t *ring = chorus_ring;

	for (int i = 0; i < p_frames; i++) {
		int32_t l = lfo(phase);
		// The oscillator peaks near 16384, so the shift by 15 swings the delay by about half the
		// depth: 26 gives -13 to 12 frames.
		int32_t mod = (int32_t)((uint32_t)l * depth) >> 15;
		uint32_t offset = (uint32_t)mod + base;
		uint32_t r = pos - offset;
		// RING_FRAMES is a power of two, so masking a wrapped unsigned difference still finds the
		// right frame.
		uint32_t left_frame = (r - sep) & RING_MASK;
		uint32_t right_frame = r & RING_MASK;
		p_mix[0] = (int32_t)((uint32_t)p_mix[0] + (uint32_t)ring[left_frame * 2]);
		p_mix[1] = (int32_t)((uint32_t)p_mix[1] + (uint32_t)ring[right_frame * 2 + 1]);
		p_mix += 2;
		pos = (pos + 1) & RING_MASK;
		phase += f.phase_step;
	}
	chorus_write_pos = (int)pos;
	chorus_lfo_phase = phase;
}

void Mixer_Soft_Chorus::advance(int p_frames, int p_rate) {
	if (p_frames <= 0)
		return;
	Figures f = compute_figures(p_rate);
	chorus_write_pos = (int)(((uint32_t)chorus_write_pos + (uint32_t)p_frames) & RING_MASK);
	// The product wraps exactly as the repeated additions in process do, so the sweep continues
	// without a jump when sends resume.
	chorus_lfo_phase += (uint32_t)p_frames * f.phase_step;
}
