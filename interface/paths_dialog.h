#ifndef PATHS_DIALOG_H
#define PATHS_DIALOG_H

#include "gui/base/window.h"
#include "gui/string/rstring.h"

namespace GUI {
class FileDialog;
class LineEdit;
} // namespace GUI

class ConfigApi;
struct DefaultPaths;

// "Default Paths": the song, sample and instrument folders of the main
// window's record in editable fields, each with a folder picker. Every change
// is announced through paths_changed. Owns the "Default Paths" section of the
// configuration.
class PathsDialog : public GUI::Window {

public:
	enum BrowseTarget {
		BROWSE_SONG = 0,
		BROWSE_SAMPLE = 1,
		BROWSE_INSTRUMENT = 2
	};

private:
	int browse_target; // which path the file dialog is picking
	DefaultPaths *paths; // not owned
	GUI::LineEdit *song_edit;
	GUI::LineEdit *sample_edit;
	GUI::LineEdit *instrument_edit;
	ConfigApi *config; // not owned
	bool updating; // field edits are ignored while set
	GUI::FileDialog *file_dialog;

	void update_fields();
	void browse(int p_target, const GUI::String &p_path);

	void browse_song_path();
	void browse_sample_path();
	void browse_instrument_path();
	void directory_chosen(GUI::String p_path);
	void field_changed(GUI::String p_text);
	void read_config(GUI::String p_section, GUI::String p_key, GUI::String p_value);
	void config_loaded();
	void save_config();

public:
	// emitted after the record changed
	GUI::Signal<GUI::Method> paths_changed;

	// The folder a file dialog pointed at a default path starts in: the
	// path (made absolute against the current folder) when it names a folder
	// that can be entered, otherwise the current folder itself, with
	// *r_usable false. The path is returned as it is when there is no file
	// system to ask.
	static GUI::String get_start_folder(const GUI::String &p_path, bool *r_usable = nullptr);

	// inspection
	GUI::LineEdit *get_song_edit() const { return song_edit; }
	GUI::LineEdit *get_sample_edit() const { return sample_edit; }
	GUI::LineEdit *get_instrument_edit() const { return instrument_edit; }
	GUI::FileDialog *get_file_dialog() const { return file_dialog; }

	~PathsDialog() override;
	PathsDialog(GUI::Window *p_parent, DefaultPaths *p_paths, ConfigApi *p_config);
};

#endif
