/*
 * Carries an edit command from the caller to its method and holds the helpers the commands share.
 * The caller sets a sample and perhaps a selection, can ask which number a command needs and in
 * what range, then calls run_command, which checks the sample, caches size and channels and hands
 * over to dispatch. A rebuilding command takes a new entry from begin_rebuild, fills it and passes
 * it to finish_rebuild. The caches are filled only in run_command, so queries made outside a
 * command read the store instead.
 */
#include "editing/sample_edit_ops.h"

namespace {

// Indexed by SampleEditCommand, so the order must follow the enum; a name inserted here alone
// would shift the later ones.
const char *command_names[SAMPLE_EDIT_COMMAND_COUNT] = {
	"Copy",
	"Cut",
	"Paste",
	"Trim",
	"PreLoop Cut",
	"PostLoop Cut",
	"Selection->Loop",
	"Align Loop by Resizing",
	"Unroll Loop",
	"Toggle Sign",
	"Toggle Depth",
	"Toggle Stereo",
	"Swap Stereo Chans",
	"Amplify",
	"Fade In",
	"Fade Out",
	"Center",
	"Reverse",
	"Fix Looping",
	"Resample (hz)",
	"Resample (Frames)",
	"Delay Left Channel",
	"Insert Silence at End",
	"Reverb",
	"Align Loop (ALL SAMPLES)",
	"Unroll Loop (ALL SAMPLES)",
};

} // namespace

const char *SampleEditOps::get_command_name(int p_command) {
	if (p_command < 0 || p_command >= SAMPLE_EDIT_COMMAND_COUNT)
		return "";
	return command_names[p_command];
}

SampleEditOps::SampleEditOps() {
	// Fetched once and possibly null: the range queries and run_command test it, while copy_frames
	// and begin_rebuild rely on that test.
	store = SampleManager::get_singleton();
}

int16_t *SampleEditOps::get_run(std::vector<int16_t> &p_run, int p_values) {
	// Grows but never shrinks, so later commands reuse the memory. Growing can move the data,
	// which makes a pointer from an earlier call on the same buffer stale.
	if ((int)p_run.size() < p_values)
		p_run.resize(p_values);
	return p_run.data();
}

void SampleEditOps::reverse_frames(int16_t *p_values, int p_frames, int p_channels) {
	// With 5 frames, 0 and 4 swap, then 1 and 3, and 2 stays. Left and right keep their places
	// inside a frame.
	for (int j = 0; j < p_frames / 2; j++) {
		for (int c = 0; c < p_channels; c++) {
			int16_t v = p_values[j * p_channels + c];
			p_values[j * p_channels + c] = p_values[(p_frames - 1 - j) * p_channels + c];
			p_values[(p_frames - 1 - j) * p_channels + c] = v;
		}
	}
}

bool SampleEditOps::copy_frames(Sample_ID p_from, int p_from_offset, Sample_ID p_to, int p_to_offset, int p_len) {
	// Overwrites run_a, so a caller must not keep its own data there across this call. After a
	// failure the target may be partly written and has to be discarded, as cmd_unroll_loop does.
	int16_t *run = get_run(run_a, RUN_FRAMES * channels);
	for (int done = 0; done < p_len; done += RUN_FRAMES) {
		// The last run takes the remainder: 40000 frames go as 16384, 16384 and 7232.
		int n = p_len - done < RUN_FRAMES ? p_len - done : RUN_FRAMES;
		if (store->read_frames(p_from, p_from_offset + done, n, run) || store->write_frames(p_to, p_to_offset + done, n, run))
			return true;
	}
	return false;
}

int SampleEditOps::get_peak(int p_first, int p_last) {
	int peak = 0;
	if (p_last < p_first)
		return peak;
	// Not the cached channels: get_command_value_range gets here outside run_command, when the
	// cache may describe another sample.
	int ch = store->is_stereo(sample) ? 2 : 1;
	for (int c = 0; c < ch; c++) {
		int16_t mn, mx;
		if (store->get_peaks(sample, c, p_first, p_last + 1, mn, mx))
			continue;
		// Negated as int, since 32768, the magnitude of -32768, does not fit in int16_t.
		if (-mn > peak)
			peak = -mn;
		if (mx > peak)
			peak = mx;
	}
	return peak;
}

// A selection may reach past a sample that shrank since it was made.
int SampleEditOps::sel_min() const {
	// Needs a non-null selection, so test selection_active() first. The result can equal size, one
	// past the last frame.
	int v = selection->get_min();
	return v > size ? size : v;
}

int SampleEditOps::sel_max() const {
	int v = selection->get_max();
	return v > size ? size : v;
}

void SampleEditOps::clear_selection() {
	if (selection)
		selection->clear();
}

int SampleEditOps::get_first_frame() {
	if (!selection_active())
		return 0;
	int len = store ? store->get_size(sample) : 0;
	int v = selection->get_min();
	// Stops at the last frame, unlike sel_min: in 100 frames, a selection starting at 120 gives
	// 99.
	return (len > 0 && v > len - 1) ? len - 1 : v;
}

int SampleEditOps::get_last_frame() {
	int len = store ? store->get_size(sample) : 0;
	if (!selection_active())
		return len - 1;
	int v = selection->get_max();
	return (len > 0 && v > len - 1) ? len - 1 : v;
}

int SampleEditOps::get_range_span() {
	if (!store || !store->check(sample))
		return 0;
	// Both ends are inclusive, so this is one less than the frame count: 10 to 20 gives 10. A
	// single frame, or a selection wholly past the end, gives 0, and run_command then does
	// nothing.
	int span = get_last_frame() - get_first_frame();
	return span < 0 ? 0 : span;
}

bool SampleEditOps::command_needs_value(int p_command) {
	// Keep in step with the cases of get_command_value_range; a command missing there is offered
	// only 0 to 1.
	switch (p_command) {
		case SAMPLE_EDIT_ALIGN_LOOP:
		case SAMPLE_EDIT_AMPLIFY:
		case SAMPLE_EDIT_FIX_LOOPING:
		case SAMPLE_EDIT_RESAMPLE_HZ:
		case SAMPLE_EDIT_RESAMPLE_FRAMES:
		case SAMPLE_EDIT_DELAY_LEFT:
		case SAMPLE_EDIT_INSERT_SILENCE:
			return true;
		default:
			return false;
	}
}

void SampleEditOps::get_command_value_range(int p_command, int &r_min, int &r_max, int &r_default) {
	r_min = 0;
	r_max = 1;
	r_default = 0;
	bool valid = store && store->check(sample);
	int len = valid ? store->get_size(sample) : 0;
	switch (p_command) {
		case SAMPLE_EDIT_ALIGN_LOOP:
			r_min = 2;
			r_max = 32;
			r_default = 8;
			break;
		case SAMPLE_EDIT_AMPLIFY: {
			r_min = 0;
			r_max = 1000;
			// The default is the percentage that lifts the peak to 32768: a peak of 16384 gives
			// 3276800 / 16384 = 200.
			int peak = valid ? get_peak(get_first_frame(), get_last_frame()) : 0;
			// a silent range has no normalising factor: offer unity
			r_default = peak > 0 ? 3276800 / peak : 100;
		} break;
		case SAMPLE_EDIT_FIX_LOOPING:
			r_min = 0;
			r_max = 100;
			r_default = 10;
			break;
		case SAMPLE_EDIT_RESAMPLE_HZ:
			r_min = 1;
			r_max = 256000;
			r_default = valid ? store->get_c5_freq(sample) : 0;
			break;
		case SAMPLE_EDIT_RESAMPLE_FRAMES:
			r_min = 0;
			r_max = MAX_RESAMPLE_FRAMES;
			r_default = len;
			break;
		case SAMPLE_EDIT_DELAY_LEFT:
			r_min = 0;
			r_max = 2 * len;
			r_default = 0;
			break;
		case SAMPLE_EDIT_INSERT_SILENCE:
			r_min = 0;
			r_max = MAX_SILENCE_FRAMES;
			r_default = 0;
			break;
		default:
			break;
	}
}

Sample_ID SampleEditOps::begin_rebuild(bool p_16bits, bool p_stereo, int p_len) {
	// The null id tells resample and cmd_unroll_loop to stop with the sample unchanged.
	if (p_len <= 0)
		return Sample_ID();
	return store->create(p_16bits, p_stereo, p_len);
}

void SampleEditOps::finish_rebuild(Sample_ID p_new, int p_loop_type, int p_loop_begin, int p_loop_end, int p_c5) {
	// Loop and rate go onto the new entry first, so the sample receives them together with the
	// data in the one move.
	store->set_loop_begin(p_new, p_loop_begin);
	store->set_loop_end(p_new, p_loop_end);
	store->set_loop_type(p_new, (SampleManager::LoopType)p_loop_type);
	store->set_c5_freq(p_new, p_c5);
	store->move(p_new, sample);
}

void SampleEditOps::run_command(int p_command, int p_value) {
	if (sample.is_null() || !store || !store->check(sample))
		return;
	if (get_range_span() == 0)
		return;
	// Must precede dispatch, as copy_frames and sel_min use these values unchecked. finish_rebuild
	// does not refresh them, so size still holds the old length after it.
	size = store->get_size(sample);
	channels = store->is_stereo(sample) ? 2 : 1;
	dispatch(p_command, p_value);
}

// p_value arrives unclamped, whatever range was offered, so a command checks its own limits, as
// resample does.
void SampleEditOps::dispatch(int p_command, int p_value) {
	switch (p_command) {
		case SAMPLE_EDIT_COPY: cmd_copy(); break;
		case SAMPLE_EDIT_CUT: cmd_cut(); break;
		case SAMPLE_EDIT_PASTE: cmd_paste(); break;
		case SAMPLE_EDIT_TRIM: cmd_trim(); break;
		case SAMPLE_EDIT_PRELOOP_CUT: cmd_preloop_cut(); break;
		case SAMPLE_EDIT_POSTLOOP_CUT: cmd_postloop_cut(); break;
		case SAMPLE_EDIT_SELECTION_TO_LOOP: cmd_selection_to_loop(); break;
		case SAMPLE_EDIT_ALIGN_LOOP: cmd_align_loop(p_value); break;
		case SAMPLE_EDIT_UNROLL_LOOP: cmd_unroll_loop(); break;
		case SAMPLE_EDIT_TOGGLE_SIGN: cmd_toggle_sign(); break;
		case SAMPLE_EDIT_TOGGLE_DEPTH: cmd_toggle_depth(); break;
		case SAMPLE_EDIT_TOGGLE_STEREO: cmd_toggle_stereo(); break;
		case SAMPLE_EDIT_SWAP_STEREO: cmd_swap_stereo(); break;
		case SAMPLE_EDIT_AMPLIFY: cmd_amplify(p_value); break;
		case SAMPLE_EDIT_FADE_IN: cmd_fade(true); break;
		case SAMPLE_EDIT_FADE_OUT: cmd_fade(false); break;
		case SAMPLE_EDIT_CENTER: cmd_center(); break;
		case SAMPLE_EDIT_REVERSE: cmd_reverse(); break;
		case SAMPLE_EDIT_FIX_LOOPING: cmd_fix_looping(p_value); break;
		case SAMPLE_EDIT_RESAMPLE_HZ: cmd_resample_hz(p_value); break;
		case SAMPLE_EDIT_RESAMPLE_FRAMES:
			resample(p_value, 0);
			break;
		case SAMPLE_EDIT_DELAY_LEFT: cmd_delay_left(p_value); break;
		case SAMPLE_EDIT_INSERT_SILENCE: cmd_insert_silence(p_value); break;
		default: break; // the rest belongs to the sample screen
	}
}
