/*
 * Keeps the drivers in a packed array, with an index for the current one and one parameter object
 * shared by the registered drivers. init_driver picks and starts a driver; locking, finishing and
 * activity queries then go to that one. A driver must be registered before it can be started.
 */
#include "core/sound_driver_manager.h"

#include "core/error_macros.h"

namespace {

enum {
	MAX_SOUND_DRIVERS = SoundDriverManager::MAX_SOUND_DRIVERS
};

SoundDriver *sound_drivers[MAX_SOUND_DRIVERS] = {};
int sound_driver_count = 0;
int current_driver = 0;
SoundDriverParams sound_driver_params;

} // namespace

void SoundDriverManager::register_driver(SoundDriver *p_driver) {
	// A full table reports an error, and the driver gets no parameters.
	ERR_FAIL_COND(sound_driver_count>=MAX_SOUND_DRIVERS);
	p_driver->set_params(&sound_driver_params);
	sound_drivers[sound_driver_count++] = p_driver;
}

void SoundDriverManager::unregister_driver(SoundDriver *p_driver) {
	for (int i = 0; i < sound_driver_count; i++) {
		if (sound_drivers[i] != p_driver)
			continue;
		// Closing the gap keeps the order. With three drivers and current 2, removing index 0
		// moves the last one to index 1, and current drops to 1 to follow it.
		for (int j = i + 1; j < sound_driver_count; j++)
			sound_drivers[j - 1] = sound_drivers[j];
		sound_drivers[--sound_driver_count] = nullptr;
		if (current_driver > i)
			current_driver--;
		else if (current_driver == i)
			current_driver = 0;
		return;
	}
}

int SoundDriverManager::get_driver_count() {
	return sound_driver_count;
}

SoundDriver *SoundDriverManager::get_driver(int p_index) {
	if (p_index == -1)
		p_index = current_driver;
	ERR_FAIL_INDEX_V(p_index, sound_driver_count, nullptr);
	return sound_drivers[p_index];
}

int SoundDriverManager::get_current_driver_index() {
	return current_driver;
}

bool SoundDriverManager::init_driver(int p_index) {
	if (p_index == -1)
		p_index = current_driver;
	ERR_FAIL_INDEX_V(p_index, sound_driver_count, true);
	// The outgoing driver is finished before the next one starts. The index moves before init, so
	// a failed start still leaves p_index current.
	if (current_driver >= 0 && current_driver < sound_driver_count && sound_drivers[current_driver]->is_active())
		sound_drivers[current_driver]->finish();
	current_driver = p_index;
	return sound_drivers[p_index]->init();
}

void SoundDriverManager::finish_driver() {
	ERR_FAIL_INDEX(current_driver, sound_driver_count);
	if (sound_drivers[current_driver]->is_active())
		sound_drivers[current_driver]->finish();
}

bool SoundDriverManager::is_driver_active() {
	ERR_FAIL_INDEX_V(current_driver, sound_driver_count, false);
	return sound_drivers[current_driver]->is_active();
}

SoundDriverParams *SoundDriverManager::get_params() {
	return &sound_driver_params;
}

void SoundDriverManager::lock_driver() {
	// An empty registry is a silent no-op here, not an error.
	if (sound_driver_count == 0)
		return;
	ERR_FAIL_INDEX(current_driver, sound_driver_count);
	sound_drivers[current_driver]->lock();
}

void SoundDriverManager::unlock_driver() {
	if (sound_driver_count == 0)
		return;
	ERR_FAIL_INDEX(current_driver, sound_driver_count);
	sound_drivers[current_driver]->unlock();
}
