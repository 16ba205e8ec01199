/*
 * Reads a sample's frames back once, finds each span's minimum and maximum by brute force, and
 * compares them with what get_peaks returns, stopping at the first mismatch.
 */
#ifndef PEAK_CHECK_H
#define PEAK_CHECK_H

#include "core/sample_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

// The store's peaks of p_id against the frames themselves, channel by
// channel: over the whole sample, every block of the overview, and spans
// that begin and end inside blocks.
inline ::testing::AssertionResult peaks_match_frames(SampleManager *p_store, Sample_ID p_id) {
	const int size = p_store->get_size(p_id);
	const int channels = p_store->is_stereo(p_id) ? 2 : 1;
	if (size <= 0)
		return ::testing::AssertionSuccess();
	std::vector<int16_t> values((size_t)size * channels);
	// A true result means failure, here and from get_peaks below.
	if (p_store->read_frames(p_id, 0, size, values.data()))
		return ::testing::AssertionFailure() << "the frames cannot be read";

	const int block = SampleManager::PEAK_BLOCK_FRAMES;
	// Spans are half-open: the second frame number is excluded.
	std::vector<std::pair<int, int>> spans = { { 0, size } };
	for (int b = 0; b * block < size; b++)
		spans.push_back({ b * block, std::min(size, (b + 1) * block) });
	// Scaling the step bounds the work on long samples: 40000 frames give a step of 100, hence 400
	// spans.
	const int step = std::max(37, size / 400);
	for (int from = 1; from < size; from += step)
		spans.push_back({ from, std::min(size, from + 3 * block + 11) });

	for (const auto &span : spans) {
		for (int c = 0; c < channels; c++) {
			// Inverted limits let the first frame replace both; no span is empty, since each
			// starts below size.
			int lo = 32767, hi = -32768;
			for (int f = span.first; f < span.second; f++) {
				// Channels are interleaved, so in stereo frame 5 of channel 1 is values[11].
				lo = std::min(lo, (int)values[(size_t)f * channels + c]);
				hi = std::max(hi, (int)values[(size_t)f * channels + c]);
			}
			int16_t mn = 0, mx = 0;
			if (p_store->get_peaks(p_id, c, span.first, span.second, mn, mx))
				return ::testing::AssertionFailure() << "peaks of " << span.first << ".." << span.second << " refused";
			if (mn != lo || mx != hi)
				return ::testing::AssertionFailure() << "channel " << c << " frames " << span.first << ".." << span.second
													 << ": peaks " << mn << ".." << mx << ", frames " << lo << ".." << hi;
		}
	}
	return ::testing::AssertionSuccess();
}

#endif
