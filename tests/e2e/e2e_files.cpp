/*
 * Turns song, sample and instrument files into plain text lines that a test can compare, and
 * writes two small fixtures. Two routes lead to the output: print_song, print_sample and
 * print_instrument load through a fresh Engine and report what the loaders understood, while
 * print_it_header and print_wav read the raw bytes themselves, so a fault in the loaders cannot
 * hide there. The writers fill engine objects and save them through the same formats object.
 * Failures are also printed to standard output, and the function then returns 1. Sample data sits
 * in the singleton store, so an Engine has to be alive while it is read or written.
 */
#include "tests/e2e/e2e_files.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/sample_manager.h"
#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "editing/tracker_core.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "song/envelope.h"
#include "song/instrument.h"
#include "song/pattern.h"
#include "song/sample.h"
#include "song/song.h"

namespace {

// IT header fields
const int IT_NAME_OFFSET = 4;
const int IT_NAME_BYTES = 26;
const int IT_SPEED_OFFSET = 0x32;
const int IT_TEMPO_OFFSET = 0x33;
const int IT_MESSAGE_LENGTH_OFFSET = 0x36;
const int IT_MESSAGE_OFFSET_OFFSET = 0x38;
const int IT_SPECIAL_OFFSET = 0x2E;
const int IT_SPECIAL_MESSAGE = 1;
const int IT_HEADER_BYTES = 0xC0;

// Indexed by note % 12, so the order has to stay chromatic from C.
const char *const NOTE_NAMES[12] = { "C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-" };

// The engine's objects a load needs.
struct Engine {
	// Members are built in this order and destroyed in reverse, so the pool outlives the store and
	// the mixer outlives neither. The core is a pointer because the file access default has to be
	// set before it is constructed.
	MemPool_Malloc pool;
	SampleManager_MemPool store;
	Mixer_Soft mixer;
	TrackerCore *core;
	Engine() {
		FileAccess::make_default();
		core = new TrackerCore(&mixer);
	}
	// Runs before the members are destroyed, so the core goes while the mixer it was given still
	// exists.
	~Engine() { delete core; }
};

// Appends to r_bytes without clearing it, so callers pass an empty vector. An empty file still
// returns true, which is why callers check the size before indexing.
bool read_file(const char *p_path, std::vector<unsigned char> *r_bytes) {
	FILE *f = fopen(p_path, "rb");
	if (!f)
		return false;
	unsigned char buffer[65536];
	size_t n;
	while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
		r_bytes->insert(r_bytes->end(), buffer, buffer + n);
	fclose(f);
	return true;
}

// Little-endian read. A field that would run past the end gives 0, so callers may ask for fields
// of a truncated chunk.
unsigned u16(const std::vector<unsigned char> &p_b, size_t p_at) {
	return p_at + 2 <= p_b.size() ? (unsigned)(p_b[p_at] | p_b[p_at + 1] << 8) : 0;
}

unsigned long u32(const std::vector<unsigned char> &p_b, size_t p_at) {
	return p_at + 4 <= p_b.size() ? (unsigned long)p_b[p_at] | (unsigned long)p_b[p_at + 1] << 8 |
					(unsigned long)p_b[p_at + 2] << 16 | (unsigned long)p_b[p_at + 3] << 24 :
									 0;
}

// bytes as text: printable ASCII stays, everything else is \xHH
std::string escaped(const unsigned char *p_bytes, size_t p_count) {
	std::string out;
	for (size_t i = 0; i < p_count; i++) {
		unsigned char c = p_bytes[i];
		// The backslash is escaped too, otherwise a literal "\x00" in the text would look the same
		// as a zero byte.
		if (c >= 32 && c < 127 && c != '\\') {
			out += (char)c;
		} else {
			// Room for the backslash, the x, two digits and the terminator.
			char hex[5];
			snprintf(hex, sizeof(hex), "\\x%02X", c);
			out += hex;
		}
	}
	return out;
}

std::string note_text(int p_note) {
	// The special values are tested before the range check, so they never reach the name table.
	if (p_note == Note::EMPTY)
		return "...";
	if (p_note == Note::OFF)
		return "===";
	if (p_note == Note::CUT)
		return "^^^";
	// Note 60 gives 60 % 12 = 0 and 60 / 12 = 5, hence "C-5".
	if (p_note < Note::NOTES)
		return std::string(NOTE_NAMES[p_note % 12]) + (char)('0' + p_note / 12);
	return "???";
}

void print_sample_record(const char *p_label, const Sample *p_sample) {
	SampleManager *store = SampleManager::get_singleton();
	Sample_ID id = p_sample->get_sample_id();
	// Without valid data the store is not queried, and the four numbers are printed as 0 while the
	// name still appears.
	bool data = !id.is_null() && store->check(id);
	printf("%s name=%s frames=%d rate=%d bits=%d channels=%d\n", p_label, p_sample->get_name(),
			data ? store->get_size(id) : 0, data ? store->get_c5_freq(id) : 0,
			data ? (store->is_16bits(id) ? 16 : 8) : 0, data ? (store->is_stereo(id) ? 2 : 1) : 0);
}

} // namespace

int print_song(const char *p_path) {
	Engine e;
	Song *song = e.core->song;
	int result = e.core->formats.load_song(p_path, song);
	if (result != Loader::FILE_OK) {
		printf("load-error %d\n", result);
		return 1;
	}
	printf("name %s\n", song->get_name());
	printf("tempo %d\nspeed %d\n", song->get_tempo(), song->get_speed());
	printf("instruments %s\n", song->get_use_instruments() ? "on" : "off");
	printf("orders");
	// The list ends at the first 255, so orders after such an entry are not printed.
	for (int i = 0; i < Song::MAX_ORDERS && song->get_order(i) != 255; i++)
		printf(" %d", song->get_order(i));
	printf("\n");
	for (int p = 0; p < Song::MAX_PATTERNS; p++) {
		const Pattern *pattern = song->get_pattern(p);
		// A null pattern skips its rows, and empty cells are left out below, so the output grows
		// with the content and not with the grid.
		for (int row = 0; pattern && row < pattern->get_length(); row++) {
			for (int c = 0; c < Song::MAX_CHANNELS; c++) {
				Note n = pattern->get_note((uint8_t)c, (uint16_t)row);
				if (n.is_empty())
					continue;
				// pattern row channel note instrument volume command parameter
				printf("cell %d %d %d %s %d %d %d %d\n", p, row, c, note_text(n.note).c_str(),
						n.instrument == Note::NO_INSTRUMENT ? -1 : n.instrument + 1,
						n.volume == Note::NO_VOLUME ? -1 : n.volume,
						n.command == CMD_NONE ? -1 : n.command, n.parameter);
			}
		}
	}
	for (int s = 0; s < Song::MAX_SAMPLES; s++) {
		const Sample *sample = song->get_sample(s);
		// A slot is listed if it has data or just a name, as a named empty slot also has to
		// survive saving.
		if (sample && (!sample->get_sample_id().is_null() || sample->get_name()[0])) {
			char label[32];
			snprintf(label, sizeof(label), "sample %d", s + 1);
			print_sample_record(label, sample);
		}
	}
	return 0;
}

int print_it_header(const char *p_path) {
	std::vector<unsigned char> b;
	// The size test comes before the four magic bytes, so a short file is rejected without reading
	// past its end.
	if (!read_file(p_path, &b) || b.size() < (size_t)IT_HEADER_BYTES || b[0] != 'I' || b[1] != 'M' || b[2] != 'P' || b[3] != 'M') {
		printf("not-an-it-file\n");
		return 1;
	}
	printf("name %s\n", escaped(&b[IT_NAME_OFFSET], IT_NAME_BYTES).c_str());
	printf("speed %d\ntempo %d\n", b[IT_SPEED_OFFSET], b[IT_TEMPO_OFFSET]);
	unsigned special = u16(b, IT_SPECIAL_OFFSET);
	unsigned length = u16(b, IT_MESSAGE_LENGTH_OFFSET);
	unsigned long offset = u32(b, IT_MESSAGE_OFFSET_OFFSET);
	printf("message-flag %d\nmessage-length %u\n", (special & IT_SPECIAL_MESSAGE) ? 1 : 0, length);
	// The flag is only reported; the message range is checked and printed whether or not it is
	// set.
	if (offset + length > b.size()) {
		printf("message-outside-file\n");
		return 1;
	}
	printf("message %s\n", escaped(b.data() + offset, length).c_str());
	return 0;
}

int print_wav(const char *p_path) {
	std::vector<unsigned char> b;
	if (!read_file(p_path, &b) || b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
			std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
		printf("not-a-wav-file\n");
		return 1;
	}
	printf("file-bytes %zu\nriff-size %lu\n", b.size(), u32(b, 4));
	size_t at = 12;
	// Needs a whole 8-byte chunk header, so trailing bytes shorter than that end the walk.
	while (at + 8 <= b.size()) {
		std::string id(b.begin() + at, b.begin() + at + 4);
		unsigned long size = u32(b, at + 4);
		if (id == "fmt ") {
			printf("format %u\nchannels %u\nrate %lu\nbyte-rate %lu\nblock-align %u\nbits %u\n", u16(b, at + 8),
					u16(b, at + 10), u32(b, at + 12), u32(b, at + 16), u16(b, at + 20), u16(b, at + 22));
		} else if (id == "data") {
			printf("data-offset %zu\ndata-bytes %lu\n", at + 8, size);
		}
		// RIFF chunks are padded to an even length that the size field leaves out: a size of 5
		// moves on by 8 + 5 + 1 = 14.
		at += 8 + size + (size & 1);
	}
	return 0;
}

int print_sample(const char *p_path) {
	Engine e;
	Sample sample;
	int result = e.core->formats.load_sample(p_path, &sample);
	if (result != Loader::FILE_OK) {
		printf("load-error %d\n", result);
		return 1;
	}
	print_sample_record("sample", &sample);
	return 0;
}

int print_instrument(const char *p_path) {
	Engine e;
	Song *song = e.core->song;
	int result = e.core->formats.load_instrument(p_path, song, 0);
	if (result != Loader::FILE_OK) {
		printf("load-error %d\n", result);
		return 1;
	}
	const Instrument *instrument = song->get_instrument(0);
	printf("name %s\n", instrument->get_name());
	const Envelope *envelopes[] = { instrument->get_volume_envelope(), instrument->get_pan_envelope(),
		instrument->get_pitch_filter_envelope() };
	const char *names[] = { "volume", "pan", "pitch" };
	for (int k = 0; k < 3; k++) {
		const Envelope *env = envelopes[k];
		printf("%s-envelope %s", names[k], env->is_enabled() ? "on" : "off");
		// Nodes follow on the same line as tick:value pairs; an envelope that is off still lists
		// its nodes.
		for (int i = 0; i < env->get_node_count(); i++)
			printf(" %d:%d", env->get_node(i)->tick, env->get_node(i)->value);
		printf("\n");
	}
	return 0;
}

int write_wav_fixture(const char *p_path, int p_frames, int p_rate) {
	Engine e;
	SampleManager *store = SampleManager::get_singleton();
	Sample sample;
	Sample_ID id = store->create(true, false, p_frames);
	if (id.is_null()) {
		printf("no sample data\n");
		return 1;
	}
	// one cycle of a triangle every WAVE_FRAMES frames, so the waveform shows
	const int WAVE_FRAMES = 100;
	const int PEAK = 20000;
	std::vector<int16_t> data((size_t)p_frames);
	for (int i = 0; i < p_frames; i++) {
		int phase = i % WAVE_FRAMES;
		// Rises for half the cycle and falls for the other half: phase 0 gives -20000, phase 25
		// gives 0, phase 50 gives 20000 and phase 75 gives 0 again.
		int up = phase < WAVE_FRAMES / 2 ? phase : WAVE_FRAMES - phase;
		data[(size_t)i] = (int16_t)(up * 4 * PEAK / WAVE_FRAMES - PEAK);
	}
	store->store_data(id, 0, data.data(), p_frames);
	store->set_c5_freq(id, p_rate);
	sample.set_sample_id(id);
	int result = e.core->formats.save_sample(p_path, &sample);
	// The sample lets go of the id before the data is destroyed, so it holds no stale id when it
	// goes out of scope. The save result is tested after this, so both outcomes release the data.
	sample.set_sample_id(Sample_ID());
	store->destroy(id);
	if (result != Saver::SAVE_OK) {
		printf("save-error %d\n", result);
		return 1;
	}
	return 0;
}

int write_fixture(const char *p_path) {
	Engine e;
	Song *song = e.core->song;
	song->set_name("Fixture");
	song->set_order(0, 0);
	Pattern *pattern = song->get_pattern(0);
	// C-5 on channel 0 with falling volumes, and one without a volume
	const int FIXTURE_NOTE = 60;
	// One row per entry. The layout probe marks exactly this many rows, so FIXTURE_MARKED_ROWS in
	// e2e_layout.cpp has to change with it.
	const int volumes[] = { 64, 40, 20, 10, Note::NO_VOLUME };
	for (int row = 0; row < (int)(sizeof(volumes) / sizeof(volumes[0])); row++)
		pattern->set_note(0, (uint16_t)row, Note(FIXTURE_NOTE, 0, (uint8_t)volumes[row]));
	int result = e.core->formats.save_song(p_path, song);
	if (result != Saver::SAVE_OK) {
		printf("save-error %d\n", result);
		return 1;
	}
	return 0;
}
