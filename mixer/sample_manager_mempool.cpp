#include "mixer/sample_manager_mempool.h"

#include "core/audio_lock.h"
#include "core/error_macros.h"

#include <climits>
#include <cstring>

const SampleManager_MemPool::MemPool_Sample SampleManager_MemPool::foreign_slot;

// The slot an id refers to, without any check of its state; ids that do not
// point into this table resolve to a record with an invalid index.
inline const SampleManager_MemPool::MemPool_Sample *SampleManager_MemPool::get_id_slot(Sample_ID p_id) const {
	if (p_id.is_null())
		return nullptr;
	uintptr_t base = (uintptr_t)&mempool_samples[0];
	uintptr_t addr = (uintptr_t)p_id.ref;
	if (addr < base || addr >= base + sizeof(mempool_samples) || (addr - base) % sizeof(MemPool_Sample) != 0)
		return &foreign_slot;
	return &mempool_samples[(addr - base) / sizeof(MemPool_Sample)];
}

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
	MemPoolLock block(s->mem_handle);
	r_view.data = block.get();
	return true;
}

void SampleManager_MemPool::reset_slot(MemPool_Sample *p_slot) {
	MemPool_Wrapper *pool = MemPool_Wrapper::get_singleton();
	if (pool && !p_slot->mem_handle.is_null() && pool->is_mem_valid(p_slot->mem_handle))
		pool->free_mem(p_slot->mem_handle);
	p_slot->mem_handle = MemPool_Handle();
	p_slot->in_use = false;
	p_slot->loop_begin = 0;
	p_slot->loop_end = 0;
	p_slot->loop_type = LOOP_NONE;
	p_slot->c5_freq = DEFAULT_C5_FREQ;
	p_slot->size = 0;
	p_slot->is_16bits = false;
	p_slot->stereo = false;
}

// Sets the format and allocates size + 1 frames (the last is the guard frame).
bool SampleManager_MemPool::alloc_slot_block(MemPool_Sample *p_slot, bool p_16bits, bool p_stereo, int p_len) {
	MemPool_Wrapper *pool = MemPool_Wrapper::get_singleton();
	ERR_FAIL_COND_V(!pool, true);
	p_slot->is_16bits = p_16bits;
	p_slot->stereo = p_stereo;
	p_slot->size = p_len;
	p_slot->mem_handle = pool->alloc_mem((p_len + 1) * p_slot->get_frame_bytes());
	if (p_slot->mem_handle.is_null()) {
		p_slot->size = 0;
		return true;
	}
	return false;
}

// Rewrites the guard frame from the loop settings: a copy of the loop-begin
// frame for a forward loop ending at the end, of the last frame for a
// ping-pong loop ending there, else silence.
void SampleManager_MemPool::fix_guard_frame(MemPool_Sample *p_slot) {
	MemPool_Wrapper *pool = MemPool_Wrapper::get_singleton();
	if (!pool)
		return;

	int src = -1;
	if (p_slot->loop_type != LOOP_NONE && p_slot->loop_end == p_slot->size) {
		src = p_slot->loop_type == LOOP_FORWARD ? p_slot->loop_begin : p_slot->loop_end - 1;
		if (src < 0 || src >= p_slot->size) {
			// a frame that does not exist reads as 0, reported like any bad frame
			for (int c = 0; c < p_slot->get_channels(); c++)
				_err_print_index(__FILE__, __LINE__, src, p_slot->size);
			src = -1;
		}
	}

	AudioLock lock;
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

// The frame the guard frame copies, or -1 when it is silence.
static int guard_source(int p_loop_type, int p_loop_begin, int p_loop_end, int p_size) {
	if (p_loop_type == SampleManager::LOOP_NONE || p_loop_end != p_size)
		return -1;
	int src = p_loop_type == SampleManager::LOOP_FORWARD ? p_loop_begin : p_loop_end - 1;
	return src < p_size ? src : -1;
}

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
	alloc_slot_block(new_samp, p_16bits, p_stereo, p_len);
	ERR_FAIL_COND_V(new_samp->mem_handle.is_null(), Sample_ID());

	new_samp->index = empty_index;
	new_samp->in_use = true;
	new_samp->check_id = next_check_id++;
	if (next_check_id == 0)
		next_check_id = 1;
	fix_guard_frame(new_samp);
	return Sample_ID(new_samp, new_samp->check_id);
}

void SampleManager_MemPool::recreate(Sample_ID p_id, bool p_16bits, bool p_stereo, int p_len) {
	ERR_FAIL_COND(!check( p_id ));
	ERR_FAIL_COND(p_len<0);
	int frame_bytes = (p_stereo ? 2 : 1) * (p_16bits ? 2 : 1);
	ERR_FAIL_COND(p_len>=INT_MAX/frame_bytes);

	int which = get_id_slot(p_id)->index;
	ERR_FAIL_COND(which==-1);
	MemPool_Sample *samp = &mempool_samples[which];

	{
		AudioLock lock;
		reset_slot(samp); // keeps check_id: the id stays valid
		if (!alloc_slot_block(samp, p_16bits, p_stereo, p_len)) {
			samp->index = which;
			samp->in_use = true;
		}
	}
	ERR_FAIL_COND(samp->mem_handle.is_null());
	fix_guard_frame(samp);
}

void SampleManager_MemPool::destroy(Sample_ID p_id) {
	MemPool_Sample *smp = check(p_id) ? &mempool_samples[get_id_slot(p_id)->index] : nullptr;
	ERR_FAIL_COND(!smp);
	AudioLock lock;
	reset_slot(smp);
}

void SampleManager_MemPool::set_c5_freq(Sample_ID p_id, int p_freq) {
	MemPool_Sample *s = resolve(p_id);
	if (!s)
		return;
	s->c5_freq = p_freq < 0 ? 0 : p_freq;
}

void SampleManager_MemPool::set_loop_begin(Sample_ID p_id, int p_begin) {
	MemPool_Sample *s = resolve(p_id);
	if (!s)
		return;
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
	s->loop_type = p_type;
	fix_guard_frame(s);
}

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
		memcpy(data + (size_t)p_offset * frame_bytes, p_data, (size_t)p_len * frame_bytes);
	}

	// keep the guard frame in step with the frame it copies
	int src = guard_source(s->loop_type, s->loop_begin, s->loop_end, s->size);
	if (src >= p_offset && src < p_offset + p_len)
		fix_guard_frame(s);
}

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
		memcpy(p_dest, data + (size_t)p_offset * frame_bytes, (size_t)p_len * frame_bytes);
	}
}

int SampleManager_MemPool::get_loop_begin(Sample_ID p_id) {
	MemPool_Sample *s = resolve(p_id);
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

bool SampleManager_MemPool::lock_data(Sample_ID p_id) {
	MemPool_Sample *s = resolve(p_id);
	if (!s || !MemPool_Wrapper::get_singleton())
		return true;
	return MemPool_Wrapper::get_singleton()->lock_mem(s->mem_handle);
}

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
	MemPool_Wrapper::get_singleton()->unlock_mem(s->mem_handle);
}

int16_t SampleManager_MemPool::get_data(Sample_ID p_id, int p_index, int p_channel) {
	MemPool_Sample *s = resolve(p_id);
	if (!s)
		return 0;
	ERR_FAIL_INDEX_V(p_index, s->size, 0);
	ERR_FAIL_COND_V(p_channel<0, 0);
	if (s->stereo) {
		ERR_FAIL_COND_V(p_channel>1, 0);
	} else {
		ERR_FAIL_COND_V(p_channel>0, 0);
	}

	MemPoolLock block(s->mem_handle);
	if (!block.is_locked())
		return 0;
	void *ptr = block.get();
	ERR_FAIL_COND_V(ptr==0, 0);
	int pos = p_index * s->get_channels() + p_channel;
	if (s->is_16bits)
		return static_cast<int16_t *>(ptr)[pos];
	return (int16_t)(static_cast<int8_t *>(ptr)[pos] * 256);
}

void SampleManager_MemPool::set_data(Sample_ID p_id, int p_index, int16_t p_data, int p_channel) {
	MemPool_Sample *s = resolve(p_id);
	if (!s)
		return;
	ERR_FAIL_INDEX(p_index, s->size + 1);
	ERR_FAIL_COND(p_channel<0);
	if (s->stereo) {
		ERR_FAIL_COND(p_channel>1);
	} else {
		ERR_FAIL_COND(p_channel>0);
	}

	if (!MemPool_Wrapper::get_singleton())
		return;
	{
		AudioLock lock;
		MemPoolLock block(s->mem_handle);
		if (!block.is_locked())
			return;
		void *ptr = block.get();
		ERR_FAIL_COND(ptr==0);
		int pos = p_index * s->get_channels() + p_channel;
		if (s->is_16bits)
			static_cast<int16_t *>(ptr)[pos] = p_data;
		else
			static_cast<int8_t *>(ptr)[pos] = (int8_t)(p_data >> 8);
	}

	// writing the last frame or the loop-begin frame brings the guard frame
	// up to date; a write to the guard frame itself stays
	if (p_index == s->size - 1 || (s->loop_type != LOOP_NONE && p_index == s->loop_begin && s->loop_begin < s->size - 1))
		fix_guard_frame(s);
}

SampleManager_MemPool::SampleManager_MemPool() {
	for (int i = 0; i < MAX_MALLOC_SAMPLES; i++)
		mempool_samples[i].index = i;
}

SampleManager_MemPool::~SampleManager_MemPool() {
	for (int i = MAX_MALLOC_SAMPLES - 1; i >= 0; i--)
		reset_slot(&mempool_samples[i]);
}
