#include "core/sample_manager.h"

#include "core/audio_lock.h"
#include "core/error_macros.h"

#include <cstring>

SampleManager *SampleManager::singleton = nullptr;

SampleManager *SampleManager::get_singleton() {
	return singleton;
}

SampleDataLock::SampleDataLock(SampleManager *p_store, Sample_ID p_id) :
		id(p_id) {
	if (!p_store || p_store->lock_data(id))
		return;
	store = p_store;
	data = store->get_data_ptr(id);
}

void SampleDataLock::unlock() {
	if (store)
		store->unlock_data(id);
	store = nullptr;
	data = nullptr;
}

bool SampleManager::get_view(Sample_ID p_id, View &r_view) {
	if (!check(p_id))
		return false;
	r_view.size = get_size(p_id);
	r_view.loop_begin = get_loop_begin(p_id);
	r_view.loop_end = get_loop_end(p_id);
	r_view.loop_type = get_loop_type(p_id);
	r_view.c5_freq = get_c5_freq(p_id);
	r_view.is_16bits = is_16bits(p_id);
	r_view.stereo = is_stereo(p_id);
	SampleDataLock lock(this, p_id);
	r_view.data = lock.get();
	return true;
}

void SampleManager::copy(Sample_ID p_from, Sample_ID *p_to) {
	ERR_FAIL_COND(!p_to);
	ERR_FAIL_COND(!check( p_from ));
	if (*p_to == p_from)
		return; // recreating the target would drop the source

	bool bits16 = is_16bits(p_from);
	bool stereo = is_stereo(p_from);
	int size = get_size(p_from);

	if (!p_to->is_null())
		recreate(*p_to, bits16, stereo, size);
	else
		*p_to = create(bits16, stereo, size);
	if (!check(*p_to))
		return; // create or recreate reported it

	{
		AudioLock lock;
		SampleDataLock src(this, p_from);
		SampleDataLock dst(this, *p_to);
		if (src.get() && dst.get())
			memcpy(dst.get(), src.get(), (size_t)size * (stereo ? 2 : 1) * (bits16 ? 2 : 1));
	}

	set_loop_type(*p_to, get_loop_type(p_from));
	set_loop_begin(*p_to, get_loop_begin(p_from));
	set_loop_end(*p_to, get_loop_end(p_from));
	set_c5_freq(*p_to, get_c5_freq(p_from));
}

SampleManager::SampleManager() {
	singleton = this;
}

SampleManager::~SampleManager() {
	// nothing may reach a store that is gone
	if (singleton == this)
		singleton = nullptr;
}
