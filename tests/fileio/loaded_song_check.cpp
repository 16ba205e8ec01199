/*
 * Checks that a loaded song's cells hold values in range and that its sample data agrees with the
 * store. Patterns come first, then sample slots, and a failure names its pattern, row and channel
 * or its slot. A failed ASSERT leaves only this function, so the calling test runs on.
 */
#include "tests/fileio/loaded_song_check.h"

#include <gtest/gtest.h>

#include "core/sample_manager.h"
#include "song/pattern.h"
#include "song/song.h"
#include "tests/mixer/peak_check.h"

void expect_loaded_song_sane(Song &p_song, SampleManager *p_store) {
	for (int p = 0; p < Song::MAX_PATTERNS; p++) {
		Pattern *pattern = p_song.get_pattern(p);
		if (pattern->is_empty())
			continue;
		for (int r = 0; r < pattern->get_length(); r++) {
			for (int c = 0; c < Pattern::WIDTH; c++) {
				Note n = pattern->get_note(c, r);
				ASSERT_TRUE(n.note < Note::NOTES || n.note == Note::CUT || n.note == Note::OFF || n.note == Note::EMPTY) << p << "/" << r << "/" << c;
				ASSERT_TRUE(n.instrument < Song::MAX_INSTRUMENTS || n.instrument == Note::NO_INSTRUMENT) << p << "/" << r << "/" << c;
				ASSERT_TRUE(n.volume <= VolumeColumn::TONE_LAST || n.volume == Note::NO_VOLUME) << p << "/" << r << "/" << c;
				ASSERT_TRUE(n.command <= CMD_KEY_OFF || n.command == CMD_NONE) << p << "/" << r << "/" << c;
			}
		}
	}
	for (int i = 0; i < Song::MAX_SAMPLES; i++) {
		Sample_ID id = p_song.get_sample(i)->get_sample_id();
		if (id.is_null())
			continue;
		// Stops here on a dead id, before the store is asked about its data.
		ASSERT_TRUE(p_store->check(id)) << i;
		int size = p_store->get_size(id);
		EXPECT_GT(size, 0) << i;
		EXPECT_TRUE(peaks_match_frames(p_store, id)) << i; // the loader wrote through the store
		if (p_store->get_loop_type(id) != SampleManager::LOOP_NONE) {
			// The end may equal the size: 50 to 100 passes for 100 frames, 100 to 100 does not.
			EXPECT_GE(p_store->get_loop_begin(id), 0) << i;
			EXPECT_LT(p_store->get_loop_begin(id), p_store->get_loop_end(id)) << i;
			EXPECT_LE(p_store->get_loop_end(id), size) << i;
		}
	}
}
