/*
 * Starts the tracker, runs its event loop and takes it down again. main() prepares the
 * configuration folder, builds the engine, brings up SDL with a video mode, and only then builds
 * the window, whose display needs the current surface. Theme folders are registered before the
 * configuration is loaded, and the sound state is reported after that load. At the end the tracker
 * shuts down first, then the signal handlers are put back, then SDL quits.
 */
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <SDL/SDL.h>

#include "core/error_macros.h"
#include "core/sound_driver_manager.h"
#include "drivers/safe_file_writer.h"
#include "drivers/sdl/sound_driver_sdl.h"
#include "gui/base/file_system.h"
#include "gui/base/window.h"
#include "gui/drivers/keycodes_sdl.h"
#include "gui/drivers/painter_sdl.h"
#include "interface/config_file.h"
#include "interface/interface.h"
#include "interface/interface_help.h"
#include "interface/interface_settings_dialog.h"
#include "interface/sound_driver_dialog.h"
#include "interface/tracker_assembly.h"
#include "program/display_sdl.h"
#include "program/main_loop.h"
#include "program/shutdown_signals.h"
#include "program/theme_folders.h"

namespace {

const int WINDOW_WIDTH = TrackerAssembly::WINDOW_WIDTH;
const int WINDOW_HEIGHT = TrackerAssembly::WINDOW_HEIGHT;
const char *const CONFIG_FILE_NAME = "plumo.cfg";
const char *const SKINS_DIR = "skins";
const char *const FIRST_THEME = "Plumoness";
const char *const NO_SOUND_TEXT = "Running without sound: no audio device is open.";
const char *const SILENT_TEXT = "No audio device: playing silently";
const char *const SOUND_OFF_TEXT = "Sound is off: Settings > Audio Driver switches it on";

// Makes the configuration folder and its skins folder; reports each failed
// step and goes on.
void prepare_config_dir(const GUI::String &p_base, const GUI::String &p_dir) {

	GUI::FileSystem *fs = GUI::FileSystem::instance_func();
	// change_dir and make_dir return true on failure, so make_dir runs only when the folder cannot
	// be entered, and the error is printed only when both fail.
	if (fs->change_dir(p_base)) {
		_err_print_cond(__FILE__, __LINE__, "fs->change_dir( CONFIG_DIR_BASE )");
	} else if (fs->change_dir(p_dir) && fs->make_dir(p_dir)) {
		_err_print_cond(__FILE__, __LINE__, "fs->make_dir( CONFIG_DIR )");
	} else {
		// A folder made by the test above has yet to be entered, so that skins is made inside it.
		fs->change_dir(p_dir);
		if (fs->change_dir(SKINS_DIR) && fs->make_dir(SKINS_DIR))
			_err_print_cond(__FILE__, __LINE__, "fs->make_dir( \"skins\" )");
	}
	delete fs;
}

} // namespace

int main(int argc, char *argv[]) {

	SafeFileWriter::ignore_file_size_signal();
	TrackerAssembly tracker(true);

	const char *appdata = getenv("APPDATA");
	// With APPDATA set to /data the configuration file is /data/Plumo/plumo.cfg; without it,
	// ././plumo.cfg in the working directory.
	GUI::String config_dir_base = appdata ? ConfigFile::decode_line(appdata) : GUI::String(".");
	GUI::String config_dir = appdata ? "Plumo" : ".";
	GUI::String config_folder = config_dir_base + "/" + config_dir;
	prepare_config_dir(config_dir_base, config_dir);

	// The tracker takes ownership through the unique_ptr; the plain pointer is kept for the
	// questions about sound further down.
	SoundDriverSDL *sound_driver = new SoundDriverSDL;
	tracker.build_engine(config_folder + "/" + CONFIG_FILE_NAME, std::unique_ptr<SoundDriver>(sound_driver));
	ConfigApi *config = tracker.get_config();

	if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0) {
		printf("Unable to initialize SDL: %s\n", SDL_GetError());
		return 1;
	}

	// SIGTERM, SIGHUP and SIGINT end the event loop without asking, and the
	// shut-down after it runs (in place of SDL's handlers, which ask)
	ShutdownSignals signals;
	// Comes after SDL_Init so that SDL's handlers are the ones saved here and put back by
	// restore().
	signals.install();

	SDL_EnableUNICODE(1);
	const SDL_VideoInfo *video_info = SDL_GetVideoInfo();
	int desktop_bpp = video_info && video_info->vfmt ? video_info->vfmt->BitsPerPixel : (int)MainLoop::RESIZE_BPP;
	// The desktop's depth is tried first, then RESIZE_BPP. No painter exists yet, hence the null;
	// DisplaySDL is given the surface below.
	if (!MainLoop::set_video_mode(nullptr, WINDOW_WIDTH, WINDOW_HEIGHT, desktop_bpp) &&
			!MainLoop::set_video_mode(nullptr, WINDOW_WIDTH, WINDOW_HEIGHT, MainLoop::RESIZE_BPP)) {
		signals.restore();
		SDL_Quit();
		return 1;
	}

	DisplaySDL *display = new DisplaySDL(SDL_GetVideoSurface());
	GUI::PainterSDL *painter = display->get_painter_sdl();
	tracker.build_window(std::unique_ptr<TrackerDisplay>(display), GUI::Point(WINDOW_WIDTH, WINDOW_HEIGHT));
	GUI::Window *root_window = tracker.get_window();
	Interface *interface = tracker.get_interface();

	InterfaceSettingsDialog *settings = interface->get_interface_settings_dialog();
	settings->add_user_theme_dir(config_folder + "/" + SKINS_DIR);
	settings->add_local_theme_dir(GUI::String("./") + SKINS_DIR);
	settings->add_installed_theme_dir(ThemeFolders::find_installed(ThemeFolders::get_program_dir(argv[0])));
	interface->get_skins_help()->set_theme_folders(settings->get_user_theme_dir(), settings->get_local_theme_dir(),
			settings->get_installed_theme_dir());

	root_window->set_size(painter->get_screen_size());
	root_window->redraw(GUI::Rect());
	root_window->update_screen();

	if (argc > 1)
		interface->open_song(ConfigFile::decode_line(argv[1]));

	// Only when load() returns true are the driver and the theme chosen here and the first notice
	// shown.
	if (config->load()) {
		SoundDriverManager::init_driver(-1);
		settings->load_theme(FIRST_THEME);
		interface->show_first_release_notice();
	}
	// sound off plays silently too, and says it is off
	const char *sound_text = nullptr;
	if (!interface->get_sound_driver_dialog()->is_enabled_choice())
		sound_text = SOUND_OFF_TEXT;
	else if (SoundDriverManager::is_driver_active() && !sound_driver->is_sound_off())
		sound_text = sound_driver->is_silent() ? SILENT_TEXT : nullptr;
	else
		sound_text = NO_SOUND_TEXT;
	if (sound_text) {
		printf("%s\n", sound_text);
		// stdout may be fully buffered when it is not a terminal; the flush gets the text out
		// before the loop starts.
		fflush(stdout);
		interface->show_status_message(sound_text);
	}

	GUI::KeycodesSDL keycodes;
	MainLoop loop(root_window, painter, display->get_timer_sdl(), &keycodes, interface);
	loop.run();

	// The destructor of tracker runs only when main returns, after SDL_Quit, so the shut-down is
	// called here while SDL is still up.
	tracker.shut_down();
	// SDL's own handlers are back before SDL takes them down
	signals.restore();
	SDL_Quit();
	return 0;
}
