#ifndef MIXER_SOFT_FILTER_H
#define MIXER_SOFT_FILTER_H

#include <cstdint>

// Two-pole resonant low-pass of the software mixer: coefficients for a
// cutoff, a resonance (0..255) and a mix rate.
//   y = g*x + b0*y1 + b1*y2, coefficients c0 = g, c1 = b0, c2 = b1 scaled by
//   COEFF_SCALE (the scale of the running coefficients of the inner loops);
//   c1 is the scale less c0 and c2, so the three sum to exactly 1.0
class Mixer_Soft_Filter {
public:
	enum {
		DAMPING_TABLE_SIZE = 128,
		COEFF_SCALE = 1 << 22,
		// coefficients are kept within this bound
		COEFF_LIMIT = 1 << 29
	};

	// 10^(-k * 3 / 320), k = resonance >> 1
	static const float damping_table[DAMPING_TABLE_SIZE];

	static void compute_coeffs(int p_cutoff, uint8_t p_resonance, int p_rate, int32_t r_coeffs[3]);
};

#endif
