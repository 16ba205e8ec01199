// Renders a module to 16-bit stereo WAV through the player and the software
// mixer, and reports how much faster than real time it ran.

#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "editing/tracker_core.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "song/song.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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

void put16(std::vector<uint8_t> &b, uint32_t v) {
	b.push_back(v & 0xFF);
	b.push_back((v >> 8) & 0xFF);
}

void put32(std::vector<uint8_t> &b, uint32_t v) {
	put16(b, v & 0xFFFF);
	put16(b, v >> 16);
}

bool write_wav(const char *p_path, const std::vector<int16_t> &p_frames, int p_rate) {
	uint32_t data_bytes = (uint32_t)(p_frames.size() * 2);
	std::vector<uint8_t> h;
	h.insert(h.end(), { 'R', 'I', 'F', 'F' });
	put32(h, 36 + data_bytes);
	h.insert(h.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
	put32(h, 16);
	put16(h, 1); // PCM
	put16(h, 2);
	put32(h, (uint32_t)p_rate);
	put32(h, (uint32_t)p_rate * 4);
	put16(h, 4);
	put16(h, 16);
	h.insert(h.end(), { 'd', 'a', 't', 'a' });
	put32(h, data_bytes);
	FILE *f = fopen(p_path, "wb");
	if (!f)
		return false;
	bool ok = fwrite(h.data(), 1, h.size(), f) == h.size();
	std::vector<uint8_t> le;
	le.reserve(data_bytes);
	for (int16_t s : p_frames)
		put16(le, (uint16_t)s);
	ok = ok && fwrite(le.data(), 1, le.size(), f) == le.size();
	return fclose(f) == 0 && ok;
}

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

	std::vector<int16_t> out;
	const int64_t limit = (int64_t)(o.seconds * o.rate);
	int64_t frames = 0;
	auto start = std::chrono::steady_clock::now();
	core.player->play_song();
	while (frames < limit && !core.player->song_end_reached()) {
		int want = (int)(limit - frames < 1024 ? limit - frames : 1024);
		int got = mixer.process(want);
		if (got <= 0)
			break;
		const int32_t *buf = mixer.get_mix_buffer();
		if (o.output) {
			for (int i = 0; i < got * 2; i++) {
				int32_t v = buf[i] >> 8;
				out.push_back((int16_t)(v > 32767 ? 32767 : (v < -32768 ? -32768 : v)));
			}
		}
		frames += got;
	}
	core.player->stop();
	if (o.output && !write_wav(o.output, out, o.rate)) {
		printf("Error: cannot write %s\n", o.output);
		return 1;
	}
	double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	double audio = (double)frames / o.rate;
	printf("frames: %lld\n", (long long)frames);
	printf("audio seconds: %.3f\n", audio);
	printf("wall seconds: %.3f\n", wall);
	printf("speed: %.1f x real time\n", wall > 0 ? audio / wall : 0.0);
	return 0;
}
