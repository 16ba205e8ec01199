#include "tests/player/player_fixture.h"

#include <cmath>

class PlayerEffects : public PlayerFixture {
protected:
	void SetUp() override {
		PlayerFixture::SetUp();
		make_sample(0, 100000, 44100, true);
	}
	// starts a note with a command on channel 0 while stopped (tick 0 is next)
	void start(uint8_t p_command, uint8_t p_parameter, uint8_t p_volume = 255) {
		player->play_event(0, Note(C5, 0, p_volume, p_command, p_parameter), true);
	}
	// a command without a note on channel 0, as on a following row
	void effect(uint8_t p_command, uint8_t p_parameter, uint8_t p_volume = 255) {
		player->play_event(0, Note(Note::EMPTY, 255, p_volume, p_command, p_parameter), true);
	}
	void row_command(int p_channel, int p_row, char p_letter, int p_parameter) {
		set_cell(0, p_channel, p_row, Note(Note::EMPTY, 255, 255, cmd(p_letter), (uint8_t)p_parameter));
	}
};

TEST_F(PlayerEffects, SpeedCommand) {
	struct {
		int parameter;
		int speed;
	} cases[] = { { 0x00, 6 }, { 0x80, 6 }, { 0xFF, 127 }, { 0x03, 3 }, { 0x01, 1 } };
	for (auto &c : cases) {
		player->stop();
		effect(cmd('A'), (uint8_t)c.parameter);
		run_ticks(1);
		EXPECT_EQ(player->get_speed(), c.speed) << c.parameter;
	}
}

TEST_F(PlayerEffects, TempoCommand) {
	struct {
		int parameter;
		int after_tick0;
		int after_tick3;
	} cases[] = {
		{ 0x10, 125, 125 }, // empty memory: slide up by 0
		{ 0x00, 125, 125 },
		{ 0x05, 125, 110 },
		{ 0x1A, 125, 155 },
		{ 0x20, 32, 32 },
		{ 0xFF, 255, 255 },
	};
	for (auto &c : cases) {
		player->stop();
		effect(cmd('T'), (uint8_t)c.parameter);
		run_ticks(1);
		EXPECT_EQ(player->get_tempo(), c.after_tick0) << c.parameter;
		run_ticks(3);
		EXPECT_EQ(player->get_tempo(), c.after_tick3) << c.parameter;
	}
	// never below 32
	song->set_tempo(40);
	player->stop();
	effect(cmd('T'), 0x05);
	run_ticks(6);
	EXPECT_EQ(player->get_tempo(), 32);
	EXPECT_EQ(mixer.interval_us, 2500000 / 32);
}

TEST_F(PlayerEffects, GlobalVolumeCommands) {
	effect(cmd('V'), 0x20);
	run_ticks(1);
	EXPECT_EQ(player->get_global_volume(), 32);
	// above the maximum the command is ignored
	for (int p : { 0x81, 0x90, 0xFF }) {
		effect(cmd('V'), (uint8_t)p);
		run_ticks(1);
		EXPECT_EQ(player->get_global_volume(), 32) << p;
	}
	effect(cmd('V'), 0x80);
	run_ticks(1);
	EXPECT_EQ(player->get_global_volume(), 128);
	effect(cmd('V'), 0x20);
	run_ticks(1);
	struct {
		int parameter;
		int after_tick0;
		int after_tick2;
	} cases[] = {
		{ 0x02, 32, 28 }, // down on other ticks
		{ 0x30, 32, 38 }, // up on other ticks
		{ 0x4F, 36, 36 }, // fine up on tick 0
		{ 0xF3, 29, 29 }, // fine down on tick 0
		{ 0x23, 32, 32 }, // nothing
	};
	for (auto &c : cases) {
		player->stop();
		effect(cmd('V'), 32);
		run_ticks(1);
		effect(cmd('W'), (uint8_t)c.parameter);
		run_ticks(1);
		EXPECT_EQ(player->get_global_volume(), c.after_tick0) << c.parameter;
		run_ticks(2);
		EXPECT_EQ(player->get_global_volume(), c.after_tick2) << c.parameter;
	}
}

TEST_F(PlayerEffects, VolumeSlideForms) {
	struct {
		int parameter;
		int after_tick0;
		int after_tick1;
		int after_tick2;
	} cases[] = {
		{ 0x0F, 32, 17, 2 }, // D0F: -15 on each tick after the first
		{ 0xF0, 32, 47, 62 }, // DF0: +15 on each tick after the first
		{ 0xFF, 47, 47, 47 }, // DFF: +15 once
		{ 0xF1, 31, 31, 31 }, // DF1: -1 once
		{ 0x3F, 35, 35, 35 }, // D3F: fine up
		{ 0x02, 32, 30, 28 },
		{ 0x40, 32, 36, 40 },
		{ 0x23, 32, 32, 32 }, // both nibbles: nothing
	};
	for (auto &c : cases) {
		player->stop();
		start(cmd('D'), (uint8_t)c.parameter, 32);
		run_ticks(1);
		EXPECT_EQ(channel(0).note_volume, c.after_tick0) << std::hex << c.parameter;
		run_ticks(1);
		EXPECT_EQ(channel(0).note_volume, c.after_tick1) << std::hex << c.parameter;
		run_ticks(1);
		EXPECT_EQ(channel(0).note_volume, c.after_tick2) << std::hex << c.parameter;
	}
	// the memory repeats the last non-zero parameter
	player->stop();
	start(cmd('D'), 0x02, 32);
	run_ticks(6);
	effect(cmd('D'), 0);
	run_ticks(3);
	EXPECT_EQ(channel(0).note_volume, 32 - 10 - 4);
}

TEST_F(PlayerEffects, ChannelVolumeSlideForms) {
	struct {
		int parameter;
		int after_tick0;
		int after_tick1;
	} cases[] = {
		{ 0x01, 31, 30 }, // every tick, the first included
		{ 0x20, 34, 36 },
		{ 0x3F, 35, 35 },
		{ 0xF2, 30, 30 },
		{ 0xFF, 17, 17 },
	};
	for (auto &c : cases) {
		player->stop();
		effect(cmd('M'), 32);
		run_ticks(1);
		effect(cmd('N'), (uint8_t)c.parameter);
		run_ticks(1);
		EXPECT_EQ(channel(0).channel_volume, c.after_tick0) << std::hex << c.parameter;
		run_ticks(1);
		EXPECT_EQ(channel(0).channel_volume, c.after_tick1) << std::hex << c.parameter;
	}
	effect(cmd('M'), 0x50);
	run_ticks(1);
	EXPECT_EQ(channel(0).channel_volume, 64);
}

TEST_F(PlayerEffects, PanSlideForms) {
	struct {
		int parameter;
		int after_tick0;
		int after_tick1;
	} cases[] = {
		{ 0x02, 108, 116 }, // right on every tick
		{ 0x20, 92, 84 }, // left on every tick
		{ 0x3F, 88, 88 }, // fine left on tick 0
		{ 0xF2, 108, 108 }, // fine right on tick 0
	};
	for (auto &c : cases) {
		player->stop();
		effect(cmd('X'), 100);
		run_ticks(1);
		effect(cmd('P'), (uint8_t)c.parameter);
		run_ticks(1);
		EXPECT_EQ(channel(0).note_pan, c.after_tick0) << std::hex << c.parameter;
		EXPECT_EQ(channel(0).channel_pan, c.after_tick0) << std::hex << c.parameter;
		run_ticks(1);
		EXPECT_EQ(channel(0).note_pan, c.after_tick1) << std::hex << c.parameter;
	}
	// surround, then a slide starts from the centre
	effect(cmd('S'), 0x93);
	run_ticks(1);
	EXPECT_EQ(channel(0).note_pan, 512);
	EXPECT_EQ(channel(0).channel_pan, 512);
	effect(cmd('P'), 0xF1);
	run_ticks(1);
	EXPECT_EQ(channel(0).note_pan, 132);
}

TEST_F(PlayerEffects, FilterAndReverbCommand) {
	struct {
		int parameter;
		int cutoff;
		int resonance;
		int reverb;
	} cases[] = {
		{ 0x00, 0, 0, 0 },
		{ 0x40, 128, 0, 0 },
		{ 0x41, 131, 0, 0 },
		{ 0x7F, 255, 0, 0 },
		{ 0x8F, 255, 240, 0 },
		{ 0x84, 255, 64, 0 },
		{ 0x90, 255, 0, 0 },
		{ 0xFF, 255, 0, 255 },
		{ 0xC7, 255, 0, 126 },
	};
	for (auto &c : cases) {
		player->stop();
		effect(cmd('Z'), (uint8_t)c.parameter);
		run_ticks(1);
		EXPECT_EQ(channel(0).cutoff, c.cutoff) << std::hex << c.parameter;
		EXPECT_EQ(channel(0).resonance, c.resonance) << std::hex << c.parameter;
		EXPECT_EQ(channel(0).reverb_send, c.reverb) << std::hex << c.parameter;
	}
}

TEST_F(PlayerEffects, SCommandsForPanAndSends) {
	struct {
		int parameter;
		int pan;
		int chorus;
	} cases[] = {
		{ 0x80, 0, 0 }, { 0x88, 128, 0 }, { 0x89, 153, 0 }, { 0x8F, 255, 0 }, { 0x1F, 127, 255 }, { 0x13, 127, 51 },
	};
	for (auto &c : cases) {
		player->stop();
		effect(cmd('S'), (uint8_t)c.parameter);
		run_ticks(1);
		EXPECT_EQ(channel(0).channel_pan, c.pan) << std::hex << c.parameter;
		EXPECT_EQ(channel(0).chorus_send, c.chorus) << std::hex << c.parameter;
	}
	// S00 repeats the last S command
	effect(cmd('S'), 0x00);
	run_ticks(1);
	EXPECT_EQ(channel(0).chorus_send, 51);
	// X sets both pans
	effect(cmd('X'), 200);
	run_ticks(1);
	EXPECT_EQ(channel(0).note_pan, 200);
	EXPECT_EQ(channel(0).channel_pan, 200);
}

TEST_F(PlayerEffects, SampleOffset) {
	start(cmd('O'), 0x10);
	run_ticks(1);
	EXPECT_EQ(mixer.voices[0].start, 0x1000);
	// SAy sets the high part for the next offset
	effect(cmd('S'), 0xA1);
	run_ticks(1);
	start(cmd('O'), 0x00);
	run_ticks(1);
	EXPECT_EQ(mixer.voices[0].start, 0x11000);
}

TEST_F(PlayerEffects, NoteCutCommand) {
	start(cmd('S'), 0xC2);
	run_ticks(2);
	EXPECT_EQ(channel(0).note_volume, 64);
	EXPECT_TRUE(mixer.voices[0].active);
	run_ticks(1);
	// a cut, as a note-cut cell: the voice stops on that tick and the
	// volume stays, unless the song drops it too
	EXPECT_EQ(channel(0).note_volume, 64);
	EXPECT_EQ(channel(0).note_flags & 5, 5);
	EXPECT_FALSE(mixer.voices[0].active);
	song->set_note_cut_zeroes_volume(true);
	start(cmd('S'), 0xC0);
	run_ticks(1);
	EXPECT_EQ(channel(0).note_volume, 0);
	EXPECT_FALSE(mixer.voices[0].active);
}

TEST_F(PlayerEffects, NoteDelay) {
	start(cmd('S'), 0xD2);
	run_ticks(2);
	EXPECT_EQ(mixer.voices[0].setups, 0);
	run_ticks(1);
	EXPECT_EQ(mixer.voices[0].setups, 1);
}

TEST_F(PlayerEffects, NoteDelayBeyondRowIsDropped) {
	song->set_order(0, 0);
	set_cell(0, 0, 0, Note(C5, 0, 255, cmd('S'), 0xD7)); // speed 6: never within the row
	player->play_song();
	run_ticks(6 * 8);
	EXPECT_EQ(mixer.voices[0].setups, 0);
	EXPECT_EQ(channel(0).note_delay, 0);
	// a later note on the channel starts normally
	set_cell(0, 0, 9, Note(C5, 0));
	run_ticks(6 * 2);
	EXPECT_EQ(mixer.voices[0].setups, 1);
}

TEST_F(PlayerEffects, PatternDelayRows) {
	song->set_order(0, 0);
	set_cell(0, 0, 0, Note(C5, 0, 255, cmd('S'), 0xE2));
	set_cell(0, 1, 0, Note(C5, 0, 255, cmd('D'), 0x01));
	player->play_song();
	run_ticks(6 * 3);
	// the row lasts three rows; its notes start once, its slide runs on each
	// repetition, from its first tick
	EXPECT_EQ(player->get_current_row(), 1);
	EXPECT_EQ(mixer.voices[0].setups, 1);
	EXPECT_EQ(mixer.voices[1].setups, 1);
	EXPECT_EQ(player->get_channel(1).note_volume, 64 - 15);
	EXPECT_EQ(channel(0).note_volume, 64);
	run_ticks(1);
	EXPECT_EQ(player->get_current_row(), 2);
}

TEST_F(PlayerEffects, PatternDelayTicks) {
	song->set_order(0, 0);
	set_cell(0, 0, 0, Note(Note::EMPTY, 255, 255, cmd('S'), 0x63));
	set_cell(0, 1, 0, Note(Note::EMPTY, 255, 255, cmd('S'), 0x61));
	set_cell(0, 2, 0, Note(Note::EMPTY, 255, 255, cmd('S'), 0xE1));
	set_cell(0, 3, 0, Note(Note::EMPTY, 255, 255, cmd('S'), 0xE3)); // only the first SEx counts
	player->play_song();
	run_ticks(6 + 6 + 4);
	EXPECT_EQ(player->get_current_row(), 1);
	run_ticks(1);
	EXPECT_EQ(player->get_current_row(), 2);
	// the next row has its plain length again
	run_ticks(6);
	EXPECT_EQ(player->get_current_row(), 3);
}

TEST_F(PlayerEffects, PatternDelayRowsUseTheRowsSpeed) {
	// a speed set on a higher channel of the row still gives (1 + 1) rows of 3 ticks
	song->set_order(0, 0);
	row_command(0, 0, 'S', 0xE1);
	row_command(1, 0, 'A', 3);
	player->play_song();
	run_ticks(6);
	EXPECT_EQ(player->get_current_row(), 1);
	run_ticks(1);
	EXPECT_EQ(player->get_current_row(), 2);
}

TEST_F(PlayerEffects, PatternLoopWithJumpOnLowerChannel) {
	// SB0 on row 4, SB2 on row 7 and a B on a lower channel of row 7
	song->set_order(0, 0);
	song->set_order(1, 1);
	song->set_order(2, 2);
	row_command(1, 4, 'S', 0xB0);
	row_command(1, 7, 'S', 0xB2);
	row_command(0, 7, 'B', 2);
	player->play_song();
	std::vector<int> rows;
	for (int i = 0; i < 6 * 20 && player->get_current_order() == 0; i++) {
		if (player->get_current_tick() >= player->get_speed()) {
			rows.push_back(player->get_current_row());
		}
		run_ticks(1);
	}
	// the last entry is row 0 of the jump's order, read while the order still shows 0
	std::vector<int> expected = { 0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6, 7, 0 };
	EXPECT_EQ(rows, expected);
	// the B acted on the last pass
	EXPECT_EQ(player->get_current_order(), 2);
	EXPECT_EQ(player->get_current_pattern(), 2);
	EXPECT_EQ(player->get_current_row(), 1);
}

TEST_F(PlayerEffects, PitchSlides) {
	const int c5 = get_linear_period(120, 0);
	struct {
		char letter;
		int parameter;
		int after_tick0;
		int after_tick1;
	} cases[] = {
		{ 'E', 0x02, c5, c5 + 8 },
		{ 'F', 0x02, c5, c5 - 8 },
		{ 'E', 0xF2, c5 + 8, c5 + 8 },
		{ 'F', 0xF2, c5 - 8, c5 - 8 },
		{ 'E', 0xE3, c5 + 3, c5 + 3 },
		{ 'F', 0xE3, c5 - 3, c5 - 3 },
	};
	for (auto &c : cases) {
		player->stop();
		start(cmd(c.letter), (uint8_t)c.parameter);
		run_ticks(1);
		EXPECT_EQ(channel(0).period, c.after_tick0) << c.letter << std::hex << c.parameter;
		run_ticks(1);
		EXPECT_EQ(channel(0).period, c.after_tick1) << c.letter << std::hex << c.parameter;
	}
}

TEST_F(PlayerEffects, PitchSlideUpStopsAtHighestPitch) {
	start(cmd('F'), 0xDF);
	run_ticks(6);
	for (int i = 0; i < 10; i++) {
		effect(cmd('F'), 0xDF);
		run_ticks(6);
	}
	// the period never wraps past 0 into a low pitch: sliding past the
	// highest pitch stops the note
	EXPECT_EQ(channel(0).period, 1);
	EXPECT_FALSE(mixer.voices[0].active);
	// just short of it the note still sounds at the highest pitch
	start(cmd('F'), 0xDF);
	run_ticks(6);
	EXPECT_EQ(channel(0).period, 5376 - 5 * 0xDF * 4);
	EXPECT_TRUE(mixer.voices[0].active);
	start(cmd('E'), 0xDF);
	for (int i = 0; i < 20; i++) {
		effect(cmd('E'), 0xDF);
		run_ticks(6);
	}
	EXPECT_EQ(channel(0).period, 0xFFFF);
}

TEST_F(PlayerEffects, TonePortamento) {
	start(0xFF, 0);
	run_ticks(6);
	int from = channel(0).period;
	// a new note under G keeps the sound and slides towards it
	player->play_event(0, Note(C5 + 1, 255, 255, cmd('G'), 0x04), true);
	run_ticks(1);
	EXPECT_EQ(mixer.voices[0].setups, 1);
	EXPECT_EQ(channel(0).porta_target, from - 64);
	EXPECT_EQ(channel(0).period, from);
	run_ticks(1);
	EXPECT_EQ(channel(0).period, from - 16);
	run_ticks(3);
	EXPECT_EQ(channel(0).period, from - 64);
	run_ticks(1);
	EXPECT_EQ(channel(0).period, from - 64);
	EXPECT_EQ(mixer.voices[0].setups, 1);
}

TEST_F(PlayerEffects, VolumeColumnTonePortamentoSpeeds) {
	EXPECT_EQ(player_volume_porta_speeds[0], 0);
	EXPECT_EQ(player_volume_porta_speeds[1], 1);
	EXPECT_EQ(player_volume_porta_speeds[9], 255);
	start(0xFF, 0);
	run_ticks(6);
	int from = channel(0).period;
	player->play_event(0, Note(C5 + 12, 255, 193 + 2), true); // volume-column G, speed 4
	run_ticks(2);
	EXPECT_EQ(channel(0).porta_speed, 4);
	EXPECT_EQ(channel(0).period, from - 16);
}

TEST_F(PlayerEffects, Vibrato) {
	start(0xFF, 0); // a sounding note: the vibrato starts on tick 0
	run_ticks(6);
	start(cmd('H'), 0x48);
	run_ticks(1);
	// tick 0 of a new note: position 0, the sine starts at 0
	const int base = channel(0).period;
	std::vector<int> offsets;
	for (int i = 0; i < 5; i++) {
		run_ticks(1);
		offsets.push_back(channel(0).effective_period - base);
	}
	// speed 4 * 4 = 16 steps a tick: S32[4], S32[8] ... times depth 8 >> 8, times 4
	std::vector<int> expected;
	for (int i = 1; i <= 5; i++) {
		expected.push_back(((player_half_sine_table[(i * 16 >> 2) & 31] * 8) >> 8) * 4);
	}
	EXPECT_EQ(offsets, expected);
	EXPECT_EQ(channel(0).vibrato_speed, 16);
	EXPECT_EQ(channel(0).vibrato_depth, 8);
	// fine vibrato is four times smaller
	player->stop();
	start(0xFF, 0);
	run_ticks(6);
	start(cmd('U'), 0x48);
	run_ticks(3);
	EXPECT_EQ(channel(0).effective_period - channel(0).period, (player_half_sine_table[8] * 8) >> 8);
	player->set_vibrato_disabled(true);
	player->stop();
	start(0xFF, 0);
	run_ticks(6);
	start(cmd('H'), 0x48);
	run_ticks(3);
	EXPECT_EQ(channel(0).effective_period, channel(0).period);
}

TEST_F(PlayerEffects, Arpeggio) {
	start(cmd('J'), 0x47);
	std::vector<int> offsets;
	for (int i = 0; i < 6; i++) {
		run_ticks(1);
		offsets.push_back(channel(0).period - channel(0).effective_period);
	}
	std::vector<int> expected = { 0, 4 * 64, 7 * 64, 0, 4 * 64, 7 * 64 };
	EXPECT_EQ(offsets, expected);
}

TEST_F(PlayerEffects, RetriggerEveryThreeTicks) {
	struct {
		int parameter;
		int volume_after;
	} cases[] = { { 0x03, 64 }, { 0x83, 64 }, { 0x23, 60 }, { 0x73, 16 } };
	song->set_speed(12); // room for three retriggers in one row
	for (auto &c : cases) {
		player->stop();
		mixer.voices[0].setups = 0;
		start(cmd('Q'), (uint8_t)c.parameter);
		run_ticks(7);
		// starts on tick 0 and retriggers on ticks 3 and 6
		EXPECT_EQ(mixer.voices[0].setups, 3) << std::hex << c.parameter;
		EXPECT_EQ(channel(0).note_volume, c.volume_after) << std::hex << c.parameter;
	}
}

TEST_F(PlayerEffects, Tremor) {
	start(cmd('I'), 0x21); // two ticks on, one off
	std::vector<int> volumes;
	for (int i = 0; i < 6; i++) {
		run_ticks(1);
		volumes.push_back(channel(0).volume);
	}
	std::vector<int> expected = { 64, 64, 0, 64, 64, 0 };
	EXPECT_EQ(volumes, expected);
}

TEST_F(PlayerEffects, TremorPhases) {
	// one row a tick; each phase takes its length from the parameter of the
	// tick on which it starts
	struct Case {
		const char *name;
		bool old_effects;
		std::vector<int> parameters; // one a row, the first with the note
		std::vector<int> volumes;
	} cases[] = {
		{ "empty memory: one on, one off", false, { 0, 0, 0, 0 }, { 64, 0, 64, 0 } },
		{ "I20: a zero counts as one", false, { 0x20, 0, 0, 0, 0, 0 }, { 64, 64, 0, 64, 64, 0 } },
		{ "I07", false, { 0x07, 0, 0, 0, 0, 0, 0, 0, 0 }, { 64, 0, 0, 0, 0, 0, 0, 0, 64 } },
		{ "old effects count one more", true, { 0x20, 0, 0, 0, 0, 0, 0, 0 }, { 64, 64, 64, 0, 64, 64, 64, 0 } },
		{ "a new length waits for its phase", false, { 0, 0, 0x20, 0, 0, 0 }, { 64, 0, 64, 64, 0, 64 } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		song->set_speed(1);
		song->set_old_effects(c.old_effects);
		song->get_pattern(0)->clear();
		for (size_t r = 0; r < c.parameters.size(); r++) {
			set_cell(0, 0, (int)r, Note(r == 0 ? C5 : Note::EMPTY, r == 0 ? 0 : 255, 255, cmd('I'), (uint8_t)c.parameters[r]));
		}
		player->play_pattern(0);
		std::vector<int> volumes;
		for (size_t r = 0; r < c.parameters.size(); r++) {
			run_ticks(1);
			volumes.push_back(channel(0).volume);
		}
		EXPECT_EQ(volumes, c.volumes);
		player->stop();
	}
}

TEST_F(PlayerEffects, TremoloAndPanbrello) {
	start(cmd('R'), 0x48, 32);
	std::vector<int> volumes;
	for (int i = 0; i < 3; i++) {
		run_ticks(1);
		volumes.push_back(channel(0).volume);
	}
	// square waveform of tremolo is 2 (vibrato's square is 1)
	std::vector<int> expected;
	for (int i = 0; i < 3; i++) {
		expected.push_back(32 + ((player_half_sine_table[(i * 16 >> 2) & 31] * 8) >> 7));
	}
	EXPECT_EQ(volumes, expected);
	player->stop();
	effect(cmd('S'), 0x42);
	run_ticks(1);
	start(cmd('R'), 0x48, 32);
	run_ticks(1);
	EXPECT_EQ(channel(0).volume, 32 + ((255 * 8) >> 7));

	player->stop();
	start(cmd('Y'), 0x4F);
	std::vector<int> pans;
	for (int i = 0; i < 4; i++) {
		run_ticks(1);
		pans.push_back(channel(0).note_pan);
	}
	std::vector<int> expected_pans;
	for (int i = 0; i < 4; i++) {
		int offset = (player_sine_table[i * 4] * 15 / 15) * 2;
		expected_pans.push_back(std::min(std::max(127 + offset, 0), 255));
	}
	EXPECT_EQ(pans, expected_pans);
}

TEST_F(PlayerEffects, VolumeColumnCommands) {
	struct {
		int byte;
		int after_tick0;
		int after_tick2;
	} cases[] = {
		{ 65 + 3, 35, 35 }, // fine up 3
		{ 75 + 3, 29, 29 }, // fine down 3
		{ 85 + 2, 32, 36 }, // slide up 2
		{ 95 + 2, 32, 28 }, // slide down 2
		{ 65, 32, 32 }, // fine up by 0: nothing
		{ 75, 32, 32 }, // fine down by 0: nothing
	};
	for (auto &c : cases) {
		player->stop();
		start(0xFF, 0, 32);
		run_ticks(1);
		effect(0xFF, 0, (uint8_t)c.byte);
		run_ticks(1);
		EXPECT_EQ(channel(0).note_volume, c.after_tick0) << c.byte;
		run_ticks(2);
		EXPECT_EQ(channel(0).note_volume, c.after_tick2) << c.byte;
	}
	// volume-column pitch slides share the E/F memory, times 4
	player->stop();
	start(0xFF, 0, 255);
	run_ticks(1);
	int period = channel(0).period;
	effect(0xFF, 0, 105 + 2);
	run_ticks(2);
	EXPECT_EQ(channel(0).period, period + 2 * 4 * 4);
	EXPECT_EQ(channel(0).pitch_slide_memory, 8);
}

TEST_F(PlayerEffects, OscillatorTables) {
	const uint8_t s32[8] = { 0, 24, 49, 74, 97, 120, 141, 161 };
	for (int i = 0; i < 8; i++) {
		EXPECT_EQ(player_half_sine_table[i], s32[i]);
	}
	EXPECT_EQ(player_half_sine_table[16], 255);
	EXPECT_EQ(player_half_sine_table[31], 24);
	for (int i = 0; i < 256; i++) {
		EXPECT_EQ(player_sine_table[i], (int)std::lround(64 * std::sin(2 * M_PI * i / 256))) << i;
	}
	EXPECT_EQ(player_sine_table[64], 64);
	EXPECT_EQ(player_sine_table[192], -64);
	const int a128[5] = { 0, 1, 3, 4, 6 };
	for (int i = 0; i < 5; i++) {
		EXPECT_EQ(player_autovibrato_table[i], a128[i]);
	}
	EXPECT_EQ(player_autovibrato_table[64], 64);
	EXPECT_EQ(player_autovibrato_table[127], 1);
	for (int i = 0; i < 128; i++) {
		EXPECT_EQ(player_autovibrato_table[i], (int)(64 * std::sin(M_PI * i / 128) + (i == 64 ? 0.5 : 0))) << i;
	}
	EXPECT_EQ(player_cutoff_table[0], 130.0f);
	EXPECT_EQ(player_cutoff_table[36], 220.0f);
	EXPECT_EQ(player_cutoff_table[84], 440.0f);
	EXPECT_EQ(player_cutoff_table[254], 5123.0f);
	EXPECT_EQ(player_cutoff_table[255], 5198.0f);
}

TEST_F(PlayerEffects, NewNoteActionCommands) {
	song->set_use_instruments(true);
	player->reset();
	make_instrument(0, 0);
	struct {
		int parameter;
		int nna;
		int volume_env;
	} cases[] = { { 0x73, 0, 0 }, { 0x74, 1, 0 }, { 0x75, 2, 0 }, { 0x76, 3, 0 }, { 0x78, 0, 1 } };
	for (auto &c : cases) {
		player->stop();
		start(cmd('S'), (uint8_t)c.parameter);
		run_ticks(1);
		EXPECT_EQ(channel(0).nna, c.nna) << std::hex << c.parameter;
		EXPECT_EQ(channel(0).volume_envelope_on, c.volume_env) << std::hex << c.parameter;
	}
}

TEST_F(PlayerEffects, EnvelopePauseHoldsTheValueAndResumeGoesOnFromThere) {
	// S77/S79/S7B hold the volume, pan and pitch envelope where they are; the
	// note keeps sounding at the held value. S78/S7A/S7C run them on from
	// the same position
	song->set_use_instruments(true);
	player->reset();
	Instrument *ins = make_instrument(0, 0);
	Envelope *envs[] = { ins->get_volume_envelope(), ins->get_pan_envelope(), ins->get_pitch_filter_envelope() };
	for (Envelope *env : envs) {
		env->reset();
		env->add_node(0, 0, false);
		env->add_node(64, 32, false);
		env->set_enabled(true);
	}
	auto state = [&](int p_type) -> const Player::EnvelopeState & {
		const Player::Voice &v = voice(0);
		return p_type == 0 ? v.volume_envelope : (p_type == 1 ? v.pan_envelope : v.pitch_envelope);
	};
	const uint8_t pause[3] = { 0x77, 0x79, 0x7B };
	for (int type = 0; type < 3; type++) {
		player->stop();
		start(cmd('X'), 0x80);
		run_ticks(20);
		effect(cmd('S'), pause[type]);
		run_ticks(1);
		int position = state(type).position;
		int value = state(type).value;
		run_ticks(10);
		EXPECT_EQ(state(type).position, position) << type;
		EXPECT_EQ(state(type).value, value) << type;
		EXPECT_TRUE(state(type).enabled) << type;
		EXPECT_GT(state((type + 1) % 3).position, position) << type; // the others run
		if (type == 0) {
			EXPECT_GT(mixer.voices[0].volume, 0); // held, not switched off to full level
			EXPECT_LT(mixer.voices[0].volume, 512 * 48 / 128 / 2);
		}
		effect(cmd('S'), (uint8_t)(pause[type] + 1));
		run_ticks(1);
		EXPECT_EQ(state(type).position, position + 1) << type;
	}
	// a new note lets them run again
	effect(cmd('S'), 0x77);
	run_ticks(1);
	start(cmd('X'), 0x80);
	run_ticks(2);
	EXPECT_EQ(voice(0).volume_envelope.position, 2);
}

TEST_F(PlayerEffects, XMPortamentoNumberNamesThePlayingInstrument) {
	// beside a tone portamento an XM instrument number means the playing
	// instrument: its sample slides on at its own default volume
	song->set_use_instruments(true);
	make_sample(1, 100000, 44100, true);
	song->get_sample(0)->set_default_volume(60);
	song->get_sample(1)->set_default_volume(8);
	make_instrument(0, 0);
	make_instrument(1, 1);
	for (bool xm : { false, true }) {
		song->set_portamento_restarts_envelopes(xm);
		player->stop();
		player->play_event(0, Note(C5, 0, 20), true);
		run_ticks(6);
		player->play_event(0, Note(C5 + 12, 1, 255, cmd('G'), 0x10), true);
		run_ticks(2);
		EXPECT_EQ(mixer.voices[0].sample, sample_id(xm ? 0 : 1)) << xm;
		EXPECT_EQ(channel(0).note_volume, xm ? 60 : 8) << xm;
		EXPECT_EQ(channel(0).instrument_index, xm ? 0 : 1) << xm;
	}
}

TEST_F(PlayerEffects, PortamentoKeepsReleasedNoteReleasedWithoutCompatibleGxx) {
	song->set_use_instruments(true);
	player->reset();
	make_instrument(0, 0);
	for (bool compatible : { false, true }) {
		SCOPED_TRACE(compatible);
		song->set_compatible_gxx(compatible);
		player->stop();
		start(255, 0);
		run_ticks(6);
		player->play_event(0, Note(Note::OFF), true);
		run_ticks(6);
		ASSERT_TRUE(channel(0).note_flags & Player::FLAG_KEY_OFF);
		player->play_event(0, Note(C5 + 2, 0, 255, cmd('G'), 0x10), true);
		run_ticks(2);
		EXPECT_EQ((channel(0).note_flags & Player::FLAG_KEY_OFF) != 0, !compatible);
		// a note without portamento starts afresh
		player->play_event(0, Note(C5, 0), true);
		run_ticks(1);
		EXPECT_EQ(channel(0).note_flags, 0);
	}
}

TEST_F(PlayerEffects, PatternDelayRunsTheRowsEffectsOnEachRepetition) {
	// row 0: a note at volume 40, DF1 (fine slide down 1 on the row's first
	// tick) and SE2: three repetitions of 6 ticks, each sliding once; the
	// volume column's fine slide (down 2) acts once
	song->set_order(0, 0);
	song->get_pattern(0)->set_length(4);
	set_cell(0, 0, 0, Note(C5, 0, 40, cmd('D'), 0xF1));
	set_cell(0, 1, 0, Note(C5, 0, 75 + 2, cmd('S'), 0xE2));
	set_cell(0, 1, 1, Note(C5, 0));
	player->play_song();
	run_ticks(1);
	EXPECT_EQ(channel(0).note_volume, 39);
	run_ticks(6);
	EXPECT_EQ(channel(0).note_volume, 38);
	EXPECT_EQ(player->get_current_row(), 1); // still row 0 playing
	run_ticks(6);
	EXPECT_EQ(channel(0).note_volume, 37);
	EXPECT_EQ(channel(1).note_volume, 62); // once, on the first pass
	run_ticks(5);
	EXPECT_EQ(player->get_current_row(), 1);
	run_ticks(1);
	EXPECT_EQ(player->get_current_row(), 2); // row 1 read after 18 ticks
	EXPECT_EQ(channel(0).note_volume, 37);
}

TEST_F(PlayerEffects, TonePortamentoOntoAnotherSample) {
	make_sample(1, 100000, 44100, true);
	struct Case {
		const char *name;
		bool compatible_gxx;
		uint8_t instrument;
		int setups; // new setups of the voice by the portamento note
		int sample; // the sample the voice plays, and the channel's
	} cases[] = {
		{ "another sample starts", false, 1, 1, 1 },
		{ "compatible Gxx keeps the sound and its sample", true, 1, 0, 0 },
		{ "no instrument number keeps the sound", false, 255, 0, 0 },
		{ "the same sample keeps the sound", false, 0, 0, 0 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		player->stop();
		song->set_compatible_gxx(c.compatible_gxx);
		start(0xFF, 0);
		run_ticks(6);
		int from = channel(0).period;
		int setups = mixer.voices[0].setups;
		player->play_event(0, Note(C5 + 12, c.instrument, 255, cmd('G'), 0x04), true);
		run_ticks(1);
		EXPECT_EQ(mixer.voices[0].setups - setups, c.setups);
		EXPECT_EQ(mixer.voices[0].sample, sample_id(c.sample));
		EXPECT_EQ(channel(0).sample_index, c.sample);
		// the pitch slides from the old note either way
		EXPECT_EQ(channel(0).period, from);
		run_ticks(1);
		EXPECT_EQ(channel(0).period, from - 16);
	}
	// instrument mode: the map gives the higher note another sample, which
	// only a note with the instrument number starts
	song->set_compatible_gxx(false);
	song->set_use_instruments(true);
	Instrument *ins = make_instrument(0, 0);
	ins->set_sample_number(C5 + 12, 1);
	for (uint8_t instrument : { (uint8_t)255, (uint8_t)0 }) {
		SCOPED_TRACE(instrument);
		player->stop();
		start(0xFF, 0);
		run_ticks(6);
		int setups = mixer.voices[0].setups;
		player->play_event(0, Note(C5 + 12, instrument, 255, cmd('G'), 0x04), true);
		run_ticks(1);
		EXPECT_EQ(mixer.voices[0].setups - setups, instrument == 0 ? 1 : 0);
	}
}

TEST_F(PlayerEffects, TonePortamentoWithNothingSoundingStartsTheNote) {
	start(0xFF, 0);
	run_ticks(6);
	int setups = mixer.voices[0].setups;
	// while the note sounds, a portamento note slides and does not restart it
	player->play_event(0, Note(C5 + 12, 0, 255, cmd('G'), 0x01), true);
	run_ticks(6);
	EXPECT_EQ(mixer.voices[0].setups, setups);
	EXPECT_NE(channel(0).period, channel(0).porta_target);
	// after a note cut there is nothing to slide from: the note starts at its own pitch
	player->play_event(0, Note(Note::CUT), true);
	run_ticks(6);
	ASSERT_FALSE(mixer.voices[0].active);
	player->play_event(0, Note(C5 + 12, 0, 255, cmd('G'), 0x01), true);
	run_ticks(6);
	EXPECT_EQ(mixer.voices[0].setups, setups + 1);
	EXPECT_TRUE(mixer.voices[0].active);
	EXPECT_EQ(channel(0).period, channel(0).porta_target);
}

// Where the song says a portamento note needs a sound (XM), a channel with
// nothing played before, or whose sample ran out, stays silent; a note the
// player cut starts again only with an instrument number. A delayed note
// (the portamento in the volume column) starts on its tick regardless.
TEST_F(PlayerEffects, TonePortamentoNeedsASoundWhereTheSongSaysSo) {
	enum Before { NOTHING, RAN_OUT, CUT };
	struct Case {
		const char *name;
		bool needs_sound;
		Before before;
		uint8_t instrument; // of the portamento note
		bool delayed;
		bool starts;
	} cases[] = {
		{ "first note", false, NOTHING, 0, false, true },
		{ "first note, needs a sound", true, NOTHING, 0, false, false },
		{ "ran out", false, RAN_OUT, 255, false, true },
		{ "ran out, needs a sound", true, RAN_OUT, 255, false, false },
		{ "ran out, needs a sound, instrument number", true, RAN_OUT, 0, false, false },
		{ "ran out, needs a sound, delayed", true, RAN_OUT, 255, true, true },
		{ "cut", false, CUT, 255, false, true },
		{ "cut, needs a sound", true, CUT, 255, false, false },
		{ "cut, needs a sound, instrument number", true, CUT, 0, false, true },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		player->stop();
		mixer.deactivate(0);
		song->set_portamento_needs_sound(c.needs_sound);
		if (c.before != NOTHING) {
			start(0xFF, 0);
			run_ticks(6);
			if (c.before == RAN_OUT) {
				mixer.deactivate(0);
			} else {
				player->play_event(0, Note(Note::CUT), true);
			}
			run_ticks(6);
			ASSERT_FALSE(mixer.voices[0].active);
		}
		int setups = mixer.voices[0].setups;
		const uint8_t volume_portamento = VolumeColumn::TONE_FIRST + 1;
		player->play_event(0, c.delayed ? Note(C5 + 12, c.instrument, volume_portamento, cmd('S'), 0xD2) :
										  Note(C5 + 12, c.instrument, 255, cmd('G'), 0x01),
				true);
		run_ticks(6);
		EXPECT_EQ(mixer.voices[0].setups, setups + (c.starts ? 1 : 0));
		EXPECT_EQ(mixer.voices[0].active, c.starts);
		// a plain note afterwards plays
		player->play_event(0, Note(C5, 0), true);
		run_ticks(1);
		EXPECT_TRUE(mixer.voices[0].active);
	}
}

// An offset past the end of a looped sample: where the song says so (XM) the
// channel falls silent, else the note plays from the loop.
TEST_F(PlayerEffects, OffsetPastTheEndOfALoopedSample) {
	const int frames = 1000;
	make_sample(1, frames, 44100, true);
	struct Case {
		const char *name;
		bool stops;
		uint8_t offset; // in 256 frames
		bool plays;
	} cases[] = {
		{ "past the end", false, 0x10, true },
		{ "past the end, stops", true, 0x10, false },
		{ "inside, stops", true, 0x01, true },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		player->stop();
		mixer.deactivate(0);
		song->set_offset_past_end_stops(c.stops);
		int setups = mixer.voices[0].setups;
		player->play_event(0, Note(C5, 1, 255, cmd('O'), c.offset), true);
		run_ticks(1);
		EXPECT_EQ(mixer.voices[0].setups, setups + (c.plays ? 1 : 0));
		EXPECT_EQ(mixer.voices[0].active, c.plays);
	}
}

// An offset beside a volume-column tone portamento: where the song says so
// (XM) it is not remembered, so a later O00 starts the sample at 0.
TEST_F(PlayerEffects, OffsetBesideATonePortamento) {
	const uint8_t PORTAMENTO_9 = VolumeColumn::TONE_FIRST + 9;
	struct Case {
		const char *name;
		bool ignores;
		int start; // of the note with O00
	} cases[] = {
		{ "remembered", false, 0x7900 },
		{ "ignored", true, 0 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		player->stop();
		mixer.voices[0] = RecordingMixer::VoiceState();
		song->set_portamento_ignores_offset(c.ignores);
		start(CMD_NONE, 0);
		run_ticks(5);
		player->play_event(0, Note(C5 - 1, 0, PORTAMENTO_9, cmd('O'), 0x79), true);
		run_ticks(6);
		EXPECT_EQ(mixer.voices[0].setups, 1); // the portamento slides the note on
		start(cmd('O'), 0x00);
		run_ticks(1);
		EXPECT_EQ(mixer.voices[0].setups, 2);
		EXPECT_EQ(mixer.voices[0].start, c.start);
	}
}
