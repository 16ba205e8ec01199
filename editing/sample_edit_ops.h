#ifndef SAMPLE_EDIT_OPS_H
#define SAMPLE_EDIT_OPS_H

#include "core/sample_manager.h"
#include "editing/sample_selection.h"

#include <cstdint>
#include <vector>

enum SampleEditCommand {
	SAMPLE_EDIT_COPY = 0,
	SAMPLE_EDIT_CUT,
	SAMPLE_EDIT_PASTE,
	SAMPLE_EDIT_TRIM,
	SAMPLE_EDIT_PRELOOP_CUT,
	SAMPLE_EDIT_POSTLOOP_CUT,
	SAMPLE_EDIT_SELECTION_TO_LOOP,
	SAMPLE_EDIT_ALIGN_LOOP,
	SAMPLE_EDIT_UNROLL_LOOP,
	SAMPLE_EDIT_TOGGLE_SIGN,
	SAMPLE_EDIT_TOGGLE_DEPTH,
	SAMPLE_EDIT_TOGGLE_STEREO,
	SAMPLE_EDIT_SWAP_STEREO,
	SAMPLE_EDIT_AMPLIFY,
	SAMPLE_EDIT_FADE_IN,
	SAMPLE_EDIT_FADE_OUT,
	SAMPLE_EDIT_CENTER,
	SAMPLE_EDIT_REVERSE,
	SAMPLE_EDIT_FIX_LOOPING,
	SAMPLE_EDIT_RESAMPLE_HZ,
	SAMPLE_EDIT_RESAMPLE_FRAMES,
	SAMPLE_EDIT_DELAY_LEFT,
	SAMPLE_EDIT_INSERT_SILENCE,
	SAMPLE_EDIT_REVERB,
	SAMPLE_EDIT_ALIGN_ALL,
	SAMPLE_EDIT_UNROLL_ALL,
	SAMPLE_EDIT_COMMAND_COUNT
};

// Runs the numbered sample edit commands on one sample of the store, over
// its selection or the whole sample. Data moves in runs of frames; a result
// is built apart and takes the sample's place in one short hold of the audio
// lock, and in-place changes are written run by run.
class SampleEditOps {
public:
	enum {
		MAX_RESAMPLE_FRAMES = 67108864,
		MAX_SILENCE_FRAMES = 5242880 // frames one Insert Silence adds at most
	};

	static const char *get_command_name(int p_command);

private:
	SampleSelection *selection = nullptr;
	Sample_ID sample;
	Sample_ID clipboard;
	SampleManager *store;

	enum {
		RUN_FRAMES = 16384 // frames moved at a time
	};

	// the run's working values
	int size = 0;
	int channels = 1;
	std::vector<int16_t> run_a, run_b; // scratch runs, kept between commands

	int16_t *get_run(std::vector<int16_t> &p_run, int p_values);
	// reverses the order of p_frames interleaved frames of p_channels values
	static void reverse_frames(int16_t *p_values, int p_frames, int p_channels);
	// frames of p_from to p_to in runs, every channel (both have this sample's channel count)
	bool copy_frames(Sample_ID p_from, int p_from_offset, Sample_ID p_to, int p_to_offset, int p_len); // true = failed
	// the largest magnitude over every channel of frames p_first .. p_last
	int get_peak(int p_first, int p_last);
	bool selection_active() const { return selection && selection->is_active(); }
	int sel_min() const; // clamped to 0..size
	int sel_max() const;
	void clear_selection();

	// Replacement: build in a new entry, then copy into the sample's own id.
	Sample_ID begin_rebuild(bool p_16bits, bool p_stereo, int p_len);
	void finish_rebuild(Sample_ID p_new, int p_loop_type, int p_loop_begin, int p_loop_end, int p_c5);

	void dispatch(int p_command, int p_value);

	bool cmd_copy(); // false when nothing reached the clipboard
	void cmd_cut();
	void cmd_paste();
	void cmd_trim();
	void cmd_preloop_cut();
	void cmd_postloop_cut();
	void cmd_selection_to_loop();
	void cmd_toggle_sign();
	void cmd_toggle_depth();
	void cmd_toggle_stereo();
	void cmd_delay_left(int p_frames);
	void cmd_insert_silence(int p_frames);
	void cmd_swap_stereo();
	void cmd_amplify(int p_percent);
	void cmd_fade(bool p_in);
	void cmd_center();
	void cmd_reverse();
	void cmd_fix_looping(int p_percent);

	void resample(int p_frames, int p_lead);
	void cmd_resample_hz(int p_rate);
	void cmd_align_loop(int p_granularity);
	void cmd_unroll_loop();

public:
	void set_selection(SampleSelection *p_selection) { selection = p_selection; }
	void set_sample(Sample_ID p_sample) { sample = p_sample; }
	Sample_ID get_sample() const { return sample; }
	Sample_ID get_clipboard() const { return clipboard; }

	int get_first_frame();
	int get_last_frame();
	int get_range_span();

	static bool command_needs_value(int p_command);
	void get_command_value_range(int p_command, int &r_min, int &r_max, int &r_default);

	void run_command(int p_command, int p_value = 0);

	SampleEditOps();
};

#endif
