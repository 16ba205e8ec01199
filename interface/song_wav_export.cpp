/*
 * Drives the core's player and mixer by hand, from the calling thread, to turn the song into a
 * wave file. open must succeed before render, which returns at once when no file is open. The loop
 * takes one chunk at a time until the song ends, the size limit is met or the file reports an
 * error; the file is then committed or aborted.
 */
#include "interface/song_wav_export.h"

#include "core/audio_lock.h"
#include "editing/tracker_core.h"
#include "mixer/mixer.h"
#include "player/player.h"

int SongWavExport::clamp_rate(int p_rate) {
	return p_rate < MIN_RATE ? MIN_RATE : (p_rate > MAX_RATE ? MAX_RATE : p_rate);
}

SongWavExport::SongWavExport(TrackerCore *p_core) :
		core(p_core),
		writer(&file, WavChunkWriter::PCM_32, CHUNK_FRAMES) {
}

SongWavExport::~SongWavExport() {
	// an export that did not finish leaves no file (the temporary one goes)
	if (file.is_open()) {
		file.abort();
	}
}

bool SongWavExport::open(const char *p_path, int p_rate) {
	rate = clamp_rate(p_rate);
	if (file.open(p_path, FileAccessWrapper::WRITE) != SafeFileAccess::OK) {
		return false;
	}
	writer.write_header((uint32_t)rate);
	return true;
}

bool SongWavExport::render(uint64_t p_max_data_bytes) {
	if (!file.is_open()) {
		return false;
	}
	Player *player = core->player;
	Mixer *mixer = core->mixer;
	bool was_render_mode = player->get_render_mode();
	uint64_t limit = p_max_data_bytes > MAX_DATA_BYTES ? MAX_DATA_BYTES : p_max_data_bytes;
	// Rounds down to whole chunks of 8192 bytes: 10000 becomes 8192, and a limit below 8192
	// becomes 0, which leaves no room for a chunk.
	limit -= limit % CHUNK_BYTES;
	size_limited = false;

	player->stop();
	lock_audio();
	mixer->set_mix_rate(rate);
	player->set_render_mode(true);
	player->play(-1, -1, -1, false);
	int64_t mixed = 0;
	while (!player->song_end_reached() && file.get_error() == 0) {
		if (writer.get_data_bytes() + CHUNK_BYTES > limit) {
			size_limited = true;
			break;
		}
		int frames = mixer->process(CHUNK_FRAMES);
		if (frames <= 0) {
			break;
		}
		// a chunk that starts where the song ended holds none of it
		int64_t end = player->get_render_end_frame();
		// With 2048 frames mixed so far, an end at frame 2048 drops this chunk, while an end at
		// 2049 keeps it whole.
		if (end >= 0 && end <= mixed) {
			break;
		}
		writer.write(mixer->get_mix_buffer(), frames);
		mixed += frames;
	}
	bool written = writer.finish();
	// the player stops before live output may run again
	player->stop();
	player->set_render_mode(was_render_mode);
	unlock_audio();

	if (!written) {
		file.abort();
		return false;
	}
	return file.commit();
}
