/*
 * Keeps a pattern's cells as events sorted by position in one memory-pool block and finds them by
 * binary search. Reads and writes both get their index from get_event_pos; writes then grow or
 * shrink the block through resize_event_list_to, which changes event_count and the handle
 * together. set_note, set_length and clear hold the audio lock while they change the list, and the
 * private helpers count on their caller for it. copy_to fills a second block before attaching it,
 * while swap just trades handles.
 */
#include "song/pattern.h"

#include "core/audio_lock.h"
#include "core/error_macros.h"

#include <cstring>
#include <utility>

// On failure event_count keeps its old value. Capacity is rounded up: 16 events take 16 slots and
// 17 take 32. For 0 the subtraction wraps, the mask leaves 0xFFFFFFF0 and adding 16 wraps back to
// 0.
bool Pattern::resize_event_list_to(uint32_t p_events) {
	// capacity in steps of 16 events; 0 events give 0
	uint32_t new_size = ((p_events - 1) & ~(uint32_t)15) + 16;
	// Counts above 0xFFFFFFF0 also wrap to a size of 0, which would otherwise be taken for a
	// request to free the block.
	ERR_FAIL_COND_V(new_size<p_events, true);

	MemPool_Wrapper *pool = MemPool_Wrapper::get_singleton();

	if (event_count == 0) {
		if (new_size == 0)
			return false;
		ERR_FAIL_COND_V(!mem_handle.is_null(), true);
		ERR_FAIL_COND_V(!pool, true);
		mem_handle = pool->alloc_mem(new_size * sizeof(Event));
		ERR_FAIL_COND_V(mem_handle.is_null(), true);
	} else if (new_size > 0) {
		ERR_FAIL_COND_V(mem_handle.is_null(), true);
		ERR_FAIL_COND_V(!pool, true);
		ERR_FAIL_COND_V(MemPool_Wrapper::get_singleton()->realloc_mem( mem_handle, new_size*sizeof(Event) ), true);
	} else {
		if (!mem_handle.is_null() && pool)
			pool->free_mem(mem_handle);
		mem_handle = MemPool_Handle();
	}

	event_count = p_events;
	return false;
}

// Index of the event at p_pos, or the index at which it must be inserted.
int Pattern::get_event_pos(int p_pos, const Event *p_event_list) const {
	ERR_FAIL_COND_V(p_event_list == NULL, -1);
	if (event_count == 0)
		return -1;

	// With positions 0, 64 and 130, a search for 70 probes index 1, then index 2, and returns 2. A
	// search for 200 ends at index 2 as well and is moved on to 3, which equals event_count, so
	// callers must check the index before reading there.
	int lo = 0;
	int hi = (int)event_count - 1;
	int mid = 0;
	while (lo <= hi) {
		mid = (lo + hi) / 2;
		if (p_event_list[mid].pos == p_pos)
			break;
		if (p_pos < p_event_list[mid].pos)
			hi = mid - 1;
		else
			lo = mid + 1;
	}
	if (p_event_list[mid].pos < p_pos)
		mid++;
	return mid;
}

bool Pattern::erase_event_at_pos(uint16_t p_pos) {
	if (event_count == 0)
		return false;

	{
		// The inner scope ends the pool lock before the resize below, which may reallocate or free
		// the block.
		MemPoolLock block(mem_handle);
		Event *event_list = static_cast<Event *>(block.get());
		ERR_FAIL_COND_V(!event_list, true);
		int pos_idx = get_event_pos(p_pos, event_list);
		ERR_FAIL_COND_V(pos_idx==-1, true);
		// Erasing a cell that is already empty counts as success.
		if ((uint32_t)pos_idx >= event_count || event_list[pos_idx].pos != p_pos)
			return false;
		memmove(&event_list[pos_idx], &event_list[pos_idx + 1], (event_count - pos_idx - 1) * sizeof(Event));
	}
	resize_event_list_to(event_count - 1);
	return false;
}

void Pattern::clear() {
	AudioLock lock;
	// The pool may be gone by the time a destructor runs this.
	if (!mem_handle.is_null() && MemPool_Wrapper::get_singleton())
		MemPool_Wrapper::get_singleton()->free_mem(mem_handle);
	mem_handle = MemPool_Handle();
	event_count = 0;
	length = DEFAULT_LENGTH;
}

void Pattern::set_length(uint16_t p_rows) {
	// rows from 1024 on would alias earlier rows in the 16-bit position
	ERR_FAIL_COND(p_rows>MAX_LENGTH);

	AudioLock lock;
	if (p_rows == 0)
		return;
	if (event_count == 0 || p_rows >= length) {
		length = p_rows;
		return;
	}

	int pos_idx;
	{
		MemPoolLock block(mem_handle);
		const Event *event_list = static_cast<const Event *>(block.get());
		if (!event_list)
			ERR_FAIL_MSG("Can't get event list");
		// The index of the first event at or past the new end is also the number of events to
		// keep. For 32 rows, events below position 2048 stay and the rest are dropped for good.
		pos_idx = get_event_pos((int)p_rows * WIDTH, event_list);
	}
	ERR_FAIL_COND(pos_idx==-1);
	if (resize_event_list_to(pos_idx))
		ERR_FAIL_MSG("resize_event_list_to(pos_idx) Failed");
	// Set last, so a failed resize leaves the old length in force.
	length = p_rows;
}

Note Pattern::get_note(uint8_t p_column, uint16_t p_row) const {
	ERR_FAIL_COND_V(p_column>=WIDTH, Note());
	ERR_FAIL_COND_V(p_row>=length, Note());

	if (event_count == 0)
		return Note();

	MemPoolLock block(mem_handle);
	const Event *event_list = static_cast<const Event *>(block.get());
	ERR_FAIL_COND_V(event_list==0, Note());

	int pos = p_row * WIDTH + p_column;
	int pos_idx = get_event_pos(pos, event_list);
	if (pos_idx == -1)
		ERR_FAIL_V_MSG(Note(), "Can't find event pos");
	if ((uint32_t)pos_idx < event_count && event_list[pos_idx].pos == pos)
		return event_list[pos_idx].note;
	return Note();
}

bool Pattern::set_note(uint8_t p_column, uint16_t p_row, const Note &p_note) {
	ERR_FAIL_COND_V(p_column>=WIDTH, true);
	ERR_FAIL_COND_V(p_row>=length, true);

	uint16_t pos = (uint16_t)(p_row * WIDTH + p_column);
	AudioLock lock;

	if (p_note.is_empty())
		return erase_event_at_pos(pos);

	// find the cell's place, then make room for it when it is new
	int pos_idx = 0;
	bool insert = true;
	if (event_count > 0) {
		MemPoolLock block(mem_handle);
		const Event *event_list = static_cast<const Event *>(block.get());
		if (!event_list)
			ERR_FAIL_V_MSG(true, "Can't get event list");
		pos_idx = get_event_pos(pos, event_list);
		if (pos_idx == -1)
			ERR_FAIL_V_MSG(true, "Can't find add position");
		insert = (uint32_t)pos_idx >= event_count || event_list[pos_idx].pos != pos;
	}
	// The resize raises event_count, so the old count is kept for the shift and for taking the new
	// slot back.
	uint32_t old_count = event_count;
	if (insert && resize_event_list_to(old_count + 1)) {
		if (old_count == 0)
			ERR_FAIL_V_MSG(true, "Can't resize event list to 1");
		ERR_FAIL_V_MSG(true, "Can't resize event list");
	}

	MemPoolLock block(mem_handle);
	Event *event_list = static_cast<Event *>(block.get());
	if (!event_list) {
		if (insert)
			resize_event_list_to(old_count);
		ERR_FAIL_V_MSG(true, "Can't get event list");
	}
	if (insert) {
		// Runs from the end down so that no event is overwritten before it has moved.
		for (int i = (int)old_count; i > pos_idx; i--)
			event_list[i] = event_list[i - 1];
	}
	event_list[pos_idx].pos = pos;
	event_list[pos_idx].note = p_note;
	return false;
}

void Pattern::copy_to(Pattern &p_dest) {
	if (&p_dest == this)
		return; // clearing the destination would lose the source

	p_dest.clear();
	p_dest.length = length;
	if (event_count == 0)
		return;

	AudioLock lock;
	MemPool_Wrapper *pool = MemPool_Wrapper::get_singleton();
	ERR_FAIL_COND(!pool);
	// The whole block is copied, spare slots included, so the copy has the same capacity.
	int size = pool->get_size(mem_handle);
	ERR_FAIL_COND(size<(int)(event_count*sizeof(Event)));

	MemPool_Handle new_handle = pool->alloc_mem(size);
	if (new_handle.is_null())
		ERR_FAIL_MSG("own handle is null");
	bool copied;
	{
		MemPoolLock dst(new_handle);
		if (!dst.is_locked()) {
			pool->free_mem(new_handle);
			ERR_FAIL_MSG("Unable to lock aux new handle");
		}
		MemPoolLock src(mem_handle);
		if (!src.is_locked()) {
			dst.unlock();
			pool->free_mem(new_handle);
			ERR_FAIL_MSG("Unable to lock own handle");
		}
		copied = dst.get() && src.get();
		if (copied)
			memcpy(dst.get(), src.get(), size);
	}
	if (!copied) {
		pool->free_mem(new_handle);
		ERR_FAIL_MSG("Unable to lock own handle");
	}

	// Attached after the copy succeeded; on failure the destination stays empty with the source's
	// length.
	p_dest.mem_handle = new_handle;
	p_dest.event_count = event_count;
}

void Pattern::swap(Pattern &p_other) {
	AudioLock lock;
	std::swap(length, p_other.length);
	std::swap(event_count, p_other.event_count);
	std::swap(mem_handle, p_other.mem_handle);
}

Pattern::Pattern() {
	clear();
}

Pattern::~Pattern() {
	clear();
}
