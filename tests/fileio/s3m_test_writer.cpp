/*
 * Produces the bytes of S3M, MOD and WAV test files from plain descriptions, and holds the set-up
 * the format tests share. The S3M and WAV writers append to a buffer and go back to fill in
 * pointers or sizes once the positions are known, while the MOD writer runs straight through.
 * FormatTest supplies the sample store and removes scratch files afterwards. The marker functions
 * work as a pair: one fills a song with known values, the other checks that a refused load left
 * them alone.
 */
#include "corpus_index.h"
#include "s3m_test_writer.h"

#include "drivers/mempool_malloc.h"
#include "mixer/sample_manager_mempool.h"
#include "song/song.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace format_fixtures {

namespace {

// S3M pointers count units of 16 bytes, so whatever they point to has to start on such a boundary.
// A buffer already on one gets no padding.
void align16(ITBytes &b) {
	while (b.size() % 16)
		b.u8(0);
}

// MOD words are stored high byte first: 0x1234 becomes 12 34.
void be16(std::vector<uint8_t> &r, uint32_t p_v) {
	r.push_back((uint8_t)(p_v >> 8));
	r.push_back((uint8_t)p_v);
}

// Writes exactly p_width bytes: short text is padded with zeros, long text is cut without a
// terminator, and null counts as empty.
void text(std::vector<uint8_t> &r, const char *p_text, size_t p_width) {
	size_t len = p_text ? strlen(p_text) : 0;
	for (size_t i = 0; i < p_width; i++)
		r.push_back(i < len ? (uint8_t)p_text[i] : 0);
}

} // namespace

/* S3M */

std::vector<uint8_t> s3m_build(const S3MDesc &p_desc, S3MLayout *r_layout) {
	// The order in the file is header, orders, pointer tables, pan table, sample headers,
	// patterns, sample data. Both pointer tables start as zeros and are filled in as each part
	// gets its place, so a skipped part keeps pointer 0.
	ITBytes b;
	b.text(p_desc.name, 28);
	b.u8(0x1A);
	b.u8(16);
	b.u16(0);
	uint32_t ins_num = p_desc.samples.size();
	uint32_t pat_num = p_desc.patterns.size();
	b.u16(p_desc.orders.size());
	// An override changes only the count in the header; the tables keep their real number of
	// entries, which lets a test make the two disagree.
	b.u16(p_desc.ins_num_override >= 0 ? (uint32_t)p_desc.ins_num_override : ins_num);
	b.u16(p_desc.pat_num_override >= 0 ? (uint32_t)p_desc.pat_num_override : pat_num);
	b.u16(p_desc.flags);
	b.u16(0x1320);
	b.u16(p_desc.ffi);
	b.text("SCRM", 4);
	b.u8(p_desc.global_volume);
	b.u8(p_desc.speed);
	b.u8(p_desc.tempo);
	b.u8(p_desc.master_volume);
	b.u8(0);
	b.u8(p_desc.pan_flag);
	b.zeros(8);
	b.u16(0);
	// With no settings given, the first 16 channels get types 0..15 and the rest are unused; once
	// a list is given, channels past its end are unused.
	for (int c = 0; c < 32; c++)
		b.u8(c < (int)p_desc.channel_settings.size() ? p_desc.channel_settings[c] : p_desc.channel_settings.empty() && c < 16 ? c : 255);
	for (uint8_t o : p_desc.orders)
		b.u8(o);
	size_t ins_table = b.size();
	b.zeros(2 * ins_num);
	size_t pat_table = b.size();
	b.zeros(2 * pat_num);
	// Only this flag value adds the table. An empty list gives every channel an entry with bit 5
	// set and the low four bits of its number, so channel 17 gets 0x21.
	if (p_desc.pan_flag == 252) {
		for (int c = 0; c < 32; c++)
			b.u8(c < (int)p_desc.pans.size() ? p_desc.pans[c] : p_desc.pans.empty() ? 0x20 | (c & 15) : 0);
	}
	align16(b);

	S3MLayout layout;
	layout.sample_headers.assign(ins_num, 0);
	layout.sample_data.assign(ins_num, 0);
	layout.patterns.assign(pat_num, 0);

	std::vector<size_t> data_field(ins_num, 0);
	for (uint32_t i = 0; i < ins_num; i++) {
		const S3MSampleDesc &s = p_desc.samples[i];
		if (s.zero_pointer)
			continue;
		align16(b);
		layout.sample_headers[i] = b.size();
		b.put16(ins_table + 2 * i, b.size() / 16);
		b.u8(s.type);
		b.text("DOSNAME.SMP", 12);
		// Remembers where the data pointer sits in this header; the data itself is placed only
		// after all patterns.
		data_field[i] = b.size();
		b.u8(0);
		b.u16(0);
		b.u32(s.length);
		b.u32(s.loop_begin);
		b.u32(s.loop_end);
		b.u8(s.volume);
		b.u8(0);
		b.u8(0);
		b.u8(s.flags);
		b.u32(s.c2spd);
		b.zeros(12);
		b.text(s.name, 28);
		b.text(s.scrs ? "SCRS" : "SCRI", 4);
	}
	for (uint32_t i = 0; i < pat_num; i++) {
		const std::vector<uint8_t> &packed = p_desc.patterns[i];
		if (packed.empty())
			continue;
		align16(b);
		layout.patterns[i] = b.size();
		b.put16(pat_table + 2 * i, b.size() / 16);
		// The stored length counts its own two bytes: 10 packed bytes are written as 12.
		b.u16(packed.size() + 2);
		b.raw(packed);
	}
	for (uint32_t i = 0; i < ins_num; i++) {
		const S3MSampleDesc &s = p_desc.samples[i];
		if (s.zero_pointer || s.data.empty())
			continue;
		align16(b);
		layout.sample_data[i] = b.size();
		uint32_t para = b.size() / 16;
		// This pointer has three bytes, the highest one first and then the low 16 bits: unit
		// 0x12345 stores 0x01 and then 0x2345.
		b.data[data_field[i]] = (uint8_t)(para >> 16);
		b.put16(data_field[i] + 1, para & 0xFFFF);
		b.raw(s.data);
	}
	if (r_layout)
		*r_layout = layout;
	return b.data;
}

void s3m_entry(std::vector<uint8_t> &r_rows, int p_channel, int p_note, int p_instrument, int p_volume, int p_command,
		int p_parameter) {
	// The low five bits are the channel and the top three tell which fields follow. Channel 3 with
	// only volume 32 becomes 0x43, 32. The instrument goes with the note, so a negative note drops
	// it too. Channel 0 with no fields would give 0, which reads as the end of a row.
	uint8_t f = (uint8_t)(p_channel & 31);
	if (p_note >= 0)
		f |= 0x20;
	if (p_volume >= 0)
		f |= 0x40;
	if (p_command >= 0)
		f |= 0x80;
	r_rows.push_back(f);
	if (p_note >= 0) {
		r_rows.push_back((uint8_t)p_note);
		r_rows.push_back((uint8_t)p_instrument);
	}
	if (p_volume >= 0)
		r_rows.push_back((uint8_t)p_volume);
	if (p_command >= 0) {
		r_rows.push_back((uint8_t)p_command);
		r_rows.push_back((uint8_t)p_parameter);
	}
}

// A zero byte ends a row, so a count above 1 also leaves empty rows behind it.
void s3m_end_row(std::vector<uint8_t> &r_rows, int p_count) {
	for (int i = 0; i < p_count; i++)
		r_rows.push_back(0);
}

/* MOD */

uint32_t mod_cell(int p_sample, int p_period, int p_effect, int p_parameter) {
	// The sample number is split: its high nibble goes on top and its low nibble above the effect.
	// Sample 0x12, period 0x1AC, effect 0xC and parameter 0x20 give 0x11AC2C20.
	return ((uint32_t)(p_sample & 0xF0) << 24) | ((uint32_t)(p_period & 0xFFF) << 16) | ((uint32_t)(p_sample & 0x0F) << 12) |
			((uint32_t)(p_effect & 0x0F) << 8) | (uint32_t)(p_parameter & 0xFF);
}

// 1084 is 20 for the name, 31 * 30 for the sample headers, 2 for length and restart, 128 orders
// and 4 for the signature. One pattern of 4 channels adds 1024, giving 2108.
size_t mod_sample_data_pos(const ModDesc &p_desc) {
	return 1084 + p_desc.patterns.size() * 64 * p_desc.channels * 4;
}

std::vector<uint8_t> mod_build(const ModDesc &p_desc) {
	std::vector<uint8_t> r;
	text(r, p_desc.name, 20);
	for (int i = 0; i < 31; i++) {
		const ModSampleDesc &s = p_desc.samples[i];
		text(r, s.name, 22);
		be16(r, s.length_words);
		r.push_back(s.finetune);
		r.push_back(s.volume);
		be16(r, s.loop_start);
		be16(r, s.loop_length);
	}
	r.push_back(p_desc.song_length);
	r.push_back(p_desc.restart);
	for (int i = 0; i < 128; i++)
		r.push_back(p_desc.orders[i]);
	text(r, p_desc.signature, 4);
	for (const std::vector<uint32_t> &p : p_desc.patterns) {
		// A pattern is filled up with empty cells or cut, so that it takes exactly the room
		// mod_sample_data_pos counts on.
		for (size_t i = 0; i < (size_t)64 * p_desc.channels; i++) {
			uint32_t cell = i < p.size() ? p[i] : 0;
			be16(r, cell >> 16);
			be16(r, cell & 0xFFFF);
		}
	}
	for (int i = 0; i < 31; i++) {
		const ModSampleDesc &s = p_desc.samples[i];
		// Stored bytes go out as they are, whatever length the header claims. Otherwise the data
		// is padded or cut to two bytes for each word of that length.
		if (!s.stored.empty()) {
			r.insert(r.end(), s.stored.begin(), s.stored.end());
			continue;
		}
		for (size_t f = 0; f < (size_t)s.length_words * 2; f++)
			r.push_back(f < s.data.size() ? (uint8_t)s.data[f] : 0);
	}
	return r;
}

/* WAV */

std::vector<uint8_t> wav_fmt(int p_channels, int p_bits, uint32_t p_rate, int p_format_tag) {
	ITBytes b;
	b.u16(p_format_tag);
	b.u16(p_channels);
	b.u32(p_rate);
	// Bytes per second, then bytes per frame: stereo at 16 bits and 44100 Hz gives 176400 and 4.
	b.u32(p_rate * p_channels * (p_bits / 8));
	b.u16(p_channels * (p_bits / 8));
	b.u16(p_bits);
	return b.data;
}

std::vector<uint8_t> wav_build_chunks(const std::vector<WavChunk> &p_chunks) {
	ITBytes b;
	b.text("RIFF", 4);
	// Filled in at the end with the total size less the 8 bytes of the tag and this field.
	b.u32(0);
	b.text("WAVE", 4);
	for (const WavChunk &c : p_chunks) {
		b.text(c.id.c_str(), 4);
		b.u32(c.data.size());
		b.raw(c.data);
		// Chunks start at even offsets; the padding byte is not counted in the chunk's own size.
		if (c.data.size() & 1)
			b.u8(0);
	}
	b.put32(4, b.size() - 8);
	return b.data;
}

std::vector<uint8_t> wav_build(int p_channels, int p_bits, uint32_t p_rate, const std::vector<uint8_t> &p_data,
		int64_t p_data_size, int p_format_tag) {
	std::vector<uint8_t> r = wav_build_chunks({ { "fmt ", wav_fmt(p_channels, p_bits, p_rate, p_format_tag) }, { "data", p_data } });
	// A negative value keeps the true size. The parameter has 64 bits so that a claimed size of
	// 0xFFFFFFFF can still be told from that.
	if (p_data_size >= 0) {
		// the data chunk's size field sits right after the fmt chunk
		size_t at = 12 + 8 + 16 + 4;
		uint32_t v = (uint32_t)p_data_size;
		r[at] = v & 0xFF;
		r[at + 1] = (v >> 8) & 0xFF;
		r[at + 2] = (v >> 16) & 0xFF;
		r[at + 3] = v >> 24;
	}
	return r;
}

/* shared set-up */

void FormatTest::SetUp() {
	store.reset(new TestSampleStore);
}

void FormatTest::TearDown() {
	// Closed first, since some systems refuse to remove an open file. Names that were never
	// created are in the list too; remove() just fails on those and the result is ignored.
	if (file.is_open())
		file.close();
	for (const std::string &p : scratch) {
		remove(p.c_str());
		remove((p + ".tmp").c_str());
	}
}

// Notes the name for removal but creates nothing, so it also serves for files that must be
// missing.
std::string FormatTest::path(const char *p_name) {
	std::string p = it_scratch_path(p_name);
	scratch.push_back(p);
	return p;
}

std::string FormatTest::write(const char *p_name, const std::vector<uint8_t> &p_bytes) {
	std::string p = path(p_name);
	// A failed write is recorded but does not stop the test, and the name is returned all the
	// same.
	EXPECT_TRUE(it_write_file(p, p_bytes));
	return p;
}

void fill_marker_song(Song *p_song) {
	// Clears everything first, so that nothing from an earlier load mixes with the markers. The
	// values set here must match expect_marker_song one for one.
	p_song->clear(true, true, true, true);
	p_song->set_name("keep me");
	p_song->set_tempo(99);
	p_song->set_order(0, 3);
	p_song->get_pattern(3)->set_note(5, 7, Note(40, 1, 20, 3, 4));
	Sample *s = p_song->get_sample(4);
	s->set_name("marker");
	Sample_ID id = SampleManager::get_singleton()->create(true, false, 10);
	for (int i = 0; i < 10; i++)
		SampleManager::get_singleton()->set_data(id, i, (int16_t)(i * 100));
	s->set_sample_id(id);
	p_song->get_instrument(2)->set_name("inst");
}

void expect_marker_song(const Song &p_song) {
	EXPECT_STREQ(p_song.get_name(), "keep me");
	EXPECT_EQ(p_song.get_tempo(), 99);
	EXPECT_EQ(p_song.get_order(0), 3);
	EXPECT_EQ(p_song.get_pattern(3)->get_note(5, 7), Note(40, 1, 20, 3, 4));
	const Sample *s = p_song.get_sample(4);
	EXPECT_STREQ(s->get_name(), "marker");
	// The sample must still be valid before its size and frames are read; if it is not, only this
	// function returns and the caller goes on. Frame 9 was set to 9 * 100 = 900.
	ASSERT_TRUE(SampleManager::get_singleton()->check(s->get_sample_id()));
	EXPECT_EQ(SampleManager::get_singleton()->get_size(s->get_sample_id()), 10);
	EXPECT_EQ(SampleManager::get_singleton()->get_data(s->get_sample_id(), 9), 900);
	EXPECT_STREQ(p_song.get_instrument(2)->get_name(), "inst");
}

/* module corpus */

std::string corpus_dir() {
	return std::string(PLUMO_SOURCE_DIR) + "/../shared/modules";
}

// An index without rows for the format gives an empty list, which the caller has to handle.
std::vector<CorpusEntry> corpus_entries(const char *p_format) {
	std::vector<CorpusEntry> res;
	for (const CorpusRow &r : read_corpus_index(p_format)) {
		CorpusEntry e;
		e.file = r.file;
		e.channels = r.channels;
		e.instruments = r.instruments;
		e.samples = r.samples;
		res.push_back(e);
	}
	return res;
}

} // namespace format_fixtures
