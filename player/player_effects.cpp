/*
 * Carries out the effect column and the volume column of the channels, one tick at a time.
 * process_effects runs run_effect and then run_volume_column_effect for a channel, and these hand
 * the work to the do_ and run_ methods. Slides change the lasting values period and note_volume,
 * while vibrato, arpeggio, tremolo and tremor write this tick's effective_period and volume and
 * raise period_changed or volume_changed. Where no flag was raised, process_effects copies the
 * lasting value over, and it then works out final_volume. Jumps, breaks and pattern loops share
 * row, pattern, jump_order and pending_end, so the channels' order decides between them. Most
 * commands keep a per-channel memory that a zero parameter recalls.
 */
#include "player/player.h"

#include "core/sample_manager.h"
#include "mixer/mixer.h"
#include "song/song.h"

// Read with (position >> 2) & 31, so the 32 entries serve both halves of a signed 8-bit position.
// The sign of the position decides whether the value is added or subtracted.
const uint8_t player_half_sine_table[32] = {
	0, 24, 49, 74, 97, 120, 141, 161, 180, 197, 212, 224, 235, 244, 250, 253,
	255, 253, 250, 244, 235, 224, 212, 197, 180, 161, 141, 120, 97, 74, 49, 24
};

// Indexed by the 8-bit panbrello position as it is, so the table needs an entry for each of the
// 256 values.
const int8_t player_sine_table[256] = {
	0, 2, 3, 5, 6, 8, 9, 11, 12, 14, 16, 17, 19, 20, 22, 23,
	24, 26, 27, 29, 30, 32, 33, 34, 36, 37, 38, 39, 41, 42, 43, 44,
	45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 56, 57, 58, 59,
	59, 60, 60, 61, 61, 62, 62, 62, 63, 63, 63, 64, 64, 64, 64, 64,
	64, 64, 64, 64, 64, 64, 63, 63, 63, 62, 62, 62, 61, 61, 60, 60,
	59, 59, 58, 57, 56, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46,
	45, 44, 43, 42, 41, 39, 38, 37, 36, 34, 33, 32, 30, 29, 27, 26,
	24, 23, 22, 20, 19, 17, 16, 14, 12, 11, 9, 8, 6, 5, 3, 2,
	0, -2, -3, -5, -6, -8, -9, -11, -12, -14, -16, -17, -19, -20, -22, -23,
	-24, -26, -27, -29, -30, -32, -33, -34, -36, -37, -38, -39, -41, -42, -43, -44,
	-45, -46, -47, -48, -49, -50, -51, -52, -53, -54, -55, -56, -56, -57, -58, -59,
	-59, -60, -60, -61, -61, -62, -62, -62, -63, -63, -63, -64, -64, -64, -64, -64,
	-64, -64, -64, -64, -64, -64, -63, -63, -63, -62, -62, -62, -61, -61, -60, -60,
	-59, -59, -58, -57, -56, -56, -55, -54, -53, -52, -51, -50, -49, -48, -47, -46,
	-45, -44, -43, -42, -41, -39, -38, -37, -36, -34, -33, -32, -30, -29, -27, -26,
	-24, -23, -22, -20, -19, -17, -16, -14, -12, -11, -9, -8, -6, -5, -3, -2
};

// The index must stay within 0..9. The value becomes porta_speed, which do_tone_portamento
// multiplies by 4: G3 gives 8, or 32 period units a tick.
const uint8_t player_volume_porta_speeds[10] = { 0, 1, 4, 8, 16, 32, 64, 96, 128, 255 };

namespace {

int clamp_int(int p_value, int p_min, int p_max) {
	return p_value < p_min ? p_min : (p_value > p_max ? p_max : p_value);
}

// A non-zero parameter is remembered; zero recalls the memory.
uint8_t recall(uint8_t &r_memory, uint8_t p_parameter) {
	if (p_parameter) {
		r_memory = p_parameter;
	}
	return r_memory;
}

// The two halves of a command parameter.
struct Nibbles {
	int high;
	int low;
};

// 0x4A splits into high 4 and low 10.
Nibbles nibbles(int p_value) {
	return Nibbles{ (p_value >> 4) & 0x0F, p_value & 0x0F };
}

// 16-bit period that never wraps: the highest pitch stays at period 1
uint16_t period_plus(uint16_t p_period, int p_amount) {
	// The sum is made in int before it is clamped, so neither direction wraps: 65530 + 20 stays at
	// 65535. Period 0 is kept out because vibrato and portamento take an effective period of 0 to
	// mean that nothing sounds.
	return (uint16_t)clamp_int((int)p_period + p_amount, 1, 0xFFFF);
}

} // namespace

// Once the row's length has passed, the effects stop running, but pitch, volume and final volume
// are still settled for the tick.
void Player::process_effects() {
	bool instruments = use_instruments();
	// a row repeated by a pattern delay runs its effects again, from its first
	// tick, on each repetition
	int repeated = speed * (1 + row_delay_rows);
	// With speed 6 and two repetitions, repeated is 18: tick 13 is seen as tick 1 of the third
	// pass. Extra ticks from S6x carry on the last pass instead of starting another, so tick 19 is
	// seen as 19 - 12 = 7, and effects bound to tick 0 do not fire again. The division needs a
	// speed above 0.
	effect_tick = current_tick < repeated ? current_tick % speed : current_tick - speed * row_delay_rows;
	for (int i = 0; i < Song::MAX_CHANNELS; i++) {
		Channel &c = channels[i];
		c.period_changed = 0;
		c.volume_changed = 0;
		if (current_tick < row_length()) {
			run_effect(c);
			// the volume column does not start again on a repetition
			int repetition_tick = effect_tick;
			// At speed 6 with SE1, tick 6 is tick 0 again for the effect column but stays 6 here,
			// so a fine slide in the volume column acts once per row.
			effect_tick = current_tick;
			run_volume_column_effect(c);
			// Put back, because the next channel's effect column reads the same member.
			effect_tick = repetition_tick;
			// Checked after both columns, since SDx counts note_delay down in run_effect. SD2 sets
			// 2 on tick 0, tick 1 leaves 1, and on tick 2 it reaches 0 and the cell plays.
			if (c.holds_cell && c.note_delay == 0) {
				play_held_cell(i);
			}
		}
		if (!c.period_changed) {
			c.effective_period = c.period;
		}
		if (!c.volume_changed) {
			c.volume = c.note_volume;
		}
		// A channel without a sample, or without an instrument in instrument mode, keeps the final
		// volume it had.
		if (c.sample && (!instruments || c.instrument)) {
			int fv;
			int sample_global = c.sample->get_global_volume();
			if (instruments) {
				int instrument_global = c.instrument->get_volume_global_amount();
				// Both formulas share the scale 0..256: volume 64, sample 64 and instrument 128
				// give 524288 / 2048 = 256, and sample mode gives 64 * 64 >> 4 = 256. A random
				// volume above 100 percent can pass 256, hence the clamp.
				fv = c.random_volume * ((c.volume * sample_global * instrument_global) / 2048) / 100;
			} else {
				fv = (c.volume * sample_global) >> 4;
			}
			c.final_volume = (int16_t)clamp_int(fv, 0, 256);
		}
	}
}

void Player::run_effect(Channel &p_channel) {
	Channel &c = p_channel;
	uint8_t p = c.parameter;
	// This is true again on each repetition of a delayed row, so fine slides act once per
	// repetition.
	bool tick0 = effect_tick == 0;
	bool row_start_tick = current_tick == 0; // not again on a repetition of the row
	switch (c.command) {
		case CMD_A: {
			if (row_start_tick) {
				// Bit 7 is dropped, and a result of 0 leaves the speed alone, which
				// process_effects divides by.
				int s = p & 0x7F;
				if (s > 0) {
					speed = s;
					current_tick = 0;
					effect_tick = 0;
				}
			}
		} break;
		case CMD_B: {
			// Once a lower channel's pattern loop has jumped back, the order jump is skipped. A
			// loop on a higher channel wins too, as do_pattern_loop clears jump_order.
			if (row_start_tick && !loop_jumped) {
				do_order_jump(c);
			}
		} break;
		case CMD_C: {
			if (row_start_tick && !loop_jumped) {
				do_pattern_break(c);
			}
		} break;
		case CMD_D: {
			// D, K and L share this memory, so K00 after D04 goes on with the same slide.
			recall(c.volume_slide_memory, p);
			do_volume_slide(c, c.volume_slide_memory);
		} break;
		case CMD_E: {
			do_pitch_slide_down(c, p);
		} break;
		case CMD_F: {
			do_pitch_slide_up(c, p);
		} break;
		case CMD_G: {
			recall(c.porta_speed, p);
			run_tone_portamento(c);
		} break;
		case CMD_H:
		case CMD_U: {
			// The two nibbles are kept apart: a zero nibble leaves its own value as it was. Speed
			// is stored times 4 because the table index drops two bits; speed 4 adds 16 a tick, so
			// a full wave of 256 takes 16 ticks.
			if (tick0) {
				Nibbles n = nibbles(p);
				if (n.low) {
					c.vibrato_depth = (uint8_t)n.low;
				}
				if (n.high) {
					c.vibrato_speed = (uint8_t)(n.high * 4);
				}
			}
			run_vibrato(c, c.command == CMD_U);
		} break;
		case CMD_I: {
			recall(c.tremor_memory, p);
			do_tremor(c);
		} break;
		case CMD_J: {
			recall(c.arpeggio_memory, p);
			do_arpeggio(c);
		} break;
		case CMD_K: {
			recall(c.volume_slide_memory, p);
			do_volume_slide(c, c.volume_slide_memory);
			run_vibrato(c, false);
		} break;
		case CMD_L: {
			recall(c.volume_slide_memory, p);
			do_volume_slide(c, c.volume_slide_memory);
			run_tone_portamento(c);
		} break;
		case CMD_M: {
			c.channel_volume = (int16_t)(p > 64 ? 64 : p);
		} break;
		case CMD_N: {
			recall(c.channel_volume_slide_memory, p);
			do_channel_volume_slide(c);
		} break;
		case CMD_O: {
			bool beside_portamento = c.volume_command == VolumeColumn::SLIDE_COMMANDS;
			if (tick0 && !(beside_portamento && song->get_portamento_ignores_offset())) {
				if (p) {
					c.offset_low = p << 8;
				}
				// Oxx supplies bits 8 to 15 and SAy the bits from 16 up: SA1 and then O20 start
				// the sample at 0x12000, frame 73728.
				c.sample_offset = c.offset_low | c.offset_high;
			}
		} break;
		case CMD_P: {
			recall(c.pan_slide_memory, p);
			do_pan_slide(c);
		} break;
		case CMD_Q: {
			do_retrigger(c);
		} break;
		case CMD_R: {
			Nibbles m = nibbles(recall(c.tremolo_memory, p));
			if (tick0) {
				if (m.low) {
					c.tremolo_depth = (uint8_t)m.low;
				}
				if (m.high) {
					c.tremolo_speed = (uint8_t)(m.high * 4);
				}
			}
			do_tremolo(c);
			// Keeps process_effects from putting note_volume back over the tremolo's volume.
			c.volume_changed = 1;
		} break;
		case CMD_S: {
			run_s_command(c);
		} break;
		case CMD_T: {
			int m = recall(c.tempo_memory, p);
			// Below 32 the tempo slides on each tick but the first, up for 0x1y and down for 0x0y.
			// T12 at speed 6 adds 2 on five ticks, 10 in all. From 32 on, the value is the new
			// tempo itself.
			if (m < 32) {
				if (!tick0) {
					if (m & 0x10) {
						tempo += nibbles(m).low;
					} else {
						tempo -= m;
					}
					tempo = clamp_int(tempo, 32, 255);
				}
			} else if (tick0) {
				tempo = m;
			}
		} break;
		case CMD_V: {
			// a value above the maximum is ignored
			if (p <= MAX_GLOBAL_VOLUME) {
				global_volume = p;
			}
		} break;
		case CMD_W: {
			recall(c.global_volume_slide_memory, p);
			do_global_volume_slide(c);
		} break;
		case CMD_X: {
			c.channel_pan = p;
			c.note_pan = p;
		} break;
		case CMD_Y: {
			Nibbles m = nibbles(recall(c.panbrello_memory, p));
			if (tick0) {
				if (m.low) {
					c.panbrello_depth = (uint8_t)m.low;
				}
				if (m.high) {
					c.panbrello_speed = (uint8_t)m.high;
				}
			}
			// Surround is a marker and not a position on the 0..255 scale, so there is nothing to
			// swing; speed and depth are still taken above.
			if (c.note_pan != PAN_SURROUND) {
				do_panbrello(c);
			}
		} break;
		case CMD_Z: {
			// One parameter covers three controls. 0x00..0x7F sets the cutoff, with 1 added above
			// 64 so that 127 reaches 255; 0x80..0x8F sets the resonance in steps of 16, up to 240;
			// 0x90..0xFF spreads the reverb send over 0..255.
			if (p <= 0x7F) {
				c.cutoff = p * 2 + (p > 64 ? 1 : 0);
			} else if (p <= 0x8F) {
				c.resonance = (p - 0x80) * 16;
			} else {
				c.reverb_send = (int16_t)((p - 0x90) * 255 / 111);
			}
		} break;
		case CMD_KEY_OFF: {
			// The parameter is the tick of the release. One beyond the row's last tick releases
			// nothing.
			if (effect_tick == p) {
				key_off(c);
			}
		} break;
		default: break;
	}
}

// In pattern play the jump just goes back to row 0 of the same pattern. In song play it sets the
// target, while order itself stays as it is here.
void Player::do_order_jump(Channel &p_channel) {
	row = 0;
	if (play_mode == PLAY_PATTERN) {
		return;
	}
	// The search starts one before the wanted order, so that order itself is the first candidate:
	// B05 asks for the order after 4. Without a pattern to go to, play stops.
	int o = next_order_after((int)p_channel.parameter - 1);
	if (o == -1) {
		play_mode = PLAY_NOTHING;
		reset();
		return;
	}
	// The flag tells a break on a higher channel that the order is already chosen. The pattern is
	// set at once, because that break checks its row against the target's length.
	jump_order = o;
	jump_order_by_b = true;
	pattern = song->get_order(o);
}

void Player::do_pattern_break(Channel &p_channel) {
	int p = p_channel.parameter;
	if (play_mode == PLAY_SONG && jump_order >= 0 && jump_order_by_b) {
		// after an order jump on the row the break only chooses the row
		Pattern *pat = song->get_pattern(pattern);
		// The parameter is the row number as stored. After a jump to order 5, a break with
		// parameter 16 starts there at row 16, or at row 0 if the pattern has 16 rows or fewer.
		row = (pat && p < pat->get_length()) ? p : 0;
		return;
	}
	row = p;
	if (play_mode == PLAY_PATTERN) {
		Pattern *pat = song->get_pattern(pattern);
		if (!pat || p >= pat->get_length()) {
			row = 0;
		}
		return;
	}
	break_to_next_order(p);
}

// Play goes on at p_row (row 0 where the pattern is shorter) of the order
// after the one the current row was read from.
void Player::break_to_next_order(int p_row) {
	row = p_row;
	// Counted from the order the row was read from, so two breaks on one row lead to the same
	// order and do not skip one.
	int o = next_order_after(row_start.order);
	if (o == -1) {
		play_mode = PLAY_NOTHING;
		reset();
		return;
	}
	pattern = song->get_order(o);
	Pattern *pat = song->get_pattern(pattern);
	if (!pat || p_row >= pat->get_length()) {
		row = 0;
	}
	jump_order = o;
	// The walk moves forward, so an order at or before the current one means a wrap. Equality
	// counts as well: a list with a single pattern order leads back to itself.
	if (play_mode == PLAY_SONG && o <= row_start.order) {
		pending_end = END_WRAP; // the break left the last order: the list wrapped
	}
}

void Player::do_pattern_loop(Channel &p_channel, int p_value) {
	Channel &c = p_channel;
	if (p_value == 0) {
		c.loop_start_row = row_start.row; // the row just read
		return;
	}
	// The first arrival loads the count and later ones take 1 off. SB2 gives 2 and jumps, 1 and
	// jumps, then 0 and goes on, so the section plays three times. Count and start row belong to
	// the channel.
	if (c.loop_count <= 0) {
		c.loop_count = (int8_t)p_value;
	} else {
		c.loop_count--;
	}
	if (c.loop_count > 0) {
		// Returning to the row's own order and pattern undoes a jump or break that a lower channel
		// made on this row.
		order = row_start.order;
		pattern = row_start.pattern;
		row = row_start.row;
		jump_order = -1;
		loop_jumped = true;
		row = c.loop_start_row;
		pending_end = row_start_pending_end; // the song goes on inside the loop
		const Pattern *pat = song->get_pattern(pattern);
		if (!pat || row >= pat->get_length()) {
			// the loop's start, set in a longer pattern, lies beyond this
			// one: play goes on as after its last row
			c.loop_went_on = 1;
			row = 0;
			if (play_mode == PLAY_SONG) {
				break_to_next_order(0);
			}
		} else {
			if (row > row_start.row) {
				c.loop_went_on = 1; // a start set after this row
			}
			if (render_mode) {
				render_loop_back(row, row_start.row);
			}
		}
	} else {
		// a finished loop starts again after its end
		c.loop_start_row = row_start.row + 1;
		c.loop_went_on = 0;
	}
}

// Clears the hold bit of this envelope type, the one S77, S79 or S7B set. r_on is the channel's
// own switch for the same envelope, so the caller must pass a matching pair.
void Player::resume_envelope(Channel &p_channel, EnvelopeType p_type, uint8_t &r_on) {
	p_channel.envelopes_paused &= (uint8_t)~(1 << p_type);
	r_on = 1;
}

// S70, S71, S72: the notes this channel left playing in the background are
// cut, released or faded.
void Player::end_background_notes(Channel &p_channel, int p_action) {
	for (int i = 0; i < voice_limit; i++) {
		Voice &v = voices[i];
		// A voice remembers the channel that started it even after that channel has moved on to
		// another. The channel's present voice is left out, so its current note plays on.
		if (v.channel != &p_channel || p_channel.voice == &v || !mixer->is_voice_active(i)) {
			continue;
		}
		switch (p_action) {
			case 0: {
				// This silences the voice through its fade level and leaves its slot and flags as
				// they are.
				v.fadeout = 0;
			} break;
			case 1: {
				release_voice(v, v.instrument);
			} break;
			default: {
				v.flags |= FLAG_FADE_OUT;
			} break;
		}
	}
}

void Player::run_s_command(Channel &p_channel) {
	Channel &c = p_channel;
	// The sub-commands share one memory, so S00 repeats whichever one the channel ran last.
	Nibbles n = nibbles(recall(c.s_memory, c.parameter));
	int x = n.high;
	int y = n.low;
	bool tick0 = effect_tick == 0;
	switch (x) {
		case 0x1: {
			c.chorus_send = (int16_t)(y * 17);
		} break;
		case 0x3: {
			if (y <= 3) {
				c.vibrato_waveform = (uint8_t)y;
			}
		} break;
		case 0x4: {
			if (y <= 3) {
				c.tremolo_waveform = (uint8_t)y;
			}
		} break;
		case 0x5: {
			if (y <= 3) {
				c.panbrello_waveform = (uint8_t)y;
			}
		} break;
		case 0x6: {
			// fine pattern delay: the row lasts y ticks more
			if (current_tick == 0) {
				// Requests add up: S62 and S63 on the same row make it 5 ticks longer.
				row_delay_ticks += y;
			}
		} break;
		case 0x7: {
			if (!use_instruments()) {
				break;
			}
			switch (y) {
				case 0:
				case 1:
				case 2: end_background_notes(c, y); break;
				// S73 to S76 set the new-note action to y - 3: cut, continue, note off, fade.
				case 3: c.nna = 0; break;
				case 4: c.nna = 1; break;
				case 5: c.nna = 2; break;
				case 6: c.nna = 3; break;
				// 7, 9, 11 hold an envelope where it is; 8, 10, 12 let it run
				// on from there, and switch it on
				case 7: c.envelopes_paused |= 1 << ENVELOPE_VOLUME; break;
				case 8: resume_envelope(c, ENVELOPE_VOLUME, c.volume_envelope_on); break;
				case 9: c.envelopes_paused |= 1 << ENVELOPE_PAN; break;
				case 10: resume_envelope(c, ENVELOPE_PAN, c.pan_envelope_on); break;
				case 11: c.envelopes_paused |= 1 << ENVELOPE_PITCH; break;
				case 12: resume_envelope(c, ENVELOPE_PITCH, c.pitch_envelope_on); break;
				default: break;
			}
		} break;
		case 0x8: {
			// Two factors reach both centre and edge: 8 * 16 = 128 and 15 * 17 = 255.
			int pan = y <= 8 ? y * 16 : y * 17;
			c.channel_pan = (int16_t)pan;
			c.note_pan = (int16_t)pan;
		} break;
		case 0x9: {
			c.channel_pan = PAN_SURROUND;
			c.note_pan = PAN_SURROUND;
		} break;
		case 0xA: {
			// Looks at the cell's own parameter, so a recalled S00 does not set the offset again.
			// SA0 passes the test, as its parameter is 0xA0, and clears the high part.
			if (c.parameter) {
				c.offset_high = y << 16;
				c.sample_offset = c.offset_high | c.offset_low;
			}
		} break;
		case 0xB: {
			if (current_tick == 0) {
				do_pattern_loop(c, y);
			}
		} break;
		case 0xC: {
			// cuts the note as a note-cut cell does
			if (effect_tick >= y) {
				if (song->get_note_cut_zeroes_volume()) {
					c.note_volume = 0;
				}
				c.note_flags |= FLAG_KEY_OFF | FLAG_CUT;
			}
		} break;
		case 0xD: {
			if (tick0) {
				c.note_delay = (uint8_t)y;
			} else if (c.note_delay > 0) {
				c.note_delay--;
			}
		} break;
		case 0xE: {
			// pattern delay: the row plays y more times without new notes;
			// only the first one on a row counts
			if (tick0 && !row_delay_set) {
				row_delay_rows = y;
				// A flag of its own is needed because SE0 leaves the count at 0 and still has to
				// count as the row's first delay.
				row_delay_set = true;
			}
		} break;
		default: break;
	}
}

void Player::run_volume_column_effect(Channel &p_channel) {
	Channel &c = p_channel;
	if (c.volume_command == 255) {
		return;
	}
	int v = c.volume_parameter;
	// The four volume slides share one memory. The pitch slides pass a zero on to the memory of E
	// and F instead.
	if (c.volume_command <= 3) {
		v = recall(c.volume_column_memory, (uint8_t)v);
	}
	switch (c.volume_command) {
		case 0: {
			// Without this test a 0 would build 0x0F, which do_volume_slide reads as a slide down
			// by 15 on each later tick. A 3 builds 0x3F, a fine slide up by 3.
			if (v) { // fine slide by 0: nothing
				do_volume_slide(c, (uint8_t)(v * 16 + 15));
			}
		} break;
		case 1: {
			if (v) {
				do_volume_slide(c, (uint8_t)(0xF0 + v));
			}
		} break;
		case 2: {
			do_volume_slide(c, (uint8_t)(v << 4));
		} break;
		case 3: {
			do_volume_slide(c, (uint8_t)v);
		} break;
		case 4: {
			// 9 * 4 = 36 is still far below 0xE0, so the volume column reaches the normal slide
			// and not the fine ones, unless a zero recalls one.
			do_pitch_slide_down(c, (uint8_t)(v * 4));
		} break;
		case 5: {
			do_pitch_slide_up(c, (uint8_t)(v * 4));
		} break;
		case 6: {
			if (v) {
				// Stored in the same field as the speed of Gxx, so a later G00 slides on at this
				// speed.
				c.porta_speed = player_volume_porta_speeds[v];
			}
			run_tone_portamento(c);
		} break;
		case 7: {
			if (effect_tick == 0 && v) {
				c.vibrato_depth = (uint8_t)v;
			}
			run_vibrato(c, false);
		} break;
		default: break;
	}
}

// Decodes one slide byte. 0x04 slides down by 4 on each tick but the first, 20 in a row at speed
// 6, and 0x40 slides up likewise. 0x4F and 0xF4 move by 4 once, on tick 0, up and down. 0xFF goes
// up, as the low nibble is tested first. Two other non-zero nibbles, such as 0x34, do nothing.
void Player::do_volume_slide(Channel &p_channel, uint8_t p_memory) {
	Channel &c = p_channel;
	Nibbles n = nibbles(p_memory);
	int x = n.high;
	int y = n.low;
	bool tick0 = effect_tick == 0;
	int v = c.note_volume;
	if (y && x) {
		if (y == 15) {
			if (tick0) {
				v += x;
			}
		} else if (x == 15) {
			if (tick0) {
				v -= y;
			}
		}
	} else if (y) {
		if (!tick0) {
			v -= y;
		}
	} else {
		if (!tick0) {
			v += x;
		}
	}
	c.note_volume = (int16_t)clamp_int(v, 0, 64);
}

void Player::do_channel_volume_slide(Channel &p_channel) {
	Channel &c = p_channel;
	int m = c.channel_volume_slide_memory;
	Nibbles n = nibbles(m);
	int x = n.high;
	int y = n.low;
	bool tick0 = effect_tick == 0;
	int v = c.channel_volume;
	// The tests depend on their order: a memory below 16 slides down and a zero low nibble slides
	// up, both on each call, while 0xnF and 0xFn move once, on tick 0.
	if (m < 16) {
		v -= y;
	} else if (y == 0) {
		v += x;
	} else if (m < 0xF0 && y == 15) {
		if (tick0) {
			v += x;
		}
	} else if (m >= 0xF0) {
		if (tick0) {
			v -= y;
		}
	}
	c.channel_volume = (int16_t)clamp_int(v, 0, 64);
}

// The memory belongs to the channel but the volume to the whole song, so slides on two channels
// add up within a tick. The range is 0..128, twice that of a channel.
void Player::do_global_volume_slide(Channel &p_channel) {
	int m = p_channel.global_volume_slide_memory;
	Nibbles n = nibbles(m);
	int x = n.high;
	int y = n.low;
	bool tick0 = effect_tick == 0;
	int v = global_volume;
	if (y && m > 15) {
		if (y == 15) {
			if (tick0) {
				v += x;
			}
		} else if (m >= 0xF0) {
			if (tick0) {
				v -= y;
			}
		}
	} else if (m <= 15) {
		if (!tick0) {
			v -= y;
		}
	} else {
		if (!tick0) {
			v += x;
		}
	}
	global_volume = clamp_int(v, 0, 128);
}

void Player::do_pan_slide(Channel &p_channel) {
	Channel &c = p_channel;
	int m = c.pan_slide_memory;
	Nibbles n = nibbles(m);
	int x = n.high;
	int y = n.low;
	bool tick0 = effect_tick == 0;
	// Surround is stored as 512, which the clamp would turn into 255, so the slide starts from the
	// centre and takes the channel out of surround.
	int pan = c.note_pan == PAN_SURROUND ? 128 : c.note_pan;
	if (m < 16) {
		pan += y * 4;
	} else if (y == 0) {
		pan -= x * 4;
	} else if (m < 0xF0 && y == 15) {
		if (tick0) {
			pan -= x * 4;
		}
	} else if (m >= 0xF0) {
		if (tick0) {
			pan += y * 4;
		}
	}
	pan = clamp_int(pan, 0, 255);
	// Both are written, because panbrello swings around channel_pan and would otherwise return to
	// the old position.
	c.note_pan = (int16_t)pan;
	c.channel_pan = (int16_t)pan;
}

// One memory serves slides down and up. 0xF2 adds 8 period units on tick 0 and 0xE2 adds 2, while
// 0x02 adds 8 on each later tick, 40 in a row at speed 6.
void Player::do_pitch_slide_down(Channel &p_channel, uint8_t p_value) {
	Channel &c = p_channel;
	int m = recall(c.pitch_slide_memory, p_value);
	bool tick0 = effect_tick == 0;
	if (m >= 0xF0) {
		if (tick0) {
			slide_period_down(c, nibbles(m).low * 4);
		}
	} else if (m >= 0xE0) {
		if (tick0) {
			slide_period_down(c, nibbles(m).low);
		}
	} else if (!tick0) {
		slide_period_down(c, m * 4);
	}
}

// A longer period is a lower pitch, so sliding down adds. With the Amiga limits on, the period
// stops at 856 * 4 = 3424.
void Player::slide_period_down(Channel &p_channel, int p_amount) {
	Channel &c = p_channel;
	c.period = period_plus(c.period, p_amount);
	if (song->get_amiga_slide_limits() && c.period > AMIGA_MAX_PERIOD * AMIGA_PERIOD_UNITS) {
		c.period = AMIGA_MAX_PERIOD * AMIGA_PERIOD_UNITS; // the hardware's lowest pitch holds
	}
}

// A slide up past the highest pitch (period 0) stops the note.
void Player::slide_period_up(Channel &p_channel, int p_amount) {
	Channel &c = p_channel;
	// Tested before the cut below, so with the Amiga limits on the note stays at 113 * 4 = 452 and
	// is not stopped.
	if (song->get_amiga_slide_limits() && (int)c.period - p_amount < AMIGA_MIN_PERIOD * AMIGA_PERIOD_UNITS) {
		c.period = AMIGA_MIN_PERIOD * AMIGA_PERIOD_UNITS; // the hardware's highest pitch holds
		return;
	}
	// A period of 30 and an amount of 40 would give -10: the period becomes 1 and the note is cut.
	if ((int)c.period - p_amount < 1) {
		c.period = 1;
		c.note_flags |= FLAG_CUT;
		return;
	}
	c.period = period_plus(c.period, -p_amount);
}

// Reads the value as do_pitch_slide_down does and shares its memory, so F00 after E04 slides up by
// 16 units a tick.
void Player::do_pitch_slide_up(Channel &p_channel, uint8_t p_value) {
	Channel &c = p_channel;
	int m = recall(c.pitch_slide_memory, p_value);
	bool tick0 = effect_tick == 0;
	if (m >= 0xF0) {
		if (tick0) {
			slide_period_up(c, nibbles(m).low * 4);
		}
	} else if (m >= 0xE0) {
		if (tick0) {
			slide_period_up(c, nibbles(m).low);
		}
	} else if (!tick0) {
		slide_period_up(c, m * 4);
	}
}

// First settles what becomes of the row's new note, then slides. A note that joins the running
// sound must lose NOTE_STATE_START, or it would start afresh instead of sliding. An early return
// means no slide this tick.
void Player::run_tone_portamento(Channel &p_channel) {
	Channel &c = p_channel;
	// with nothing sounding there is nothing to slide from: the note starts,
	// unless the song keeps such a channel silent. There a note the player
	// cut or faded to silence (its sample would play on unheard) starts
	// again only with an instrument number, which brings the volume back.
	// A delayed note starts on its tick as any note does.
	bool nothing_before = c.effective_period == 0 || c.old_note > Note::NOTES;
	if (nothing_before || (c.note_state == NOTE_STATE_START && (!c.voice || !mixer->is_voice_active(c.voice_index)))) {
		bool silenced = !nothing_before && c.voice && ((c.voice->flags & FLAG_CUT) || c.voice->fadeout == 0);
		bool comes_back = silenced && c.note_has_instrument;
		bool delayed = c.note_delay > 0 || current_tick > 0;
		// The start is withdrawn when these conditions all hold together; in the other cases
		// NOTE_STATE_START stands and the note begins as usual.
		if (c.note_state == NOTE_STATE_START && song->get_portamento_needs_sound() && !comes_back && !delayed) {
			c.note_state = NOTE_STATE_NONE;
		}
		return;
	}
	if (c.note_state == NOTE_STATE_START) {
		// the note continues the sound. With compatible Gxx, or where the
		// song says so, a note with an instrument number restarts the
		// envelopes and the fade and takes back a key off; otherwise the
		// envelopes run on and a released note stays released.
		bool restarts = song->get_compatible_gxx() || song->get_portamento_restarts_envelopes();
		if (c.note_has_instrument && restarts) {
			c.note_state = NOTE_STATE_PORTA;
		} else {
			c.note_state = NOTE_STATE_NONE;
			// The cut bit is left out, so an earlier cut is not carried over to the continuing
			// note.
			c.note_flags |= c.flags_before_note & (FLAG_KEY_OFF | FLAG_FADE_OUT);
		}
		// c.voice is set here: a starting note without an active voice has returned above.
		if (c.note_has_instrument && song->get_portamento_restarts_envelopes() && c.voice->sample) {
			// the number names the playing instrument whatever it says: its
			// sample goes on, at its own default volume and panning
			take_playing_instrument(c);
		} else if (!song->get_compatible_gxx()) {
			// a note with an instrument number that brings another sample
			// starts that sample, at the pitch the portamento slides from
			if (c.note_has_instrument && c.voice->sample != c.sample) {
				c.note_state = NOTE_STATE_RETRIGGER;
			}
		}
		if (song->get_compatible_gxx() && c.voice->sample) {
			// the sound goes on: so does its sample
			c.sample = c.voice->sample;
			c.sample_index = (uint8_t)c.voice->sample_index;
		}
	} else {
		c.note_state = NOTE_STATE_NONE;
	}
	do_tone_portamento(c);
	c.period_changed = 1;
}

// The caller must have checked that the channel has a voice and the voice a sample, as both are
// used without a test.
void Player::take_playing_instrument(Channel &p_channel) {
	Channel &c = p_channel;
	Voice &v = *c.voice;
	if (v.instrument == c.instrument && v.sample == c.sample) {
		return;
	}
	c.instrument = v.instrument;
	c.instrument_index = (uint8_t)v.instrument_index;
	c.sample = v.sample;
	c.sample_index = (uint8_t)v.sample_index;
	int volume = c.sample->get_default_volume();
	c.note_volume = (int16_t)clamp_int(volume, 0, 64);
	if (c.sample->get_pan_enabled()) {
		// Scales a panning of 0..64 to 0..255: 32 gives 8160 >> 6 = 127, and 64 gives 255.
		c.note_pan = (int16_t)clamp_int(c.sample->get_pan() * 255 >> 6, 0, 255);
	}
	// The target was worked out for the other sample's C-5 rate, so the same note needs a new
	// period.
	c.porta_target = (uint16_t)clamp_int(get_period(c.real_note * 2, get_sample_c5_rate(c.sample)), 0, 0xFFFF);
}

void Player::do_tone_portamento(Channel &p_channel) {
	Channel &c = p_channel;
	// The first tick does not move. It takes the pitch last heard, with any vibrato or arpeggio in
	// it, as the point to slide from.
	if (effect_tick == 0) {
		c.period = (uint16_t)clamp_int(c.effective_period, 0, 0xFFFF);
		return;
	}
	int s = c.porta_speed * 4;
	int target = c.porta_target;
	int diff = c.effective_period - target;
	if (diff < 0) {
		diff = -diff;
	}
	// At speed 8 the step is 32: a distance of 100 shrinks to 68, 36 and 4, and then the period
	// lands on the target without passing it. A speed of 0 moves nothing.
	if (diff >= s) {
		int moved = c.effective_period < target ? c.effective_period + s : c.effective_period - s;
		moved = clamp_int(moved, 0, 0xFFFF);
		c.effective_period = moved;
		c.period = (uint16_t)moved;
	} else {
		c.effective_period = target;
		c.period = (uint16_t)target;
	}
}

void Player::run_vibrato(Channel &p_channel, bool p_fine) {
	if (vibrato_disabled || p_channel.effective_period == 0) {
		return;
	}
	do_vibrato(p_channel, p_fine);
	p_channel.period_changed = 1;
}

void Player::do_vibrato(Channel &p_channel, bool p_fine) {
	Channel &c = p_channel;
	bool tick0 = effect_tick == 0;
	// A new note starts its wave from the beginning; on rows without one the wave runs on.
	if (current_tick == 0 && c.note_started) {
		c.vibrato_position = 0;
	}
	int p = c.vibrato_position;
	int i = (p >> 2) & 31;
	int d;
	switch (c.vibrato_waveform) {
		case 0: d = player_half_sine_table[i]; break;
		case 1: d = 255; break;
		// With the sign applied below, the offset climbs from 0 to 248, jumps to -255 and climbs
		// to -7, which makes one ramp.
		case 2: d = p < 0 ? 255 - i * 8 : i * 8; break;
		case 3: d = next_random() & 0xFF; break;
		default: d = 0; break;
	}
	bool old_effects = song->get_old_effects();
	int amount;
	// Old effects double the depth: at the peak of 255 with depth 4 the amount is 7 instead of 3.
	// The normal vibrato multiplies this by 4, giving 28 or 12 period units, and the fine one
	// leaves it.
	if (old_effects) {
		amount = (d * c.vibrato_depth >> 7) & 0x1FF;
	} else {
		amount = (d * c.vibrato_depth >> 8) & 0xFF;
	}
	if (!p_fine) {
		amount *= 4;
	}
	// Worked out from the lasting period, which stays untouched, so the swings do not add up from
	// tick to tick.
	c.effective_period = p < 0 ? c.period - amount : c.period + amount;
	if (!(tick0 && old_effects)) {
		// Added as unsigned bytes so that the position wraps: 120 + 16 = 136 is read back as -120,
		// the start of the wave's other half.
		c.vibrato_position = (int8_t)(uint8_t)((uint8_t)c.vibrato_position + c.vibrato_speed);
	}
}

void Player::do_tremolo(Channel &p_channel) {
	Channel &c = p_channel;
	if (current_tick == 0 && c.note_started) {
		c.tremolo_position = 0;
	}
	int p = c.tremolo_position;
	int i = (p >> 2) & 31;
	int value;
	switch (c.tremolo_waveform) {
		case 0: value = player_half_sine_table[i]; break;
		case 1: value = p < 0 ? 255 - i * 8 : i * 8; break;
		case 2: value = 255; break;
		case 3: value = next_random() & 0xFF; break;
		default: value = 0; break;
	}
	// Depth 8 at the peak gives 255 * 8 >> 7 = 15 volume steps around note_volume, which itself
	// does not change.
	int d = (value * c.tremolo_depth) >> 7;
	if (p < 0) {
		c.volume = (int16_t)clamp_int(c.note_volume - d, 0, 64);
	} else {
		c.volume = (int16_t)clamp_int(c.note_volume + d, 0, 64);
	}
	c.tremolo_position = (int8_t)(uint8_t)((uint8_t)c.tremolo_position + c.tremolo_speed);
}

void Player::do_panbrello(Channel &p_channel) {
	Channel &c = p_channel;
	int pos = c.panbrello_position;
	int value;
	switch (c.panbrello_waveform) {
		case 0: value = player_sine_table[pos]; break;
		case 1: value = pos < 128 ? 64 : 0; break;
		case 2: value = (pos * 8) & 0xFF; break;
		case 3: {
			if (pos < c.panbrello_speed) {
				value = 0;
			} else {
				c.panbrello_position = 0;
				value = next_random() & 0xFF;
			}
		} break;
		default: value = 0; break;
	}
	// A sine peak of 64 at depth 15 moves the panning by 128, and at depth 8 by 34 * 2 = 68. The
	// base is channel_pan, so the swing does not pile up in note_pan.
	int offset = (value * c.panbrello_depth / 15) * 2;
	int base = c.channel_pan == PAN_SURROUND ? 0 : c.channel_pan;
	c.note_pan = (int16_t)clamp_int(offset + base, 0, 255);
	c.panbrello_position = (uint8_t)(c.panbrello_position + c.panbrello_speed);
}

// The tremor counter counts the ticks left of the sounding phase (above 0)
// or of the silent phase (below 0); each phase takes its length from the
// parameter of the tick on which it starts.
void Player::do_tremor(Channel &p_channel) {
	Channel &c = p_channel;
	Nibbles n = nibbles(c.tremor_memory);
	// old effects count a nibble one tick more, otherwise 0 counts as 1
	int on = n.high;
	int off = n.low;
	if (song->get_old_effects()) {
		on++;
		off++;
	} else {
		on = on < 1 ? 1 : on;
		off = off < 1 ? 1 : off;
	}
	// I32 without old effects: the counter is set to 3 and sounds for three ticks, then holds the
	// marker, becomes -2 and is silent for two ticks until it is back at 0. The marker is needed
	// because 0 already means that a sounding phase starts. The count runs on from row to row.
	int counter = c.tremor_counter;
	if (counter == 0) {
		counter = on;
	} else if (counter == TREMOR_SILENCE_NEXT) {
		counter = -off;
	}
	if (counter > 0) {
		c.volume = c.note_volume;
		counter--;
		if (counter == 0) {
			counter = TREMOR_SILENCE_NEXT;
		}
	} else {
		c.volume = 0;
		counter++;
	}
	c.tremor_counter = (int8_t)counter;
	c.volume_changed = 1;
}

void Player::do_arpeggio(Channel &p_channel) {
	Channel &c = p_channel;
	int m = c.arpeggio_memory;
	if (m == 0) {
		return;
	}
	int offset;
	// The three steps are the note itself, the high nibble and the low nibble, starting over with
	// each repetition of the row.
	switch (effect_tick % 3) {
		case 0: offset = 0; break;
		case 1: offset = nibbles(m).high; break;
		default: offset = nibbles(m).low; break;
	}
	if (song->get_linear_slides()) {
		// A semitone is 64 units in linear periods, so J47 shortens the period by 256 and then
		// 448. Amiga periods have no fixed step per semitone and are worked out from the note
		// instead.
		c.effective_period = c.period - 64 * offset;
	} else if (c.sample) {
		c.effective_period = get_period((c.real_note + offset) * 2, get_sample_c5_rate(c.sample));
	} else {
		return;
	}
	c.period_changed = 1;
}

void Player::do_retrigger(Channel &p_channel) {
	Channel &c = p_channel;
	// A non-zero parameter replaces both halves together, so Q03 also sets the volume mode back to
	// 0.
	if (c.parameter) {
		Nibbles n = nibbles(c.parameter);
		c.retrigger_speed = (uint8_t)n.low;
		c.retrigger_volume_mode = (uint8_t)n.high;
	}
	if (c.retrigger_speed == 0) {
		return;
	}
	if (c.retrigger_counter == 0) {
		// A note that is just starting keeps its own state; turning it into a retrigger would lose
		// the start.
		if (c.note_state != NOTE_STATE_START) {
			c.note_state = NOTE_STATE_RETRIGGER;
			if (song->get_note_recalls_offset()) {
				c.sample_offset = -1; // the note keeps its offset for the notes after it
			}
		}
		c.retrigger_counter = c.retrigger_speed;
		// A retrigger on the first tick leaves the volume as it is. Later ones change it: from 48,
		// mode 6 gives 32, mode 7 gives 24, and mode 14 gives 72, held at 64. Modes 0 and 8 keep
		// it.
		if (effect_tick != 0) {
			int v = c.note_volume;
			switch (c.retrigger_volume_mode) {
				case 1: v -= 1; break;
				case 2: v -= 2; break;
				case 3: v -= 4; break;
				case 4: v -= 8; break;
				case 5: v -= 16; break;
				case 6: v = v * 2 / 3; break;
				case 7: v = v / 2; break;
				case 9: v += 1; break;
				case 10: v += 2; break;
				case 11: v += 4; break;
				case 12: v += 8; break;
				case 13: v += 16; break;
				case 14: v = v * 3 / 2; break;
				case 15: v = v * 2; break;
				default: break;
			}
			c.note_volume = (int16_t)clamp_int(v, 0, 64);
		}
	}
	// The counter was refilled above if it stood at 0, so this cannot wrap. It is not tied to the
	// row: Q04 at speed 6 retriggers on ticks 0 and 4, then on tick 2 of the next row if the
	// command goes on there.
	c.retrigger_counter--;
}
