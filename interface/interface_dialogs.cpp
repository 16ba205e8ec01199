// Every settings dialog and help window of the main window. A dialog that
// is not there leaves its menu entry without effect.
#include "interface/interface.h"

#include "gui/base/window.h"
#include "interface/interface_help.h"
#include "interface/interface_settings_dialog.h"
#include "interface/keyboard_dialog.h"
#include "interface/mixer_dialog.h"
#include "interface/paths_dialog.h"
#include "interface/sound_driver_dialog.h"
#include "interface/wav_saver_dialog.h"

// In the order in which the dialogs connect to the configuration, which is
// the order of their sections in the file.
void Interface::create_dialogs() {

	sound_driver_dialog = new SoundDriverDialog(window, config);
	mixer_dialog = new MixerDialog(window, config);
	keyboard_dialog = new KeyboardDialog(window, config);
	interface_settings_dialog = new InterfaceSettingsDialog(window, config);
	interface_settings_dialog->indicator_interval_changed.connect(this, &Interface::set_indicator_interval);
	command_list_help = new InterfaceHelp(window, InterfaceHelp::KIND_COMMAND_LIST);
	skins_help = new InterfaceHelp(window, InterfaceHelp::KIND_SKINS);
	wav_saver_dialog = new WavSaverDialog(window, &tracker_core);
	paths_dialog = new PathsDialog(window, &default_paths, config);
	paths_dialog->paths_changed.connect(this, &Interface::default_paths_changed);
}

void Interface::show_settings_dialog(int p_item) {

	GUI::Window *dialog = nullptr;
	switch (p_item) {
		case SETTINGS_AUDIO_DRIVER:
			sound_driver_dialog->show(); // refills its driver list first
			break;
		case SETTINGS_SOFTWARE_MIXER:
			dialog = mixer_dialog;
			break;
		case SETTINGS_KEYBOARD:
			dialog = keyboard_dialog;
			break;
		case SETTINGS_INTERFACE:
			dialog = interface_settings_dialog;
			break;
		case SETTINGS_DEFAULT_PATHS:
			dialog = paths_dialog;
			break;
		default:
			break;
	}
	if (dialog)
		dialog->show();
}

void Interface::show_help_window(int p_item) {

	GUI::Window *help = nullptr;
	switch (p_item) {
		case HELP_COMMAND_LIST:
			help = command_list_help;
			break;
		case HELP_SKINS:
			help = skins_help;
			break;
		default:
			break;
	}
	if (help)
		help->show();
}

void Interface::dialogs_indicator_tick() {
	sound_driver_dialog->check_for_update();
}
