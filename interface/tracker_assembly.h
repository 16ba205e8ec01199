#ifndef TRACKER_ASSEMBLY_H
#define TRACKER_ASSEMBLY_H

#include <memory>

#include "drivers/mempool_malloc.h"
#include "gui/base/geometry.h"
#include "gui/string/rstring.h"

class ConfigApi;
class FileAccessWrapper;
class Interface;
class Mixer_Soft;
class PLSkin;
class SampleManager_MemPool;
class SoundDriver;
class TrackerDisplay;
namespace GUI {
class FileSystem;
class Window;
}

// The tracker's objects, made in start-up order and taken down in the
// reverse one. Start-up runs the constructor (memory pool, creation
// functions), build_engine (configuration, sample store, mixer, sound
// driver) and build_window (skin, root window, Interface); the caller
// brings up what lies between them (folders, SDL, the video mode) and the
// display the window draws on. Shut-down runs shut_down (configuration
// saved, playback and audio stopped, timers, window, Interface, display),
// then the destructor (skin, sound driver, mixer, sample store,
// configuration, memory pool); the destructor runs shut_down when the
// caller did not.
class TrackerAssembly {

	MemPool_Malloc mem_pool;
	FileAccessWrapper *(*saved_file_access)();
	GUI::FileSystem *(*saved_file_system)();
	std::unique_ptr<FileAccessWrapper> config_access;
	std::unique_ptr<ConfigApi> config;
	std::unique_ptr<SampleManager_MemPool> sample_manager;
	std::unique_ptr<Mixer_Soft> mixer;
	std::unique_ptr<SoundDriver> sound_driver;
	std::unique_ptr<PLSkin> skin;
	std::unique_ptr<TrackerDisplay> display;
	GUI::Window *root_window;
	Interface *interface;
	bool shut;

	TrackerAssembly(const TrackerAssembly &) = delete;
	TrackerAssembly &operator=(const TrackerAssembly &) = delete;

public:
	enum {
		WINDOW_WIDTH = 750, // the window's size at start
		WINDOW_HEIGHT = 550
	};

	// The configuration (on the file at p_config_path, read and written
	// through a file access of its own; with an empty path one that holds
	// nothing), the sample store and the mixer, which the sound driver
	// manager's parameters then name. p_driver, when given, is registered
	// and belongs to the assembly from here on; audio does not start.
	void build_engine(const GUI::String &p_config_path, std::unique_ptr<SoundDriver> p_driver);
	// The skin, the root window of p_size over the display's painter and
	// timer, its scroll bars taking no keyboard focus, the Interface on it
	// and the mixer dialog's mixer. The display belongs to the assembly
	// from here on.
	void build_window(std::unique_ptr<TrackerDisplay> p_display, const GUI::Point &p_size);
	// Saves the configuration, stops the player, finishes the sound driver,
	// removes every timer, then deletes the window tree (while its painter
	// and timer still exist), the Interface, the display and the
	// configuration's file access. Without a window only the last two go.
	void shut_down();

	ConfigApi *get_config() { return config.get(); }
	SampleManager_MemPool *get_sample_manager() { return sample_manager.get(); }
	Mixer_Soft *get_mixer() { return mixer.get(); }
	SoundDriver *get_sound_driver() { return sound_driver.get(); }
	TrackerDisplay *get_display() { return display.get(); }
	GUI::Window *get_window() { return root_window; }
	Interface *get_interface() { return interface; }

	// The memory pool, which registers itself as the process's pool, and
	// the creation functions of file access and, with p_real_folders, of
	// folders on the real file system; the assembly puts the earlier ones
	// back when it goes.
	explicit TrackerAssembly(bool p_real_folders);
	~TrackerAssembly();
};

#endif
