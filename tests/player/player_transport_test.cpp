#include "tests/player/player_fixture.h"

TEST(PlayerPitch, LinearPeriodAndFrequency) {
	EXPECT_EQ(get_linear_period(120, 0), 5376);
	EXPECT_EQ(get_linear_period(0, 0), 9216);
	EXPECT_EQ(get_linear_period(2, 0), 9216 - 64); // one semitone is 64 units
	EXPECT_EQ(get_linear_period(120, 10), 5371);
	EXPECT_EQ(linear_frequency_table[0], 535232u);
	EXPECT_EQ(linear_frequency_table[767], 267857u);
	EXPECT_EQ(get_linear_frequency(5376), 16726); // T[0] >> 5
	// one octave is 768 units: the frequency doubles
	EXPECT_EQ(get_linear_frequency(5376 - 768), 16726 * 2);
	EXPECT_EQ(get_linear_frequency(0), 535232 << 2);
	EXPECT_EQ(get_linear_frequency(767), (int)(267857u << 2));
}

TEST(PlayerPitch, LinearFrequencyOutOfRangePeriods) {
	// negative periods used to index the table with a negative remainder
	EXPECT_EQ(get_linear_frequency(-1), get_linear_frequency(0));
	EXPECT_EQ(get_linear_frequency(-100000), get_linear_frequency(0));
	// huge periods used to shift by 63 bits
	EXPECT_EQ(get_linear_frequency(50000), 0);
	EXPECT_EQ(get_linear_frequency(768 * 40), 0);
	EXPECT_EQ(get_linear_frequency(2000000000), 0);
	EXPECT_GT(get_linear_frequency(768 * 20), 0);
}

TEST(PlayerPitch, AmigaPeriods) {
	EXPECT_EQ(get_amiga_frequency(0), 14317456);
	EXPECT_EQ(get_amiga_frequency(428), 14317456 / 428);
	EXPECT_EQ(get_amiga_frequency(-5), 14317456);
	// C-5 at 8363 Hz: note 60 is octave 5
	EXPECT_EQ(get_amiga_period(60, 8363), ((1712 * 133808) >> 5) / 8363);
	EXPECT_EQ(get_amiga_period(61, 8363), ((1616 * 133808) >> 5) / 8363);
	// a C-5 rate of 0 or 1 never divides by zero
	EXPECT_EQ(get_amiga_period(60, 0), (1712 * 133808) >> 5);
	EXPECT_EQ(get_amiga_period(60, 1), (1712 * 133808) >> 5);
	EXPECT_EQ(get_amiga_period(-3, 8363), get_amiga_period(0, 8363));
	EXPECT_EQ(get_amiga_period_finetune(0, 0), 27392 * 8363 / (16736 / 2));
	EXPECT_GT(get_amiga_period_finetune(24, -5000), 0);
}

class PlayerTransport : public PlayerFixture {};

// Periods of the PAL clock in quarters of the hardware period: the table's
// for its notes, octaves of it beyond, tuned by the C-5 rate; the frequency
// gives C-5 back at the sample's own rate.
TEST(PlayerPitch, AmigaPalPeriods) {
	struct Case {
		int note, c5_rate, period;
	};
	const Case cases[] = {
		{ 60, 8287, 1712 }, { 83, 8287, 452 }, { 36, 8287, 6848 }, { 107, 8287, 112 }, { 24, 8287, 13696 },
		{ 0, 8287, 54785 }, { 119, 8287, 56 }, { 60, 8717, 1628 }, { 60, 7822, 1814 }, { 60, 0, 14187580 },
	};
	for (const Case &c : cases)
		EXPECT_EQ(get_amiga_pal_period(c.note, c.c5_rate), c.period) << c.note << " " << c.c5_rate;
	// 8287 is the C-5 rate rounded to whole Hz
	EXPECT_NEAR(get_amiga_pal_frequency(1712, 8287, 66976), 66976, 1);
	EXPECT_NEAR(get_amiga_pal_frequency(856, 8287, 66976), 2 * 66976, 2);
	EXPECT_EQ(get_amiga_pal_frequency(0, 0, 66976), get_amiga_pal_frequency(1, 1, 66976));
}

TEST_F(PlayerTransport, NewPlayer) {
	EXPECT_EQ(player->get_voice_limit(), 128);
	EXPECT_EQ(player->get_play_mode(), Player::PLAY_NOTHING);
	EXPECT_EQ(mixer.callback != nullptr, true);
	EXPECT_EQ(mixer.userdata, player.get());
	EXPECT_EQ(player->get_current_tick(), 6);
	EXPECT_EQ(player->get_channel_voice(0), -1);
	EXPECT_FALSE(player->song_end_reached());
}

TEST_F(PlayerTransport, DestroyedPlayerLeavesTheMixer) {
	RecordingMixer other;
	{
		Player p(&other, song.get());
		EXPECT_EQ(other.userdata, &p);
	}
	EXPECT_EQ(other.callback, nullptr);
}

TEST_F(PlayerTransport, TickLengthFollowsTempo) {
	struct {
		int tempo;
		int us;
	} cases[] = { { 125, 20000 }, { 32, 78125 }, { 255, 9803 }, { 31, 80645 } };
	for (auto &c : cases) {
		song->set_tempo(c.tempo);
		player->reset();
		run_ticks(1);
		EXPECT_EQ(mixer.interval_us, c.us) << c.tempo;
	}
}

TEST_F(PlayerTransport, VoiceLimitRange) {
	player->set_voice_limit(0);
	EXPECT_EQ(player->get_voice_limit(), 128);
	player->set_voice_limit(129);
	EXPECT_EQ(player->get_voice_limit(), 128);
	player->set_voice_limit(16);
	EXPECT_EQ(player->get_voice_limit(), 16);
	// a lowered limit ends the voices above it
	make_sample(0, 1000, 44100, true);
	player->set_voice_limit(128);
	player->play_event(20, Note(C5, 0), true);
	run_ticks(1);
	EXPECT_TRUE(mixer.voices[20].active);
	player->set_voice_limit(16);
	EXPECT_FALSE(mixer.voices[20].active);
	EXPECT_EQ(player->get_channel_voice(20), -1);
}

TEST_F(PlayerTransport, ResetLoadsChannelSettings) {
	song->set_channel_pan(0, 64);
	song->set_channel_pan(1, 0);
	song->set_channel_surround(2, true);
	song->set_channel_volume(3, 40);
	song->set_channel_chorus(4, 32);
	song->set_channel_reverb(5, 64);
	player->reset();
	EXPECT_EQ(channel(0).channel_pan, 255);
	EXPECT_EQ(channel(1).channel_pan, 0);
	EXPECT_EQ(channel(2).channel_pan, 512);
	EXPECT_EQ(channel(6).channel_pan, 127);
	EXPECT_EQ(channel(3).channel_volume, 40);
	EXPECT_EQ(channel(4).chorus_send, 127);
	EXPECT_EQ(channel(5).reverb_send, 255);
	EXPECT_EQ(channel(0).cutoff, 255);
	EXPECT_EQ(channel(0).note, 255);
	EXPECT_EQ(channel(0).instrument_index, 255);
}

TEST_F(PlayerTransport, PlaySongWithoutPatternsSetsSongEnd) {
	player->play_song();
	EXPECT_EQ(player->get_play_mode(), Player::PLAY_NOTHING);
	EXPECT_TRUE(player->song_end_reached());
	song->set_order(0, 254);
	song->set_order(1, 255);
	player->play_song();
	EXPECT_TRUE(player->song_end_reached());
}

TEST_F(PlayerTransport, PlaySongStartsAtFirstUsedOrder) {
	song->set_order(0, 254);
	song->set_order(1, 3);
	song->set_order(2, 7);
	player->play_song();
	EXPECT_EQ(player->get_play_mode(), Player::PLAY_SONG);
	EXPECT_EQ(player->get_current_order(), 1);
	EXPECT_EQ(player->get_current_pattern(), 3);
	EXPECT_FALSE(player->song_end_reached());
	player->play_song_from_order(2);
	EXPECT_EQ(player->get_current_order(), 2);
	EXPECT_EQ(player->get_current_pattern(), 7);
	player->play_song_from_order_row(1, 10);
	EXPECT_EQ(player->get_current_row(), 10);
	// order numbers beyond the list wrap to the first used order
	player->play(-1, 250, -1, true);
	EXPECT_EQ(player->get_current_order(), 1);
	player->play(-1, -7, -1, true);
	EXPECT_EQ(player->get_current_order(), 1);
}

TEST_F(PlayerTransport, FirstTickReadsRowZero) {
	song->set_order(0, 0);
	player->play_song();
	run_ticks(1);
	EXPECT_EQ(player->get_current_row(), 1);
	EXPECT_EQ(player->get_current_tick(), 1);
	run_ticks(5);
	EXPECT_EQ(player->get_current_row(), 1);
	run_ticks(1);
	EXPECT_EQ(player->get_current_row(), 2);
}

TEST_F(PlayerTransport, PatternPlayRepeats) {
	song->set_order(0, 0);
	song->get_pattern(5)->set_length(4);
	player->play_pattern(5);
	EXPECT_EQ(player->get_play_mode(), Player::PLAY_PATTERN);
	player->goto_next_order();
	EXPECT_EQ(player->get_current_pattern(), 5);
	run_ticks(6 * 4);
	EXPECT_EQ(player->get_current_row(), 0);
	EXPECT_EQ(player->get_current_pattern(), 5);
	run_ticks(6 * 9);
	EXPECT_EQ(player->get_current_pattern(), 5);
	EXPECT_EQ(player->get_play_mode(), Player::PLAY_PATTERN);
	EXPECT_FALSE(player->song_end_reached());
}

TEST_F(PlayerTransport, PlayRefusesBadPattern) {
	player->play(200, -1, -1, true);
	EXPECT_EQ(player->get_play_mode(), Player::PLAY_NOTHING);
	player->play(-2, -1, -1, true);
	EXPECT_EQ(player->get_play_mode(), Player::PLAY_NOTHING);
}

TEST_F(PlayerTransport, SongEndOnWrap) {
	// orders 2, 254, 1, 255: the end of pattern 1 wraps to order 0
	song->set_order(0, 2);
	song->set_order(1, 254);
	song->set_order(2, 1);
	song->get_pattern(2)->set_length(2);
	song->get_pattern(1)->set_length(2);
	player->play_song();
	run_ticks(6 * 2);
	EXPECT_EQ(player->get_current_order(), 2);
	EXPECT_EQ(player->get_current_pattern(), 1);
	EXPECT_FALSE(player->song_end_reached());
	run_ticks(6 * 2);
	EXPECT_EQ(player->get_current_order(), 0);
	EXPECT_EQ(player->get_current_pattern(), 2);
	EXPECT_FALSE(player->song_end_reached()); // the last row has not played its ticks yet
	run_ticks(1);
	EXPECT_TRUE(player->song_end_reached());
	EXPECT_EQ(player->get_play_mode(), Player::PLAY_SONG);
}

// Song play ends at the end marker and starts again from the first order;
// the orders behind it are not played.
TEST_F(PlayerTransport, SongEndsAtTheEndMarker) {
	song->set_order(0, 2);
	song->set_order(1, 254);
	song->set_order(2, 1);
	song->set_order(3, 255);
	song->set_order(4, 3);
	for (int p = 1; p <= 3; p++)
		song->get_pattern(p)->set_length(2);
	player->play_song();
	run_ticks(6 * 2);
	EXPECT_EQ(player->get_current_order(), 2);
	run_ticks(6 * 2);
	EXPECT_EQ(player->get_current_order(), 0);
	EXPECT_EQ(player->get_current_pattern(), 2);
	run_ticks(1);
	EXPECT_TRUE(player->song_end_reached());
	EXPECT_EQ(player->get_play_mode(), Player::PLAY_SONG);
	// a list that starts with its end marker holds nothing to play
	song->set_order(0, 255);
	player->play_song();
	EXPECT_EQ(player->get_play_mode(), Player::PLAY_NOTHING);
	EXPECT_TRUE(player->song_end_reached());
}

TEST_F(PlayerTransport, SongStopsWhenOrderListEmptied) {
	song->set_order(0, 0);
	song->get_pattern(0)->set_length(1);
	player->play_song();
	run_ticks(1);
	song->set_order(0, 255);
	run_ticks(12); // the row read before the change still wraps; the next one stops
	EXPECT_EQ(player->get_play_mode(), Player::PLAY_NOTHING);
	EXPECT_TRUE(player->song_end_reached());
}

TEST_F(PlayerTransport, GotoNextAndPreviousOrder) {
	// orders 4, 254, 5, 255, 6: the walk skips the break and wraps at the end marker
	song->set_order(0, 4);
	song->set_order(1, 254);
	song->set_order(2, 5);
	song->set_order(3, 255);
	song->set_order(4, 6);
	player->play_song();
	player->goto_next_order();
	EXPECT_EQ(player->get_current_order(), 2);
	EXPECT_EQ(player->get_current_pattern(), 5);
	player->goto_next_order();
	EXPECT_EQ(player->get_current_order(), 0);
	player->goto_previous_order();
	EXPECT_EQ(player->get_current_order(), 2);
	player->goto_previous_order();
	EXPECT_EQ(player->get_current_order(), 0);
	EXPECT_EQ(player->get_current_pattern(), 4);
	EXPECT_EQ(player->get_current_row(), 0);
	// an order behind the marker plays when asked for; the walk goes on from it
	player->play_song_from_order(4);
	EXPECT_EQ(player->get_current_order(), 4);
	EXPECT_EQ(player->get_current_pattern(), 6);
	player->goto_next_order();
	EXPECT_EQ(player->get_current_order(), 0);
}

TEST_F(PlayerTransport, GotoPreviousWithSingleOrder) {
	song->set_order(0, 254);
	song->set_order(1, 9);
	player->play_song();
	player->goto_previous_order();
	EXPECT_EQ(player->get_current_order(), 1);
	EXPECT_EQ(player->get_current_pattern(), 9);
}

TEST_F(PlayerTransport, GotoPreviousAfterOrderListEdited) {
	song->set_order(0, 1);
	song->set_order(1, 2);
	song->set_order(2, 3);
	song->set_order(3, 4);
	player->play_song_from_order(2);
	// the current order no longer holds a pattern: the walk never returns to it
	song->set_order(2, 254);
	player->goto_previous_order();
	EXPECT_EQ(player->get_current_order(), 1);
	EXPECT_EQ(player->get_current_pattern(), 2);
	// an end marker put into the list: before the first order comes the last one ahead of it
	song->set_order(2, 3);
	player->play_song_from_order(0);
	song->set_order(2, 255);
	player->goto_previous_order();
	EXPECT_EQ(player->get_current_order(), 1);
	EXPECT_EQ(player->get_current_pattern(), 2);
}

TEST_F(PlayerTransport, GotoNextNeverLandsOnMarker) {
	song->set_order(0, 3);
	player->play_song();
	song->set_order(0, 255);
	player->goto_next_order();
	EXPECT_LT(player->get_current_pattern(), 200);
	EXPECT_EQ(player->get_current_order(), 0);
	run_ticks(6 * 70);
	EXPECT_LT(player->get_current_pattern(), 200);
	player->goto_previous_order();
	EXPECT_LT(player->get_current_pattern(), 200);
}

TEST_F(PlayerTransport, StopClearsVoicesAndChannels) {
	make_sample(0);
	song->set_order(0, 0);
	set_cell(0, 0, 0, Note(C5, 0));
	player->play_song();
	run_ticks(1);
	EXPECT_TRUE(mixer.voices[0].active);
	EXPECT_EQ(player->get_channel_voice(0), 0);
	player->stop();
	EXPECT_EQ(player->get_play_mode(), Player::PLAY_NOTHING);
	EXPECT_FALSE(mixer.voices[0].active);
	EXPECT_EQ(player->get_channel_voice(0), -1);
	EXPECT_EQ(channel(0).note, 255);
}

TEST_F(PlayerTransport, PlayEventWhileStopped) {
	make_sample(0);
	Note cell(C5, 0, 255, cmd('D'), 0x0F); // D0F: -15 on each tick after the first
	player->play_event(0, cell, true);
	EXPECT_EQ(channel(0).audible_when_muted, 1);
	run_ticks(1);
	EXPECT_TRUE(mixer.voices[0].active);
	EXPECT_EQ(channel(0).note_volume, 64);
	run_ticks(3);
	EXPECT_EQ(channel(0).note_volume, 64 - 45);
	run_ticks(2);
	EXPECT_EQ(channel(0).note_volume, 0);
	// no row follows: the effects stop after speed ticks
	EXPECT_EQ(player->get_play_mode(), Player::PLAY_NOTHING);
	EXPECT_EQ(player->get_current_row(), 0);
}

TEST_F(PlayerTransport, PlayEventMutedChannel) {
	make_sample(0);
	song->set_channel_mute(1, true);
	player->play_event(1, Note(C5, 0), false);
	run_ticks(1);
	EXPECT_EQ(mixer.voices[1].volume, 0);
	player->play_event(1, Note(C5, 0), true);
	run_ticks(1);
	EXPECT_GT(mixer.voices[1].volume, 0);
}

TEST_F(PlayerTransport, VoiceQueries) {
	make_sample(0);
	song->get_sample(0)->set_name("kick");
	player->play_event(0, Note(C5, 0), true);
	EXPECT_FALSE(player->is_voice_active(0));
	run_ticks(1);
	EXPECT_TRUE(player->is_voice_active(0));
	EXPECT_EQ(player->get_voice_sample(0), 0);
	EXPECT_STREQ(player->get_voice_sample_name(0), "kick");
	EXPECT_EQ(player->get_voice_instrument_name(0), nullptr);
	EXPECT_EQ(player->get_voice_envelope(0, 0), nullptr);
	EXPECT_EQ(player->get_voice_envelope_pos(0, 0), -1);
	EXPECT_EQ(player->get_voice_volume(0), 256);
	EXPECT_EQ(player->get_voice_sample_name(1), nullptr);
	EXPECT_FALSE(player->is_voice_active(200));
}
