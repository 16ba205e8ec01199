/*
 * Builds the files that sample library tests read: songs and WAV files written by the engine's own
 * savers, and an S3M file assembled byte by byte. Data for the first two starts in fill(), which
 * writes a seeded ramp into the store and hands its id to a sample, so same_data() can later tell
 * one source from another. Constructing a bench swaps the global file system factory, and
 * destroying it puts the old one back.
 */
#include "tests/interface/sample_library_fixture.h"

#include <cstdint>
#include <cstring>

#include "drivers/file_access.h"
#include "gui/drivers/file_system_posix.h"
#include "song/sample.h"
#include "song/song.h"

namespace {

const int S3M_HEADER = 0x60;
const int S3M_SAMPLE_HEADER = 0x50;
const int PARAGRAPH = 16;
const int S3M_C2SPD = 8363;

void put16(std::string &r_bytes, size_t p_at, unsigned p_value) {
	r_bytes[p_at] = (char)(p_value & 0xFF);
	r_bytes[p_at + 1] = (char)((p_value >> 8) & 0xFF);
}

void put32(std::string &r_bytes, size_t p_at, uint32_t p_value) {
	put16(r_bytes, p_at, p_value & 0xFFFF);
	put16(r_bytes, p_at + 2, p_value >> 16);
}

// Copies no terminator and does not grow the string, so the field must already exist; a shorter
// text ends at the zero fill.
void put_text(std::string &r_bytes, size_t p_at, const char *p_text, size_t p_max) {
	size_t n = strlen(p_text);
	memcpy(&r_bytes[p_at], p_text, n < p_max ? n : p_max);
}

// S3M pointers count 16-byte units, so a block can only start on such a boundary: 102 becomes 112,
// and 112 stays.
size_t paragraph_up(size_t p_size) {
	return (p_size + PARAGRAPH - 1) / PARAGRAPH * PARAGRAPH;
}

} // namespace

void SampleLibraryBench::fill(Sample *p_sample, const char *p_name, int p_frames, int p_seed) {
	p_sample->reset();
	p_sample->set_name(p_name);
	Sample_ID id = store.create(true, false, p_frames);
	for (int i = 0; i < p_frames; i++)
		store.set_data(id, i, (int16_t)(p_seed * 100 + i));
	store.set_c5_freq(id, 22050);
	p_sample->set_sample_id(id);
}

bool SampleLibraryBench::same_data(Sample_ID p_a, Sample_ID p_b) {
	// Two null ids do not count as equal, so samples that both failed to load cannot pass as a
	// match.
	if (p_a.is_null() || p_b.is_null() || store.get_size(p_a) != store.get_size(p_b))
		return false;
	for (int i = 0; i < store.get_size(p_a); i++) {
		if (store.get_data(p_a, i) != store.get_data(p_b, i))
			return false;
	}
	return true;
}

void SampleLibraryBench::write_song(const std::string &p_name, const std::vector<std::pair<int, const char *> > &p_slots) {
	Song song;
	song.set_name("library");
	song.set_order(0, 0);
	// Length and seed both follow the slot: slot 3 gets 43 frames starting at 400.
	for (const auto &s : p_slots)
		fill(song.get_sample(s.first), s.second, 40 + s.first, s.first + 1);
	core.formats.save_song(dir.file(p_name).c_str(), &song);
}

void SampleLibraryBench::write_s3m(const std::string &p_name, const std::vector<const char *> &p_names) {
	const int frames = 32;
	int count = (int)p_names.size();
	std::string out(S3M_HEADER, '\0');
	put_text(out, 0, "hand made", 28);
	out[0x1C] = 0x1A;
	out[0x1D] = 16;
	put16(out, 0x20, 2); // orders
	put16(out, 0x22, count);
	put16(out, 0x24, 0); // patterns
	put16(out, 0x28, 0x1320);
	put16(out, 0x2A, 2); // unsigned data
	put_text(out, 0x2C, "SCRM", 4);
	out[0x30] = 64;
	out[0x31] = 6;
	out[0x32] = 125;
	out[0x33] = (char)0xB0;
	for (int c = 0; c < 32; c++)
		out[0x40 + c] = (char)(c < 4 ? c : 255);
	out += std::string(2, (char)255); // orders: end of song
	size_t pointers = out.size();
	out += std::string(2 * count, '\0');

	for (int i = 0; i < count; i++) {
		out.resize(paragraph_up(out.size()), '\0');
		size_t header = out.size();
		// The pointer table was reserved earlier and is filled in here, once the header's place is
		// known. With two samples the first header is at 112, stored as 7.
		put16(out, pointers + 2 * i, (unsigned)(header / PARAGRAPH));
		out += std::string(S3M_SAMPLE_HEADER, '\0');
		out.resize(paragraph_up(out.size()), '\0');
		size_t data = out.size();
		for (int f = 0; f < frames; f++)
			out += (char)(128 + i * 8 + f);
		out[header] = 1;
		// The data pointer is 24 bits wide, with its high byte stored ahead of the low word.
		out[header + 0x0D] = (char)((data / PARAGRAPH) >> 16);
		put16(out, header + 0x0E, (unsigned)((data / PARAGRAPH) & 0xFFFF));
		put32(out, header + 0x10, frames);
		out[header + 0x1C] = 64;
		put32(out, header + 0x20, S3M_C2SPD);
		put_text(out, header + 0x30, p_names[i], 28);
		put_text(out, header + 0x4C, "SCRS", 4);
	}
	dir.write(p_name, out);
}

void SampleLibraryBench::write_wav(const std::string &p_name, const char *p_sample_name, int p_frames, int p_seed) {
	Sample s;
	fill(&s, p_sample_name, p_frames, p_seed);
	core.formats.save_sample(dir.file(p_name).c_str(), &s);
}

SampleLibraryBench::DefaultFileAccess::DefaultFileAccess() {
	FileAccess::make_default();
}

SampleLibraryBench::SampleLibraryBench() :
		core(&mixer) {
	saved_factory = GUI::FileSystem::instance_func;
	GUI::FileSystem::instance_func = GUI::FileSystemPosix::create_filesystem;
}

SampleLibraryBench::~SampleLibraryBench() {
	// Runs before the members are destroyed, so the core is torn down with the old factory already
	// back.
	GUI::FileSystem::instance_func = saved_factory;
}
