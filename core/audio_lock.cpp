#include "core/audio_lock.h"

#include "core/sound_driver_manager.h"

void lock_audio() {
	SoundDriverManager::lock_driver();
}

void unlock_audio() {
	SoundDriverManager::unlock_driver();
}
