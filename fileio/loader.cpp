/*
 * Moves freshly loaded content into a song in use, and opens files for the loaders. The replace
 * functions check their arguments, take the audio lock and then exchange patterns, samples and
 * instruments between the target and the loaded object, while plain settings are copied across.
 * The caller owns both sides throughout and has the old content to dispose of afterwards.
 */
#include "fileio/loader.h"

#include "core/audio_lock.h"
#include "core/error_macros.h"
#include "drivers/file_access_wrapper.h"
#include "song/song.h"

#include <cstdio>
#include <sys/stat.h>
#include <utility>

namespace {

// Exchanges two sample records, data included; the data is not copied.
void swap_samples(Sample *p_a, Sample *p_b) {
	// Both ids are taken off their records before the records are copied, then each is put on the
	// other one, so that the three copies in between deal with settings alone.
	Sample_ID a_data = p_a->get_sample_id();
	Sample_ID b_data = p_b->get_sample_id();
	p_a->set_sample_id(Sample_ID());
	p_b->set_sample_id(Sample_ID());
	Sample settings(*p_a); // without data: only the settings are copied
	*p_a = *p_b;
	*p_b = settings;
	p_a->set_sample_id(b_data);
	p_b->set_sample_id(a_data);
}

} // namespace

void loader_replace_song(Song *p_target, Song *p_loaded) {
	ERR_FAIL_COND(!p_target);
	ERR_FAIL_COND(!p_loaded);
	ERR_FAIL_COND(p_target==p_loaded);

	// Held until the function returns, so the audio thread does not meet new orders beside old
	// patterns.
	AudioLock lock;
	p_target->set_name_field(p_loaded->get_name(), Song::MAX_NAME_LEN - 1);
	p_target->set_message(p_loaded->get_message());
	// Settings are carried over one at a time: a setting added to Song must be added here too, or
	// the target keeps its old value after a load.
	p_target->set_row_highlight_minor(p_loaded->get_row_highlight_minor());
	p_target->set_row_highlight_major(p_loaded->get_row_highlight_major());
	p_target->set_mixing_volume(p_loaded->get_mixing_volume());
	p_target->set_global_volume(p_loaded->get_global_volume());
	p_target->set_stereo_separation(p_loaded->get_stereo_separation());
	p_target->set_stereo(p_loaded->get_stereo());
	p_target->set_use_instruments(p_loaded->get_use_instruments());
	p_target->set_linear_slides(p_loaded->get_linear_slides());
	p_target->set_old_effects(p_loaded->get_old_effects());
	p_target->set_compatible_gxx(p_loaded->get_compatible_gxx());
	p_target->set_instant_key_off(p_loaded->get_instant_key_off());
	p_target->set_portamento_restarts_envelopes(p_loaded->get_portamento_restarts_envelopes());
	p_target->set_portamento_needs_sound(p_loaded->get_portamento_needs_sound());
	p_target->set_offset_past_end_stops(p_loaded->get_offset_past_end_stops());
	p_target->set_lone_instrument_restarts_envelopes(p_loaded->get_lone_instrument_restarts_envelopes());
	p_target->set_lone_instrument_starts_no_note(p_loaded->get_lone_instrument_starts_no_note());
	p_target->set_note_recalls_offset(p_loaded->get_note_recalls_offset());
	p_target->set_lone_sample_swaps_at_loop_end(p_loaded->get_lone_sample_swaps_at_loop_end());
	p_target->set_note_cut_zeroes_volume(p_loaded->get_note_cut_zeroes_volume());
	p_target->set_envelope_end_holds(p_loaded->get_envelope_end_holds());
	p_target->set_note_delay_holds_cell(p_loaded->get_note_delay_holds_cell());
	p_target->set_note_keeps_envelopes(p_loaded->get_note_keeps_envelopes());
	p_target->set_portamento_ignores_offset(p_loaded->get_portamento_ignores_offset());
	p_target->set_amiga_pal_periods(p_loaded->get_amiga_pal_periods());
	p_target->set_amiga_slide_limits(p_loaded->get_amiga_slide_limits());
	p_target->set_speed(p_loaded->get_speed());
	p_target->set_tempo(p_loaded->get_tempo());
	p_target->set_restart_order(p_loaded->get_restart_order());
	p_target->set_saved_channel_count(p_loaded->get_saved_channel_count());
	p_target->set_extended_filter_range(p_loaded->get_extended_filter_range());
	p_target->set_reverb_mode(p_loaded->get_reverb_mode());
	p_target->set_chorus_delay_ms(p_loaded->get_chorus_delay_ms());
	p_target->set_chorus_separation_ms(p_loaded->get_chorus_separation_ms());
	p_target->set_chorus_depth_ms10(p_loaded->get_chorus_depth_ms10());
	p_target->set_chorus_speed_hz10(p_loaded->get_chorus_speed_hz10());
	for (int c = 0; c < Song::MAX_CHANNELS; c++)
		p_target->channel_settings[c] = p_loaded->channel_settings[c];

	for (int i = 0; i < Song::MAX_ORDERS; i++)
		p_target->set_order(i, (uint8_t)p_loaded->get_order(i));
	// After these swaps p_loaded mixes its own settings with the target's old patterns, samples
	// and instruments, so it no longer stands for the loaded song.
	for (int i = 0; i < Song::MAX_PATTERNS; i++)
		p_target->get_pattern(i)->swap(*p_loaded->get_pattern(i));
	for (int i = 0; i < Song::MAX_SAMPLES; i++)
		swap_samples(p_target->get_sample(i), p_loaded->get_sample(i));
	for (int i = 0; i < Song::MAX_INSTRUMENTS; i++)
		std::swap(*p_target->get_instrument(i), *p_loaded->get_instrument(i));
}

void loader_replace_sample(Sample *p_target, Sample *p_loaded) {
	ERR_FAIL_COND(!p_target);
	ERR_FAIL_COND(!p_loaded);
	ERR_FAIL_COND(p_target==p_loaded);

	AudioLock lock;
	swap_samples(p_target, p_loaded);
}

void loader_replace_instrument(Song *p_target, Song *p_loaded, int p_instrument, const bool *p_slots) {
	ERR_FAIL_COND(!p_target);
	ERR_FAIL_COND(!p_loaded);
	ERR_FAIL_COND(p_target==p_loaded);
	ERR_FAIL_COND(!p_slots);
	ERR_FAIL_INDEX(p_instrument, Song::MAX_INSTRUMENTS);

	AudioLock lock;
	for (int i = 0; i < Song::MAX_SAMPLES; i++) {
		// Unmarked slots keep what the song has. A marked one takes the sample at the same index,
		// so the loader must have built it there.
		if (p_slots[i])
			swap_samples(p_target->get_sample(i), p_loaded->get_sample(i));
	}
	std::swap(*p_target->get_instrument(p_instrument), *p_loaded->get_instrument(p_instrument));
}

void Loader::note_does_not_fit(const char *p_what) {
	// Just the first cause in a load is printed, as the flag is already set for later ones. A
	// loader has to clear it before a song load for the warning to appear again.
	if (!song_does_not_fit)
		printf("Warning: the file holds more than a song can (%s): saving it would lose part of it\n", p_what);
	song_does_not_fit = true;
}

bool Loader::open_for_reading(FileAccessWrapper *p_file, const char *p_path, uint32_t &r_size) {
	if (!p_file || !p_path)
		return false;
	// a folder, FIFO or device is no file: opening a FIFO would wait forever
	struct stat st;
	// When stat fails, st is not filled in and must not be read; such a path is left to the open
	// below to judge.
	if (stat(p_path, &st) == 0 && !S_ISREG(st.st_mode))
		return false;
	if (p_file->open(p_path, FileAccessWrapper::READ) != 0)
		return false;
	// The size is the position at the end of the file. The seek back to 0 lets the caller read
	// from the start, and the one error check after it covers the whole measuring.
	p_file->seek_end();
	r_size = p_file->get_pos();
	p_file->seek(0);
	if (p_file->get_error()) {
		// Closed here, since Loader_IT returns at once on a failed open without closing.
		p_file->close();
		return false;
	}
	return true;
}
