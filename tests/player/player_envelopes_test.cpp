/*
 * Plays single notes through the player and checks what reaches a recording mixer: volume,
 * panning, frequency, filter and effect sends, and how envelopes, fadeouts and sample vibrato
 * change them tick by tick. Most tests set up the song or instrument, call play(), which hands
 * over one cell and runs one tick, then compare mixer.voices and the player's own voice state with
 * numbers worked out by hand. Because play() already uses up a note's first tick, a later
 * run_ticks(n) ends on envelope tick n. Tests that need instruments call use_instruments() first,
 * since ins is null until then.
 */
#include "tests/player/player_fixture.h"

#include <cstdlib>

class PlayerOutput : public PlayerFixture {
protected:
	Instrument *ins = nullptr;
	void SetUp() override {
		PlayerFixture::SetUp();
		make_sample(0, 100000, 44100, true);
	}
	// The switch to instruments is followed by reset(), then instrument 0 is mapped to sample 0,
	// so Note(C5, 0) sounds the same sample in both modes.
	void use_instruments() {
		song->set_use_instruments(true);
		player->reset();
		ins = make_instrument(0, 0);
	}
	// replaces the nodes of an envelope and enables it
	void set_envelope(Envelope *p_env, std::initializer_list<std::pair<int, int>> p_nodes) {
		p_env->reset();
		for (auto &n : p_nodes) {
			p_env->add_node(n.first, n.second, false);
		}
		p_env->set_enabled(true);
	}
	// The tick is needed because the tests read the mixer's state after a callback. Tests that
	// collect a value for each tick call play_event() themselves, so that the note's first tick
	// lands inside their loop.
	void play(const Note &p_cell, int p_channel = 0) {
		player->play_event(p_channel, p_cell, true);
		run_ticks(1);
	}
};

TEST_F(PlayerOutput, FullVolumes) {
	song->set_mixing_volume(128);
	play(Note(C5, 0));
	EXPECT_EQ(mixer.voices[0].volume, 512);
	EXPECT_EQ(player->get_voice_volume(0), 256);
	use_instruments();
	play(Note(C5, 0));
	EXPECT_EQ(mixer.voices[0].volume, 512);
	EXPECT_EQ(player->get_voice_volume(0), 256);
	// the song's default mixing volume 48
	song->set_mixing_volume(48);
	play(Note(C5, 0));
	EXPECT_EQ(mixer.voices[0].volume, 192);
}

// The voice volume is the product of note, channel and sample volume, full at 256, and leaves the
// global volume out; the mixer volume includes it. Note volume 32 of 64 halves both, to 128 and
// 256, while global 64 of 128 leaves the voice at 256 and halves only the mixer's 512.
TEST_F(PlayerOutput, VolumeProducts) {
	song->set_mixing_volume(128);
	struct {
		int note_volume;
		int channel_volume;
		int sample_global;
		int global;
		int volume;
		int mixer_volume;
	} cases[] = {
		{ 64, 64, 64, 128, 256, 512 },
		{ 32, 64, 64, 128, 128, 256 },
		{ 64, 32, 64, 128, 128, 256 },
		{ 64, 64, 32, 128, 128, 256 },
		{ 64, 64, 64, 64, 256, 256 },
		{ 0, 64, 64, 128, 0, 0 },
	};
	for (auto &c : cases) {
		player->stop();
		song->get_sample(0)->set_global_volume((uint8_t)c.sample_global);
		// The global volume goes through channel 1 because a cell holds one command and channel
		// 0's cell needs its own for the channel volume.
		player->play_event(1, Note(Note::EMPTY, 255, 255, cmd('V'), (uint8_t)c.global), true);
		player->play_event(0, Note(C5, 0, (uint8_t)c.note_volume, cmd('M'), (uint8_t)c.channel_volume), true);
		run_ticks(1);
		EXPECT_EQ(player->get_voice_volume(0), c.volume);
		EXPECT_EQ(mixer.voices[0].volume, c.mixer_volume);
	}
}

// The mixer gets a frequency relative to the sample's own rate: C5 gives 66976 for the sample at
// 44100 and for the one at 8363, and an octave doubles or halves it.
TEST_F(PlayerOutput, FrequencyRelativeToC5) {
	play(Note(C5, 0));
	EXPECT_EQ(mixer.voices[0].frequency, 66976);
	play(Note(C5 + 12, 0));
	EXPECT_EQ(mixer.voices[0].frequency, 133952);
	play(Note(C5 - 12, 0));
	EXPECT_EQ(mixer.voices[0].frequency, 33488);
	// Amiga periods: C-5 is C-5 whatever the rate
	song->set_linear_slides(false);
	make_sample(1, 1000, 8363);
	play(Note(C5, 1));
	EXPECT_EQ(mixer.voices[0].frequency, 66976);
	play(Note(C5 + 12, 1));
	EXPECT_NEAR(mixer.voices[0].frequency, 133952, 200);
	// a C-5 rate of 0 or 1 divides by nothing
	for (int rate : { 0, 1 }) {
		samples->set_c5_freq(sample_id(1), rate);
		play(Note(C5, 1));
		EXPECT_GE(mixer.voices[0].frequency, 0);
	}
}

TEST_F(PlayerOutput, MixerCallOrderForOneVoice) {
	mixer.log_enabled = true;
	play(Note(C5, 0));
	std::vector<std::string> expected = {
		"setup 0 0", "volume 0 192", "panning 0 127", "frequency 0 66976", "filter 0 -1", "reverb 0 0", "chorus 0 0"
	};
	std::vector<std::string> voice0;
	for (auto &line : mixer.log) {
		// The voice number follows the first space of a log line. Comparing it together with the
		// space after it keeps voice 0 apart from one such as 01, and a line without a space is
		// compared from its start, as npos + 1 wraps to 0.
		if (line.compare(line.find(' ') + 1, 2, "0 ") == 0) {
			voice0.push_back(line);
		}
	}
	EXPECT_EQ(voice0, expected);
	EXPECT_GE(mixer.chorus_calls, 1);
	EXPECT_EQ(mixer.chorus[0], 6);
	EXPECT_EQ(mixer.chorus[3], 5);
}

// A mode outside the accepted range is dropped before the mixer: the old mode stays and the call
// count does not move.
TEST_F(PlayerOutput, ReverbPresetRange) {
	song->set_reverb_mode(3);
	run_ticks(1);
	EXPECT_EQ(mixer.reverb_mode, 3);
	int calls = mixer.reverb_mode_calls;
	song->set_reverb_mode(9);
	run_ticks(2);
	EXPECT_EQ(mixer.reverb_mode, 3);
	EXPECT_EQ(mixer.reverb_mode_calls, calls);
}

// 512 is the panning value for surround, outside the 0 to 255 scale. With stereo off, a pan hard
// to one side still comes out as the centre, 128.
TEST_F(PlayerOutput, StereoAndSurround) {
	play(Note(C5, 0, 255, cmd('X'), 0));
	EXPECT_EQ(mixer.voices[0].panning, 0);
	play(Note(C5, 0, 255, cmd('S'), 0x91));
	EXPECT_EQ(mixer.voices[0].panning, 512);
	song->set_stereo(false);
	play(Note(C5, 0, 255, cmd('X'), 0));
	EXPECT_EQ(mixer.voices[0].panning, 128);
}

// The envelope moves the pan by a share of the room to the nearer edge. For pan 200 the room is
// 256 - 200 = 56, so node value 16 of 32 adds 28 and gives 228, and -16 gives 172. Pan 0 has no
// room and stays, and 128 + 128 is capped at 255.
TEST_F(PlayerOutput, PanEnvelopeLaw) {
	use_instruments();
	struct {
		int pan;
		int envelope;
		int result;
	} cases[] = {
		{ 0, 32, 0 }, { 128, 32, 255 }, { 64, -32, 0 }, { 64, 32, 128 }, { 200, 16, 228 }, { 200, -16, 172 }, { 128, 0, 128 },
	};
	for (auto &c : cases) {
		player->stop();
		// Two nodes of equal value hold the envelope flat, so the result does not depend on the
		// tick it is read at.
		set_envelope(ins->get_pan_envelope(), { { 0, c.envelope }, { 10, c.envelope } });
		play(Note(C5, 0, 255, cmd('X'), (uint8_t)c.pan));
		EXPECT_EQ(mixer.voices[0].panning, c.result) << c.pan << " " << c.envelope;
	}
}

// The sustain loop runs between nodes 1 and 2, ticks 2 to 4. The value at tick 4 is heard before
// the position returns to tick 2, hence 40 followed by 20.
TEST_F(PlayerOutput, VolumeEnvelopeTickByTickWithSustain) {
	song->set_mixing_volume(128);
	use_instruments();
	Envelope *env = ins->get_volume_envelope();
	set_envelope(env, { { 0, 0 }, { 2, 20 }, { 4, 40 } });
	env->set_sustain_loop_begin(1);
	env->set_sustain_loop_end(2);
	env->set_sustain_loop_enabled(true);
	ins->set_volume_fadeout(64);
	player->play_event(0, Note(C5, 0), true);
	std::vector<int> volumes;
	for (int i = 0; i < 9; i++) {
		run_ticks(1);
		// A full voice volume is 256 and a full envelope value 64, so dividing by 4 gives back the
		// node values.
		volumes.push_back(player->get_voice_volume(0) / 4);
	}
	std::vector<int> expected = { 0, 10, 20, 30, 40, 20, 30, 40, 20 };
	EXPECT_EQ(volumes, expected);
	// The position is the one the next tick will read: the ninth tick played position 2. An
	// envelope that is not running on the voice gives -1.
	EXPECT_EQ(player->get_voice_envelope_pos(0, 0), 3);
	EXPECT_EQ(player->get_voice_envelope(0, 0), env);
	EXPECT_EQ(player->find_voice_envelope_pos(0, env), 3);
	EXPECT_EQ(player->find_voice_envelope_pos(0, ins->get_pan_envelope()), -1);
	// key off releases the sustain loop; the envelope runs to its end
	player->play_event(0, Note(Note::OFF), true);
	EXPECT_EQ(channel(0).note_flags, 1);
	volumes.clear();
	for (int i = 0; i < 3; i++) {
		run_ticks(1);
		volumes.push_back(player->get_voice_volume(0) / 4);
	}
	// Fadeout 64 takes 1/16 of the full level each tick, so the last value is 160 * 15 / 16 = 150,
	// and 150 / 4 = 37.
	expected = { 30, 40, 37 }; // the fade runs from the tick the end was reached
	EXPECT_EQ(volumes, expected);
	// ended on a value above 0: the fade started
	EXPECT_TRUE(voice(0).volume_envelope.finished);
	EXPECT_EQ(player->get_voice_envelope_pos(0, 0), -1);
	EXPECT_EQ(voice(0).flags & 2, 2);
	EXPECT_LT(voice(0).fadeout, Player::FADEOUT_FULL);
	// A fade of 64 needs 16 ticks from full, so 20 more are enough to silence and free the voice.
	run_ticks(20);
	EXPECT_FALSE(mixer.voices[0].active);
}

// A volume envelope that ends at 0 stops the voice on the tick that reads its last node, here tick
// 3, without waiting for a fadeout.
TEST_F(PlayerOutput, EnvelopeEndingAtZeroFreesVoice) {
	use_instruments();
	set_envelope(ins->get_volume_envelope(), { { 0, 64 }, { 3, 0 } });
	play(Note(C5, 0));
	run_ticks(2);
	EXPECT_TRUE(mixer.voices[0].active);
	run_ticks(1);
	EXPECT_FALSE(mixer.voices[0].active);
	EXPECT_EQ(voice(0).fadeout, 0);
	EXPECT_FALSE(player->is_voice_active(0));
}

TEST_F(PlayerOutput, LoopingEnvelope) {
	use_instruments();
	Envelope *env = ins->get_volume_envelope();
	set_envelope(env, { { 0, 0 }, { 1, 64 }, { 2, 32 } });
	env->set_loop_begin(0);
	env->set_loop_end(2);
	env->set_loop_enabled(true);
	song->set_mixing_volume(128);
	player->play_event(0, Note(C5, 0), true);
	std::vector<int> volumes;
	for (int i = 0; i < 7; i++) {
		run_ticks(1);
		volumes.push_back(player->get_voice_volume(0) / 4);
	}
	std::vector<int> expected = { 0, 64, 32, 0, 64, 32, 0 };
	EXPECT_EQ(volumes, expected);
}

// A fade lasts the full level divided by the step, rounded up: 1024 / 100 gives 11 ticks, and in
// fine steps, 32 to a plain one, 32768 / 174 gives 189. The voice is still active on the tick its
// fade reaches 0 and is freed on the next.
TEST_F(PlayerOutput, FadeoutLength) {
	use_instruments();
	struct {
		int fadeout;
		bool fine; // in the instrument's fine steps (an XM file's)
		int ticks_to_zero;
	} cases[] = { { 256, false, 4 }, { 128, false, 8 }, { 100, false, 11 }, { 1, false, 1024 },
		{ 174, true, 189 }, { 32, true, 1024 }, { 32768, true, 1 } };
	for (auto &c : cases) {
		player->stop();
		if (c.fine)
			ins->set_volume_fadeout_fine((uint16_t)c.fadeout);
		else
			ins->set_volume_fadeout((uint16_t)c.fadeout);
		play(Note(C5, 0));
		player->play_event(0, Note(Note::OFF), true);
		int ticks = 0;
		// The bound keeps a fade that does not reach 0 from hanging the test; the longest one
		// expected takes 1024 ticks.
		while (voice(0).fadeout > 0 && ticks < 2000) {
			run_ticks(1);
			ticks++;
		}
		EXPECT_EQ(ticks, c.ticks_to_zero) << c.fadeout;
		EXPECT_TRUE(mixer.voices[0].active);
		run_ticks(1);
		EXPECT_FALSE(mixer.voices[0].active) << c.fadeout;
	}
}

TEST_F(PlayerOutput, FadeAfterEnvelopeEndGoesOnWhenEnvelopeSwitchedOff) {
	use_instruments();
	ins->set_volume_fadeout(64);
	set_envelope(ins->get_volume_envelope(), { { 0, 64 }, { 2, 32 } });
	play(Note(C5, 0));
	run_ticks(2);
	// the envelope passed its last node (value 32): the fade started
	EXPECT_EQ(voice(0).volume_envelope.finished, 1);
	const int step = 64 * Instrument::FADEOUT_FINE_STEPS;
	EXPECT_EQ(voice(0).fadeout, Player::FADEOUT_FULL - step);
	// S77 holds the envelope; the finished envelope keeps the note fading
	player->play_event(0, Note(Note::EMPTY, 255, 255, cmd('S'), 0x77), true);
	// One step was taken on the tick the envelope ended, and these three ticks make it four
	// although the envelope is paused.
	run_ticks(3);
	EXPECT_EQ(voice(0).volume_envelope.paused, 1);
	EXPECT_EQ(voice(0).fadeout, Player::FADEOUT_FULL - 4 * step);
}

TEST_F(PlayerOutput, EndedEnvelopeHoldsWhereTheSongSays) {
	// XM: an envelope that ends starts no fade, and one ending at 0 leaves
	// the note playing silently; IT fades or stops it
	use_instruments();
	ins->set_volume_fadeout(64);
	for (int last : { 32, 0 }) {
		for (bool holds : { false, true }) {
			song->set_envelope_end_holds(holds);
			set_envelope(ins->get_volume_envelope(), { { 0, 64 }, { 2, last } });
			player->stop();
			play(Note(C5, 0));
			run_ticks(4);
			EXPECT_EQ(voice(0).volume_envelope.finished, 1);
			if (holds) {
				EXPECT_EQ(voice(0).fadeout, Player::FADEOUT_FULL) << last;
				EXPECT_TRUE(mixer.voices[0].active) << last;
				EXPECT_EQ(mixer.voices[0].volume > 0, last > 0) << last;
			} else if (last > 0) {
				EXPECT_LT(voice(0).fadeout, Player::FADEOUT_FULL);
			} else {
				EXPECT_FALSE(mixer.voices[0].active);
			}
		}
	}
}

// Volume 0 only silences the voice, which keeps its place in the sample, while a note cut frees
// it.
TEST_F(PlayerOutput, NoteCutStopsAtOnceVolumeZeroDoesNot) {
	play(Note(C5, 0));
	play(Note(Note::EMPTY, 255, 0));
	EXPECT_TRUE(mixer.voices[0].active);
	EXPECT_EQ(mixer.voices[0].volume, 0);
	play(Note(Note::CUT));
	EXPECT_FALSE(mixer.voices[0].active);
}

// Cutoff 255 means no filter, so the top of a filter envelope maps to 254: at 255 the filter would
// switch off just where the envelope opens it fully. Instrument defaults run to 127 and are
// doubled to fit the same scale.
TEST_F(PlayerOutput, FilterEnvelopeAndDefaults) {
	use_instruments();
	// no filter: cutoff 255 and no envelope
	play(Note(C5, 0));
	EXPECT_FALSE(mixer.voices[0].filter_on);
	// instrument defaults: cutoff 100 -> 200, resonance 127 -> 254
	ins->set_filter_use_default_cutoff(true);
	ins->set_filter_default_cutoff(100);
	ins->set_filter_use_default_resonance(true);
	ins->set_filter_default_resonance(127);
	play(Note(C5, 0));
	EXPECT_TRUE(mixer.voices[0].filter_on);
	EXPECT_EQ(mixer.voices[0].filter_cutoff, (int)player_cutoff_table[200]);
	EXPECT_EQ(mixer.voices[0].filter_resonance, 254);
	// a filter envelope at its maximum keeps the filter on at entry 254
	ins->set_filter_use_default_cutoff(false);
	ins->set_filter_use_default_resonance(false);
	ins->set_pitch_use_as_filter(true);
	set_envelope(ins->get_pitch_filter_envelope(), { { 0, 32 }, { 10, 32 } });
	player->stop();
	play(Note(C5, 0));
	EXPECT_EQ(voice(0).effective_cutoff, 254);
	EXPECT_TRUE(mixer.voices[0].filter_on);
	EXPECT_EQ(mixer.voices[0].filter_cutoff, 5123);
	EXPECT_EQ(mixer.voices[0].frequency, 66976); // the pitch is not touched
	set_envelope(ins->get_pitch_filter_envelope(), { { 0, -32 }, { 10, -32 } });
	play(Note(C5, 0));
	EXPECT_EQ(voice(0).effective_cutoff, 0);
	EXPECT_EQ(mixer.voices[0].filter_cutoff, 130);
	// The envelope at -32 is still in place here, so the filter goes off through the player's
	// switch alone.
	player->set_filters_enabled(false);
	play(Note(C5, 0));
	EXPECT_FALSE(mixer.voices[0].filter_on);
}

TEST_F(PlayerOutput, PitchEnvelope) {
	use_instruments();
	set_envelope(ins->get_pitch_filter_envelope(), { { 0, 24 }, { 10, 24 } });
	play(Note(C5, 0));
	// 24 half-semitones: one octave up
	EXPECT_EQ(mixer.voices[0].frequency, 133952);
	// the channel's period is untouched, so the bend does not accumulate
	run_ticks(5);
	EXPECT_EQ(mixer.voices[0].frequency, 133952);
}

TEST_F(PlayerOutput, BackgroundVoiceKeepsItsPitch) {
	use_instruments();
	ins->set_new_note_action(1);
	set_envelope(ins->get_pitch_filter_envelope(), { { 0, 24 }, { 10, 24 } });
	Sample *s = song->get_sample(0);
	// A square wave with speed 128 moves half of its 256 positions a tick, so the voice alternates
	// between two pitches and each frequency must equal the one two ticks before. The sweep target
	// is 16 * 256 = 4096, which steps of 255 reach in 17 ticks.
	s->set_vibrato_type(2);
	s->set_vibrato_depth(16);
	s->set_vibrato_speed(128);
	s->set_vibrato_rate(255);
	play(Note(C5, 0));
	play(Note(C5 + 7, 0));
	ASSERT_EQ(player->get_channel_voice(0), 1);
	run_ticks(20); // the vibrato sweep reaches its depth
	// the note left on voice 0 gets no new period: it must not drift
	std::vector<int> frequencies;
	for (int i = 0; i < 8; i++) {
		run_ticks(1);
		frequencies.push_back(mixer.voices[0].frequency);
	}
	for (int i = 2; i < 8; i++) {
		EXPECT_EQ(frequencies[i], frequencies[i - 2]) << i;
	}
	EXPECT_NE(frequencies[0], frequencies[1]);
	EXPECT_NEAR(frequencies[0], 133952, 1500);
}

// Slides take the channel's period down to 1 and the envelope bends it further up, yet the
// frequency sent stays at that of period 40. Period 5376 belongs to C5, so dividing by its
// frequency scales the result to 66976.
TEST_F(PlayerOutput, PitchEnvelopeKeepsPeriodInRange) {
	use_instruments();
	set_envelope(ins->get_pitch_filter_envelope(), { { 0, 32 }, { 10, 32 } });
	play(Note(C5, 0, 255, cmd('F'), 0xDF));
	for (int i = 0; i < 4; i++) {
		player->play_event(0, Note(Note::EMPTY, 255, 255, cmd('F'), 0xDF), true);
		run_ticks(6);
	}
	EXPECT_EQ(channel(0).period, 1);
	int top = (int)((uint64_t)get_linear_frequency(40) * 66976 / get_linear_frequency(5376));
	EXPECT_EQ(mixer.voices[0].frequency, top);
}

TEST_F(PlayerOutput, AutoVibratoSpeedStepsRateSweeps) {
	Sample *s = song->get_sample(0);
	s->set_vibrato_type(2); // square
	s->set_vibrato_depth(32);
	s->set_vibrato_speed(64);
	s->set_vibrato_rate(128);
	play(Note(C5, 0));
	EXPECT_EQ(voice(0).autovibrato_position, 64);
	EXPECT_EQ(voice(0).autovibrato_sweep, 128);
	// With the tick in play() this makes four: the position moves 4 * 64 = 256 and wraps to 0, and
	// the sweep reaches 4 * 128 = 512.
	run_ticks(3);
	EXPECT_EQ(voice(0).autovibrato_position, 0);
	EXPECT_EQ(voice(0).autovibrato_sweep, 512);
	// the sweep stops at depth * 256
	run_ticks(100);
	EXPECT_EQ(voice(0).autovibrato_sweep >> 8, 32);
	// square wave at full depth: (64 * 8192) >> 17 = 4 period units up, then down
	std::vector<int> frequencies;
	for (int i = 0; i < 4; i++) {
		run_ticks(1);
		frequencies.push_back(mixer.voices[0].frequency);
	}
	// A smaller period is a higher pitch, so the upward half of the wave is subtracted. Widening
	// to 64 bits before multiplying keeps the product whole until the division.
	int up = (int)((uint64_t)get_linear_frequency(5376 - 4) * 66976 / get_linear_frequency(5376));
	int down = (int)((uint64_t)get_linear_frequency(5376 + 4) * 66976 / get_linear_frequency(5376));
	// positions 104 % 256 cycle: 0, 64 (+64), 128, 192 (-64)
	std::vector<int> expected = { up, up, down, down };
	EXPECT_EQ(frequencies, expected);
}

TEST_F(PlayerOutput, AutoVibratoSweepStepOvershootsDepthOnce) {
	// the sweep step that crosses depth * 256 is used whole on its tick
	Sample *s = song->get_sample(0);
	s->set_vibrato_type(2); // square: +64 at position 0, -64 at 128
	s->set_vibrato_depth(8);
	s->set_vibrato_speed(128);
	s->set_vibrato_rate(220);
	play(Note(C5, 0));
	run_ticks(8);
	EXPECT_EQ(voice(0).autovibrato_sweep, 9 * 220);
	// The shift rounds towards minus infinity, so -140800 / 131072, about -1.07, becomes -2. That
	// makes the single overshooting tick visible, as the capped sweep gives exactly -1.
	run_ticks(1); // sweep 2200 at position 128: (-64 * 2200) >> 17 = -2
	EXPECT_EQ(voice(0).autovibrato_sweep, 10 * 220);
	int expected = (int)((uint64_t)get_linear_frequency(5376 + 2) * 66976 / get_linear_frequency(5376));
	EXPECT_EQ(mixer.voices[0].frequency, expected);
	// Two ticks are needed to come back to position 128, because the one between them plays
	// position 0 with the opposite sign.
	run_ticks(2); // then depth * 256: (-64 * 2048) >> 17 = -1
	expected = (int)((uint64_t)get_linear_frequency(5376 + 1) * 66976 / get_linear_frequency(5376));
	EXPECT_EQ(mixer.voices[0].frequency, expected);
}

TEST_F(PlayerOutput, AutoVibratoKeepsPeriodInRange) {
	Sample *s = song->get_sample(0);
	s->set_vibrato_type(2);
	s->set_vibrato_depth(255);
	// Speed 0 holds the position at 0, where the square wave raises the pitch, so the vibrato
	// keeps pushing beyond the limit that the slides are heading for.
	s->set_vibrato_speed(0);
	s->set_vibrato_rate(255);
	play(Note(C5, 0, 255, cmd('F'), 0xDF));
	for (int i = 0; i < 4; i++) {
		player->play_event(0, Note(Note::EMPTY, 255, 255, cmd('F'), 0xDF), true);
		run_ticks(6);
	}
	int top = (int)((uint64_t)get_linear_frequency(40) * 66976 / get_linear_frequency(5376));
	EXPECT_EQ(mixer.voices[0].frequency, top);
}

// Muting sends volume 0 but leaves the voice running, so unmuting brings the same note back on the
// next tick without a new event.
TEST_F(PlayerOutput, MutedChannelFollowsVoice) {
	song->set_channel_mute(2, true);
	player->play_event(2, Note(C5, 0), false);
	run_ticks(1);
	EXPECT_TRUE(mixer.voices[2].active);
	EXPECT_EQ(mixer.voices[2].volume, 0);
	song->set_channel_mute(2, false);
	run_ticks(1);
	EXPECT_GT(mixer.voices[2].volume, 0);
}

TEST_F(PlayerOutput, SendsReachMixer) {
	// Channel sends run to 64 and mixer sends to 255: 64 gives 255, and 32 * 255 / 64 is cut to
	// 127.
	song->set_channel_reverb(0, 64);
	song->set_channel_chorus(0, 32);
	player->reset();
	play(Note(C5, 0));
	EXPECT_EQ(mixer.voices[0].reverb_send, 255);
	EXPECT_EQ(mixer.voices[0].chorus_send, 127);
	play(Note(Note::EMPTY, 255, 255, cmd('Z'), 0x90));
	EXPECT_EQ(mixer.voices[0].reverb_send, 0);
}
