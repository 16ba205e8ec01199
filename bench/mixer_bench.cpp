// Mixes N looping voices for a fixed number of frames and prints the cost in
// nanoseconds per voice-frame (linear interpolation, volume ramps on): plain
// voices, voices through the resonant filter, and voices sent to the chorus
// and the reverb, side by side. Time is the thread's processor time, so other
// load on the machine counts as little as it can.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "drivers/mempool_malloc.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"

namespace {

const int MIX_RATE = 44100;
const int BENCH_FRAMES = 44100 * 10; // output frames per round
const int ROUNDS = 3;
const int SAMPLE_FRAMES = 20000;

// Processor time of this thread in nanoseconds.
double thread_ns() {
	timespec ts;
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
	return (double)ts.tv_sec * 1e9 + (double)ts.tv_nsec;
}

Sample_ID make_sample(SampleManager *p_sm, bool p_16bits, bool p_stereo) {
	Sample_ID id = p_sm->create(p_16bits, p_stereo, SAMPLE_FRAMES);
	int channels = p_stereo ? 2 : 1;
	if (p_16bits) {
		static int16_t data[SAMPLE_FRAMES * 2];
		for (int i = 0; i < SAMPLE_FRAMES * channels; i++) {
			data[i] = (int16_t)(sin(i * 0.0137) * 20000.0);
		}
		p_sm->store_data(id, 0, data, SAMPLE_FRAMES);
	} else {
		static int8_t data[SAMPLE_FRAMES * 2];
		for (int i = 0; i < SAMPLE_FRAMES * channels; i++) {
			data[i] = (int8_t)(sin(i * 0.0137) * 100.0);
		}
		p_sm->store_data(id, 0, data, SAMPLE_FRAMES);
	}
	p_sm->set_loop_begin(id, 1000);
	p_sm->set_loop_end(id, SAMPLE_FRAMES);
	p_sm->set_loop_type(id, SampleManager::LOOP_FORWARD);
	return id;
}

// Each tick changes every voice's volume; the tick interval is one call of
// 1024 frames, so every chunk ramps.
struct TickState {
	Mixer_Soft *mixer;
	int voices;
	int tick;
};

void tick_callback(void *p_userdata) {
	TickState *ts = (TickState *)p_userdata;
	ts->tick++;
	for (int v = 0; v < ts->voices; v++) {
		ts->mixer->set_voice_volume(v, ((ts->tick + v) & 1) ? 200 : 400);
	}
}

double run_case(SampleManager *p_sm, Sample_ID p_sample, int p_voices, bool p_filter, bool p_sends = false) {
	Mixer_Soft *mixer = new Mixer_Soft;
	mixer->set_mix_rate(MIX_RATE);
	mixer->set_interpolation(1);
	mixer->set_volume_ramp_enabled(true);
	mixer->set_effects_enabled(p_sends);
	TickState ts = { mixer, p_voices, 0 };
	mixer->set_process_callback(tick_callback, &ts);
	mixer->set_process_callback_interval(23220); // 1024 frames at 44100 Hz

	for (int v = 0; v < p_voices; v++) {
		mixer->setup_voice(v, p_sample, (v * 37) % 900);
		// spread of pitches around C-5, up to an octave up
		mixer->set_voice_frequency(v, Mixer::C5_FREQUENCY + (v * 523) % Mixer::C5_FREQUENCY);
		mixer->set_voice_panning(v, (v * 29) % 255);
		mixer->set_voice_volume(v, 300);
		if (p_filter) {
			mixer->set_voice_filter(v, true, 2000 + v * 10, 64);
		}
		if (p_sends) {
			mixer->set_voice_chorus_send(v, 64);
			mixer->set_voice_reverb_send(v, 96);
		}
	}
	(void)p_sm;

	// warm up
	for (int i = 0; i < 20; i++) {
		mixer->process(1024);
	}

	// the fastest of a few rounds, to keep other load on the machine out
	int64_t checksum = 0;
	double ns = 0;
	for (int round = 0; round < ROUNDS; round++) {
		double start = thread_ns();
		int left = BENCH_FRAMES;
		while (left > 0) {
			int done = mixer->process(left < 1024 ? left : 1024);
			checksum += mixer->get_mix_buffer()[0];
			left -= done;
		}
		double t = thread_ns() - start;
		if (round == 0 || t < ns) {
			ns = t;
		}
	}
	int active = mixer->get_active_voice_count();
	delete mixer;
	if (active != p_voices) {
		printf("  (only %i of %i voices active)\n", active, p_voices);
	}
	if (checksum == 1) {
		printf("\n");
	}
	return ns / ((double)BENCH_FRAMES * p_voices);
}

} // namespace

int main() {
	MemPool_Malloc mempool;
	SampleManager_MemPool sample_manager;

	struct Format {
		const char *name;
		bool is16;
		bool stereo;
	} formats[] = {
		{ "16-bit mono", true, false },
		{ "8-bit mono", false, false },
		{ "16-bit stereo", true, true },
		{ "8-bit stereo", false, true },
	};
	const int voice_counts[] = { 8, 32, 128 };

	printf("mixer_bench: %i frames at %i Hz (best of %i), linear interpolation, volume ramps\n", BENCH_FRAMES, MIX_RATE, ROUNDS);
	printf("ns/voice-frame         voices    plain  filtered  chorus+reverb\n");
	for (const Format &f : formats) {
		Sample_ID id = make_sample(&sample_manager, f.is16, f.stereo);
		for (int n : voice_counts) {
			double plain = run_case(&sample_manager, id, n, false);
			double filtered = run_case(&sample_manager, id, n, true);
			double sends = run_case(&sample_manager, id, n, false, true);
			printf("%-22s %6i %8.3f %9.3f %14.3f\n", f.name, n, plain, filtered, sends);
		}
		sample_manager.destroy(id);
	}
	return 0;
}
