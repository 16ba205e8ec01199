/*
 * An abstract view of the main window made of pure virtual calls, so that code holding an
 * InterfaceBase pointer needs no more than forward declarations of the dialogs and the core.
 */
#ifndef INTERFACE_BASE_H
#define INTERFACE_BASE_H

#include "gui/signals/signals.h"
#include "gui/string/rstring.h"

class MixerDialog;
class InterfaceSettingsDialog;
class TrackerCore;

// What main sees of the main window.
class InterfaceBase : public GUI::SignalTarget {
public:
	virtual void open_song(GUI::String p_path) = 0;
	virtual MixerDialog *get_mixer_dialog() = 0;
	virtual InterfaceSettingsDialog *get_interface_settings_dialog() = 0;
	virtual bool is_exit_requested() = 0;
	virtual void show_quit_window() = 0;
	virtual TrackerCore *get_tracker_core() = 0;
	virtual void set_default_key_binds() = 0;
	virtual void refresh_all() = 0;
	virtual void show_first_release_notice() = 0;
	// a transient text in the status line
	virtual void show_status_message(GUI::String p_text) = 0;

	// Virtual, so that deleting through this base runs the derived destructor.
	virtual ~InterfaceBase() {}
};

#endif
