/*
 * Holds the tracker's long-lived objects and replaces process-wide creation functions for as long
 * as it exists. The stages check each other: build_engine refuses a second run, build_window needs
 * the mixer from it, and both refuse once shut_down has run. The root window and the Interface are
 * plain pointers, deleted by hand in shut_down while the objects they use are still alive; the
 * destructor then resets the rest in a fixed order.
 */
#include "interface/tracker_assembly.h"

#include "core/error_macros.h"
#include "core/sound_driver_manager.h"
#include "drivers/file_access.h"
#include "drivers/file_access_wrapper.h"
#include "editing/tracker_core.h"
#include "gui/base/file_system.h"
#include "gui/base/window.h"
#include "gui/drivers/file_system_posix.h"
#include "interface/config_file.h"
#include "interface/interface.h"
#include "interface/mixer_dialog.h"
#include "interface/pl_skin.h"
#include "interface/tracker_display.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"

namespace {

// A configuration without a file: nothing to read, nothing kept.
class ConfigWithoutFile : public ConfigApi {
public:
	void write_section(const GUI::String &) override {}
	void write_entry(const GUI::String &, const GUI::String &, const GUI::String &) override {}
	bool save() override { return false; }
	bool load() override { return true; }
};

} // namespace

TrackerAssembly::TrackerAssembly(bool p_real_folders) :
		saved_file_access(FileAccessWrapper::create_func),
		saved_file_system(GUI::FileSystem::instance_func),
		root_window(nullptr),
		interface(nullptr),
		shut(false) {
	// The initializers above have already kept the earlier functions; after this call they could
	// no longer be read.
	FileAccess::make_default();
	if (p_real_folders)
		GUI::FileSystemPosix::make_default();
}

void TrackerAssembly::build_engine(const GUI::String &p_config_path, std::unique_ptr<SoundDriver> p_driver) {

	ERR_FAIL_COND(mixer || shut);
	if (!p_config_path.empty()) {
		// ConfigFile gets a bare pointer to this object, which shut_down releases before the
		// configuration itself goes, so nothing may be loaded or saved after that.
		config_access.reset(FileAccessWrapper::create_func());
		ConfigFile *file = new ConfigFile(config_access.get());
		file->set_path(p_config_path);
		config.reset(file);
	} else {
		config.reset(new ConfigWithoutFile);
	}

	sample_manager.reset(new SampleManager_MemPool);
	mixer.reset(new Mixer_Soft);
	SoundDriverManager::get_params()->set_mixer(mixer.get());
	sound_driver = std::move(p_driver);
	if (sound_driver)
		SoundDriverManager::register_driver(sound_driver.get());
}

void TrackerAssembly::build_window(std::unique_ptr<TrackerDisplay> p_display, const GUI::Point &p_size) {

	ERR_FAIL_COND(!mixer || root_window || shut || !p_display);
	display = std::move(p_display);

	skin.reset(new PLSkin);
	root_window = new GUI::Window(display->get_painter(), display->get_timer(), skin.get());
	root_window->set_scroll_bars_take_focus(false);
	root_window->set_size(p_size);

	interface = new Interface(root_window, mixer.get(), config.get());
	interface->get_mixer_dialog()->set_mixer(mixer.get());
}

void TrackerAssembly::shut_down() {

	if (shut)
		return;
	// Set first, so that the destructor's own call does nothing and the build methods refuse from
	// now on.
	shut = true;
	if (interface) {
		// Saving can call back into dialogs, such as the sound driver's save_config, so it has to
		// come while the Interface still exists.
		config->save();
		interface->get_tracker_core()->player->stop();
		if (sound_driver)
			SoundDriverManager::finish_driver();
		display->remove_all_timers();
		delete root_window;
		root_window = nullptr;
		delete interface;
		interface = nullptr;
	}
	display.reset();
	config_access.reset();
}

TrackerAssembly::~TrackerAssembly() {

	shut_down();
	skin.reset();
	sound_driver.reset(); // leaves the driver manager's registry
	SoundDriverParams *params = SoundDriverManager::get_params();
	// Cleared only if it still names this mixer, so that one set by someone else in the meantime
	// stays.
	if (params->get_mixer() == mixer.get())
		params->set_mixer(nullptr);
	mixer.reset();
	sample_manager.reset();
	config.reset();
	FileAccessWrapper::create_func = saved_file_access;
	GUI::FileSystem::instance_func = saved_file_system;
}
