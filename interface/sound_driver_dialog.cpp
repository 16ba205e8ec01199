/*
 * Keeps three things in step: the manager's parameter record, the driver that runs on it and the
 * widgets that show both. A choice in a widget reaches a slot, which changes the record or the
 * driver and starts sound through start_driver; that falls back on the last settings known to
 * work. The widgets are then redrawn from the record, because a start can change it, and the two
 * refreshing flags keep such redraws from being taken for user choices. While a configuration
 * loads, read_config only collects values, and config_loaded acts on them at the end.
 */
#include "interface/sound_driver_dialog.h"

#include "gui/containers/box_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/separator.h"
#include "gui/widgets/window_box.h"
#include "interface/config_api.h"
#include "interface/config_number.h"
#include "interface/mix_rates.h"
#include "core/sound_driver_manager.h"

namespace {

const char *const SECTION = "SoundDriver";

// The order follows BITS_8, BITS_16 and BITS_32, because the index of the chosen item is stored as
// the sample size without conversion.
const char *const FORMAT_ITEMS[] = { "8 Bits", "16 Bits", "24/32 Bits" };
// Kept in rising order: setting_within_items takes the first and the last item as the limits for a
// value from the file.
const char *const BUFFER_ITEMS[] = { "128", "256", "512", "1024", "2048", "4096", "8192", "16384", "32768" };

const char *const STATUS_ACTIVE = "Active";
const char *const STATUS_DISABLED = "Disabled";
const char *const STATUS_FAILED = "Start failed";

const char *const MESSAGE_START_FAILED = "The sound driver could not be started.";
const char *const MESSAGE_SETTINGS_REFUSED = "The sound device refused these settings; the previous ones are kept.";

const int MIX_RATE_COUNT = sizeof(MIX_RATE_CHOICES) / sizeof(MIX_RATE_CHOICES[0]);
const int BUFFER_ITEM_COUNT = sizeof(BUFFER_ITEMS) / sizeof(BUFFER_ITEMS[0]);

// the sample size as the file names it
int bits_number(int p_bits) {
	// Any code other than the first two, even one out of range, counts as 32.
	return p_bits == SoundDriverDialog::BITS_8 ? 8 : p_bits == SoundDriverDialog::BITS_16 ? 16 : 32;
}

// read_config compares with "true" exactly, so the switches must be written in these words.
GUI::String bool_text(bool p_on) {
	return p_on ? "true" : "false";
}

// a number read from the file may lie anywhere between the first and the last
// item: the device may have granted a rate that is no item
int setting_within_items(const GUI::String &p_key, const GUI::String &p_value, const char *const *p_items, int p_count, int p_default) {
	// For the buffer sizes the limits are 128 and 32768, so 700 lies within them although the list
	// has no such item.
	return config_setting(SECTION, p_key, p_value, config_whole_number(p_items[0]), config_whole_number(p_items[p_count - 1]), p_default);
}

GUI::ComboBox *add_read_only_combo(GUI::MarginGroup *p_group) {
	GUI::ComboBox *combo = new GUI::ComboBox(GUI::ComboBox::MODE_READ_ONLY);
	p_group->add_frame(combo, 0);
	return combo;
}

} // namespace

/* the parameters that started */

bool SoundDriverDialog::has_drivers() {

	// Asked before get_driver(-1) is used, since an empty list has no current driver.
	return SoundDriverManager::get_driver_count() > 0;
}

// Copies the record at a moment when a driver is known to run on it: after a start that succeeded,
// or just before a running driver is stopped or replaced. restore_working later puts this copy
// back.
void SoundDriverDialog::remember_working() {

	SoundDriverParams *params = SoundDriverManager::get_params();
	working.known = true;
	working.mix_freq = params->get_mix_freq();
	working.bits = params->get_bits();
	working.buffer_size = params->get_buffer_size();
	working.stereo = params->is_stereo();
}

// Tells start_driver whether a second try would differ from the one that just failed.
bool SoundDriverDialog::record_is_working() const {

	SoundDriverParams *params = SoundDriverManager::get_params();
	return working.mix_freq == params->get_mix_freq() && working.bits == params->get_bits() &&
			working.buffer_size == params->get_buffer_size() && working.stereo == params->is_stereo();
}

// Changes the record but starts nothing. The caller checks working.known first, because the copy
// begins as zeros.
void SoundDriverDialog::restore_working() {

	SoundDriverParams *params = SoundDriverManager::get_params();
	params->set_mix_freq(working.mix_freq);
	params->set_buffer_size(working.buffer_size);
	params->set_stereo(working.stereo);
	params->set_bits(working.bits);
}

// Suppose 1024 frames work and 128 are refused. The record goes back to 1024, the second
// init_driver succeeds and start_failed becomes false, yet the result is true, because the start
// that was asked for did fail.
bool SoundDriverDialog::start_driver(int p_index) {

	// a driver that runs now runs with settings that work, whoever started it
	if (SoundDriverManager::is_driver_active())
		remember_working();
	// init_driver returns true on failure, so this branch is the successful start. The record is
	// copied after it, so that the copy holds what the driver really runs with.
	if (!SoundDriverManager::init_driver(p_index)) {
		start_failed = false;
		remember_working();
		return false;
	}

	// a stopped driver is never left without a word: the last settings that
	// started are tried again, and the user is told either way
	bool recovered = false;
	// A second try needs different values. If the failed start already used the remembered ones,
	// or nothing has ever started, the silent output takes over.
	if (working.known && !record_is_working()) {
		restore_working();
		recovered = !SoundDriverManager::init_driver(-1);
	}
	start_failed = !recovered;
	// the song plays on silently meanwhile
	if (start_failed)
		start_sound_off();
	// The record may just have gone back to older values, so the next check_for_update has to
	// redraw the parameters as well as the status.
	status_dirty = true;
	message->show(recovered ? MESSAGE_SETTINGS_REFUSED : MESSAGE_START_FAILED);
	return true;
}

void SoundDriverDialog::start_sound_off() {

	if (!has_drivers())
		return;
	// The running driver is finished first, so that the same driver can begin again in its silent
	// mode.
	SoundDriverManager::finish_driver();
	SoundDriverManager::get_driver(-1)->init_silent();
}

// The slots call this before start_driver. The silent output counts as an active driver too, and
// start_driver would otherwise remember the untested record as one that works.
void SoundDriverDialog::choose_sound_on() {

	// the silent output proves no settings: it stops before the start
	if ((!enabled_choice || start_failed) && has_drivers())
		SoundDriverManager::finish_driver();
	enabled_choice = true;
}

/* controls */

void SoundDriverDialog::show() {

	// Filling and selecting may report a choice as a click does. With the flag set driver_selected
	// ignores it, so opening the window does not restart the sound.
	refreshing_list = true;
	driver_combo->clear();
	for (int i = 0; i < SoundDriverManager::get_driver_count(); i++)
		driver_combo->add_string(SoundDriverManager::get_driver(i)->get_name());
	driver_combo->select(SoundDriverManager::get_current_driver_index());
	update_parameters();
	update_status();
	GUI::Window::show();
	refreshing_list = false;
}

// Costs a single test while nothing has changed, which suits frequent calls. start_driver and
// apply_parameters set the flag.
void SoundDriverDialog::check_for_update() {

	if (!status_dirty)
		return;
	update_status();
	update_parameters();
	status_dirty = false;
}

void SoundDriverDialog::update_parameters() {

	SoundDriverParams *params = SoundDriverManager::get_params();
	refreshing_parameters = true;
	// The number goes in as text instead of selecting an item, because the record may hold a value
	// that the list lacks, such as a buffer of 700 frames.
	frequency_combo->get_line_edit()->set_text(GUI::String::num(params->get_mix_freq()));
	buffer_combo->get_line_edit()->set_text(GUI::String::num(params->get_buffer_size()));
	stereo_check->set_checked(params->is_stereo());
	int bits = params->get_bits();
	// A size outside the known codes selects nothing, and apply_parameters then leaves the
	// record's size alone.
	format_combo->select(bits >= BITS_8 && bits <= BITS_32 ? bits : -1);
	refreshing_parameters = false;
}

// With no driver registered, or with one that is not running, the text is "Disabled" even while
// enabled_choice is true. A failed start takes precedence over that word until start_failed is
// cleared.
void SoundDriverDialog::update_status() {

	// with sound off, or after a failed start, only the silent output runs
	if (enabled_choice && !start_failed && has_drivers() && SoundDriverManager::is_driver_active())
		status_edit->set_text(STATUS_ACTIVE);
	else
		status_edit->set_text(start_failed ? STATUS_FAILED : STATUS_DISABLED);
}

/* slots */

void SoundDriverDialog::driver_selected(int p_index) {

	if (refreshing_list || refreshing_parameters)
		return;
	choose_sound_on();
	start_driver(p_index);
	// Follows the start, because a refused start may have put older values into the record.
	update_parameters();
	update_status();
}

void SoundDriverDialog::disable_pressed() {

	// sound off already: its silent output runs on
	bool was_off = !enabled_choice && has_drivers() && SoundDriverManager::is_driver_active();
	// was_off had to be worked out before this line, as it depends on the old choice. Thanks to it
	// a second press does not interrupt the silent output.
	enabled_choice = false;
	start_failed = false;
	if (!was_off)
		start_sound_off();
	update_parameters();
	update_status();
}

// Starts the current driver again on the record as it stands. This is also the way back after
// "Disable" or a failed start.
void SoundDriverDialog::reset_pressed() {

	choose_sound_on();
	if (has_drivers())
		start_driver(-1);
	update_parameters();
	update_status();
}

// The index is not needed, since apply_parameters reads every parameter widget anew. The stereo
// button, whose signal has no index, is connected to that method directly.
void SoundDriverDialog::parameter_selected(int) {

	apply_parameters();
}

void SoundDriverDialog::apply_parameters() {

	if (refreshing_list || refreshing_parameters)
		return;

	// Rate and size are read from the text and not from the item index, so a value that is no item
	// survives when the user changes only another field.
	int mix_freq = config_whole_number(frequency_combo->get_line_edit()->get_text());
	int buffer_size = config_whole_number(buffer_combo->get_line_edit()->get_text());
	bool stereo = stereo_check->is_checked();
	int format = format_combo->get_selected();

	// the audio thread reads the record while it runs: change it stopped;
	// the silent output does not read it
	bool was_active = enabled_choice && !start_failed && has_drivers() && SoundDriverManager::is_driver_active();
	if (was_active) {
		// start_driver will find the driver stopped and remember nothing, so the working values
		// must be copied here, before the record changes.
		remember_working();
		SoundDriverManager::finish_driver();
	}

	SoundDriverParams *params = SoundDriverManager::get_params();
	params->set_mix_freq(mix_freq);
	params->set_buffer_size(buffer_size);
	params->set_stereo(stereo);
	// With no format selected the index is -1 and the size in the record stays.
	if (format >= BITS_8 && format <= BITS_32)
		params->set_bits(format);

	// If sound was off or had failed, the new values just wait in the record until "Reset" or a
	// driver choice starts something.
	if (was_active)
		start_driver(-1);

	status_dirty = true;
	update_status();
}

/* configuration */

void SoundDriverDialog::read_config(GUI::String p_section, GUI::String p_key, GUI::String p_value) {

	// Entries arrive one at a time and in file order, so nothing is started here: a driver started
	// now could miss values that follow.
	if (!(p_section == SECTION))
		return;
	SoundDriverParams *params = SoundDriverManager::get_params();
	if (p_key == "driver") {
		// The file names the driver by text, so its index may change between runs. A name that
		// matches no registered driver leaves config_driver as it was.
		for (int i = 0; i < SoundDriverManager::get_driver_count(); i++) {
			if (p_value == SoundDriverManager::get_driver(i)->get_name()) {
				config_driver = i;
				break;
			}
		}
	} else if (p_key == "enabled") {
		config_enabled = p_value == "true";
		enabled_choice = config_enabled;
	} else if (p_key == "mix_freq") {
		// out of range: the record's value at start
		params->set_mix_freq(config_setting(SECTION, p_key, p_value, MIX_RATE_CHOICES[0], MIX_RATE_CHOICES[MIX_RATE_COUNT - 1], SoundDriverParams().get_mix_freq()));
	} else if (p_key == "buffer_size") {
		params->set_buffer_size(setting_within_items(p_key, p_value, BUFFER_ITEMS, BUFFER_ITEM_COUNT, SoundDriverParams().get_buffer_size()));
	} else if (p_key == "stereo") {
		params->set_stereo(p_value == "true");
	} else if (p_key == "bits") {
		// The file holds 8, 16 or 32 while the record holds the codes 0 to 2. Any other text
		// changes nothing and is reported together with the size that stays.
		if (p_value == "8")
			params->set_bits(BITS_8);
		else if (p_value == "16")
			params->set_bits(BITS_16);
		else if (p_value == "32")
			params->set_bits(BITS_32);
		else
			config_report_refused(SECTION, p_key, p_value, bits_number(params->get_bits()));
	}
}

void SoundDriverDialog::config_loaded() {

	// config_enabled begins false and enabled_choice true, so a file without an "enabled" entry
	// takes neither branch and nothing is started here. The same holds for an enabled file whose
	// driver was not found.
	if (config_driver >= 0 && config_enabled)
		start_driver(config_driver);
	else if (!enabled_choice)
		start_sound_off();
	update_parameters();
	update_status();
}

// Values come from the record and not from the widgets, in the form read_config takes back: the
// size as 8, 16 or 32 and the switches as words.
void SoundDriverDialog::save_config() {

	SoundDriverParams *params = SoundDriverManager::get_params();
	config->write_section(SECTION);
	config->write_entry("driver", has_drivers() ? GUI::String(SoundDriverManager::get_driver(-1)->get_name()) : GUI::String(), "Identifier");
	config->write_entry("enabled", bool_text(enabled_choice), "");
	config->write_entry("mix_freq", GUI::String::num(params->get_mix_freq()), "hz");
	config->write_entry("bits", GUI::String::num(bits_number(params->get_bits())), "8,16,32");
	config->write_entry("buffer_size", GUI::String::num(params->get_buffer_size()), "In frames, power of 2 is best");
	config->write_entry("stereo", bool_text(params->is_stereo()), "");
}

/* construction */

SoundDriverDialog::SoundDriverDialog(GUI::Window *p_parent, ConfigApi *p_config) :
		GUI::Window(p_parent, MODE_POPUP, PLACEMENT_CENTER),
		refreshing_list(false),
		refreshing_parameters(false),
		status_dirty(false),
		config(p_config),
		config_enabled(false),
		config_driver(-1),
		enabled_choice(true),
		start_failed(false) {

	GUI::WindowBox *box = new GUI::WindowBox("Sound Driver", true);
	set_root_frame(box);

	GUI::MarginGroup *driver_group = new GUI::MarginGroup("Selected Driver:");
	box->add_frame(driver_group, 0);
	driver_combo = add_read_only_combo(driver_group);
	driver_combo->item_selected_signal.connect(this, &SoundDriverDialog::driver_selected);
	GUI::HBoxContainer *buttons = new GUI::HBoxContainer;
	driver_group->add_frame(buttons, 0);
	disable_button = new GUI::Button("Disable", -1);
	buttons->add_frame(disable_button, 1);
	reset_button = new GUI::Button("Reset", -1);
	buttons->add_frame(reset_button, 1);
	disable_button->pressed_signal.connect(this, &SoundDriverDialog::disable_pressed);
	reset_button->pressed_signal.connect(this, &SoundDriverDialog::reset_pressed);

	box->add_frame(new GUI::HSeparator, 0);

	GUI::MarginGroup *frequency_group = new GUI::MarginGroup("Mixing Frequency:");
	box->add_frame(frequency_group, 0);
	frequency_combo = add_read_only_combo(frequency_group);
	for (int rate : MIX_RATE_CHOICES)
		frequency_combo->add_string(GUI::String::num(rate));

	GUI::MarginGroup *format_group = new GUI::MarginGroup("Format:");
	box->add_frame(format_group, 0);
	format_combo = add_read_only_combo(format_group);
	for (const char *item : FORMAT_ITEMS)
		format_combo->add_string(item);
	stereo_check = new GUI::CheckButton("Stereo", -1);
	format_group->add_frame(stereo_check, 0);

	GUI::MarginGroup *buffer_group = new GUI::MarginGroup("Buffer Size (frames):");
	box->add_frame(buffer_group, 0);
	buffer_combo = add_read_only_combo(buffer_group);
	for (const char *item : BUFFER_ITEMS)
		buffer_combo->add_string(item);

	GUI::MarginGroup *status_group = new GUI::MarginGroup("Status:");
	box->add_frame(status_group, 0);
	status_edit = new GUI::LineEdit(STATUS_ACTIVE);
	status_group->add_frame(status_edit, 0);
	status_edit->set_editable(false);
	// a notice to read: it takes no focus, so it shows no text cursor
	status_edit->set_focus_mode(0);

	// Connected once the lists are filled and the widgets exist, because apply_parameters reads
	// all of them whichever one changed.
	frequency_combo->item_selected_signal.connect(this, &SoundDriverDialog::parameter_selected);
	format_combo->item_selected_signal.connect(this, &SoundDriverDialog::parameter_selected);
	buffer_combo->item_selected_signal.connect(this, &SoundDriverDialog::parameter_selected);
	stereo_check->pressed_signal.connect(this, &SoundDriverDialog::apply_parameters);

	// Belongs to the parent window and not to this dialog, since config_loaded may have a failed
	// start to report before the dialog was ever shown.
	message = new GUI::MessageBox(p_parent);

	config->save_requested_signal.connect(this, &SoundDriverDialog::save_config);
	config->entry_signal.connect(this, &SoundDriverDialog::read_config);
	config->load_finished_signal.connect(this, &SoundDriverDialog::config_loaded);
}

SoundDriverDialog::~SoundDriverDialog() {
}
