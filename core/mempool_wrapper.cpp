#include "core/mempool_wrapper.h"

MemPool_Wrapper *MemPool_Wrapper::singleton = nullptr;

MemPool_Wrapper *MemPool_Wrapper::get_singleton() {
	return singleton;
}

MemPool_Wrapper::MemPool_Wrapper() {
	singleton = this;
}

MemPool_Wrapper::~MemPool_Wrapper() {
	// nothing may reach a pool that is gone
	if (singleton == this)
		singleton = nullptr;
}
