// Clipboard, loop-cut, format and value commands of SampleEditOps.

#include "editing/sample_edit_ops.h"

#include "core/audio_lock.h"

namespace {

const int VALUE_MIN = -32768;
const int VALUE_MAX = 32767;
const int SIGN_FLIP = 32768;
const int PERCENT = 100;

// Saturates to the 16-bit range, so 40000 becomes 32767 instead of wrapping to a negative value.
int16_t clamp_value(int p_value) {
	return (int16_t)(p_value > VALUE_MAX ? VALUE_MAX : (p_value < VALUE_MIN ? VALUE_MIN : p_value));
}

} // namespace

// Returns true once the whole selection is on the clipboard; cmd_cut relies on this before it
// removes anything.
bool SampleEditOps::cmd_copy() {
	if (!selection_active())
		return false;
	int min = sel_min();
	int span = sel_max() - min;
	if (span <= 0)
		return false;
	bool bits16 = store->is_16bits(sample);
	bool stereo = channels == 2;
	// A live clipboard entry is resized under its own id; a new one is created just when there is
	// none.
	if (clipboard.is_null() || !store->check(clipboard))
		clipboard = store->create(bits16, stereo, span);
	else
		store->recreate(clipboard, bits16, stereo, span);
	// A failed allocation shows up as an invalid entry or a wrong size, so both are tested before
	// frames are copied.
	if (!store->check(clipboard) || store->get_size(clipboard) != span)
		return false;
	// copy_frames reports failure as true, hence the negation.
	return !copy_frames(sample, min, clipboard, 0, span);
}

void SampleEditOps::cmd_cut() {
	if (!selection_active())
		return;
	int min = sel_min(), max = sel_max();
	int span = max - min;
	if (span <= 0)
		return;
	if (!cmd_copy())
		return; // what is cut must be on the clipboard
	// The result is built in a new entry, so a failure part way leaves the sample as it was.
	// Cutting 20..30 out of 100 frames keeps 0..19, moves 30..99 to 20 and gives 90 frames.
	Sample_ID n = begin_rebuild(store->is_16bits(sample), channels == 2, size - span);
	if (n.is_null())
		return;
	if (copy_frames(sample, 0, n, 0, min) || copy_frames(sample, max, n, min, size - max)) {
		store->destroy(n);
		return;
	}
	int lt = store->get_loop_type(sample);
	int lb = store->get_loop_begin(sample), le = store->get_loop_end(sample);
	if (lt != 0) {
		// A loop with an edge inside the cut is dropped. One around it shrinks and one after it
		// moves: with 20..30 cut, 10..50 becomes 10..40 and 40..60 becomes 30..50.
		if ((lb >= min && lb < max) || (le >= min && le < max)) {
			lt = 0;
			lb = le = 0;
		} else {
			if (lb >= max)
				lb -= span;
			if (le >= max)
				le -= span;
		}
	} else {
		lb = le = 0;
	}
	finish_rebuild(n, lt, lb, le, store->get_c5_freq(sample));
	// The selected frames are gone, so the old range would mark unrelated sound.
	clear_selection();
}

void SampleEditOps::cmd_paste() {
	if (!selection_active() || clipboard.is_null() || !store->check(clipboard))
		return;
	// The clip goes in after the selection, which is kept rather than replaced.
	int at = sel_max();
	int clip = store->get_size(clipboard);
	if (clip <= 0)
		return;
	bool clip_stereo = store->is_stereo(clipboard);
	Sample_ID n = begin_rebuild(store->is_16bits(sample), channels == 2, size + clip);
	if (n.is_null())
		return;
	// Leaves a gap of clip frames: with 100 frames, a paste at 30 and a clip of 10, frames 30..99
	// move to 40.
	bool failed = copy_frames(sample, 0, n, 0, at) || copy_frames(sample, at, n, at + clip, size - at);
	// a mono clipboard fills both channels of a stereo sample
	int16_t *run = get_run(run_a, RUN_FRAMES);
	for (int c = 0; c < channels && !failed; c++) {
		for (int done = 0; done < clip && !failed; done += RUN_FRAMES) {
			int k = clip - done < RUN_FRAMES ? clip - done : RUN_FRAMES;
			// Goes channel by channel through 16-bit values, so the clipboard may differ from the
			// sample in depth and channels. A stereo clip pasted into a mono sample gives just its
			// first channel.
			failed = store->read_frames(clipboard, done, k, run, clip_stereo ? c : 0) || store->write_frames(n, at + done, k, run, c);
		}
	}
	if (failed) {
		store->destroy(n);
		return;
	}
	int lb = store->get_loop_begin(sample), le = store->get_loop_end(sample);
	// An edge exactly at the paste point stays. With 10 frames pasted at 30, a loop 10..50 grows
	// to 10..60, while 10..30 is unchanged.
	if (lb > at)
		lb += clip;
	if (le > at)
		le += clip;
	finish_rebuild(n, store->get_loop_type(sample), lb, le, store->get_c5_freq(sample));
}

void SampleEditOps::cmd_trim() {
	if (!selection_active())
		return;
	int min = sel_min(), max = sel_max();
	int span = max - min;
	Sample_ID n = begin_rebuild(store->is_16bits(sample), channels == 2, span);
	if (n.is_null())
		return;
	if (copy_frames(sample, min, n, 0, span)) {
		store->destroy(n);
		return;
	}
	int lt = store->get_loop_type(sample);
	int lb = store->get_loop_begin(sample), le = store->get_loop_end(sample);
	// The loop survives if both edges lie in min..max - 1, and is then counted from the new start:
	// trimming to 20..60 turns a loop 30..50 into 10..30.
	if (min <= lb && lb < max && min <= le && le < max) {
		lb -= min;
		le -= min;
	} else {
		lt = 0;
		lb = le = 0;
	}
	finish_rebuild(n, lt, lb, le, store->get_c5_freq(sample));
	clear_selection();
}

void SampleEditOps::cmd_preloop_cut() {
	int lt = store->get_loop_type(sample);
	int lb = store->get_loop_begin(sample), le = store->get_loop_end(sample);
	// Needs a real loop that begins inside the sample; otherwise there is no point to cut at.
	if (lt == 0 || !(lb < le) || lb < 0 || lb >= size)
		return;
	Sample_ID n = begin_rebuild(store->is_16bits(sample), channels == 2, size - lb);
	if (n.is_null())
		return;
	if (copy_frames(sample, lb, n, 0, size - lb)) {
		store->destroy(n);
		return;
	}
	// The loop begin becomes frame 0. A loop 30..80 in 100 frames ends up as 0..50 in 70 frames.
	finish_rebuild(n, lt, 0, le - lb, store->get_c5_freq(sample));
	clear_selection();
}

void SampleEditOps::cmd_postloop_cut() {
	int lt = store->get_loop_type(sample);
	int lb = store->get_loop_begin(sample), le = store->get_loop_end(sample);
	// The frame at the loop end is kept as well, so it has to exist. A loop end of 80 leaves
	// frames 0..80, 81 in number.
	if (lt == 0 || !(lb < le) || le <= 1 || le + 1 > size)
		return;
	Sample_ID n = begin_rebuild(store->is_16bits(sample), channels == 2, le + 1);
	if (n.is_null())
		return;
	if (copy_frames(sample, 0, n, 0, le + 1)) {
		store->destroy(n);
		return;
	}
	finish_rebuild(n, lt, lb, le, store->get_c5_freq(sample));
	clear_selection();
}

void SampleEditOps::cmd_selection_to_loop() {
	if (!selection_active())
		return;
	// the mixer reads the loop of a playing sample
	AudioLock lock;
	// A loop type already chosen is kept; just a sample without a loop gets a forward one.
	if (store->get_loop_type(sample) == SampleManager::LOOP_NONE)
		store->set_loop_type(sample, SampleManager::LOOP_FORWARD);
	store->set_loop_begin(sample, sel_min());
	store->set_loop_end(sample, sel_max());
}

void SampleEditOps::cmd_toggle_sign() {
	Sample_ID n = begin_rebuild(store->is_16bits(sample), channels == 2, size);
	if (n.is_null())
		return;
	// Frames are interleaved, so a run needs room for the values of both channels when the sample
	// is stereo.
	int16_t *run = get_run(run_a, RUN_FRAMES * channels);
	for (int done = 0; done < size; done += RUN_FRAMES) {
		int k = size - done < RUN_FRAMES ? size - done : RUN_FRAMES;
		if (store->read_frames(sample, done, k, run)) {
			store->destroy(n);
			return;
		}
		// Subtracting 32768 and keeping 16 bits flips the top bit: 0 becomes -32768 and -1 becomes
		// 32767. Doing it twice gives back the original.
		for (int i = 0; i < k * channels; i++)
			run[i] = (int16_t)(uint16_t)(run[i] - SIGN_FLIP);
		store->write_frames(n, done, k, run);
	}
	finish_rebuild(n, store->get_loop_type(sample), store->get_loop_begin(sample), store->get_loop_end(sample), store->get_c5_freq(sample));
}

void SampleEditOps::cmd_toggle_depth() {
	Sample_ID n = begin_rebuild(!store->is_16bits(sample), channels == 2, size);
	if (n.is_null())
		return;
	// the 16-bit view does the conversion: 16 to 8 keeps the high byte
	if (copy_frames(sample, 0, n, 0, size)) {
		store->destroy(n);
		return;
	}
	// The number of frames has not changed, so the loop points still fit.
	finish_rebuild(n, store->get_loop_type(sample), store->get_loop_begin(sample), store->get_loop_end(sample), store->get_c5_freq(sample));
}

void SampleEditOps::cmd_toggle_stereo() {
	bool to_stereo = channels == 1;
	Sample_ID n = begin_rebuild(store->is_16bits(sample), to_stereo, size);
	if (n.is_null())
		return;
	// Either side may be the stereo one, so both buffers are sized for two channels.
	int16_t *in = get_run(run_a, RUN_FRAMES * 2);
	int16_t *out = get_run(run_b, RUN_FRAMES * 2);
	for (int done = 0; done < size; done += RUN_FRAMES) {
		int k = size - done < RUN_FRAMES ? size - done : RUN_FRAMES;
		if (store->read_frames(sample, done, k, in)) {
			store->destroy(n);
			return;
		}
		// To stereo, the value is doubled into both channels. To mono, the two are averaged; the
		// sum is taken as int, so two values of 32767 do not overflow. Halves round towards zero.
		for (int i = 0; i < k; i++) {
			if (to_stereo)
				out[2 * i] = out[2 * i + 1] = in[i];
			else
				out[i] = (int16_t)((in[2 * i] + in[2 * i + 1]) / 2);
		}
		store->write_frames(n, done, k, out);
	}
	finish_rebuild(n, store->get_loop_type(sample), store->get_loop_begin(sample), store->get_loop_end(sample), store->get_c5_freq(sample));
}

void SampleEditOps::cmd_delay_left(int p_frames) {
	if (channels != 2 || p_frames < 0 || p_frames > 2 * size)
		return;
	// The entry grows by the delay so that the end of the left channel fits. With 100 frames and a
	// delay of 10, the left fills 10..109 and the right 0..99.
	int len = size + p_frames;
	Sample_ID n = begin_rebuild(store->is_16bits(sample), true, len);
	if (n.is_null())
		return;
	// the new entry is silent: the left channel moves later, the right stays
	int16_t *run = get_run(run_a, RUN_FRAMES);
	for (int done = 0; done < size; done += RUN_FRAMES) {
		int k = size - done < RUN_FRAMES ? size - done : RUN_FRAMES;
		// One buffer serves both channels, so the left must be written before the right is read.
		if (store->read_frames(sample, done, k, run, 0) || store->write_frames(n, p_frames + done, k, run, 0) ||
				store->read_frames(sample, done, k, run, 1) || store->write_frames(n, done, k, run, 1)) {
			store->destroy(n);
			return;
		}
	}
	finish_rebuild(n, store->get_loop_type(sample), store->get_loop_begin(sample), store->get_loop_end(sample), store->get_c5_freq(sample));
	clear_selection();
}

void SampleEditOps::cmd_insert_silence(int p_frames) {
	if (p_frames <= 0 || p_frames > MAX_SILENCE_FRAMES)
		return;
	Sample_ID n = begin_rebuild(store->is_16bits(sample), channels == 2, size + p_frames);
	if (n.is_null())
		return;
	// The old frames go to the start and the extra length stays at the end, so the loop points
	// need no shift.
	if (copy_frames(sample, 0, n, 0, size)) {
		store->destroy(n);
		return;
	}
	finish_rebuild(n, store->get_loop_type(sample), store->get_loop_begin(sample), store->get_loop_end(sample), store->get_c5_freq(sample));
}

// In-place changes: each run of frames first .. last is read, changed and
// written back, one short hold of the audio lock a run. p_change gets the
// run's first frame, its frame count and its interleaved values.
template <class Change>
static void change_in_place(SampleManager *p_store, Sample_ID p_id, int p_first, int p_last, int16_t *p_run, int p_run_frames, Change p_change) {
	// p_last is included. Frames 0..9 in runs of 4 are handled as 4, 4 and 2.
	for (int f = p_first; f <= p_last; f += p_run_frames) {
		int k = p_last - f + 1 < p_run_frames ? p_last - f + 1 : p_run_frames;
		// A failed read ends the work, and runs already written stay changed.
		if (p_store->read_frames(p_id, f, k, p_run))
			return;
		p_change(f, k, p_run);
		p_store->write_frames(p_id, f, k, p_run);
	}
}

void SampleEditOps::cmd_swap_stereo() {
	if (channels != 2)
		return;
	change_in_place(store, sample, get_first_frame(), get_last_frame(), get_run(run_a, RUN_FRAMES * 2), RUN_FRAMES,
			[](int, int p_k, int16_t *p_v) {
				for (int i = 0; i < p_k; i++) {
					int16_t l = p_v[2 * i];
					p_v[2 * i] = p_v[2 * i + 1];
					p_v[2 * i + 1] = l;
				}
			});
}

void SampleEditOps::cmd_amplify(int p_percent) {
	const int ch = channels;
	// The product is taken in 64 bits before the division. At 200 percent, 20000 becomes 40000 and
	// is held at 32767, while 100 percent changes nothing.
	change_in_place(store, sample, get_first_frame(), get_last_frame(), get_run(run_a, RUN_FRAMES * ch), RUN_FRAMES,
			[=](int, int p_k, int16_t *p_v) {
				for (int i = 0; i < p_k * ch; i++)
					p_v[i] = clamp_value((int)((int64_t)p_v[i] * p_percent / PERCENT));
			});
}

void SampleEditOps::cmd_fade(bool p_in) {
	int first = get_first_frame(), last = get_last_frame();
	// The distance between the outer frames, one less than their number, so that the weight
	// reaches both 0 and full. A single frame would divide by zero and is left alone.
	int len = last - first;
	if (len <= 0)
		return;
	const int ch = channels;
	change_in_place(store, sample, first, last, get_run(run_a, RUN_FRAMES * ch), RUN_FRAMES,
			[=](int p_f, int p_k, int16_t *p_v) {
				for (int i = 0; i < p_k; i++) {
					int f = p_f + i;
					// The weight comes from the position in the whole range, so it carries on
					// smoothly from run to run. Fading in over frames 0..4 gives 0, 1, 2, 3 and 4
					// quarters.
					int w = p_in ? f - first : len - (f - first);
					for (int c = 0; c < ch; c++)
						p_v[i * ch + c] = clamp_value((int)((int64_t)p_v[i * ch + c] * w / len));
				}
			});
}

void SampleEditOps::cmd_center() {
	int first = get_first_frame(), last = get_last_frame();
	int largest = VALUE_MIN, smallest = VALUE_MAX;
	// The extremes are taken over both channels of a stereo sample, so they move by the same
	// offset and keep their relation. The end passed to get_peaks is one past the last frame.
	for (int c = 0; c < channels; c++) {
		int16_t mn, mx;
		if (store->get_peaks(sample, c, first, last + 1, mn, mx))
			return;
		if (mx > largest)
			largest = mx;
		if (mn < smallest)
			smallest = mn;
	}
	// A range touching either limit is left unchanged.
	if (largest == VALUE_MAX || smallest == VALUE_MIN)
		return;
	// Leaves equal room above and below. Peaks of -1000 and 3000 give 30767 - 32768 + 1000 =
	// -1001, which moves them to -2001 and 1999.
	const int offset = (65535 - (largest - smallest)) / 2 - 32768 - smallest;
	const int ch = channels;
	change_in_place(store, sample, first, last, get_run(run_a, RUN_FRAMES * ch), RUN_FRAMES,
			[=](int, int p_k, int16_t *p_v) {
				for (int i = 0; i < p_k * ch; i++)
					p_v[i] = clamp_value(p_v[i] + offset);
			});
}

void SampleEditOps::cmd_reverse() {
	int first = get_first_frame(), last = get_last_frame();
	// frame first + i trades places with frame last - i: runs from both
	// ends, each reversed and written where the other was
	int pairs = (last - first) - (last - first) / 2;
	int16_t *head = get_run(run_a, RUN_FRAMES * channels);
	int16_t *tail = get_run(run_b, RUN_FRAMES * channels);
	// With an odd number of frames the middle one stays: frames 0..4 make two pairs, and 0..5 make
	// three.
	for (int i = 0; i < pairs; i += RUN_FRAMES) {
		int k = pairs - i < RUN_FRAMES ? pairs - i : RUN_FRAMES;
		// The tail run ends at last - i. With last 9 and a run of 4, the first tail covers 6..9.
		// The pairs stop at the middle, so the two runs do not overlap.
		int head_at = first + i, tail_at = last - i - k + 1;
		if (store->read_frames(sample, head_at, k, head) || store->read_frames(sample, tail_at, k, tail))
			return;
		reverse_frames(head, k, channels);
		reverse_frames(tail, k, channels);
		// Both runs were read before either is written, or the first write would destroy what the
		// second needs.
		store->write_frames(sample, head_at, k, tail);
		store->write_frames(sample, tail_at, k, head);
	}
}

// Cross-fades the last n frames inside the loop (LE-n..LE-1) towards the n
// frames before the loop begin, so the jump back to the begin joins smoothly.
void SampleEditOps::cmd_fix_looping(int p_percent) {
	int lt = store->get_loop_type(sample);
	int lb = store->get_loop_begin(sample), le = store->get_loop_end(sample);
	if (lt == 0 || lb < 0 || lb >= le || le > size || p_percent < 0)
		return;
	// The fade length is a share of the loop length, multiplied in 64 bits so that long loops do
	// not overflow.
	int n = (int)((int64_t)p_percent * (le - lb) / PERCENT);
	// There must be n frames before the loop begin to fade towards. A loop 100..300 at 75 percent
	// asks for 150 and gets 100.
	if (n > lb)
		n = lb;
	if (n <= 0)
		return;
	// the n frames before the loop begin and the last n inside the loop; a
	// fade longer than the loop reads frames it has already changed, so
	// then the whole stretch is read at once
	const bool apart = le - n >= lb;
	// For a loop 100..300 and n = 50, frames 50..99 are blended into 250..299.
	const int src_at = lb - n, dst_at = le - n;
	int16_t *src = get_run(run_a, apart ? n : le - src_at);
	// When the ranges overlap, dst points into the same buffer. A loop 100..120 with n = 40 reads
	// 60..119 at once, and dst starts 20 values in.
	int16_t *dst = apart ? get_run(run_b, n) : src + (dst_at - src_at);
	for (int c = 0; c < channels; c++) {
		if (store->read_frames(sample, src_at, apart ? n : le - src_at, src, c) || (apart && store->read_frames(sample, dst_at, n, dst, c)))
			return;
		// The weight of the source rises from 0 to (n - 1) / n: with n = 4 it is 0, 0.25, 0.5 and
		// 0.75. The fade thus starts on the untouched sound and ends close to what comes before
		// the loop begin. The ascending order matters for overlapping ranges, where later sources
		// are values changed earlier in this loop.
		for (int i = 0; i < n; i++) {
			double t = (double)i / n;
			double v = t * src[i] + (1.0 - t) * dst[i];
			dst[i] = clamp_value((int)v);
		}
		store->write_frames(sample, dst_at, n, dst, c);
	}
}
