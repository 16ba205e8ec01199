#ifndef WAV_CHUNK_WRITER_H
#define WAV_CHUNK_WRITER_H

#include <cstdint>
#include <vector>

class FileAccessWrapper;

// Writes mixed stereo frames (the int32 values of Mixer::get_mix_buffer,
// ±Mixer::CLIP_MAX when clipped) as the PCM data of a RIFF WAVE file: frames are
// converted into one buffer and written with a single store_buffer call
// whenever the buffer is full, and once more by flush().
class WavChunkWriter {
public:
	enum Format {
		PCM_16, // value >> 8, saturated to 16 bits
		PCM_32 // value << 8, low 32 bits kept
	};
	enum {
		HEADER_BYTES = 44,
		CHANNELS = 2,
		CHUNK_FRAMES = 1024,
		// largest data chunk whose RIFF size (data + 36) fits 32 bits
		MAX_DATA_BYTES = 0xFFFFFFFFu - 36
	};

	static int bytes_per_frame(Format p_format);
	// Converts p_frames frames to little-endian PCM at p_dst, which holds
	// p_frames * bytes_per_frame(p_format) bytes.
	static void convert(const int32_t *p_mix, int p_frames, Format p_format, uint8_t *p_dst);
	// The header of a PCM file with p_data_bytes of data followed by
	// p_pad_bytes (RIFF size p_data_bytes + p_pad_bytes + 36).
	static void make_header(uint8_t r_header[HEADER_BYTES], int p_channels, int p_bits, uint32_t p_rate, uint32_t p_data_bytes, uint32_t p_pad_bytes = 0);

	// p_file is open for writing and stays the caller's; p_buffer_frames
	// frames make one write (at least 1).
	WavChunkWriter(FileAccessWrapper *p_file, Format p_format, int p_buffer_frames = CHUNK_FRAMES);
	~WavChunkWriter();

	// Writes the header with data size 0 and RIFF size 36 at the current
	// position, which must be the file start.
	void write_header(uint32_t p_rate);
	// Converts and queues p_frames frames; full buffers go to the file.
	void write(const int32_t *p_mix, int p_frames);
	// Writes what is queued.
	void flush();
	// Flushes and patches both sizes in the header; false when the data
	// outgrew the 32-bit sizes or the file reported an error.
	bool finish();

	uint64_t get_data_bytes() const { return data_bytes; }

private:
	FileAccessWrapper *file;
	Format format;
	int frame_bytes;
	int buffer_frames;
	int queued_frames = 0;
	uint64_t data_bytes = 0;
	std::vector<uint8_t> buffer;

	WavChunkWriter(const WavChunkWriter &) = delete;
	WavChunkWriter &operator=(const WavChunkWriter &) = delete;
};

#endif
