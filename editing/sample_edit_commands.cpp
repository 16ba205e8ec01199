// Clipboard, loop-cut, format and value commands of SampleEditOps.

#include "editing/sample_edit_ops.h"

bool SampleEditOps::cmd_copy() {
	if (!selection_active())
		return false;
	int min = sel_min();
	int span = sel_max() - min;
	if (span <= 0)
		return false;
	bool bits16 = store->is_16bits(sample);
	bool stereo = channels == 2;
	if (clipboard.is_null() || !store->check(clipboard))
		clipboard = store->create(bits16, stereo, span);
	else
		store->recreate(clipboard, bits16, stereo, span);
	if (!store->check(clipboard) || store->get_size(clipboard) != span)
		return false;
	for (int i = 0; i < span; i++) {
		for (int c = 0; c < channels; c++)
			store->set_data(clipboard, i, get(min + i, c), c);
	}
	return true;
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
	Sample_ID n = begin_rebuild(store->is_16bits(sample), channels == 2, size - span);
	if (n.is_null())
		return;
	for (int f = 0; f < size - span; f++) {
		int src = f < min ? f : f + span;
		for (int c = 0; c < channels; c++)
			store->set_data(n, f, get(src, c), c);
	}
	int lt = store->get_loop_type(sample);
	int lb = store->get_loop_begin(sample), le = store->get_loop_end(sample);
	if (lt != 0) {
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
	clear_selection();
}

void SampleEditOps::cmd_paste() {
	if (!selection_active() || clipboard.is_null() || !store->check(clipboard))
		return;
	int at = sel_max();
	int clip = store->get_size(clipboard);
	if (clip <= 0)
		return;
	bool clip_stereo = store->is_stereo(clipboard);
	Sample_ID n = begin_rebuild(store->is_16bits(sample), channels == 2, size + clip);
	if (n.is_null())
		return;
	for (int f = 0; f < size + clip; f++) {
		for (int c = 0; c < channels; c++) {
			int16_t v;
			if (f < at)
				v = get(f, c);
			else if (f < at + clip)
				v = store->get_data(clipboard, f - at, clip_stereo ? c : 0);
			else
				v = get(f - clip, c);
			store->set_data(n, f, v, c);
		}
	}
	int lb = store->get_loop_begin(sample), le = store->get_loop_end(sample);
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
	for (int f = 0; f < span; f++) {
		for (int c = 0; c < channels; c++)
			store->set_data(n, f, get(min + f, c), c);
	}
	int lt = store->get_loop_type(sample);
	int lb = store->get_loop_begin(sample), le = store->get_loop_end(sample);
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
	if (lt == 0 || !(lb < le) || lb < 0 || lb >= size)
		return;
	Sample_ID n = begin_rebuild(store->is_16bits(sample), channels == 2, size - lb);
	if (n.is_null())
		return;
	for (int f = 0; f < size - lb; f++) {
		for (int c = 0; c < channels; c++)
			store->set_data(n, f, get(lb + f, c), c);
	}
	finish_rebuild(n, lt, 0, le - lb, store->get_c5_freq(sample));
	clear_selection();
}

void SampleEditOps::cmd_postloop_cut() {
	int lt = store->get_loop_type(sample);
	int lb = store->get_loop_begin(sample), le = store->get_loop_end(sample);
	if (lt == 0 || !(lb < le) || le <= 1 || le + 1 > size)
		return;
	Sample_ID n = begin_rebuild(store->is_16bits(sample), channels == 2, le + 1);
	if (n.is_null())
		return;
	for (int f = 0; f <= le; f++) {
		for (int c = 0; c < channels; c++)
			store->set_data(n, f, get(f, c), c);
	}
	finish_rebuild(n, lt, lb, le, store->get_c5_freq(sample));
	clear_selection();
}

void SampleEditOps::cmd_selection_to_loop() {
	if (!selection_active())
		return;
	if (store->get_loop_type(sample) == SampleManager::LOOP_NONE)
		store->set_loop_type(sample, SampleManager::LOOP_FORWARD);
	store->set_loop_begin(sample, sel_min());
	store->set_loop_end(sample, sel_max());
}

void SampleEditOps::cmd_toggle_sign() {
	Sample_ID n = begin_rebuild(store->is_16bits(sample), channels == 2, size);
	if (n.is_null())
		return;
	for (int f = 0; f < size; f++) {
		for (int c = 0; c < channels; c++)
			store->set_data(n, f, (int16_t)(uint16_t)(get(f, c) - 32768), c);
	}
	finish_rebuild(n, store->get_loop_type(sample), store->get_loop_begin(sample), store->get_loop_end(sample), store->get_c5_freq(sample));
}

void SampleEditOps::cmd_toggle_depth() {
	Sample_ID n = begin_rebuild(!store->is_16bits(sample), channels == 2, size);
	if (n.is_null())
		return;
	for (int f = 0; f < size; f++) {
		for (int c = 0; c < channels; c++)
			store->set_data(n, f, get(f, c), c);
	}
	finish_rebuild(n, store->get_loop_type(sample), store->get_loop_begin(sample), store->get_loop_end(sample), store->get_c5_freq(sample));
}

void SampleEditOps::cmd_toggle_stereo() {
	bool to_stereo = channels == 1;
	Sample_ID n = begin_rebuild(store->is_16bits(sample), to_stereo, size);
	if (n.is_null())
		return;
	for (int f = 0; f < size; f++) {
		if (to_stereo) {
			int16_t v = get(f, 0);
			store->set_data(n, f, v, 0);
			store->set_data(n, f, v, 1);
		} else {
			store->set_data(n, f, (int16_t)((get(f, 0) + get(f, 1)) / 2), 0);
		}
	}
	finish_rebuild(n, store->get_loop_type(sample), store->get_loop_begin(sample), store->get_loop_end(sample), store->get_c5_freq(sample));
}

void SampleEditOps::cmd_delay_left(int p_frames) {
	if (channels != 2 || p_frames < 0 || p_frames > 2 * size)
		return;
	int len = size + p_frames;
	Sample_ID n = begin_rebuild(store->is_16bits(sample), true, len);
	if (n.is_null())
		return;
	for (int f = 0; f < len; f++) {
		store->set_data(n, f, f >= p_frames ? get(f - p_frames, 0) : 0, 0);
		store->set_data(n, f, f < size ? get(f, 1) : 0, 1);
	}
	finish_rebuild(n, store->get_loop_type(sample), store->get_loop_begin(sample), store->get_loop_end(sample), store->get_c5_freq(sample));
	clear_selection();
}

void SampleEditOps::cmd_insert_silence(int p_frames) {
	if (p_frames <= 0 || p_frames > 5242880)
		return;
	Sample_ID n = begin_rebuild(store->is_16bits(sample), channels == 2, size + p_frames);
	if (n.is_null())
		return;
	for (int f = 0; f < size; f++) {
		for (int c = 0; c < channels; c++)
			store->set_data(n, f, get(f, c), c);
	}
	finish_rebuild(n, store->get_loop_type(sample), store->get_loop_begin(sample), store->get_loop_end(sample), store->get_c5_freq(sample));
}

void SampleEditOps::cmd_swap_stereo() {
	if (channels != 2)
		return;
	int last = get_last_frame();
	for (int f = get_first_frame(); f <= last; f++) {
		int16_t l = get(f, 0), r = get(f, 1);
		put(f, 0, r);
		put(f, 1, l);
	}
}

void SampleEditOps::cmd_amplify(int p_percent) {
	int last = get_last_frame();
	for (int f = get_first_frame(); f <= last; f++) {
		for (int c = 0; c < channels; c++)
			put(f, c, (int)((int64_t)get(f, c) * p_percent / 100));
	}
}

void SampleEditOps::cmd_fade(bool p_in) {
	int first = get_first_frame(), last = get_last_frame();
	int len = last - first;
	if (len <= 0)
		return;
	for (int f = first; f <= last; f++) {
		int w = p_in ? f - first : len - (f - first);
		for (int c = 0; c < channels; c++)
			put(f, c, (int)((int64_t)get(f, c) * w / len));
	}
}

void SampleEditOps::cmd_center() {
	int first = get_first_frame(), last = get_last_frame();
	int largest = -32768, smallest = 32767;
	for (int f = first; f <= last; f++) {
		for (int c = 0; c < channels; c++) {
			int v = get(f, c);
			if (v > largest)
				largest = v;
			if (v < smallest)
				smallest = v;
		}
	}
	if (largest == 32767 || smallest == -32768)
		return;
	int offset = (65535 - (largest - smallest)) / 2 - 32768 - smallest;
	for (int f = first; f <= last; f++) {
		for (int c = 0; c < channels; c++)
			put(f, c, get(f, c) + offset);
	}
}

void SampleEditOps::cmd_reverse() {
	int first = get_first_frame(), last = get_last_frame();
	for (int c = 0; c < channels; c++) {
		for (int i = 0; first + i < last - (last - first) / 2; i++) {
			int16_t a = get(first + i, c), b = get(last - i, c);
			put(first + i, c, b);
			put(last - i, c, a);
		}
	}
}

// Cross-fades the last n frames inside the loop (LE-n..LE-1) towards the n
// frames before the loop begin, so the jump back to the begin joins smoothly.
void SampleEditOps::cmd_fix_looping(int p_percent) {
	int lt = store->get_loop_type(sample);
	int lb = store->get_loop_begin(sample), le = store->get_loop_end(sample);
	if (lt == 0 || lb < 0 || lb >= le || le > size || p_percent < 0)
		return;
	int n = (int)((int64_t)p_percent * (le - lb) / 100);
	if (n > lb)
		n = lb;
	for (int c = 0; c < channels; c++) {
		for (int i = 0; i < n; i++) {
			double t = (double)i / n;
			int dst = le - n + i;
			double v = t * get(lb - n + i, c) + (1.0 - t) * get(dst, c);
			put(dst, c, (int)v);
		}
	}
}
