/*
 * Lets the user choose a fullscreen mode, the repaint interval of the indicators and a theme, and
 * keeps mode and theme in the configuration. The theme folders have to be added before a theme is
 * loaded, since load_theme looks only in folders that could be entered. While the configuration
 * loads, read_config takes the entries one by one and loads the theme at once, whereas
 * config_loaded switches the display after the last of them. A theme is put in place first and
 * measured afterwards; one that needs too large a window is undone and remembered in
 * refused_theme.
 */
#include "interface/interface_settings_dialog.h"

#include <cstdint>

#include "drivers/file_access_wrapper.h"
#include "editing/key_bindings.h"
#include "gui/base/file_system.h"
#include "gui/base/painter.h"
#include "gui/containers/center_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/separator.h"
#include "gui/widgets/spin_box.h"
#include "gui/widgets/window_box.h"
#include "interface/config_api.h"
#include "interface/config_file.h"
#include "interface/config_number.h"
#include "interface/skin_loader.h"

namespace {

const char *const SECTION = "Interface";
const char *const THEME_FILE = "skin.cfg";

GUI::String mode_text(const GUI::Point &p_mode) {
	return GUI::String::num(p_mode.x) + "x" + GUI::String::num(p_mode.y);
}

// a GUI::FileSystem from the installed creation function, released with the scope
class ScopedFileSystem {
	GUI::FileSystem *fs;

public:
	GUI::FileSystem *get() const { return fs; }

	ScopedFileSystem() :
			fs(GUI::FileSystem::instance_func ? GUI::FileSystem::instance_func() : nullptr) {}
	~ScopedFileSystem() { delete fs; }
	// A copy would delete the same file system a second time, so copying is ruled out.
	ScopedFileSystem(const ScopedFileSystem &) = delete;
	ScopedFileSystem &operator=(const ScopedFileSystem &) = delete;
};

} // namespace

/* themes */

bool InterfaceSettingsDialog::scan_theme_dir(const GUI::String &p_dir) {

	ScopedFileSystem fs;
	// change_dir returns true on failure. The false returned then keeps the calling method from
	// recording the folder.
	if (!fs.get() || fs.get()->change_dir(p_dir))
		return false;
	if (fs.get()->list_dir_begin())
		return true; // entered, but nothing to list
	while (true) {
		bool is_dir = false;
		GUI::String name = fs.get()->get_next(&is_dir);
		if (name.empty())
			break;
		if (!is_dir || name == "." || name == "..")
			continue;
		// A theme present in two folders is listed once; load_theme decides which folder it comes
		// from.
		if (theme_combo->find_string(name) == -1)
			theme_combo->add_string_sorted(name);
	}
	fs.get()->list_dir_end();
	return true;
}

const char *const InterfaceSettingsDialog::OWN_THEME = "Plumoness";

void InterfaceSettingsDialog::add_user_theme_dir(const GUI::String &p_dir) {

	if (scan_theme_dir(p_dir))
		user_theme_dir = p_dir;
}

void InterfaceSettingsDialog::add_local_theme_dir(const GUI::String &p_dir) {

	if (scan_theme_dir(p_dir))
		local_theme_dir = p_dir;
}

void InterfaceSettingsDialog::add_installed_theme_dir(const GUI::String &p_dir) {

	if (!p_dir.empty() && scan_theme_dir(p_dir))
		installed_theme_dir = p_dir;
}

// A name found in no folder, or a missing loader or file system, leaves the look, theme_name and
// refused_theme untouched. Otherwise the theme either becomes the current one or is refused with a
// message, and the look before it is restored.
void InterfaceSettingsDialog::load_theme(const GUI::String &p_name) {

	if (!skin_loader)
		return;
	ScopedFileSystem fs;
	if (!fs.get())
		return;

	// the user's folder first, the installed themes last; a folder never
	// entered is not looked in
	GUI::String base;
	const GUI::String *dirs[] = { &user_theme_dir, &local_theme_dir, &installed_theme_dir };
	for (const GUI::String *dir : dirs) {
		if (!dir->empty() && fs.get()->file_exists(*dir + "/" + p_name + "/" + THEME_FILE)) {
			base = *dir;
			break;
		}
	}
	if (base.empty())
		return;

	// The needed size can be measured only with the theme in place, so the theme is applied before
	// the check and taken back if it fails.
	skin_loader->set_base_dir(base);
	skin_loader->load_theme(p_name);
	get_root()->skin_changed();

	GUI::Point needed = get_needed_size();
	if (needed.x > USABLE_WIDTH || needed.y > USABLE_HEIGHT) {
		// the theme before comes back (the built-in look when there was none)
		if (theme_name.empty()) {
			skin_loader->unload();
		} else {
			// Folder and name are both set again, since the old theme may come from another folder
			// than the refused one.
			skin_loader->set_base_dir(theme_base);
			skin_loader->load_theme(theme_name);
		}
		get_root()->skin_changed();
		refused_theme = p_name;
		// the list shows the theme in use
		for (int i = 0; i < theme_combo->get_string_count(); i++) {
			if (theme_combo->get_string(i) == theme_name)
				theme_combo->select(i);
		}
		redraw_screen();
		refusal_box->show("Theme \"" + p_name + "\" not loaded: its window needs " + mode_text(needed) +
				" pixels, more than " + mode_text(GUI::Point(USABLE_WIDTH, USABLE_HEIGHT)) + ".");
		return;
	}
	// Set only once the theme has passed the size check, so that they can serve as the way back at
	// the next refusal.
	theme_name = p_name;
	theme_base = base;
	refused_theme = GUI::String();
	redraw_screen();
}

GUI::Point InterfaceSettingsDialog::get_needed_size() {

	GUI::Window *root = get_root();
	GUI::Frame *main_frame = root ? root->get_root_frame() : nullptr;
	return main_frame ? main_frame->get_minimum_size() : GUI::Point();
}

// Picking a name in the theme list does nothing until this button is pressed, whereas a display
// mode takes effect on selection when fullscreen is on.
void InterfaceSettingsDialog::load_pressed() {

	load_theme(theme_combo->get_string(theme_combo->get_selected()));
}

/* display */

void InterfaceSettingsDialog::redraw_screen() {

	GUI::Window *root = get_root();
	GUI::Painter *painter = get_painter();
	if (!root || !painter)
		return;
	root->set_size(painter->get_screen_size());
	root->redraw(GUI::Rect());
	root->update_screen();
}

// Returns the index of the mode with the smallest squared distance, or -1 when there are no modes.
// For a wanted 1000x700, the mode 800x600 gives 100*100 + 200*200 = 50000 and 1024x768 gives 68*68
// + 24*24 = 5200, so the second wins. The strict comparison keeps the earlier mode on a tie.
int InterfaceSettingsDialog::find_nearest_mode(const GUI::Point &p_size) {

	GUI::Painter *painter = get_painter();
	int count = painter ? painter->get_fullscreen_mode_count() : 0;
	// sizes from the file may be far from any screen: square in 64 bits
	int best = -1;
	uint64_t best_distance = 0;
	for (int i = 0; i < count; i++) {
		GUI::Point mode = painter->get_fullscreen_mode(i);
		int64_t dy = (int64_t)p_size.y - mode.y;
		int64_t dx = (int64_t)p_size.x - mode.x;
		uint64_t distance = (uint64_t)(dy * dy) + (uint64_t)(dx * dx);
		if (best == -1 || distance < best_distance) {
			best = i;
			best_distance = distance;
		}
	}
	return best;
}

// The index selected in mode_combo is also the painter's mode number, because the constructor
// fills the list in the painter's order.
void InterfaceSettingsDialog::set_fullscreen(bool p_on) {

	GUI::Painter *painter = get_painter();
	if (!painter)
		return;
	if (p_on)
		painter->set_fullscreen(true, mode_combo->get_selected());
	else
		painter->set_fullscreen(false, -1);
	redraw_screen();
}

void InterfaceSettingsDialog::mode_selected(int) {

	if (enabled_check->is_checked())
		set_fullscreen(true);
}

void InterfaceSettingsDialog::key_pressed(unsigned long, unsigned long p_keycode, bool p_pressed, bool, int p_modifiers) {

	if (!p_pressed)
		return;
	// Key code and modifier bits are joined into one number, the form in which find_action looks
	// up a binding.
	if (KeyBindList::find_action((int)(p_keycode | (unsigned long)p_modifiers)) != KB_DISPLAY_TOGGLE_FULLSCREEN)
		return;
	enabled_check->set_checked(!enabled_check->is_checked());
	set_fullscreen(enabled_check->is_checked());
}

void InterfaceSettingsDialog::interval_changed(double p_value) {

	indicator_interval_changed.call((int)p_value);
}

/* configuration */

void InterfaceSettingsDialog::read_config(GUI::String p_section, GUI::String p_key, GUI::String p_value) {

	// these keys count in whatever section they stand; a size out of range
	// is 0, as when the file has none
	if (p_key == "fullscreen_width") {
		fullscreen_width = config_setting(p_section, p_key, p_value, 0, FULLSCREEN_SIDE_MAX, 0);
	} else if (p_key == "fullscreen_height") {
		fullscreen_height = config_setting(p_section, p_key, p_value, 0, FULLSCREEN_SIDE_MAX, 0);
	} else if (p_key == "fullscreen") {
		enabled_check->set_checked(p_value == "true");
	} else if (p_key == "theme") {
		// load_theme returns nothing, so a refusal is read from refused_theme. Suppose the file
		// names "Big", which is refused with no theme before it: OWN_THEME is loaded, theme_name
		// becomes its name if it fits, and the list selects that. The refusal is held in a local
		// variable because an accepted OWN_THEME clears refused_theme.
		load_theme(p_value);
		bool refused = !p_value.empty() && refused_theme == p_value;
		// refused with no theme before it (at start-up): the tracker's own
		// look rather than the grey one, and the name saved from now on
		if (refused && theme_name.empty())
			load_theme(OWN_THEME);
		// a refused theme is not the one shown
		const GUI::String &shown = refused ? theme_name : p_value;
		for (int i = 0; i < theme_combo->get_string_count(); i++) {
			if (theme_combo->get_string(i) == shown)
				theme_combo->select(i);
		}
	}
}

void InterfaceSettingsDialog::config_loaded() {

	// Done here and not in read_config, because width, height and the fullscreen flag arrive as
	// separate entries. With no size in the file the search starts from 0x0 and finds the mode
	// with the smallest sum of squared sides.
	mode_combo->select(find_nearest_mode(GUI::Point(fullscreen_width, fullscreen_height)));
	GUI::Painter *painter = get_painter();
	if (enabled_check->is_checked() && painter && !painter->is_fullscreen())
		set_fullscreen(true);
}

void InterfaceSettingsDialog::save_config() {

	GUI::Painter *painter = get_painter();
	int selected = mode_combo->get_selected();
	// The size is saved rather than the index, so that find_nearest_mode can match the choice
	// again when the list of modes differs.
	GUI::Point mode = (painter && selected >= 0) ? painter->get_fullscreen_mode(selected) : GUI::Point();
	config->write_section(SECTION);
	config->write_entry("fullscreen_width", GUI::String::num(mode.x), "");
	config->write_entry("fullscreen_height", GUI::String::num(mode.y), "");
	config->write_entry("fullscreen", enabled_check->is_checked() ? "true" : "false", "");
	if (!theme_name.empty())
		config->write_entry("theme", theme_name, "");
}

/* construction */

InterfaceSettingsDialog::InterfaceSettingsDialog(GUI::Window *p_parent, ConfigApi *p_config) :
		GUI::Window(p_parent, MODE_POPUP, PLACEMENT_CENTER),
		config(p_config),
		fullscreen_width(0),
		fullscreen_height(0),
		theme_file(nullptr),
		theme_reader(nullptr),
		skin_loader(nullptr),
		load_button(nullptr),
		refusal_box(nullptr) {

	// Without a creation function, or when it gives null, all three pointers stay null and
	// load_theme returns at once.
	if (FileAccessWrapper::create_func)
		theme_file = FileAccessWrapper::create_func();
	if (theme_file) {
		theme_reader = new ConfigFile(theme_file);
		skin_loader = new SkinLoader(theme_reader, get_root());
	}

	GUI::WindowBox *box = new GUI::WindowBox("UI Settings", true);
	set_root_frame(box);

	GUI::MarginGroup *mode_group = new GUI::MarginGroup("FullScreen Mode:");
	box->add_frame(mode_group, 0);
	mode_combo = new GUI::ComboBox(GUI::ComboBox::MODE_READ_ONLY);
	mode_group->add_frame(mode_combo, 0);
	enabled_check = new GUI::CheckButton("Enabled", -1);
	mode_group->add_frame(enabled_check, 0);

	box->add_frame(new GUI::HSeparator, 0);

	GUI::MarginGroup *interval_group = new GUI::MarginGroup("Indicators Repaint Interval (ms):");
	box->add_frame(interval_group, 0);
	interval_spin = new GUI::SpinBox;
	interval_group->add_frame(interval_spin, 0);
	GUI::RangeBase *interval = interval_spin->get_range();
	interval->set_min(INTERVAL_MIN);
	interval->set_value(INTERVAL_START);
	interval->set_max(INTERVAL_MAX);

	box->add_frame(new GUI::HSeparator, 0);

	GUI::MarginGroup *theme_group = new GUI::MarginGroup("Theme");
	box->add_frame(theme_group, 0);
	theme_combo = new GUI::ComboBox(GUI::ComboBox::MODE_READ_ONLY);
	theme_group->add_frame(theme_combo, 0);
	GUI::CenterContainer *load_center = new GUI::CenterContainer;
	theme_group->add_frame(load_center, 0);
	load_button = new GUI::Button("Load", -1);
	load_center->set_frame(load_button);
	refusal_box = new GUI::MessageBox(get_root());

	GUI::Painter *painter = get_painter();
	int modes = painter ? painter->get_fullscreen_mode_count() : 0;
	for (int i = 0; i < modes; i++)
		mode_combo->add_string(mode_text(painter->get_fullscreen_mode(i)));
	// Set before the signals are connected below, so that showing the current state does not call
	// set_fullscreen.
	enabled_check->set_checked(painter && painter->is_fullscreen());

	mode_combo->item_selected_signal.connect(this, &InterfaceSettingsDialog::mode_selected);
	enabled_check->toggled_signal.connect(this, &InterfaceSettingsDialog::set_fullscreen);
	interval->value_changed_signal.connect(this, &InterfaceSettingsDialog::interval_changed);
	load_button->pressed_signal.connect(this, &InterfaceSettingsDialog::load_pressed);
	get_root()->key_signal.connect(this, &InterfaceSettingsDialog::key_pressed);
	config->save_requested_signal.connect(this, &InterfaceSettingsDialog::save_config);
	config->entry_signal.connect(this, &InterfaceSettingsDialog::read_config);
	config->load_finished_signal.connect(this, &InterfaceSettingsDialog::config_loaded);
}

InterfaceSettingsDialog::~InterfaceSettingsDialog() {

	// The reverse of the order of creation, as the loader was given the reader and the reader was
	// given the file.
	delete skin_loader;
	delete theme_reader;
	delete theme_file;
	indicator_interval_changed.clear();
}
