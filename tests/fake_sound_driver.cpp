/*
 * Counts locks, starts and stops for tests to examine, and lets init fail or reduce the bit width
 * according to the limits they set.
 */
#include "tests/fake_sound_driver.h"

void FakeSoundDriver::lock() {
	mutex.lock();
	if (level++ == 0)
		device_locks++;
	if (level > max_level)
		max_level = level;
}

void FakeSoundDriver::unlock() {
	// Changed before the mutex is released, so the counters stay protected by it.
	if (--level == 0)
		device_unlocks++;
	mutex.unlock();
}

bool FakeSoundDriver::init() {
	inits++;
	if (params)
		started_freqs.push_back(params->get_mix_freq());
	bool refused = fail_init ||
			(params && max_mix_freq > 0 && params->get_mix_freq() > max_mix_freq) ||
			(params && max_buffer_size > 0 && params->get_buffer_size() > max_buffer_size);
	silent = false;
	if (refused) {
		active = false;
		// True reports failure, and the driver is left inactive.
		return true;
	}
	if (params && params->get_bits() > max_bits)
		params->set_bits(max_bits);
	active = true;
	return false;
}

void FakeSoundDriver::finish() {
	finishes++;
	active = false;
	silent = false;
}

bool FakeSoundDriver::init_silent() {
	silent_inits++;
	active = true;
	silent = true;
	return false;
}
