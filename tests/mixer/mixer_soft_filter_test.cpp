#include "mixer/mixer_soft_filter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MixerSoftFilter, CoefficientFigures) {
	int32_t c[3];
	Mixer_Soft_Filter::compute_coeffs(5000, 0, 44100, c);
	EXPECT_EQ(c[0], 936);
	EXPECT_EQ(c[1], 5004);
	EXPECT_EQ(c[2], -1845);

	// the same cutoff at another rate gives other coefficients
	int32_t c2[3];
	Mixer_Soft_Filter::compute_coeffs(5000, 0, 88200, c2);
	EXPECT_NE(c2[0], c[0]);
	EXPECT_LT(c2[0], c[0]);
}

TEST(MixerSoftFilter, CoefficientsSumToUnityAtDc) {
	const int cutoffs[] = { 130, 1000, 5000, 10000, 20000 };
	const int resonances[] = { 0, 64, 128, 200, 255 };
	for (int cutoff : cutoffs) {
		for (int res : resonances) {
			int32_t c[3];
			Mixer_Soft_Filter::compute_coeffs(cutoff, (uint8_t)res, 44100, c);
			// each value is truncated, so the sum is within 3 of 4096
			EXPECT_NEAR(c[0] + c[1] + c[2], 4096, 3) << cutoff << " " << res;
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
				EXPECT_LE(std::abs(c[i]), 1 << 19) << cs.cutoff << " " << cs.rate;
			}
		}
	}
}

} // namespace
