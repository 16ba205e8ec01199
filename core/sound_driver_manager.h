#ifndef SOUND_DRIVER_MANAGER_H
#define SOUND_DRIVER_MANAGER_H

#include "core/sound_driver.h"

// Registry of the sound drivers, the current one and the shared parameters.
// Main thread only. The manager never deletes a driver.
class SoundDriverManager {
public:
	enum {
		MAX_SOUND_DRIVERS = 5
	};

	static void register_driver(SoundDriver *p_driver);
	// Drops a driver from the registry (done by its destructor); the current
	// index keeps pointing at the same driver, or at the first when it was it.
	static void unregister_driver(SoundDriver *p_driver);
	static int get_driver_count();
	static SoundDriver *get_driver(int p_index = -1); // -1 = current
	static int get_current_driver_index();
	static bool init_driver(int p_index = -1); // true = failed
	static void finish_driver();
	static bool is_driver_active();
	static SoundDriverParams *get_params();
	static void lock_driver();
	static void unlock_driver();
};

#endif
