/*
 * Builds and tears down the song, sample manager and player that each test works on, and fills
 * samples, instruments and pattern cells for them. Time moves only through run_ticks(), which
 * fires the recording mixer's callback once for each tick.
 */
#include "tests/player/player_fixture.h"

#include <vector>

void PlayerFixture::SetUp() {
	pool.reset(new MemPool_Malloc);
	samples.reset(new SampleManager_MemPool);
	song.reset(new Song);
	player.reset(new Player(&mixer, song.get()));
}

void PlayerFixture::TearDown() {
	// The player was given plain pointers to the mixer and the song, so it goes first; the others
	// follow in the reverse order of SetUp().
	player.reset();
	song.reset();
	samples.reset();
	pool.reset();
}

void PlayerFixture::make_sample(int p_slot, int p_frames, int p_c5, bool p_loop) {
	Sample *s = song->get_sample(p_slot);
	Sample_ID id = samples->create(false, false, p_frames);
	// A failed ASSERT returns from this helper only, and the calling test goes on.
	ASSERT_FALSE(id.is_null());
	std::vector<int8_t> data(p_frames);
	for (int i = 0; i < p_frames; i++) {
		// A square wave with a period of 32 frames.
		data[i] = (int8_t)((i % 32) < 16 ? 100 : -100);
	}
	samples->store_data(id, 0, data.data(), p_frames);
	samples->set_c5_freq(id, p_c5);
	if (p_loop) {
		samples->set_loop_begin(id, 0);
		samples->set_loop_end(id, p_frames);
		samples->set_loop_type(id, SampleManager::LOOP_FORWARD);
	}
	s->set_sample_id(id);
}

Instrument *PlayerFixture::make_instrument(int p_slot, int p_sample) {
	Instrument *ins = song->get_instrument(p_slot);
	for (int n = 0; n < Note::NOTES; n++) {
		ins->set_sample_number((uint8_t)n, (uint8_t)p_sample);
	}
	return ins;
}

void PlayerFixture::set_cell(int p_pattern, int p_channel, int p_row, const Note &p_note) {
	ASSERT_FALSE(song->get_pattern(p_pattern)->set_note((uint8_t)p_channel, (uint16_t)p_row, p_note));
}

void PlayerFixture::run_ticks(int p_count) {
	for (int i = 0; i < p_count; i++) {
		mixer.run_callback();
	}
}
