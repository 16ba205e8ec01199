/*
 * Turns plain descriptions of songs and instruments into the bytes of XM and XI files, and runs
 * such bytes through the loader and saver under test. The writers append to one growing buffer,
 * and sizes and counts can be overridden, so a description can also yield a file whose records
 * contradict its contents. The fixture writes those bytes to scratch files, which it deletes after
 * each test. Songs are compared through a text digest, whose first differing line becomes the
 * failure message.
 */
#include "xm_fixture.h"

#include "drivers/mempool_malloc.h"
#include "mixer/sample_manager_mempool.h"

#include <cstdio>
#include <random>
#include <sstream>

// A negative field is left out, and bit i of the mask byte tells that field i follows. For
// example, note 49, instrument 1 and volume 0x30 give 0x87, 49, 1, 0x30, and a cell with no fields
// is a lone 0x80.
std::vector<uint8_t> xm_cell(int p_note, int p_instrument, int p_volume, int p_effect, int p_parameter) {
	int fields[5] = { p_note, p_instrument, p_volume, p_effect, p_parameter };
	uint8_t flags = 0;
	for (int i = 0; i < 5; i++) {
		if (fields[i] >= 0)
			flags |= (uint8_t)(1 << i);
	}
	std::vector<uint8_t> res;
	// A full cell has no mask byte, so its note comes first and must stay below 0x80, or a reader
	// would take it for a mask.
	if (flags != 0x1F)
		res.push_back((uint8_t)(0x80 | flags));
	for (int i = 0; i < 5; i++) {
		if (fields[i] >= 0)
			res.push_back((uint8_t)fields[i]);
	}
	return res;
}

static void sample_header(ITBytes &b, const XMSampleDesc &s) {
	size_t at = b.size();
	uint32_t width = s.is16 ? 2 : 1;
	// The length is in bytes: three 16-bit values and one stray byte give 7. An override changes
	// this field only; sample_data still writes every value.
	uint32_t len = s.length_bytes >= 0 ? (uint32_t)s.length_bytes : (uint32_t)s.values.size() * width + s.extra_data_bytes;
	b.u32(len);
	b.u32(s.loop_start);
	b.u32(s.loop_length);
	b.u8(s.volume);
	b.u8((uint8_t)s.finetune);
	b.u8((uint8_t)(s.loop_type | (s.is16 ? 0x10 : 0)));
	b.u8(s.pan);
	b.u8((uint8_t)s.relative_note);
	b.u8(0);
	b.text(s.name.c_str(), 22);
	// The fields above take 40 bytes. A larger header size pads with zeros, a smaller one cuts off
	// the end of the name.
	b.data.resize(at + s.header_size, 0);
}

// Each value is stored as its difference from the one before, starting from 0: 1, 2, 3, -4 become
// 1, 1, 1, -7. The casts wrap, so a reader that sums in the same width gets the values back.
static void sample_data(ITBytes &b, const XMSampleDesc &s) {
	int last = 0;
	for (int v : s.values) {
		int d = v - last;
		last = v;
		if (s.is16)
			b.u16((uint16_t)d);
		else
			b.u8((uint8_t)d);
	}
	b.zeros(s.extra_data_bytes);
}

// Writes 210 bytes whatever the description holds, plus 20 zeros for an XI file, since what
// follows is found by position.
void xm_instrument_body(ITBytes &b, const XMInstrumentDesc &p_ins, bool p_xi) {
	for (int i = 0; i < 96; i++)
		b.u8(p_ins.note_map[i]);
	for (int pass = 0; pass < 2; pass++) {
		const std::vector<std::pair<int, int>> &points = pass == 0 ? p_ins.volume_points : p_ins.pan_points;
		// Each envelope has room for 12 points. Unused ones are zeroed and points past the twelfth
		// are not written, though the counts below still include them.
		for (int i = 0; i < 12; i++) {
			if (i < (int)points.size()) {
				b.u16(points[i].first);
				b.u16(points[i].second);
			} else {
				b.u32(0);
			}
		}
	}
	b.u8(p_ins.volume_count >= 0 ? p_ins.volume_count : (int)p_ins.volume_points.size());
	b.u8(p_ins.pan_count >= 0 ? p_ins.pan_count : (int)p_ins.pan_points.size());
	b.u8(p_ins.volume_sustain);
	b.u8(p_ins.volume_loop_start);
	b.u8(p_ins.volume_loop_end);
	b.u8(p_ins.pan_sustain);
	b.u8(p_ins.pan_loop_start);
	b.u8(p_ins.pan_loop_end);
	b.u8(p_ins.volume_type);
	b.u8(p_ins.pan_type);
	for (int i = 0; i < 4; i++)
		b.u8(p_ins.vibrato[i]);
	b.u16(p_ins.fadeout);
	b.u16(0);
	if (p_xi)
		b.zeros(20);
}

ITBytes xm_song_bytes(const XMSongDesc &p_song) {
	ITBytes b;
	b.text("Extended Module: ", 17);
	b.text(p_song.name.c_str(), 20);
	b.u8(0x1A);
	b.text("FastTracker v2.00   ", 20);
	b.u16(p_song.version);
	b.u32(p_song.header_size);
	// This is offset 64, just past the 4-byte size field. The header size counts from that field,
	// hence the 4 taken off below: 64 - 4 + 276 ends the header at 336.
	size_t fields = b.size();
	b.u16(p_song.song_length >= 0 ? p_song.song_length : (int)p_song.orders.size());
	b.u16(0);
	b.u16(p_song.channels);
	b.u16(p_song.pattern_count >= 0 ? p_song.pattern_count : (int)p_song.patterns.size());
	b.u16(p_song.instrument_count >= 0 ? p_song.instrument_count : (int)p_song.instruments.size());
	b.u16(p_song.flags);
	b.u16(p_song.speed);
	b.u16(p_song.tempo);
	for (size_t i = 0; i < 256; i++)
		b.u8(i < p_song.orders.size() ? p_song.orders[i] : 0);
	// the header ends where its size says
	b.data.resize(fields - 4 + p_song.header_size, 0);

	bool late_data = p_song.version == 0x0102 || p_song.version == 0x0103;
	auto patterns = [&] {
		for (const XMPatternDesc &p : p_song.patterns) {
			bool byte_rows = p_song.version == 0x0102;
			uint32_t head = byte_rows ? 8 : 9;
			// The length is recorded as given, but only a larger one adds bytes. A smaller one
			// leaves the full header in place, so the record is then wrong on purpose of the
			// description.
			uint32_t length = p.header_length ? p.header_length : head;
			b.u32(length);
			b.u8(0);
			if (byte_rows)
				b.u8((uint8_t)(p.rows - 1));
			else
				b.u16(p.rows);
			b.u16(p.packed_size >= 0 ? p.packed_size : (int)p.packed.size());
			if (length > head)
				b.zeros(length - head);
			b.raw(p.packed);
		}
	};
	auto instruments = [&](bool p_with_data) {
		for (const XMInstrumentDesc &ins : p_song.instruments) {
			size_t start = b.size();
			// The 29 bytes are size, name, type and sample count. With samples, 243 bytes get
			// written and the resize below fills them up to 263.
			uint32_t size = ins.header_size ? ins.header_size : (ins.samples.empty() ? 29 : 263);
			b.u32(size);
			b.text(ins.name.c_str(), 22);
			b.u8(0);
			b.u16((uint32_t)ins.samples.size());
			if (!ins.samples.empty()) {
				b.u32(ins.sample_header_size);
				xm_instrument_body(b, ins, false);
			}
			b.data.resize(start + size, 0);
			// Taken by copy, because the instrument's sample header size replaces the sample's
			// own.
			for (XMSampleDesc s : ins.samples) {
				s.header_size = ins.sample_header_size;
				sample_header(b, s);
			}
			if (!p_with_data)
				continue;
			for (const XMSampleDesc &s : ins.samples)
				sample_data(b, s);
		}
	};
	if (late_data) {
		instruments(false);
		patterns();
		// The data must follow the order of the headers, as nothing in the file points from one to
		// the other.
		for (const XMInstrumentDesc &ins : p_song.instruments) {
			for (const XMSampleDesc &s : ins.samples)
				sample_data(b, s);
		}
	} else {
		patterns();
		instruments(true);
	}
	return b;
}

// No header size is stored here, so sample headers are fixed at 40 bytes, and all of them precede
// the first sample's data.
ITBytes xi_bytes(const XMInstrumentDesc &p_ins) {
	ITBytes b;
	b.text("Extended Instrument: ", 21);
	b.text(p_ins.name.c_str(), 22);
	b.u8(0x1A);
	b.text("FastTracker v2.00   ", 20);
	b.u16(0x0102);
	xm_instrument_body(b, p_ins, true);
	b.u16((uint32_t)p_ins.samples.size());
	for (XMSampleDesc s : p_ins.samples) {
		s.header_size = 40;
		sample_header(b, s);
	}
	for (const XMSampleDesc &s : p_ins.samples)
		sample_data(b, s);
	return b;
}

/* fixture */

void XMTest::SetUp() {
	// Loader and saver share the fixture's one file object, so only one of them can use it at a
	// time.
	store.reset(new TestSampleStore);
	loader.reset(new Loader_XM(&file));
	saver.reset(new Saver_XM(&file));
}

void XMTest::TearDown() {
	// Closed first, since some platforms refuse to delete an open file. Removing a file that was
	// never created just fails, and the result is ignored.
	if (file.is_open())
		file.close();
	for (const std::string &p : scratch) {
		remove(p.c_str());
		remove((p + ".tmp").c_str());
	}
}

std::string XMTest::path(const char *p_name) {
	std::string p = it_scratch_path(p_name);
	scratch.push_back(p);
	return p;
}

Loader::Error XMTest::load(const ITBytes &p_bytes, Song *p_song, const char *p_name) {
	std::string p = path(p_name);
	// EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
	EXPECT_TRUE(it_write_file(p, p_bytes.data));
	return loader->load_song(p.c_str(), p_song);
}

Loader::Error XMTest::load_xi(const ITBytes &p_bytes, Song *p_song, int p_instrument, const char *p_name) {
	std::string p = path(p_name);
	EXPECT_TRUE(it_write_file(p, p_bytes.data));
	return loader->load_instrument(p.c_str(), p_song, p_instrument);
}

ITBytes XMTest::save(Song *p_song, Saver::Error *r_err, const char *p_name) {
	std::string p = path(p_name);
	// GoogleTest allows one stdout capture at a time, so a caller must not have its own running.
	testing::internal::CaptureStdout();
	Saver::Error err = saver->save_song(p.c_str(), p_song);
	testing::internal::GetCapturedStdout();
	// Without r_err the save is expected to succeed; with it the caller judges the error. A failed
	// save returns no bytes.
	if (r_err)
		*r_err = err;
	else
		EXPECT_EQ(err, Saver::SAVE_OK);
	ITBytes b;
	if (err == Saver::SAVE_OK)
		b.data = it_read_file(p);
	return b;
}

std::unique_ptr<Song> XMTest::cycle(Song *p_song) {
	ITBytes b = save(p_song);
	std::unique_ptr<Song> res = xm_new_song();
	EXPECT_EQ(load(b, res.get(), "cycle.xm"), Loader::FILE_OK);
	return res;
}

std::unique_ptr<Song> xm_new_song() {
	return std::unique_ptr<Song>(new Song);
}

void xm_make_sample(Sample *p_sample, bool p_16bits, int p_frames, int p_loop_type, int p_loop_begin, int p_loop_end, int p_c5, unsigned p_seed, bool p_stereo) {
	SampleManager *sm = SampleManager::get_singleton();
	p_sample->reset();
	Sample_ID id = sm->create(p_16bits, p_stereo, p_frames);
	// On failure this returns from this helper only: the caller goes on with a sample that was
	// reset and has no data.
	ASSERT_FALSE(id.is_null());
	// The standard fixes this generator's output, so a seed gives the same frames on every
	// platform.
	std::mt19937 rng(p_seed);
	for (int c = 0; c < (p_stereo ? 2 : 1); c++) {
		for (int f = 0; f < p_frames; f++) {
			int v = (int)(rng() & 0xFFFF) - 32768;
			if (!p_16bits)
				v &= ~0xFF;
			sm->set_data(id, f, (int16_t)v, c);
		}
	}
	sm->set_c5_freq(id, p_c5);
	sm->set_loop_begin(id, p_loop_begin);
	sm->set_loop_end(id, p_loop_end);
	sm->set_loop_type(id, (SampleManager::LoopType)p_loop_type);
	p_sample->set_sample_id(id);
}

static void digest_envelope(std::ostream &o, const Envelope *e) {
	o << " count " << e->get_node_count() << " on " << e->is_enabled() << " loop " << e->is_loop_enabled() << " "
	  << e->get_loop_begin() << "-" << e->get_loop_end() << " sus " << e->is_sustain_loop_enabled() << " "
	  << e->get_sustain_loop_begin() << "-" << e->get_sustain_loop_end() << " nodes";
	for (int i = 0; i < e->get_node_count(); i++)
		o << " " << e->get_node(i)->tick << ":" << e->get_node(i)->value;
}

std::string xm_song_digest(Song &p_song) {
	SampleManager *sm = SampleManager::get_singleton();
	std::ostringstream o;
	o << "name " << p_song.get_name() << "\n";
	o << "linear " << p_song.get_linear_slides() << " speed " << p_song.get_speed() << " tempo " << p_song.get_tempo()
	  << " instruments " << p_song.get_use_instruments() << "\n";
	o << "orders";
	for (int i = 0; i < Song::MAX_ORDERS; i++)
		o << " " << p_song.get_order(i);
	o << "\n";
	for (int p = 0; p < Song::MAX_PATTERNS; p++) {
		Pattern *pat = p_song.get_pattern(p);
		// An empty pattern leaves no line, so a difference in its length goes unnoticed.
		if (pat->is_empty())
			continue;
		o << "pattern " << p << " rows " << pat->get_length() << "\n";
		for (int r = 0; r < pat->get_length(); r++) {
			for (int c = 0; c < Pattern::WIDTH; c++) {
				Note n = pat->get_note(c, r);
				// The casts to int below make byte-sized fields print as numbers, not characters.
				if (!n.is_empty())
					o << " cell " << p << "/" << r << "/" << c << " " << (int)n.note << " " << (int)n.instrument << " "
					  << (int)n.volume << " " << (int)n.command << " " << (int)n.parameter << "\n";
			}
		}
	}
	for (int i = 0; i < Song::MAX_INSTRUMENTS; i++) {
		Instrument *ins = p_song.get_instrument(i);
		if (ins->is_empty() && ins->get_name()[0] == 0)
			continue;
		o << "instrument " << i << " '" << ins->get_name() << "' fadeout " << ins->get_volume_fadeout_fine() << "\n map";
		for (int n = 0; n < Note::NOTES; n++)
			o << " " << (int)ins->get_sample_number(n);
		o << "\n vol";
		digest_envelope(o, ins->get_volume_envelope());
		o << "\n pan";
		digest_envelope(o, ins->get_pan_envelope());
		o << "\n";
	}
	for (int s = 0; s < Song::MAX_SAMPLES; s++) {
		Sample *smp = p_song.get_sample(s);
		Sample_ID id = smp->get_sample_id();
		if (id.is_null() && smp->get_name()[0] == 0)
			continue;
		o << "sample " << s << " '" << smp->get_name() << "' vol " << (int)smp->get_default_volume() << " pan "
		  << smp->get_pan_enabled() << "/" << (int)smp->get_pan() << " vibrato " << smp->get_vibrato_type() << " "
		  << (int)smp->get_vibrato_speed() << " " << (int)smp->get_vibrato_depth() << " " << (int)smp->get_vibrato_rate();
		if (!id.is_null()) {
			int size = sm->get_size(id);
			o << " size " << size << " 16 " << sm->is_16bits(id) << " loop " << sm->get_loop_type(id) << " "
			  << sm->get_loop_begin(id) << "-" << sm->get_loop_end(id) << " c5 " << sm->get_c5_freq(id) << "\n data";
			uint64_t sum = 0;
			for (int f = 0; f < size; f++)
				sum = sum * 31 + (uint16_t)sm->get_data(id, f, 0);
			o << " " << sum;
		}
		o << "\n";
	}
	return o.str();
}

void xm_expect_songs_equal(Song &p_a, Song &p_b) {
	std::istringstream a(xm_song_digest(p_a));
	std::istringstream b(xm_song_digest(p_b));
	std::string la, lb;
	int line = 0;
	while (true) {
		bool ga = (bool)std::getline(a, la);
		bool gb = (bool)std::getline(b, lb);
		line++;
		if (!ga && !gb)
			return;
		if (!ga)
			la = "<end>";
		if (!gb)
			lb = "<end>";
		// Stops at the first difference, since one extra or absent line would make the later ones
		// mismatch too.
		if (la != lb) {
			ADD_FAILURE() << "songs differ at line " << line << ":\n  " << la << "\n  " << lb;
			return;
		}
		if (!ga || !gb)
			return;
	}
}
