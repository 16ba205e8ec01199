#ifndef SONG_WAV_EXPORT_H
#define SONG_WAV_EXPORT_H

#include <cstdint>

#include "drivers/safe_file_access.h"
#include "fileio/wav_chunk_writer.h"

class TrackerCore;

// Renders a whole song into a RIFF WAVE file of 32-bit stereo PCM through
// the core's own player and mixer, in whole chunks of 1024 frames, as fast
// as the mixer goes. The song ends where it would start to repeat (the
// player's render mode), or when one more chunk would not fit the 32-bit
// size fields. The file is written beside the target and put in place only
// when complete: a failed open or write leaves the target as it was.
//   SongWavExport e(core);
//   if (!e.open(path, rate)) ...;   // nothing rendered, player untouched
//   if (!e.render()) ...;           // player stopped either way
class SongWavExport {
public:
	enum {
		CHUNK_FRAMES = WavChunkWriter::CHUNK_FRAMES,
		FRAME_BYTES = 8, // two signed 32-bit values
		CHUNK_BYTES = CHUNK_FRAMES * FRAME_BYTES,
		MIN_RATE = 4000,
		MAX_RATE = 96000
	};
	// the most data the size fields describe, in whole chunks
	static const uint64_t MAX_DATA_BYTES = (uint64_t)WavChunkWriter::MAX_DATA_BYTES / CHUNK_BYTES * CHUNK_BYTES;

	// p_rate raised or lowered into MIN_RATE..MAX_RATE
	static int clamp_rate(int p_rate);

	// Creates the file (a temporary one beside p_path) and writes the header
	// at the clamped rate; false when it cannot be created.
	bool open(const char *p_path, int p_rate);
	// Stops the player, renders the song under the audio lock with the mixer
	// at the file's rate, stops the player again, then releases the lock;
	// puts the file in place. p_max_data_bytes (whole chunks) bounds the
	// data. True when the complete file is in place.
	bool render(uint64_t p_max_data_bytes = MAX_DATA_BYTES);

	int get_rate() const { return rate; }
	uint64_t get_data_bytes() const { return writer.get_data_bytes(); }
	// the render stopped at the size bound rather than at the song's end
	bool reached_size_limit() const { return size_limited; }

	explicit SongWavExport(TrackerCore *p_core);
	~SongWavExport();

private:
	TrackerCore *core;
	SafeFileAccess file;
	WavChunkWriter writer;
	int rate = MIN_RATE;
	bool size_limited = false;

	SongWavExport(const SongWavExport &) = delete;
	SongWavExport &operator=(const SongWavExport &) = delete;
};

#endif
