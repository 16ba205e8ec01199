#ifndef MEMPOOL_MALLOC_H
#define MEMPOOL_MALLOC_H

#include "core/mempool_wrapper.h"

struct MemPool_Entry {
	void *mem = nullptr; // null = entry free
	int size = 0;
	uint32_t check_id = 0;
};

// The pool on the C heap, with a fixed table of entries. The destructor
// frees the blocks still live: handles to them are invalid afterwards.
class MemPool_Malloc : public MemPool_Wrapper {
public:
	enum {
		MAX_ENTRIES = 8192
	};

private:
	MemPool_Entry entries[MAX_ENTRIES];
	uint32_t next_check_id = 1;
	int total = 0;

public:
	MemPool_Handle alloc_mem(int p_size) override;
	bool is_mem_valid(MemPool_Handle p_handle) override;
	void free_mem(MemPool_Handle p_handle) override;
	bool realloc_mem(MemPool_Handle p_handle, int p_size) override;
	int get_size(MemPool_Handle p_handle) override;
	bool lock_mem(MemPool_Handle p_handle) override;
	void *get_mem(MemPool_Handle p_handle) override;
	void unlock_mem(MemPool_Handle p_handle) override;
	int get_total_mem() override;

	MemPool_Malloc() = default;
	~MemPool_Malloc() override;
	MemPool_Malloc(const MemPool_Malloc &) = delete;
	MemPool_Malloc &operator=(const MemPool_Malloc &) = delete;
};

#endif
