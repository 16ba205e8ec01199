/*
 * Converts a song to the XM layout and streams it out in file order: header, order table, packed
 * patterns, then instruments with their samples. save_song first works out the counts and decides
 * which sample slots go with which instrument, and only then opens the SaveTarget. Patterns go
 * through pack_pattern and pack_cell, which carry a slide memory for each channel; instruments go
 * through store_instrument and the store helpers above it. A pattern that is too large or a write
 * error clears one flag, which ends the loops and is handed to the commit.
 */
#include "fileio/saver_xm.h"

#include "fileio/save_target.h"

#include "core/error_macros.h"
#include "drivers/file_access_wrapper.h"
#include "fileio/loader_xm.h"
#include "fileio/xm_effects.h"
#include "player/player_data_notes.h"
#include "song/song.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

typedef Loader_XM XM;
typedef XM_Effects FX;

// The low five bits announce the fields of a packed cell, in the order their bytes follow.
// FLAG_PACKED marks the mask byte itself; a cell with all five fields is written without a mask.
enum {
	FLAG_NOTE = 0x01,
	FLAG_INSTRUMENT = 0x02,
	FLAG_VOLUME = 0x04,
	FLAG_EFFECT = 0x08,
	FLAG_PARAMETER = 0x10,
	FLAG_PACKED = 0x80,
	ALL_FIELDS = 0x1F,
	XM_MAX_FADEOUT = 0x7FFF // the largest fadeout written, one short of the full 32768
};

bool sample_holds_data(const Song *p_song, int p_sample) {
	SampleManager *sm = SampleManager::get_singleton();
	if (!sm || p_sample < 0 || p_sample >= Song::MAX_SAMPLES)
		return false;
	Sample_ID id = p_song->get_sample(p_sample)->get_sample_id();
	return !id.is_null() && sm->check(id);
}

// The samples each instrument writes, in slot order: those its notes name
// (with data or not), and every other slot with data or a name, given to
// the instrument of the nearest slot before it (after it, for the first),
// the way an XM load hands out consecutive slots to an instrument.
struct SampleLists {
	std::vector<int> of[Song::MAX_INSTRUMENTS];
};

// Works in three passes: slots named by notes, then leftover slots with data or a name, then
// sorting and cutting to the format's limit. owner holds the instrument a slot belongs to, or -1.
void list_samples(const Song *p_song, const Instrument *const *p_instruments, SampleLists *r_lists) {
	int owner[Song::MAX_SAMPLES];
	for (int s = 0; s < Song::MAX_SAMPLES; s++)
		owner[s] = -1;
	for (int i = 0; i < Song::MAX_INSTRUMENTS; i++) {
		for (int note = 12; note < 12 + XM::XM_NOTES; note++) {
			uint8_t s = p_instruments[i]->get_sample_number(note);
			// A number outside the slot range means the note has no sample.
			if (s >= Song::MAX_SAMPLES)
				continue;
			std::vector<int> &list = r_lists->of[i];
			if (std::find(list.begin(), list.end(), (int)s) == list.end())
				list.push_back(s);
			// The first instrument to name a slot owns it. Later ones still list it, so a shared
			// sample is written once for each instrument that uses it.
			if (owner[s] < 0)
				owner[s] = i;
		}
	}
	for (int s = 0; s < Song::MAX_SAMPLES; s++) {
		if (owner[s] >= 0 || (!sample_holds_data(p_song, s) && p_song->get_sample(s)->get_name()[0] == 0))
			continue;
		// The owner found is stored back, so a run of unused slots follows the same instrument: if
		// slot 3 belongs to instrument 0 and named slots 4 and 5 have no owner, slot 4 takes 0
		// from slot 3 and slot 5 takes 0 from slot 4.
		int near = -1;
		for (int t = s - 1; t >= 0 && near < 0; t--)
			near = owner[t];
		for (int t = s + 1; t < Song::MAX_SAMPLES && near < 0; t++)
			near = owner[t];
		// No slot has an owner yet, so the first instrument takes this one.
		if (near < 0)
			near = 0;
		owner[s] = near;
		r_lists->of[near].push_back(s);
	}
	for (int i = 0; i < Song::MAX_INSTRUMENTS; i++) {
		std::vector<int> &list = r_lists->of[i];
		// Sorting comes before the cut, so the slots with the highest numbers are the ones
		// dropped.
		std::sort(list.begin(), list.end());
		if (list.size() > XM::MAX_SAMPLES_PER_INSTRUMENT)
			list.resize(XM::MAX_SAMPLES_PER_INSTRUMENT);
	}
}

// instruments up to the last one with samples or a name
int used_instrument_count(const Instrument *const *p_instruments, const SampleLists &p_lists) {
	// Searching from the end keeps empty instruments in front of the last used one, so the
	// instrument numbers in the patterns stay valid.
	for (int i = Song::MAX_INSTRUMENTS - 1; i >= 0; i--) {
		if (!p_lists.of[i].empty() || p_instruments[i]->get_name()[0] != 0)
			return i + 1;
	}
	return 0;
}

// The orders song play walks: an XM file has no end marker, so its song
// length stops at the first one (the entries behind it are never played).
int played_order_count(const Song *p_song) {
	// The index of the first end marker is also the number of orders before it; a marker at order
	// 0 gives a length of 0.
	int used = p_song->get_used_order_count();
	for (int i = 0; i < used; i++) {
		if (p_song->get_order(i) == Song::ORDER_NONE)
			return i;
	}
	return used;
}

// p_text is a model name field of at least p_width bytes: written byte for
// byte, zeros inside included
void store_text(FileAccessWrapper *p_file, const char *p_text, int p_width) {
	// p_width must not exceed the 32 bytes of this field, because store_buffer is given p_width
	// bytes from it. A null text gives zeros.
	char field[32];
	memset(field, 0, sizeof(field));
	if (p_text)
		memcpy(field, p_text, (size_t)(p_width < (int)sizeof(field) ? p_width : (int)sizeof(field)));
	p_file->store_buffer(field, p_width);
}

void store_zeros(FileAccessWrapper *p_file, int p_count) {
	for (int i = 0; i < p_count; i++)
		p_file->store_8(0);
}

// Keeps an envelope index inside the points really written. After a cut to 12 points, an index of
// 15 becomes 11; an envelope without points gives 0.
int clamp_index(int p_index, int p_count) {
	if (p_count <= 0 || p_index < 0)
		return 0;
	return p_index >= p_count ? p_count - 1 : p_index;
}

struct EnvelopeFields {
	int count;
	int sustain;
	int loop_start;
	int loop_end;
	uint8_t type;
};

// Writes just the point table and returns the rest, because the file places both tables before the
// counts, loop indices and type bytes. p_offset moves signed values into the file's unsigned
// range: with 32, a pan node of -32 becomes 0 and one of 32 becomes 64.
EnvelopeFields store_envelope_points(FileAccessWrapper *p_file, const Envelope *p_envelope, int p_offset) {
	EnvelopeFields f;
	f.count = p_envelope->get_node_count();
	if (f.count > XM::ENVELOPE_POINTS)
		f.count = XM::ENVELOPE_POINTS;
	// The table has a fixed length, so unused points are filled with four zero bytes, the size of
	// one tick and value pair.
	for (int i = 0; i < XM::ENVELOPE_POINTS; i++) {
		if (i < f.count) {
			const Envelope::Node *node = p_envelope->get_node(i);
			int value = node->value + p_offset;
			p_file->store_16(node->tick);
			p_file->store_16((uint16_t)(value < 0 ? 0 : value));
		} else {
			p_file->store_32(0);
		}
	}
	f.sustain = clamp_index(p_envelope->get_sustain_loop_begin(), f.count);
	f.loop_start = clamp_index(p_envelope->get_loop_begin(), f.count);
	f.loop_end = clamp_index(p_envelope->get_loop_end(), f.count);
	// Bit 1 is the envelope itself, 2 the sustain point and 4 the loop, so an enabled envelope
	// with a loop gives 5.
	f.type = (uint8_t)((p_envelope->is_enabled() ? 1 : 0) | (p_envelope->is_sustain_loop_enabled() ? 2 : 0) | (p_envelope->is_loop_enabled() ? 4 : 0));
	return f;
}

// a slot without data is written as a sample of no frames
bool slot_has_data(const Sample *p_sample) {
	SampleManager *sm = SampleManager::get_singleton();
	return !p_sample->get_sample_id().is_null() && sm->check(p_sample->get_sample_id());
}

// Lengths and loop positions are frames in the sample manager but bytes in the file, and the loop
// is stored as start and length. A 16-bit loop from frame 100 to 300 is written as 200 and 400.
void store_sample_header(FileAccessWrapper *p_file, const Sample *p_sample) {
	SampleManager *sm = SampleManager::get_singleton();
	Sample_ID id = p_sample->get_sample_id();
	bool data = slot_has_data(p_sample);
	bool is16 = data && sm->is_16bits(id);
	uint32_t width = is16 ? 2 : 1;
	int size = data ? sm->get_size(id) : 0;
	int begin = data ? sm->get_loop_begin(id) : 0;
	int end = data ? sm->get_loop_end(id) : 0;
	if (begin < 0)
		begin = 0;
	// Without this, the subtraction below would turn negative and be stored as a huge unsigned
	// loop length.
	if (end < begin)
		end = begin;
	int8_t relative_note = 0, finetune = 0;
	if (data)
		Saver_XM::c5_freq_to_file(sm->get_c5_freq(id), &relative_note, &finetune);
	uint8_t volume = p_sample->get_default_volume();

	p_file->store_32((uint32_t)size * width);
	p_file->store_32((uint32_t)begin * width);
	p_file->store_32((uint32_t)(end - begin) * width);
	p_file->store_8(volume > 64 ? 64 : volume);
	p_file->store_8((uint8_t)finetune);
	int loop_type = data ? sm->get_loop_type(id) : SampleManager::LOOP_NONE;
	// An unknown loop type must not spill into the other bits of the type byte, where 0x10 marks
	// 16-bit data.
	if (loop_type < SampleManager::LOOP_NONE || loop_type > SampleManager::LOOP_PING_PONG)
		loop_type = SampleManager::LOOP_NONE;
	p_file->store_8((uint8_t)(loop_type + (is16 ? 0x10 : 0)));
	p_file->store_8(Saver_XM::pan_to_file(p_sample->get_pan()));
	p_file->store_8((uint8_t)relative_note);
	p_file->store_8(0);
	store_text(p_file, p_sample->get_name(), XM::SAMPLE_NAME_LEN);
}

// the first channel as deltas, which wrap at the data's width
void store_sample_data(FileAccessWrapper *p_file, const Sample *p_sample) {
	SampleManager *sm = SampleManager::get_singleton();
	Sample_ID id = p_sample->get_sample_id();
	if (!slot_has_data(p_sample))
		return;
	bool is16 = sm->is_16bits(id);
	int channels = sm->is_stereo(id) ? 2 : 1;
	int size = sm->get_size(id);
	const int CHUNK = 16384;
	std::vector<uint8_t> in((size_t)CHUNK * channels * (is16 ? 2 : 1));
	std::vector<uint8_t> out((size_t)CHUNK * (is16 ? 2 : 1));
	int16_t last = 0;
	for (int done = 0; done < size; done += CHUNK) {
		int n = size - done < CHUNK ? size - done : CHUNK;
		sm->read_data(id, done, in.data(), n);
		if (is16) {
			const int16_t *v = (const int16_t *)(const void *)in.data();
			for (int i = 0; i < n; i++) {
				// Stereo frames are interleaved, so stepping by the channel count picks the first
				// channel and skips the second.
				int16_t value = v[i * channels];
				// Wrapping is what lets one word hold any step: from 32767 to -32768 the
				// difference is -65535, stored as 1, and adding 1 in 16 bits gives -32768 again.
				uint16_t delta = (uint16_t)(value - last);
				last = value;
				out[i * 2] = (uint8_t)(delta & 0xFF);
				out[i * 2 + 1] = (uint8_t)(delta >> 8);
			}
			p_file->store_buffer(out.data(), n * 2);
		} else {
			const int8_t *v = (const int8_t *)(const void *)in.data();
			for (int i = 0; i < n; i++) {
				int8_t value = v[i * channels];
				out[i] = (uint8_t)(value - last);
				last = value;
			}
			p_file->store_buffer(out.data(), n);
		}
	}
}

// Writes one instrument block: header, note map, envelopes and settings, then sample headers and
// sample data. p_list must be the list made for this instrument, since its order defines the
// sample numbers in the map.
void store_instrument(FileAccessWrapper *p_file, const Song *p_song, const Instrument *p_instrument, const std::vector<int> &p_list) {
	const int *list = p_list.data();
	int listed = (int)p_list.size();
	uint8_t map[XM::XM_NOTES];
	memset(map, 0, sizeof(map));
	// The map holds positions in the list, not song slots. With a list of 4, 7 and 9, a note using
	// slot 7 gets 1. Notes that match nothing keep 0.
	for (int note = 12; note < 12 + XM::XM_NOTES; note++) {
		uint8_t s = p_instrument->get_sample_number(note);
		for (int i = 0; i < listed; i++) {
			if (list[i] == s)
				map[note - 12] = (uint8_t)i;
		}
	}

	// An instrument without samples has the short header and ends after its sample count, so the
	// length stored here has to match the early return below.
	p_file->store_32(listed ? (uint32_t)XM::INSTRUMENT_HEADER_LEN : (uint32_t)XM::INSTRUMENT_BASE_LEN);
	store_text(p_file, p_instrument->get_name(), XM::INSTRUMENT_NAME_LEN);
	p_file->store_8(0);
	p_file->store_16((uint16_t)listed);
	if (!listed)
		return;

	p_file->store_32(XM::SAMPLE_HEADER_LEN);
	p_file->store_buffer(map, XM::XM_NOTES);
	EnvelopeFields vol = store_envelope_points(p_file, p_instrument->get_volume_envelope(), 0);
	EnvelopeFields pan = store_envelope_points(p_file, p_instrument->get_pan_envelope(), 32);
	p_file->store_8((uint8_t)vol.count);
	p_file->store_8((uint8_t)pan.count);
	p_file->store_8((uint8_t)vol.sustain);
	p_file->store_8((uint8_t)vol.loop_start);
	p_file->store_8((uint8_t)vol.loop_end);
	p_file->store_8((uint8_t)pan.sustain);
	p_file->store_8((uint8_t)pan.loop_start);
	p_file->store_8((uint8_t)pan.loop_end);
	p_file->store_8(vol.type);
	p_file->store_8(pan.type);
	// the format keeps one auto-vibrato per instrument: the first sample's
	uint8_t vibrato[4];
	// The list has at least one entry here, as the empty case has already returned.
	Saver_XM::vibrato_to_file(p_song->get_sample(list[0]), vibrato);
	p_file->store_buffer(vibrato, 4);
	// the file's fade counts down from 32768 each tick, as the model's does
	int fadeout = p_instrument->get_volume_fadeout_fine();
	p_file->store_16((uint16_t)(fadeout > XM_MAX_FADEOUT ? XM_MAX_FADEOUT : fadeout));
	p_file->store_16(0);
	store_zeros(p_file, 20);

	// The format expects the headers of an instrument's samples together before the first sample's
	// data, hence two loops in the same order.
	for (int i = 0; i < listed; i++)
		store_sample_header(p_file, p_song->get_sample(list[i]));
	for (int i = 0; i < listed; i++)
		store_sample_data(p_file, p_song->get_sample(list[i]));
}

} // namespace

Saver_XM::Saver_XM(FileAccessWrapper *p_file) {
	file = p_file;
}

Saver_XM::~Saver_XM() {
}

/* conversions */

uint8_t Saver_XM::volume_to_file(uint8_t p_volume) {
	// The ranges are tested in rising order, so a test needs just its upper bound. The added
	// constants move a range to the high nibble of its XM command: 74 becomes 0x99, 84 becomes
	// 0x89, 94 becomes 0x79 and 104 becomes 0x69. Zero can mean "nothing to write" because volume
	// 0 itself becomes 0x10.
	int v = p_volume;
	if (v <= VolumeColumn::VOLUME_LAST)
		return (uint8_t)(v + 0x10);
	if (v <= 74)
		return (uint8_t)(v + 0x4F); // fine volume up
	if (v <= 84)
		return (uint8_t)(v + 0x35); // fine volume down
	if (v <= 94)
		return (uint8_t)(v + 0x1B); // slide up
	if (v <= 104)
		return (uint8_t)(v + 1); // slide down
	if (v < VolumeColumn::PAN_FIRST)
		return 0; // pitch slides
	// Scales 64 pan steps to 15 and rounds to the nearest: an offset of 32 gives (480 + 32) / 64 =
	// 8, so 0xC8.
	if (v <= VolumeColumn::PAN_LAST)
		return (uint8_t)(0xC0 + ((v - VolumeColumn::PAN_FIRST) * 15 + 32) / 64);
	// Adding 8 before dividing by 9 rounds up: step 1 gives 23 / 9 = 2, so 0xF2, and step 9 gives
	// 143 / 9 = 15, so 0xFF.
	if (v <= 202)
		// the smallest speed that loads back as the same step
		return (uint8_t)(0xF0 + ((v - VolumeColumn::TONE_FIRST) * 15 + 8) / 9);
	if (v <= VolumeColumn::TONE_LAST)
		return (uint8_t)(v - 0x1B); // vibrato depth
	return 0;
}

bool Saver_XM::command_to_file(uint8_t p_command, uint8_t p_parameter, uint8_t *r_effect, uint8_t *r_parameter, bool p_old_effects) {
	return XM_Effects::to_file(p_command, p_parameter, r_effect, r_parameter, p_old_effects);
}

void Saver_XM::SlideMemory::note(const Note &p_cell) {
	// A parameter of 0 repeats an earlier slide, so it must leave the remembered kind alone.
	if (p_cell.parameter == 0)
		return;
	int hi = p_cell.parameter >> 4, lo = p_cell.parameter & 0x0F;
	// 0x3F is a fine slide up and 0xF3 a fine slide down. 0x0F and 0xF0 are plain because the
	// other nibble is zero, and 0xFF counts as up since that test comes first.
	if (p_cell.command == CMD_D)
		volume = (lo == 0x0F && hi) ? FINE_UP : ((hi == 0x0F && lo) ? FINE_DOWN : PLAIN);
	else if (p_cell.command == CMD_E || p_cell.command == CMD_F) {
		// Up and down are remembered apart. A high nibble of F means fine and E extra fine, so
		// 0xF2 sets FINE and 0xE2 sets EXTRA_FINE.
		Kind &kind = p_cell.command == CMD_E ? pitch_down : pitch_up;
		kind = hi == 0x0F ? FINE : (hi == 0x0E ? EXTRA_FINE : PLAIN);
	}
}

// A slide of 0 repeats the last one: in the file, each kind of slide
// repeats its own, so the repeat is written as the kind the channel used last.
bool Saver_XM::SlideMemory::repeat_to_file(const Note &p_cell, uint8_t *r_effect, uint8_t *r_parameter) const {
	if (p_cell.parameter != 0)
		return false;
	// The fine kinds keep a low nibble of 0, which is the repeat within that command: after 0x3F,
	// a volume slide of 0 becomes the extended effect with 0xA0.
	if (p_cell.command == CMD_D) {
		*r_effect = volume == PLAIN ? FX::VOLSLIDE : FX::EXTENDED;
		*r_parameter = volume == FINE_UP ? 0xA0 : (volume == FINE_DOWN ? 0xB0 : 0);
		return true;
	}
	// High nibble 1 is up and 2 is down in both fine commands, so a slide down of 0 after 0xF2
	// becomes the extended effect with 0x20.
	if (p_cell.command == CMD_E || p_cell.command == CMD_F) {
		bool up = p_cell.command == CMD_F;
		Kind kind = up ? pitch_up : pitch_down;
		*r_effect = kind == PLAIN ? (up ? FX::PORTA_UP : FX::PORTA_DOWN) : (kind == FINE ? FX::EXTENDED : FX::EXTRA_FINE);
		*r_parameter = kind == PLAIN ? 0 : (up ? 0x10 : 0x20);
		return true;
	}
	return false;
}

// Gathers up to five field bytes and a mask of those present, then writes them in whichever of the
// two cell forms fits. p_memory may be null; slides of 0 are then converted without knowing their
// kind.
int Saver_XM::pack_cell(const Note &p_cell, std::vector<uint8_t> &r_data, bool p_old_effects, SlideMemory *p_memory) {
	if (p_cell.is_empty()) {
		// A mask with no field bits stands for an empty cell, so the cell still takes its place in
		// the row.
		r_data.push_back(FLAG_PACKED);
		return 1;
	}
	uint8_t flags = 0;
	uint8_t bytes[5] = { 0, 0, 0, 0, 0 };
	// a note-off delayed past tick 0, alone in its cell, is the key-off
	// command; an instrument number or a volume beside the command would act
	// on tick 0, so there it stays a delayed note-off
	bool alone = p_cell.instrument >= Song::MAX_INSTRUMENTS && (p_cell.volume == 255 || !volume_to_file(p_cell.volume));
	// A note-off with delay 3 and nothing else becomes the key-off effect with parameter 3. Delay
	// 0 fails the low nibble test and stays an ordinary key-off note.
	bool key_off_command = p_cell.note == Note::OFF && p_cell.command == CMD_S && (p_cell.parameter >> 4) == 0xD &&
			(p_cell.parameter & 0x0F) && alone;
	if (p_cell.note == Note::CUT) {
		// no cut in the format: volume 0 instead of note and instrument
		flags |= FLAG_VOLUME;
		bytes[2] = 0x10;
	} else {
		if (p_cell.note != Note::EMPTY) {
			if (p_cell.note < 12) {
				flags |= FLAG_NOTE;
				bytes[0] = 0;
			} else if (p_cell.note < 12 + XM::XM_NOTES) {
				flags |= FLAG_NOTE;
				// File notes count from 1 and start an octave higher than the model's: note 12
				// becomes 1 and note 60 becomes 49.
				bytes[0] = (uint8_t)(p_cell.note - 11);
			} else if (p_cell.note == Note::OFF && !key_off_command) {
				flags |= FLAG_NOTE;
				bytes[0] = XM::XM_KEY_OFF;
			}
		}
		if (p_cell.instrument < Song::MAX_INSTRUMENTS) {
			flags |= FLAG_INSTRUMENT;
			// Instruments count from 1 in the file, where 0 stands for none.
			bytes[1] = (uint8_t)(p_cell.instrument + 1);
		}
		if (p_cell.volume != 255) {
			uint8_t v = volume_to_file(p_cell.volume);
			if (v) {
				flags |= FLAG_VOLUME;
				bytes[2] = v;
			}
		}
	}
	bool written = false;
	// The order of these cases matters: the key-off replaces the delay command, and a repeated
	// slide has to be caught before the general conversion, which is not given the channel's
	// memory.
	if (key_off_command) {
		bytes[3] = FX::KEY_OFF;
		bytes[4] = p_cell.parameter & 0x0F;
		written = true;
	} else if (p_memory && p_memory->repeat_to_file(p_cell, &bytes[3], &bytes[4])) {
		written = true;
	} else if (p_cell.command != 255) {
		written = command_to_file(p_cell.command, p_cell.parameter, &bytes[3], &bytes[4], p_old_effects);
	}
	if (p_memory)
		p_memory->note(p_cell);
	if (written) {
		flags |= FLAG_EFFECT;
		// A parameter of 0 needs no byte, since an absent field reads as 0.
		if (bytes[4])
			flags |= FLAG_PARAMETER;
	}

	// With all five fields present the mask is left out, saving a byte. A reader can tell the
	// forms apart because a note byte is below 0x80.
	if (flags == ALL_FIELDS) {
		r_data.insert(r_data.end(), bytes, bytes + 5);
		return 5;
	}
	size_t at = r_data.size();
	// A note with an instrument gives the mask 0x83 followed by two bytes, in bit order.
	r_data.push_back((uint8_t)(FLAG_PACKED | flags));
	for (int i = 0; i < 5; i++) {
		if (flags & (1 << i))
			r_data.push_back(bytes[i]);
	}
	return (int)(r_data.size() - at);
}

// Packs row by row, with the channels of a row side by side, as the file stores them. On false,
// r_data holds an incomplete pattern and must not be written.
bool Saver_XM::pack_pattern(const Pattern *p_pattern, int p_channels, std::vector<uint8_t> &r_data, bool p_old_effects) {
	r_data.clear();
	int rows = p_pattern->get_length();
	// The memory starts as PLAIN in each pattern, so a kind of slide used in one pattern is not
	// carried into the next.
	std::vector<SlideMemory> memory((size_t)(p_channels > 0 ? p_channels : 0));
	for (int row = 0; row < rows; row++) {
		for (int c = 0; c < p_channels; c++)
			pack_cell(p_pattern->get_note((uint8_t)c, (uint16_t)row), r_data, p_old_effects, &memory[c]);
		// Checked after each row, so an oversized pattern stops early instead of being packed to
		// the end.
		if (r_data.size() > MAX_PACKED_SIZE)
			return false;
	}
	return true;
}

// The tuning whose rate (as the loader computes it) is nearest p_c5_freq:
// a rate loaded from a file gives its relative note and finetune back.
void Saver_XM::c5_freq_to_file(int p_c5_freq, int8_t *r_relative_note, int8_t *r_finetune) {
	const int STEPS = XM::FINETUNE_STEPS;
	const int LOWEST = -128 * STEPS; // relative note -128 with finetune 0
	const int HIGHEST = 127 * STEPS + 127;
	// The logarithm below needs a positive rate.
	int freq = p_c5_freq > 0 ? p_c5_freq : 1;
	// Distance from the base rate in finetune steps, at 12 semitones an octave; a rate equal to
	// the base gives 0, and twice the base gives 12 * STEPS.
	long guess = lround(log2((double)freq / BASE_C5_FREQ) * STEPS * 12);
	int best = 0;
	long best_error = -1;
	// The loader's rate is a whole number, so the rounded logarithm may be slightly off. Five
	// neighbouring tunings are passed through the loader's own function and the closest wins; on a
	// tie the lowest is kept.
	for (long v = guess - 2; v <= guess + 2; v++) {
		int steps = v < LOWEST ? LOWEST : (v > HIGHEST ? HIGHEST : (int)v);
		// Adding half a semitone before the floor picks the nearest note, so the finetune can be
		// negative. At the top the note is held at 127 and the finetune grows up to 127 instead.
		int note = (int)floor((double)(steps + STEPS / 2) / STEPS);
		if (note > 127)
			note = 127;
		int fine = steps - note * STEPS;
		long error = labs((long)Loader_XM::c5_freq_from_file((int8_t)note, (int8_t)fine) - freq);
		if (best_error < 0 || error < best_error) {
			best_error = error;
			best = steps;
		}
	}
	int note = (int)floor((double)(best + STEPS / 2) / STEPS);
	if (note > 127)
		note = 127;
	*r_relative_note = (int8_t)note;
	*r_finetune = (int8_t)(best - note * STEPS);
}

void Saver_XM::vibrato_to_file(const Sample *p_sample, uint8_t *r_vibrato) {
	// The model and the file number the waveforms differently: types 1 and 2 change places, while
	// 0 and 3 stay.
	static const uint8_t TYPES[4] = { 0, 2, 1, 3 };
	int type = p_sample->get_vibrato_type();
	int depth = p_sample->get_vibrato_depth();
	int rate = p_sample->get_vibrato_speed();
	if (rate > 63)
		rate = 63;
	int ramp = p_sample->get_vibrato_rate();
	if (!ramp)
		depth = 0; // never ramps in: no vibrato is heard
	// the fewest ticks to full depth that load back as the same ramp; the
	// fastest ramp is full depth at once
	int sweep = 0;
	if (depth && ramp && ramp < 255) {
		// Division rounded up: depth 8 with ramp 100 gives (2048 + 99) / 100 = 21 ticks. The
		// result must fit one byte, hence the limit of 255.
		sweep = (depth * 256 + ramp - 1) / ramp;
		if (sweep > 255)
			sweep = 255;
	}
	r_vibrato[0] = type >= 0 && type < 4 ? TYPES[type] : 0;
	r_vibrato[1] = (uint8_t)sweep;
	r_vibrato[2] = (uint8_t)depth;
	r_vibrato[3] = (uint8_t)rate;
}

uint8_t Saver_XM::pan_to_file(uint8_t p_pan) {
	// The file's pan runs from 0 to 255: 32 becomes (8160 + 32) / 64 = 128 and 64 becomes 255.
	int pan = p_pan > 64 ? 64 : p_pan;
	// rounded so that loading gives the same value back
	return (uint8_t)((pan * 255 + 32) / 64);
}

/* saving */

Saver::Error Saver_XM::save_song(const char *p_path, Song *p_song) {
	if (!path_has_extension(p_path, ".XM"))
		return SAVE_UNKNOWN_EXTENSION;
	ERR_FAIL_COND_V(!p_song, SAVE_ERROR);
	ERR_FAIL_COND_V(!file, SAVE_ERROR);
	ERR_FAIL_COND_V(!SampleManager::get_singleton(), SAVE_ERROR);

	// in sample mode every sample becomes an instrument of its own; the song is not changed
	const Instrument *instruments[Song::MAX_INSTRUMENTS];
	// Owns the instruments made for sample mode. It must live as long as the pointer array, which
	// is read until the last instrument is written.
	std::unique_ptr<Instrument[]> made;
	if (p_song->get_use_instruments()) {
		for (int i = 0; i < Song::MAX_INSTRUMENTS; i++)
			instruments[i] = p_song->get_instrument(i);
	} else {
		made.reset(new Instrument[Song::MAX_INSTRUMENTS]);
		for (int i = 0; i < Song::MAX_INSTRUMENTS; i++) {
			made[i].set_name_field(p_song->get_sample(i)->get_name(), XM::INSTRUMENT_NAME_LEN);
			// Pointing the notes at sample i is what makes list_samples give slot i to instrument
			// i.
			if (sample_holds_data(p_song, i) || p_song->get_sample(i)->get_name()[0] != 0) {
				for (int n = 0; n < Note::NOTES; n++)
					made[i].set_sample_number((uint8_t)n, (uint8_t)i);
			}
			instruments[i] = &made[i];
		}
	}

	int used_channels = p_song->get_used_channel_count();
	printf("song has %i chans\n", used_channels);
	// the channels of the file it came from are kept, unused ones too
	if (used_channels < p_song->get_saved_channel_count())
		used_channels = p_song->get_saved_channel_count();
	// Rounds up to an even count: 5 channels become 6. A song with none gets 2. The added channels
	// are packed like the others, so the header and the pattern data agree.
	int channels = (used_channels + 1) & ~1;
	if (channels < 2)
		channels = 2;
	int orders = played_order_count(p_song);
	int patterns = p_song->get_used_pattern_count();
	std::unique_ptr<SampleLists> lists(new SampleLists);
	list_samples(p_song, instruments, lists.get());
	int instrument_count = used_instrument_count(instruments, *lists);
	int restart = p_song->get_restart_order();
	// A restart position must lie inside the orders written, which may be fewer than the song
	// holds because of the end marker.
	if (restart < 0 || restart >= orders)
		restart = 0;

	SaveTarget target(file, p_path);
	if (!target.is_open())
		return SAVE_ERROR;
	bool ok = true;

	file->store_buffer("Extended Module: ", XM::ID_LEN);
	store_text(file, p_song->get_name(), XM::NAME_LEN);
	file->store_8(0x1A);
	file->store_buffer("Plumo Tracker XM    ", XM::TRACKER_NAME_LEN);
	file->store_16(0x0104);
	// The header length counts the fields after it and the full order table, which is why the
	// table below is filled with zeros to its fixed size.
	file->store_32(XM::HEADER_FIELDS_LEN + XM::ORDER_TABLE_LEN);
	file->store_16((uint16_t)orders);
	file->store_16((uint16_t)restart);
	file->store_16((uint16_t)channels);
	file->store_16((uint16_t)patterns);
	file->store_16((uint16_t)instrument_count);
	file->store_16(p_song->get_linear_slides() ? 1 : 0);
	file->store_16((uint16_t)p_song->get_speed());
	file->store_16((uint16_t)p_song->get_tempo());
	for (int i = 0; i < XM::ORDER_TABLE_LEN; i++)
		file->store_8(i < orders ? (uint8_t)p_song->get_order(i) : 0);

	std::vector<uint8_t> packed;
	// Stops at the first failure, since what follows would go into a file that is not going to be
	// kept.
	for (int p = 0; p < patterns && ok; p++) {
		const Pattern *pattern = p_song->get_pattern(p);
		file->store_32(XM::PATTERN_HEADER_LEN);
		file->store_8(0);
		file->store_16(pattern->get_length());
		// An empty pattern is stored as its row count with a data size of 0 and no cells.
		if (pattern->is_empty()) {
			file->store_16(0);
		} else if (!pack_pattern(pattern, channels, packed, p_song->get_old_effects())) {
			ERR_PRINT("Pattern too large for the XM format");
			ok = false;
		} else {
			file->store_16((uint16_t)packed.size());
			file->store_buffer(packed.data(), (int)packed.size());
		}
		if (file->get_error())
			ok = false;
	}

	for (int i = 0; i < instrument_count && ok; i++) {
		// The list at the same index belongs to this instrument, so both arrays must be walked
		// together.
		store_instrument(file, p_song, instruments[i], lists->of[i]);
		if (file->get_error())
			ok = false;
	}

	if (!target.commit(ok))
		return SAVE_ERROR;
	return SAVE_OK;
}

Saver::Error Saver_XM::save_sample(const char *p_path, Sample *p_sample) {
	(void)p_path;
	(void)p_sample;
	// Just whole songs are written in this format, so the arguments are ignored and no file is
	// opened.
	return SAVE_UNKNOWN_EXTENSION;
}

Saver::Error Saver_XM::save_instrument(const char *p_path, Song *p_song, int p_instrument) {
	(void)p_path;
	(void)p_song;
	(void)p_instrument;
	return SAVE_UNKNOWN_EXTENSION;
}
