// Renders a module to 16-bit stereo WAV through the player and the software
// mixer, and reports how much faster than real time it ran.

#include "drivers/file_access.h"
#include "fileio/wav_chunk_writer.h"
#include "drivers/mempool_malloc.h"
#include "editing/tracker_core.h"
#include "mixer/mixer.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "song/song.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Options {
	const char *input = nullptr;
	const char *output = nullptr;
	int rate = 44100;
	int interpolation = 1;
	bool effects = true;
	double seconds = 600;
};

void usage() {
	puts("Usage: render FILE [--out FILE.wav] [--rate HZ] [--interp none|linear] [--no-effects] [--seconds N]");
}

bool parse(int argc, char **argv, Options &o) {
	for (int i = 1; i < argc; i++) {
		const char *a = argv[i];
		bool has_next = i + 1 < argc;
		if (!strcmp(a, "--out") && has_next)
			o.output = argv[++i];
		else if (!strcmp(a, "--rate") && has_next)
			o.rate = atoi(argv[++i]);
		else if (!strcmp(a, "--interp") && has_next) {
			const char *v = argv[++i];
			if (!strcmp(v, "none"))
				o.interpolation = 0;
			else if (!strcmp(v, "linear"))
				o.interpolation = 1;
			else
				return false;
		} else if (!strcmp(a, "--no-effects"))
			o.effects = false;
		else if (!strcmp(a, "--seconds") && has_next)
			o.seconds = atof(argv[++i]);
		else if (a[0] != '-' && !o.input)
			o.input = a;
		else
			return false;
	}
	return o.input && o.rate >= 1000 && o.rate <= 384000 && o.seconds > 0;
}

// Frames of converted output written at once: large writes keep the
// system-call cost per frame low.
const int OUTPUT_BUFFER_FRAMES = 65536;

} // namespace

int main(int argc, char **argv) {
	Options o;
	if (!parse(argc, argv, o)) {
		usage();
		return 1;
	}
	MemPool_Malloc pool;
	FileAccess::make_default();
	SampleManager_MemPool store;
	Mixer_Soft mixer;
	TrackerCore core(&mixer);

	int err = core.formats.load_song(o.input, core.song);
	if (err != 0) {
		printf("Error: load failed with code %i\n", err);
		return 1;
	}
	mixer.set_mix_rate(o.rate);
	mixer.set_interpolation(o.interpolation);
	mixer.set_effects_enabled(o.effects);

	FileAccess out;
	WavChunkWriter writer(&out, WavChunkWriter::PCM_16, OUTPUT_BUFFER_FRAMES);
	if (o.output) {
		if (out.open(o.output, FileAccessWrapper::WRITE) != FileAccess::OK) {
			printf("Error: cannot write %s\n", o.output);
			return 1;
		}
		writer.write_header((uint32_t)o.rate);
	}
	const int64_t limit = (int64_t)(o.seconds * o.rate);
	int64_t frames = 0;
	auto start = std::chrono::steady_clock::now();
	core.player->play_song();
	while (frames < limit && !core.player->song_end_reached()) {
		int want = (int)(limit - frames < 1024 ? limit - frames : 1024);
		int got = mixer.process(want);
		if (got <= 0)
			break;
		if (o.output)
			writer.write(mixer.get_mix_buffer(), got);
		frames += got;
	}
	core.player->stop();
	if (o.output) {
		bool write_ok = writer.finish();
		out.close();
		if (!write_ok || out.get_error() != 0) {
			printf("Error: cannot write %s\n", o.output);
			return 1;
		}
	}
	double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	double audio = (double)frames / o.rate;
	printf("frames: %lld\n", (long long)frames);
	printf("audio seconds: %.3f\n", audio);
	printf("wall seconds: %.3f\n", wall);
	printf("speed: %.1f x real time\n", wall > 0 ? audio / wall : 0.0);
	return 0;
}
