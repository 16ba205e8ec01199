/*
 * Keeps samples in a fixed table of slots, where each used slot owns a pool block of interleaved
 * 8-bit or 16-bit frames, with one guard frame after the last, and an overview of the smallest and
 * largest values per run of frames. An id pairs a slot's address with a check number; most calls
 * turn it into a slot through resolve(), which reports a bad id, while check() and get_view() use
 * the silent find_slot(). The calls that write frames bring the data, then the overview, then the
 * guard frame up to date, in that order. recreate(), destroy() and move() change a slot under the
 * audio lock and pass the old memory to release(), which has it freed after that lock is let go.
 */
#include "mixer/sample_manager_mempool.h"

#include "core/audio_lock.h"
#include "core/error_macros.h"

#include <climits>
#include <cstring>
#include <new>

const SampleManager_MemPool::MemPool_Sample SampleManager_MemPool::foreign_slot;

namespace {

const int PEAK_VALUES = 2; // smallest, largest
// A scan starts its smallest value at VALUE_MAX and its largest at VALUE_MIN, so the first value
// read replaces both.
const int VALUE_MIN = -32768;
const int VALUE_MAX = 32767;
// 8-bit values are shown to callers in 16-bit units: -128 reads as -32768 and 127 as 32512.
// Writing shifts right by 8, so the low byte is lost: 1000 is stored as 3 and reads back as 768.
const int BITS8_SCALE = 256;
const int BITS8_SHIFT = 8;

// (in 64 bits: an 8-bit mono sample may be nearly INT_MAX frames long)
int64_t peak_blocks(int p_len) {
	// Rounds up, so a partly filled last block counts as one and a sample without frames has none.
	// get_peaks() uses the same rounding to find the first block that starts at or after a frame.
	return ((int64_t)p_len + SampleManager::PEAK_BLOCK_FRAMES - 1) / SampleManager::PEAK_BLOCK_FRAMES;
}

// The block of a sample of p_len frames: size + 1 frames (the last is the
// guard frame), zeroed. The zeros are written here, before any hold of the
// audio lock: memory the system hands out lazily would otherwise be found
// page by page while a write holds the lock.
MemPool_Handle alloc_block(bool p_16bits, bool p_stereo, int p_len) {
	MemPool_Wrapper *pool = MemPool_Wrapper::get_singleton();
	ERR_FAIL_COND_V(!pool, MemPool_Handle());
	int frame_bytes = (p_stereo ? 2 : 1) * (p_16bits ? 2 : 1);
	// Fits an int only because create() and recreate() refuse lengths of INT_MAX / frame_bytes or
	// more. For 16-bit stereo the longest is 536870910 frames, which gives 2147483644 bytes.
	int bytes = (p_len + 1) * frame_bytes;
	MemPool_Handle block = pool->alloc_mem(bytes);
	if (!block.is_null()) {
		MemPoolLock mem(block);
		if (mem.get())
			memset(mem.get(), 0, (size_t)bytes);
	}
	return block;
}

// A run inside frames 0 .. p_limit - 1, or a report of its first frame outside.
bool run_outside(int p_offset, int p_len, int p_limit) {
	// The sum is taken in 64 bits, so a large offset and length cannot wrap round to a value below
	// the limit. An empty run passes as long as its offset is not past p_limit.
	if (p_offset >= 0 && p_len >= 0 && (int64_t)p_offset + p_len <= p_limit)
		return false;
	// For a run that goes past the limit the number reported is the run's last frame: offset 90
	// with 20 frames and a limit of 100 reports 109. A negative offset or length is reported as it
	// is.
	int64_t bad = p_offset < 0 ? p_offset : (p_len < 0 ? p_len : (int64_t)p_offset + p_len - 1);
	_err_print_index(__FILE__, __LINE__, (int)bad, p_limit);
	return true;
}

// smallest and largest of p_count values p_stride apart
template <class T>
inline void scan_values(const T *p_values, int p_count, int p_stride, int &r_min, int &r_max) {
	// The caller's r_min and r_max take part in the comparison, so they must be set beforehand.
	// The results stay in the units of T; callers scale 8-bit ones afterwards.
	int mn = r_min, mx = r_max;
	if (p_stride == 1) {
		// the common case, apart so that it compiles to a tight loop
		for (int i = 0; i < p_count; i++) {
			int v = p_values[i];
			mn = v < mn ? v : mn;
			mx = v > mx ? v : mx;
		}
	} else {
		for (int i = 0; i < p_count; i++) {
			int v = p_values[(size_t)i * p_stride];
			mn = v < mn ? v : mn;
			mx = v > mx ? v : mx;
		}
	}
	r_min = mn;
	r_max = mx;
}

// The frame the guard frame copies, or -1 when it is silence.
int guard_source(int p_loop_type, int p_loop_begin, int p_loop_end, int p_size) {
	// Picks the same frame as fix_guard_frame() but reports nothing, so store_data() can ask
	// whether its run touched that frame. A forward loop whose begin equals the size has no frame
	// to copy and gives -1.
	if (p_loop_type == SampleManager::LOOP_NONE || p_loop_end != p_size)
		return -1;
	int src = p_loop_type == SampleManager::LOOP_FORWARD ? p_loop_begin : p_loop_end - 1;
	return src < p_size ? src : -1;
}

} // namespace

// The slot an id refers to, without any check of its state; ids that do not
// point into this table resolve to a record with an invalid index.
inline const SampleManager_MemPool::MemPool_Sample *SampleManager_MemPool::get_id_slot(Sample_ID p_id) const {
	if (p_id.is_null())
		return nullptr;
	// Compared as integers because an id may hold an address from outside the table. The remainder
	// test turns away addresses that fall inside a slot rather than on its start.
	uintptr_t base = (uintptr_t)&mempool_samples[0];
	uintptr_t addr = (uintptr_t)p_id.ref;
	if (addr < base || addr >= base + sizeof(mempool_samples) || (addr - base) % sizeof(MemPool_Sample) != 0)
		return &foreign_slot;
	return &mempool_samples[(addr - base) / sizeof(MemPool_Sample)];
}

// Every failure is reported and gives null. A destroyed sample fails on in_use; once create() has
// reused the slot, an old id fails on check_id, since each new sample takes the next number.
SampleManager_MemPool::MemPool_Sample *SampleManager_MemPool::resolve(Sample_ID p_id) {
	const MemPool_Sample *id_m = get_id_slot(p_id);
	ERR_FAIL_COND_V(!id_m, nullptr);
	ERR_FAIL_COND_V(id_m->index<0 || id_m->index>=MAX_MALLOC_SAMPLES, nullptr);
	ERR_FAIL_COND_V(!mempool_samples[id_m->index].in_use, nullptr);
	ERR_FAIL_COND_V(mempool_samples[id_m->index].check_id!=p_id.check_id, nullptr);
	return &mempool_samples[id_m->index];
}

// The slot of a valid id, or null; never reports.
inline const SampleManager_MemPool::MemPool_Sample *SampleManager_MemPool::find_slot(Sample_ID p_id) const {
	const MemPool_Sample *id_m = get_id_slot(p_id);
	if (!id_m || id_m->index < 0 || id_m->index >= MAX_MALLOC_SAMPLES)
		return nullptr;
	const MemPool_Sample &slot = mempool_samples[id_m->index];
	return slot.in_use && slot.check_id == p_id.check_id ? &slot : nullptr;
}

bool SampleManager_MemPool::check(Sample_ID p_id) {
	return find_slot(p_id) != nullptr;
}

// True says only that the id is valid; r_view.data can still be null and has to be tested.
bool SampleManager_MemPool::get_view(Sample_ID p_id, View &r_view) {
	const MemPool_Sample *s = find_slot(p_id);
	if (!s)
		return false;
	r_view.size = s->size;
	r_view.loop_begin = s->loop_begin;
	r_view.loop_end = s->loop_end;
	r_view.loop_type = (LoopType)s->loop_type;
	r_view.c5_freq = s->c5_freq;
	r_view.is_16bits = s->is_16bits;
	r_view.stereo = s->stereo;
	// This lock ends when the function returns. The pointer stays good only while the slot keeps
	// its block, so the caller should hold the audio lock for as long as it uses the view:
	// recreate(), destroy() and move() swap blocks under that lock.
	MemPoolLock block(s->mem_handle);
	r_view.data = block.get();
	return true;
}

// Returns true when the channel is refused, which lets callers leave at once. ALL_CHANNELS passes
// only where p_all_allowed says the caller can handle it.
bool SampleManager_MemPool::check_channel(const MemPool_Sample *p_slot, int p_channel, bool p_all_allowed) {
	if (p_all_allowed && p_channel == ALL_CHANNELS)
		return false;
	ERR_FAIL_COND_V(p_channel<0, true);
	if (p_slot->stereo) {
		ERR_FAIL_COND_V(p_channel>1, true);
	} else {
		ERR_FAIL_COND_V(p_channel>0, true);
	}
	return false;
}

// Clears the slot; the block and the overview it held are handed back for
// release(), so that no memory is freed while the audio thread waits.
SampleManager_MemPool::Released SampleManager_MemPool::reset_slot(MemPool_Sample *p_slot) {
	// index and check_id are left alone: index must go on matching the slot's place in the table,
	// and recreate() needs the old check_id to keep the caller's id working. The caller must pass
	// the result to release() or free it, as the slot no longer knows the memory.
	Released given{ p_slot->mem_handle, p_slot->peaks };
	p_slot->mem_handle = MemPool_Handle();
	p_slot->peaks = nullptr;
	p_slot->in_use = false;
	p_slot->loop_begin = 0;
	p_slot->loop_end = 0;
	p_slot->loop_type = LOOP_NONE;
	p_slot->c5_freq = DEFAULT_C5_FREQ;
	p_slot->size = 0;
	p_slot->is_16bits = false;
	p_slot->stereo = false;
	return given;
}

void SampleManager_MemPool::release(const Released &p_released) {
	if (p_released.block.is_null() && !p_released.peaks)
		return;
	// Queued instead of freed on the spot, since the caller may itself be running inside a longer
	// hold of the audio lock.
	released.push_back(p_released);
	call_after_audio_unlock(&SampleManager_MemPool::free_released, this);
}

// Plain function for the unlock callback; p_store is the store that release() registered. The
// destructor has to cancel with this same pair of function and pointer.
void SampleManager_MemPool::free_released(void *p_store) {
	static_cast<SampleManager_MemPool *>(p_store)->free_released_now();
}

void SampleManager_MemPool::free_released_now() {
	MemPool_Wrapper *pool = MemPool_Wrapper::get_singleton();
	for (const Released &r : released) {
		// Without a pool, or with a handle the pool no longer knows, the block is skipped, but the
		// overview is still deleted because it comes from new[] and not from the pool.
		if (pool && !r.block.is_null() && pool->is_mem_valid(r.block))
			pool->free_mem(r.block);
		delete[] r.peaks;
	}
	released.clear();
}

int16_t *SampleManager_MemPool::alloc_peaks(int p_len, bool p_stereo) {
	size_t count = (size_t)peak_blocks(p_len) * (p_stereo ? 2 : 1) * PEAK_VALUES;
	if (count == 0)
		return nullptr;
	// The zeros are already the right overview for a block that alloc_block() has just cleared.
	// Null, for an empty sample or when memory runs out, is allowed: update_peaks() then does
	// nothing and get_peaks() reads the frames themselves.
	return new (std::nothrow) int16_t[count]();
}

// Recomputes the overview blocks that frames p_from .. p_to - 1 touch, for
// one channel or all.
void SampleManager_MemPool::update_peaks(MemPool_Sample *p_slot, const void *p_data, int p_from, int p_to, int p_channel) {
	if (!p_slot->peaks || !p_data)
		return;
	// Cutting the range to the size keeps the guard frame out of the overview, even when
	// write_frames() or set_data() has just written it.
	if (p_to > p_slot->size)
		p_to = p_slot->size;
	if (p_from < 0)
		p_from = 0;
	if (p_from >= p_to)
		return;
	const int channels = p_slot->get_channels();
	const int c_first = p_channel == ALL_CHANNELS ? 0 : p_channel;
	const int c_end = p_channel == ALL_CHANNELS ? channels : p_channel + 1;
	// Each touched block is scanned in full, not just the changed frames, because the write may
	// have replaced the value that was the block's smallest or largest.
	for (int b = p_from / PEAK_BLOCK_FRAMES; b <= (p_to - 1) / PEAK_BLOCK_FRAMES; b++) {
		const int f_begin = b * PEAK_BLOCK_FRAMES;
		const int count = p_slot->size - f_begin > PEAK_BLOCK_FRAMES ? PEAK_BLOCK_FRAMES : p_slot->size - f_begin;
		for (int c = c_first; c < c_end; c++) {
			int mn = VALUE_MAX, mx = VALUE_MIN;
			const size_t first = (size_t)f_begin * channels + c;
			if (p_slot->is_16bits) {
				scan_values(static_cast<const int16_t *>(p_data) + first, count, channels, mn, mx);
			} else {
				scan_values(static_cast<const int8_t *>(p_data) + first, count, channels, mn, mx);
				mn *= BITS8_SCALE;
				mx *= BITS8_SCALE;
			}
			// Entries are ordered by block, then channel, then smallest before largest. Block 3,
			// channel 1 of a stereo sample is at (3 * 2 + 1) * 2 = 14 and 15.
			int16_t *entry = p_slot->peaks + ((size_t)b * channels + c) * PEAK_VALUES;
			entry[0] = (int16_t)mn;
			entry[1] = (int16_t)mx;
		}
	}
}

// Rewrites the guard frame from the loop settings: a copy of the loop-begin
// frame for a forward loop ending at the end, of the last frame for a
// ping-pong loop ending there, else silence.
void SampleManager_MemPool::fix_guard_frame(MemPool_Sample *p_slot) {
	MemPool_Wrapper *pool = MemPool_Wrapper::get_singleton();
	if (!pool)
		return;

	int src = -1;
	// The guard frame matters only to a loop that ends at the very end of the data, where
	// interpolation of the last frame reads one frame on. With size 100, a forward loop from 10 to
	// 100 copies frame 10 and a ping-pong loop copies frame 99.
	if (p_slot->loop_type != LOOP_NONE && p_slot->loop_end == p_slot->size) {
		src = p_slot->loop_type == LOOP_FORWARD ? p_slot->loop_begin : p_slot->loop_end - 1;
		if (src < 0 || src >= p_slot->size) {
			// a frame that does not exist reads as 0, reported like any bad frame
			for (int c = 0; c < p_slot->get_channels(); c++)
				_err_print_index(__FILE__, __LINE__, src, p_slot->size);
			src = -1;
		}
	}

	// Held for the few values written here, as the mixer may read the guard frame at any time
	// outside this hold.
	AudioLock lock;
	AudioLockProbe::count_frames(1);
	MemPoolLock block(p_slot->mem_handle);
	void *ptr = block.get();
	if (ptr) {
		int channels = p_slot->get_channels();
		for (int c = 0; c < channels; c++) {
			int guard = p_slot->size * channels + c;
			if (p_slot->is_16bits) {
				int16_t *data = static_cast<int16_t *>(ptr);
				data[guard] = src < 0 ? 0 : data[src * channels + c];
			} else {
				int8_t *data = static_cast<int8_t *>(ptr);
				data[guard] = src < 0 ? 0 : data[src * channels + c];
			}
		}
	}
}

// A length of 0 is accepted and gives a block with just the guard frame. The loop and C-5 fields
// are not set here; a reused slot has the defaults that reset_slot() left in it.
Sample_ID SampleManager_MemPool::create(bool p_16bits, bool p_stereo, int p_len) {
	ERR_FAIL_COND_V(p_len<0, Sample_ID());
	int frame_bytes = (p_stereo ? 2 : 1) * (p_16bits ? 2 : 1);
	// (len + 1) frames must fit the block size
	ERR_FAIL_COND_V(p_len>=INT_MAX/frame_bytes, Sample_ID());

	int empty_index = -1;
	for (int i = 0; i < MAX_MALLOC_SAMPLES; i++) {
		if (!mempool_samples[i].in_use) {
			empty_index = i;
			break;
		}
	}
	ERR_FAIL_COND_V(empty_index==-1, Sample_ID());

	MemPool_Sample *new_samp = &mempool_samples[empty_index];
	new_samp->mem_handle = alloc_block(p_16bits, p_stereo, p_len);
	// in_use has not been set yet, so a failed allocation leaves the slot free for the next call.
	ERR_FAIL_COND_V(new_samp->mem_handle.is_null(), Sample_ID());
	new_samp->is_16bits = p_16bits;
	new_samp->stereo = p_stereo;
	new_samp->size = p_len;
	new_samp->peaks = alloc_peaks(p_len, p_stereo);

	new_samp->index = empty_index;
	new_samp->in_use = true;
	new_samp->check_id = next_check_id++;
	// When the counter wraps round to 0 it moves on to 1, so 0 is not given out after a wrap.
	if (next_check_id == 0)
		next_check_id = 1;
	fix_guard_frame(new_samp);
	return Sample_ID(new_samp, new_samp->check_id);
}

// Gives an existing id new, silent data in another format or length. The loop settings and C-5
// rate go back to their defaults, so callers that want to keep them must set them again.
void SampleManager_MemPool::recreate(Sample_ID p_id, bool p_16bits, bool p_stereo, int p_len) {
	ERR_FAIL_COND(!check( p_id ));
	ERR_FAIL_COND(p_len<0);
	int frame_bytes = (p_stereo ? 2 : 1) * (p_16bits ? 2 : 1);
	ERR_FAIL_COND(p_len>=INT_MAX/frame_bytes);

	int which = get_id_slot(p_id)->index;
	ERR_FAIL_COND(which==-1);
	MemPool_Sample *samp = &mempool_samples[which];

	// the new block is made before and the old one freed after the hold
	MemPool_Handle block = alloc_block(p_16bits, p_stereo, p_len);
	int16_t *peaks = block.is_null() ? nullptr : alloc_peaks(p_len, p_stereo);
	Released old;
	{
		AudioLock lock;
		old = reset_slot(samp); // keeps check_id: the id stays valid
		// Without a new block the slot stays cleared: the old data is still released, the id stops
		// being valid and the error is reported below.
		if (!block.is_null()) {
			samp->mem_handle = block;
			samp->peaks = peaks;
			samp->is_16bits = p_16bits;
			samp->stereo = p_stereo;
			samp->size = p_len;
			samp->index = which;
			samp->in_use = true;
		}
	}
	release(old);
	ERR_FAIL_COND(samp->mem_handle.is_null());
	fix_guard_frame(samp);
}

void SampleManager_MemPool::destroy(Sample_ID p_id) {
	// check() comes first because get_id_slot() does not look at the slot's state and gives null
	// for a null id.
	MemPool_Sample *smp = check(p_id) ? &mempool_samples[get_id_slot(p_id)->index] : nullptr;
	ERR_FAIL_COND(!smp);
	Released old;
	{
		AudioLock lock;
		old = reset_slot(smp);
	}
	release(old);
}

// Hands p_from's data and settings to p_to without copying frames. p_to's id stays valid and its
// former memory is released; p_from's id is invalid afterwards. Moving a sample onto itself is
// refused, as it would release the block being kept.
void SampleManager_MemPool::move(Sample_ID p_from, Sample_ID p_to) {
	MemPool_Sample *src = resolve(p_from);
	MemPool_Sample *dst = resolve(p_to);
	if (!src || !dst || src == dst)
		return;
	Released old;
	{
		AudioLock lock;
		old = Released{ dst->mem_handle, dst->peaks };
		dst->mem_handle = src->mem_handle;
		dst->peaks = src->peaks;
		dst->is_16bits = src->is_16bits;
		dst->stereo = src->stereo;
		dst->size = src->size;
		dst->loop_begin = src->loop_begin;
		dst->loop_end = src->loop_end;
		dst->loop_type = src->loop_type;
		dst->c5_freq = src->c5_freq;
		// Must be emptied before reset_slot(), which would otherwise return the block and overview
		// that dst now owns.
		src->mem_handle = MemPool_Handle();
		src->peaks = nullptr;
		reset_slot(src); // holds nothing any more
	}
	release(old);
}

void SampleManager_MemPool::set_c5_freq(Sample_ID p_id, int p_freq) {
	MemPool_Sample *s = resolve(p_id);
	if (!s)
		return;
	// A rate of 0 can therefore be stored; the mixer's take_queued_sample() converts the voice's
	// frequency only when the new rate is above 0.
	s->c5_freq = p_freq < 0 ? 0 : p_freq;
}

void SampleManager_MemPool::set_loop_begin(Sample_ID p_id, int p_begin) {
	MemPool_Sample *s = resolve(p_id);
	if (!s)
		return;
	// Limited by the size alone and not by the loop end, so begin and end can be set in either
	// order. A begin at or past the end is kept, and the mixer's set_up_region() then plays the
	// sample without its loop.
	s->loop_begin = p_begin < 0 ? 0 : (p_begin > s->size ? s->size : p_begin);
	fix_guard_frame(s);
}

void SampleManager_MemPool::set_loop_end(Sample_ID p_id, int p_end) {
	MemPool_Sample *s = resolve(p_id);
	if (!s)
		return;
	s->loop_end = p_end < 0 ? 0 : (p_end > s->size ? s->size : p_end);
	fix_guard_frame(s);
}

void SampleManager_MemPool::set_loop_type(Sample_ID p_id, LoopType p_type) {
	MemPool_Sample *s = resolve(p_id);
	if (!s)
		return;
	// The type decides whether the guard frame is a copy or silence, so it is rewritten even when
	// the loop points have not changed.
	s->loop_type = p_type;
	fix_guard_frame(s);
}

// Takes raw frames in the sample's own width and channel layout, with no conversion. A run that is
// too long is cut at the last frame without a report, and the guard frame cannot be written this
// way.
void SampleManager_MemPool::store_data(Sample_ID p_id, int p_offset, const void *p_data, int p_len) {
	MemPool_Sample *s = resolve(p_id);
	if (!s)
		return;
	ERR_FAIL_COND(!p_data);
	if (p_offset < 0 || p_offset > s->size)
		return;
	if (p_len > s->size - p_offset)
		p_len = s->size - p_offset;
	if (p_len < 1)
		return;

	{
		MemPoolLock block(s->mem_handle);
		if (!block.is_locked())
			return;
		char *data = static_cast<char *>(block.get());
		ERR_FAIL_COND(!data);
		int frame_bytes = s->get_frame_bytes();
		AudioLockProbe::count_frames(p_len);
		memcpy(data + (size_t)p_offset * frame_bytes, p_data, (size_t)p_len * frame_bytes);
		update_peaks(s, data, p_offset, p_offset + p_len, ALL_CHANNELS);
	}

	// keep the guard frame in step with the frame it copies
	int src = guard_source(s->loop_type, s->loop_begin, s->loop_end, s->size);
	// With size 100 and a forward loop from 10 to 100, storing frames 0 to 49 touches frame 10 and
	// so rewrites the guard frame, while storing 50 to 99 does not. A source of -1 never matches,
	// since p_offset is at least 0 here.
	if (src >= p_offset && src < p_offset + p_len)
		fix_guard_frame(s);
}

// Copies raw frames like store_data(). When the run is cut at the end of the sample, the rest of
// p_dest is left as it was and the caller is not told.
void SampleManager_MemPool::read_data(Sample_ID p_id, int p_offset, void *p_dest, int p_len) {
	MemPool_Sample *s = resolve(p_id);
	if (!s)
		return;
	ERR_FAIL_COND(!p_dest);
	if (p_offset < 0 || p_offset > s->size)
		return;
	if (p_len > s->size - p_offset)
		p_len = s->size - p_offset;
	if (p_len < 1)
		return;

	MemPoolLock block(s->mem_handle);
	const char *data = static_cast<const char *>(block.get());
	if (data) {
		int frame_bytes = s->get_frame_bytes();
		AudioLockProbe::count_frames(p_len);
		memcpy(p_dest, data + (size_t)p_offset * frame_bytes, (size_t)p_len * frame_bytes);
	}
}

// Returns true on failure, with p_dest untouched. The output is in 16-bit units whatever the
// storage: interleaved for ALL_CHANNELS, otherwise p_len packed values of the one channel.
bool SampleManager_MemPool::read_frames(Sample_ID p_id, int p_offset, int p_len, int16_t *p_dest, int p_channel) {
	MemPool_Sample *s = resolve(p_id);
	if (!s)
		return true;
	ERR_FAIL_COND_V(!p_dest, true);
	if (check_channel(s, p_channel, true) || run_outside(p_offset, p_len, s->size))
		return true;
	if (p_len == 0)
		return false;

	MemPoolLock block(s->mem_handle);
	const void *data = block.get();
	if (!data)
		return true;
	AudioLockProbe::count_frames(p_len);
	const int channels = s->get_channels();
	const size_t first = (size_t)p_offset * channels;
	if (p_channel == ALL_CHANNELS || channels == 1) {
		const size_t values = (size_t)p_len * channels;
		if (s->is_16bits) {
			memcpy(p_dest, static_cast<const int16_t *>(data) + first, values * sizeof(int16_t));
		} else {
			const int8_t *src = static_cast<const int8_t *>(data) + first;
			for (size_t i = 0; i < values; i++)
				p_dest[i] = (int16_t)(src[i] * BITS8_SCALE);
		}
		return false;
	}
	if (s->is_16bits) {
		const int16_t *src = static_cast<const int16_t *>(data) + first + p_channel;
		for (int i = 0; i < p_len; i++)
			p_dest[i] = src[(size_t)i * channels];
	} else {
		const int8_t *src = static_cast<const int8_t *>(data) + first + p_channel;
		for (int i = 0; i < p_len; i++)
			p_dest[i] = (int16_t)(src[(size_t)i * channels] * BITS8_SCALE);
	}
	return false;
}

bool SampleManager_MemPool::write_frames(Sample_ID p_id, int p_offset, int p_len, const int16_t *p_src, int p_channel) {
	MemPool_Sample *s = resolve(p_id);
	if (!s)
		return true;
	ERR_FAIL_COND_V(!p_src, true);
	// The limit is one frame higher than in read_frames(), so a run may write the guard frame too.
	if (check_channel(s, p_channel, true) || run_outside(p_offset, p_len, s->size + 1))
		return true;
	if (p_len == 0)
		return false;

	MemPoolLock block(s->mem_handle);
	void *data = block.get();
	if (!data)
		return true;
	const int channels = s->get_channels();
	const int per_frame = p_channel == ALL_CHANNELS ? channels : 1;
	const int c_first = p_channel == ALL_CHANNELS ? 0 : p_channel;
	// The audio lock is taken anew for each step, which bounds how long the audio thread can be
	// kept waiting. The price is that the mixer may play a run that is only partly written.
	for (int done = 0; done < p_len; done += WRITE_STEP_FRAMES) {
		const int n = p_len - done < WRITE_STEP_FRAMES ? p_len - done : WRITE_STEP_FRAMES;
		const int16_t *from = p_src + (size_t)done * per_frame;
		const size_t first = (size_t)(p_offset + done) * channels + c_first;
		{
			AudioLock lock;
			AudioLockProbe::count_frames(n);
			if (s->is_16bits) {
				int16_t *to = static_cast<int16_t *>(data) + first;
				// Also true for channel 0 of a mono sample, where the values lie side by side just
				// as with ALL_CHANNELS.
				if (per_frame == channels) {
					memcpy(to, from, (size_t)n * channels * sizeof(int16_t));
				} else {
					for (int i = 0; i < n; i++)
						to[(size_t)i * channels] = from[i];
				}
			} else {
				int8_t *to = static_cast<int8_t *>(data) + first;
				if (per_frame == channels) {
					for (size_t i = 0; i < (size_t)n * channels; i++)
						to[i] = (int8_t)(from[i] >> BITS8_SHIFT);
				} else {
					for (int i = 0; i < n; i++)
						to[(size_t)i * channels] = (int8_t)(from[i] >> BITS8_SHIFT);
				}
			}
		}
		// Done after the audio lock is let go, because the scan covers whole blocks and the View
		// given to the mixer carries no overview.
		update_peaks(s, data, p_offset + done, p_offset + done + n, p_channel);
	}

	// as set_data frame by frame: writing the last frame or the loop-begin
	// frame brings the guard frame up to date, unless the run wrote it itself
	const int end = p_offset + p_len;
	// For size 100, a run over frames 90 to 100 keeps the guard value it brought, while one over
	// 90 to 99 has the guard frame rebuilt. Without a loop that rebuild writes silence over any
	// value set there before.
	const bool wrote_guard = end > s->size;
	const bool wrote_last = p_offset <= s->size - 1 && s->size - 1 < end;
	const bool wrote_begin = s->loop_type != LOOP_NONE && s->loop_begin < s->size - 1 && p_offset <= s->loop_begin && s->loop_begin < end;
	if (!wrote_guard && (wrote_last || wrote_begin))
		fix_guard_frame(s);
	return false;
}

bool SampleManager_MemPool::get_peaks(Sample_ID p_id, int p_channel, int p_from, int p_to, int16_t &r_min, int16_t &r_max) {
	MemPool_Sample *s = resolve(p_id);
	if (!s)
		return true;
	if (check_channel(s, p_channel, false) || run_outside(p_from, p_to - p_from, s->size))
		return true;
	// An empty range passes run_outside() but has no smallest or largest value, so it is refused
	// here.
	ERR_FAIL_COND_V(p_to<=p_from, true);

	MemPoolLock block(s->mem_handle);
	const void *data = block.get();
	if (!data)
		return true;
	const int channels = s->get_channels();
	int mn = VALUE_MAX, mx = VALUE_MIN;
	auto scan_frames = [&](int p_a, int p_b) {
		if (p_b <= p_a)
			return;
		AudioLockProbe::count_frames(p_b - p_a);
		// Scanned apart from mn and mx, which are already in 16-bit units, so that only the raw
		// 8-bit results are scaled.
		int lo = VALUE_MAX, hi = VALUE_MIN;
		const size_t first = (size_t)p_a * channels + p_channel;
		if (s->is_16bits) {
			scan_values(static_cast<const int16_t *>(data) + first, p_b - p_a, channels, lo, hi);
		} else {
			scan_values(static_cast<const int8_t *>(data) + first, p_b - p_a, channels, lo, hi);
			lo *= BITS8_SCALE;
			hi *= BITS8_SCALE;
		}
		mn = lo < mn ? lo : mn;
		mx = hi > mx ? hi : mx;
	};
	// whole blocks from the overview, the frames around them one by one
	const int first_block = (int)peak_blocks(p_from);
	const int end_block = p_to / PEAK_BLOCK_FRAMES;
	if (!s->peaks || first_block >= end_block) {
		scan_frames(p_from, p_to);
	} else {
		scan_frames(p_from, first_block * PEAK_BLOCK_FRAMES);
		AudioLockProbe::count_frames(end_block - first_block); // an entry counts as one frame
		const int16_t *entry = s->peaks + ((size_t)first_block * channels + p_channel) * PEAK_VALUES;
		// Steps over the other channel's entries to reach the same channel in the next block.
		const size_t stride = (size_t)channels * PEAK_VALUES;
		for (int b = first_block; b < end_block; b++, entry += stride) {
			if (entry[0] < mn)
				mn = entry[0];
			if (entry[1] > mx)
				mx = entry[1];
		}
		scan_frames(end_block * PEAK_BLOCK_FRAMES, p_to);
	}
	r_min = (int16_t)mn;
	r_max = (int16_t)mx;
	return false;
}

int SampleManager_MemPool::get_loop_begin(Sample_ID p_id) {
	MemPool_Sample *s = resolve(p_id);
	// -1 cannot be mistaken for a stored value, as the setter keeps loop points at 0 or above.
	return s ? s->loop_begin : -1;
}

int SampleManager_MemPool::get_loop_end(Sample_ID p_id) {
	MemPool_Sample *s = resolve(p_id);
	return s ? s->loop_end : -1;
}

SampleManager::LoopType SampleManager_MemPool::get_loop_type(Sample_ID p_id) {
	MemPool_Sample *s = resolve(p_id);
	return s ? (LoopType)s->loop_type : LOOP_NONE;
}

int SampleManager_MemPool::get_c5_freq(Sample_ID p_id) {
	MemPool_Sample *s = resolve(p_id);
	// 0 is returned for a bad id but can also be a stored rate, so the value alone does not tell
	// the two apart.
	return s ? s->c5_freq : 0;
}

int SampleManager_MemPool::get_size(Sample_ID p_id) {
	MemPool_Sample *s = resolve(p_id);
	return s ? s->size : 0;
}

bool SampleManager_MemPool::is_16bits(Sample_ID p_id) {
	MemPool_Sample *s = resolve(p_id);
	return s ? s->is_16bits : false;
}

bool SampleManager_MemPool::is_stereo(Sample_ID p_id) {
	MemPool_Sample *s = resolve(p_id);
	return s ? s->stereo : false;
}

// Returns true when the id is bad or there is no pool; otherwise the pool's own result is passed
// on.
bool SampleManager_MemPool::lock_data(Sample_ID p_id) {
	MemPool_Sample *s = resolve(p_id);
	if (!s || !MemPool_Wrapper::get_singleton())
		return true;
	return MemPool_Wrapper::get_singleton()->lock_mem(s->mem_handle);
}

// Meant for use between lock_data() and unlock_data(). Writes through this pointer reach neither
// the overview nor the guard frame.
void *SampleManager_MemPool::get_data_ptr(Sample_ID p_id) {
	MemPool_Sample *s = resolve(p_id);
	if (!s || !MemPool_Wrapper::get_singleton())
		return nullptr;
	return MemPool_Wrapper::get_singleton()->get_mem(s->mem_handle);
}

void SampleManager_MemPool::unlock_data(Sample_ID p_id) {
	MemPool_Sample *s = resolve(p_id);
	if (!s || !MemPool_Wrapper::get_singleton())
		return;
	// The handle is looked up again here, so the sample must not be recreated or moved between
	// lock_data() and this call, or the block unlocked would not be the one that was locked.
	MemPool_Wrapper::get_singleton()->unlock_mem(s->mem_handle);
}

int16_t SampleManager_MemPool::get_data(Sample_ID p_id, int p_index, int p_channel) {
	MemPool_Sample *s = resolve(p_id);
	if (!s)
		return 0;
	// The guard frame cannot be read here, although set_data() accepts its index.
	ERR_FAIL_INDEX_V(p_index, s->size, 0);
	if (check_channel(s, p_channel, false))
		return 0;

	MemPoolLock block(s->mem_handle);
	if (!block.is_locked())
		return 0;
	void *ptr = block.get();
	ERR_FAIL_COND_V(ptr==0, 0);
	AudioLockProbe::count_frames(1);
	// Frames are interleaved: frame 5, channel 1 of a stereo sample is value 11.
	int pos = p_index * s->get_channels() + p_channel;
	if (s->is_16bits)
		return static_cast<int16_t *>(ptr)[pos];
	return (int16_t)(static_cast<int8_t *>(ptr)[pos] * BITS8_SCALE);
}

void SampleManager_MemPool::set_data(Sample_ID p_id, int p_index, int16_t p_data, int p_channel) {
	MemPool_Sample *s = resolve(p_id);
	if (!s)
		return;
	ERR_FAIL_INDEX(p_index, s->size + 1);
	if (check_channel(s, p_channel, false))
		return;

	if (!MemPool_Wrapper::get_singleton())
		return;
	{
		MemPoolLock block(s->mem_handle);
		if (!block.is_locked())
			return;
		void *ptr = block.get();
		ERR_FAIL_COND(ptr==0);
		int pos = p_index * s->get_channels() + p_channel;
		{
			AudioLock lock;
			AudioLockProbe::count_frames(1);
			if (s->is_16bits)
				static_cast<int16_t *>(ptr)[pos] = p_data;
			else
				static_cast<int8_t *>(ptr)[pos] = (int8_t)(p_data >> BITS8_SHIFT);
		}
		// For the guard frame's index this does nothing, since the range is cut to the size and
		// ends up empty.
		update_peaks(s, ptr, p_index, p_index + 1, p_channel);
	}

	// writing the last frame or the loop-begin frame brings the guard frame
	// up to date; a write to the guard frame itself stays
	if (p_index == s->size - 1 || (s->loop_type != LOOP_NONE && p_index == s->loop_begin && s->loop_begin < s->size - 1))
		fix_guard_frame(s);
}

// resolve() and find_slot() go from a slot to the table through its index, so each must equal the
// slot's own position before the first id is made.
SampleManager_MemPool::SampleManager_MemPool() {
	for (int i = 0; i < MAX_MALLOC_SAMPLES; i++)
		mempool_samples[i].index = i;
}

SampleManager_MemPool::~SampleManager_MemPool() {
	// Cancelled first, so that a pending callback cannot run on a store that no longer exists.
	// Whatever it would have freed is still in the list and goes with the rest below.
	cancel_after_audio_unlock(&SampleManager_MemPool::free_released, this);
	for (int i = MAX_MALLOC_SAMPLES - 1; i >= 0; i--) {
		Released r = reset_slot(&mempool_samples[i]);
		if (!r.block.is_null() || r.peaks)
			released.push_back(r);
	}
	free_released_now();
}
