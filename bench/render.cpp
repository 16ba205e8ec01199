// Renders a module to 16-bit stereo WAV through the player and the software
// mixer, and reports how much faster than real time it ran.

#include "drivers/file_access.h"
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

void put16(uint8_t *p_dst, uint32_t p_value) {
	p_dst[0] = p_value & 0xFF;
	p_dst[1] = (p_value >> 8) & 0xFF;
}

void put32(uint8_t *p_dst, uint32_t p_value) {
	put16(p_dst, p_value & 0xFFFF);
	put16(p_dst + 2, p_value >> 16);
}

// The RIFF header of 16-bit stereo PCM data of p_data_bytes bytes.
bool write_wav_header(FILE *p_file, uint32_t p_data_bytes, int p_rate) {
	uint8_t h[44];
	memcpy(h, "RIFF", 4);
	put32(h + 4, 36 + p_data_bytes);
	memcpy(h + 8, "WAVEfmt ", 8);
	put32(h + 16, 16);
	put16(h + 20, 1); // PCM
	put16(h + 22, 2);
	put32(h + 24, (uint32_t)p_rate);
	put32(h + 28, (uint32_t)p_rate * 4);
	put16(h + 32, 4);
	put16(h + 34, 16);
	memcpy(h + 36, "data", 4);
	put32(h + 40, p_data_bytes);
	return fseek(p_file, 0, SEEK_SET) == 0 && fwrite(h, 1, sizeof(h), p_file) == sizeof(h);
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

	FILE *out = nullptr;
	if (o.output) {
		out = fopen(o.output, "wb");
		if (!out || !write_wav_header(out, 0, o.rate)) {
			printf("Error: cannot write %s\n", o.output);
			return 1;
		}
	}
	bool write_ok = true;
	uint8_t bytes[Mixer::MAX_PROCESS_FRAMES * 4];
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
		if (out) {
			for (int i = 0; i < got * 2; i++) {
				int32_t v = buf[i] >> 8;
				put16(bytes + i * 2, (uint16_t)(int16_t)(v > 32767 ? 32767 : (v < -32768 ? -32768 : v)));
			}
			write_ok = write_ok && fwrite(bytes, 4, (size_t)got, out) == (size_t)got;
		}
		frames += got;
	}
	core.player->stop();
	if (out) {
		write_ok = write_ok && frames * 4 <= 0xFFFFFFDBLL && write_wav_header(out, (uint32_t)(frames * 4), o.rate);
		write_ok = fclose(out) == 0 && write_ok;
		if (!write_ok) {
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
