// Why a sample edit command cannot run: the checks the edit operations make
// before they change anything, answered with a text for the status line.

#include "interface/sample_editor.h"

#include <cstdint>

namespace {

const char *const NO_SAMPLE = "No sample to edit";
const char *const NEEDS_SELECTION = "Select a range of the sample first";
const char *const EMPTY_SELECTION = "The selection is empty";
const char *const TOO_SHORT = "The sample is too short to edit";
const char *const EMPTY_CLIPBOARD = "Nothing to paste: the clipboard is empty";
const char *const NO_LOOP = "The sample has no loop";
const char *const NOTHING_AFTER_LOOP = "Nothing after the loop to cut";
const char *const NOTHING_BEFORE_LOOP = "No frames before the loop to cross-fade with";
const char *const NOT_PING_PONG = "The loop is not ping-pong";
const char *const LOOP_TOO_SHORT = "The loop is too short to unroll";
const char *const NOT_STEREO = "The sample is not stereo";
const char *const NO_RATE = "The sample has no C-5 rate";
const char *const TOO_LONG = "The result would be too long for a sample";
const char *const LENGTH_TOO_SMALL = "The new length must be at least 2 frames";

// Also the divide between a usable result and a degenerate one: value_refusal() applies it to a
// length typed in frames and to one worked out from a rate.
const int MIN_RESAMPLE_FRAMES = 2;
const int MAX_SHORT_LOOP = 127; // loops up to this long are aligned by scaling the whole sample

// Commands that work on the selected range itself. For these, command_refusal() turns down a
// missing selection before it looks at the length of the range.
bool needs_selection(int p_command) {
	switch (p_command) {
		case SAMPLE_EDIT_COPY:
		case SAMPLE_EDIT_CUT:
		case SAMPLE_EDIT_PASTE:
		case SAMPLE_EDIT_TRIM:
		case SAMPLE_EDIT_SELECTION_TO_LOOP:
			return true;
		default:
			return false;
	}
}

} // namespace

// Returns nullptr when the command may run, otherwise a constant text the caller must not free.
// The checks go from general to specific, so the later ones can read size, loop and rate knowing
// the sample exists.
const char *SampleEditor::command_refusal(int p_command) {
	if (current_sample.is_null() || !sample_manager || !sample_manager->check(current_sample))
		return NO_SAMPLE;
	switch (p_command) {
		// These are answered before the range tests, so neither an empty selection nor a very
		// short sample stops them.
		case SAMPLE_EDIT_REVERB:
			return sample_manager->get_c5_freq(current_sample) > 0 ? nullptr : NO_RATE;
		case SAMPLE_EDIT_ALIGN_ALL:
		case SAMPLE_EDIT_UNROLL_ALL:
			return nullptr; // every sample of the song, whatever is selected here
		default:
			break;
	}

	const int size = sample_manager->get_size(current_sample);
	if (needs_selection(p_command) && !selection.is_active())
		return NEEDS_SELECTION;
	// A span of zero has several causes. Without the need for a selection, an active one on a
	// sample of two or more frames is reported as empty; anything else means the sample is too
	// short.
	if (edit_ops.get_range_span() == 0) {
		if (needs_selection(p_command))
			return NEEDS_SELECTION;
		return selection.is_active() && size > 1 ? EMPTY_SELECTION : TOO_SHORT;
	}

	const int loop_type = sample_manager->get_loop_type(current_sample);
	const int lb = sample_manager->get_loop_begin(current_sample);
	const int le = sample_manager->get_loop_end(current_sample);
	// A loop type alone is not enough: the bounds must also lie in the sample and enclose at least
	// one frame. With 100 frames, 0 to 100 is valid, while 40 to 40 counts as no loop.
	const bool has_loop = loop_type != SampleManager::LOOP_NONE && lb >= 0 && lb < le && le <= size;
	const bool stereo = sample_manager->is_stereo(current_sample);

	switch (p_command) {
		case SAMPLE_EDIT_PASTE: {
			Sample_ID clip = edit_ops.get_clipboard();
			if (clip.is_null() || !sample_manager->check(clip) || sample_manager->get_size(clip) <= 0)
				return EMPTY_CLIPBOARD;
		} break;
		case SAMPLE_EDIT_PRELOOP_CUT:
			if (!has_loop || lb >= size)
				return NO_LOOP;
			break;
		case SAMPLE_EDIT_POSTLOOP_CUT:
			if (!has_loop)
				return NO_LOOP;
			// The loop end is exclusive, so with 100 frames an end of 100 leaves nothing to cut,
			// and an end of 99 leaves one frame.
			if (le <= 1 || le + 1 > size)
				return NOTHING_AFTER_LOOP;
			break;
		case SAMPLE_EDIT_ALIGN_LOOP:
			if (!has_loop)
				return NO_LOOP;
			break;
		case SAMPLE_EDIT_FIX_LOOPING:
			if (!has_loop)
				return NO_LOOP;
			if (lb == 0)
				return NOTHING_BEFORE_LOOP;
			break;
		case SAMPLE_EDIT_UNROLL_LOOP:
			// This tests the type and not has_loop, so a sample with no loop gets the same answer
			// as one with a forward loop. The bounds are then checked here, with two frames as the
			// minimum.
			if (loop_type != SampleManager::LOOP_PING_PONG)
				return NOT_PING_PONG;
			if (lb < 0 || le > size || le - lb < 2)
				return LOOP_TOO_SHORT;
			break;
		case SAMPLE_EDIT_SWAP_STEREO:
		case SAMPLE_EDIT_DELAY_LEFT:
			if (!stereo)
				return NOT_STEREO;
			break;
		// value_refusal() divides by this rate, so zero must be turned away here.
		case SAMPLE_EDIT_RESAMPLE_HZ:
			if (sample_manager->get_c5_freq(current_sample) <= 0)
				return NO_RATE;
			break;
		default:
			break;
	}
	return nullptr;
}

// Starts with command_refusal(), which the code below relies on for an existing sample, a positive
// rate and valid loop bounds.
const char *SampleEditor::value_refusal(int p_command, int p_value) {
	const char *reason = command_refusal(p_command);
	if (reason)
		return reason;
	// Held in 64 bits because the products below outgrow an int: 1,000,000 frames times 44100 is
	// 44.1 billion.
	const int64_t size = sample_manager->get_size(current_sample);
	switch (p_command) {
		case SAMPLE_EDIT_RESAMPLE_HZ: {
			// The length grows with the rate: 1000 frames at 22050 become 2000 at 44100. The
			// division rounds down.
			const int64_t frames = size * p_value / sample_manager->get_c5_freq(current_sample);
			if (frames > SampleEditOps::MAX_RESAMPLE_FRAMES)
				return TOO_LONG;
			if (frames < MIN_RESAMPLE_FRAMES)
				return LENGTH_TOO_SMALL;
		} break;
		case SAMPLE_EDIT_RESAMPLE_FRAMES:
			if (p_value < MIN_RESAMPLE_FRAMES)
				return LENGTH_TOO_SMALL;
			break;
		// The value multiplies the length only for short loops: 1000 frames with a 60-frame loop
		// and a value of 4 are measured as 4000 frames. Longer loops skip the limit.
		case SAMPLE_EDIT_ALIGN_LOOP: {
			const int64_t loop = sample_manager->get_loop_end(current_sample) - sample_manager->get_loop_begin(current_sample);
			if (loop <= MAX_SHORT_LOOP && size * p_value > SampleEditOps::MAX_RESAMPLE_FRAMES)
				return TOO_LONG;
		} break;
		default:
			break;
	}
	return nullptr;
}
