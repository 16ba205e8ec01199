/*
 * Checks WavChunkWriter, which turns 32-bit mix values into 16- or 32-bit little-endian stereo
 * PCM. The first tests call convert and make_header on memory alone and compare the bytes with
 * values worked out here. The file tests run the whole order of calls, write_header, write for
 * each piece, then finish, through a CountingFile, so that both the block writes and the finished
 * file can be checked.
 */
#include "drivers/file_access.h"
#include "fileio/wav_chunk_writer.h"
#include "it_test_writer.h"
#include "s3m_test_writer.h"

#include <climits>
#include <cstring>
#include <vector>

namespace {

using namespace format_fixtures;

// A file that records the size of every block write.
class CountingFile : public FileAccess {
public:
	std::vector<int> block_writes;
	// Notes the size, then passes the block on to the base class, so the file on disk is complete
	// and can be read back.
	void store_buffer(const void *p_src, int p_bytes) override {
		block_writes.push_back(p_bytes);
		FileAccess::store_buffer(p_src, p_bytes);
	}
};

// Mixed values around both clamps and the shifts' rounding, an odd count so
// the frames left over by four-value steps are converted too.
const int32_t MIX_VALUES[] = {
	0, 1, -1, 255, 256, -256, -257, 8388607, -8388607, -8388608,
	8388608, -8388609, 0x7FFFFFFF, INT32_MIN, 0x00FFFFFF, -0x01000000, 12345678, -12345678,
	32767 * 256 + 255, -32768 * 256, 1 << 23, 77, -78, 100000, -100000, 3
};
// The 26 values make 13 stereo frames. Add values four at a time: an odd one out is dropped by the
// division, and two more make the frame count even.
const int MIX_FRAMES = sizeof(MIX_VALUES) / sizeof(MIX_VALUES[0]) / 2;

uint32_t le32(const uint8_t *p) {
	return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

TEST(WavChunkWriterConvert, SixteenBitsShiftAndSaturate) {
	std::vector<uint8_t> out((size_t)MIX_FRAMES * 4);
	WavChunkWriter::convert(MIX_VALUES, MIX_FRAMES, WavChunkWriter::PCM_16, out.data());
	for (int i = 0; i < MIX_FRAMES * 2; i++) {
		// The right shift rounds towards minus infinity, so -257 gives -2 and not -1. The limits
		// come after it: 8388608 becomes 32768 and is held to 32767, and -8388609 becomes -32769
		// and is held to -32768.
		int32_t v = MIX_VALUES[i] >> 8;
		int16_t expected = (int16_t)(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
		int16_t got = (int16_t)(out[i * 2] | out[i * 2 + 1] << 8);
		EXPECT_EQ(got, expected) << "value " << MIX_VALUES[i];
	}
}

TEST(WavChunkWriterConvert, ThirtyTwoBitsShiftKeepsLowBits) {
	std::vector<uint8_t> out((size_t)MIX_FRAMES * 8);
	WavChunkWriter::convert(MIX_VALUES, MIX_FRAMES, WavChunkWriter::PCM_32, out.data());
	// Nothing saturates at this depth: the top eight bits fall off, so 0x7FFFFFFF also gives
	// 0xFFFFFF00. The cast to unsigned keeps the shift of negative values well defined.
	for (int i = 0; i < MIX_FRAMES * 2; i++)
		EXPECT_EQ(le32(&out[i * 4]), (uint32_t)MIX_VALUES[i] << 8) << "value " << MIX_VALUES[i];
	EXPECT_EQ(le32(&out[0]), 0u);
	EXPECT_EQ(le32(&out[14 * 4]), 0xFFFFFF00u); // 0x00FFFFFF
}

TEST(WavChunkWriterHeader, FieldsOfPcmFiles) {
	uint8_t h[WavChunkWriter::HEADER_BYTES];
	WavChunkWriter::make_header(h, 2, 32, 48000, 8192);
	EXPECT_EQ(0, memcmp(h, "RIFF", 4));
	// The RIFF size leaves out the tag and the size field itself, so it is the data plus 44 - 8 =
	// 36.
	EXPECT_EQ(le32(h + 4), 8192u + 36);
	EXPECT_EQ(0, memcmp(h + 8, "WAVEfmt ", 8));
	EXPECT_EQ(le32(h + 16), 16u);
	EXPECT_EQ(h[20] | h[21] << 8, 1);
	EXPECT_EQ(h[22] | h[23] << 8, 2);
	EXPECT_EQ(le32(h + 24), 48000u);
	EXPECT_EQ(le32(h + 28), 48000u * 8);
	EXPECT_EQ(h[32] | h[33] << 8, 8);
	EXPECT_EQ(h[34] | h[35] << 8, 32);
	EXPECT_EQ(0, memcmp(h + 36, "data", 4));
	EXPECT_EQ(le32(h + 40), 8192u);

	// 8-bit mono with a pad byte after odd data
	WavChunkWriter::make_header(h, 1, 8, 8363, 5, 1);
	// The pad byte counts in the RIFF size, 5 + 1 + 36 = 42, but not in the data size, which stays
	// 5.
	EXPECT_EQ(le32(h + 4), 5u + 1 + 36);
	EXPECT_EQ(le32(h + 28), 8363u);
	EXPECT_EQ(h[32] | h[33] << 8, 1);
	EXPECT_EQ(le32(h + 40), 5u);
}

class WavChunkWriterFile : public FormatTest {};

// 32-bit output in 1024-frame chunks: one write of 8192 bytes a chunk, the
// header patched with the sizes at the end, the bytes as converted.
TEST_F(WavChunkWriterFile, WholeChunksOneWriteEach) {
	CountingFile out;
	std::string p = path("chunks.wav");
	ASSERT_EQ(out.open(p.c_str(), FileAccessWrapper::WRITE), 0);
	WavChunkWriter writer(&out, WavChunkWriter::PCM_32);
	writer.write_header(44100);
	std::vector<int32_t> mix(1024 * 2);
	for (int chunk = 0; chunk < 3; chunk++) {
		for (size_t i = 0; i < mix.size(); i++)
			mix[i] = (int32_t)(i * 977 + chunk * 13) % 16777216 - 8388608;
		writer.write(mix.data(), 1024);
		// The header was the first block write, so after chunk 0 there are two.
		ASSERT_EQ(out.block_writes.size(), (size_t)chunk + 2);
		EXPECT_EQ(out.block_writes.back(), 8192);
	}
	EXPECT_TRUE(writer.finish());
	EXPECT_EQ(out.block_writes.size(), 4u); // nothing left to flush
	EXPECT_EQ(writer.get_data_bytes(), 3u * 8192);
	out.close();

	std::vector<uint8_t> bytes = it_read_file(p);
	ASSERT_EQ(bytes.size(), 44u + 3 * 8192);
	EXPECT_EQ(le32(&bytes[4]), 3u * 8192 + 36);
	EXPECT_EQ(le32(&bytes[40]), 3u * 8192);
	EXPECT_EQ(le32(&bytes[24]), 44100u);
	EXPECT_EQ(bytes[34], 32);
	// the last chunk's values
	for (size_t i = 0; i < mix.size(); i += 301)
		EXPECT_EQ(le32(&bytes[44 + 2 * 8192 + i * 4]), (uint32_t)mix[i] << 8);
}

// Pieces of any size gather into full buffers; finish writes the rest once.
TEST_F(WavChunkWriterFile, PiecesGatherIntoBuffers) {
	CountingFile out;
	std::string p = path("pieces.wav");
	ASSERT_EQ(out.open(p.c_str(), FileAccessWrapper::WRITE), 0);
	WavChunkWriter writer(&out, WavChunkWriter::PCM_16, 10);
	writer.write_header(22050);
	std::vector<int32_t> all;
	const int pieces[] = { 3, 7, 12, 1, 0, 4 }; // 27 frames
	for (int n : pieces) {
		std::vector<int32_t> mix((size_t)n * 2);
		for (size_t i = 0; i < mix.size(); i++)
			mix[i] = (int32_t)((all.size() + i) * 70001) - 900000;
		all.insert(all.end(), mix.begin(), mix.end());
		writer.write(mix.data(), n);
	}
	// A buffer is 10 frames of 4 bytes. The pieces 3 and 7 fill the first, 12 fills the second and
	// leaves 2, and 1, 0 and 4 bring that to 7 frames, the 28 bytes that finish writes.
	EXPECT_EQ(out.block_writes, (std::vector<int>{ 44, 40, 40 }));
	EXPECT_TRUE(writer.finish());
	EXPECT_EQ(out.block_writes, (std::vector<int>{ 44, 40, 40, 28 }));
	out.close();

	std::vector<uint8_t> bytes = it_read_file(p);
	ASSERT_EQ(bytes.size(), 44u + 27 * 4);
	EXPECT_EQ(le32(&bytes[40]), 27u * 4);
	EXPECT_EQ(bytes[34], 16);
	std::vector<uint8_t> expected(all.size() * 2);
	WavChunkWriter::convert(all.data(), 27, WavChunkWriter::PCM_16, expected.data());
	EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin() + 44));
}

} // namespace
