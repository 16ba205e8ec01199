#ifndef TESTS_FAKE_SOUND_DRIVER_H
#define TESTS_FAKE_SOUND_DRIVER_H

#include <mutex>
#include <vector>

#include "core/sound_driver.h"

// A sound driver for tests. Its lock is a real recursive mutex, as a device
// driver's is, so a test's own thread can mix under it; it counts how deep
// the lock is held and how often the device lock is taken (0 -> 1) and let
// go (1 -> 0). Starting it can fail, on demand or past the device limits
// below, and narrows wide output like a 16-bit device. Register it with
// SoundDriverManager::register_driver; it leaves the registry when it goes.
class FakeSoundDriver : public SoundDriver {
	std::recursive_mutex mutex;

public:
	const char *name;
	int level = 0; // lock depth
	int max_level = 0;
	int device_locks = 0;
	int device_unlocks = 0;
	int inits = 0;
	int finishes = 0;
	bool active = false;
	bool silent = false; // active through init_silent
	int silent_inits = 0;
	bool fail_init = false;
	// a start asking for more fails; 0: no limit
	int max_mix_freq = 0;
	int max_buffer_size = 0;
	// a start asking for wider output opens it at this width
	int max_bits = 2;
	std::vector<int> started_freqs; // the rate each start was asked for
	SoundDriverParams *params = nullptr;

	void lock() override;
	void unlock() override;
	const char *get_name() override { return name; }
	int get_output_peak_left() override { return 0; }
	int get_output_peak_right() override { return 0; }
	bool is_active() override { return active; }
	bool init() override;
	void finish() override;
	bool init_silent() override;
	void set_params(SoundDriverParams *p_params) override { params = p_params; }

	explicit FakeSoundDriver(const char *p_name = "Fake") :
			name(p_name) {}
};

#endif
