#include "mixer/mixer_soft_filter.h"

#include <cmath>

#include "core/error_macros.h"
#include "mixer/mixer_soft.h"

const float Mixer_Soft_Filter::damping_table[DAMPING_TABLE_SIZE] = {
	1.00000f, 0.97864f, 0.95774f, 0.93729f, 0.91727f, 0.89768f, 0.87851f, 0.85975f,
	0.84139f, 0.82342f, 0.80584f, 0.78863f, 0.77179f, 0.75530f, 0.73917f, 0.72339f,
	0.70794f, 0.69282f, 0.67803f, 0.66355f, 0.64938f, 0.63551f, 0.62194f, 0.60866f,
	0.59566f, 0.58294f, 0.57049f, 0.55830f, 0.54638f, 0.53471f, 0.52329f, 0.51212f,
	0.50118f, 0.49048f, 0.48000f, 0.46975f, 0.45972f, 0.44990f, 0.44030f, 0.43089f,
	0.42169f, 0.41269f, 0.40387f, 0.39525f, 0.38681f, 0.37855f, 0.37046f, 0.36255f,
	0.35481f, 0.34723f, 0.33982f, 0.33256f, 0.32546f, 0.31851f, 0.31170f, 0.30505f,
	0.29853f, 0.29216f, 0.28592f, 0.27981f, 0.27384f, 0.26799f, 0.26227f, 0.25666f,
	0.25118f, 0.24582f, 0.24057f, 0.23543f, 0.23040f, 0.22548f, 0.22067f, 0.21596f,
	0.21134f, 0.20683f, 0.20241f, 0.19809f, 0.19386f, 0.18972f, 0.18567f, 0.18170f,
	0.17782f, 0.17403f, 0.17031f, 0.16667f, 0.16311f, 0.15963f, 0.15622f, 0.15288f,
	0.14962f, 0.14642f, 0.14330f, 0.14024f, 0.13724f, 0.13431f, 0.13144f, 0.12863f,
	0.12589f, 0.12320f, 0.12057f, 0.11799f, 0.11547f, 0.11301f, 0.11059f, 0.10823f,
	0.10592f, 0.10366f, 0.10144f, 0.09928f, 0.09716f, 0.09508f, 0.09305f, 0.09106f,
	0.08912f, 0.08722f, 0.08535f, 0.08353f, 0.08175f, 0.08000f, 0.07829f, 0.07662f,
	0.07498f, 0.07338f, 0.07182f, 0.07028f, 0.06878f, 0.06731f, 0.06587f, 0.06447f
};

namespace {

static_assert(Mixer_Soft_Filter::COEFF_SCALE == 1 << Mixer_Soft_Run::COEFF_BITS, "targets and running coefficients share a scale");

// Truncates toward zero, keeping hostile inputs inside a range where the
// steps between two sets of coefficients fit 32 bits.
int32_t coeff_to_int(double p_value) {
	const double limit = Mixer_Soft_Filter::COEFF_LIMIT;
	if (!(p_value == p_value)) {
		return 0;
	}
	if (p_value > limit) {
		return (int32_t)limit;
	}
	if (p_value < -limit) {
		return -(int32_t)limit;
	}
	return (int32_t)p_value;
}

} // namespace

void Mixer_Soft_Filter::compute_coeffs(int p_cutoff, uint8_t p_resonance, int p_rate, int32_t r_coeffs[3]) {
	// a cutoff or rate below 1 would make the coefficients undefined
	int cutoff = p_cutoff < 1 ? 1 : p_cutoff;
	int rate = p_rate < 1 ? 1 : p_rate;

	float w = (float)(6.283185307179586 * (double)cutoff);
	double fc = (double)w / (double)rate;
	double d = damping_table[p_resonance >> 1];
	double e = (1.0 - d) * fc;
	if (e > 2.0) {
		e = 2.0;
	}
	double D = (d - e) / fc;
	double E = (1.0 / fc) * (1.0 / fc);

	double g = 1.0 / (1.0 + D + E);
	double b1 = -E * g;

	r_coeffs[0] = coeff_to_int(COEFF_SCALE * g);
	r_coeffs[2] = coeff_to_int(COEFF_SCALE * b1);
	// b0 = 1 - g - b1: c1 takes what the truncated c0 and c2 leave of the
	// scale, so the three sum to unity exactly and 0 Hz keeps its level
	// (a sum a few units off is a gain error of a few parts in c0, which a
	// low cutoff at a high rate makes a percent or more)
	r_coeffs[1] = coeff_to_int((double)COEFF_SCALE - r_coeffs[0] - r_coeffs[2]);
}

void Mixer_Soft::update_filter_coeffs(Voice &r_voice) {
	if (r_voice.filter_cutoff == r_voice.filter_cached_cutoff && r_voice.filter_resonance == r_voice.filter_cached_resonance && effective_rate == r_voice.filter_cached_rate) {
		return;
	}
	Mixer_Soft_Filter::compute_coeffs(r_voice.filter_cutoff, r_voice.filter_resonance, effective_rate, r_voice.filter_coeffs);
	r_voice.filter_cached_cutoff = r_voice.filter_cutoff;
	r_voice.filter_cached_resonance = r_voice.filter_resonance;
	r_voice.filter_cached_rate = effective_rate;
}

void Mixer_Soft::set_voice_filter(int p_voice, bool p_on, int p_cutoff, int p_resonance) {
	if ((unsigned int)p_voice >= MAX_VOICES) {
		ERR_PRINT("Invalid voice index!");
		return;
	}
	Voice &v = voices[p_voice];
	v.filter_on = p_on;
	v.filter_cutoff = p_cutoff;
	v.filter_resonance = (uint8_t)p_resonance;
	if (!p_on) {
		v.filter_prev_coeffs[0] = 0;
		v.filter_prev_coeffs[1] = 0;
		v.filter_prev_coeffs[2] = 0;
	}
}
