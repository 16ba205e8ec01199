#ifndef PLAYER_H
#define PLAYER_H

#include <cstdint>

#include "player/loop_states.h"
#include "player/played_rows.h"
#include "player/player_data_notes.h"
#include "player/snapshot_exchange.h"
#include "song/note.h"
#include "song/song.h"

class Mixer;
class Instrument;
class Sample;
class Envelope;

// Oscillator and output tables of the player.
extern const uint8_t player_half_sine_table[32]; // vibrato and tremolo, 0..255
extern const int8_t player_sine_table[256]; // panbrello, 64 * sin(2 pi i / 256)
extern const uint8_t player_volume_porta_speeds[10]; // volume-column G
extern const int8_t player_autovibrato_table[128]; // half a sine, 0..64
extern const float player_cutoff_table[256]; // filter cutoff in Hz

// Interprets the song in real time. The tick is the mixer's process callback,
// so all interpretation runs on the audio thread; transport operations from
// the main thread take the audio lock.
class Player {
public:
	enum PlayMode {
		PLAY_NOTHING = 0,
		PLAY_PATTERN = 1,
		PLAY_SONG = 2
	};

	enum {
		MAX_VOICES = 128,
		INITIAL_RANDOM_SEED = 128364,
		TICK_MICROSECONDS = 2500000, // divided by the tempo
		PAN_SURROUND = 512,
		MIN_PERIOD = 40,
		MAX_PERIOD = 50000,
		TREMOR_SILENCE_NEXT = -128, // tremor_counter: the silent phase starts next
		FADEOUT_FULL = 32768, // a voice's fadeout at note start: no fade (the instrument's fine steps)
		MAX_GLOBAL_VOLUME = 128,
		NO_PASSES_COUNTED = 0x7FFFFFFF // render_waiting_passes before the song first went round again
	};

	// note_flags bits
	enum {
		FLAG_KEY_OFF = 1,
		FLAG_FADE_OUT = 2,
		FLAG_CUT = 4
	};

	// note_state values
	enum {
		NOTE_STATE_NONE = 0,
		NOTE_STATE_START = 1,
		NOTE_STATE_RETRIGGER = 2,
		NOTE_STATE_PORTA = 3,
		NOTE_STATE_SAMPLE_AGAIN = 4 // the sample starts again; envelopes and fade go on
	};

	enum EnvelopeType {
		ENVELOPE_VOLUME = 0,
		ENVELOPE_PAN = 1,
		ENVELOPE_PITCH = 2
	};

	struct EnvelopeState {
		int position; // envelope tick
		int value;
		uint8_t sustain_active;
		uint8_t loop_active;
		uint8_t finished; // the position passed the last node
		uint8_t enabled;
		uint8_t ended_at_zero; // finished on a last node of value 0
		uint8_t paused; // holds its value without stepping
	};

	struct Voice;

	struct Channel {
		uint8_t real_note; // after the instrument's note map
		uint8_t note; // last pattern note, 255 none
		int sample_offset; // -1 none
		uint8_t old_note;
		uint8_t note_state;
		int resonance; // 0..255
		int cutoff; // 0..255, 255 = no filter
		int16_t reverb_send;
		int16_t chorus_send;
		int note_flags;
		Instrument *instrument; // null in sample mode
		Sample *sample;
		uint8_t instrument_index; // 255 none
		uint8_t sample_index;
		uint8_t nna; // 0 cut, 1 continue, 2 note off, 3 fade
		uint8_t dct; // 0 off, 1 note, 2 sample, 3 instrument
		uint8_t dca; // 0 cut, 1 note off, 2 fade
		uint8_t volume_envelope_on;
		uint8_t pan_envelope_on;
		uint8_t pitch_envelope_on;
		uint8_t period_changed;
		uint8_t volume_changed;
		uint8_t note_started;
		int16_t volume; // 0..64, this tick
		int16_t note_volume; // 0..64
		int16_t random_volume; // percent
		int16_t channel_volume; // 0..64
		int16_t final_volume; // 0..256
		int effective_period; // with vibrato and arpeggio
		uint16_t period;
		int16_t note_pan; // 0..255, 512 surround
		int16_t channel_pan;
		uint8_t note_delay; // ticks left before a delayed note starts
		Voice *voice;
		uint8_t voice_index; // 255 none
		EnvelopeState carried_envelopes[3];
		uint8_t carry_available;
		uint8_t command; // 0..25, 255 none
		uint8_t parameter;
		uint8_t volume_command; // 0..7, 255 none
		uint8_t volume_parameter;

		// effect memories
		uint8_t volume_slide_memory;
		uint8_t channel_volume_slide_memory;
		uint8_t global_volume_slide_memory;
		uint8_t pan_slide_memory;
		uint8_t pitch_slide_memory;
		uint8_t tempo_memory;
		uint8_t arpeggio_memory;
		uint8_t tremolo_memory;
		uint8_t panbrello_memory;
		uint8_t tremor_memory;
		uint8_t s_memory;
		uint8_t volume_column_memory;
		uint8_t porta_speed;
		uint16_t porta_target;
		int8_t vibrato_position;
		uint8_t vibrato_speed; // x4
		uint8_t vibrato_depth;
		uint8_t vibrato_waveform;
		int8_t tremolo_position;
		uint8_t tremolo_speed; // x4
		uint8_t tremolo_depth;
		uint8_t tremolo_waveform;
		uint8_t panbrello_waveform;
		uint8_t panbrello_position;
		uint8_t panbrello_speed;
		uint8_t panbrello_depth;
		int8_t tremor_counter;
		uint8_t retrigger_counter;
		uint8_t retrigger_speed;
		uint8_t retrigger_volume_mode;
		int offset_low;
		int offset_high;
		int loop_start_row;
		int8_t loop_count;
		uint8_t loop_went_on; // the loop's start lay after its end row: its passes go on past it

		uint8_t audible_when_muted;
		int flags_before_note; // note_flags before the last note read, which a portamento keeps
		uint8_t note_has_instrument; // the last note read came with an instrument number
		uint8_t note_without_data; // the cell's note named a sample slot without data
		uint8_t note_ended_by_cell; // a note cut or note off cell came after the last note
		uint8_t lone_instrument_pending; // lone_instrument waits for the next note without a number
		uint8_t lone_instrument; // a lone instrument number the playing note did not take
		uint8_t lone_instrument_read; // the row's cell held a lone instrument number
		int note_offset; // where the last note started (0 or less: at the start)
		// the mixer takes swap_sample (none: silence) at the playing
		// sample's loop end
		uint8_t swap_queued;
		uint8_t swap_index;
		Sample *swap_sample;
		uint8_t envelopes_paused; // EnvelopeType bits: S77, S79, S7B hold those envelopes
		uint8_t holds_cell; // held_cell waits for the tick of its note delay
		Note held_cell;
	};

	struct Voice {
		int resonance;
		int cutoff;
		int filter_envelope_value; // -1 none, else 0..255
		int effective_cutoff;
		int16_t reverb_send;
		int16_t chorus_send;
		Instrument *instrument;
		Sample *sample;
		int period;
		int sample_offset;
		uint8_t in_use; // belongs to a channel
		int channel_index;
		int instrument_index;
		int sample_index;
		uint8_t nna;
		int flags; // note_flags bits
		int16_t final_volume;
		int16_t channel_volume;
		uint16_t fadeout; // FADEOUT_FULL at note start
		int mixer_volume; // 0..512
		uint8_t note_state;
		uint8_t real_note;
		int16_t pan;
		EnvelopeState volume_envelope;
		EnvelopeState pan_envelope;
		EnvelopeState pitch_envelope; // or filter
		uint8_t autovibrato_position;
		uint16_t autovibrato_sweep;
		Channel *channel; // the channel that started the voice
		uint16_t volume; // 0..256
	};

private:
	struct RowStart {
		int order;
		int pattern;
		int row;
		int jump_order;
		bool loop_jumped;
	};

	Song *song;
	Mixer *mixer;
	Voice voices[MAX_VOICES];
	bool song_end;
	PlayMode play_mode;
	bool filters_enabled;
	int global_volume;
	int speed;
	int tempo;
	int current_tick; // ticks since the current row was read
	int effect_tick; // tick of the row's current repetition, as the effects see it
	Channel channels[Song::MAX_CHANNELS];
	int voice_limit;
	bool fixed_voices;
	bool vibrato_disabled;
	int random_seed;
	int order;
	int pattern;
	int row;
	int jump_order;
	bool loop_jumped;
	bool jump_order_by_b; // an order jump acted on the current row
	RowStart row_start;
	// The song ends once its last row has played all its ticks: the row
	// advance only marks the end, the next row read raises it.
	enum PendingEnd {
		END_NONE = 0,
		END_WRAP = 1, // the order list wrapped: song_end, play goes on
		END_STOP = 2 // no order follows: play stops
	};
	PendingEnd pending_end;
	PendingEnd row_start_pending_end; // a loop back restores it
	// pattern delays of the current row: SEx repeats (rows), S6x ticks
	int row_delay_rows;
	int row_delay_ticks;
	bool row_delay_set;
	// render mode: the song ends where it would start to repeat
	bool render_mode;
	PlayedRows played_rows;
	LoopStates loop_states;
	int64_t render_tick_frame; // mixed frame at which the current tick started
	int64_t render_end_frame; // frame of the tick that ended the song, -1 before
	int render_waiting_passes; // loop passes that waited when the song last went round again
	SnapshotExchange snapshots;

	static void tick_callback(void *p_userdata);
	// fills and publishes a snapshot; the caller holds the audio lock or is
	// the audio thread
	void take_snapshot();

	// render mode (player_render.cpp)
	void render_play_started();
	void render_row_read();
	bool render_new_pass();
	void render_loop_back(int p_from_row, int p_to_row);
	void render_tick_done(int p_interval_usec);

	void clear_voice(Voice &p_voice);
	void clear_channel(Channel &p_channel);
	int next_random();
	// the first order from p_order on that holds a pattern, before the end
	// marker; -1 none
	int first_pattern_order_from(int p_order) const;
	// The order walk of song play: the next order holding a pattern, skipping
	// break entries; at the end marker (or the end of the list) it wraps to
	// the first order. -1 when the list holds no pattern before its end.
	int next_order_after(int p_order) const;
	void move_to_previous_order();
	bool use_instruments() const;
	int row_length() const;

	// rows, notes and voices
	void process_tick();
	void read_row();
	void process_cell(int p_channel, const Note &p_cell);
	void process_note(int p_channel, uint8_t p_note, uint8_t p_instrument);
	bool holds_back(const Note &p_cell) const;
	void hold_cell(int p_channel, const Note &p_cell);
	void play_held_cell(int p_channel);
	void keep_playing_envelopes(Channel &p_channel);
	void key_off(Channel &p_channel);
	void release_voice(Voice &p_voice, const Instrument *p_instrument);
	void process_volume_column(int p_channel, uint8_t p_volume);
	void set_note(Channel &p_channel, uint8_t p_note);
	void set_instrument(Channel &p_channel, uint8_t p_instrument);
	void cut_for_empty_sample(Channel &p_channel);
	void take_instrument_after_cut(Channel &p_channel, uint8_t p_instrument);
	void take_lone_instrument(int p_channel, uint8_t p_instrument, bool p_beside_note_off);
	void take_pending_instrument(Channel &p_channel);
	void queue_sample_swap(Channel &p_channel, Sample *p_sample, uint8_t p_index);
	void take_swapped_sample(int p_index, bool p_starting);
	void keep_playing_instrument(Channel &p_channel);
	bool note_sounds(const Channel &p_channel) const;
	void restart_envelopes(Channel &p_channel);
	Sample *get_instrument_sample(const Channel &p_channel, uint8_t p_instrument, uint8_t &r_sample_number) const;
	void release_to_background(Channel &p_channel);
	void process_new_note_actions();
	void assign_voices();
	int find_voice();
	void copy_channel_to_voice(Channel &p_channel, Voice &p_voice);
	bool sample_loops(const Sample *p_sample) const;
	int get_sample_c5_rate(const Sample *p_sample) const;

	// effects
	void process_effects();
	void run_effect(Channel &p_channel);
	void run_volume_column_effect(Channel &p_channel);
	void run_s_command(Channel &p_channel);
	void resume_envelope(Channel &p_channel, EnvelopeType p_type, uint8_t &r_on);
	void end_background_notes(Channel &p_channel, int p_action);
	void do_volume_slide(Channel &p_channel, uint8_t p_memory);
	void do_channel_volume_slide(Channel &p_channel);
	void do_global_volume_slide(Channel &p_channel);
	void do_pan_slide(Channel &p_channel);
	void do_pitch_slide_down(Channel &p_channel, uint8_t p_value);
	void do_pitch_slide_up(Channel &p_channel, uint8_t p_value);
	void slide_period_up(Channel &p_channel, int p_amount);
	void slide_period_down(Channel &p_channel, int p_amount);
	void do_tone_portamento(Channel &p_channel);
	void run_tone_portamento(Channel &p_channel);
	void take_playing_instrument(Channel &p_channel);
	void do_vibrato(Channel &p_channel, bool p_fine);
	void run_vibrato(Channel &p_channel, bool p_fine);
	void do_tremolo(Channel &p_channel);
	void do_panbrello(Channel &p_channel);
	void do_tremor(Channel &p_channel);
	void do_arpeggio(Channel &p_channel);
	void do_retrigger(Channel &p_channel);
	void do_pattern_break(Channel &p_channel);
	void break_to_next_order(int p_row);
	void do_order_jump(Channel &p_channel);
	void do_pattern_loop(Channel &p_channel, int p_value);

	// envelopes and voice output
	void update_mixer();
	void update_voice(int p_index); // a voice that starts or sounds
	void start_envelope(Voice &p_voice, Envelope *p_envelope, EnvelopeState &p_state, const EnvelopeState *p_carried);
	bool step_envelope(Voice &p_voice, Envelope *p_envelope, EnvelopeState &p_state);
	void update_filter(int p_index, Voice &p_voice);
	void get_filter_params(const Voice &p_voice, int &r_cutoff_hz, int &r_resonance) const;
	Envelope *get_instrument_envelope(Instrument *p_instrument, int p_type) const;
	// the envelope's tick, -1 when it is off or past its last node
	static int envelope_position(const EnvelopeState &p_state);

public:
	Player(Mixer *p_mixer, Song *p_song);
	~Player();

	void reset();
	void stop();
	void play(int p_pattern, int p_order, int p_row, bool p_lock);
	void play_song();
	void play_song_from_order(int p_order);
	void play_song_from_order_row(int p_order, int p_row);
	void play_pattern(int p_pattern);
	void goto_next_order();
	void goto_previous_order();
	void play_event(int p_channel, const Note &p_cell, bool p_audible_when_muted);
	void tick();
	void set_voice_limit(int p_count);
	// In render mode a song play ends (song_end_reached) when a position
	// jump, a pattern break or the order list's wrap leads to a row that was
	// played already; rows a pattern loop repeats do not count, unless the
	// loops jump back into a state of all channels' loops met before. Off by
	// default: live play loops as the song says.
	void set_render_mode(bool p_on);
	bool get_render_mode() const { return render_mode; }
	// In render mode a song play starts its first tick with the next mixed
	// frame, and this is the frame (counted from there, as the mixer rounds
	// tick lengths) at which the tick that ended the song started: where the
	// song ends. -1 until then.
	int64_t get_render_end_frame() const { return render_end_frame; }

	// The playback as the screens show it (main thread only): the newest
	// snapshot published, valid until the next call.
	const PlaybackSnapshot &get_snapshot() { return snapshots.get_latest(); }
	// Publishes a snapshot of the state now, under the audio lock, for a
	// change made beside the player (the mixer's voices set directly).
	void publish_snapshot();

	PlayMode get_play_mode() const { return play_mode; }
	int get_voice_limit() const { return voice_limit; }
	int get_current_order() const { return order; }
	int get_current_pattern() const { return pattern; }
	int get_current_row() const { return row; }
	bool song_end_reached() const { return song_end; }

	int get_voice_volume(int p_voice) const;
	bool is_voice_active(int p_voice) const;
	int get_voice_envelope_pos(int p_voice, int p_type) const;
	Envelope *get_voice_envelope(int p_voice, int p_type) const;
	int get_voice_sample(int p_voice) const;
	int find_voice_envelope_pos(int p_voice, Envelope *p_envelope);
	int get_channel_voice(int p_channel) const;
	const char *get_voice_sample_name(int p_voice);
	const char *get_voice_instrument_name(int p_voice);

	void set_filters_enabled(bool p_enabled) { filters_enabled = p_enabled; }
	void set_vibrato_disabled(bool p_disabled) { vibrato_disabled = p_disabled; }
	void set_fixed_voices(bool p_fixed) { fixed_voices = p_fixed; }

	// the linear or Amiga pair, chosen by the song's linear-slides setting
	// (and for Amiga periods by its PAL setting)
	int get_period(int p_note2, int p_c5_rate) const;
	int get_frequency(int p_period) const;
	// what the mixer plays a period at: 1/256 Hz relative to the sample's
	// C-5 rate (Mixer::C5_FREQUENCY plays the sample at that rate)
	int get_voice_frequency(int p_period, int p_c5_rate) const;

	// read-only views for the screens and tests
	int get_speed() const { return speed; }
	int get_tempo() const { return tempo; }
	int get_global_volume() const { return global_volume; }
	int get_current_tick() const { return current_tick; }
	// any index reads an entry: the counts are powers of two
	static_assert((Song::MAX_CHANNELS & (Song::MAX_CHANNELS - 1)) == 0 && (MAX_VOICES & (MAX_VOICES - 1)) == 0, "masked counts");
	const Channel &get_channel(int p_channel) const { return channels[p_channel & (Song::MAX_CHANNELS - 1)]; }
	const Voice &get_voice(int p_voice) const { return voices[p_voice & (MAX_VOICES - 1)]; }

	Player(const Player &) = delete;
	Player &operator=(const Player &) = delete;
};

#endif
