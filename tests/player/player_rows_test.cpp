#include "tests/player/player_fixture.h"

#include "fileio/loader_xm.h"

#include <vector>

class PlayerRows : public PlayerFixture {
protected:
	// plays one cell on channel 0 while stopped and runs one tick
	void play_cell(const Note &p_cell, int p_channel = 0) {
		player->play_event(p_channel, p_cell, true);
		run_ticks(1);
	}
	void use_instruments() {
		song->set_use_instruments(true);
		player->reset();
	}
	// a fresh song in instrument mode: instrument 0 plays sample 0 (default
	// volume 56), key offs instant or not
	Instrument *key_off_song(bool p_instant) {
		song->clear(true, true, true, true);
		make_sample(0, 100000, 44100, true);
		song->get_sample(0)->set_default_volume(56);
		song->set_use_instruments(true);
		song->set_instant_key_off(p_instant);
		return make_instrument(0, 0);
	}
};

TEST_F(PlayerRows, SampleModeNoteAndSample) {
	make_sample(0);
	make_sample(1, 1000, 22050);
	song->get_sample(1)->set_default_volume(40);
	play_cell(Note(C5, 1));
	EXPECT_EQ(channel(0).sample_index, 1);
	EXPECT_EQ(channel(0).real_note, C5);
	EXPECT_EQ(channel(0).note_volume, 40);
	EXPECT_EQ(mixer.voices[0].sample, sample_id(1));
	EXPECT_EQ(mixer.voices[0].setups, 1);
	// a note without an instrument keeps the sample
	play_cell(Note(C5 + 2));
	EXPECT_EQ(channel(0).sample_index, 1);
	EXPECT_EQ(mixer.voices[0].setups, 2);
	EXPECT_EQ(channel(0).note_volume, 40);
	EXPECT_EQ(channel(0).old_note, C5);
}

TEST_F(PlayerRows, InstrumentNumberBesideANoteCutServesTheNextNote) {
	make_sample(0);
	make_sample(1);
	song->get_sample(1)->set_default_volume(40);
	play_cell(Note(C5, 0));
	play_cell(Note(Note::CUT, 1));
	EXPECT_FALSE(mixer.voices[0].active);
	// the note without a number plays that sample at its default volume
	play_cell(Note(C5));
	EXPECT_TRUE(mixer.voices[0].active);
	EXPECT_EQ(mixer.voices[0].sample, sample_id(1));
	EXPECT_EQ(channel(0).note_volume, 40);
	// a cut alone leaves the volume for such a note
	play_cell(Note(Note::CUT));
	play_cell(Note(C5));
	EXPECT_EQ(channel(0).note_volume, 40);
}

TEST_F(PlayerRows, LoneNumberBringsBackTheDefaultVolumeAndServesTheNextNote) {
	// sample mode: the playing note keeps its sample at the new number's
	// default volume; the next note without a number takes that sample
	make_sample(0);
	make_sample(1);
	song->get_sample(0)->set_default_volume(50);
	song->get_sample(1)->set_default_volume(40);
	play_cell(Note(C5, 0, 10));
	EXPECT_EQ(channel(0).note_volume, 10);
	int quiet = mixer.voices[0].volume;
	play_cell(Note(Note::EMPTY, 1));
	EXPECT_EQ(channel(0).note_volume, 40);
	EXPECT_EQ(channel(0).sample_index, 0);
	EXPECT_EQ(mixer.voices[0].setups, 1);
	EXPECT_NEAR(mixer.voices[0].volume, 4 * quiet, 3); // the note heard 4x louder
	// a volume beside the number wins, and the next note keeps it
	play_cell(Note(Note::EMPTY, 0, 20));
	EXPECT_EQ(channel(0).note_volume, 20);
	play_cell(Note(Note::EMPTY, 1, 20));
	play_cell(Note(C5 + 2));
	EXPECT_EQ(channel(0).sample_index, 1);
	EXPECT_EQ(mixer.voices[0].sample, sample_id(1));
	EXPECT_EQ(channel(0).note_volume, 20);
	// a note with a number of its own drops the waiting one
	play_cell(Note(Note::EMPTY, 0));
	play_cell(Note(C5, 1));
	play_cell(Note(C5));
	EXPECT_EQ(mixer.voices[0].sample, sample_id(1));
}

TEST_F(PlayerRows, LoneNumberStartsAgainANoteThatStoppedByItself) {
	// IT rules start the channel's last note again where it stopped by a cut
	// command; a note cut or note off cell, or the song's rules, leave it
	make_sample(0, 1000, 44100, false);
	make_sample(1, 1000, 44100, true);
	struct Case {
		const char *name;
		bool starts_no_note;
		bool swaps_at_loop_end;
		Note stop; // the cell after the note that stops it
		uint8_t number; // the lone number
		bool restarts;
	} cases[] = {
		{ "SCx cut", false, false, Note(Note::EMPTY, 255, 255, cmd('S'), 0xC0), 0, true },
		{ "note cut cell", false, false, Note(Note::CUT), 0, false },
		{ "song starts no note", true, false, Note(Note::EMPTY, 255, 255, cmd('S'), 0xC0), 0, false },
		{ "loop-end swap, one-shot sample", false, true, Note(Note::EMPTY, 255, 255, cmd('S'), 0xC0), 0, false },
		{ "loop-end swap, looped sample", false, true, Note(Note::EMPTY, 255, 255, cmd('S'), 0xC0), 1, true },
	};
	for (const Case &c : cases) {
		song->set_lone_instrument_starts_no_note(c.starts_no_note);
		song->set_lone_sample_swaps_at_loop_end(c.swaps_at_loop_end);
		player->stop();
		mixer.voices[0] = RecordingMixer::VoiceState();
		play_cell(Note(C5, 0, 10));
		play_cell(c.stop);
		ASSERT_FALSE(mixer.voices[0].active) << c.name;
		play_cell(Note(Note::EMPTY, c.number));
		EXPECT_EQ(mixer.voices[0].active, c.restarts) << c.name;
		EXPECT_EQ(mixer.voices[0].setups, c.restarts ? 2 : 1) << c.name;
		if (c.restarts) {
			EXPECT_EQ(mixer.voices[0].sample, sample_id(c.number)) << c.name;
			EXPECT_EQ(mixer.voices[0].start, 0) << c.name;
			EXPECT_EQ(channel(0).note_volume, 64) << c.name;
		}
	}
}

TEST_F(PlayerRows, NoteCutKeepsTheVolumeWhereTheSongSays) {
	// IT: the cut stops the sample and the next note plays at its volume;
	// other formats drop the volume to 0 as well
	make_sample(0);
	for (bool zeroes : { false, true }) {
		song->set_note_cut_zeroes_volume(zeroes);
		player->stop();
		play_cell(Note(C5, 0, 30));
		play_cell(Note(Note::EMPTY, 255, 255, cmd('S'), 0xC0));
		EXPECT_FALSE(mixer.voices[0].active);
		play_cell(Note(Note::CUT));
		play_cell(Note(C5));
		EXPECT_TRUE(mixer.voices[0].active);
		EXPECT_EQ(channel(0).note_volume, zeroes ? 0 : 30) << zeroes;
	}
}

TEST_F(PlayerRows, RetriggerBesideALoneNumberSwapsTheSampleWhereTheSongSays) {
	// MOD: the retrigger starts the new sample at once, at the note's period
	make_sample(0, 1000, 8363, true);
	make_sample(1, 1000, 16726, true);
	song->get_sample(1)->set_default_volume(16);
	song->set_linear_slides(false);
	for (bool swaps : { false, true }) {
		song->set_lone_sample_swaps_at_loop_end(swaps);
		player->stop();
		mixer.voices[0] = RecordingMixer::VoiceState();
		play_cell(Note(C5, 0));
		int period = channel(0).period;
		play_cell(Note(Note::EMPTY, 1, 255, cmd('Q'), 0x0F));
		EXPECT_EQ(mixer.voices[0].setups, 2) << swaps;
		EXPECT_EQ(mixer.voices[0].sample, sample_id(swaps ? 1 : 0)) << swaps;
		EXPECT_EQ(channel(0).period, period) << swaps;
		EXPECT_EQ(channel(0).note_volume, 16) << swaps;
	}
}

TEST_F(PlayerRows, SampleWithoutDataCancelsNote) {
	make_sample(0);
	play_cell(Note(C5, 5)); // slot 5 holds nothing
	EXPECT_EQ(mixer.voices[0].setups, 0);
	EXPECT_FALSE(player->is_voice_active(0));
	play_cell(Note(C5)); // no sample on the channel
	EXPECT_EQ(mixer.voices[0].setups, 0);
}

TEST_F(PlayerRows, InstrumentModeResolution) {
	make_sample(0);
	make_sample(1);
	use_instruments();
	Instrument *ins = make_instrument(0, 0);
	ins->set_sample_number(C5 + 1, 1);
	ins->set_note_number(C5, C5 + 12);
	ins->set_sample_number(C5 + 3, 255);
	play_cell(Note(C5, 0));
	EXPECT_EQ(channel(0).sample_index, 0);
	EXPECT_EQ(channel(0).real_note, C5 + 12);
	EXPECT_EQ(channel(0).note, C5);
	// without an instrument number the sample map chooses the sample as well,
	// keeping the volume
	play_cell(Note(C5, 0, 20));
	play_cell(Note(C5 + 1));
	EXPECT_EQ(channel(0).sample_index, 1);
	EXPECT_EQ(channel(0).real_note, C5 + 1);
	EXPECT_EQ(channel(0).note_volume, 20);
	EXPECT_EQ(mixer.voices[player->get_channel_voice(0)].sample, sample_id(1));
	// and a note it maps to no sample starts nothing: the sound goes on
	int before = mixer.voices[player->get_channel_voice(0)].setups;
	play_cell(Note(C5 + 3));
	EXPECT_EQ(mixer.voices[player->get_channel_voice(0)].setups, before);
	EXPECT_EQ(channel(0).sample_index, 1);
	play_cell(Note(C5 + 1, 0));
	EXPECT_EQ(channel(0).sample_index, 1);
	// a note that maps to no sample does not start
	int setups = mixer.voices[player->get_channel_voice(0)].setups;
	play_cell(Note(C5 + 3, 0));
	EXPECT_EQ(mixer.voices[player->get_channel_voice(0)].setups, setups);
	// an instrument that maps the note to no note does not start either
	ins->set_note_number(C5 + 4, 255);
	play_cell(Note(C5 + 4, 0));
	EXPECT_EQ(mixer.voices[player->get_channel_voice(0)].setups, setups);
}

TEST_F(PlayerRows, InstrumentDefaults) {
	make_sample(0);
	use_instruments();
	Instrument *ins = make_instrument(0, 0);
	ins->set_filter_use_default_cutoff(true);
	ins->set_filter_default_cutoff(100);
	ins->set_filter_use_default_resonance(true);
	ins->set_filter_default_resonance(127);
	ins->set_new_note_action(2);
	ins->set_duplicate_check_type(1);
	ins->set_duplicate_check_action(2);
	ins->set_pan_default_enabled(true);
	ins->set_pan_default_amount(64);
	play_cell(Note(C5, 0));
	EXPECT_EQ(channel(0).cutoff, 200);
	EXPECT_EQ(channel(0).resonance, 254);
	EXPECT_EQ(channel(0).nna, 2);
	EXPECT_EQ(channel(0).dct, 1);
	EXPECT_EQ(channel(0).dca, 2);
	EXPECT_EQ(channel(0).note_pan, 255);
	EXPECT_EQ(channel(0).random_volume, 100);
	// the sample's default pan wins over the instrument's
	song->get_sample(0)->set_pan_enabled(true);
	song->get_sample(0)->set_pan(0);
	play_cell(Note(C5, 0));
	EXPECT_EQ(channel(0).note_pan, 0);
	// an instrument pan above 64 stays inside 0..255
	song->get_sample(0)->set_pan_enabled(false);
	ins->set_pan_default_amount(128);
	play_cell(Note(C5, 0));
	EXPECT_EQ(channel(0).note_pan, 255);
}

TEST_F(PlayerRows, PitchPanSeparationAndRandomVariation) {
	make_sample(0);
	use_instruments();
	Instrument *ins = make_instrument(0, 0);
	ins->set_pan_pitch_separation(8);
	ins->set_pan_pitch_center(C5);
	play_cell(Note(C5 + 12, 0));
	EXPECT_EQ(channel(0).note_pan, 127 + 12);
	play_cell(Note(C5 - 24, 0));
	EXPECT_EQ(channel(0).note_pan, 127 - 24);
	ins->set_pan_pitch_separation(32);
	play_cell(Note(0, 0));
	EXPECT_EQ(channel(0).note_pan, 0);
	ins->set_pan_pitch_separation(0);
	ins->set_volume_random_variation(50);
	ins->set_pan_random_variation(16);
	for (int i = 0; i < 20; i++) {
		play_cell(Note(C5, 0));
		EXPECT_GT(channel(0).random_volume, 50);
		EXPECT_LE(channel(0).random_volume, 100);
		EXPECT_GE(channel(0).note_pan, 127 - 63);
		EXPECT_LE(channel(0).note_pan, 127 + 63);
	}
}

TEST_F(PlayerRows, VolumeColumnDecode) {
	struct {
		int byte;
		int command;
		int parameter;
		int note_volume; // -1 unchanged
		int pan; // -1 unchanged
	} cases[] = {
		{ 0, 255, -1, 0, -1 },
		{ 64, 255, -1, 64, -1 },
		{ 65, 0, 0, -1, -1 },
		{ 74, 0, 9, -1, -1 },
		{ 75, 1, 0, -1, -1 },
		{ 85, 2, 0, -1, -1 },
		{ 95, 3, 0, -1, -1 },
		{ 105, 4, 0, -1, -1 },
		{ 124, 5, 9, -1, -1 },
		{ 125, 255, -1, -1, -1 },
		{ 127, 255, -1, -1, -1 },
		{ 128, 255, -1, -1, 0 },
		{ 160, 255, -1, -1, 127 },
		{ 192, 255, -1, -1, 255 },
		{ 193, 6, 0, -1, -1 },
		{ 203, 7, 0, -1, -1 },
		{ 212, 7, 9, -1, -1 },
		{ 213, 255, -1, -1, -1 },
		{ 254, 255, -1, -1, -1 },
	};
	for (auto &c : cases) {
		player->stop();
		player->play_event(0, Note(Note::EMPTY, 255, 33), true); // note volume 33
		player->play_event(0, Note(Note::EMPTY, 255, (uint8_t)c.byte), true);
		const Player::Channel &ch = channel(0);
		EXPECT_EQ(ch.volume_command, c.command) << c.byte;
		if (c.parameter >= 0) {
			EXPECT_EQ(ch.volume_parameter, c.parameter) << c.byte;
		}
		EXPECT_EQ(ch.note_volume, c.note_volume >= 0 ? c.note_volume : 33) << c.byte;
		EXPECT_EQ(ch.channel_pan, c.pan >= 0 ? c.pan : 127) << c.byte;
		if (c.pan >= 0) {
			EXPECT_EQ(ch.note_pan, c.pan) << c.byte;
		}
	}
}

TEST_F(PlayerRows, NoteCutAndNoteOff) {
	make_sample(0);
	play_cell(Note(C5, 0));
	EXPECT_TRUE(mixer.voices[0].active);
	// note off in sample mode leaves the note sounding
	play_cell(Note(Note::OFF));
	EXPECT_TRUE(mixer.voices[0].active);
	EXPECT_EQ(channel(0).note_flags, 0);
	EXPECT_EQ(channel(0).note, C5); // 253/254 never become the channel's note
	// note cut stops the voice on the same tick; the volume stays
	play_cell(Note(Note::CUT));
	EXPECT_FALSE(mixer.voices[0].active);
	EXPECT_EQ(channel(0).note_volume, 64);
	EXPECT_EQ(channel(0).note, C5);
	EXPECT_GT(channel(0).period, 0);
}

TEST_F(PlayerRows, NoteOffInInstrumentMode) {
	make_sample(0, 1000, 44100, true);
	use_instruments();
	Instrument *ins = make_instrument(0, 0);
	ins->set_volume_fadeout(256);
	play_cell(Note(C5, 0));
	// volume envelope off: the fade starts at once
	play_cell(Note(Note::OFF));
	EXPECT_EQ(channel(0).note_flags, 3);
	run_ticks(4);
	EXPECT_FALSE(mixer.voices[0].active);
	// enabled envelope without loop: only key off, the envelope's end starts the fade
	ins->get_volume_envelope()->set_enabled(true);
	play_cell(Note(C5, 0));
	play_cell(Note(Note::OFF));
	EXPECT_EQ(channel(0).note_flags, 1);
}

TEST_F(PlayerRows, KeyOffCommandBesideANoteReleasesOnItsTick) {
	make_sample(0, 100000, 44100, true);
	use_instruments();
	make_instrument(0, 0);
	song->get_pattern(0)->set_length(4);
	song->set_order(0, 0);
	// speed 6: tick 3 of row 0 releases; 9 is past the row and never does
	set_cell(0, 0, 0, Note(C5, 0, 40, CMD_KEY_OFF, 3));
	set_cell(0, 1, 0, Note(C5, 0, 40, CMD_KEY_OFF, 9));
	player->play_song();
	for (int tick = 0; tick < 6; tick++) {
		run_ticks(1);
		EXPECT_EQ((channel(0).note_flags & Player::FLAG_KEY_OFF) != 0, tick >= 3) << "tick " << tick;
		EXPECT_EQ(channel(1).note_flags & Player::FLAG_KEY_OFF, 0) << "tick " << tick;
	}
	EXPECT_EQ(channel(0).note, C5);
	EXPECT_EQ(channel(0).note_volume, 40);
}

// An instant key off (the XM songs' setting) starts the fade at once and drops
// an instrument without volume envelope to volume 0; its fade runs on, so a
// later volume command is heard, fading, and an instrument number beside a
// key off brings the sample's volume back. Without the setting the fade waits
// for the end of an envelope, and the volume stays.
TEST_F(PlayerRows, InstantKeyOff) {
	struct Case {
		const char *name;
		bool instant;
		bool envelope;
		int volumes[8]; // the channel's volume on the last tick of rows 0..7
		int flags; // after the key off of row 1
	};
	const int released = Player::FLAG_KEY_OFF | Player::FLAG_FADE_OUT;
	const Case cases[] = {
		// row 1 off, row 2 set volume 48, row 4 off on tick 3 of the row,
		// row 6 note without number, row 7 off with an instrument number
		// (which brings back the sample's volume)
		{ "instant", true, false, { 40, 0, 48, 48, 0, 0, 0, 56 }, released },
		{ "instant, envelope", true, true, { 40, 40, 48, 48, 48, 48, 48, 56 }, released },
		{ "not instant", false, false, { 40, 40, 48, 48, 48, 48, 48, 56 }, released },
		{ "not instant, envelope", false, true, { 40, 40, 48, 48, 48, 48, 48, 56 }, Player::FLAG_KEY_OFF },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		Instrument *ins = key_off_song(c.instant);
		Envelope *env = ins->get_volume_envelope();
		env->set_enabled(c.envelope);
		env->add_node(200, 64, false); // longer than the song
		player->reset();
		song->get_pattern(0)->set_length(8);
		song->set_order(0, 0);
		set_cell(0, 0, 0, Note(C5, 0, 40));
		set_cell(0, 0, 1, Note(Note::OFF));
		set_cell(0, 0, 2, Note(Note::EMPTY, Note::NO_INSTRUMENT, 48));
		set_cell(0, 0, 4, Note(Note::EMPTY, Note::NO_INSTRUMENT, Note::NO_VOLUME, CMD_KEY_OFF, 3));
		set_cell(0, 0, 6, Note(C5));
		set_cell(0, 0, 7, Note(Note::OFF, 0));
		player->play_song();
		int before_the_command = -1;
		for (int row = 0; row < 8; row++) {
			for (int tick = 0; tick < 6; tick++) {
				run_ticks(1);
				if (row == 4 && tick == 2) {
					before_the_command = channel(0).volume;
				}
			}
			EXPECT_EQ(channel(0).volume, c.volumes[row]) << "row " << row;
			if (row == 1) {
				EXPECT_EQ(channel(0).note_flags & released, c.flags);
			}
		}
		EXPECT_EQ(before_the_command, 48); // the key off command waits for its tick
		EXPECT_TRUE(mixer.voices[0].active); // fadeout 0: the fade takes nothing
	}
}

// The fade under an instant key off goes on while the note is silent: a set
// volume after it is heard at the faded level, and the voice ends with the fade.
TEST_F(PlayerRows, InstantKeyOffKeepsFading) {
	make_sample(0, 100000, 44100, true);
	song->set_use_instruments(true);
	song->set_instant_key_off(true);
	make_instrument(0, 0)->set_volume_fadeout(64); // 1024 / 64: 16 ticks of fade
	player->reset();
	song->get_pattern(0)->set_length(8);
	song->set_order(0, 0);
	set_cell(0, 0, 0, Note(C5, 0, 64));
	set_cell(0, 0, 1, Note(Note::OFF));
	set_cell(0, 0, 2, Note(Note::EMPTY, Note::NO_INSTRUMENT, 64));
	player->play_song();
	run_ticks(6);
	int full = mixer.voices[0].volume;
	EXPECT_GT(full, 0);
	run_ticks(6);
	EXPECT_EQ(mixer.voices[0].volume, 0);
	run_ticks(1);
	EXPECT_GT(mixer.voices[0].volume, 0);
	EXPECT_LT(mixer.voices[0].volume, full * 3 / 4); // six ticks of fade: 640 / 1024
	run_ticks(12);
	EXPECT_FALSE(mixer.voices[0].active);
}

// XM key off on a later tick (Kxx) beside a volume column or an instrument
// number: those act on tick 0, the key off on its tick silences the note
// (an instrument without volume envelope) for the rest of the row.
TEST_F(PlayerRows, XMKeyOffOnALaterTickBesideAVolumeOrANumber) {
	const uint8_t XM_C4 = 49, XM_SET_VOLUME_32 = 0x30, XM_KEY_OFF = 20;
	struct Case {
		const char *name;
		uint8_t instrument, volume; // file bytes beside K02
		int tick0_volume; // the channel's volume after tick 0 of the K02 row
	};
	const Case cases[] = {
		{ "volume column", 0, XM_SET_VOLUME_32, 32 },
		{ "instrument number", 1, 0, 56 }, // the sample's default volume
		{ "both", 1, XM_SET_VOLUME_32, 32 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		key_off_song(true);
		player->reset();
		song->get_pattern(0)->set_length(4);
		song->set_order(0, 0);
		set_cell(0, 0, 0, Note(C5, 0, 40));
		set_cell(0, 0, 1, Loader_XM::cell_from_file(0, c.instrument, c.volume, XM_KEY_OFF, 2));
		set_cell(0, 0, 2, Loader_XM::cell_from_file(XM_C4, 1, 0, 0, 0));
		player->play_song();
		run_ticks(6 + 1);
		EXPECT_EQ(channel(0).volume, c.tick0_volume);
		run_ticks(1);
		EXPECT_EQ(channel(0).volume, c.tick0_volume);
		run_ticks(1);
		EXPECT_EQ(channel(0).volume, 0);
		EXPECT_TRUE(channel(0).note_flags & Player::FLAG_KEY_OFF);
		run_ticks(3);
		EXPECT_EQ(channel(0).volume, 0);
		run_ticks(1);
		EXPECT_EQ(channel(0).volume, 56); // the next note plays again
	}
}

TEST_F(PlayerRows, PatternBreakOnLastRowGoesToNextOrder) {
	// orders 0, 1, 2: C on the last row of pattern 0 goes to order 1, row 2
	for (int i = 0; i < 3; i++) {
		song->set_order(i, (uint8_t)i);
		song->get_pattern(i)->set_length(4);
	}
	set_cell(0, 0, 3, Note(Note::EMPTY, 255, 255, cmd('C'), 2));
	player->play_song();
	run_ticks(6 * 4);
	EXPECT_EQ(player->get_current_order(), 1);
	EXPECT_EQ(player->get_current_pattern(), 1);
	EXPECT_EQ(player->get_current_row(), 2);
	run_ticks(1);
	EXPECT_EQ(player->get_current_order(), 1);
	EXPECT_EQ(player->get_current_row(), 3);
}

TEST_F(PlayerRows, PatternBreakBeyondLengthAndC40) {
	song->set_order(0, 0);
	song->set_order(1, 1);
	set_cell(0, 0, 10, Note(Note::EMPTY, 255, 255, cmd('C'), 0x40));
	player->play_song();
	run_ticks(6 * 10 + 1);
	EXPECT_EQ(player->get_current_pattern(), 1);
	EXPECT_EQ(player->get_current_row(), 0);
	run_ticks(6);
	EXPECT_EQ(player->get_current_order(), 1);
	EXPECT_EQ(player->get_current_row(), 1);
}

TEST_F(PlayerRows, PatternBreakOnLastOrderEndsSong) {
	// a short last pattern ending in C00 wraps to the first order: the song ended
	song->set_order(0, 0);
	song->set_order(1, 1);
	song->get_pattern(0)->set_length(2);
	set_cell(1, 0, 3, Note(Note::EMPTY, 255, 255, cmd('C'), 0));
	player->play_song();
	run_ticks(6 * 6);
	EXPECT_FALSE(player->song_end_reached()); // the last row plays all its ticks
	run_ticks(1);
	EXPECT_TRUE(player->song_end_reached());
	EXPECT_EQ(player->get_current_pattern(), 0);
	EXPECT_EQ(player->get_play_mode(), Player::PLAY_SONG);
	// a C in the middle of the list does not
	set_cell(0, 0, 0, Note(Note::EMPTY, 255, 255, cmd('C'), 0));
	set_cell(1, 0, 3, Note());
	player->play_song();
	run_ticks(6 * 2);
	EXPECT_FALSE(player->song_end_reached());
	EXPECT_EQ(player->get_current_order(), 1);
}

TEST_F(PlayerRows, OrderJumpBeyondListWraps) {
	song->set_order(0, 0);
	song->set_order(1, 1);
	song->get_pattern(0)->set_length(2);
	song->get_pattern(1)->set_length(2);
	set_cell(0, 0, 0, Note(Note::EMPTY, 255, 255, cmd('B'), 250));
	player->play_song();
	run_ticks(6);
	EXPECT_EQ(player->get_current_row(), 0);
	EXPECT_EQ(player->get_current_pattern(), 0);
	run_ticks(1);
	EXPECT_EQ(player->get_current_order(), 0);
	set_cell(0, 0, 0, Note(Note::EMPTY, 255, 255, cmd('B'), 1));
	player->play_song();
	run_ticks(7);
	EXPECT_EQ(player->get_current_order(), 1);
	EXPECT_EQ(player->get_current_pattern(), 1);
}

// A jump to an order behind the end marker plays it; the walk then wraps at
// the next marker. A jump to the marker itself starts the list again.
TEST_F(PlayerRows, OrderJumpBehindTheEndMarker) {
	song->set_order(0, 0);
	song->set_order(1, 255);
	song->set_order(2, 1);
	song->set_order(3, 255);
	song->set_order(4, 2);
	for (int p = 0; p < 3; p++)
		song->get_pattern(p)->set_length(2);
	set_cell(0, 0, 0, Note(Note::EMPTY, 255, 255, cmd('B'), 2));
	player->play_song();
	run_ticks(7);
	EXPECT_EQ(player->get_current_order(), 2);
	EXPECT_EQ(player->get_current_pattern(), 1);
	run_ticks(6 * 2);
	EXPECT_EQ(player->get_current_order(), 0);
	set_cell(0, 0, 0, Note(Note::EMPTY, 255, 255, cmd('B'), 3));
	player->play_song();
	run_ticks(7);
	EXPECT_EQ(player->get_current_order(), 0);
	EXPECT_EQ(player->get_current_row(), 0);
}

TEST_F(PlayerRows, OrderJumpBackLoopsWithoutSongEnd) {
	song->set_order(0, 0);
	song->set_order(1, 1);
	song->get_pattern(0)->set_length(2);
	song->get_pattern(1)->set_length(4);
	set_cell(1, 0, 2, Note(Note::EMPTY, 255, 255, cmd('B'), 0));
	player->play_song();
	run_ticks(6 * 40);
	EXPECT_FALSE(player->song_end_reached());
	EXPECT_EQ(player->get_play_mode(), Player::PLAY_SONG);
	// a B on the last row runs after the natural advance, which set song end
	set_cell(1, 0, 2, Note());
	set_cell(1, 0, 3, Note(Note::EMPTY, 255, 255, cmd('B'), 0));
	player->play_song();
	run_ticks(6 * 6);
	EXPECT_FALSE(player->song_end_reached());
	run_ticks(1);
	EXPECT_TRUE(player->song_end_reached());
}

TEST_F(PlayerRows, PatternLoopStartOnLastRow) {
	// SB0 on the last row marks that row, not row -1
	song->set_order(0, 0);
	song->set_order(1, 0);
	song->get_pattern(0)->set_length(4);
	set_cell(0, 0, 3, Note(Note::EMPTY, 255, 255, cmd('S'), 0xB0));
	player->play_song();
	run_ticks(6 * 3 + 1);
	EXPECT_EQ(channel(0).loop_start_row, 3);
	EXPECT_EQ(player->get_current_order(), 1);
	EXPECT_EQ(player->get_current_row(), 0);
}

TEST_F(PlayerRows, PatternLoopOnLastRowOfSongDelaysSongEnd) {
	// the last pattern loops once over its rows: the song ends after the second pass
	song->set_order(0, 0);
	song->set_order(1, 1);
	song->get_pattern(0)->set_length(2);
	song->get_pattern(1)->set_length(4);
	set_cell(1, 0, 0, Note(Note::EMPTY, 255, 255, cmd('S'), 0xB0));
	set_cell(1, 0, 3, Note(Note::EMPTY, 255, 255, cmd('S'), 0xB1));
	player->play_song();
	run_ticks(6 * 6);
	EXPECT_FALSE(player->song_end_reached());
	EXPECT_EQ(player->get_current_order(), 1);
	EXPECT_EQ(player->get_current_row(), 0);
	run_ticks(6 * 4);
	EXPECT_FALSE(player->song_end_reached());
	run_ticks(1);
	EXPECT_TRUE(player->song_end_reached());
	EXPECT_EQ(player->get_current_order(), 0);
}

class PlayerNewNoteActions : public PlayerRows {
protected:
	Instrument *ins = nullptr;
	void SetUp() override {
		PlayerRows::SetUp();
		make_sample(0, 100000, 44100, true);
		make_sample(1, 100000, 44100, true);
		use_instruments();
		ins = make_instrument(0, 0);
		ins->set_volume_fadeout(128);
	}
};

TEST_F(PlayerNewNoteActions, LoneNumberOnAPlayingNoteFollowsTheSongsRules) {
	// instrument 0 plays sample 0 (volume 50), instrument 1 sample 1 (30);
	// both volume envelopes fall over 100 ticks
	Instrument *other = make_instrument(1, 1);
	for (Instrument *i : { ins, other }) {
		i->get_volume_envelope()->set_enabled(true);
		i->get_volume_envelope()->add_node(100, 0, false);
	}
	song->get_sample(0)->set_default_volume(50);
	song->get_sample(1)->set_default_volume(30);
	struct Case {
		const char *name;
		bool xm_rules; // lone_instrument_restarts_envelopes
		bool old_effects;
		uint8_t number;
		int volume;
		int sample; // the sample the voice plays afterwards
		bool swapped; // the new sample starts where the old one was
		bool envelopes_restart;
	} cases[] = {
		{ "IT, the same instrument", false, false, 0, 50, 0, false, false },
		{ "IT, another instrument", false, false, 1, 30, 1, true, true },
		{ "IT old effects, the same instrument", false, true, 0, 50, 0, false, true },
		{ "XM, another instrument", true, true, 1, 50, 0, false, true },
	};
	for (const Case &c : cases) {
		song->set_lone_instrument_restarts_envelopes(c.xm_rules);
		song->set_old_effects(c.old_effects);
		player->stop();
		mixer.voices[0] = RecordingMixer::VoiceState();
		play_cell(Note(C5, 0, 10));
		run_ticks(9);
		mixer.voices[0].position = 777;
		play_cell(Note(Note::EMPTY, c.number));
		EXPECT_EQ(channel(0).note_volume, c.volume) << c.name;
		EXPECT_EQ(mixer.voices[0].sample, sample_id(c.sample)) << c.name;
		EXPECT_EQ(mixer.voices[0].setups, c.swapped ? 2 : 1) << c.name;
		if (c.swapped) {
			EXPECT_EQ(mixer.voices[0].start, 777) << c.name;
		}
		EXPECT_EQ(voice(0).volume_envelope.position, c.envelopes_restart ? 1 : 11) << c.name;
		// the next note without a number plays the new instrument
		play_cell(Note(C5));
		EXPECT_EQ(mixer.voices[0].sample, sample_id(c.number)) << c.name;
	}
}

TEST_F(PlayerNewNoteActions, LoneNumberAfterAKeyOff) {
	// XM rules take the key off back; beside the note off the note stays
	// released. IT's old effects stop the fade; otherwise it goes on
	ins->set_volume_fadeout(64);
	struct Case {
		const char *name;
		bool xm_rules;
		bool old_effects;
		bool beside_note_off;
		bool released;
		bool fading;
	} cases[] = {
		{ "XM, lone after the note off", true, true, false, false, false },
		{ "XM, beside the note off", true, true, true, true, true },
		{ "IT, beside the note off", false, false, true, true, true },
		{ "IT old effects, beside the note off", false, true, true, true, false },
	};
	for (const Case &c : cases) {
		song->set_lone_instrument_restarts_envelopes(c.xm_rules);
		song->set_old_effects(c.old_effects);
		player->stop();
		play_cell(Note(C5, 0));
		if (c.beside_note_off) {
			play_cell(Note(Note::OFF, 0));
		} else {
			play_cell(Note(Note::OFF));
			play_cell(Note(Note::EMPTY, 0));
		}
		run_ticks(2);
		EXPECT_EQ((voice(0).flags & Player::FLAG_KEY_OFF) != 0, c.released) << c.name;
		EXPECT_EQ(voice(0).fadeout < Player::FADEOUT_FULL, c.fading) << c.name;
		EXPECT_EQ(channel(0).note_volume, 64) << c.name;
	}
}

TEST_F(PlayerNewNoteActions, AnInstrumentWithoutASampleLeavesThePlayingNoteItsOwn) {
	// instrument 5 maps no note to a sample: its number, lone or beside a
	// note, leaves the note playing with instrument 0's envelope
	ins->get_volume_envelope()->set_enabled(true);
	ins->get_volume_envelope()->add_node(100, 0, false);
	play_cell(Note(C5, 0));
	for (const Note &cell : { Note(Note::EMPTY, 5), Note(C5), Note(C5, 5) }) {
		play_cell(cell);
		EXPECT_EQ(voice(0).instrument, ins);
		EXPECT_TRUE(voice(0).volume_envelope.enabled);
		EXPECT_EQ(mixer.voices[0].setups, 1);
	}
	EXPECT_EQ(voice(0).volume_envelope.position, 4);
}

TEST_F(PlayerNewNoteActions, CutRestartsSameVoice) {
	play_cell(Note(C5, 0));
	EXPECT_EQ(player->get_channel_voice(0), 0);
	play_cell(Note(C5, 0));
	EXPECT_EQ(player->get_channel_voice(0), 0);
	EXPECT_EQ(mixer.voices[0].setups, 2);
	EXPECT_EQ(mixer.active_voices(), 1);
}

TEST_F(PlayerNewNoteActions, ContinueKeepsOldNoteSounding) {
	ins->set_new_note_action(1);
	play_cell(Note(C5, 0));
	play_cell(Note(C5 + 1, 0));
	play_cell(Note(C5 + 2, 0));
	EXPECT_EQ(mixer.active_voices(), 3);
	EXPECT_EQ(player->get_channel_voice(0), 2);
	EXPECT_EQ(voice(0).in_use, 0);
	EXPECT_EQ(voice(1).in_use, 0);
	EXPECT_EQ(voice(0).flags, 0);
	run_ticks(50);
	EXPECT_EQ(mixer.active_voices(), 3);
}

TEST_F(PlayerNewNoteActions, OffAndFade) {
	struct {
		int nna;
		bool envelope;
		bool loop;
		int flags;
	} cases[] = {
		{ 2, false, false, 3 }, // note off, envelope off: fades
		{ 2, true, false, 1 }, // key off only
		{ 2, true, true, 3 }, // looping envelope: fades
		{ 3, true, false, 2 }, // fade
	};
	for (auto &c : cases) {
		player->stop();
		ins->set_new_note_action(c.nna);
		ins->get_volume_envelope()->set_enabled(c.envelope);
		ins->get_volume_envelope()->set_loop_enabled(c.loop);
		play_cell(Note(C5, 0));
		int old = player->get_channel_voice(0);
		play_cell(Note(C5 + 1, 0));
		EXPECT_NE(player->get_channel_voice(0), old);
		EXPECT_EQ(voice(old).flags & 3, c.flags) << c.nna << c.envelope << c.loop;
	}
	// a fading background voice ends and frees itself
	player->stop();
	ins->set_new_note_action(3);
	ins->get_volume_envelope()->set_enabled(false);
	play_cell(Note(C5, 0));
	play_cell(Note(C5 + 1, 0));
	run_ticks(8);
	EXPECT_FALSE(mixer.voices[0].active);
	EXPECT_TRUE(mixer.voices[1].active);
}

TEST_F(PlayerNewNoteActions, DuplicateChecks) {
	struct {
		int dct;
		int dca;
		int second_note;
		int second_instrument;
		bool old_active;
		int old_flags;
	} cases[] = {
		{ 1, 0, C5, 0, false, 0 }, // same note: cut
		{ 1, 0, C5 + 1, 0, true, 0 }, // other note: no duplicate
		{ 2, 1, C5 + 1, 0, true, 3 }, // same sample: note off (envelope off, so it fades)
		{ 3, 2, C5 + 5, 0, true, 2 }, // same instrument: fade
		{ 3, 0, C5, 1, true, 0 }, // another instrument is never a duplicate
	};
	Instrument *other = make_instrument(1, 1);
	other->set_new_note_action(1);
	for (auto &c : cases) {
		player->stop();
		ins->set_new_note_action(1);
		ins->set_duplicate_check_type(c.dct);
		ins->set_duplicate_check_action(c.dca);
		other->set_duplicate_check_type(c.dct);
		other->set_duplicate_check_action(c.dca);
		play_cell(Note(C5, 0));
		play_cell(Note((uint8_t)c.second_note, (uint8_t)c.second_instrument));
		EXPECT_EQ(mixer.voices[0].active, c.old_active) << c.dct << " " << c.dca;
		EXPECT_EQ(voice(0).flags & 3, c.old_flags) << c.dct << " " << c.dca;
		EXPECT_TRUE(mixer.voices[1].active);
	}
}

TEST_F(PlayerNewNoteActions, CarryContinuesEnvelope) {
	Envelope *env = ins->get_volume_envelope();
	env->set_enabled(true);
	env->add_node(100, 0, false);
	env->set_carry_enabled(true);
	ins->set_new_note_action(1);
	play_cell(Note(C5, 0));
	run_ticks(9);
	int pos = voice(0).volume_envelope.position;
	EXPECT_EQ(pos, 10);
	play_cell(Note(C5, 0));
	// the new voice continues from the old one's position
	EXPECT_EQ(player->get_channel_voice(0), 1);
	EXPECT_EQ(voice(1).volume_envelope.position, pos + 1);
	env->set_carry_enabled(false);
	play_cell(Note(C5, 0));
	EXPECT_EQ(voice(player->get_channel_voice(0)).volume_envelope.position, 1);
}

TEST_F(PlayerNewNoteActions, NoCarryFromACutNote) {
	Envelope *env = ins->get_volume_envelope();
	env->set_enabled(true);
	env->add_node(4, 0, false);
	env->add_node(96, 0, false);
	env->set_carry_enabled(true);
	struct Case {
		const char *name;
		Note cut;
	} cases[] = {
		{ "SC2", Note(Note::EMPTY, 255, 255, cmd('S'), 0xC2) },
		{ "note cut", Note(Note::CUT) },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		player->stop();
		play_cell(Note(C5, 0));
		play_cell(c.cut);
		run_ticks(6);
		EXPECT_FALSE(mixer.voices[0].active);
		// the next note starts its envelope afresh, at full volume
		play_cell(Note(C5, 0));
		EXPECT_TRUE(mixer.voices[0].active);
		EXPECT_EQ(voice(0).volume_envelope.position, 1);
		EXPECT_GT(player->get_voice_volume(0), 200);
	}
}

TEST_F(PlayerNewNoteActions, CarryGoesOnUnderTonePortamento) {
	Envelope *env = ins->get_volume_envelope();
	env->set_enabled(true);
	env->add_node(100, 0, false);
	play_cell(Note(C5, 0));
	run_ticks(9);
	EXPECT_EQ(voice(0).volume_envelope.position, 10);
	// where the portamento restarts envelopes (compatible Gxx), without
	// carry the envelope starts over, with it the envelope goes on where
	// the sounding note has it
	song->set_compatible_gxx(true);
	play_cell(Note(C5 + 12, 0, 255, cmd('G'), 0x10));
	EXPECT_EQ(voice(0).volume_envelope.position, 1);
	run_ticks(4);
	env->set_carry_enabled(true);
	play_cell(Note(C5, 0, 255, cmd('G'), 0x10));
	EXPECT_EQ(player->get_channel_voice(0), 0);
	EXPECT_EQ(voice(0).volume_envelope.position, 6);
}

TEST_F(PlayerNewNoteActions, NoteOfASampleWithoutDataEndsTheOldNote) {
	// C#5 maps to no sample: the note is ignored; D5 maps to a sample slot
	// without data: the note plays silence and the old one ends by its NNA
	ins->set_sample_number(C5 + 1, Note::EMPTY);
	ins->set_sample_number(C5 + 2, 5);
	struct Case {
		const char *name;
		int nna;
		int note;
		uint8_t instrument;
		uint8_t command;
		bool compatible_gxx;
		bool old_active, old_on_channel;
		int old_flags;
	} cases[] = {
		{ "empty slot", 0, C5 + 1, 0, CMD_NONE, false, true, true, 0 },
		{ "no data, cut", 0, C5 + 2, 0, CMD_NONE, false, false, true, 0 },
		{ "no data, fade", 3, C5 + 2, 0, CMD_NONE, false, true, false, 2 },
		{ "no data, note off", 2, C5 + 2, 0, CMD_NONE, false, true, false, 3 },
		{ "no data, no instrument number", 0, C5 + 2, 255, CMD_NONE, false, false, true, 0 },
		{ "no data under portamento", 0, C5 + 2, 0, CMD_G, false, false, true, 0 },
		// with compatible Gxx the portamento slides the old note on
		{ "no data under portamento, compatible Gxx", 0, C5 + 2, 0, CMD_G, true, true, true, 0 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		player->stop();
		song->set_compatible_gxx(c.compatible_gxx);
		ins->set_new_note_action((uint8_t)c.nna);
		play_cell(Note(C5, 0));
		ASSERT_TRUE(mixer.voices[0].active);
		play_cell(Note((uint8_t)c.note, c.instrument, 255, c.command, 0x10));
		run_ticks(1);
		EXPECT_EQ(mixer.voices[0].active, c.old_active);
		EXPECT_EQ(player->get_channel_voice(0) == 0, c.old_on_channel);
		EXPECT_EQ(voice(0).flags & 3, c.old_flags);
		EXPECT_EQ(mixer.voices[1].setups, 0); // nothing new starts
	}
}

TEST_F(PlayerNewNoteActions, PortamentoRestartsEnvelopesOnlyWithAnInstrumentNumber) {
	// volume (looped, so a key off fades), pan and filter envelopes, each
	// two nodes 100 ticks apart
	Envelope *envs[] = { ins->get_volume_envelope(), ins->get_pan_envelope(), ins->get_pitch_filter_envelope() };
	for (Envelope *env : envs) {
		env->set_enabled(true);
		env->add_node(100, 0, false);
	}
	envs[0]->set_loop_enabled(true);
	envs[0]->set_loop_end(1);
	ins->set_pitch_use_as_filter(true);
	const int fade = 16;
	ins->set_volume_fadeout(fade);
	auto positions = [&](int p_voice) {
		const Player::Voice &v = voice(p_voice);
		return std::vector<int>{ v.volume_envelope.position, v.pan_envelope.position, v.pitch_envelope.position };
	};
	struct Case {
		const char *name;
		bool compatible_gxx;
		bool restarts; // the song's portamento_restarts_envelopes
		uint8_t instrument;
		bool released; // a note off before the portamento
		bool restarted; // the envelopes and the fade start over, the key off is taken back
	} cases[] = {
		{ "instrument number", false, false, 0, false, false },
		{ "no instrument number", false, false, 255, false, false },
		{ "released", false, false, 0, true, false },
		{ "compatible Gxx", true, false, 0, false, true },
		{ "compatible Gxx, no instrument number", true, false, 255, false, false },
		{ "compatible Gxx, released", true, false, 0, true, true },
		{ "compatible Gxx, released, no instrument number", true, false, 255, true, false },
		{ "song rule", false, true, 0, false, true },
		{ "song rule, no instrument number", false, true, 255, false, false },
		{ "song rule, released", false, true, 0, true, true },
		{ "song rule, released, no instrument number", false, true, 255, true, false },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		player->stop();
		song->set_compatible_gxx(c.compatible_gxx);
		song->set_portamento_restarts_envelopes(c.restarts);
		play_cell(Note(C5, 0));
		if (c.released) {
			play_cell(Note(Note::OFF));
			run_ticks(8);
		} else {
			run_ticks(9);
		}
		ASSERT_EQ(positions(0), std::vector<int>({ 10, 10, 10 }));
		int fadeout = voice(0).fadeout;
		const int step = fade * Instrument::FADEOUT_FINE_STEPS;
		ASSERT_EQ(fadeout, c.released ? Player::FADEOUT_FULL - 9 * step : Player::FADEOUT_FULL);
		int setups = mixer.voices[0].setups;
		play_cell(Note(C5 + 12, c.instrument, 255, cmd('G'), 0x10));
		EXPECT_EQ(player->get_channel_voice(0), 0);
		EXPECT_EQ(mixer.voices[0].setups, setups); // the sound goes on
		bool released = c.released && !c.restarted;
		for (int tick = 1; tick <= 3; tick++) {
			SCOPED_TRACE(tick);
			int p = c.restarted ? tick : 10 + tick;
			EXPECT_EQ(positions(0), std::vector<int>({ p, p, p }));
			EXPECT_EQ(voice(0).flags & (Player::FLAG_KEY_OFF | Player::FLAG_FADE_OUT),
					released ? Player::FLAG_KEY_OFF | Player::FLAG_FADE_OUT : 0);
			EXPECT_EQ(voice(0).fadeout, c.restarted ? Player::FADEOUT_FULL : (released ? fadeout - tick * step : fadeout));
			run_ticks(1);
		}
	}
}

TEST_F(PlayerNewNoteActions, PastNoteActionsEndBackgroundNotes) {
	struct Case {
		uint8_t parameter;
		bool active;
		int flags;
	} cases[] = {
		{ 0x70, false, 0 }, // cut
		{ 0x71, true, 3 }, // note off; no volume envelope: the fade starts
		{ 0x72, true, 2 }, // fade
	};
	ins->set_new_note_action(1);
	for (const Case &c : cases) {
		SCOPED_TRACE(c.parameter);
		player->stop();
		play_cell(Note(C5, 0));
		play_cell(Note(C5 + 1, 0));
		ASSERT_EQ(player->get_channel_voice(0), 1);
		play_cell(Note(Note::EMPTY, 255, 255, cmd('S'), c.parameter));
		run_ticks(1);
		EXPECT_EQ(mixer.voices[0].active, c.active);
		EXPECT_EQ(voice(0).flags & 3, c.flags);
		// the channel's own note plays on untouched
		EXPECT_TRUE(mixer.voices[1].active);
		EXPECT_EQ(voice(1).flags, 0);
	}
}

TEST_F(PlayerNewNoteActions, PortamentoNoteKeepsTheChannelFilter) {
	ins->set_filter_use_default_cutoff(true);
	ins->set_filter_default_cutoff(100);
	ins->set_filter_use_default_resonance(true);
	ins->set_filter_default_resonance(20);
	play_cell(Note(C5, 0, 255, cmd('Z'), 0x00)); // cutoff 0 after the defaults
	EXPECT_EQ(channel(0).cutoff, 0);
	EXPECT_EQ(channel(0).resonance, 40);
	player->play_event(0, Note(Note::EMPTY, 255, 255, cmd('Z'), 0x80), true); // resonance 0
	run_ticks(6);
	// effect and volume column portamento: the filter stays
	play_cell(Note(C5 + 2, 0, 255, cmd('G'), 0x10));
	EXPECT_EQ(channel(0).cutoff, 0);
	EXPECT_EQ(channel(0).resonance, 0);
	play_cell(Note(C5 + 4, 0, VolumeColumn::TONE_FIRST + 3));
	EXPECT_EQ(channel(0).cutoff, 0);
	// a plain note takes the instrument's filter
	play_cell(Note(C5, 0));
	EXPECT_EQ(channel(0).cutoff, 200);
	EXPECT_EQ(channel(0).resonance, 40);
}

TEST_F(PlayerNewNoteActions, StealsQuietestVoice) {
	ins->set_new_note_action(1);
	// 64 channels each start two notes: 128 busy voices, 64 of them channel-owned;
	// the first note of channel 20 plays at channel volume 8
	for (int i = 0; i < 64; i++) {
		player->play_event(i, Note(C5, 0, 255, cmd('M'), i == 20 ? 8 : 64), true);
	}
	run_ticks(1);
	for (int i = 0; i < 64; i++) {
		player->play_event(i, Note(C5 + 1, 0, 255, cmd('M'), 64), true);
	}
	run_ticks(1);
	ASSERT_EQ(mixer.active_voices(), 128);
	for (int i = 0; i < 64; i++) {
		EXPECT_EQ(player->get_channel_voice(i), 64 + i);
	}
	EXPECT_LT(voice(20).mixer_volume, voice(21).mixer_volume);
	player->play_event(0, Note(C5 + 2, 0), true);
	run_ticks(1);
	// the quietest background voice was taken
	EXPECT_EQ(player->get_channel_voice(0), 20);
	EXPECT_EQ(mixer.voices[20].setups, 2);
	EXPECT_EQ(mixer.active_voices(), 128);
}

TEST_F(PlayerNewNoteActions, StealScoreWeighsLoopsAndOwnership) {
	ins->set_new_note_action(1);
	Instrument *one_shot = make_instrument(1, 2);
	one_shot->set_new_note_action(1);
	make_sample(2, 100000, 44100, false);
	for (int i = 0; i < 64; i++) {
		player->play_event(i, Note(C5, i == 5 ? 1 : 0), true);
	}
	run_ticks(1);
	for (int i = 0; i < 64; i++) {
		player->play_event(i, Note(C5, 0), true);
	}
	run_ticks(1);
	ASSERT_EQ(mixer.active_voices(), 128);
	// all background voices play at full volume; voice 5 plays a sample
	// without loop and scores half as much as the looped ones
	player->play_event(3, Note(C5 + 2, 0), true);
	run_ticks(1);
	EXPECT_EQ(player->get_channel_voice(3), 5);
}

TEST_F(PlayerNewNoteActions, VoiceLimitStealsWithinLimit) {
	ins->set_new_note_action(1);
	player->set_voice_limit(2);
	play_cell(Note(C5, 0));
	play_cell(Note(C5, 0));
	// two busy voices: one of them is stolen, nothing above the limit is used
	play_cell(Note(C5, 0));
	EXPECT_EQ(mixer.active_voices(), 2);
	EXPECT_LT(player->get_channel_voice(0), 2);
}

TEST_F(PlayerRows, FixedVoicesAndSampleMode) {
	make_sample(0);
	player->set_voice_limit(8);
	player->play_event(10, Note(C5, 0), true);
	run_ticks(1);
	EXPECT_EQ(player->get_channel_voice(10), 7);
	player->play_event(3, Note(C5, 0), true);
	run_ticks(1);
	EXPECT_EQ(player->get_channel_voice(3), 3);
}

TEST_F(PlayerNewNoteActions, DelayedNoteActsWhenItStarts) {
	ins->set_new_note_action(3);
	play_cell(Note(C5, 0));
	// SD3: the old note keeps its voice and sound until tick 3
	play_cell(Note(C5 + 1, 0, 255, cmd('S'), 0xD3));
	run_ticks(2);
	EXPECT_EQ(player->get_channel_voice(0), 0);
	EXPECT_EQ(voice(0).flags & Player::FLAG_FADE_OUT, 0);
	run_ticks(1);
	EXPECT_EQ(player->get_channel_voice(0), 1);
	EXPECT_NE(voice(0).flags & Player::FLAG_FADE_OUT, 0);
	// a delay beyond the row drops the note and leaves the old one alone
	run_ticks(10);
	play_cell(Note(C5 + 2, 0, 255, cmd('S'), 0xD7));
	run_ticks(10);
	EXPECT_EQ(player->get_channel_voice(0), 1);
	EXPECT_EQ(voice(1).flags & Player::FLAG_FADE_OUT, 0);

	// an envelope with carry continues into the delayed note
	player->stop();
	Envelope *env = ins->get_volume_envelope();
	env->set_enabled(true);
	env->add_node(100, 0, false);
	env->set_carry_enabled(true);
	ins->set_new_note_action(1);
	play_cell(Note(C5, 0));
	run_ticks(9);
	EXPECT_EQ(voice(0).volume_envelope.position, 10);
	play_cell(Note(C5, 0, 255, cmd('S'), 0xD2));
	run_ticks(2);
	EXPECT_EQ(player->get_channel_voice(0), 1);
	EXPECT_EQ(voice(1).volume_envelope.position, 13);
}

TEST_F(PlayerRows, SongEndsAfterLastRowPlayedAllItsTicks) {
	// two rows; the last one sets speed 10: the end comes after its tenth tick
	song->set_order(0, 0);
	song->get_pattern(0)->set_length(2);
	set_cell(0, 0, 1, Note(Note::EMPTY, 255, 255, cmd('A'), 10));
	player->play_song();
	run_ticks(6 + 10);
	EXPECT_FALSE(player->song_end_reached());
	EXPECT_EQ(player->get_play_mode(), Player::PLAY_SONG);
	run_ticks(1);
	EXPECT_TRUE(player->song_end_reached());
	EXPECT_EQ(player->get_current_order(), 0);
	EXPECT_EQ(player->get_current_row(), 1); // row 0 of the next pass was read
}

TEST_F(PlayerRows, FinishedPatternLoopStartsAgainAfterItsEnd) {
	// SB1 on rows 2 and 4 of one channel: rows 0-2 twice, then 3-4 twice, then
	// 5-7; the second loop does not go back to row 0
	song->set_order(0, 0);
	song->get_pattern(0)->set_length(8);
	set_cell(0, 0, 2, Note(Note::EMPTY, 255, 255, cmd('S'), 0xB1));
	set_cell(0, 0, 4, Note(Note::EMPTY, 255, 255, cmd('S'), 0xB1));
	player->play_song();
	run_ticks(6 * 13);
	EXPECT_FALSE(player->song_end_reached());
	EXPECT_EQ(channel(0).loop_start_row, 5);
	run_ticks(1);
	EXPECT_TRUE(player->song_end_reached());
}

TEST_F(PlayerRows, LoneSampleNumberSwapsAtTheLoopEndWhereTheSongSays) {
	// MOD: the mixer takes the lone number's sample (none for an empty slot)
	// where the playing one ends its loop; naming the playing sample or a
	// new note drops it. The voice then plays the new sample at the pitch it
	// had: its frequency follows the new sample's C-5 rate.
	make_sample(0, 1000, 8363, true);
	make_sample(1, 1000, 16726, true);
	song->get_sample(1)->set_default_volume(16);
	song->set_linear_slides(false);
	const Note lone_1(Note::EMPTY, 1), lone_0(Note::EMPTY, 0), lone_empty(Note::EMPTY, 7), note_0(C5, 0);
	struct Case {
		const char *name;
		bool swaps;
		std::vector<Note> cells; // after the note of sample 0
		int volume;
		int sample; // played after the loop end, -1 none
	} cases[] = {
		{ "another sample", true, { lone_1 }, 16, 1 },
		{ "an empty slot", true, { lone_empty }, 64, -1 },
		{ "the playing sample again", true, { lone_1, lone_0 }, 64, 0 },
		{ "a new note", true, { lone_1, note_0 }, 64, 0 },
		{ "songs without the swap", false, { lone_1 }, 16, 0 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		song->set_lone_sample_swaps_at_loop_end(c.swaps);
		player->stop();
		mixer.voices[0] = RecordingMixer::VoiceState();
		play_cell(Note(C5, 0));
		int frequency = mixer.voices[0].frequency;
		for (const Note &cell : c.cells)
			play_cell(cell);
		EXPECT_EQ(channel(0).note_volume, c.volume);
		ASSERT_TRUE(mixer.voices[0].active);
		EXPECT_EQ(mixer.voices[0].sample, sample_id(0));
		mixer.reach_loop_end(0);
		run_ticks(1);
		EXPECT_EQ(mixer.voices[0].active, c.sample >= 0);
		if (c.sample >= 0) {
			EXPECT_EQ(mixer.voices[0].sample, sample_id(c.sample));
			EXPECT_EQ(mixer.voices[0].frequency, c.sample == 1 ? frequency / 2 : frequency);
		}
	}
}

TEST_F(PlayerRows, LoneEmptySampleNumberStopsTheChannel) {
	// sample mode: a number of a sample without data, given without a note,
	// stops the sound; a following note without number plays that empty sample
	make_sample(1);
	play_cell(Note(C5, 1));
	ASSERT_TRUE(mixer.voices[0].active);
	play_cell(Note(Note::EMPTY, 1)); // a sample with data changes nothing
	EXPECT_TRUE(mixer.voices[0].active);
	play_cell(Note(Note::EMPTY, 7));
	EXPECT_FALSE(mixer.voices[0].active);
	int setups = mixer.voices[0].setups;
	play_cell(Note(C5));
	EXPECT_EQ(mixer.voices[0].setups, setups);
	EXPECT_FALSE(mixer.voices[0].active);
	play_cell(Note(C5, 1));
	EXPECT_EQ(mixer.voices[0].setups, setups + 1);
}

TEST_F(PlayerRows, PortamentoBesideAnEmptySampleNumberFollowsTheSongsRules) {
	// with compatible Gxx the portamento slides the playing note on, unless
	// the empty sample takes the note over as a lone number would (MOD):
	// then the channel falls silent
	make_sample(0, 1000, 8363, true);
	song->set_linear_slides(false);
	song->set_compatible_gxx(true);
	for (bool swaps : { false, true }) {
		SCOPED_TRACE(swaps);
		song->set_lone_sample_swaps_at_loop_end(swaps);
		player->stop();
		mixer.voices[0] = RecordingMixer::VoiceState();
		play_cell(Note(C5, 0));
		ASSERT_TRUE(mixer.voices[0].active);
		play_cell(Note(C5 + 12, 7, 255, cmd('G'), 0x10));
		run_ticks(1);
		EXPECT_EQ(mixer.voices[0].active, !swaps);
		EXPECT_EQ(mixer.voices[0].setups, 1);
	}
}

TEST_F(PlayerRows, BreakAfterOrderJumpOnOneRowChoosesOnlyTheRow) {
	// B02 on channel 0 and C03 on channel 1: order 2 at row 3, not the order
	// after the current one
	for (int o = 0; o < 3; o++) {
		song->set_order(o, (uint8_t)o);
		song->get_pattern(o)->set_length(8);
	}
	set_cell(0, 0, 0, Note(Note::EMPTY, 255, 255, cmd('B'), 2));
	set_cell(0, 1, 0, Note(Note::EMPTY, 255, 255, cmd('C'), 3));
	player->play_song();
	run_ticks(7);
	EXPECT_EQ(player->get_current_order(), 2);
	EXPECT_EQ(player->get_current_row(), 4); // row 3 was read
	EXPECT_FALSE(player->song_end_reached());
}

// Songs under the XM rules for held cells and notes without an instrument
// number: instrument 0 plays sample 0 (volume 48), instrument 1 sample 1
// (volume 20); both volume envelopes fall over 100 ticks, so a position
// tells whether an envelope started again.
class PlayerXMCells : public PlayerRows {
protected:
	void SetUp() override {
		PlayerRows::SetUp();
		make_sample(0, 100000, 44100, true);
		make_sample(1, 100000, 44100, true);
		song->get_sample(0)->set_default_volume(48);
		song->get_sample(1)->set_default_volume(20);
		for (int i = 0; i < 2; i++) {
			Envelope *env = make_instrument(i, i)->get_volume_envelope();
			env->set_enabled(true);
			env->add_node(100, 0, false);
			song->get_instrument(i)->set_volume_fadeout(16);
		}
		song->set_use_instruments(true);
		song->set_old_effects(true);
		song->set_instant_key_off(true);
		song->set_portamento_restarts_envelopes(true);
		song->set_portamento_needs_sound(true);
		song->set_lone_instrument_restarts_envelopes(true);
		song->set_lone_instrument_starts_no_note(true);
		song->set_envelope_end_holds(true);
		song->set_note_delay_holds_cell(true);
		song->set_note_keeps_envelopes(true);
		player->reset();
	}
	// C5 of instrument 0 at volume 30, its envelope at position 10
	void play_first_note() {
		player->stop();
		mixer.voices[0] = RecordingMixer::VoiceState();
		play_cell(Note(C5, 0, 30));
		run_ticks(9);
		ASSERT_EQ(voice(0).volume_envelope.position, 10);
	}
	static Note delayed(uint8_t p_note, uint8_t p_instrument, uint8_t p_volume, int p_ticks) {
		return Note(p_note, p_instrument, p_volume, cmd('S'), (uint8_t)(0xD0 | p_ticks));
	}
};

TEST_F(PlayerXMCells, NoteDelayHoldsTheCellToItsTick) {
	// SD2: until tick 2 the first note plays on untouched; on tick 2 the
	// held note, or without one the last note again, starts with fresh
	// envelopes, an instrument number's defaults and the column's volume
	struct Case {
		const char *name;
		Note cell;
		int sample, real_note, volume;
	} cases[] = {
		{ "a note", delayed(C5 + 2, 255, 255, 2), 0, C5 + 2, 30 },
		{ "no note", delayed(Note::EMPTY, 255, 255, 2), 0, C5, 30 },
		{ "no note, another instrument", delayed(Note::EMPTY, 1, 255, 2), 1, C5, 20 },
		{ "a note and its number", delayed(C5 + 2, 0, 255, 2), 0, C5 + 2, 48 },
		{ "no note, a volume", delayed(Note::EMPTY, 255, 10, 2), 0, C5, 10 },
		{ "no note, a number and a volume", delayed(Note::EMPTY, 1, 10, 2), 1, C5, 10 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		play_first_note();
		play_cell(c.cell);
		run_ticks(1);
		EXPECT_EQ(mixer.voices[0].setups, 1);
		EXPECT_EQ(voice(0).real_note, C5);
		EXPECT_EQ(channel(0).note_volume, 30);
		EXPECT_EQ(voice(0).volume_envelope.position, 12);
		run_ticks(1);
		EXPECT_EQ(mixer.voices[0].setups, 2);
		EXPECT_EQ(mixer.voices[0].sample, sample_id(c.sample));
		EXPECT_EQ(voice(0).real_note, c.real_note);
		EXPECT_EQ(channel(0).note_volume, c.volume);
		EXPECT_EQ(voice(0).volume_envelope.position, 1);
	}
	// without a note played before, a delay alone plays nothing
	player->stop();
	mixer.voices[0] = RecordingMixer::VoiceState();
	play_cell(delayed(Note::EMPTY, 255, 255, 1));
	run_ticks(5);
	EXPECT_EQ(mixer.voices[0].setups, 0);
	// SD0 delays nothing and plays no note again
	play_first_note();
	play_cell(delayed(Note::EMPTY, 255, 255, 0));
	run_ticks(5);
	EXPECT_EQ(mixer.voices[0].setups, 1);
}

TEST_F(PlayerXMCells, VolumeColumnBesideANoteDelay) {
	// a plain slide acts on the playing note on the ticks before the delay;
	// on the delay's tick an instrument number's default volume replaces
	// it; fine slides do nothing at all
	const uint8_t SLIDE_DOWN_4 = VolumeColumn::SLIDES_FIRST + 3 * VolumeColumn::STEPS + 4;
	const uint8_t FINE_UP_4 = VolumeColumn::SLIDES_FIRST + 4;
	struct Case {
		const char *name;
		uint8_t instrument, volume;
		int volumes[6]; // the voice's volume on ticks 0..5
	} cases[] = {
		{ "slide", 255, SLIDE_DOWN_4, { 30, 26, 22, 18, 14, 10 } },
		{ "slide and a number", 0, SLIDE_DOWN_4, { 30, 26, 22, 48, 44, 40 } },
		{ "fine slide", 255, FINE_UP_4, { 30, 30, 30, 30, 30, 30 } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		play_first_note();
		play_cell(delayed(Note::EMPTY, c.instrument, c.volume, 3));
		for (int tick = 0; tick < 6; tick++) {
			SCOPED_TRACE(tick);
			if (tick > 0) {
				run_ticks(1);
			}
			// the voice hears it: volume × sample global 64 × instrument global 128 / 2048
			EXPECT_EQ(voice(0).final_volume, c.volumes[tick] * 4);
		}
	}
}

TEST_F(PlayerXMCells, TonePortamentoBesideANoteDelay) {
	// C5 slides to C4 at speed 1; a delayed C6 beside a fast portamento
	// starts on its tick at its own pitch and slides on to C4 at speed 1
	const uint8_t PORTAMENTO_1 = VolumeColumn::TONE_FIRST + 1, PORTAMENTO_9 = VolumeColumn::TONE_FIRST + 9;
	play_first_note();
	play_cell(Note(C5 - 12, 255, PORTAMENTO_1));
	int c4 = channel(0).porta_target;
	play_cell(delayed(C5 + 12, 0, PORTAMENTO_9, 2));
	run_ticks(1);
	int slid = channel(0).period;
	EXPECT_EQ(channel(0).porta_speed, 1);
	EXPECT_EQ(mixer.voices[0].setups, 1);
	run_ticks(1);
	int c6 = player->get_period((C5 + 12) * 2, 44100);
	EXPECT_EQ(mixer.voices[0].setups, 2);
	EXPECT_EQ(channel(0).period, c6);
	EXPECT_GT(c6, 0);
	EXPECT_NE(slid, c6);
	run_ticks(1);
	EXPECT_EQ(channel(0).period, c6 + 4);
	EXPECT_EQ(channel(0).porta_target, c4);
	EXPECT_EQ(channel(0).porta_speed, 1);
}

TEST_F(PlayerXMCells, HeldNoteOffTakesBackTheKeyOff) {
	// a note off with an instrument number beside SD2 goes on from the start
	// of the envelopes, unreleased, at the sample's volume; the note off
	// alone beside SD2 is the key-off command: released on tick 2
	struct Case {
		const char *name;
		uint8_t instrument;
		bool released;
		int position, volume; // on tick 2
	} cases[] = {
		{ "with a number", 0, false, 1, 48 },
		{ "alone", 255, true, 13, 30 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		play_first_note();
		play_cell(delayed(Note::OFF, c.instrument, 255, 2));
		run_ticks(1);
		EXPECT_EQ(voice(0).flags & Player::FLAG_KEY_OFF, 0);
		run_ticks(1);
		EXPECT_EQ((voice(0).flags & Player::FLAG_KEY_OFF) != 0, c.released);
		EXPECT_EQ(voice(0).volume_envelope.position, c.position);
		EXPECT_EQ(channel(0).note_volume, c.volume);
		EXPECT_EQ(mixer.voices[0].setups, 1);
	}
}

TEST_F(PlayerXMCells, NoteWithoutANumberKeepsTheEnvelopes) {
	// after a key off, a note without an instrument number starts the sample
	// again but stays released, its envelope and fade going on; a number
	// starts both again, and so does any note where the song says nothing
	struct Case {
		const char *name;
		bool keeps; // the song's note_keeps_envelopes
		uint8_t instrument;
		bool restarted;
	} cases[] = {
		{ "no number", true, 255, false },
		{ "a number", true, 0, true },
		{ "no number, without the rule", false, 255, true },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		song->set_note_keeps_envelopes(c.keeps);
		play_first_note();
		play_cell(Note(Note::OFF));
		run_ticks(3);
		int fade_before = voice(0).fadeout;
		run_ticks(1);
		int fadeout = voice(0).fadeout;
		int step = fade_before - fadeout; // one tick of the instrument's fade
		ASSERT_GT(step, 0);
		play_cell(Note(C5 + 2, c.instrument));
		EXPECT_EQ(mixer.voices[0].setups, 2);
		EXPECT_EQ(mixer.voices[0].start, 0);
		EXPECT_EQ(voice(0).real_note, C5 + 2);
		EXPECT_EQ(voice(0).volume_envelope.position, c.restarted ? 1 : 16);
		EXPECT_EQ((voice(0).flags & Player::FLAG_KEY_OFF) != 0, !c.restarted);
		EXPECT_EQ(voice(0).fadeout, c.restarted ? Player::FADEOUT_FULL : fadeout - step);
	}
	// another instrument's note starts its own envelopes
	song->set_note_keeps_envelopes(true);
	play_first_note();
	play_cell(Note(Note::EMPTY, 1));
	play_cell(Note(C5));
	EXPECT_EQ(mixer.voices[0].sample, sample_id(1));
	EXPECT_EQ(voice(0).volume_envelope.position, 1);
}
