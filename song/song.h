#ifndef SONG_H
#define SONG_H

#include "song/instrument.h"
#include "song/note.h"
#include "song/pattern.h"
#include "song/sample.h"

#include <cstdint>

// The module in memory: order list, 200 patterns, 99 sample slots, 99
// instruments, name and message, song variables, the initial settings of the
// 64 channels and the effect settings. Setters take no lock; patterns and the
// sample store lock inside. Changes on the main thread only.
class Song {
public:
	static constexpr int MAX_ORDERS = 200;
	static constexpr int MAX_PATTERNS = 200;
	static constexpr int MAX_SAMPLES = 99;
	static constexpr int MAX_INSTRUMENTS = 99;
	static constexpr int MAX_CHANNELS = Pattern::WIDTH;
	static constexpr int ORDER_BREAK = 254; // skipped by playback
	static constexpr int ORDER_NONE = 255; // empty / end of the used list
	static constexpr int MAX_NAME_LEN = 27; // the 26 bytes of the title field and a terminator
	static constexpr int MAX_MESSAGE_LEN = 8000; // with the terminator
	static constexpr int MIN_SPEED = 1;
	static constexpr int MAX_SPEED = 255;
	static constexpr int MIN_TEMPO = 31;
	static constexpr int MAX_TEMPO = 255;
	static constexpr int MAX_CHANNEL_VALUE = 64; // channel pan, volume, chorus and reverb 0..64

	enum ReverbMode {
		REVERB_MODE_ROOM,
		REVERB_MODE_STUDIO_SMALL,
		REVERB_MODE_STUDIO_MEDIUM,
		REVERB_MODE_STUDIO_LARGE,
		REVERB_MODE_HALL,
		REVERB_MODE_SPACE_ECHO,
		REVERB_MODE_ECHO,
		REVERB_MODE_DELAY,
		REVERB_MODE_HALF_ECHO,
		REVERB_MODE_MAX
	};

	struct Variables {
		int row_highlight_minor;
		int row_highlight_major;
		int mixing_volume;
		int stereo_separation;
		bool stereo;
		bool use_instruments; // events name instruments, not samples
		bool linear_slides; // false = Amiga slides
		bool old_effects;
		bool compatible_gxx;
		bool instant_key_off; // a key off fades at once, and silences a note without volume envelope (XM)
		bool portamento_restarts_envelopes; // a tone portamento note with an instrument number restarts its envelopes (XM)
		bool portamento_needs_sound; // a tone portamento note starts no sound where none plays or its sample ran out (XM)
		bool offset_past_end_stops; // a sample offset past the end plays nothing, also in a looped sample (XM)
		// a lone instrument number restarts the playing note's envelopes and
		// fade, takes back its key off and brings back its sample's volume and
		// panning; the next note without a number takes the instrument (XM)
		bool lone_instrument_restarts_envelopes;
		bool lone_instrument_starts_no_note; // a lone instrument number never starts a stopped note again (XM, S3M)
		// a lone sample number would swap the sample at the end of its loop:
		// on a stopped channel a looped sample starts at once, a retrigger
		// beside the number swaps at once (MOD)
		bool lone_sample_swaps_at_loop_end;
		// a note without an instrument number starts at the offset the last
		// note started at, one with a number (or a lone number) at the
		// sample's start; a retrigger starts the sample from its start (S3M)
		bool note_recalls_offset;
		bool note_cut_zeroes_volume; // a note cut also sets the note's volume to 0 (XM, S3M, MOD)
		bool envelope_end_holds; // a volume envelope that ends holds its last value, also 0, and the note plays on; only a key off fades (XM)
		// a note delay holds back its cell: the note (without one, the last
		// note again), its instrument number and a volume or panning in the
		// volume column act on the delayed tick, where the note starts its
		// envelopes anew; a tone portamento beside it keeps its speed and
		// target (XM)
		bool note_delay_holds_cell;
		bool note_keeps_envelopes; // a note without an instrument number starts its sample again under the playing note's envelopes, fade and key off (XM)
		bool portamento_ignores_offset; // a sample offset beside a tone portamento is ignored and not remembered (XM)
		bool amiga_pal_periods; // Amiga periods tuned to the PAL clock, the pitch computed from them exactly (MOD)
		bool amiga_slide_limits; // pitch slides hold the period inside the hardware's range (MOD of the Amiga's own trackers, S3M with the Amiga-limits flag)
		int global_volume;
		int speed;
		int tempo;
		// kept for the file formats, not used by playback
		int restart_order; // where an XM song starts again after its end
		int saved_channel_count; // channels an XM save keeps at least (0: those in use)
		bool extended_filter_range; // an IT header flag some trackers set
	};

	struct ChannelSettings {
		int pan; // 0..64, 32 = centre
		int volume; // 0..64
		bool surround;
		bool mute;
		int chorus; // send 0..64
		int reverb; // send 0..64
	};

	struct Chorus {
		int delay_ms;
		int separation_ms;
		int depth_ms10;
		int speed_hz10;
	};

private:
	uint8_t orders[MAX_ORDERS];
	Pattern patterns[MAX_PATTERNS];
	Sample samples[MAX_SAMPLES];
	Instrument instruments[MAX_INSTRUMENTS];
	char name[MAX_NAME_LEN];
	char message[MAX_MESSAGE_LEN];
	Variables variables;

public:
	// edited in place by the pattern screen's channel header
	ChannelSettings channel_settings[MAX_CHANNELS];

private:
	int reverb_mode;
	Chorus chorus;

	bool sample_has_data(int p_sample) const;
	void collect_used_instrument_fields(bool *r_used) const; // r_used[256]

public:
	void set_name(const char *p_name);
	// the field's bytes as they are, zeros inside included (p_len at most 26)
	void set_name_field(const char *p_field, int p_len);
	const char *get_name() const { return name; }
	void set_message(const char *p_message);
	const char *get_message() const { return message; }

	void set_row_highlight_minor(int p_rows) { variables.row_highlight_minor = p_rows; }
	int get_row_highlight_minor() const { return variables.row_highlight_minor; }
	void set_row_highlight_major(int p_rows) { variables.row_highlight_major = p_rows; }
	int get_row_highlight_major() const { return variables.row_highlight_major; }
	void set_mixing_volume(int p_volume) { variables.mixing_volume = p_volume; }
	int get_mixing_volume() const { return variables.mixing_volume; }
	void set_global_volume(int p_volume) { variables.global_volume = p_volume; }
	int get_global_volume() const { return variables.global_volume; }
	void set_stereo_separation(int p_separation) { variables.stereo_separation = p_separation; }
	int get_stereo_separation() const { return variables.stereo_separation; }

	void set_stereo(bool p_stereo) { variables.stereo = p_stereo; }
	bool get_stereo() const { return variables.stereo; }
	void set_use_instruments(bool p_use) { variables.use_instruments = p_use; } // converts nothing
	bool get_use_instruments() const { return variables.use_instruments; }
	void set_linear_slides(bool p_linear) { variables.linear_slides = p_linear; }
	bool get_linear_slides() const { return variables.linear_slides; }
	void set_old_effects(bool p_old) { variables.old_effects = p_old; }
	bool get_old_effects() const { return variables.old_effects; }
	void set_compatible_gxx(bool p_compatible) { variables.compatible_gxx = p_compatible; }
	bool get_compatible_gxx() const { return variables.compatible_gxx; }
	void set_instant_key_off(bool p_instant) { variables.instant_key_off = p_instant; }
	bool get_instant_key_off() const { return variables.instant_key_off; }
	void set_portamento_restarts_envelopes(bool p_restarts) { variables.portamento_restarts_envelopes = p_restarts; }
	bool get_portamento_restarts_envelopes() const { return variables.portamento_restarts_envelopes; }
	void set_portamento_needs_sound(bool p_needs) { variables.portamento_needs_sound = p_needs; }
	bool get_portamento_needs_sound() const { return variables.portamento_needs_sound; }
	void set_offset_past_end_stops(bool p_stops) { variables.offset_past_end_stops = p_stops; }
	bool get_offset_past_end_stops() const { return variables.offset_past_end_stops; }
	void set_lone_instrument_restarts_envelopes(bool p_restarts) { variables.lone_instrument_restarts_envelopes = p_restarts; }
	bool get_lone_instrument_restarts_envelopes() const { return variables.lone_instrument_restarts_envelopes; }
	void set_lone_instrument_starts_no_note(bool p_starts_none) { variables.lone_instrument_starts_no_note = p_starts_none; }
	bool get_lone_instrument_starts_no_note() const { return variables.lone_instrument_starts_no_note; }
	void set_lone_sample_swaps_at_loop_end(bool p_swaps) { variables.lone_sample_swaps_at_loop_end = p_swaps; }
	bool get_lone_sample_swaps_at_loop_end() const { return variables.lone_sample_swaps_at_loop_end; }
	void set_note_recalls_offset(bool p_recalls) { variables.note_recalls_offset = p_recalls; }
	bool get_note_recalls_offset() const { return variables.note_recalls_offset; }
	void set_note_cut_zeroes_volume(bool p_zeroes) { variables.note_cut_zeroes_volume = p_zeroes; }
	bool get_note_cut_zeroes_volume() const { return variables.note_cut_zeroes_volume; }
	void set_envelope_end_holds(bool p_holds) { variables.envelope_end_holds = p_holds; }
	bool get_envelope_end_holds() const { return variables.envelope_end_holds; }
	void set_note_delay_holds_cell(bool p_holds) { variables.note_delay_holds_cell = p_holds; }
	bool get_note_delay_holds_cell() const { return variables.note_delay_holds_cell; }
	void set_note_keeps_envelopes(bool p_keeps) { variables.note_keeps_envelopes = p_keeps; }
	bool get_note_keeps_envelopes() const { return variables.note_keeps_envelopes; }
	void set_portamento_ignores_offset(bool p_ignores) { variables.portamento_ignores_offset = p_ignores; }
	bool get_portamento_ignores_offset() const { return variables.portamento_ignores_offset; }
	void set_amiga_pal_periods(bool p_amiga) { variables.amiga_pal_periods = p_amiga; }
	bool get_amiga_pal_periods() const { return variables.amiga_pal_periods; }
	void set_amiga_slide_limits(bool p_limits) { variables.amiga_slide_limits = p_limits; }
	bool get_amiga_slide_limits() const { return variables.amiga_slide_limits; }

	void set_restart_order(int p_order) { variables.restart_order = p_order; }
	int get_restart_order() const { return variables.restart_order; }
	void set_saved_channel_count(int p_channels) { variables.saved_channel_count = p_channels; }
	int get_saved_channel_count() const { return variables.saved_channel_count; }
	void set_extended_filter_range(bool p_extended) { variables.extended_filter_range = p_extended; }
	bool get_extended_filter_range() const { return variables.extended_filter_range; }

	void set_speed(int p_speed);
	int get_speed() const { return variables.speed; }
	void set_tempo(int p_tempo);
	int get_tempo() const { return variables.tempo; }

	void set_reverb_mode(int p_mode) { reverb_mode = p_mode; }
	int get_reverb_mode() const { return reverb_mode; }
	void set_chorus_delay_ms(int p_ms) { chorus.delay_ms = p_ms; }
	int get_chorus_delay_ms() const { return chorus.delay_ms; }
	void set_chorus_separation_ms(int p_ms) { chorus.separation_ms = p_ms; }
	int get_chorus_separation_ms() const { return chorus.separation_ms; }
	void set_chorus_depth_ms10(int p_ms10) { chorus.depth_ms10 = p_ms10; }
	int get_chorus_depth_ms10() const { return chorus.depth_ms10; }
	void set_chorus_speed_hz10(int p_hz10) { chorus.speed_hz10 = p_hz10; }
	int get_chorus_speed_hz10() const { return chorus.speed_hz10; }

	void set_channel_pan(unsigned p_channel, unsigned p_pan);
	int get_channel_pan(unsigned p_channel) const; // -1 for a bad channel
	void set_channel_volume(unsigned p_channel, unsigned p_volume);
	int get_channel_volume(unsigned p_channel) const;
	void set_channel_chorus(unsigned p_channel, unsigned p_amount);
	int get_channel_chorus(unsigned p_channel) const;
	void set_channel_reverb(unsigned p_channel, unsigned p_amount);
	int get_channel_reverb(unsigned p_channel) const;
	void set_channel_surround(unsigned p_channel, bool p_surround);
	bool get_channel_surround(unsigned p_channel) const;
	void set_channel_mute(unsigned p_channel, bool p_mute);
	bool get_channel_mute(unsigned p_channel) const;

	Pattern *get_pattern(unsigned p_pattern); // null for a bad number
	const Pattern *get_pattern(unsigned p_pattern) const;
	Sample *get_sample(unsigned p_sample);
	const Sample *get_sample(unsigned p_sample) const;
	Instrument *get_instrument(unsigned p_instrument);
	const Instrument *get_instrument(unsigned p_instrument) const;

	int get_order(unsigned p_order) const; // 255 for a bad position
	void set_order(unsigned p_order, uint8_t p_value);

	void clear(bool p_patterns_and_orders, bool p_samples, bool p_instruments, bool p_variables);

	// next order position holding a pattern, wrapping past 254/255 entries;
	// -1 gives the first one; -1 when there is none
	int get_next_order(int p_order) const;

	int get_used_order_count() const;
	int get_used_pattern_count() const;
	int get_used_instrument_count() const;
	int get_used_channel_count() const;

	void make_instruments_from_samples();
	void make_instrument_from_sample(int p_sample);
	void clear_instrument_with_samples(int p_instrument);
	void separate_instrument_samples(unsigned p_instrument);

	void cleanup_unused_patterns();
	void cleanup_unused_instruments();
	void cleanup_unused_samples();
	void cleanup_unused_orders();
	void reset_default_pannings();
	void reset_default_volumes();

	Song();
	~Song();
	Song(const Song &) = delete;
	Song &operator=(const Song &) = delete;
};

#endif
