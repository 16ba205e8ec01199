/*
 * Writes a song, an instrument or a sample in the IT formats. Each public save checks the
 * extension, lets a SaveTarget repoint the file member, clears failed, writes, and commits only if
 * failed is still false. A song goes out in one forward pass with zeros where offsets belong,
 * which are filled in by seeking back at the end. compute_counts must run first, since its counts
 * size the tables of write_header and drive the loops of write_song. Song files and single files
 * share the instrument and sample writers, so a layout change there reaches both.
 */
#include "fileio/saver_it.h"

#include "fileio/save_target.h"

#include "core/error_macros.h"
#include "drivers/file_access_wrapper.h"
#include "fileio/it_format.h"
#include "song/song.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// SDx: the note delay of the S command, x ticks (at most 15)
const uint8_t SD_NOTE_DELAY = 0xD0;
const uint8_t SD_MAX_TICK = 0x0F;

// a sample without frames is written as one without data, as it loads back
bool sample_holds_data(const Sample *p_sample) {
	SampleManager *sm = SampleManager::get_singleton();
	// The order of these tests matters: the manager is asked about the id only once sample and
	// manager are known to exist, and get_size is called only for an id that check accepts.
	return p_sample && sm && !p_sample->get_sample_id().is_null() && sm->check(p_sample->get_sample_id()) &&
			sm->get_size(p_sample->get_sample_id()) > 0;
}

bool same_envelope(const Envelope *p_a, const Envelope *p_b) {
	if (p_a->is_enabled() != p_b->is_enabled() || p_a->is_carry_enabled() != p_b->is_carry_enabled() ||
			p_a->is_loop_enabled() != p_b->is_loop_enabled() || p_a->is_sustain_loop_enabled() != p_b->is_sustain_loop_enabled() ||
			p_a->get_loop_begin() != p_b->get_loop_begin() || p_a->get_loop_end() != p_b->get_loop_end() ||
			p_a->get_sustain_loop_begin() != p_b->get_sustain_loop_begin() ||
			p_a->get_sustain_loop_end() != p_b->get_sustain_loop_end() || p_a->get_node_count() != p_b->get_node_count())
		return false;
	for (int i = 0; i < p_a->get_node_count(); i++) {
		if (p_a->get_node(i)->tick != p_b->get_node(i)->tick || p_a->get_node(i)->value != p_b->get_node(i)->value)
			return false;
	}
	return true;
}

// An instrument that holds nothing a fresh one does not: every field the
// file keeps is at its default.
bool instrument_is_blank(const Instrument *p_instrument) {
	// One default-built instrument is the reference for all calls. A field newly written by
	// write_instrument_info belongs in this comparison too; otherwise an instrument differing only
	// in that field counts as blank, and compute_counts can cut it off the end of the list.
	static const Instrument fresh;
	const Instrument *a = p_instrument;
	const Instrument *b = &fresh;
	if (!a->is_empty() || a->get_name()[0] != 0 || a->get_new_note_action() != b->get_new_note_action() ||
			a->get_duplicate_check_type() != b->get_duplicate_check_type() ||
			a->get_duplicate_check_action() != b->get_duplicate_check_action() ||
			a->get_volume_fadeout() != b->get_volume_fadeout() ||
			a->get_pan_pitch_separation() != b->get_pan_pitch_separation() ||
			a->get_pan_pitch_center() != b->get_pan_pitch_center() ||
			a->get_volume_global_amount() != b->get_volume_global_amount() ||
			a->get_pan_default_amount() != b->get_pan_default_amount() ||
			a->get_pan_default_enabled() != b->get_pan_default_enabled() ||
			a->get_volume_random_variation() != b->get_volume_random_variation() ||
			a->get_pan_random_variation() != b->get_pan_random_variation() ||
			a->get_filter_default_cutoff() != b->get_filter_default_cutoff() ||
			a->get_filter_use_default_cutoff() != b->get_filter_use_default_cutoff() ||
			a->get_filter_default_resonance() != b->get_filter_default_resonance() ||
			a->get_filter_use_default_resonance() != b->get_filter_use_default_resonance() ||
			a->get_pitch_use_as_filter() != b->get_pitch_use_as_filter())
		return false;
	for (int n = 0; n < Note::NOTES; n++) {
		if (a->get_note_number(n) != b->get_note_number(n))
			return false;
	}
	return same_envelope(a->get_volume_envelope(), b->get_volume_envelope()) &&
			same_envelope(a->get_pan_envelope(), b->get_pan_envelope()) &&
			same_envelope(a->get_pitch_filter_envelope(), b->get_pitch_filter_envelope());
}

} // namespace

Saver_IT::Saver_IT(FileAccessWrapper *p_file) {
	file = p_file;
	song = nullptr;
	smp_num = pat_num = ins_num = ord_num = 0;
	message_length = 0;
	message_offset = 0;
	failed = false;
	memset(sample_offsets, 0, sizeof(sample_offsets));
	memset(pattern_offsets, 0, sizeof(pattern_offsets));
	memset(instrument_offsets, 0, sizeof(instrument_offsets));
}

Saver_IT::~Saver_IT() {
}

// p_name is a model name field of at least p_width bytes: written byte for
// byte, zeros inside included
void Saver_IT::write_name_field(const char *p_name, int p_width) {
	char field[32];
	memset(field, 0, sizeof(field));
	if (p_name)
		memcpy(field, p_name, (size_t)(p_width < (int)sizeof(field) ? p_width : (int)sizeof(field)));
	file->store_buffer(field, p_width);
}

/* songs */

Saver::Error Saver_IT::save_song(const char *p_path, Song *p_song) {
	song = p_song;
	if (!path_has_extension(p_path, ".IT"))
		return SAVE_UNKNOWN_EXTENSION;
	ERR_FAIL_COND_V(!p_song, SAVE_ERROR);
	ERR_FAIL_COND_V(!file, SAVE_ERROR);
	// target holds a reference to the file member, so the writers' file calls go to the safe
	// output until target is destroyed. is_open has to be tested before any write, since after a
	// failed open the member still names the old file object.
	SaveTarget target(file, p_path);
	if (!target.is_open())
		return SAVE_ERROR;
	failed = false;
	write_song();
	if (!target.commit(!failed))
		return SAVE_ERROR;
	return SAVE_OK;
}

void Saver_IT::compute_counts() {
	// With the last used order at index i, i + 2 entries keep one ORDER_NONE behind it: a last
	// order at index 4 gives 6 entries. If the final slot is used there is no room for that entry
	// and the count stops at MAX_ORDERS. An empty list is written as a single ORDER_NONE.
	ord_num = 1;
	for (int i = Song::MAX_ORDERS - 1; i >= 0; i--) {
		if (song->get_order(i) != Song::ORDER_NONE) {
			ord_num = i + 2;
			if (ord_num > Song::MAX_ORDERS)
				ord_num = Song::MAX_ORDERS;
			break;
		}
	}

	// Only the tail is cut: an empty, nameless sample below the last kept one still gets a header,
	// because samples are referred to by position.
	smp_num = 1;
	for (int i = Song::MAX_SAMPLES - 1; i >= 0; i--) {
		const Sample *s = song->get_sample(i);
		if (sample_holds_data(s) || s->get_name()[0] != 0) {
			smp_num = i + 1;
			break;
		}
	}

	// an instrument that maps no note is kept when it holds anything else,
	// a name above all
	ins_num = 1;
	for (int i = Song::MAX_INSTRUMENTS - 1; i >= 0; i--) {
		if (!instrument_is_blank(song->get_instrument(i))) {
			ins_num = i + 1;
			break;
		}
	}

	// every pattern the order list names, every one with events and every
	// one whose length is not the default
	pat_num = 0;
	// Three passes raise the count in turn and none lowers it. Events in pattern 3 give 4, a
	// non-default length on pattern 7 raises it to 8, and an order naming pattern 9 raises it to
	// 10. Order values from MAX_PATTERNS up name no pattern and are passed over.
	for (int i = Song::MAX_PATTERNS - 1; i >= 0; i--) {
		if (!song->get_pattern(i)->is_empty()) {
			pat_num = i + 1;
			printf("pattern %i has stuff\n", i);
			break;
		}
	}
	for (int i = Song::MAX_PATTERNS - 1; i >= pat_num; i--) {
		if (song->get_pattern(i)->get_length() != Pattern::DEFAULT_LENGTH) {
			pat_num = i + 1;
			break;
		}
	}
	for (int i = 0; i < ord_num; i++) {
		int order = song->get_order(i);
		if (order < Song::MAX_PATTERNS && order >= pat_num)
			pat_num = order + 1;
	}

	// The count includes the terminating zero, so "Hello" gives 6, while 0 means no message is
	// written.
	size_t len = strlen(song->get_message());
	message_length = len > 0 ? (int)len + 1 : 0;
}

void Saver_IT::write_header() {
	message_offset = 0;

	file->store_buffer("IMPM", 4);
	write_name_field(song->get_name(), IT_Format::NAME_FIELD);
	file->store_8(song->get_row_highlight_minor());
	file->store_8(song->get_row_highlight_major());
	file->store_16(ord_num);
	file->store_16(ins_num);
	file->store_16(smp_num);
	file->store_16(pat_num);
	file->store_16(IT_Format::TRACKER_VERSION);
	file->store_16(IT_Format::TRACKER_VERSION);
	uint16_t flags = 0;
	if (song->get_stereo())
		flags |= IT_Format::FLAG_STEREO;
	if (song->get_use_instruments())
		flags |= IT_Format::FLAG_INSTRUMENTS;
	if (song->get_linear_slides())
		flags |= IT_Format::FLAG_LINEAR_SLIDES;
	if (song->get_old_effects())
		flags |= IT_Format::FLAG_OLD_EFFECTS;
	if (song->get_compatible_gxx())
		flags |= IT_Format::FLAG_COMPATIBLE_GXX;
	if (song->get_extended_filter_range())
		flags |= IT_Format::FLAG_EXTENDED_FILTER_RANGE;
	file->store_16(flags);
	file->store_16(message_length > 0 ? IT_Format::SPECIAL_MESSAGE : 0);
	file->store_8(song->get_global_volume());
	file->store_8(song->get_mixing_volume());
	file->store_8(song->get_speed());
	file->store_8(song->get_tempo());
	file->store_8(song->get_stereo_separation());
	file->store_8(0); // pitch wheel depth
	file->store_16(message_length);
	file->store_32(0); // message offset, filled in at the end
	file->store_buffer("PLMO", 4);
	for (int c = 0; c < IT_Format::CHANNELS; c++)
		file->store_8(IT_Format::channel_pan_to_file(song->get_channel_pan(c), song->get_channel_surround(c), song->get_channel_mute(c)));
	for (int c = 0; c < IT_Format::CHANNELS; c++)
		file->store_8(song->get_channel_volume(c));

	write_orders();

	// Room for the offset tables, four bytes an entry: 2 instruments, 3 samples and 4 patterns
	// take 36 bytes. write_song later overwrites exactly this block, so the counts must not change
	// in between.
	for (int i = 0; i < ins_num + smp_num + pat_num; i++)
		file->store_32(0);

	file->store_8(IT_Format::EXTRA_BLOCK_VERSION);
	file->store_8(song->get_reverb_mode());
	file->store_8(song->get_chorus_speed_hz10());
	file->store_8(song->get_chorus_delay_ms());
	file->store_8(song->get_chorus_depth_ms10());
	file->store_8(song->get_chorus_separation_ms());
	for (int c = 0; c < IT_Format::CHANNELS; c++)
		file->store_8(song->get_channel_reverb(c));
	for (int c = 0; c < IT_Format::CHANNELS; c++)
		file->store_8(song->get_channel_chorus(c));
}

void Saver_IT::write_orders() {
	for (int i = 0; i < ord_num; i++)
		file->store_8(song->get_order(i));
}

void Saver_IT::write_message() {
	if (message_length == 0)
		return;
	message_offset = (int)file->get_pos();
	file->store_buffer(song->get_message(), message_length);
}

void Saver_IT::write_song() {
	compute_counts();
	write_header();
	write_message();
	for (int i = 0; i < ins_num; i++) {
		instrument_offsets[i] = file->get_pos();
		write_instrument(i);
	}
	for (int i = 0; i < smp_num; i++) {
		sample_offsets[i] = file->get_pos();
		write_sample(song->get_sample(i));
	}
	for (int i = 0; i < pat_num; i++) {
		pattern_offsets[i] = file->get_pos();
		write_pattern(i);
	}
	// The tables start right after the fixed header and the orders, one byte an order, and run
	// instruments, samples, patterns. A field added between the orders and the zeros of
	// write_header would shift them and has to be counted here as well.
	file->seek(IT_Format::HEADER_SIZE + ord_num);
	for (int i = 0; i < ins_num; i++)
		file->store_32(instrument_offsets[i]);
	for (int i = 0; i < smp_num; i++)
		file->store_32(sample_offsets[i]);
	for (int i = 0; i < pat_num; i++)
		file->store_32(pattern_offsets[i]);
	file->seek(IT_Format::OFS_MSG_OFFSET);
	file->store_32(message_offset);
}

/* instruments */

void Saver_IT::write_instrument(int p_instrument) {
	write_instrument_info(song->get_instrument(p_instrument));
}

void Saver_IT::write_envelope(const Envelope *p_envelope, uint8_t p_extra_flags) {
	uint8_t env_flags = p_extra_flags;
	if (p_envelope->is_enabled())
		env_flags |= IT_Format::ENV_ON;
	if (p_envelope->is_loop_enabled())
		env_flags |= IT_Format::ENV_LOOP;
	if (p_envelope->is_sustain_loop_enabled())
		env_flags |= IT_Format::ENV_SUSTAIN;
	if (p_envelope->is_carry_enabled())
		env_flags |= IT_Format::ENV_CARRY;
	int count = p_envelope->get_node_count();
	file->store_8(env_flags);
	file->store_8(count);
	file->store_8(p_envelope->get_loop_begin());
	file->store_8(p_envelope->get_loop_end());
	file->store_8(p_envelope->get_sustain_loop_begin());
	file->store_8(p_envelope->get_sustain_loop_end());
	// An envelope takes the same space whatever its node count: slots past count are zeroed, three
	// bytes each, so what follows sits at a fixed distance. A negative value is stored as its low
	// byte, -32 as 0xE0.
	for (int i = 0; i < IT_Format::ENVELOPE_NODES; i++) {
		if (i < count) {
			const Envelope::Node *node = p_envelope->get_node(i);
			file->store_8((uint8_t)(node->value & 0xFF));
			file->store_16(node->tick);
		} else {
			file->store_8(0);
			file->store_16(0);
		}
	}
	file->store_8(0);
}

void Saver_IT::write_instrument_info(const Instrument *p_instrument) {
	// Counts the distinct samples the note table names, not the notes: notes mapped to samples 4,
	// 4 and 7 give 2.
	bool used[Song::MAX_SAMPLES];
	memset(used, 0, sizeof(used));
	int sample_count = 0;
	for (int n = 0; n < Note::NOTES; n++) {
		uint8_t s = p_instrument->get_sample_number(n);
		if (s < Song::MAX_SAMPLES && !used[s]) {
			used[s] = true;
			sample_count++;
		}
	}

	file->store_buffer("IMPI", 4);
	file->store_buffer("-DEPRECATED-", IT_Format::DOS_NAME_FIELD);
	file->store_8(0);
	file->store_8(p_instrument->get_new_note_action());
	file->store_8(p_instrument->get_duplicate_check_type());
	file->store_8(p_instrument->get_duplicate_check_action());
	file->store_16(p_instrument->get_volume_fadeout());
	file->store_8((uint8_t)(int8_t)p_instrument->get_pan_pitch_separation());
	file->store_8(p_instrument->get_pan_pitch_center());
	file->store_8(p_instrument->get_volume_global_amount());
	// The top bit is set when the default pan is off, the reverse of the cutoff and resonance
	// bytes below and of the pan byte in write_sample_info, where it means on. A pan of 32 is
	// stored as 32 when enabled and as 0xA0 when not.
	file->store_8(p_instrument->get_pan_default_amount() | (p_instrument->get_pan_default_enabled() ? 0 : 0x80));
	file->store_8(p_instrument->get_volume_random_variation());
	file->store_8(p_instrument->get_pan_random_variation());
	file->store_16(IT_Format::TRACKER_VERSION);
	file->store_8(sample_count);
	file->store_8(0);
	write_name_field(p_instrument->get_name(), IT_Format::NAME_FIELD);
	file->store_8(p_instrument->get_filter_default_cutoff() | (p_instrument->get_filter_use_default_cutoff() ? 0x80 : 0));
	file->store_8(p_instrument->get_filter_default_resonance() | (p_instrument->get_filter_use_default_resonance() ? 0x80 : 0));
	file->store_8(0); // MIDI channel
	file->store_8(0); // MIDI program
	file->store_16(0); // MIDI bank
	for (int n = 0; n < Note::NOTES; n++) {
		file->store_8(p_instrument->get_note_number(n));
		file->store_8(IT_Format::instrument_to_file(p_instrument->get_sample_number(n)));
	}
	write_envelope(p_instrument->get_volume_envelope(), 0);
	write_envelope(p_instrument->get_pan_envelope(), 0);
	write_envelope(p_instrument->get_pitch_filter_envelope(), p_instrument->get_pitch_use_as_filter() ? IT_Format::ENV_FILTER : 0);
	file->store_32(0);
}

Saver::Error Saver_IT::save_instrument(const char *p_path, Song *p_song, int p_instrument) {
	if (!path_has_extension(p_path, ".ITI"))
		return SAVE_UNKNOWN_EXTENSION;
	ERR_FAIL_COND_V(!p_song, SAVE_ERROR);
	ERR_FAIL_INDEX_V(p_instrument, Song::MAX_INSTRUMENTS, SAVE_ERROR);
	ERR_FAIL_COND_V(!file, SAVE_ERROR);
	// The renumbering below works on a copy, so the song's own instrument keeps its song-wide
	// sample numbers.
	Instrument copy = *p_song->get_instrument(p_instrument);
	song = p_song;
	SaveTarget target(file, p_path);
	if (!target.is_open())
		return SAVE_ERROR;
	failed = false;

	// song samples stored in the file, in order of first use
	int list[Song::MAX_SAMPLES];
	int list_count = 0;
	// Song sample numbers are replaced by positions in list. Notes mapped to song samples 12, 12
	// and 5 build the list 12, 5 and become 0, 0 and 1, so a sample is stored once however many
	// notes play it.
	for (int n = 0; n < Note::NOTES; n++) {
		uint8_t s = copy.get_sample_number(n);
		if (s == 255)
			continue;
		// A number out of range or a sample without data becomes 255, no sample, so that the note
		// does not point at a header that is never written.
		if (s >= Song::MAX_SAMPLES || !sample_holds_data(p_song->get_sample(s))) {
			copy.set_sample_number(n, 255);
			continue;
		}
		int pos = -1;
		for (int i = 0; i < list_count; i++) {
			if (list[i] == s) {
				pos = i;
				break;
			}
		}
		if (pos == -1) {
			pos = list_count;
			list[list_count++] = s;
		}
		copy.set_sample_number(n, (uint8_t)pos);
	}

	write_instrument_info(&copy);
	uint32_t pointer_fields[Song::MAX_SAMPLES];
	// The sample headers come first and the data after them, so the pointer write_sample_info puts
	// in each header is not yet right. The position of each pointer field is kept and patched once
	// the data has its place.
	for (int i = 0; i < list_count; i++)
		pointer_fields[i] = write_sample_info(p_song->get_sample(list[i]), false);
	for (int i = 0; i < list_count; i++) {
		uint32_t data_pos = file->get_pos();
		write_sample_data(p_song->get_sample(list[i])->get_sample_id());
		file->seek(pointer_fields[i]);
		file->store_32(data_pos);
		// Without this the next sample's data would overwrite the bytes behind the pointer just
		// patched.
		file->seek_end();
	}

	if (!target.commit(!failed))
		return SAVE_ERROR;
	return SAVE_OK;
}

/* samples */

Saver::Error Saver_IT::save_sample(const char *p_path, Sample *p_sample) {
	if (!path_has_extension(p_path, ".ITS"))
		return SAVE_UNKNOWN_EXTENSION;
	// This also turns away a null p_sample, before a SaveTarget is made.
	if (!sample_holds_data(p_sample))
		return SAVE_ERROR;
	ERR_FAIL_COND_V(!file, SAVE_ERROR);
	SaveTarget target(file, p_path);
	if (!target.is_open())
		return SAVE_ERROR;
	failed = false;
	write_sample(p_sample);
	if (!target.commit(!failed))
		return SAVE_ERROR;
	return SAVE_OK;
}

void Saver_IT::write_sample(Sample *p_sample) {
	write_sample_info(p_sample, true);
}

// Returns the file position of the data pointer, for a caller that stores the data elsewhere;
// p_with_data puts it directly behind the header. Without data the flags, length, loop and rate
// stay 0, yet name, volumes, pan and vibrato are still written.
uint32_t Saver_IT::write_sample_info(Sample *p_sample, bool p_with_data) {
	SampleManager *sm = SampleManager::get_singleton();
	bool has_data = sample_holds_data(p_sample);
	Sample_ID id = p_sample->get_sample_id();

	uint8_t flg = 0;
	uint32_t length = 0, loop_begin = 0, loop_end = 0, c5 = 0;
	if (has_data) {
		flg |= IT_Format::SAMPLE_DATA;
		if (sm->is_16bits(id))
			flg |= IT_Format::SAMPLE_16BIT;
		if (sm->is_stereo(id))
			flg |= IT_Format::SAMPLE_STEREO;
		SampleManager::LoopType type = sm->get_loop_type(id);
		if (type != SampleManager::LOOP_NONE)
			flg |= IT_Format::SAMPLE_LOOP;
		if (type == SampleManager::LOOP_PING_PONG)
			flg |= IT_Format::SAMPLE_PINGPONG;
		// Counted in frames, not bytes: 1000 frames of stereo 16-bit sound have length 1000 and
		// 4000 bytes of data.
		length = sm->get_size(id);
		loop_begin = sm->get_loop_begin(id);
		loop_end = sm->get_loop_end(id);
		c5 = sm->get_c5_freq(id);
	}

	file->store_buffer("IMPS", 4);
	file->store_buffer("-DEPRECATED-", IT_Format::DOS_NAME_FIELD);
	file->store_8(0);
	file->store_8(p_sample->get_global_volume());
	file->store_8(flg);
	file->store_8(p_sample->get_default_volume());
	write_name_field(p_sample->get_name(), IT_Format::NAME_FIELD);
	file->store_8(IT_Format::CVT_SIGNED);
	file->store_8(p_sample->get_pan() | (p_sample->get_pan_enabled() ? 0x80 : 0));
	file->store_32(length);
	file->store_32(loop_begin);
	file->store_32(loop_end);
	file->store_32(c5);
	file->store_32(0); // sustain loop begin
	file->store_32(0); // sustain loop end
	uint32_t pointer_field = file->get_pos();
	// Data that follows the header directly begins 8 bytes on: 4 for this pointer and 4 for the
	// vibrato bytes. A field added behind the pointer changes that distance.
	file->store_32(pointer_field + 8);
	file->store_8(p_sample->get_vibrato_speed());
	file->store_8(p_sample->get_vibrato_depth());
	file->store_8(p_sample->get_vibrato_rate());
	file->store_8(p_sample->get_vibrato_type());

	if (p_with_data && has_data)
		write_sample_data(id);
	return pointer_field;
}

void Saver_IT::write_sample_data(Sample_ID p_id) {
	SampleManager *sm = SampleManager::get_singleton();
	if (p_id.is_null() || !sm || !sm->check(p_id))
		return;
	int size = sm->get_size(p_id);
	int channels = sm->is_stereo(p_id) ? 2 : 1;
	bool is16 = sm->is_16bits(p_id);
	// each channel whole, little-endian words or bytes, a run at a time
	const int RUN = 16384;
	// The buffers hold at most one run: a channel of 40000 frames goes out as 16384, 16384 and
	// 7232.
	std::vector<int16_t> values(size < RUN ? size : RUN);
	std::vector<uint8_t> bytes(values.size() * (is16 ? 2 : 1));
	for (int c = 0; c < channels; c++) {
		for (int f = 0; f < size; f += RUN) {
			int n = size - f < RUN ? size - f : RUN;
			if (sm->read_frames(p_id, f, n, values.data(), c))
				std::fill(values.begin(), values.begin() + n, 0); // a frame that cannot be read is silence
			for (int i = 0; i < n; i++) {
				// An 8-bit sample takes the high half of the 16-bit value: 0x1234 is written as
				// 0x34, 0x12 or as 0x12 alone. The sign is kept, in line with CVT_SIGNED in the
				// header.
				uint16_t v = (uint16_t)values[i];
				if (is16) {
					bytes[2 * i] = (uint8_t)(v & 0xFF);
					bytes[2 * i + 1] = (uint8_t)(v >> 8);
				} else {
					bytes[i] = (uint8_t)(v >> 8);
				}
			}
			file->store_buffer(bytes.data(), n * (is16 ? 2 : 1));
		}
	}
}

/* patterns */

void Saver_IT::write_pattern(int p_pattern) {
	const Pattern *pattern = song->get_pattern(p_pattern);
	// What each channel last wrote is remembered across rows but starts afresh for each pattern,
	// so a pattern does not depend on the one before.
	Note last[IT_Format::CHANNELS];
	uint8_t last_mask[IT_Format::CHANNELS];
	for (int c = 0; c < IT_Format::CHANNELS; c++) {
		last[c] = Note();
		last_mask[c] = 0;
	}

	uint32_t start = file->get_pos();
	int rows = pattern->get_length();
	file->store_16(0);
	file->store_16(rows);
	file->store_32(0);
	uint32_t packed = 0;

	for (int row = 0; row < rows; row++) {
		for (int c = 0; c < IT_Format::CHANNELS; c++) {
			Note cell = pattern->get_note(c, row);
			if (cell.command == CMD_KEY_OFF) {
				// the format has no command for it: without a note it becomes
				// a note-off delayed by SDx; beside a note it is left out
				uint8_t tick = cell.parameter > SD_MAX_TICK ? SD_MAX_TICK : cell.parameter;
				// On an empty note, parameter 20 is held to 15 and gives a note-off with S and
				// parameter 0xDF; parameter 0 gives a plain note-off. Instrument and volume stay
				// as they were. The cell can turn out empty after this, so the test for emptiness
				// has to follow.
				cell.command = CMD_NONE;
				cell.parameter = 0;
				if (cell.note == Note::EMPTY) {
					cell.note = Note::OFF;
					if (tick > 0) {
						cell.command = CMD_S;
						cell.parameter = (uint8_t)(SD_NOTE_DELAY | tick);
					}
				}
			}
			if (cell.is_empty())
				continue;
			// Each field has two mask bits: one says a new value follows, the other that the
			// channel's last written value is repeated at no cost. prev changes only when a value
			// is written, so a cell without a note leaves the remembered note in force.
			Note &prev = last[c];
			uint8_t mask = 0;
			if (cell.note != Note::EMPTY) {
				if (cell.note == prev.note)
					mask |= IT_Format::MASK_LAST_NOTE;
				else {
					mask |= IT_Format::MASK_NOTE;
					prev.note = cell.note;
				}
			}
			if (cell.instrument != 255) {
				if (cell.instrument == prev.instrument)
					mask |= IT_Format::MASK_LAST_INSTRUMENT;
				else {
					mask |= IT_Format::MASK_INSTRUMENT;
					prev.instrument = cell.instrument;
				}
			}
			if (cell.volume != 255) {
				if (cell.volume == prev.volume)
					mask |= IT_Format::MASK_LAST_VOLUME;
				else {
					mask |= IT_Format::MASK_VOLUME;
					prev.volume = cell.volume;
				}
			}
			if (cell.command != 255 || cell.parameter != 0) {
				if (cell.command == prev.command && cell.parameter == prev.parameter)
					mask |= IT_Format::MASK_LAST_COMMAND;
				else {
					mask |= IT_Format::MASK_COMMAND;
					prev.command = cell.command;
					prev.parameter = cell.parameter;
				}
			}

			// A mask equal to the channel's last one is left out, and the channel byte goes
			// without its top bit. A new note and instrument on channel 0 cost 4 bytes: 0x81, the
			// mask, two values. The same pair again costs 2, as the mask now holds the repeat
			// bits, and a third time 1, the byte 0x01.
			if (mask == last_mask[c]) {
				file->store_8(c + 1);
				packed++;
			} else {
				file->store_8((c + 1) | 0x80);
				file->store_8(mask);
				packed += 2;
				last_mask[c] = mask;
			}
			if (mask & IT_Format::MASK_NOTE) {
				file->store_8(IT_Format::note_to_file(cell.note));
				packed++;
			}
			if (mask & IT_Format::MASK_INSTRUMENT) {
				file->store_8(IT_Format::instrument_to_file(cell.instrument));
				packed++;
			}
			if (mask & IT_Format::MASK_VOLUME) {
				file->store_8(cell.volume);
				packed++;
			}
			if (mask & IT_Format::MASK_COMMAND) {
				file->store_8(IT_Format::command_to_file(cell.command));
				file->store_8(cell.parameter);
				packed += 2;
			}
		}
		// A zero byte ends the row, which is why channels are stored from 1. A row without cells
		// takes just this byte, so 64 empty rows pack to 64 bytes.
		file->store_8(0);
		packed++;
	}

	uint32_t end = file->get_pos();
	if (packed > 0xFFFF) {
		// the length field cannot describe it: the file would not load back
		ERR_PRINT("Pattern too large for an IT file");
		// Writing goes on, but the flag makes save_song pass false to commit, which aborts the
		// output.
		failed = true;
	}
	file->seek(start);
	file->store_16((uint16_t)packed);
	// Back behind the last row, as the next record's offset is taken from the current position.
	file->seek(end);
}
