/*
 * Hands out zeroed heap blocks through a fixed table of entries. A handle pairs an entry's address
 * with the check id it had at allocation, and the other operations on a block verify that pair
 * first. This makes a handle to a freed block fail even when its entry is in use again.
 */
#include "drivers/mempool_malloc.h"

#include "core/error_macros.h"

#include <cstdlib>

MemPool_Handle MemPool_Malloc::alloc_mem(int p_size) {
	int free_idx = -1;
	for (int i = 0; i < MAX_ENTRIES; i++) {
		if (!entries[i].mem) {
			free_idx = i;
			break;
		}
	}
	ERR_FAIL_COND_V(free_idx==-1, MemPool_Handle());
	if (p_size < 0)
		return MemPool_Handle();
	// An empty block still gets one byte, because a null mem marks the entry as free.
	void *mem = calloc(p_size > 0 ? p_size : 1, 1);
	if (!mem)
		return MemPool_Handle();
	MemPool_Entry &e = entries[free_idx];
	e.mem = mem;
	e.size = p_size;
	e.check_id = next_check_id++;
	if (next_check_id == 0)
		next_check_id = 1; // 0 marks a free entry
	total += p_size;
	return MemPool_Handle(e.check_id, &e);
}

bool MemPool_Malloc::is_mem_valid(MemPool_Handle p_handle) {
	MemPool_Entry *e = p_handle.entry;
	if (!e)
		return false;
	// Checked before the entry is read, so a pointer from outside the table is not followed.
	if (e < &entries[0] || e > &entries[MAX_ENTRIES - 1])
		return false;
	return e->mem && e->check_id == p_handle.check_id;
}

void MemPool_Malloc::free_mem(MemPool_Handle p_handle) {
	ERR_FAIL_COND(!is_mem_valid(p_handle));
	MemPool_Entry *e = p_handle.entry;
	total -= e->size;
	free(e->mem);
	e->mem = nullptr;
	e->check_id = 0;
	e->size = 0;
}

bool MemPool_Malloc::realloc_mem(MemPool_Handle p_handle, int p_size) {
	ERR_FAIL_COND_V(!is_mem_valid(p_handle), true);
	MemPool_Entry *e = p_handle.entry;
	if (p_size == e->size)
		return false;
	if (p_size < 0)
		return true;
	// If this fails, the old block and its size stay as they were. Added bytes are not zeroed, and
	// the block may move, so pointers from get_mem must be fetched again.
	void *mem = realloc(e->mem, p_size > 0 ? p_size : 1);
	if (!mem)
		return true;
	e->mem = mem;
	// Needs the old size, so it comes before the update: a total of 100 with a block going from 40
	// to 60 becomes 120.
	total = total - e->size + p_size;
	e->size = p_size;
	return false;
}

int MemPool_Malloc::get_size(MemPool_Handle p_handle) {
	ERR_FAIL_COND_V(!is_mem_valid(p_handle), -1);
	return p_handle.entry->size;
}

bool MemPool_Malloc::lock_mem(MemPool_Handle p_handle) {
	ERR_FAIL_COND_V(!is_mem_valid(p_handle), true);
	// Only the handle is checked; nothing is held.
	return false;
}

void *MemPool_Malloc::get_mem(MemPool_Handle p_handle) {
	ERR_FAIL_COND_V(!is_mem_valid(p_handle), nullptr);
	return p_handle.entry->mem;
}

void MemPool_Malloc::unlock_mem(MemPool_Handle p_handle) {
	ERR_FAIL_COND(!is_mem_valid(p_handle));
}

int MemPool_Malloc::get_total_mem() {
	return total;
}

MemPool_Malloc::~MemPool_Malloc() {
	for (MemPool_Entry &e : entries) {
		free(e.mem);
		e.mem = nullptr;
	}
}
