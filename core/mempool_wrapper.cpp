/*
 * Tracks the current pool, which is the one constructed last, and locks its blocks for
 * MemPoolLock.
 */
#include "core/mempool_wrapper.h"

MemPool_Wrapper *MemPool_Wrapper::singleton = nullptr;

MemPool_Wrapper *MemPool_Wrapper::get_singleton() {
	return singleton;
}

MemPool_Wrapper::MemPool_Wrapper() {
	singleton = this;
}

MemPoolLock::MemPoolLock(MemPool_Handle p_handle) :
		handle(p_handle) {
	MemPool_Wrapper *current = MemPool_Wrapper::get_singleton();
	if (!current || current->lock_mem(handle))
		return;
	pool = current;
	mem = pool->get_mem(handle);
}

void MemPoolLock::unlock() {
	if (pool)
		pool->unlock_mem(handle);
	// Cleared so that the destructor, running after an early unlock(), does not unlock twice.
	pool = nullptr;
	mem = nullptr;
}

MemPool_Wrapper::~MemPool_Wrapper() {
	// nothing may reach a pool that is gone
	if (singleton == this)
		singleton = nullptr;
}
