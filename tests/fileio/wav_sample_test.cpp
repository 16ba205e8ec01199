/*
 * Checks loading and saving of WAV samples through real files on disk. Bytes are built in memory,
 * written out and loaded into a Sample, and then the shared sample store is asked, by the sample's
 * id, what was kept. Good files go round through the saver and back, while damaged ones must be
 * refused with the right error and leave the slot as it was. Values deeper than 16 bits are held
 * as 16, so the helpers work out that view to compare with.
 */
#include "fileio/format_registry.h"
#include "fileio/loader_wav.h"
#include "fileio/saver_wav.h"
#include "s3m_test_writer.h"
#include "save_test_support.h"
#include "song/song.h"
#include "tests/mixer/peak_check.h"

#include <cstdlib>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

using namespace format_fixtures;

class WAVSampleTest : public FormatTest {
protected:
	std::unique_ptr<Loader_WAV> loader;
	std::unique_ptr<Saver_WAV> saver;
	SampleManager *sm = nullptr;

	void SetUp() override {
		FormatTest::SetUp();
		loader.reset(new Loader_WAV(&file));
		saver.reset(new Saver_WAV(&file));
		sm = SampleManager::get_singleton();
	}

	// Goes through a real file. Calls that leave the name out share load.wav, so pass another
	// where an earlier file must stay.
	Loader::Error load(const std::vector<uint8_t> &p_bytes, Sample *p_sample, const char *p_name = "load.wav") {
		return loader->load_sample(write(p_name, p_bytes).c_str(), p_sample);
	}

	// a slot holding recognisable data, to see that failed loads keep it
	void fill_marker(Sample *p_sample) {
		p_sample->reset();
		p_sample->set_name("marker");
		p_sample->set_default_volume(12);
		Sample_ID id = sm->create(false, true, 5);
		// Each value is a multiple of 256, so it has no low byte to lose in an 8-bit store, and
		// the second channel is the first one negated, which tells the two apart.
		for (int i = 0; i < 5; i++) {
			sm->set_data(id, i, (int16_t)(i * 256), 0);
			sm->set_data(id, i, (int16_t)(-i * 256), 1);
		}
		sm->set_c5_freq(id, 1234);
		p_sample->set_sample_id(id);
	}
	// Samples the data at one point, frame 4 of the second channel, which is -1024. The ASSERT
	// keeps the store from being asked about an id it does not know; when it fails it leaves only
	// this helper, and the calling test goes on.
	void expect_marker(const Sample &p_sample) {
		EXPECT_STREQ(p_sample.get_name(), "marker");
		EXPECT_EQ(p_sample.get_default_volume(), 12);
		Sample_ID id = p_sample.get_sample_id();
		ASSERT_TRUE(sm->check(id));
		EXPECT_EQ(sm->get_size(id), 5);
		EXPECT_EQ(sm->get_c5_freq(id), 1234);
		EXPECT_EQ(sm->get_data(id, 4, 1), -4 * 256);
	}
};

// Values of a test wave, full range at the given depth, as the file holds them.
std::vector<uint8_t> wave_bytes(int p_channels, int p_bits, int p_frames, unsigned p_seed) {
	std::mt19937 rng(p_seed);
	std::vector<uint8_t> r;
	for (int f = 0; f < p_frames; f++) {
		for (int c = 0; c < p_channels; c++) {
			for (int b = 0; b < p_bits / 8; b++)
				r.push_back((uint8_t)rng());
		}
	}
	// the extremes of the range appear in every file
	if (p_frames >= 2) {
		// The lowest value goes into frame 0 and the highest into frame 1, both in the first
		// channel. 8-bit WAV data is unsigned, so they are 0x00 and 0xFF; wider values are signed
		// with the low byte first, so at 24 bits they are 00 00 80 and FF FF 7F.
		size_t value_bytes = p_bits / 8;
		for (size_t b = 0; b < value_bytes; b++) {
			r[b] = p_bits == 8 ? 0x00 : (b + 1 == value_bytes ? 0x80 : 0x00);
			r[value_bytes * p_channels + b] = p_bits == 8 ? 0xFF : (b + 1 == value_bytes ? 0x7F : 0xFF);
		}
	}
	return r;
}

// The 16-bit view of value v of a file made by wave_bytes.
int16_t expected_value(const std::vector<uint8_t> &p_bytes, int p_bits, size_t p_value) {
	// 8-bit values are centred on 128, so 0 gives -32768 and 255 gives 32512. Wider ones keep
	// their top two bytes and are cut, not rounded: the 24-bit bytes 56 34 12 give 0x1234.
	size_t value_bytes = p_bits / 8;
	const uint8_t *v = &p_bytes[p_value * value_bytes];
	if (p_bits == 8)
		return (int16_t)((v[0] - 128) * 256);
	return (int16_t)(uint16_t)(v[value_bytes - 2] | (v[value_bytes - 1] << 8));
}

// Takes each case through load, save, load and save. The first load may narrow the values to 16
// bits; from there on nothing may change, neither the frames nor a byte of the file.
TEST_F(WAVSampleTest, RoundTripKeepsFramesDepthChannelsAndRate) {
	struct Case {
		int channels, bits;
		uint32_t rate;
		int frames;
	};
	// The last case has the one odd data size, 3 bytes, so it alone needs the pad byte. The case
	// of a single frame is too short for the extremes wave_bytes puts in.
	const Case cases[] = {
		{ 1, 8, 8363, 1000 }, { 2, 8, 22050, 777 }, { 1, 16, 44100, 20000 }, { 2, 16, 48000, 12345 },
		{ 1, 24, 96000, 3001 }, { 2, 24, 44100, 2500 }, { 1, 32, 192000, 4096 }, { 2, 32, 11025, 1 },
		{ 1, 8, 1, 3 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(testing::Message() << c.channels << "ch " << c.bits << "bit " << c.rate << "Hz");
		std::vector<uint8_t> pcm = wave_bytes(c.channels, c.bits, c.frames, c.frames);
		Sample loaded;
		ASSERT_EQ(load(wav_build(c.channels, c.bits, c.rate, pcm), &loaded, "in.wav"), Loader::FILE_OK);
		Sample_ID id = loaded.get_sample_id();
		ASSERT_TRUE(sm->check(id));
		EXPECT_EQ(sm->get_size(id), c.frames);
		EXPECT_EQ(sm->is_16bits(id), c.bits != 8);
		EXPECT_EQ(sm->is_stereo(id), c.channels == 2);
		EXPECT_EQ(sm->get_c5_freq(id), (int)c.rate);
		EXPECT_EQ(sm->get_loop_type(id), SampleManager::LOOP_NONE);
		EXPECT_TRUE(peaks_match_frames(sm, id));
		for (int f = 0; f < c.frames; f++) {
			for (int ch = 0; ch < c.channels; ch++)
				ASSERT_EQ(sm->get_data(id, f, ch), expected_value(pcm, c.bits, (size_t)f * c.channels + ch)) << f;
		}

		std::string out = path("out.wav");
		ASSERT_EQ(saver->save_sample(out.c_str(), &loaded), Saver::SAVE_OK);
		std::vector<uint8_t> written = it_read_file(out);
		// Files of 24 and 32 bits are held as 16-bit samples and saved so: 2500 stereo frames of
		// 24 bits come in as 15000 bytes and go out as 10000.
		int out_bits = c.bits == 8 ? 8 : 16;
		uint32_t data_size = (uint32_t)c.frames * c.channels * (out_bits / 8);
		ASSERT_EQ(written.size(), 44 + data_size + (data_size & 1));
		ITBytes w;
		w.data = written;
		EXPECT_EQ(w.get32(4), 36 + data_size + (data_size & 1));
		EXPECT_EQ(w.get16(22), (uint32_t)c.channels);
		EXPECT_EQ(w.get32(24), c.rate);
		EXPECT_EQ(w.get32(28), c.rate * c.channels * (out_bits / 8));
		EXPECT_EQ(w.get16(32), (uint32_t)(c.channels * out_bits / 8));
		EXPECT_EQ(w.get16(34), (uint32_t)out_bits);
		EXPECT_EQ(w.get32(40), data_size);

		Sample again;
		ASSERT_EQ(loader->load_sample(out.c_str(), &again), Loader::FILE_OK);
		Sample_ID id2 = again.get_sample_id();
		EXPECT_EQ(sm->get_size(id2), c.frames);
		EXPECT_EQ(sm->is_16bits(id2), c.bits != 8);
		EXPECT_EQ(sm->is_stereo(id2), c.channels == 2);
		EXPECT_EQ(sm->get_c5_freq(id2), (int)c.rate);
		for (int f = 0; f < c.frames; f++) {
			for (int ch = 0; ch < c.channels; ch++)
				ASSERT_EQ(sm->get_data(id2, f, ch), sm->get_data(id, f, ch)) << f;
		}
		// a second cycle writes the same bytes
		std::string out2 = path("out2.wav");
		ASSERT_EQ(saver->save_sample(out2.c_str(), &again), Saver::SAVE_OK);
		EXPECT_EQ(it_read_file(out2), written);
	}
}

TEST_F(WAVSampleTest, EightBitValuesAndPadByte) {
	Sample s;
	ASSERT_EQ(load(wav_build(1, 8, 8000, { 0, 128, 255 }), &s), Loader::FILE_OK);
	Sample_ID id = s.get_sample_id();
	EXPECT_EQ(sm->get_data(id, 0), -32768);
	EXPECT_EQ(sm->get_data(id, 1), 0);
	EXPECT_EQ(sm->get_data(id, 2), 127 * 256);
	std::string out = path("three.WaV");
	ASSERT_EQ(saver->save_sample(out.c_str(), &s), Saver::SAVE_OK);
	std::vector<uint8_t> w = it_read_file(out);
	// 44 header bytes, 3 of data and one pad byte. The RIFF size counts the pad, 36 + 3 + 1 = 40,
	// and the data size does not.
	ASSERT_EQ(w.size(), 48u);
	ITBytes b;
	b.data = w;
	EXPECT_EQ(b.get32(4), 40u);
	EXPECT_EQ(b.get32(40), 3u);
	EXPECT_EQ(w[44], 0);
	EXPECT_EQ(w[45], 128);
	EXPECT_EQ(w[46], 255);
	EXPECT_EQ(w[47], 0); // pad
	EXPECT_EQ(std::string((const char *)&w[0], 4), "RIFF");
	EXPECT_EQ(std::string((const char *)&w[8], 8), "WAVEfmt ");
	EXPECT_EQ(std::string((const char *)&w[36], 4), "data");
}

TEST_F(WAVSampleTest, ChunkWalk) {
	std::vector<uint8_t> fmt16s = wav_fmt(2, 16, 44100);
	std::vector<uint8_t> pcm1001(1001, 0x11);
	std::vector<uint8_t> fmt_long = fmt16s;
	fmt_long.insert(fmt_long.end(), { 0, 0, 0x55 }); // an odd-sized fmt with extra bytes
	std::vector<uint8_t> list(7, 'x');

	struct Case {
		const char *name;
		std::vector<WavChunk> chunks;
		int frames;
	};
	// A frame is 4 bytes here, so 1001 bytes give 250 frames and the byte left over is dropped.
	// RIFF chunks of odd size are followed by a pad byte: a walk that forgot it after the 7-byte
	// LIST would look for fmt one byte too early. Had the second fmt counted, 4 bytes of 8-bit
	// mono would be 4 frames, not 1.
	const Case cases[] = {
		{ "1001 bytes of 16-bit stereo", { { "fmt ", fmt16s }, { "data", pcm1001 } }, 250 },
		{ "odd LIST chunk before fmt", { { "LIST", list }, { "fmt ", fmt16s }, { "data", std::vector<uint8_t>(8, 1) } }, 2 },
		{ "long fmt chunk", { { "fmt ", fmt_long }, { "fact", { 1, 2, 3, 4 } }, { "data", std::vector<uint8_t>(12, 1) } }, 3 },
		{ "second fmt skipped", { { "fmt ", fmt16s }, { "fmt ", wav_fmt(1, 8, 8000) }, { "data", std::vector<uint8_t>(4, 1) } }, 1 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		Sample s;
		ASSERT_EQ(load(wav_build_chunks(c.chunks), &s), Loader::FILE_OK);
		EXPECT_EQ(sm->get_size(s.get_sample_id()), c.frames);
		EXPECT_TRUE(sm->is_stereo(s.get_sample_id()));
		EXPECT_TRUE(sm->is_16bits(s.get_sample_id()));
		EXPECT_EQ(sm->get_c5_freq(s.get_sample_id()), 44100);
	}
}

TEST_F(WAVSampleTest, OpenDataSizeMeansTheRestOfTheFile) {
	std::vector<uint8_t> pcm(40, 0);
	for (size_t i = 0; i < pcm.size(); i++)
		pcm[i] = (uint8_t)i;
	// Both sizes are taken as unknown, so the data runs to the end of the file: 40 bytes, 20
	// frames. The last frame is bytes 38 and 39, low byte first, or 10022.
	for (int64_t size : { (int64_t)0, (int64_t)0xFFFFFFFF }) {
		SCOPED_TRACE(size);
		Sample s;
		ASSERT_EQ(load(wav_build(1, 16, 8000, pcm, size), &s), Loader::FILE_OK);
		EXPECT_EQ(sm->get_size(s.get_sample_id()), 20);
		EXPECT_EQ(sm->get_data(s.get_sample_id(), 19), (int16_t)(39 << 8 | 38));
	}
}

// A wrong signature or a format the loader does not take gives FILE_UNRECOGNIZED; chunks that are
// cut short, missing or out of order give FILE_CORRUPTED. Either way the slot must keep its old
// sample, so a load may replace it only once the file has passed its checks.
TEST_F(WAVSampleTest, DamagedFilesKeepTheSlot) {
	std::vector<uint8_t> pcm(100, 0x40);
	std::vector<uint8_t> good = wav_build(2, 16, 44100, pcm);
	std::vector<uint8_t> not_riff = good;
	not_riff[0] = 'X';
	std::vector<uint8_t> not_wave = good;
	not_wave[11] = 'X';
	std::vector<uint8_t> no_data = wav_build_chunks({ { "fmt ", wav_fmt(1, 8, 8000) }, { "LIST", { 1, 2 } } });
	std::vector<uint8_t> data_first = wav_build_chunks({ { "data", pcm }, { "fmt ", wav_fmt(1, 8, 8000) } });
	std::vector<uint8_t> short_fmt = wav_build_chunks({ { "fmt ", { 1, 0, 1, 0 } }, { "data", pcm } });
	// The RIFF header takes 12 bytes and the fmt chunk 8 + 16, so a cut at 30 leaves 10 of the 16
	// fmt bytes, and a cut at 40 leaves half of the data chunk's 8-byte header.
	std::vector<uint8_t> cut_in_fmt(good.begin(), good.begin() + 30);
	std::vector<uint8_t> cut_in_chunk_header(good.begin(), good.begin() + 40);
	std::vector<uint8_t> cut_in_data(good.begin(), good.end() - 1);
	// Close to 0xFFFFFFFF, which means an open size, but taken as a real length that the file
	// cannot hold.
	std::vector<uint8_t> huge_data = wav_build(1, 8, 8000, pcm, 0xFFFFFFF0);
	std::vector<uint8_t> one_value = wav_build(2, 16, 8000, { 1, 2 });
	std::vector<uint8_t> huge_chunk = wav_build_chunks({ { "fmt ", wav_fmt(1, 8, 8000) }, { "JUNK", { 1, 2, 3, 4 } }, { "data", pcm } });
	// Bytes 40 to 43 are the JUNK chunk's size. Setting the lowest and highest turns 4 into
	// 0xFF0000FF, which is past the end of the file and would be negative as a signed 32-bit
	// number.
	huge_chunk[12 + 24 + 4] = 0xFF;
	huge_chunk[12 + 24 + 7] = 0xFF;

	struct Case {
		const char *name;
		const std::vector<uint8_t> *bytes;
		Loader::Error result;
	};
	const std::vector<uint8_t> tiny = { 'R', 'I', 'F', 'F' };
	const std::vector<uint8_t> empty;
	const std::vector<uint8_t> not_pcm = wav_build(1, 16, 8000, pcm, -1, 3);
	const std::vector<uint8_t> three_channels = wav_build(3, 16, 8000, pcm);
	const std::vector<uint8_t> twelve_bits = wav_build(1, 12, 8000, pcm);
	const Case cases[] = {
		{ "not RIFF", &not_riff, Loader::FILE_UNRECOGNIZED },
		{ "not WAVE", &not_wave, Loader::FILE_UNRECOGNIZED },
		{ "tiny", &tiny, Loader::FILE_UNRECOGNIZED },
		{ "empty", &empty, Loader::FILE_UNRECOGNIZED },
		{ "not PCM", &not_pcm, Loader::FILE_UNRECOGNIZED },
		{ "three channels", &three_channels, Loader::FILE_UNRECOGNIZED },
		{ "twelve bits", &twelve_bits, Loader::FILE_UNRECOGNIZED },
		{ "no data chunk", &no_data, Loader::FILE_CORRUPTED },
		{ "data before fmt", &data_first, Loader::FILE_CORRUPTED },
		{ "short fmt", &short_fmt, Loader::FILE_CORRUPTED },
		{ "cut in fmt", &cut_in_fmt, Loader::FILE_CORRUPTED },
		{ "cut in a chunk header", &cut_in_chunk_header, Loader::FILE_CORRUPTED },
		{ "cut in data", &cut_in_data, Loader::FILE_CORRUPTED },
		{ "data size beyond the file", &huge_data, Loader::FILE_CORRUPTED },
		{ "less than a frame", &one_value, Loader::FILE_CORRUPTED },
		{ "chunk size beyond the file", &huge_chunk, Loader::FILE_CORRUPTED },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		Sample s;
		fill_marker(&s);
		EXPECT_EQ(load(*c.bytes, &s), c.result);
		expect_marker(s);
	}
	Sample s;
	fill_marker(&s);
	EXPECT_EQ(loader->load_sample(path("missing.wav").c_str(), &s), Loader::FILE_CANNOT_OPEN);
	expect_marker(s);
}

TEST_F(WAVSampleTest, LoadReplacesTheSlotAndNamesIt) {
	Sample s;
	fill_marker(&s);
	Sample_ID old_id = s.get_sample_id();
	std::string dir = path("folder");
	std::string sub = dir + "_sub";
	ASSERT_EQ(system(("mkdir -p " + sub).c_str()), 0);
	std::string p = sub + "/kick.wav";
	ASSERT_TRUE(it_write_file(p, wav_build(1, 16, 22050, { 1, 0, 2, 0 })));
	ASSERT_EQ(loader->load_sample(p.c_str(), &s), Loader::FILE_OK);
	EXPECT_STREQ(s.get_name(), "kick.wav");
	EXPECT_EQ(s.get_default_volume(), 64); // the slot was reset
	EXPECT_FALSE(sm->check(old_id));
	EXPECT_EQ(sm->get_size(s.get_sample_id()), 2);

	// A backslash is a plain character in a POSIX file name, so this file lies beside the folder,
	// not in it. The loader takes the backslash as a separator all the same, and the name is cut
	// to 26 characters.
	std::string back = sub + "\\snare drum with a very long name.wav";
	ASSERT_TRUE(it_write_file(back, wav_build(1, 16, 22050, { 1, 0, 2, 0 })));
	ASSERT_EQ(loader->load_sample(back.c_str(), &s), Loader::FILE_OK);
	EXPECT_STREQ(s.get_name(), "snare drum with a very lon");
	// kick.wav has to go before rmdir, which removes only an empty folder.
	remove(p.c_str());
	remove(back.c_str());
	rmdir(sub.c_str());
}

TEST_F(WAVSampleTest, SaverRefusals) {
	Sample empty;
	EXPECT_EQ(saver->save_sample(path("e.wav").c_str(), &empty), Saver::SAVE_ERROR);
	// an empty sample is refused before the extension is looked at
	EXPECT_EQ(saver->save_sample(path("e.xyz").c_str(), &empty), Saver::SAVE_ERROR);
	EXPECT_EQ(saver->save_sample(path("e.wav").c_str(), nullptr), Saver::SAVE_ERROR);

	Sample s;
	ASSERT_EQ(load(wav_build(1, 8, 8000, { 1, 2, 3 }), &s), Loader::FILE_OK);
	EXPECT_EQ(saver->save_sample(path("s.xyz").c_str(), &s), Saver::SAVE_UNKNOWN_EXTENSION);
	EXPECT_EQ(saver->save_sample(path("s.wa").c_str(), &s), Saver::SAVE_UNKNOWN_EXTENSION);
	EXPECT_EQ(saver->save_sample("wav", &s), Saver::SAVE_UNKNOWN_EXTENSION);
	Song song;
	// This saver writes samples alone, so a song or an instrument is refused even under a .wav
	// name.
	EXPECT_EQ(saver->save_song(path("s.wav").c_str(), &song), Saver::SAVE_UNKNOWN_EXTENSION);
	EXPECT_EQ(saver->save_instrument(path("s.wav").c_str(), &song, 0), Saver::SAVE_UNKNOWN_EXTENSION);
	EXPECT_FALSE(it_file_exists(path("s.xyz")));

	// a folder that does not exist: nothing can be written
	std::string nowhere = path("no_such_folder") + "/x.wav";
	EXPECT_EQ(saver->save_sample(nowhere.c_str(), &s), Saver::SAVE_ERROR);
	EXPECT_FALSE(it_file_exists(nowhere));
}

TEST_F(WAVSampleTest, FailedSaveKeepsTheOldFile) {
	Sample s;
	ASSERT_EQ(load(wav_build(1, 8, 8000, { 1, 2, 3 }), &s), Loader::FILE_OK);
	std::string target = path("keep.wav");
	ASSERT_TRUE(it_write_file(target, { 'o', 'l', 'd' }));
	// a full disk: the new file cannot grow beyond 20 bytes
	EXPECT_EQ(run_with_file_size_limit(20, [&] {
		// Capturing keeps what a failed save may print out of the test's output. The whole file
		// needs 48 bytes, so the limit of 20 stops it part way.
		testing::internal::CaptureStdout();
		bool refused = saver->save_sample(target.c_str(), &s) == Saver::SAVE_ERROR;
		testing::internal::GetCapturedStdout();
		return refused;
	}),
			0);
	// The new data must go to a temporary file that takes the target's place only when complete;
	// written straight to the target, the failed save would have lost the old 3 bytes.
	EXPECT_EQ(it_read_file(target), std::vector<uint8_t>({ 'o', 'l', 'd' }));
	EXPECT_EQ(files_left_beside(target), 0);
	// and a save that works replaces it whole, leaving no temporary file
	ASSERT_EQ(saver->save_sample(target.c_str(), &s), Saver::SAVE_OK);
	EXPECT_EQ(it_read_file(target).size(), 48u);
	EXPECT_EQ(files_left_beside(target), 0);
}

TEST_F(WAVSampleTest, RegistrySavesAndLoadsThroughWav) {
	FormatRegistry registry;
	registry.add_loader(new Loader_WAV(&file));
	registry.add_saver(new Saver_WAV(&file));
	Sample s;
	std::string in = write("reg_in.wav", wav_build(2, 16, 32000, std::vector<uint8_t>(400, 3)));
	ASSERT_EQ(registry.load_sample(in.c_str(), &s), Loader::FILE_OK);
	Song song;
	EXPECT_EQ(registry.load_song(in.c_str(), &song), Loader::FILE_UNRECOGNIZED);
	std::string out = path("REG_OUT.WAV");
	EXPECT_EQ(registry.save_sample(out.c_str(), &s), Saver::SAVE_OK);
	Sample back;
	ASSERT_EQ(registry.load_sample(out.c_str(), &back), Loader::FILE_OK);
	// 400 bytes of 16-bit stereo are 100 frames, kept through a save under an upper-case
	// extension.
	EXPECT_EQ(sm->get_size(back.get_sample_id()), 100);
	EXPECT_EQ(registry.save_song(out.c_str(), &song), Saver::SAVE_UNKNOWN_EXTENSION);
}

TEST_F(WAVSampleTest, DamagedFilesNeverCrash) {
	// With its pad byte the LIST chunk ends at byte 24, fmt at 48 and the data header at 56, so
	// the changes below, kept to the first 64 bytes, fall mostly on headers.
	std::vector<uint8_t> good = wav_build_chunks({ { "LIST", { 1, 2, 3 } }, { "fmt ", wav_fmt(2, 24, 44100) },
			{ "data", std::vector<uint8_t>(600, 0x33) } });
	std::mt19937 rng(7);
	int loaded = 0, refused = 0;
	for (int iter = 0; iter < 300; iter++) {
		std::vector<uint8_t> bad = good;
		int changes = 1 + rng() % 6;
		for (int k = 0; k < changes; k++)
			bad[rng() % 64] = (uint8_t)rng();
		// Every third file is also cut to a random shorter length, which may be zero.
		if (iter % 3 == 0)
			bad.resize(rng() % bad.size());
		Sample s;
		Loader::Error err = load(bad, &s);
		EXPECT_NE(err, Loader::FILE_CANNOT_OPEN);
		if (err != Loader::FILE_OK) {
			// The sample was new, so a refused load must leave its id null.
			EXPECT_TRUE(s.get_sample_id().is_null());
			refused++;
			continue;
		}
		loaded++;
		// a sample that loads holds data the store knows
		ASSERT_TRUE(sm->check(s.get_sample_id()));
		EXPECT_GT(sm->get_size(s.get_sample_id()), 0);
	}
	// the damage reaches both outcomes
	EXPECT_GT(loaded, 0);
	EXPECT_GT(refused, 0);
}

} // namespace
