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

// The software mixer, remembering the tick length the player asks for, so
// that the render knows the frame at which each tick starts.
class TickMixer : public Mixer_Soft {
public:
	int tick_usec = 0;
	void set_process_callback_interval(int p_usec) override {
		tick_usec = p_usec;
		Mixer_Soft::set_process_callback_interval(p_usec);
	}
};

// Runs the player's ticks for the mixer and notes the frame at which the
// song end was first reported: the song ends where that tick starts.
struct TickClock {
	TickMixer *mixer = nullptr;
	Player *player = nullptr;
	int64_t tick_frame = 0; // frame at which the current tick started
	int64_t next_tick_frame = 0;
	int64_t end_frame = -1;

	static void tick(void *p_userdata) {
		TickClock &t = *(TickClock *)p_userdata;
		t.tick_frame = t.next_tick_frame;
		t.player->tick();
		if (t.end_frame < 0 && t.player->song_end_reached()) {
			t.end_frame = t.tick_frame;
		}
		// the mixer's own rounding of the interval
		int64_t frames = (int64_t)t.mixer->tick_usec * t.mixer->get_mix_rate() / 1000000;
		t.next_tick_frame += frames < 1 ? 1 : frames;
	}
};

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
	TickMixer mixer;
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
	TickClock clock;
	clock.mixer = &mixer;
	clock.player = core.player;
	mixer.set_process_callback(&TickClock::tick, &clock);
	// the song ends where it would start to repeat
	core.player->set_render_mode(true);
	core.player->play_song();
	while (frames < limit && clock.end_frame < 0) {
		int want = (int)(limit - frames < 1024 ? limit - frames : 1024);
		int got = mixer.process(want);
		if (got <= 0)
			break;
		if (clock.end_frame >= 0 && clock.end_frame < frames + got) {
			got = (int)(clock.end_frame > frames ? clock.end_frame - frames : 0);
		}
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
	if (clock.end_frame >= 0) {
		printf("song length: %.3f s\n", (double)clock.end_frame / o.rate);
	} else {
		printf("song length: more than %.3f s\n", audio);
	}
	printf("frames: %lld\n", (long long)frames);
	printf("audio seconds: %.3f\n", audio);
	printf("wall seconds: %.3f\n", wall);
	printf("speed: %.1f x real time\n", wall > 0 ? audio / wall : 0.0);
	return 0;
}
