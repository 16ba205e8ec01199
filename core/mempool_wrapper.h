#ifndef MEMPOOL_WRAPPER_H
#define MEMPOOL_WRAPPER_H

#include <cstdint>

struct MemPool_Entry;

// Handle of a pool block: the check id given at allocation and the block's
// table entry. Resizing keeps it valid; freeing invalidates every copy.
class MemPool_Handle {
public:
	uint32_t check_id = 0;
	MemPool_Entry *entry = nullptr;

	bool is_null() const { return entry == nullptr; }
	MemPool_Handle() {}
	MemPool_Handle(uint32_t p_check_id, MemPool_Entry *p_entry) :
			check_id(p_check_id), entry(p_entry) {}
};

class MemPool_Wrapper {
	static MemPool_Wrapper *singleton;

public:
	static MemPool_Wrapper *get_singleton();

	virtual MemPool_Handle alloc_mem(int p_size) = 0;
	virtual bool is_mem_valid(MemPool_Handle p_handle) = 0;
	virtual void free_mem(MemPool_Handle p_handle) = 0;
	virtual bool realloc_mem(MemPool_Handle p_handle, int p_size) = 0; // true = failed
	virtual int get_size(MemPool_Handle p_handle) = 0;
	virtual bool lock_mem(MemPool_Handle p_handle) = 0; // true = failed
	virtual void *get_mem(MemPool_Handle p_handle) = 0;
	virtual void unlock_mem(MemPool_Handle p_handle) = 0;
	virtual int get_total_mem() = 0;

	MemPool_Wrapper();
	virtual ~MemPool_Wrapper();
};

// Holds a block of the current pool locked for a scope. get() is the block's
// memory: null when there is no pool or the lock failed, and then nothing is
// unlocked at the end.
class MemPoolLock {
	MemPool_Wrapper *pool = nullptr; // set while locked
	MemPool_Handle handle;
	void *mem = nullptr;

public:
	explicit MemPoolLock(MemPool_Handle p_handle);
	~MemPoolLock() { unlock(); }
	MemPoolLock(const MemPoolLock &) = delete;
	MemPoolLock &operator=(const MemPoolLock &) = delete;

	bool is_locked() const { return pool != nullptr; }
	void *get() const { return mem; }
	// unlocks before the end of the scope; get() is null afterwards
	void unlock();
};

#endif
