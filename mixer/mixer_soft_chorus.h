#ifndef MIXER_SOFT_CHORUS_H
#define MIXER_SOFT_CHORUS_H

#include <stdint.h>

// Chorus send effect of the software mixer. Voices add their chorus sends
// into the ring (stereo frames, masked positions); once per chunk the chorus
// reads the ring back through an oscillating delay and adds it to the mix.
//
// Per chunk of n frames, with effects on:
//   prepare(n)                          before the voices are mixed
//   (voices send to get_ring() starting at int index 2 * get_write_pos())
//   process(mix_buffer + buffer_fill, n, effective_rate)   after the declicker
class Mixer_Soft_Chorus {
public:
	enum {
		RING_FRAMES = 8192,
		RING_MASK = RING_FRAMES - 1,
		RING_INTS = RING_FRAMES * 2, // 16384
		RING_INT_MASK = RING_INTS - 1
	};

	// Per-chunk figures derived from the parameters and the rate.
	struct Figures {
		int delay; // frames
		int separation; // frames
		int depth; // frames
		uint32_t period; // frames of one oscillator cycle
		uint32_t phase_step;
	};

private:
	int32_t chorus_ring[RING_INTS];
	int chorus_write_pos = 0; // frame, kept masked with RING_MASK
	uint32_t chorus_lfo_phase = 0;

	int chorus_delay_ms = 6;
	int chorus_separation_ms = 3;
	int chorus_depth_ms10 = 6;
	int chorus_speed_hz10 = 5;

public:
	// delay ms, separation ms, depth in 0.1 ms, speed in 0.1 Hz; stored as given
	void set_params(int p_delay_ms, int p_separation_ms, int p_depth_ms10, int p_speed_hz10);
	int get_delay_ms() const { return chorus_delay_ms; }
	int get_separation_ms() const { return chorus_separation_ms; }
	int get_depth_ms10() const { return chorus_depth_ms10; }
	int get_speed_hz10() const { return chorus_speed_hz10; }

	Figures compute_figures(int p_rate) const;

	// Send bus: RING_INTS ints, frame k at ints 2k and 2k + 1 (index & RING_INT_MASK).
	int32_t *get_ring() { return chorus_ring; }
	const int32_t *get_ring() const { return chorus_ring; }
	// Frame the next mixed frame sends to (0..RING_FRAMES - 1).
	int get_write_pos() const { return chorus_write_pos; }
	uint32_t get_lfo_phase() const { return chorus_lfo_phase; }

	// Clears the ring frames write_pos .. write_pos + n - 1 (wrapping).
	void prepare(int p_frames);
	// Adds the delayed send into p_mix (n stereo frames) and advances the write position by n.
	void process(int32_t *p_mix, int p_frames, int p_rate);
	// What process does while the whole ring holds zeros: the write position
	// and the oscillator advance by n, the mix is left as it is.
	void advance(int p_frames, int p_rate);

	// One oscillator value for a phase: -16384..16383.
	static int lfo(uint32_t p_phase);

	Mixer_Soft_Chorus();
};

#endif
