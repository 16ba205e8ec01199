#ifndef MIXER_SOFT_VOICE_RUN_H
#define MIXER_SOFT_VOICE_RUN_H

#include <cstddef>
#include <cstdint>

#include "core/sample_manager.h"
#include "mixer/mixer_soft.h"
#include "mixer/mixer_soft_loops.h"

// One voice mixed for one call of frames: the sample's loop region, the
// call's gains, filter and sends, and the position as it goes through runs
// that each stay on one side of a loop boundary. Built and mixed at once,
// while the sample's data cannot move (under the audio lock).
class Mixer_Soft::VoiceRun {
public:
	// p_destination: stereo frames added to; null for the mix buffer at
	// its current fill (p_frames already limited to the room left there).
	VoiceRun(Mixer_Soft &r_mixer, Voice &r_voice, const SampleManager::View &p_sample, int p_frames, int32_t *p_destination);
	VoiceRun(const VoiceRun &) = delete;
	VoiceRun &operator=(const VoiceRun &) = delete;

	// Mixes the frames and leaves the voice at the position after them.
	void mix();

private:
	Mixer_Soft &mixer;
	Voice &voice;
	// the sample played (set_up_sample): another from a queued sample's
	// swap on
	const uint8_t *data;
	const uint8_t *data_end; // after the guard frame
	ptrdiff_t frame_bytes;
	int loop_begin;
	int loop_end;
	int c5_freq;
	uint8_t *const loop_unroll; // LOOP_UNROLL_BYTES of scratch
	bool filtered;
	bool sends;

	// the loop region; the whole data when the sample's loop is not used
	bool loop_used = false;
	bool ping_pong = false;
	int64_t size_pos = 0;
	int64_t region_begin = 0;
	int64_t region_end = 0;
	int64_t loop_len = 0;

	// the call's gain steps (RAMP_SCALE), whether the gains ramp, and
	// whether the voice is heard at all
	int32_t step_left = 0;
	int32_t step_right = 0;
	bool ramp = false;
	bool declicker = false;
	bool audible = false;
	bool linear = false;

	Mixer_Soft_Run run_state;
	Mixer_Soft_LoopFunc loop_nearest = nullptr;
	Mixer_Soft_LoopFunc loop_main = nullptr;
	int32_t *dst_base = nullptr;
	int chorus_base = 0;

	int64_t pos = 0;
	int64_t inc = 0; // changes only its sign
	bool backwards = false;
	int remaining = 0;
	int done = 0;
	int64_t max_run = 0; // longest run whose relative position fits 32 bits

	// The seam of a loop: frames from seam_pos to the loop end read the
	// loop's last frame followed by what the loop goes on with, whatever the
	// data holds after the loop: a forward loop its first two frames (its
	// first again for a loop of one frame), a ping-pong loop its last frame
	// again (as the guard frame of a loop ending at the data's end). With
	// linear interpolation the seam starts one frame before the end (that
	// frame leans toward what follows); nearest frame reads only a frame
	// exactly on the end from it.
	uint8_t seam[SEAM_FRAMES * MAX_FRAME_BYTES];
	bool seam_filled = false; // filled when a run first reaches it
	int64_t forward_end = 0; // the last position a forward run reaches
	int64_t seam_pos = 0;
	int64_t seam_base = 0; // where the seam's first frame lies

	void set_up_sample(const SampleManager::View &p_sample);
	void set_up_region(const SampleManager::View &p_sample);
	void set_up_seam();
	void set_up_gains(const ChunkSettings &p_settings, int p_frames);
	void set_up_filter(int p_frames);
	void set_up_sends(Mixer_Soft &r_mixer, bool p_sends);
	void select_loops(const SampleManager::View &p_sample);

	bool fading_in() const { return ramp && voice.click && declicker; }
	void start_fade_in(int &r_run);
	void end_fade_in();

	void mix_frames(Mixer_Soft_LoopFunc p_loop, const uint8_t *p_base, int64_t p_start, int p_count, int p_offset);
	void fill_seam();
	void mix_from_seam(int64_t p_start, int p_count, int p_offset);
	void mix_seamed(int64_t p_start, int p_count, int p_offset);
	void mix_one_shot_run(int p_run);

	bool mix_unrolled_loop();
	bool take_queued_sample();
	bool wrap_forward();
	bool wrap_backward();
	int next_run();
	void mix_run(int p_run);
	void advance(int p_run);
};

#endif
