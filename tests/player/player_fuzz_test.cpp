/*
 * Builds songs from random but repeatable values and plays them for a long time, looking for
 * crashes, hangs and mixer inputs out of range. Each seed drives one generator that supplies the
 * settings, samples, instruments, orders and cells, so a failing seed can be played again. The
 * first test runs the songs through the recording mixer and checks the recorded voices at
 * intervals, while notes and order jumps are thrown in; the second renders a few through the
 * software mixer.
 */
#include "tests/player/player_fixture.h"

#include "mixer/mixer_soft.h"

namespace {

// small deterministic generator for the random songs
struct Lcg {
	uint32_t state;
	explicit Lcg(uint32_t p_seed) :
			state(p_seed) {}
	uint32_t next() {
		// Unsigned arithmetic wraps, which serves as the modulus. The low 8 bits are dropped
		// because in such a generator they repeat after short periods.
		state = state * 1664525u + 1013904223u;
		return state >> 8;
	}
	// p_n must be above 0, since the remainder of a division by 0 is undefined. The result lies in
	// 0 to p_n - 1.
	int range(int p_n) { return (int)(next() % (uint32_t)p_n); }
};

} // namespace

// Songs of random cells, instruments, envelopes and sample settings: every
// value a file may hold must play without undefined behaviour (the tests run
// under the sanitizers) and keep the mixer's inputs in range.
class PlayerFuzz : public PlayerFixture {
protected:
	// Every draw advances the shared generator, so adding, removing or moving one changes the
	// values drawn after it and with them the song a seed stands for.
	void build_random_song(Lcg &r, bool p_instruments) {
		song->set_use_instruments(p_instruments);
		song->set_linear_slides(r.range(2) == 0);
		song->set_old_effects(r.range(2) == 0);
		song->set_stereo(r.range(4) != 0);
		song->set_mixing_volume(r.range(256));
		song->set_global_volume(r.range(129));
		song->set_speed(1 + r.range(8));
		song->set_tempo(31 + r.range(225));
		const int rates[] = { 0, 1, 8363, 44100, 192000, 2000000 };
		for (int s = 0; s < 4; s++) {
			make_sample(s, 1 + r.range(3000), rates[r.range(6)], r.range(2) == 0);
			Sample *smp = song->get_sample(s);
			smp->set_default_volume((uint8_t)r.range(256));
			smp->set_global_volume((uint8_t)r.range(256));
			smp->set_pan_enabled(r.range(2) == 0);
			smp->set_pan((uint8_t)r.range(256));
			smp->set_vibrato_type(r.range(5));
			smp->set_vibrato_speed((uint8_t)r.range(256));
			smp->set_vibrato_depth((uint8_t)r.range(256));
			smp->set_vibrato_rate((uint8_t)r.range(256));
		}
		for (int i = 0; i < 4; i++) {
			Instrument *ins = song->get_instrument(i);
			for (int n = 0; n < Note::NOTES; n++) {
				// Besides 255, the draw can give 4, one past the sample slots filled above, so
				// some keys lead to a slot this function leaves alone.
				ins->set_sample_number((uint8_t)n, (uint8_t)(r.range(6) == 0 ? 255 : r.range(5)));
				ins->set_note_number((uint8_t)n, (uint8_t)(r.range(10) == 0 ? 255 : r.range(120)));
			}
			ins->set_new_note_action(r.range(4));
			ins->set_duplicate_check_type(r.range(4));
			ins->set_duplicate_check_action(r.range(3));
			ins->set_volume_fadeout((uint16_t)r.range(257));
			ins->set_volume_random_variation((uint8_t)r.range(101));
			ins->set_pan_default_enabled(r.range(2) == 0);
			ins->set_pan_default_amount((uint8_t)r.range(129));
			ins->set_pan_pitch_separation((int8_t)(r.range(65) - 32));
			ins->set_pan_pitch_center((uint8_t)r.range(120));
			ins->set_pan_random_variation((uint8_t)r.range(65));
			ins->set_pitch_use_as_filter(r.range(2) == 0);
			ins->set_filter_use_default_cutoff(r.range(2) == 0);
			ins->set_filter_default_cutoff((uint8_t)r.range(128));
			ins->set_filter_use_default_resonance(r.range(2) == 0);
			ins->set_filter_default_resonance((uint8_t)r.range(128));
			Envelope *envs[3] = { ins->get_volume_envelope(), ins->get_pan_envelope(), ins->get_pitch_filter_envelope() };
			for (Envelope *env : envs) {
				env->reset();
				int nodes = r.range(6);
				int tick = 0;
				for (int k = 0; k < nodes; k++) {
					// Ticks start at 0 and rise by at least 1, so nodes are added in order. Values
					// cover -64 to 64 for all three envelopes alike.
					env->add_node(tick, r.range(129) - 64, false);
					tick += 1 + r.range(20);
				}
				env->set_enabled(r.range(3) != 0);
				env->set_carry_enabled(r.range(2) == 0);
				env->set_loop_enabled(r.range(2) == 0);
				env->set_sustain_loop_enabled(r.range(2) == 0);
				// Loop points are drawn without regard to the node count, so a loop may begin
				// after its end or name a node that does not exist, even in an envelope without
				// added nodes.
				env->set_loop_begin(r.range(6));
				env->set_loop_end(r.range(6));
				env->set_sustain_loop_begin(r.range(6));
				env->set_sustain_loop_end(r.range(6));
			}
		}
		for (int i = 0; i < 8; i++) {
			int o = r.range(20);
			// Of 20 draws, 4 name a pattern, 2 give 254 and 14 give 255, so the order list has
			// many gaps.
			song->set_order(i, (uint8_t)(o < 4 ? o : (o < 6 ? 254 : 255)));
		}
		// This order names a pattern whatever the draws above gave, so the list holds at least
		// one.
		song->set_order(9, (uint8_t)r.range(4));
		for (int p = 0; p < 4; p++) {
			song->get_pattern(p)->set_length((uint16_t)(1 + r.range(32)));
			// The length is read back after setting it, so that the rows drawn below fit the
			// length the pattern really has.
			int length = song->get_pattern(p)->get_length();
			for (int k = 0; k < 120; k++) {
				Note n;
				n.note = (uint8_t)(r.range(8) == 0 ? 253 + r.range(3) : r.range(130));
				n.instrument = (uint8_t)(r.range(3) == 0 ? 255 : r.range(6));
				n.volume = (uint8_t)r.range(256);
				n.command = (uint8_t)(r.range(6) == 0 ? 255 : r.range(26));
				n.parameter = (uint8_t)r.range(256);
				if (n.command == 1 && r.range(4) != 0) {
					n.command = 255; // keep most songs moving forwards
				}
				// The draw for notes runs to 129; values from 120 up that are not one of the
				// special ones at 253 and above become empty.
				if (n.note >= 120 && n.note < 253) {
					n.note = 255;
				}
				set_cell(p, r.range(12), r.range(length), n);
			}
		}
		for (int c = 0; c < 12; c++) {
			song->set_channel_mute(c, r.range(8) == 0);
			song->set_channel_surround(c, r.range(8) == 0);
			song->set_channel_pan(c, r.range(65));
		}
	}

	// Negative volumes, pannings and sends are passed over, and only values from 0 up are held to
	// a limit. Panning has a gap: 512, for surround, is valid, but 256 to 511 are not.
	void check_mixer_inputs() {
		for (int v = 0; v < RecordingMixer::VOICES; v++) {
			const RecordingMixer::VoiceState &s = mixer.voices[v];
			if (s.volume >= 0) {
				ASSERT_LE(s.volume, 512);
			}
			if (s.panning >= 0) {
				ASSERT_TRUE(s.panning <= 255 || s.panning == 512) << s.panning;
			}
			ASSERT_GE(s.frequency, -1);
			if (s.filter_on) {
				ASSERT_GE(s.filter_cutoff, 130);
				ASSERT_LE(s.filter_cutoff, 5198);
				ASSERT_GE(s.filter_resonance, 0);
				ASSERT_LE(s.filter_resonance, 255);
			}
			if (s.reverb_send >= 0) {
				ASSERT_LE(s.reverb_send, 255);
			}
			if (s.chorus_send >= 0) {
				ASSERT_LE(s.chorus_send, 255);
			}
			ASSERT_LE(player->get_voice_volume(v), 256);
		}
	}
};

TEST_F(PlayerFuzz, RandomSongsPlay) {
	for (uint32_t seed = 1; seed <= 24; seed++) {
		Lcg r(seed * 7919u);
		// The player is stopped before the song it points to is cleared and refilled, and reset()
		// then makes it start from the new settings.
		player->stop();
		song->clear(true, true, true, true);
		build_random_song(r, seed % 2 == 0);
		player->reset();
		// Seeds divisible by 3 play one pattern and the rest play the order list. Even seeds use
		// instruments, so the two choices mix.
		if (seed % 3 == 0) {
			player->play_pattern(r.range(4));
		} else {
			player->play_song();
		}
		for (int t = 0; t < 1500; t++) {
			run_ticks(1);
			// The intervals share no factor, so after tick 0, where they all fire, the events and
			// jumps fall on changing combinations of ticks.
			if (t % 97 == 0) {
				player->play_event(r.range(64), Note((uint8_t)r.range(120), (uint8_t)r.range(5), (uint8_t)r.range(256), (uint8_t)r.range(26), (uint8_t)r.range(256)), r.range(2) == 0);
			}
			if (t % 211 == 0) {
				player->goto_next_order();
			}
			if (t % 307 == 0) {
				player->goto_previous_order();
			}
			if (t % 50 == 0) {
				check_mixer_inputs();
			}
			ASSERT_LT(player->get_current_pattern(), 200);
			ASSERT_GE(player->get_current_tick(), 0);
		}
		check_mixer_inputs();
	}
}

TEST_F(PlayerFuzz, RandomSongsRenderThroughMixerSoft) {
	for (uint32_t seed = 100; seed < 106; seed++) {
		Lcg r(seed * 104729u);
		song->clear(true, true, true, true);
		build_random_song(r, seed % 2 == 1);
		Mixer_Soft soft;
		{
			// This player works on the fixture's song with its own mixer. It is stopped and
			// destroyed at the end of the block, while the mixer it points to still exists.
			Player p(&soft, song.get());
			p.play_song();
			for (int i = 0; i < 200; i++) {
				int n = soft.process(1024);
				// A render that returns no frames would mean the mixer has stalled.
				ASSERT_GT(n, 0);
			}
			p.stop();
		}
	}
}
