#ifndef PLAYER_FIXTURE_H
#define PLAYER_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>

#include "drivers/mempool_malloc.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "song/song.h"
#include "tests/player/recording_mixer.h"

// A song, a recording mixer and a player over them, with helpers to build
// small songs cell by cell.
class PlayerFixture : public ::testing::Test {
protected:
	std::unique_ptr<MemPool_Malloc> pool;
	std::unique_ptr<SampleManager_MemPool> samples;
	std::unique_ptr<Song> song;
	RecordingMixer mixer;
	std::unique_ptr<Player> player;

	void SetUp() override;
	void TearDown() override;

	// a sample of p_frames 8-bit frames holding data, in slot p_slot
	void make_sample(int p_slot, int p_frames = 1000, int p_c5 = 44100, bool p_loop = false);
	// instrument p_slot mapping every note to sample p_sample
	Instrument *make_instrument(int p_slot, int p_sample);
	void set_cell(int p_pattern, int p_channel, int p_row, const Note &p_note);
	void run_ticks(int p_count);
	const Player::Channel &channel(int p_channel) const { return player->get_channel(p_channel); }
	const Player::Voice &voice(int p_voice) const { return player->get_voice(p_voice); }
	Sample_ID sample_id(int p_slot) { return song->get_sample(p_slot)->get_sample_id(); }
};

// note values
inline uint8_t note_of(int p_octave, int p_semitone) {
	return (uint8_t)(p_octave * 12 + p_semitone);
}

enum {
	C5 = 60
};

// effect letters as command numbers
inline uint8_t cmd(char p_letter) {
	return (uint8_t)(p_letter - 'A');
}

#endif
