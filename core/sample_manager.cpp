/*
 * Keeps the pointer to the current sample store, the one constructed last, and builds a scope
 * lock, a one-call snapshot and a full copy out of the store's other operations. SampleDataLock
 * remembers its store only once locking has succeeded, so a failed lock yields null data and
 * releases nothing.
 */
#include "core/sample_manager.h"

#include "core/error_macros.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

const int COPY_RUN_FRAMES = 65536; // frames a copy moves at a time

} // namespace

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
	// Null if the lock failed; the other fields are still filled and the result is still true.
	r_view.data = lock.get();
	return true;
}

void SampleManager::copy(Sample_ID p_from, Sample_ID *p_to) {
	ERR_FAIL_COND(!p_to);
	ERR_FAIL_COND(!check( p_from ));
	if (*p_to == p_from)
		return; // nothing to do, and the source must stay
	ERR_FAIL_COND(!p_to->is_null() && !check( *p_to ));

	bool bits16 = is_16bits(p_from);
	bool stereo = is_stereo(p_from);
	int size = get_size(p_from);

	// built in an entry no voice plays, so no step needs the audio lock
	Sample_ID fresh = create(bits16, stereo, size);
	if (!check(fresh))
		return; // create reported it

	const size_t frame_bytes = (size_t)(stereo ? 2 : 1) * (bits16 ? 2 : 1);
	std::vector<uint8_t> run((size_t)(size < COPY_RUN_FRAMES ? size : COPY_RUN_FRAMES) * frame_bytes);
	// A size of 100000 frames takes two runs, 65536 and then 34464; a size of 0 takes none.
	for (int done = 0; done < size; done += COPY_RUN_FRAMES) {
		int n = size - done < COPY_RUN_FRAMES ? size - done : COPY_RUN_FRAMES;
		read_data(p_from, done, run.data(), n);
		store_data(fresh, done, run.data(), n);
	}

	set_loop_type(fresh, get_loop_type(p_from));
	set_loop_begin(fresh, get_loop_begin(p_from));
	set_loop_end(fresh, get_loop_end(p_from));
	set_c5_freq(fresh, get_c5_freq(p_from));

	// A null target just receives the new handle. An existing one reaches move() only now, with
	// frames, loop and frequency complete, so a failed create leaves it as it was.
	if (p_to->is_null())
		*p_to = fresh;
	else
		move(fresh, *p_to);
}

SampleManager::SampleManager() {
	singleton = this;
}

SampleManager::~SampleManager() {
	// nothing may reach a store that is gone
	if (singleton == this)
		singleton = nullptr;
}
