/*
 * Edits three folder paths in a record that other code shares. Typing and picking write to the
 * record and then announce the change, while loading fills it entry by entry and announces once at
 * the end. One file dialog serves the three Browse buttons, so browse notes which path is wanted
 * before showing it and directory_chosen reads that back. The updating flag keeps text set by code
 * from being taken for typing.
 */
#include "interface/paths_dialog.h"

#include <memory>

#include "gui/base/file_system.h"
#include "gui/containers/box_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/window_box.h"
#include "interface/config_api.h"
#include "interface/default_paths.h"

namespace {

const char *const SECTION_NAME = "Default Paths";
const char *const SONG_KEY = "song_path";
const char *const SAMPLE_KEY = "sample_path";
const char *const INSTRUMENT_KEY = "instrument_path";

} // namespace

GUI::String PathsDialog::get_start_folder(const GUI::String &p_path, bool *r_usable) {

	// Set first, so that the early returns, which cannot check the path, report it as usable.
	if (r_usable)
		*r_usable = true;
	if (!GUI::FileSystem::instance_func)
		return p_path;
	// a fresh file system starts in the current folder
	std::unique_ptr<GUI::FileSystem> fs(GUI::FileSystem::instance_func());
	if (!fs)
		return p_path;
	// change_dir gives zero on success, hence the negation. The current folder read afterwards is
	// then the one entered, or the starting one if the change failed.
	bool usable = !fs->change_dir(p_path);
	if (r_usable)
		*r_usable = usable;
	return fs->get_current_dir();
}

void PathsDialog::update_fields() {

	// set_text may emit the change signal, and field_changed copies all three fields: after the
	// first set_text here, the old song text would overwrite the record's new song_path.
	updating = true;
	sample_edit->set_text(paths->sample_path);
	instrument_edit->set_text(paths->instrument_path);
	song_edit->set_text(paths->song_path);
	updating = false;
}

void PathsDialog::browse(int p_target, const GUI::String &p_path) {

	browse_target = p_target;
	file_dialog->set_dir(get_start_folder(p_path));
	file_dialog->show(GUI::FileDialog::MODE_PICK_DIRECTORY);
}

void PathsDialog::browse_song_path() {

	browse(BROWSE_SONG, paths->song_path);
}

void PathsDialog::browse_sample_path() {

	browse(BROWSE_SAMPLE, paths->sample_path);
}

void PathsDialog::browse_instrument_path() {

	browse(BROWSE_INSTRUMENT, paths->instrument_path);
}

void PathsDialog::directory_chosen(GUI::String p_path) {

	// The record is written directly below, so field_changed is held off; it would announce the
	// same change a second time.
	updating = true;
	switch (browse_target) {
		case BROWSE_SONG:
			paths->song_path = p_path;
			song_edit->set_text(p_path);
			break;
		case BROWSE_SAMPLE:
			paths->sample_path = p_path;
			sample_edit->set_text(p_path);
			break;
		case BROWSE_INSTRUMENT:
			paths->instrument_path = p_path;
			instrument_edit->set_text(p_path);
			break;
		default:
			break;
	}
	updating = false;
	paths_changed.call();
}

void PathsDialog::field_changed(GUI::String) {

	if (updating)
		return;
	// Copies all three whichever field was edited, which relies on the other two still matching
	// the record.
	paths->song_path = song_edit->get_text();
	paths->sample_path = sample_edit->get_text();
	paths->instrument_path = instrument_edit->get_text();
	paths_changed.call();
}

void PathsDialog::read_config(GUI::String p_section, GUI::String p_key, GUI::String p_value) {

	if (p_section != SECTION_NAME)
		return;
	// Only the record changes here, and an unknown key is ignored; listeners and fields wait for
	// config_loaded.
	if (p_key == SONG_KEY)
		paths->song_path = p_value;
	else if (p_key == SAMPLE_KEY)
		paths->sample_path = p_value;
	else if (p_key == INSTRUMENT_KEY)
		paths->instrument_path = p_value;
}

void PathsDialog::config_loaded() {

	// Listeners run before the fields are refreshed, so they have to read the record. A path they
	// alter is then shown as well.
	paths_changed.call();
	update_fields();
}

void PathsDialog::save_config() {

	config->write_section(SECTION_NAME);
	config->write_entry(SONG_KEY, paths->song_path, GUI::String());
	config->write_entry(SAMPLE_KEY, paths->sample_path, GUI::String());
	config->write_entry(INSTRUMENT_KEY, paths->instrument_path, GUI::String());
}

PathsDialog::~PathsDialog() {
}

PathsDialog::PathsDialog(GUI::Window *p_parent, DefaultPaths *p_paths, ConfigApi *p_config) :
		GUI::Window(p_parent, MODE_POPUP, PLACEMENT_THREE_QUARTERS),
		browse_target(BROWSE_SONG),
		paths(p_paths),
		song_edit(nullptr),
		sample_edit(nullptr),
		instrument_edit(nullptr),
		config(p_config),
		updating(false),
		file_dialog(nullptr) {

	GUI::WindowBox *window_box = new GUI::WindowBox("Default Paths", true);
	set_root_frame(window_box);

	struct Row {
		const char *title;
		GUI::LineEdit **edit;
		void (PathsDialog::*browse)();
	};
	// Each row carries the address of a member pointer, which the loop fills with the new edit,
	// and the handler for its button. The members are null until then.
	const Row rows[] = {
		{ "Song Path:", &song_edit, &PathsDialog::browse_song_path },
		{ "Sample Path:", &sample_edit, &PathsDialog::browse_sample_path },
		{ "Instrument Path:", &instrument_edit, &PathsDialog::browse_instrument_path },
	};
	for (const Row &row : rows) {
		GUI::MarginGroup *group = new GUI::MarginGroup(row.title);
		window_box->add_frame(group, 0);
		GUI::HBoxContainer *hbox = new GUI::HBoxContainer;
		group->add_frame(hbox, 0);
		GUI::LineEdit *edit = new GUI::LineEdit(GUI::String());
		hbox->add_frame(edit, 1);
		*row.edit = edit;
		GUI::Button *browse_button = new GUI::Button("Browse");
		hbox->add_frame(browse_button, 0);
		edit->text_changed_signal.connect(this, &PathsDialog::field_changed);
		browse_button->pressed_signal.connect(this, row.browse);
	}

	file_dialog = new GUI::FileDialog(get_root());
	file_dialog->dir_chosen_signal.connect(this, &PathsDialog::directory_chosen);

	// Entries loaded before these connections exist do not reach the record through this dialog.
	config->save_requested_signal.connect(this, &PathsDialog::save_config);
	config->entry_signal.connect(this, &PathsDialog::read_config);
	config->load_finished_signal.connect(this, &PathsDialog::config_loaded);

	updating = false;
	// The record may already hold paths, so the fields start from it without waiting for a load.
	update_fields();
}
