#ifndef SAMPLE_EDIT_RUNS_H
#define SAMPLE_EDIT_RUNS_H

#include "editing/sample_edit_ops.h"

#include <vector>

// One sample edit command and the value it is run with.
struct SampleEditRun {
	int command, value;
};

// Every command of SampleEditOps that works on one sample, each with a value
// that changes a sample of p_frames frames (a paste wants a copy first).
inline std::vector<SampleEditRun> every_sample_edit(int p_frames) {
	return {
		{ SAMPLE_EDIT_COPY, 0 }, { SAMPLE_EDIT_PASTE, 0 }, { SAMPLE_EDIT_CUT, 0 }, { SAMPLE_EDIT_TRIM, 0 },
		{ SAMPLE_EDIT_PRELOOP_CUT, 0 }, { SAMPLE_EDIT_POSTLOOP_CUT, 0 }, { SAMPLE_EDIT_SELECTION_TO_LOOP, 0 },
		{ SAMPLE_EDIT_ALIGN_LOOP, 8 }, { SAMPLE_EDIT_UNROLL_LOOP, 0 }, { SAMPLE_EDIT_TOGGLE_SIGN, 0 },
		{ SAMPLE_EDIT_TOGGLE_DEPTH, 0 }, { SAMPLE_EDIT_TOGGLE_STEREO, 0 }, { SAMPLE_EDIT_SWAP_STEREO, 0 },
		{ SAMPLE_EDIT_AMPLIFY, 150 }, { SAMPLE_EDIT_FADE_IN, 0 }, { SAMPLE_EDIT_FADE_OUT, 0 }, { SAMPLE_EDIT_CENTER, 0 },
		{ SAMPLE_EDIT_REVERSE, 0 }, { SAMPLE_EDIT_FIX_LOOPING, 50 }, { SAMPLE_EDIT_RESAMPLE_HZ, 30000 },
		{ SAMPLE_EDIT_RESAMPLE_FRAMES, p_frames + 999 }, { SAMPLE_EDIT_DELAY_LEFT, p_frames / 100 },
		{ SAMPLE_EDIT_INSERT_SILENCE, p_frames / 5 },
	};
}

#endif
