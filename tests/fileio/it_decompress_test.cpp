/*
 * Checks the IT sample decompressor with three kinds of input: bit fields packed by hand, waves
 * run through the test compressor, and cut or random bytes. Each stream is written to a scratch
 * file, opened through the fixture and read by a decompressor that shares the fixture's file
 * object. Hand-made streams pin down the bit format, round trips cover block borders and both
 * delta variants, and damaged input must fail without keeping the block buffer or writing outside
 * the output.
 */
#include "fileio/it_decompress.h"

#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "it_test_writer.h"
#include "test_sample_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace {

// Every stream of a test goes to the same path and file object, so a test that opens a second
// stream closes the first one before it.
class ITDecompressTest : public ::testing::Test {
protected:
	std::unique_ptr<TestSampleStore> store;
	FileAccess file;
	std::string path;

	void SetUp() override {
		store.reset(new TestSampleStore);
		path = it_scratch_path("decompress.bin");
	}
	void TearDown() override {
		// Closed before the removal, also when an assertion left the test early.
		if (file.is_open())
			file.close();
		remove(path.c_str());
	}

	// Writes the stream and opens it for the decompressor.
	void open_stream(const std::vector<uint8_t> &p_bytes) {
		ASSERT_TRUE(it_write_file(path, p_bytes));
		ASSERT_EQ(file.open(path.c_str(), FileAccess::READ), 0);
	}
};

// LSB-first bit packing of (value, width) pairs into one block with its length.
std::vector<uint8_t> pack_block(const std::vector<std::pair<uint32_t, int>> &p_fields) {
	std::vector<uint8_t> bytes;
	uint32_t acc = 0;
	int n = 0;
	for (auto &f : p_fields) {
		for (int i = 0; i < f.second; i++) {
			acc |= ((f.first >> i) & 1) << n;
			// A byte is full: fields run on across byte borders, so (5, 9 bits) gives 0x05 and
			// leaves one zero bit for the next byte.
			if (++n == 8) {
				bytes.push_back((uint8_t)acc);
				acc = 0;
				n = 0;
			}
		}
	}
	// The last byte is filled up with zero bits.
	if (n)
		bytes.push_back((uint8_t)acc);
	std::vector<uint8_t> res;
	// The length counts the data bytes only, low byte first: 300 bytes are written as 44, 1.
	res.push_back(bytes.size() & 0xFF);
	res.push_back(bytes.size() >> 8);
	res.insert(res.end(), bytes.begin(), bytes.end());
	return res;
}

// The pattern changes every 700 frames and repeats after 2800, so a 3000-frame wave meets all four
// kinds and the jumps between them. A fixed seed gives the same wave in every run.
std::vector<int8_t> test_wave_8(int p_len, unsigned p_seed) {
	std::mt19937 rng(p_seed);
	std::vector<int8_t> v(p_len);
	for (int i = 0; i < p_len; i++) {
		int seg = (i / 700) % 4;
		if (seg == 0)
			v[i] = (int8_t)(rng() & 0xFF); // noise: full width
		else if (seg == 1)
			v[i] = 0; // silence: narrow widths
		else if (seg == 2)
			v[i] = (int8_t)((i % 40) - 20); // slow ramp
		else
			v[i] = (int8_t)((i & 1) ? 127 : -128); // largest jumps
	}
	return v;
}

// Five kinds of 500 frames each, repeating after 2500. The ramp runs from -7500 to 7450, and the
// last kind is faint noise from -32 to 31, which suits middle widths.
std::vector<int16_t> test_wave_16(int p_len, unsigned p_seed) {
	std::mt19937 rng(p_seed);
	std::vector<int16_t> v(p_len);
	for (int i = 0; i < p_len; i++) {
		int seg = (i / 500) % 5;
		if (seg == 0)
			v[i] = (int16_t)(rng() & 0xFFFF);
		else if (seg == 1)
			v[i] = 0;
		else if (seg == 2)
			v[i] = (int16_t)((i % 300) * 50 - 7500);
		else if (seg == 3)
			v[i] = (int16_t)((i & 1) ? 32767 : -32768);
		else
			v[i] = (int16_t)((int)(rng() % 64) - 32);
	}
	return v;
}

// At width 9 a set top bit means a width change, with the new width less one below it: 256 + 2
// gives 3. At width 3 the value 4 is the change mark, and the next 3 bits, 7, name 8, raised to 9
// because the current width is left out of the count. The deltas are 5, 3, -1 and -128, so the
// single sums are 5, 8, 7 and -121.
TEST_F(ITDecompressTest, HandMadeStreamBothVariants) {
	// width 9: 5; change to width 3; 3 and -1; change back to 9; -128
	std::vector<std::pair<uint32_t, int>> fields = {
		{ 5, 9 }, { 256 + 2, 9 }, { 3, 3 }, { 7, 3 }, { 4, 3 }, { 7, 3 }, { 0x80, 9 }
	};
	std::vector<uint8_t> block = pack_block(fields);

	open_stream(block);
	SampleDecompressor_IT dec(&file);
	uint8_t out[4];
	ASSERT_FALSE(dec.decompress_8bit(out, 4, false));
	EXPECT_EQ((int8_t)out[0], 5);
	EXPECT_EQ((int8_t)out[1], 8);
	EXPECT_EQ((int8_t)out[2], 7);
	EXPECT_EQ((int8_t)out[3], -121);
	file.close();

	open_stream(block);
	// The second variant sums the sums: 5, 5 + 8 = 13, 13 + 7 = 20, and 20 - 121 = -101.
	ASSERT_FALSE(dec.decompress_8bit(out, 4, true));
	EXPECT_EQ((int8_t)out[0], 5);
	EXPECT_EQ((int8_t)out[1], 13);
	EXPECT_EQ((int8_t)out[2], 20);
	EXPECT_EQ((int8_t)out[3], (int8_t)(20 - 121));
}

// 65536 + 4 selects width 5, where 29 reads as -3 and 16 is the change mark. The 4-bit code 10
// names 11, which is not below 5 and so becomes 12. The deltas 1000, -3 and 2000 add up to the
// expected values.
TEST_F(ITDecompressTest, HandMade16BitStream) {
	// width 17: 1000; change to width 5; -3; change to width 12 with the
	// 4-bit code; 2000
	std::vector<std::pair<uint32_t, int>> fields = {
		{ 1000, 17 }, { 65536 + 4, 17 }, { 32 - 3, 5 }, { 16, 5 }, { 12 - 2, 4 }, { 2000, 12 }
	};
	open_stream(pack_block(fields));
	SampleDecompressor_IT dec(&file);
	int16_t out[3];
	ASSERT_FALSE(dec.decompress_16bit(out, 3, false));
	EXPECT_EQ(out[0], 1000);
	EXPECT_EQ(out[1], 997);
	EXPECT_EQ(out[2], 2997);
}

struct RoundTripCase {
	int length;
	bool double_delta;
};

class ITDecompressRoundTrip : public ITDecompressTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Compresses a wave with the test's own writer and expects every frame back. The extra element
// behind the output is a guard whose mark must survive.
TEST_P(ITDecompressRoundTrip, EightBit) {
	RoundTripCase c = GetParam();
	std::vector<int8_t> wave = test_wave_8(c.length, 1234 + c.length);
	open_stream(it_compress_8(wave, c.double_delta));
	SampleDecompressor_IT dec(&file);
	std::vector<uint8_t> out(c.length + 1, 0xAA);
	ASSERT_FALSE(dec.decompress_8bit(out.data(), c.length, c.double_delta));
	for (int i = 0; i < c.length; i++)
		ASSERT_EQ((int8_t)out[i], wave[i]) << "frame " << i;
	EXPECT_EQ(out[c.length], 0xAA); // nothing written past the length
	EXPECT_FALSE(dec.is_block_held());
}

// Blocks of 16-bit data hold 0x4000 frames, half as many as 8-bit ones, so 70000 frames take five
// blocks here and three there.
TEST_P(ITDecompressRoundTrip, SixteenBit) {
	RoundTripCase c = GetParam();
	std::vector<int16_t> wave = test_wave_16(c.length, 99 + c.length);
	open_stream(it_compress_16(wave, c.double_delta));
	SampleDecompressor_IT dec(&file);
	std::vector<int16_t> out(c.length + 1, 0x5555);
	ASSERT_FALSE(dec.decompress_16bit(out.data(), c.length, c.double_delta));
	for (int i = 0; i < c.length; i++)
		ASSERT_EQ(out[i], wave[i]) << "frame " << i;
	EXPECT_EQ(out[c.length], 0x5555);
	EXPECT_FALSE(dec.is_block_held());
}

// 0x4001 and 0x8001 frames need a second block holding a single value
INSTANTIATE_TEST_SUITE_P(Lengths, ITDecompressRoundTrip,
		::testing::Values(RoundTripCase{ 1, false }, RoundTripCase{ 3000, false }, RoundTripCase{ 3000, true },
				RoundTripCase{ 0x4001, false }, RoundTripCase{ 0x4001, true }, RoundTripCase{ 0x8001, false },
				RoundTripCase{ 0x8001, true }, RoundTripCase{ 70000, true }),
		[](const ::testing::TestParamInfo<RoundTripCase> &p_info) {
			// Test names have to be unique, so a length may appear once per delta variant: 3000
			// gives 3000_214 and 3000_215.
			return std::to_string(p_info.param.length) + (p_info.param.double_delta ? "_215" : "_214");
		});

TEST_F(ITDecompressTest, SecondBlockRestartsWidthAndSums) {
	// The second block of a 0x4001-frame sample holds one value; it must be
	// decoded with width 17 and sums restarted at 0, so the value is absolute.
	std::vector<int16_t> wave(0x4001, 3000);
	// Differs from the flat 3000 before it, so that sums carried across the border cannot go
	// unnoticed.
	wave[0x4000] = -5;
	std::vector<uint8_t> stream = it_compress_16(wave, true);
	open_stream(stream);
	SampleDecompressor_IT dec(&file);
	std::vector<int16_t> out(0x4001);
	ASSERT_FALSE(dec.decompress_16bit(out.data(), 0x4001, true));
	EXPECT_EQ(out[0x3FFF], 3000);
	// Sums kept from the first block would give 3000 - 5 = 2995.
	EXPECT_EQ(out[0x4000], -5);
	// the last block is 17 bits long: 3 bytes
	EXPECT_EQ(stream[stream.size() - 5], 3);
	EXPECT_EQ(stream[stream.size() - 4], 0);
}

struct BadWidthCase {
	const char *name;
	bool sixteen;
	uint32_t code; // value read at the widest width
};

TEST_F(ITDecompressTest, IllegalWidthsFail) {
	// Each code is the change bit plus the wanted width less one: 256 + 9 asks for 10. In 511 the
	// low byte is 255, and one more wraps to 0.
	const BadWidthCase cases[] = {
		{ "8-bit width 10", false, 256 + 9 },
		{ "8-bit width 0", false, 511 },
		{ "8-bit width 255", false, 256 + 254 },
		{ "16-bit width 18", true, 65536 + 17 },
		{ "16-bit width 0", true, 131071 },
	};
	for (const BadWidthCase &c : cases) {
		SCOPED_TRACE(c.name);
		int top = c.sixteen ? 17 : 9;
		// A good value comes first, and 64 zero bits follow the bad code, so the failure comes
		// from the width and not from the end of the block.
		open_stream(pack_block({ { 7, top }, { c.code, top }, { 0, 32 }, { 0, 32 } }));
		SampleDecompressor_IT dec(&file);
		testing::internal::CaptureStdout();
		bool failed;
		std::vector<uint8_t> out(64, 0xEE);
		if (c.sixteen)
			failed = dec.decompress_16bit((int16_t *)out.data(), 16, false);
		else
			failed = dec.decompress_8bit(out.data(), 16, false);
		std::string log = testing::internal::GetCapturedStdout();
		EXPECT_TRUE(failed);
		EXPECT_NE(log.find("\"Sample has illegal BitWidth \""), std::string::npos) << log;
		EXPECT_FALSE(dec.is_block_held());
		EXPECT_EQ(out[0], 7); // the value before the change was written
		file.close();
	}
}

TEST_F(ITDecompressTest, TruncatedStreams) {
	std::vector<int8_t> wave8 = test_wave_8(2000, 5);
	std::vector<int16_t> wave16 = test_wave_16(2000, 6);
	std::vector<uint8_t> full8 = it_compress_8(wave8, false);
	std::vector<uint8_t> full16 = it_compress_16(wave16, false);
	struct Cut {
		const char *name;
		size_t bytes;
	};
	// inside the block length, right after it, inside the bit stream, one short
	const Cut cuts[] = { { "nothing", 0 }, { "half a length", 1 }, { "length only", 2 }, { "middle", 40 }, { "one short", 0 } };
	for (int sixteen = 0; sixteen < 2; sixteen++) {
		const std::vector<uint8_t> &full = sixteen ? full16 : full8;
		for (const Cut &c : cuts) {
			SCOPED_TRACE(std::string(c.name) + (sixteen ? " 16" : " 8"));
			// Two cuts carry 0 bytes: "one short" is told apart by its name and drops the last
			// byte, while "nothing" leaves an empty file. At 2000 frames the wave fits in one
			// block, so every cut hits the only block there is.
			size_t n = c.bytes ? c.bytes : (strcmp(c.name, "one short") == 0 ? full.size() - 1 : 0);
			open_stream(std::vector<uint8_t>(full.begin(), full.begin() + n));
			SampleDecompressor_IT dec(&file);
			testing::internal::CaptureStdout();
			bool failed;
			if (sixteen) {
				std::vector<int16_t> out(2000);
				failed = dec.decompress_16bit(out.data(), 2000, false);
			} else {
				std::vector<uint8_t> out(2000);
				failed = dec.decompress_8bit(out.data(), 2000, false);
			}
			std::string log = testing::internal::GetCapturedStdout();
			EXPECT_TRUE(failed);
			EXPECT_FALSE(dec.is_block_held());
			bool reported = log.find("\"Out of memory decompressing IT Sample\"") != std::string::npos;
			// Only the 8-bit path is expected to print this message; the 16-bit path must fail
			// without it.
			EXPECT_EQ(reported, !sixteen) << log;
			file.close();
		}
	}
}

TEST_F(ITDecompressTest, ShortAndEmptyBlocksStayInsideTheBuffer) {
	// Blocks of 0 to 5 bytes asked for 5000 values: the zero padding of the
	// buffer reads as zero bits, then the block is damaged, never read past.
	for (int len : { 0, 1, 3, 5 }) {
		SCOPED_TRACE(len);
		std::vector<uint8_t> stream = { (uint8_t)len, 0 };
		for (int i = 0; i < len; i++)
			stream.push_back(0x03);
		open_stream(stream);
		SampleDecompressor_IT dec(&file);
		std::vector<uint8_t> out(5000, 0xEE);
		testing::internal::CaptureStdout();
		EXPECT_TRUE(dec.decompress_8bit(out.data(), 5000, true));
		std::string log = testing::internal::GetCapturedStdout();
		EXPECT_NE(log.find("\"Compressed sample block ends early\""), std::string::npos);
		EXPECT_FALSE(dec.is_block_held());
		file.close();
		open_stream(stream);
		std::vector<int16_t> out16(5000, 7);
		testing::internal::CaptureStdout();
		EXPECT_TRUE(dec.decompress_16bit(out16.data(), 5000, false));
		testing::internal::GetCapturedStdout();
		file.close();
	}
	// the padding alone decodes: a block of length 0 gives seven zeros at width 9
	open_stream({ 0, 0 });
	// Seven values of 9 bits take 63 bits, all of them from the padding, so a zero-length block is
	// not an error by itself.
	SampleDecompressor_IT dec(&file);
	uint8_t out[7];
	EXPECT_FALSE(dec.decompress_8bit(out, 7, false));
	for (uint8_t v : out)
		EXPECT_EQ(v, 0);
}

TEST_F(ITDecompressTest, RandomGarbageNeverCrashesOrLeaks) {
	// Taken after SetUp, so the fixture's own memory is part of the base.
	int base = MemPool_Wrapper::get_singleton()->get_total_mem();
	std::mt19937 rng(42);
	for (int round = 0; round < 300; round++) {
		std::vector<uint8_t> stream;
		int blocks = 1 + rng() % 3;
		for (int b = 0; b < blocks; b++) {
			int len = rng() % 300;
			stream.push_back(len & 0xFF);
			stream.push_back(len >> 8);
			// The bound is drawn again on each pass, so about half the blocks carry one byte less
			// than their length says, which also shifts the blocks behind them. The cast keeps the
			// subtraction signed; unsigned, a length of 0 less 1 would wrap to a huge bound.
			for (int i = 0; i < len - (int)(rng() % 2); i++)
				stream.push_back((uint8_t)rng());
		}
		open_stream(stream);
		SampleDecompressor_IT dec(&file);
		int frames = 1 + rng() % 40000;
		testing::internal::CaptureStdout();
		// The two low bits of the round pick the sample size and the delta variant, so four rounds
		// cover all pairs. The results are ignored, since random bytes may happen to decode.
		if (round & 1) {
			std::vector<int16_t> out(frames);
			dec.decompress_16bit(out.data(), frames, round & 2);
		} else {
			std::vector<uint8_t> out(frames);
			dec.decompress_8bit(out.data(), frames, round & 2);
		}
		testing::internal::GetCapturedStdout();
		EXPECT_FALSE(dec.is_block_held());
		file.close();
	}
	EXPECT_EQ(MemPool_Wrapper::get_singleton()->get_total_mem(), base);
}

// The stream holds a proper 8-bit value, so the null pointer is what has to make the call fail.
TEST_F(ITDecompressTest, NullDestinationFails) {
	open_stream(pack_block({ { 1, 9 } }));
	SampleDecompressor_IT dec(&file);
	EXPECT_TRUE(dec.decompress_8bit(nullptr, 1, false));
	EXPECT_TRUE(dec.decompress_16bit(nullptr, 1, false));
}

} // namespace
