/*
 * Moves settings between the controls, the bound mixer and one configuration section, with the
 * mixer holding the real values. A user's change sends the controls to the mixer together. Loading
 * writes entries straight to the mixer and refreshes the controls when it ends, and saving reads
 * the mixer, not the controls. Until set_mixer binds a mixer, the controls change nothing and the
 * section is neither applied nor written.
 */
#include "interface/mixer_dialog.h"

#include <cstdint>

#include "gui/widgets/check_button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/value_label.h"
#include "gui/widgets/window_box.h"
#include "interface/config_api.h"
#include "interface/config_number.h"
#include "mixer/mixer_soft.h"

namespace {

const char *const SECTION = "SoftwareMixer";

GUI::String bool_text(bool p_on) {
	return p_on ? "true" : "false";
}

// Keeps the value modulo 65536: 65537 would become 1, while 0 to 512 pass unchanged.
int low_16_bits(int p_value) {
	return (uint16_t)p_value;
}

} // namespace

// Null unbinds: the controls keep what they show but no longer reach a mixer.
void MixerDialog::set_mixer(Mixer_Soft *p_mixer) {

	mixer = p_mixer;
	update_from_mixer();
}

void MixerDialog::update_from_mixer() {

	if (!mixer)
		return;
	// Setting a control may emit its change signal, and apply_to_mixer would then copy controls
	// not yet refreshed over the mixer's own values. The flag holds that off until all of them
	// agree.
	updating = true;
	interpolation_combo->select(mixer->get_interpolation());
	filters_check->set_checked(mixer->is_filters_enabled());
	volume_ramp_check->set_checked(mixer->is_volume_ramp_enabled());
	oversampling_check->set_checked(mixer->is_oversampling_enabled());
	declicker_check->set_checked(mixer->is_declicker_enabled());
	clipping_check->set_checked(mixer->is_clipping_enabled());
	effects_check->set_checked(mixer->is_effects_enabled());
	volume_slider->get_range()->set_value(mixer->get_total_volume());
	updating = false;
}

// Writes the whole set whichever control changed, so the controls have to match the mixer before
// the user touches one; a stale control would undo a setting made elsewhere.
void MixerDialog::apply_to_mixer() {

	if (!mixer || updating)
		return;
	int interpolation = interpolation_combo->get_selected();
	// Any other selection leaves the mixer's interpolation as it is, while the remaining settings
	// still go through.
	if (interpolation == INTERPOLATION_NONE || interpolation == INTERPOLATION_LINEAR)
		mixer->set_interpolation(interpolation);
	mixer->set_filters_enabled(filters_check->is_checked());
	mixer->set_declicker_enabled(declicker_check->is_checked());
	mixer->set_clipping_enabled(clipping_check->is_checked());
	mixer->set_volume_ramp_enabled(volume_ramp_check->is_checked());
	mixer->set_oversampling_enabled(oversampling_check->is_checked());
	mixer->set_effects_enabled(effects_check->is_checked());
	// The cast drops a fraction before the value is narrowed, so 192.7 is applied as 192.
	mixer->set_total_volume(low_16_bits((int)volume_slider->get_range()->get_value()));
}

void MixerDialog::interpolation_selected(int) {

	apply_to_mixer();
}

void MixerDialog::volume_changed(double) {

	apply_to_mixer();
}

void MixerDialog::read_config(GUI::String p_section, GUI::String p_key, GUI::String p_value) {

	if (!(p_section == SECTION) || !mixer)
		return;
	// Exactly "true" means on; any other text, "True" or "1" included, switches the setting off.
	bool on = p_value == "true";
	if (p_key == "interpolation") {
		// An unknown word changes nothing, unlike the switches, where it means off.
		if (p_value == "none")
			mixer->set_interpolation(INTERPOLATION_NONE);
		else if (p_value == "linear")
			mixer->set_interpolation(INTERPOLATION_LINEAR);
	} else if (p_key == "filters") {
		mixer->set_filters_enabled(on);
	} else if (p_key == "volume_ramp") {
		mixer->set_volume_ramp_enabled(on);
	} else if (p_key == "oversampling") {
		mixer->set_oversampling_enabled(on);
	} else if (p_key == "effects") {
		mixer->set_effects_enabled(on);
	} else if (p_key == "declicker") {
		mixer->set_declicker_enabled(on);
	} else if (p_key == "clipping") {
		mixer->set_clipping_enabled(on);
	} else if (p_key == "global_volume") {
		mixer->set_total_volume(config_setting(p_section, p_key, p_value, 0, VOLUME_MAX, Mixer_Soft::DEFAULT_TOTAL_VOLUME));
	}
}

// read_config leaves the controls alone, so they are brought up to date here in one pass once the
// entries are in.
void MixerDialog::config_loaded() {

	update_from_mixer();
}

void MixerDialog::save_config() {

	if (!mixer)
		return;
	config->write_section(SECTION);
	int interpolation = mixer->get_interpolation();
	// An interpolation that is neither of the two has no word in the file, so its entry is left
	// out.
	if (interpolation == INTERPOLATION_NONE)
		config->write_entry("interpolation", "none", "none,linear");
	else if (interpolation == INTERPOLATION_LINEAR)
		config->write_entry("interpolation", "linear", "none,linear");
	config->write_entry("filters", bool_text(mixer->is_filters_enabled()), "");
	config->write_entry("volume_ramp", bool_text(mixer->is_volume_ramp_enabled()), "");
	config->write_entry("oversampling", bool_text(mixer->is_oversampling_enabled()), "");
	config->write_entry("declicker", bool_text(mixer->is_declicker_enabled()), "");
	config->write_entry("clipping", bool_text(mixer->is_clipping_enabled()), "");
	config->write_entry("effects", bool_text(mixer->is_effects_enabled()), "");
	config->write_entry("global_volume", GUI::String::num(mixer->get_total_volume()), "");
}

MixerDialog::MixerDialog(GUI::Window *p_parent, ConfigApi *p_config) :
		GUI::Window(p_parent, MODE_POPUP, PLACEMENT_CENTER),
		mixer(nullptr),
		updating(false),
		config(p_config) {

	GUI::WindowBox *box = new GUI::WindowBox("Software Mixer", true);
	set_root_frame(box);

	GUI::MarginGroup *interpolation_group = new GUI::MarginGroup("Interpolation:");
	box->add_frame(interpolation_group, 0);
	interpolation_combo = new GUI::ComboBox(GUI::ComboBox::MODE_READ_ONLY);
	interpolation_group->add_frame(interpolation_combo, 0);
	// The position in this list is the value handed to the mixer, so the order has to follow
	// INTERPOLATION_NONE (0) and INTERPOLATION_LINEAR (1).
	interpolation_combo->add_string("None");
	interpolation_combo->add_string("Linear");

	GUI::MarginGroup *volume_group = new GUI::MarginGroup("Total Volume");
	box->add_frame(volume_group, 0);
	GUI::HBoxContainer *volume_row = new GUI::HBoxContainer;
	volume_group->add_frame(volume_row, 0);
	volume_slider = new GUI::HSlider;
	volume_row->add_frame(volume_slider, 1);
	GUI::ValueLabel *volume_label = new GUI::ValueLabel;
	volume_row->add_frame(volume_label, 0);
	// The label works on the slider's own range, so no handler is needed to keep the number in
	// step.
	volume_label->set_range(volume_slider->get_range());
	// The maximum goes in before the value, so that 192 lies below it whatever end the range
	// starts with.
	volume_slider->get_range()->set_max(VOLUME_MAX);
	volume_slider->get_range()->set_value(VOLUME_START);

	filters_check = new GUI::CheckButton("Filters", -1);
	box->add_frame(filters_check, 0);
	volume_ramp_check = new GUI::CheckButton("Volume Ramp", -1);
	box->add_frame(volume_ramp_check, 0);
	declicker_check = new GUI::CheckButton("Declicker", -1);
	box->add_frame(declicker_check, 0);
	clipping_check = new GUI::CheckButton("Clipping", -1);
	box->add_frame(clipping_check, 0);
	effects_check = new GUI::CheckButton("Effects (Chorus/Reverb)", -1);
	box->add_frame(effects_check, 0);
	oversampling_check = new GUI::CheckButton("OverSampling", -1);
	box->add_frame(oversampling_check, 0);

	// Connected after the starting values are set, so building the window does not run the
	// handlers.
	interpolation_combo->item_selected_signal.connect(this, &MixerDialog::interpolation_selected);
	volume_slider->get_range()->value_changed_signal.connect(this, &MixerDialog::volume_changed);
	GUI::CheckButton *checks[] = { filters_check, volume_ramp_check, declicker_check, clipping_check, effects_check, oversampling_check };
	for (GUI::CheckButton *check : checks)
		check->pressed_signal.connect(this, &MixerDialog::apply_to_mixer);

	config->save_requested_signal.connect(this, &MixerDialog::save_config);
	config->entry_signal.connect(this, &MixerDialog::read_config);
	config->load_finished_signal.connect(this, &MixerDialog::config_loaded);
}

MixerDialog::~MixerDialog() {
}
