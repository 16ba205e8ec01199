#include "mixer/mixer_soft_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "drivers/mempool_malloc.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"

namespace {

TEST(MixerSoftFilter, CoefficientFigures) {
	int32_t c[3];
	Mixer_Soft_Filter::compute_coeffs(5000, 0, 44100, c);
	EXPECT_EQ(c[0], 958862);
	EXPECT_EQ(c[1], 5124884);
	EXPECT_EQ(c[2], -1889442);
	// at a scale of 4096 (ten fraction bits fewer, truncated toward zero)
	EXPECT_EQ(c[0] / 1024, 936);
	EXPECT_EQ(c[1] / 1024, 5004);
	EXPECT_EQ(c[2] / 1024, -1845);

	// the same cutoff at another rate gives other coefficients
	int32_t c2[3];
	Mixer_Soft_Filter::compute_coeffs(5000, 0, 88200, c2);
	EXPECT_NE(c2[0], c[0]);
	EXPECT_LT(c2[0], c[0]);

	// a low cutoff keeps a c0 well above zero, also at twice the rate
	Mixer_Soft_Filter::compute_coeffs(130, 0, 44100, c);
	EXPECT_EQ(c[0], 1412);
	Mixer_Soft_Filter::compute_coeffs(130, 0, 88200, c);
	EXPECT_EQ(c[0], 356);
}

// The three coefficients sum to exactly 1.0 (g + b0 + b1 = 1), whatever the
// truncation of each: a sum a few units short is a gain error at 0 Hz of
// as many parts in c0, and c0 is a few hundred at low cutoffs and high rates.
TEST(MixerSoftFilter, CoefficientsSumToUnityAtDc) {
	const int cutoffs[] = { 130, 1000, 5000, 10000, 20000 };
	const int resonances[] = { 0, 64, 128, 200, 255 };
	const int rates[] = { 22050, 44100, 88200, 192000 };
	for (int rate : rates) {
		for (int cutoff : cutoffs) {
			for (int res : resonances) {
				int32_t c[3];
				Mixer_Soft_Filter::compute_coeffs(cutoff, (uint8_t)res, rate, c);
				EXPECT_EQ(c[0] + c[1] + c[2], Mixer_Soft_Filter::COEFF_SCALE) << cutoff << " Hz, resonance " << res << ", rate " << rate;
			}
		}
	}
}

TEST(MixerSoftFilter, DampingTable) {
	for (int k = 0; k < Mixer_Soft_Filter::DAMPING_TABLE_SIZE; k++) {
		EXPECT_NEAR(Mixer_Soft_Filter::damping_table[k], std::pow(10.0, -k * 3.0 / 320.0), 0.00001) << k;
	}
	EXPECT_FLOAT_EQ(Mixer_Soft_Filter::damping_table[0], 1.0f);
	EXPECT_FLOAT_EQ(Mixer_Soft_Filter::damping_table[63], 0.25666f);
	EXPECT_FLOAT_EQ(Mixer_Soft_Filter::damping_table[127], 0.06447f);

	// resonance 126 and 127 share an entry, as do 254 and 255
	int32_t a[3], b[3];
	Mixer_Soft_Filter::compute_coeffs(3000, 126, 44100, a);
	Mixer_Soft_Filter::compute_coeffs(3000, 127, 44100, b);
	EXPECT_EQ(a[0], b[0]);
	EXPECT_EQ(a[1], b[1]);
	Mixer_Soft_Filter::compute_coeffs(3000, 254, 44100, a);
	Mixer_Soft_Filter::compute_coeffs(3000, 255, 44100, b);
	EXPECT_EQ(a[2], b[2]);
}

// The filtered values of p_data (16-bit mono, one value a frame, gain 1.0).
std::vector<int32_t> filter_values(const std::vector<int16_t> &p_data, const int32_t p_coeffs[3]) {
	typedef Mixer_Soft_Run R;
	const int frames = (int)p_data.size() - 1; // the last value only guards
	std::vector<int32_t> dst(2 * frames, 0);
	int32_t history[4] = { 0, 0, 0, 0 };
	R run;
	run.src = p_data.data();
	run.inc = R::FRAC_ONE;
	run.count = frames;
	run.dst = dst.data();
	run.gain_left = 1 << R::GAIN_BITS;
	run.gain_right = 1 << R::GAIN_BITS;
	std::copy(p_coeffs, p_coeffs + 3, run.coeffs);
	run.history = history;
	mixer_soft_get_loop(R::FEATURE_16BITS | R::FEATURE_FILTER)(run);
	std::vector<int32_t> out(frames);
	for (int i = 0; i < frames; i++) {
		out[i] = dst[2 * i];
	}
	return out;
}

// Runs a constant value through the filter of a cutoff and resonance at a
// rate for one second; returns the last output.
int32_t settle(int16_t p_value, int p_cutoff, int p_resonance, int p_rate) {
	int32_t c[3];
	Mixer_Soft_Filter::compute_coeffs(p_cutoff, (uint8_t)p_resonance, p_rate, c);
	return filter_values(std::vector<int16_t>(p_rate + 1, p_value), c).back();
}

// The filter passes 0 Hz unchanged also where c0 is small: the lowest cutoff
// at high rates (up to a doubled 96000 Hz), where whole-number outputs in
// the recurrence kept a constant far below itself (or at 0). What remains is
// the truncation of each output, which can hold the level below the input
// by at most COEFF_SCALE / (c0 << HISTORY_BITS), and never above it.
TEST(MixerSoftFilter, LowCutoffsKeepTheLevelAtDc) {
	const int rates[] = { 22050, 44100, 88200, 96000, 192000 };
	const int resonances[] = { 0, 100, 254 };
	const int16_t values[] = { 32767, 10000, 300, -300, -10000, -32768 };
	for (int rate : rates) {
		for (int res : resonances) {
			int32_t c[3];
			Mixer_Soft_Filter::compute_coeffs(130, (uint8_t)res, rate, c);
			const int band = (int)(Mixer_Soft_Filter::COEFF_SCALE / ((int64_t)c[0] << Mixer_Soft_Run::HISTORY_BITS)) + 1;
			for (int16_t x : values) {
				const int32_t y = settle(x, 130, res, rate);
				EXPECT_LE(y, x) << rate << " Hz, resonance " << res << ", value " << x;
				EXPECT_GE(y, x - band) << rate << " Hz, resonance " << res << ", value " << x;
			}
		}
	}
	EXPECT_NEAR(settle(20000, 5000, 255, 44100), 20000, 5);
}

// The loudest resonance, a full-scale square near the cutoff, stays within
// the range of the filter history at the lowest and highest cutoffs: the
// output follows the same coefficients in floating point.
TEST(MixerSoftFilter, FullScaleResonanceStaysInRange) {
	const int rates[] = { 22050, 44100, 88200 };
	const int cutoffs[] = { 130, 5198 };
	for (int rate : rates) {
		for (int cutoff : cutoffs) {
			int32_t c[3];
			Mixer_Soft_Filter::compute_coeffs(cutoff, 255, rate, c);
			const int half = std::max(1, (int)std::lround(rate / (2.0 * cutoff)));
			std::vector<int16_t> data(20001);
			for (size_t i = 0; i < data.size(); i++) {
				data[i] = (i / half) & 1 ? -32768 : 32767;
			}
			const std::vector<int32_t> out = filter_values(data, c);
			double y1 = 0, y2 = 0, peak = 0, worst = 0;
			for (size_t i = 0; i < out.size(); i++) {
				const double y = (c[0] * (double)data[i] + c[1] * y1 + c[2] * y2) / Mixer_Soft_Filter::COEFF_SCALE;
				y2 = y1;
				y1 = y;
				peak = std::max(peak, std::abs(y));
				worst = std::max(worst, std::abs(y - out[i]));
			}
			EXPECT_GT(peak, 200000.0) << rate << " " << cutoff;
			EXPECT_LT(worst, peak * 0.001) << rate << " " << cutoff;
		}
	}
}

// A filtered note keeps its level when oversampling doubles the rate: a
// 110 Hz square under a 130 Hz cutoff, which went silent at 88200 Hz.
TEST(MixerSoftFilter, LowCutoffNoteSoundsWithOversampling) {
	MemPool_Malloc mempool;
	SampleManager_MemPool samples;
	const int PERIOD = 400, AMPLITUDE = 6000, FRAMES = 8000;
	std::vector<int16_t> square(PERIOD * 10);
	for (size_t i = 0; i < square.size(); i++) {
		square[i] = (i % PERIOD) < PERIOD / 2 ? AMPLITUDE : -AMPLITUDE;
	}
	Sample_ID id = samples.create(true, false, (int)square.size());
	samples.store_data(id, 0, square.data(), (int)square.size());
	samples.set_c5_freq(id, 44100);
	samples.set_loop_begin(id, 0);
	samples.set_loop_end(id, (int)square.size());
	samples.set_loop_type(id, SampleManager::LOOP_FORWARD);

	auto peak = [&](bool p_oversampling, int p_resonance) {
		Mixer_Soft mixer;
		mixer.set_mix_rate(44100);
		mixer.set_oversampling_enabled(p_oversampling);
		mixer.set_volume_ramp_enabled(false);
		mixer.set_declicker_enabled(false);
		mixer.set_effects_enabled(false);
		mixer.set_total_volume(512);
		mixer.setup_voice(0, id, 0);
		mixer.set_voice_frequency(0, Mixer::C5_FREQUENCY);
		mixer.set_voice_panning(0, Mixer::PAN_SURROUND);
		mixer.set_voice_volume(0, 512);
		mixer.set_voice_filter(0, true, 130, p_resonance);
		int32_t top = 0;
		for (int done = 0; done < FRAMES; done += 500) {
			mixer.process(500);
			const int32_t *buf = mixer.get_mix_buffer();
			for (int i = 0; done >= FRAMES / 2 && i < 500; i++) {
				top = std::max(top, std::abs(buf[2 * i]) / 255);
			}
		}
		return top;
	};
	// peaks of the same filter in floating point: 8246 and 18580
	const struct {
		int resonance;
		int32_t peak;
	} cases[] = { { 0, 8246 }, { 100, 18580 } };
	for (const auto &c : cases) {
		const int32_t base = peak(false, c.resonance);
		const int32_t over = peak(true, c.resonance);
		EXPECT_NEAR(base, c.peak, c.peak / 100) << c.resonance;
		EXPECT_NEAR(over, base, base / 50) << c.resonance;
	}
	samples.destroy(id);
}

// A new note on a voice starts at its own filter: its first chunk does not
// glide from the coefficients of the note it replaces (a bright, resonant
// filter gave the note a burst at its start), and plays as on a fresh voice
// when the old note left the history at rest.
TEST(MixerSoftFilter, NewNoteStartsAtItsOwnFilter) {
	MemPool_Malloc mempool;
	SampleManager_MemPool samples;
	const int FRAMES = 4000, CHUNK = 500;
	std::vector<int16_t> silence(FRAMES, 0), square(FRAMES);
	for (size_t i = 0; i < square.size(); i++) {
		square[i] = (i / 50) & 1 ? -20000 : 20000;
	}
	auto make = [&](const std::vector<int16_t> &p_data) {
		Sample_ID id = samples.create(true, false, (int)p_data.size());
		samples.store_data(id, 0, p_data.data(), (int)p_data.size());
		samples.set_c5_freq(id, 44100);
		return id;
	};
	const Sample_ID quiet = make(silence), loud = make(square);

	auto first_chunk = [&](bool p_after_other_note) {
		Mixer_Soft mixer;
		mixer.set_mix_rate(44100);
		mixer.set_volume_ramp_enabled(false);
		mixer.set_declicker_enabled(false);
		mixer.set_effects_enabled(false);
		mixer.set_total_volume(512);
		mixer.set_process_callback_interval(1000000);
		auto note = [&](Sample_ID p_id, int p_cutoff, int p_resonance) {
			mixer.setup_voice(0, p_id, 0);
			mixer.set_voice_frequency(0, Mixer::C5_FREQUENCY);
			mixer.set_voice_panning(0, Mixer::PAN_SURROUND);
			mixer.set_voice_volume(0, 512);
			mixer.set_voice_filter(0, true, p_cutoff, p_resonance);
		};
		if (p_after_other_note) {
			note(quiet, 5000, 127);
			mixer.process(CHUNK);
			mixer.process(CHUNK);
		}
		note(loud, 130, 0);
		mixer.process(CHUNK);
		const int32_t *buf = mixer.get_mix_buffer();
		return std::vector<int32_t>(buf, buf + 2 * CHUNK);
	};
	const std::vector<int32_t> fresh = first_chunk(false);
	EXPECT_EQ(first_chunk(true), fresh);
	samples.destroy(quiet);
	samples.destroy(loud);
}

// Values that reach the filter from files or settings give bounded
// coefficients instead of undefined conversions.
TEST(MixerSoftFilter, HostileInputsStayBounded) {
	struct Case {
		int cutoff, rate;
	} cases[] = { { 0, 44100 }, { -500, 44100 }, { 5000, 0 }, { 5000, -44100 }, { 2000000000, 8000 }, { 1, 384000 } };
	for (const Case &cs : cases) {
		for (int res = 0; res < 256; res += 51) {
			int32_t c[3] = { 12345, 12345, 12345 };
			Mixer_Soft_Filter::compute_coeffs(cs.cutoff, (uint8_t)res, cs.rate, c);
			for (int i = 0; i < 3; i++) {
				EXPECT_LE(std::abs(c[i]), Mixer_Soft_Filter::COEFF_LIMIT) << cs.cutoff << " " << cs.rate;
			}
		}
	}
}

} // namespace
