/*
 * Defaults: destruction unregisters a driver, and silent running reports failure.
 */
#include "core/sound_driver.h"

#include "core/sound_driver_manager.h"

SoundDriver::~SoundDriver() {
	SoundDriverManager::unregister_driver(this);
}

bool SoundDriver::init_silent() {
	return true;
}
